// gif_timing.cpp — the GIF player's frame intervals, speed factors and closing steps.
#include "mainwindow/previews/gif_timing.h"

#include <algorithm>
#include <cmath>

namespace mainwindow {

namespace {

int Trunc(double v) {
    // Intervals are bounded far below the int range; a huge delay is held at the largest.
    if (!(v < 2147483647.0)) return 2147483647;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

int GifFrameInterval(int delayMs, bool userInput, double factor) {
    int t = Trunc(std::max(0, delayMs) * factor);
    if (t == 0 && userInput) t = IsFastForward(factor) ? 1 : kUserInputWaitMs;
    return t == 0 ? 1 : t;
}

double GifSpeedFactor(int position) {
    static constexpr double kFactors[] = {4.0, 2.0, 1.0, 0.5, 0.25};
    return kFactors[std::clamp(position, -2, 2) + 2];
}

int GifUnscaledDelay(int intervalMs, double factor) {
    if (IsFastForward(factor)) return 0;
    return Trunc(intervalMs / factor);
}

int GifScaledInterval(int delayMs, double factor) {
    const int t = Trunc(std::max(0, delayMs) * factor);
    return t == 0 ? 1 : t;
}

int GifKeyStep(GifNavKey key) {
    switch (key) {
        case GifNavKey::Escape:
            return 0;
        case GifNavKey::Left:
        case GifNavKey::Up:
            return -1;
        case GifNavKey::Right:
        case GifNavKey::Down:
            return 1;
        case GifNavKey::PageUp:
            return -5;
        case GifNavKey::PageDown:
            return 5;
    }
    return 0;
}

std::optional<int> GifWheelStep(int delta) {
    if (delta >= 120) return -1;
    if (delta <= -120) return 1;
    return std::nullopt;
}

}  // namespace mainwindow
