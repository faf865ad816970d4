// rotate_rules.cpp — settings, drag angle, grid and rotate-files mapping of the rotation windows.
#include "editing/crop/rotate_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace editing {

// Supplies the arithmetic behind the rotation windows: settings, mouse drags, grid offsets,
// preview size and list choices. A drag starts with Press, which stores the angle and bearing that
// each later Move is measured against.
void InitRotateSettings(TRotateSettings& settings) {
    settings = TRotateSettings{};
}

// Only the angle decides; other settings do not count.
bool IsRotateSettingsEmpty(const TRotateSettings& settings) {
    return settings.Angle == 0;
}

TRotateSettings& PreviousRotateSettings() {
    static TRotateSettings previous;
    return previous;
}

std::string RotateAngleText(double degrees) {
    // A tiny negative value would read "-0.0".
    if (std::fabs(degrees) < 0.05) degrees = 0;
    char text[48];
    std::snprintf(text, sizeof text, "Angle = %.1f\u00B0", degrees);
    return text;
}

namespace {
double BearingOf(int x, int y, int w, int h) {
    // Screen y grows downwards, so the bearing grows clockwise. Halving by 2.0 keeps the exact
    // centre for odd sizes.
    return std::atan2(y - h / 2.0, x - w / 2.0);
}
}  // namespace

void RotateDrag::Press(int x, int y, int w, int h, double angle) {
    dragging_ = true;
    startAngle_ = angle;
    startBearing_ = BearingOf(x, y, w, h);
}

std::optional<int> RotateDrag::Move(int x, int y, int w, int h) const {
    if (!dragging_) return std::nullopt;
    return DragSliderPosition(startBearing_, BearingOf(x, y, w, h), startAngle_);
}

int DragSliderPosition(double startBearing, double bearing, double startAngle) {
    // From directly right of the centre to directly below, the bearing grows by 90 degrees, so a
    // is -90 and the slider gets 900.
    double a = (startBearing - bearing) * 180.0 / std::numbers::pi + startAngle;
    // Past a full turn the angle moves to the equal one of opposite sign: 370 becomes -350.
    if (a > 360)
        while (a >= 0) a -= 360;
    else if (a < -360)
        while (a <= 0) a += 360;
    // The remainder keeps the sign of the angle, as the slider's range does.
    const int tenths = static_cast<int>(std::trunc(a * 10));
    return -(tenths % 3600);
}

int ShiftGridBase(int base, int delta, int step) {
    if (step <= 0) return 0;
    // The remainder can be negative in C++: base 2, delta -5 and step 8 give -3, which becomes 5.
    const int moved = (base + delta) % step;
    return moved < 0 ? moved + step : moved;
}

TSize FitRotatePreview(int width, int height, int box) {
    if (width <= 0 || height <= 0) return {1, 1};
    // The smaller scale makes both sides fit: 4000x3000 in a box of 200 gives 200x150. Small
    // pictures are enlarged.
    const double scale = std::min(static_cast<double>(box) / width, static_cast<double>(box) / height);
    // A very thin picture could round to 0, so each side is kept at 1 or more.
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    return {w, h};
}

std::optional<TRotateFilesChoice> MapRotateFilesItems(int directionItem, int otherItem, int saveItem) {
    static constexpr std::uint8_t kManipulation[] = {0, 2, 1, 3};  // NONE, Mirror, Flip, both
    // Checked before otherItem is used as an index into the table.
    if (directionItem < 0 || directionItem > 2 || otherItem < 0 || otherItem > 3 || saveItem < 0 ||
        saveItem > 1)
        return std::nullopt;
    TRotateFilesChoice choice;
    choice.Direction = static_cast<std::uint8_t>(directionItem);
    choice.Manipulation = kManipulation[otherItem];
    choice.SaveMethod = static_cast<std::uint8_t>(saveItem);
    // No turn and no mirroring leaves nothing to do, so it counts as no choice.
    if (choice.Direction == 0 && choice.Manipulation == 0) return std::nullopt;
    return choice;
}

}  // namespace editing
