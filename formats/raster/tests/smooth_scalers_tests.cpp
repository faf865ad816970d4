// smooth_scalers_tests.cpp — block averages of the area-average reducer, shares of the
// percent-weighted scaler and its two key-colour modes.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "formats/raster/smooth_scalers.h"

using namespace formats;

namespace {

// Channels lie in memory as blue, green, red, three bytes to a pixel, so this fits 24-bit bitmaps
// only. The casts keep the low eight bits; pass 0 to 255 to have a value stored unchanged.
void Put(TBitmap& b, int x, int y, int blue, int green, int red) {
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(blue);
    p[1] = static_cast<std::uint8_t>(green);
    p[2] = static_cast<std::uint8_t>(red);
}

// Gives the triple in memory order, blue first, so the expected values in the tests read in the
// reverse order of the arguments of RGB().
std::array<int, 3> At(const TBitmap& b, int x, int y) {
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(AreaAverageScale, FourByFourToTwoByTwoAveragesEachBlockTruncated) {
    TBitmap src(4, 4, pf24bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) Put(src, x, y, x * 10 + y, 100 + x + y * 3, 255 - x * y * 7);
    TBitmap dst(2, 2, pf24bit);
    PaletteTable pal{};
    ASSERT_EQ(AreaAverageScale(src, dst, Rect(0, 0, 2, 2), pal), kScaleOk);
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 2; ++bx) {
            // The scaler divides each column by the row count first, then the sum by the columns.
            std::array<int, 3> expected{};
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dx = 0; dx < 2; ++dx) {
                    int column = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        column += At(src, 2 * bx + dx, 2 * by + dy)[static_cast<std::size_t>(c)];
                    // Truncating twice is not the same as dividing once. For green in the top left
                    // block the columns give (100 + 103) / 2 = 101 and (101 + 104) / 2 = 102, then
                    // 203 / 2 = 101, while 408 / 4 would be 102.
                    sum += column / 2;
                }
                expected[static_cast<std::size_t>(c)] = sum / 2;
            }
            EXPECT_EQ(At(dst, bx, by), expected) << bx << "," << by;
        }
}

TEST(AreaAverageScale, OneBitPixelsAreBlackAndWhiteWhateverThePalette) {
    TBitmap src(2, 2, pf1bit);
    // Red and blue entries make a wrong colour source visible: averaging them would leave green at
    // 0, and the zeroed table passed to the scaler would give plain black. Only black and white
    // pixels bring green to 127.
    src.SetPalette({RGB(255, 0, 0), RGB(0, 0, 255)});
    src.SetPixelIndex(0, 0, 1);
    src.SetPixelIndex(1, 1, 1);
    TBitmap dst(1, 1, pf24bit);
    PaletteTable pal{};
    ASSERT_EQ(AreaAverageScale(src, dst, Rect(0, 0, 1, 1), pal), kScaleOk);
    // Columns: (255 + 0) / 2 = 127 each; (127 + 127) / 2 = 127.
    EXPECT_EQ(At(dst, 0, 0), (std::array<int, 3>{127, 127, 127}));
}

TEST(AreaAverageScale, EightBitPixelsTakeTheTriplesGiven) {
    TBitmap src(2, 1, pf8bit);
    src.ScanLine(0)[0] = 3;
    src.ScanLine(0)[1] = 4;
    PaletteTable pal{};
    pal[3] = {200, 100, 10};  // red, green, blue
    pal[4] = {100, 50, 30};
    TBitmap dst(1, 1, pf24bit);
    ASSERT_EQ(AreaAverageScale(src, dst, Rect(0, 0, 1, 1), pal), kScaleOk);
    // Blue comes first here although the table entries start with red: (10 + 30) / 2 = 20, (100 +
    // 50) / 2 = 75, (200 + 100) / 2 = 150.
    EXPECT_EQ(At(dst, 0, 0), (std::array<int, 3>{20, 75, 150}));
}

TEST(AreaAverageScale, RefusesTargetsItCannotWrite) {
    TBitmap src(4, 4, pf24bit), small(1, 1, pf24bit), paletted(2, 2, pf8bit);
    PaletteTable pal{};
    // The bitmap is smaller than the rectangle here and has the wrong pixel format in the next
    // check; both give the same code. An empty rectangle has a result of its own, even with the
    // bitmap that was too small before.
    EXPECT_EQ(AreaAverageScale(src, small, Rect(0, 0, 2, 2), pal), kScaleNoScanLines);
    EXPECT_EQ(AreaAverageScale(src, paletted, Rect(0, 0, 2, 2), pal), kScaleNoScanLines);
    EXPECT_EQ(AreaAverageScale(src, small, Rect(0, 0, 0, 0), pal), kScaleNothing);
}

