// vcr_bar_rules.h — the arithmetic and button-state rules of the slide show's VCR button bar,
// apart from its window: the scale, the states kept in each button's tag, hover and the
// greying of disabled buttons.
#pragma once

#include <array>
#include <cstdint>

namespace mainwindow {

// The six buttons in their design order.
enum class VcrButton { Back = 0, Play, Stop, Forward, Tools, Size };
inline constexpr int kVcrButtonCount = 6;

// A button's shown state, kept in its tag.
inline constexpr int kVcrUp = 0;
inline constexpr int kVcrPressed = 1;
inline constexpr int kVcrHover = -1;
inline constexpr int kVcrUnknown = -69;  // forces the next state to be drawn

// Width of the monitor / 1280, at most 1.25; 1.0 while the bar has no parent window.
double VcrScreenFactor(int monitorWidth, bool hasParent);
// Size steps 0, 1, 2: 1.0, 0.7, 0.4 (any other step counts as 0).
double VcrSizeFactor(int step);
// The next size step: 0 → 1 → 2 → 0.
int NextVcrSizeStep(int step);
// round(design × scale), halves to even.
int VcrScaled(int design, double scale);
// Within 0.05 of 1.0 the state pictures are copied as they are, without scaling.
bool VcrDrawsUnscaled(double scale);

// The state changes: each answers whether the new state's picture must be drawn and sets the tag.
bool VcrSetUp(int& tag);
bool VcrSetPressed(int& tag);
// No change while the button is pressed.
bool VcrSetHover(int& tag);

// The tags of the six buttons with the hover rule: moving over `over` (or over the skin when
// `over` is negative) sets every other button up — Play and Stop only when they are not pressed
// — and `over` to hover. `draw` says which buttons must be drawn again.
void VcrHoverOver(std::array<int, kVcrButtonCount>& tags, int over, std::array<bool, kVcrButtonCount>& draw);

// Greys a disabled button's 24-bit picture: every pixel whose row and column are both even or
// both odd becomes RGB(192, 192, 192).
void VcrGreyCheckerboard(std::uint8_t* pixels, int width, int height, int bytesPerLine);

}  // namespace mainwindow
