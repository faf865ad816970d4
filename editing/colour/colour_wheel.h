// colour_wheel.h — the colour picker's wheel: a 256 x 256 disc whose hue runs clockwise from
// green at 12 o'clock (red at 4, blue at 8) and whose colours whiten toward the white centre,
// black outside the disc; and the search for the wheel position nearest a colour.
#pragma once

#include <cstdint>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"

namespace editing {

inline constexpr int kWheelSize = 256;

struct TWheelColor {
    int red = 0, green = 0, blue = 0;
    bool operator==(const TWheelColor&) const = default;
};

// The wheel's pixel at row y, column x (0..255 each).
TWheelColor WheelPixel(int x, int y);
// The whole wheel as a 24-bit bitmap of 256 x 256.
void BuildColorWheel(TBitmap& wheel);

struct TWheelPosition {
    int x = 128, y = 128;
    bool operator==(const TWheelPosition&) const = default;
};
// The position for `color` on `wheel` (24-bit, 256 x 256): its components scaled so the
// largest is 255 (black stays black); white is the centre; otherwise the first pixel, row by
// row from the top and each row from the left, with the smallest sum of absolute differences.
TWheelPosition FindWheelPosition(const TBitmap& wheel, TColor color);

}  // namespace editing
