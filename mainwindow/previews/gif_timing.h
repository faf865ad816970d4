// gif_timing.h — how long the GIF player shows a frame: the frame's delay scaled by the speed
// factor of the speed slider, the "wait for the user" frames, fast-forward; and the steps that the
// player's keys and wheel ask the main window for when they close it.
#pragma once

#include <optional>

namespace mainwindow {

// The speed factor of fast-forward (every factor below kFastForwardBelow counts as fast-forward).
inline constexpr double kFastForwardFactor = 0.0;
inline constexpr double kFastForwardBelow = 0.1;
// A frame of delay 0 that waits for the user stays this long at normal speed.
inline constexpr int kUserInputWaitMs = 5000;

inline bool IsFastForward(double factor) {
    return factor < kFastForwardBelow;
}

// The timer interval of a frame of `delayMs` with the user-input flag: trunc(delay x factor); a
// 0 with the flag is 1 during fast-forward and 5,000 otherwise; any other 0 is 1.
int GifFrameInterval(int delayMs, bool userInput, double factor);

// The speed slider's positions -2 .. 2 → the factors 4, 2, 1, 0.5, 0.25 (outside: the nearest end).
double GifSpeedFactor(int position);

// The unscaled delay taken back from a running interval: trunc(interval / factor), 0 during
// fast-forward.
int GifUnscaledDelay(int intervalMs, double factor);

// A delay at a new factor: trunc(delay x factor), a 0 giving 1.
int GifScaledInterval(int delayMs, double factor);

// The keys of the player that close it with a step for the main window.
enum class GifNavKey { Escape, Left, Up, Right, Down, PageUp, PageDown };

// The step a key asks for: Esc 0, Left/Up -1, Right/Down +1, Page Up -5, Page Down +5.
int GifKeyStep(GifNavKey key);

// A wheel turn: one notch (120) or more away from the user -1, toward the user +1; less than a
// notch asks for nothing.
std::optional<int> GifWheelStep(int delta);

}  // namespace mainwindow
