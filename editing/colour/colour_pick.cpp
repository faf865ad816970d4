// colour_pick.cpp — the picked colour of a click.
#include "editing/colour/colour_pick.h"

namespace editing {

// Reads a colour from a 24-bit picture as a small weighted mean, after mapping a zoomed view point
// to its pixel. Sums start with the centre, which the block loop then adds again.
TColor MeanColorAround(const TBitmap& picture, int x, int y) {
    const int w = picture.Width(), h = picture.Height();
    if (x < 0 || y < 0 || x >= w || y >= h || picture.PixelFormat() != pf24bit)
        return static_cast<TColor>(-1);
    const std::uint8_t* c = picture.ScanLine(y) + 3 * x;
    int sum[3] = {c[0], c[1], c[2]};
    int count = 1;
    for (int yy = y - 1; yy <= y + 1; ++yy) {
        // Neighbours outside the picture are left out of the count too: a corner pixel has four in
        // the block, so count ends at 5.
        if (yy < 0 || yy >= h) continue;
        const std::uint8_t* row = picture.ScanLine(yy);
        for (int xx = x - 1; xx <= x + 1; ++xx) {
            if (xx < 0 || xx >= w) continue;
            for (int k = 0; k < 3; ++k) sum[k] += row[3 * xx + k];
            ++count;
        }
    }
    // Rows hold blue, green, red.
    return RGB(sum[2] / count, sum[1] / count, sum[0] / count);
}

TColor ColorAtViewPoint(const TBitmap& picture, TPoint p, int multiplier, bool& refused) {
    refused = multiplier <= 0;
    if (refused) return static_cast<TColor>(-1);
    // At multiplier 8, view x 37 is pixel 4. A point outside the picture gives -1 with refused
    // false.
    return MeanColorAround(picture, p.X / multiplier, p.Y / multiplier);
}

}  // namespace editing
