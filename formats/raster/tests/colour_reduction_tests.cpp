// colour_reduction_tests.cpp — palette choice, the damped error table, the serpentine
// error diffusion (exact bytes on small gradients) and the reduction entry points.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "formats/raster/colour_reduction.h"

using namespace formats;

namespace {

// A 24-bit bitmap from rows of (blue, green, red) pixels.
void Fill(TBitmap& b, const std::vector<std::vector<std::array<int, 3>>>& rows) {
    // The first row's length sets the width, so rows must not be empty and the others must be at
    // least as long.
    b.SetPixelFormat(pf24bit);
    b.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                b.ScanLine(y)[3 * x + c] =
                    static_cast<std::uint8_t>(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]
                                                  [static_cast<std::size_t>(c)]);
}

// Reads one byte a pixel, so it fits 8-bit bitmaps only.
std::vector<std::vector<int>> Indexes(const TBitmap& b) {
    std::vector<std::vector<int>> out;
    for (int y = 0; y < b.Height(); ++y) {
        out.emplace_back();
        for (int x = 0; x < b.Width(); ++x) out.back().push_back(b.ScanLine(y)[x]);
    }
    return out;
}

// With all three channels equal, the byte order of the pixels plays no part in the tests built on
// this.
std::vector<std::vector<std::array<int, 3>>> Grey(const std::vector<std::vector<int>>& rows) {
    std::vector<std::vector<std::array<int, 3>>> out;
    for (const auto& r : rows) {
        out.emplace_back();
        for (int v : r) out.back().push_back({v, v, v});
    }
    return out;
}

// Entry 0 is black through the zero initialisation, so an index of 1 means white.
PaletteTable BlackWhite() {
    PaletteTable p{};
    p[1] = {255, 255, 255};
    return p;
}

}  // namespace

TEST(DitherErrorLimit, DampsByTheColourCount) {
    struct Case {
        int count, i, e;
    };
    // Two colours pass errors unchanged up to 128 and stop there, with the sign kept. With 8
    // colours damping starts later (255 stays, 259 becomes 258), and with 32 or 256 an error of 16
    // already shrinks to 13.
    const Case cases[] = {
        {2, 100, 100},   {2, 300, 128},   {2, -300, -128}, {4, 3, 2},      {4, 800, 533},
        {8, 255, 255},   {8, 259, 258},   {8, 800, 394},   {32, 16, 13},   {32, 128, 49},
        {256, 800, 145}, {256, -16, -13}, {16, 255, 212},  {16, 800, 757}, {3, 127, 127},
    };
    for (const Case& c : cases) EXPECT_EQ(DitherErrorLimit(c.count, c.i), c.e) << c.count << " at " << c.i;
}

TEST(FindNearestColor, ExactEntriesWinAndTiesKeepTheLowerIndex) {
    PaletteTable p{};
    p[0] = {10, 10, 10};
    p[1] = {200, 0, 0};
    p[2] = {0, 0, 200};
    p[3] = {200, 0, 0};
    // Entries 1 and 3 are identical, so this also pins which duplicate is answered.
    EXPECT_EQ(FindNearestColor(p, 4, 200, 0, 0), 1);
    EXPECT_EQ(FindNearestColor(p, 4, 190, 0, 0), 1);
    EXPECT_EQ(FindNearestColor(p, 4, 0, 0, 190), 2);
    // Two entries at the same distance: the lower index.
    PaletteTable q{};
    q[0] = {100, 0, 0};
    q[1] = {120, 0, 0};
    // 110 lies 10 away from both entries.
    EXPECT_EQ(FindNearestColor(q, 2, 110, 0, 0), 0);
    // Green weighs 6 against blue's 1 with 2 or at least 32 colours, 4 against 2 otherwise.
    PaletteTable g{};
    // White everywhere else, because zeroed entries would match the black asked for below exactly
    // and hide the two under test.
    g.fill({255, 255, 255});
    g[0] = {0, 20, 0};
    g[1] = {0, 0, 29};
    // With squared differences, green 20 costs 6 * 400 = 2400 and blue 29 costs 841, so blue wins
    // at 32 colours. At 16 it is 4 * 400 = 1600 against 2 * 841 = 1682, and green wins.
    EXPECT_EQ(FindNearestColor(g, 32, 0, 0, 0), 1);
    EXPECT_EQ(FindNearestColor(g, 16, 0, 0, 0), 0);
}