TEST(PercentWeightedScale, UnchangedSizeCopiesThePicture) {
    TBitmap src(7, 5, pf24bit);
    // Blue changes by column, green by row and red with both, so a shifted, transposed or
    // channel-swapped copy would not match. The modulus is reached in the far corner, where 6 * 4
    // * 13 = 312 becomes 56.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) Put(src, x, y, x * 30, y * 50, (x * y * 13) % 256);
    TBitmap dst(7, 5, pf24bit);
    ASSERT_EQ(PercentWeightedScale(KeyMode::Plain, clBlack, 0, Rect(0, 0, 7, 5), dst, src, nullptr, {}, 0),
              kScaleOk);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(At(dst, x, y), At(src, x, y));
}

TEST(PercentWeightedScale, ReducesAndEnlargesUniformPicturesToTheSameColour) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // A uniform picture must keep its colour whatever the shares are, so weights that do not add
    // up to their divisor show at once. The ratios are mostly uneven: 100 to 7 gives about 14.3
    // source pixels for each target pixel, which splits pixels between neighbours.
    const Case cases[] = {{9, 7, 4, 3}, {3, 2, 10, 9}, {100, 1, 7, 1}, {1, 1, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        TBitmap src(c.sw, c.sh, pf24bit);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) Put(src, x, y, 17, 130, 250);
        TBitmap dst(c.dw, c.dh, pf24bit);
        ASSERT_EQ(PercentWeightedScale(KeyMode::Plain, clBlack, 0, Rect(0, 0, c.dw, c.dh), dst, src, nullptr,
                                       {}, 0),
                  kScaleOk);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) EXPECT_EQ(At(dst, x, y), (std::array<int, 3>{17, 130, 250}));
    }
}

TEST(PercentWeightedScale, HalvingWeighsBothSourcePixelsAlike) {
    TBitmap src(2, 1, pf24bit);
    Put(src, 0, 0, 0, 100, 200);
    // The odd green sum, 100 + 201 = 301, is what tells rounding from truncation; AreaAverageScale
    // would give 150 here.
    Put(src, 1, 0, 100, 201, 0);
    TBitmap dst(1, 1, pf24bit);
    ASSERT_EQ(PercentWeightedScale(KeyMode::Plain, clBlack, 0, Rect(0, 0, 1, 1), dst, src, nullptr, {}, 0),
              kScaleOk);
    // (sum + total / 2) div total: 150.5 rounds up.
    EXPECT_EQ(At(dst, 0, 0), (std::array<int, 3>{50, 151, 100}));
}

TEST(PercentWeightedScale, KeyColourWithSecondBitmap) {
    // Red and blue are equal in this key, so a mix-up of the two would go unnoticed here; the
    // colour test below uses channels that differ.
    const TColor key = RGB(255, 0, 255);
    TBitmap src(2, 2, pf24bit), second(2, 2, pf24bit);
    // Left column key-coloured, right column grey 100; the second bitmap holds 200 under the keys.
    for (int y = 0; y < 2; ++y) {
        Put(src, 0, y, 255, 0, 255);
        Put(src, 1, y, 100, 100, 100);
        Put(second, 0, y, 200, 200, 200);
        // The 9s lie under pixels that are not key-coloured and must stay out of the result. Only
        // the 200s take part: (200 + 200 + 100 + 100) / 4 = 150.
        Put(second, 1, y, 9, 9, 9);
    }
    TBitmap dst(1, 1, pf24bit);
    ASSERT_EQ(PercentWeightedScale(KeyMode::SecondBitmap, key, 0, Rect(0, 0, 1, 1), dst, src, &second, {}, 0),
              kScaleOk);
    EXPECT_EQ(At(dst, 0, 0), (std::array<int, 3>{150, 150, 150}));

    // Covered only by key pixels: the key colour itself.
    TBitmap dst2(2, 1, pf24bit);
    // Each target pixel now covers one source column. The left one finds no picture pixel at all,
    // so the 200s of the second bitmap are not used for it.
    ASSERT_EQ(
        PercentWeightedScale(KeyMode::SecondBitmap, key, 0, Rect(0, 0, 2, 1), dst2, src, &second, {}, 0),
        kScaleOk);
    EXPECT_EQ(At(dst2, 0, 0), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(At(dst2, 1, 0), (std::array<int, 3>{100, 100, 100}));
}

TEST(PercentWeightedScale, ColourTestIsAskedOncePerDifferenceAndDecidesTheKey) {
    const TColor key = RGB(0, 200, 0);
    TBitmap src(4, 2, pf24bit);
    for (int y = 0; y < 2; ++y) {
        // Red 5, green 190, blue 0: all four near pixels have the same difference from the key, so
        // one answer must serve them all and the call count stays at 1.
        Put(src, 0, y, 0, 190, 5);  // near the key: tested
        Put(src, 1, y, 0, 190, 5);
        Put(src, 2, y, 90, 90, 90);  // far: never tested
        Put(src, 3, y, 90, 90, 90);
    }
    int calls = 0;
    TColourTest test = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, TColor k, int p1, int p2) {
        ++calls;
        // These checks also guard the far pixels: if a grey one were handed over, red would arrive
        // as 90.
        EXPECT_EQ(r, 5);
        EXPECT_EQ(g, 190);
        EXPECT_EQ(b, 0);
        EXPECT_EQ(k, key);
        // The two plain integers of the scaler call, 11 and 22, must arrive unchanged and in this
        // order.
        EXPECT_EQ(p1, 11);
        EXPECT_EQ(p2, 22);
        // An answer of 3 makes the pixel count as key, whereas the 1000 returned in the last test
        // does not.
        return 3;
    };
    TBitmap dst(2, 1, pf24bit);
    ASSERT_EQ(
        PercentWeightedScale(KeyMode::ColourTest, key, 11, Rect(0, 0, 2, 1), dst, src, nullptr, test, 22),
        kScaleOk);
    EXPECT_EQ(calls, 1);
    // The left half takes the exact key colour, not the 190 and 5 of its source pixels.
    EXPECT_EQ(At(dst, 0, 0), (std::array<int, 3>{0, 200, 0}));
    EXPECT_EQ(At(dst, 1, 0), (std::array<int, 3>{90, 90, 90}));

    TColourTest raising = [](std::uint8_t, std::uint8_t, std::uint8_t, TColor, int, int) -> int {
        throw std::runtime_error("test failed");
    };
    // An exception thrown by the colour test must not reach the caller; it is turned into a result
    // code.
    EXPECT_EQ(
        PercentWeightedScale(KeyMode::ColourTest, key, 0, Rect(0, 0, 2, 1), dst, src, nullptr, raising, 0),
        kScaleColourTestFailed);
}

