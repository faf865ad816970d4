// geometry_test_pictures.h — small 24-bit pictures for the geometry tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vcl/graphics/bitmap.h"

namespace editing::testing {

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Bgr&) const = default;
};

// A width x height 24-bit bitmap whose pixel (x, y) is colour(x, y).
inline std::unique_ptr<TBitmap> MakePicture(int width, int height,
                                            const std::function<Bgr(int x, int y)>& colour) {
    auto b = std::make_unique<TBitmap>(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bgr c = colour(x, y);
            std::uint8_t* p = b->ScanLine(y) + 3 * x;
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return b;
}

inline Bgr PixelAt(const TBitmap& b, int x, int y) {
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

inline bool SameBytes(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(PixelAt(a, x, y) == PixelAt(b, x, y))) return false;
    return true;
}

// Every pixel a colour of its own (no two alike up to 2^21 pixels), red kept below 255.
inline Bgr UniqueColour(int x, int y) {
    const int i = y * 1000 + x;
    return {static_cast<std::uint8_t>(i & 255), static_cast<std::uint8_t>((i >> 8) & 255),
            static_cast<std::uint8_t>((i >> 16) & 127)};
}

}  // namespace editing::testing