TEST(DitherToPalette, SerpentineOrderOnAGreyGradientGivesTheseBytes) {
    TBitmap src, dst;
    Fill(src, Grey({{40, 90, 160, 220, 250}, {30, 100, 140, 200, 235}, {20, 110, 130, 190, 245}}));
    PaletteTable p = BlackWhite();
    DitherToPalette(dst, src, p, true, false, false, 128, true, 2, {});
    EXPECT_EQ(dst.PixelFormat(), pf8bit);
    // The bitmap's palette holds just the two colours asked for, not the table's full length.
    EXPECT_EQ(dst.Palette(), (TPalette{clBlack, clWhite}));
    // Row 0 runs right to left, row 1 left to right, row 2 right to left again: walking row 2
    // the other way would give 0 0 1 1 1.
    EXPECT_EQ(Indexes(dst),
              (std::vector<std::vector<int>>{{0, 0, 1, 1, 1}, {0, 1, 0, 1, 1}, {0, 0, 0, 1, 1}}));
}

TEST(DitherToPalette, SixteenStandardColoursOnAColourGradient) {
    TBitmap src, dst;
    std::vector<std::vector<std::array<int, 3>>> rows;
    for (int y = 0; y < 2; ++y) {
        rows.emplace_back();
        // Blue rises 0 to 240 and green falls 200 to 40 along the row, while red is 30 in the
        // first row and 120 in the second, so all three channels carry errors.
        for (int x = 0; x < 5; ++x) rows.back().push_back({x * 60 % 256, 200 - x * 40, 30 + y * 90});
    }
    Fill(src, rows);
    PaletteTable p = StandardPalette8Bit(16);
    DitherToPalette(dst, src, p, true, false, false, 128, true, 16, {});
    // Exact indexes, so a change in walking order, rounding or colour weights shows up here even
    // if the picture would look much the same.
    EXPECT_EQ(Indexes(dst), (std::vector<std::vector<int>>{{10, 2, 6, 6, 12}, {3, 7, 7, 7, 5}}));
}

TEST(DitherToPalette, NearestColourModeAndExactEntries) {
    TBitmap src, dst;
    // Pixels are given blue first but palette entries red first: {0, 0, 255} here is red and
    // matches entry 1.
    Fill(src, {{{0, 0, 255}, {255, 0, 0}, {250, 5, 5}, {0, 0, 0}}});
    PaletteTable p{};
    p[0] = {0, 0, 0};
    p[1] = {255, 0, 0};  // red
    p[2] = {0, 0, 255};  // blue
    // With the eighth argument false no error is passed on: {250, 5, 5} simply takes the nearest
    // entry, blue, and the black pixel after it stays 0.
    DitherToPalette(dst, src, p, false, false, false, 128, false, 3, {});
    EXPECT_EQ(Indexes(dst), (std::vector<std::vector<int>>{{1, 2, 2, 0}}));
    EXPECT_EQ(dst.Palette().size(), 3u);
}

TEST(DitherToPalette, TwoColoursDitherGreyIntoAPatternOfBoth) {
    TBitmap src, dst;
    std::vector<std::vector<int>> grey(8, std::vector<int>(8, 128));
    Fill(src, Grey(grey));
    PaletteTable p = BlackWhite();
    DitherToPalette(dst, src, p, false, false, false, 128, true, 2, {});
    // Indexes are 0 or 1, so their sum counts the white pixels. Grey 128 should turn about half of
    // the 64 white; the bounds allow 21 to 43 rather than fixing the pattern.
    int white = 0;
    for (const auto& row : Indexes(dst))
        for (int i : row) white += i;
    EXPECT_GT(white, 20);
    EXPECT_LT(white, 44);
}

