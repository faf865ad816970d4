// colour_wheel.cpp — the picker's wheel and its colour search.
#include "editing/colour/colour_wheel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace editing {

namespace {

int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TWheelColor WheelPixel(int x, int y) {
    const double dy = y - 128, dx = x - 128;
    const double r = std::sqrt(dy * dy + dx * dx);
    // A radius of exactly 128 still belongs to the disc, so (128, 0) is coloured; the corners fall
    // outside and keep the zero defaults, which is black.
    if (r > 128) return {};
    // The angle at the centre between the pixel and the top of the wheel, by the law of
    // cosines; the pixel and the centre can coincide, so the denominator has a floor.
    const double toTop2 = double(y) * y + dx * dx;
    double denominator = 2 * r * 128;
    if (denominator == 0) denominator = 0.00001;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN. At the centre
    // the numerator is 0, so the angle is 90 and the whitening below makes all three channels 255.
    const double cosine = std::clamp((r * r + 128.0 * 128.0 - toTop2) / denominator, -1.0, 1.0);
    double a = std::acos(cosine) * 180 / kPi;
    // acos only yields 0..180 degrees, so the left half of the wheel is mirrored into 180..360.
    if (x < 128) a = 360 - a;
    const double s = r / 128;

    // Two channels from the angle's 120-degree sector, the third whitened alone.
    TWheelColor c;
    int *rising, *falling, *rest;
    double t;
    if (a < 120) {
        rising = &c.red, falling = &c.green, rest = &c.blue, t = a;
    } else if (a < 240) {
        rising = &c.blue, falling = &c.red, rest = &c.green, t = a - 120;
    } else {
        rising = &c.green, falling = &c.blue, rest = &c.red, t = a - 240;
    }
    // The two shares add up to 255, then both are stretched until the larger is 255. At 90 degrees
    // u is 191 and q is 64, which become 255 and 85.
    const int u = Round(t * 255 / 120);
    int p = u, q = 255 - u;
    const int larger = std::max(p, q);
    const double scale = larger == 0 ? 0.01 : larger / 255.0;
    p = Round(p / scale);
    q = Round(q / scale);
    // Only the smaller channel needs whitening, as the larger is already at 255. Halfway out (s =
    // 0.5) an 85 becomes 170, and the channel outside the sector becomes 128.
    int& smaller = p < q ? p : q;
    smaller = Round((1 - s) * (255 - smaller) + smaller);
    *rising = p;
    *falling = q;
    *rest = Round((1 - s) * 255);
    return c;
}

void BuildColorWheel(TBitmap& wheel) {
    wheel.SetPixelFormat(pf24bit);
    wheel.SetSize(kWheelSize, kWheelSize);
    for (int y = 0; y < kWheelSize; ++y) {
        std::uint8_t* row = wheel.ScanLine(y);
        for (int x = 0; x < kWheelSize; ++x) {
            const TWheelColor c = WheelPixel(x, y);
            // A 24-bit row stores its pixels as blue, green, red; FindWheelPosition reads them
            // back in the same order.
            row[3 * x] = static_cast<std::uint8_t>(c.blue);
            row[3 * x + 1] = static_cast<std::uint8_t>(c.green);
            row[3 * x + 2] = static_cast<std::uint8_t>(c.red);
        }
    }
}

TWheelPosition FindWheelPosition(const TBitmap& wheel, TColor color) {
    const int r0 = GetRValue(color), g0 = GetGValue(color), b0 = GetBValue(color);
    int largest = std::max({r0, g0, b0});
    // Avoids dividing by zero; black still scales to 0, 0, 0.
    if (largest == 0) largest = 1;
    const float f = 255.0f / static_cast<float>(largest);
    const int r = static_cast<int>(std::nearbyint(r0 * f));
    const int g = static_cast<int>(std::nearbyint(g0 * f));
    const int b = static_cast<int>(std::nearbyint(b0 * f));
    // Greys other than black end up here too, because scaling lifts all three equal components to
    // 255.
    if (r == 255 && g == 255 && b == 255) return {128, 128};
    // Black matches the first pixel outside the disc with a sum of 0, so on a wheel from
    // BuildColorWheel it stays at (0, 0).
    TWheelPosition best{0, 0};
    int bestSum = std::numeric_limits<int>::max();
    const int h = std::min(wheel.Height(), kWheelSize), w = std::min(wheel.Width(), kWheelSize);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = wheel.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int sum =
                std::abs(row[3 * x + 2] - r) + std::abs(row[3 * x + 1] - g) + std::abs(row[3 * x] - b);
            // The strict comparison keeps the earliest pixel when several share the smallest sum.
            if (sum < bestSum) {
                bestSum = sum;
                best = {x, y};
            }
        }
    }
    return best;
}

}  // namespace editing
