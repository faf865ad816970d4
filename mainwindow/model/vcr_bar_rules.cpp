// vcr_bar_rules.cpp — the VCR bar's scale and button-state rules.
#include "mainwindow/model/vcr_bar_rules.h"

#include <algorithm>
#include <cmath>

namespace mainwindow {

// Works out the scale of a button bar and which of its button pictures need drawing again. The
// three tag setters write a state into the caller's tag and tell whether it changed; VcrHoverOver
// applies two of them across the bar. Nothing is kept between calls.
double VcrScreenFactor(int monitorWidth, bool hasParent) {
    if (!hasParent || monitorWidth <= 0) return 1.0;
    return std::min(1.25, monitorWidth / 1280.0);
}

double VcrSizeFactor(int step) {
    switch (step) {
        case 1:
            return 0.7;
        case 2:
            return 0.4;
        default:
            return 1.0;
    }
}

int NextVcrSizeStep(int step) {
    return step >= 0 && step < 2 ? step + 1 : 0;
}

int VcrScaled(int design, double scale) {
    // 10 at 1.25 is 12.5 and gives 12, while 14 is 17.5 and gives 18.
    return int(std::nearbyint(design * scale));
}

bool VcrDrawsUnscaled(double scale) {
    return std::fabs(scale - 1.0) < 0.05;
}

bool VcrSetUp(int& tag) {
    const bool draw = tag != kVcrUp;
    tag = kVcrUp;
    return draw;
}

bool VcrSetPressed(int& tag) {
    const bool draw = tag != kVcrPressed;
    tag = kVcrPressed;
    return draw;
}

bool VcrSetHover(int& tag) {
    if (tag == kVcrPressed) return false;
    const bool draw = tag != kVcrHover;
    tag = kVcrHover;
    return draw;
}

void VcrHoverOver(std::array<int, kVcrButtonCount>& tags, int over, std::array<bool, kVcrButtonCount>& draw) {
    draw.fill(false);
    for (int i = 0; i < kVcrButtonCount; ++i) {
        if (i == over) continue;
        const bool playOrStop = i == int(VcrButton::Play) || i == int(VcrButton::Stop);
        // A pressed Play or Stop keeps its tag and its false draw flag; the other buttons drop to
        // up even when pressed.
        if (playOrStop && tags[i] == kVcrPressed) continue;
        draw[i] = VcrSetUp(tags[i]);
    }
    // The range test keeps a negative `over` from indexing the arrays.
    if (over >= 0 && over < kVcrButtonCount) draw[over] = VcrSetHover(tags[over]);
}

void VcrGreyCheckerboard(std::uint8_t* pixels, int width, int height, int bytesPerLine) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + std::ptrdiff_t(y) * bytesPerLine;
        // Row 0 starts at column 0 and row 1 at column 1, which staggers the grey pixels.
        for (int x = (y & 1); x < width; x += 2) {
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 192;
        }
    }
}

}  // namespace mainwindow