TEST(DitherToPalette, AppendsTheStandardColoursBehindTwoHundredThirtySix) {
    TBitmap src, dst;
    Fill(src, Grey({{1, 2}}));
    PaletteTable p{};
    // The table passed in is changed as well: the checks on p below read the colours added from
    // entry 236 on, black first and white at 251.
    DitherToPalette(dst, src, p, true, false, false, 128, true, 236, {});
    EXPECT_EQ(dst.Palette().size(), 256u);
    EXPECT_EQ(p[236], (RGBTriple{0, 0, 0}));
    EXPECT_EQ(p[237], (RGBTriple{130, 0, 0}));
    EXPECT_EQ(p[251], (RGBTriple{255, 255, 255}));
}

TEST(DitherToPalette, ReportsProgressEveryTwentiethRow) {
    TBitmap src, dst;
    std::vector<std::vector<int>> grey(50, std::vector<int>(3, 77));
    Fill(src, Grey(grey));
    PaletteTable p = BlackWhite();
    std::vector<std::array<int, 3>> events;
    const TDitherProgress progress = [&](int percent, int zero, int stage) {
        events.push_back({percent, zero, stage});
    };
    // The second flag turns the events on. With 50 rows they come at rows 0, 20 and 40, where 20 *
    // 100 / 50 = 40 and 40 * 100 / 50 = 80, between one event of stage 0 at the start and one of
    // stage 2 at the end.
    DitherToPalette(dst, src, p, false, true, false, 128, true, 2, progress);
    EXPECT_EQ(events,
              (std::vector<std::array<int, 3>>{{0, 0, 0}, {0, 0, 1}, {40, 0, 1}, {80, 0, 1}, {100, 0, 2}}));
    events.clear();
    // The same callback with the flag off must stay silent.
    DitherToPalette(dst, src, p, false, false, false, 128, true, 2, progress);
    EXPECT_TRUE(events.empty());
}

TEST(TryExactPalette, TakesTheColoursInRedGreenBlueOrder) {
    TBitmap src(10, 10, pf24bit);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Blue and green together fix x and y, so all 100 pixels differ. Red is highest at the
            // first pixel, so reading order is not the sorted order and the sort really gets
            // tested.
            std::uint8_t* px = src.ScanLine(y) + 3 * x;
            px[0] = Scale6To8(x);           // blue
            px[1] = Scale6To8(9 - y);       // green
            px[2] = Scale6To8(60 - x - y);  // red
        }
    PaletteTable p{};
    ASSERT_TRUE(TryExactPalette(src, p, 256, false));
    std::set<std::array<int, 3>> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert({p[static_cast<std::size_t>(i)].Red, p[static_cast<std::size_t>(i)].Green,
                     p[static_cast<std::size_t>(i)].Blue});
        if (i > 0) {
            // Packs the 6-bit channels into one number with red on top. A strict rise from entry
            // to entry proves both the order and that no colour is repeated.
            const auto key = [&](int k) {
                const RGBTriple& e = p[static_cast<std::size_t>(k)];
                return (Scale8To6(e.Red) * 64 + Scale8To6(e.Green)) * 64 + Scale8To6(e.Blue);
            };
            EXPECT_LT(key(i - 1), key(i));
        }
    }
    EXPECT_EQ(seen.size(), 100u);
    // Entries behind the last colour stay black.
    for (int i = 100; i < 256; ++i) EXPECT_EQ(p[static_cast<std::size_t>(i)], (RGBTriple{0, 0, 0}));

    PaletteTable few{};
    // One entry fewer than the 100 colours must be refused rather than filled in part.
    EXPECT_FALSE(TryExactPalette(src, few, 99, false));
}

