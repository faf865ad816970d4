// The ten signatures of a sample grid, their averages, brightness and grey blend, and the turn.
#include <gtest/gtest.h>

#include "publishing/quilt/quilt_signatures.h"

namespace publishing {
namespace {

// A grid whose red is the column x 16, green the row x 16 and blue 100.
TQuiltSampleGrid RampGrid() {
    TQuiltSampleGrid grid{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            grid[(y * 16 + x) * 3] = std::uint8_t(x * 16);
            grid[(y * 16 + x) * 3 + 1] = std::uint8_t(y * 16);
            grid[(y * 16 + x) * 3 + 2] = 100;
        }
    return grid;
}

struct BlockCase {
    int variant;
    int sample;  // 0..15
    int red, green;
};
// Red of sample (sy, sx) = mean of columns left + sx·cell .. + cell - 1, times 16, truncated.
const BlockCase kBlockCases[] = {
    {0, 0, 24, 24},     // columns 0-3: (0+16+32+48)/4
    {0, 15, 216, 216},  // columns 12-15
    {1, 0, 8, 8},       // 2 x 2 cells: (0+16)/2
    {2, 3, 232, 8},     // top right: columns 14-15, rows 0-1
    {4, 15, 232, 232},  // bottom right: columns 14-15, rows 14-15
    {5, 0, 72, 72},     // centre: columns 4-5
    {6, 5, 64, 64},     // 3 x 3 cells, sample row 1, column 1: columns 3-5 -> (48+64+80)/3
    {9, 0, 80, 80},     // rows and columns 4-6: (64+80+96)/3
};

TEST(QuiltSignatures, PlainBlocksAreTruncatedCellMeans) {
    TQuiltTileSignatures signatures{};
    MakePlainSignatures(RampGrid(), signatures);
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " sample " << c.sample);
        const auto& s = signatures[std::size_t(c.variant)].plain.samples;
        EXPECT_EQ(s[std::size_t(c.sample * 3)], c.red);
        EXPECT_EQ(s[std::size_t(c.sample * 3 + 1)], c.green);
        EXPECT_EQ(s[std::size_t(c.sample * 3 + 2)], 100);
    }
}

TEST(QuiltSignatures, TruncationOfOddCellSums) {
    // A 3 x 3 cell of values 0,0,0,0,0,0,0,0,8 has the mean 0.89: truncated to 0; 2 x 2 of 1,1,1,2 -> 1.
    TQuiltSampleGrid grid{};
    grid[(2 * 16 + 2) * 3] = 8;
    grid[(0 * 16 + 1) * 3 + 1] = 2;
    grid[(0 * 16 + 0) * 3 + 1] = 1;
    grid[(1 * 16 + 0) * 3 + 1] = 1;
    grid[(1 * 16 + 1) * 3 + 1] = 1;
    TQuiltTileSignatures signatures{};
    MakePlainSignatures(grid, signatures);
    EXPECT_EQ(signatures[6].plain.samples[0], 0);
    EXPECT_EQ(signatures[1].plain.samples[1], 1);  // (1 + 2 + 1 + 1) / 4
    EXPECT_EQ(signatures[0].plain.samples[0], 0);  // 8 / 16
}

TEST(QuiltSignatures, AveragesRoundHalvesToEvenAndBrightnessTruncates) {
    TQuiltSignature s;
    // Red sums to 40 (2.5 -> 2), green to 56 (3.5 -> 4), blue to 24 (1.5 -> 2).
    for (int i = 0; i < 16; ++i) {
        s.samples[std::size_t(i * 3)] = i < 8 ? 5 : 0;
        s.samples[std::size_t(i * 3 + 1)] = i < 8 ? 7 : 0;
        s.samples[std::size_t(i * 3 + 2)] = i < 8 ? 3 : 0;
    }
    FinishQuiltSignature(s);
    EXPECT_EQ(s.averageRed, 2);
    EXPECT_EQ(s.averageGreen, 4);
    EXPECT_EQ(s.averageBlue, 2);
    // r, g, b = 40/16, 56/16, 24/16 truncated = 2, 3, 1: (8 + 24 + 2) / 14 = 2.
    EXPECT_EQ(s.brightness, 2);
    EXPECT_EQ(QuiltBrightness(255, 255, 255), 255);
    EXPECT_EQ(QuiltQuickBrightness(255, 255, 255), 223);
}

TEST(QuiltSignatures, AdjustedBlockBlendsTowardsItsGrey) {
    TQuiltSignature s;
    for (int i = 0; i < 16; ++i) s.samples[std::size_t(i * 3)] = 200;  // pure red
    FinishQuiltSignature(s);
    // grey = 32·200 / 108 = 59; at 50 %: red (50·200 + 50·59) / 100 = 129, green and blue 29.
    const TQuiltSignature half = BlendQuiltSignature(s, 50);
    EXPECT_EQ(half.samples[0], 129);
    EXPECT_EQ(half.samples[1], 29);
    EXPECT_EQ(half.samples[2], 29);
    EXPECT_EQ(half.averageRed, 129);
    EXPECT_EQ(half.brightness, QuiltBrightness(129, 29, 29));
    const TQuiltSignature grey = BlendQuiltSignature(s, 100);
    EXPECT_EQ(grey.samples[0], 59);
    EXPECT_EQ(grey.samples[2], 59);
    EXPECT_EQ(BlendQuiltSignature(s, 0).samples, s.samples);
}

TEST(QuiltSignatures, TurnIsAQuarterClockwise) {
    TQuiltSampleGrid grid{};
    grid[(0 * 16 + 0) * 3] = 1;   // top left -> top right
    grid[(15 * 16 + 0) * 3] = 2;  // bottom left -> top left
    grid[(2 * 16 + 5) * 3] = 3;   // row 2, column 5 -> row 5, column 13
    const TQuiltSampleGrid turned = TurnGridClockwise(grid);
    EXPECT_EQ(turned[(0 * 16 + 15) * 3], 1);
    EXPECT_EQ(turned[(0 * 16 + 0) * 3], 2);
    EXPECT_EQ(turned[(5 * 16 + 13) * 3], 3);
    EXPECT_EQ(TurnGridClockwise(TurnGridClockwise(TurnGridClockwise(turned))), grid);
}

TEST(QuiltSignatures, PanOffsetsOfTheVariants) {
    EXPECT_EQ(QuiltPanOffsets[1], (TQuiltPanOffset{-4, -4}));
    EXPECT_EQ(QuiltPanOffsets[2], (TQuiltPanOffset{-4, 4}));
    EXPECT_EQ(QuiltPanOffsets[5], (TQuiltPanOffset{0, 0}));
    EXPECT_EQ(QuiltPanOffsets[9], (TQuiltPanOffset{2, 2}));
}

}  // namespace
}  // namespace publishing
