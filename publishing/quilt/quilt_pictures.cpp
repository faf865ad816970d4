// quilt_pictures.cpp — resampling for the tile library and the matching.
#include "publishing/quilt/quilt_pictures.h"

#include <algorithm>

#include "formats/raster/picture_drawing.h"

namespace publishing {

// Draws a source picture into a fresh 24-bit bitmap and reads the shrunken result back as colour
// samples. Both readers go through QuiltResample, which raises a side below 1 to 1 and turns a
// nonzero drawing result into nullptr, so each tests the pointer before it touches a scan line.
// Scan lines hold blue first, the results red first, hence the swapped indices.
std::unique_ptr<TBitmap> QuiltResample(TBitmap& source, int width, int height) {
    auto out = std::make_unique<TBitmap>(std::max(width, 1), std::max(height, 1), pf24bit);
    if (formats::SmoothDrawPicture(true, false, nullptr, source, &out->Canvas(),
                                   TRect(0, 0, out->Width(), out->Height()), formats::kDrawSmoothAlways) != 0)
        return nullptr;
    return out;
}

TQuiltSampleGrid QuiltSampleGridOf(TBitmap& source) {
    TQuiltSampleGrid grid{};
    const auto small = QuiltResample(source, kQuiltGridSide, kQuiltGridSide);
    if (!small) return grid;
    for (int y = 0; y < kQuiltGridSide; ++y) {
        const std::uint8_t* row = small->ScanLine(y);  // blue, green, red
        for (int x = 0; x < kQuiltGridSide; ++x) {
            // Three bytes a pixel, row after row: x = 2, y = 1 starts at (16 + 2) * 3 = 54.
            std::uint8_t* p = &grid[(y * kQuiltGridSide + x) * 3];
            p[0] = row[3 * x + 2];
            p[1] = row[3 * x + 1];
            p[2] = row[3 * x];
        }
    }
    return grid;
}

TQuiltRGB QuiltAverageColourOf(TBitmap& source) {
    const auto one = QuiltResample(source, 1, 1);
    if (!one) return {};
    const std::uint8_t* p = one->ScanLine(0);
    return {p[2], p[1], p[0]};
}

}  // namespace publishing