TEST(ReduceColors, FixedPalettesForTwoAndFourColours) {
    TBitmap src(16, 16, pf24bit);
    // 256 different colours, far more than the cases ask for, so a reduction is really needed.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) src.SetPixelColor(x, y, RGB(x * 16, y * 16, 128));
    TPicture picture;
    picture.Assign(&src);
    struct Case {
        int colours;
        std::vector<RGBTriple> palette6;
    };
    // Expected entries are on the 6-bit scale, where 63 is full intensity.
    const Case cases[] = {
        {2, {{0, 0, 0}, {63, 63, 63}}},
        {4, {{0, 0, 0}, {63, 63, 0}, {0, 63, 63}, {63, 0, 63}}},
        {8,
         {{0, 0, 0},
          {63, 0, 0},
          {0, 63, 0},
          {63, 63, 0},
          {0, 0, 63},
          {63, 0, 63},
          {0, 63, 63},
          {63, 63, 63}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        TReduceOptions options;
        options.colours = static_cast<std::uint16_t>(c.colours);
        // Of the three sizes only 8 asks for the standard palette; 2 and 4 must give their fixed
        // colours without it.
        options.standardPalette = c.colours == 8;
        TBitmap dst;
        bool done = false;
        PaletteTable palette6{};
        ReduceColors(options, picture, dst, done, palette6);
        ASSERT_TRUE(done);
        EXPECT_EQ(dst.PixelFormat(), pf8bit);
        EXPECT_EQ(dst.Width(), 16);
        for (std::size_t i = 0; i < c.palette6.size(); ++i) EXPECT_EQ(palette6[i], c.palette6[i]) << i;
        // An index at or above the colour count would point outside the reduced palette.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) EXPECT_LT(dst.ScanLine(y)[x], c.colours);
    }
}

TEST(ReduceColors, FewColouredPicturesGetExactlyTheirColours) {
    TBitmap src(10, 10, pf24bit);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.SetPixelColor(x, y, RGB(Scale6To8(x * 6), Scale6To8(y * 6), Scale6To8(33)));
    TPicture picture;
    picture.Assign(&src);
    TReduceOptions options;
    options.colours = 256;
    TBitmap dst;
    bool done = false;
    PaletteTable palette6{};
    ReduceColors(options, picture, dst, done, palette6);
    ASSERT_TRUE(done);
    // Red slowest: entry 0 is the first column's top-left colour, entry 10 the second column's.
    EXPECT_EQ(palette6[0], (RGBTriple{0, 0, 33}));
    EXPECT_EQ(palette6[1], (RGBTriple{0, 6, 33}));
    EXPECT_EQ(palette6[10], (RGBTriple{6, 0, 33}));
    EXPECT_EQ(palette6[99], (RGBTriple{54, 54, 33}));
    // The 100 colours fill entries 0 to 99, and the rest stay black.
    EXPECT_EQ(palette6[100], (RGBTriple{0, 0, 0}));
    // Every pixel maps back to its own colour.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(dst.PixelColor(x, y), src.PixelColor(x, y)) << x << "," << y;
}

TEST(ReduceColors, TwoHundredThirtySixModeAddsTheStandardColours) {
    TBitmap src(8, 8, pf24bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) src.SetPixelColor(x, y, RGB(x * 30 + 5, y * 30 + 5, 99));
    TPicture picture;
    picture.Assign(&src);
    TReduceOptions options;
    options.colours = 256;
    // In this mode the picture's own colours have entries 0 to 235, and the sixteen standard ones
    // follow from 236, although 256 colours are asked for.
    options.mode236 = true;
    TBitmap dst;
    bool done = false;
    PaletteTable palette6{};
    ReduceColors(options, picture, dst, done, palette6);
    ASSERT_TRUE(done);
    EXPECT_EQ(dst.Palette().size(), 256u);
    PaletteTable standard{};
    CopyStandardPalette16(standard);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(palette6[static_cast<std::size_t>(236 + i)], standard[static_cast<std::size_t>(i)]);
}

TEST(ReduceColors, NothingToDoForPicturesWithFewEnoughColours) {
    // A 4-bit picture cannot hold more than 16 colours, so a request for 16 leaves nothing to
    // reduce.
    TBitmap src(4, 4, pf4bit);
    TPicture picture;
    picture.Assign(&src);
    TReduceOptions options;
    options.colours = 16;
    bool started = false;
    options.startNotice = [&](bool) { started = true; };
    // The odd size and format, and done starting as true, make it visible that the call leaves the
    // bitmap alone but does clear the flag.
    TBitmap dst(3, 3, pf24bit);
    bool done = true;
    PaletteTable palette6{};
    ReduceColors(options, picture, dst, done, palette6);
    EXPECT_FALSE(done);
    EXPECT_FALSE(started);
    EXPECT_EQ(dst.Width(), 3);
    EXPECT_EQ(dst.PixelFormat(), pf24bit);
}

TEST(ReduceColors, ManyColoursGoThroughTheQuantiser) {
    TBitmap src(64, 64, pf24bit);
    // Red and green follow x and y in steps of 4, giving 4096 different colours, so an exact
    // palette of 32 is impossible.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) src.SetPixelColor(x, y, RGB(x * 4, y * 4, (x * y) % 256));
    TPicture picture;
    picture.Assign(&src);
    TReduceOptions options;
    options.colours = 32;
    TBitmap dst;
    bool done = false;
    PaletteTable palette6{};
    ReduceColors(options, picture, dst, done, palette6);
    ASSERT_TRUE(done);
    EXPECT_EQ(dst.Palette().size(), 32u);
    std::set<std::array<int, 3>> distinct;
    for (int i = 0; i < 32; ++i)
        distinct.insert({palette6[static_cast<std::size_t>(i)].Red,
                         palette6[static_cast<std::size_t>(i)].Green,
                         palette6[static_cast<std::size_t>(i)].Blue});
    // The quantiser's exact choice is left open: the bounds only demand a varied palette and real
    // use of it.
    EXPECT_GT(distinct.size(), 20u);
    std::set<int> used;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) used.insert(dst.ScanLine(y)[x]);
    EXPECT_GT(used.size(), 10u);
    // The set is sorted, so its last element is the highest index used.
    EXPECT_LT(*used.rbegin(), 32);
}

TEST(ReduceColors, EightBitPicturesWithFewUsedEntriesKeepThem) {
    TBitmap src(4, 1, pf8bit);
    // Of 256 entries the pixels use only 5 and 200. They must be renumbered to 0 and 1 with their
    // colours kept.
    TPalette pal(256, clBlack);
    pal[5] = RGB(10, 20, 30);
    pal[200] = RGB(200, 100, 50);
    src.SetPalette(pal);
    src.ScanLine(0)[0] = 5;
    src.ScanLine(0)[1] = 200;
    src.ScanLine(0)[2] = 5;
    src.ScanLine(0)[3] = 200;
    TPicture picture;
    picture.Assign(&src);
    TReduceOptions options;
    options.colours = 16;
    // Without dithering each pixel maps straight to its entry, which makes the exact indexes below
    // predictable.
    options.dither = false;
    TBitmap dst;
    bool done = false;
    PaletteTable palette6{};
    ReduceColors(options, picture, dst, done, palette6);
    ASSERT_TRUE(done);
    EXPECT_EQ(palette6[0], (RGBTriple{Scale8To6(10), Scale8To6(20), Scale8To6(30)}));
    EXPECT_EQ(palette6[1], (RGBTriple{Scale8To6(200), Scale8To6(100), Scale8To6(50)}));
    EXPECT_EQ(Indexes(dst), (std::vector<std::vector<int>>{{0, 1, 0, 1}}));
}

TEST(DitherBitmapTo256, ReducesInPlace) {
    TBitmap b(40, 30, pf24bit);
    // No channel goes past 234, so nothing wraps, and the 1200 pixels all differ, well beyond 256
    // colours.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) b.SetPixelColor(x, y, RGB(x * 6, y * 8, (x + y) * 3));
    PaletteTable palette6{};
    // The same bitmap is source and result, so its format must change while its size stays.
    DitherBitmapTo256(b, palette6);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Height(), 30);
}