TEST(PercentWeightedScale, ZeroSizesAndUnusableBitmaps) {
    TBitmap src(4, 4, pf24bit), dst(4, 4, pf24bit), empty, paletted(4, 4, pf8bit);
    // One zero side is enough, here a width of 0 with a height of 3.
    EXPECT_EQ(PercentWeightedScale(KeyMode::Plain, 0, 0, Rect(0, 0, 0, 3), dst, src, nullptr, {}, 0),
              kScaleNothing);
    EXPECT_EQ(PercentWeightedScale(KeyMode::Plain, 0, 0, Rect(0, 0, 3, 3), dst, empty, nullptr, {}, 0),
              kScaleNothing);
    // Unlike AreaAverageScale, this scaler does not take an 8-bit source.
    EXPECT_EQ(PercentWeightedScale(KeyMode::Plain, 0, 0, Rect(0, 0, 3, 3), dst, paletted, nullptr, {}, 0),
              kScaleNoScanLines);
    // The second bitmap is required in this mode, and a null pointer is reported like an unusable
    // bitmap.
    EXPECT_EQ(PercentWeightedScale(KeyMode::SecondBitmap, 0, 0, Rect(0, 0, 3, 3), dst, src, nullptr, {}, 0),
              kScaleNoScanLines);
}

// The keyless mode runs its own loop (in bands on several threads for big pictures); a colour
// test that never finds the key takes the general loop, so both must agree byte for byte.
TEST(PercentWeightedScale, PlainModeEqualsTheGeneralLoop) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // The sizes cover strong reduction, enlargement, a very tall picture and, with 640x480 to
    // 639x481, a reduction in one direction together with an enlargement in the other.
    for (const Case c : {Case{2000, 1500, 640, 480}, Case{999, 333, 100, 50}, Case{37, 23, 101, 77},
                         Case{640, 480, 639, 481}, Case{5, 5000, 3, 17}}) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                     std::to_string(c.dh));
        TBitmap src(c.sw, c.sh, pf24bit);
        // The fixed seed gives the same picture on each run, so a failure can be repeated.
        std::uint32_t seed = 12345;
        for (int y = 0; y < c.sh; ++y) {
            std::uint8_t* row = src.ScanLine(y);
            for (int x = 0; x < 3 * c.sw; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // A ramp rising by 3 per pixel and per row, plus noise of 0 to 15 from the top
                // four bits of the seed. The cast wraps at 256, which adds hard edges.
                row[x] = static_cast<std::uint8_t>((x / 3 + y) * 3 + (seed >> 28));
            }
        }
        TBitmap plain(c.dw, c.dh, pf24bit), general(c.dw, c.dh, pf24bit);
        const TRect rect = Rect(0, 0, c.dw, c.dh);
        ASSERT_EQ(PercentWeightedScale(KeyMode::Plain, RGB(1, 2, 3), 0, rect, plain, src, nullptr, {}, 0),
                  kScaleOk);
        const TColourTest never = [](std::uint8_t, std::uint8_t, std::uint8_t, TColor, int, int) {
            return 1000;
        };
        ASSERT_EQ(
            PercentWeightedScale(KeyMode::ColourTest, RGB(1, 2, 3), 0, rect, general, src, nullptr, never, 0),
            kScaleOk);
        // Only the 3 * dw bytes of pixels are compared, not what may follow them in a row. The
        // assertion ends the test at the first row that differs.
        for (int y = 0; y < c.dh; ++y)
            ASSERT_EQ(std::memcmp(plain.ScanLine(y), general.ScanLine(y), static_cast<std::size_t>(3 * c.dw)),
                      0)
                << "row " << y;
    }
}
