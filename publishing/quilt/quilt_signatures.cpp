// quilt_signatures.cpp — the sample grid's ten signatures and their blends.
#include "publishing/quilt/quilt_signatures.h"

#include <cmath>

namespace publishing {

// Reduces a 16 x 16 sample grid to ten 4 x 4 signatures and blends signatures towards grey.
// MakePlainSignatures fills the samples only, so FinishQuiltSignature has to run on a plain block
// before its averages or brightness are read; BlendQuiltSignature finishes its own copy. The two
// tables below share the variant number as index and must keep the same order.
const std::array<TQuiltPanOffset, kQuiltVariants> QuiltPanOffsets = {{
    {0, 0},
    {-4, -4},
    {-4, 4},
    {4, -4},
    {4, 4},
    {0, 0},
    {-2, -2},
    {-2, 2},
    {2, -2},
    {2, 2},
}};

// Top and left plus 4 * cell must not pass 16: {4, 4, 3} ends exactly at 4 + 12. A region's centre
// less the grid's centre 8 is its pan offset: {0, 8, 2} gives 0 + 4 - 8 = -4 and 8 + 4 - 8 = 4.
const std::array<TQuiltVariantRegion, kQuiltVariants> QuiltVariantRegions = {{
    {0, 0, 4},  // whole grid
    {0, 0, 2},  // top left half
    {0, 8, 2},  // top right
    {8, 0, 2},  // bottom left
    {8, 8, 2},  // bottom right
    {4, 4, 2},  // centre
    {0, 0, 3},  // top left three quarters
    {0, 4, 3},  // top right
    {4, 0, 3},  // bottom left
    {4, 4, 3},  // bottom right
}};

void MakePlainSignatures(const TQuiltSampleGrid& grid, TQuiltTileSignatures& signatures) {
    for (int v = 0; v < kQuiltVariants; ++v) {
        const TQuiltVariantRegion& region = QuiltVariantRegions[v];
        const int area = region.cell * region.cell;
        TQuiltSignature& block = signatures[v].plain;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) {
                int sum[3] = {0, 0, 0};
                for (int y = 0; y < region.cell; ++y)
                    for (int x = 0; x < region.cell; ++x) {
                        // For the last region, sy = 3 and y = 2 reach 4 + 9 + 2 = 15, the bottom
                        // row of the grid.
                        const int row = region.top + sy * region.cell + y;
                        const int col = region.left + sx * region.cell + x;
                        const std::uint8_t* p = &grid[(row * kQuiltGridSide + col) * 3];
                        for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    }
                for (int c = 0; c < 3; ++c)
                    block.samples[(sy * 4 + sx) * 3 + c] = std::uint8_t(sum[c] / area);
            }
    }
}

void FinishQuiltSignature(TQuiltSignature& signature) {
    int sum[3] = {0, 0, 0};
    for (int i = 0; i < kQuiltSignatureSamples; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += signature.samples[i * 3 + c];
    // Rounded means (halves to even); the sums are exact, so the halves are exact too.
    signature.averageRed = std::uint8_t(std::nearbyint(sum[0] / 16.0));
    signature.averageGreen = std::uint8_t(std::nearbyint(sum[1] / 16.0));
    signature.averageBlue = std::uint8_t(std::nearbyint(sum[2] / 16.0));
    // Brightness starts from truncated means, not the rounded ones stored above: a sum of 56 is
    // stored as 4 (3.5 to even) but enters here as 3.
    signature.brightness = QuiltBrightness(sum[0] / 16, sum[1] / 16, sum[2] / 16);
}

TQuiltSignature BlendQuiltSignature(const TQuiltSignature& plain, int percent) {
    TQuiltSignature out = plain;
    for (int i = 0; i < kQuiltSignatureSamples; ++i) {
        std::uint8_t* s = &out.samples[i * 3];
        // Taken before the samples are overwritten, so all three channels move towards the same
        // grey. 200, 100, 50 has grey 13400 / 108 = 124, and 50 percent gives 162, 112, 87.
        const int grey = QuiltGrey(s[0], s[1], s[2]);
        for (int c = 0; c < 3; ++c) s[c] = std::uint8_t(((100 - percent) * s[c] + percent * grey) / 100);
    }
    FinishQuiltSignature(out);
    return out;
}

TQuiltSampleGrid TurnGridClockwise(const TQuiltSampleGrid& grid) {
    TQuiltSampleGrid out{};
    for (int i = 0; i < kQuiltGridSide; ++i)
        for (int j = 0; j < kQuiltGridSide; ++j)
            for (int c = 0; c < 3; ++c)
                out[(j * kQuiltGridSide + (kQuiltGridSide - 1 - i)) * 3 + c] =
                    grid[(i * kQuiltGridSide + j) * 3 + c];
    return out;
}

}  // namespace publishing
