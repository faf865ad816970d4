// redeye_fix_test.cpp — the feather map, the feather weight and the fix of the red-eye window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "editing/redeye/redeye_fix.h"

namespace editing {
namespace {

// Fills the whole mask white first and then the region black; in the other order the white fill
// would wipe the region out again.
std::unique_ptr<TBitmap> WhiteMaskWith(int w, int h, const TScanRegion& region) {
    auto mask = std::make_unique<TBitmap>(w, h);
    FillRegion(*mask, TScanRegion::Rectangle(Rect(0, 0, w, h)), clWhite);
    FillRegion(*mask, region, clBlack);
    return mask;
}

// The map as the rings describe it, cell by cell, for comparison.
TFCache RingMap(const TBitmap& mask, const TScanRegion& region, int featherMax) {
    // Works by brute force so that it can check CalculateFeatherMap: each frame cell spreads
    // growing square rings over the map, then a 3 x 3 mean smooths the result inside the region.
    const int w = mask.Width(), h = mask.Height();
    // A cell inside the region that no ring reaches keeps this value, so with a small featherMax
    // the deep cells enter the smoothing with 25500.
    TFCache map(std::size_t(w) * h, 25500);
    const TScanRegion frame = region.Frame();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Frame cells and outside cells may be visited in either order. A zero written first
            // survives the min below, and one written later replaces whatever a ring had left
            // there.
            if (frame.Contains(x, y)) {
                for (int i = 0; i <= featherMax; ++i)
                    for (int yy = y - i; yy <= y + i; ++yy)
                        for (int xx = x - i; xx <= x + i; ++xx) {
                            // Keeps the border of the square at distance i and skips its interior,
                            // which smaller values of i have already covered. For i = 2 that
                            // leaves 16 of the 25 cells.
                            if (std::max(std::abs(xx - x), std::abs(yy - y)) != i) continue;
                            // A ring round a frame cell near the edge runs off the mask, so cells
                            // outside it are dropped before the index is formed.
                            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                            auto& cell = map[std::size_t(yy) * w + xx];
                            // The distance to the nearest frame cell wins. At i = 0 the frame cell
                            // itself gets 100, a cell one step away 200, and a larger ring from
                            // another frame cell can't raise that again.
                            cell = std::min(cell, (i + 1) * 100);
                        }
            } else if (!region.Contains(x, y)) {
                map[std::size_t(y) * w + x] = 0;
            }
        }
    // The mean needs its own output, because writing into the map would feed smoothed cells into
    // the sums of their neighbours. Cells outside the region stay 0.
    TFCache out(map.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!region.Contains(x, y)) continue;
            long sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                        sum += map[std::size_t(y + dy) * w + x + dx];
            // The divisor stays 9 even where the mask edge cuts neighbours off, so missing cells
            // count as 0, and the + 4 rounds to nearest. In the 7 x 7 case the corner (1, 1) sums
            // 3 x 100 + 200 = 500, and 504 / 9 gives 56.
            out[std::size_t(y) * w + x] = static_cast<std::int32_t>((sum + 4) / 9);
        }
    return out;
}

// A 5 x 5 square in a 7 x 7 mask: before smoothing the frame holds 100, the ring inside 200
// and the centre 300; the 3 x 3 mean gives the values below (worked by hand).
TEST(FeatherMap, HandWorkedSevenBySeven) {
    // Right and bottom are exclusive, so this covers cells 1 to 5 each way and leaves a border of
    // one white cell in the mask.
    const TScanRegion region = TScanRegion::Rectangle(Rect(1, 1, 6, 6));
    auto maskPtr = WhiteMaskWith(7, 7, region);
    TBitmap& mask = *maskPtr;
    const TFCache map = CalculateFeatherMap(mask, region);
    // clang-format off
    const TFCache want = {
        0,   0,   0,   0,   0,   0, 0,
        0,  56,  89, 100,  89,  56, 0,
        0,  89, 156, 178, 156,  89, 0,
        0, 100, 178, 211, 178, 100, 0,
        0,  89, 156, 178, 156,  89, 0,
        0,  56,  89, 100,  89,  56, 0,
        0,   0,   0,   0,   0,   0, 0,
    };
    // clang-format on
    EXPECT_EQ(map, want);
    // The mask comes back as it went in: the region black, the rest white.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(mask.PixelColor(x, y), region.Contains(x, y) ? clBlack : clWhite) << x << "," << y;
}

// Compares the map with RingMap on a shape that has slanted and curved edges. A feather max of 100
// reaches every cell of a 42 x 40 mask, while 3 leaves deep cells at the cap.
TEST(FeatherMap, EqualsTheRingsOnAnIrregularOutlineAndCapsFarCells) {
    const TScanRegion region = TScanRegion::Polygon({{2, 3}, {30, 1}, {38, 20}, {20, 36}, {4, 28}})
                                   .United(TScanRegion::Ellipse(Rect(14, 10, 40, 30)));
    for (int featherMax : {100, 3}) {
        auto mask = WhiteMaskWith(42, 40, region);
        // RingMap takes nothing but the size from the mask, so the order in which the two
        // arguments are evaluated doesn't matter even if the calculation draws in it.
        EXPECT_EQ(CalculateFeatherMap(*mask, region, featherMax), RingMap(*mask, region, featherMax))
            << "feather max " << featherMax;
    }
}

// Gives the corners as a closed line with the first point repeated. The line itself belongs to the
// region, so a side of 8 covers 9 pixels and a side of 20 covers 21.
void SquareOutline(int left, int top, int side, TRedEyeOutline& o) {
    const bool built = BuildRedEyeOutline(
        {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}, {left, top}}, o);
    EXPECT_TRUE(built);
}

TEST(RedEyeOutlineBuild, RegionIsTheLineAndItsInsideInCropCoordinates) {
    TRedEyeOutline o;
    SquareOutline(10, 20, 8, o);
    // The right and bottom bounds are one past the last pixel: 10 + 8 + 1 = 19 and 20 + 8 + 1 =
    // 29.
    EXPECT_EQ(o.Region.Bounds(), Rect(10, 20, 19, 29));
    EXPECT_EQ(o.Region.PixelCount(), 81);
    EXPECT_EQ(o.MaskOrigin, (TPoint{10, 20}));
    // The mask is one cell wider than the 9-pixel region, and the feather map has one value for
    // each of its 10 x 10 cells.
    EXPECT_EQ(o.Mask.Width(), 10);
    EXPECT_EQ(o.FeatherMap.size(), 100u);
    TRedEyeOutline tooFew;
    // Three points are too few for an outline: the build reports false and leaves the outline
    // empty.
    EXPECT_FALSE(BuildRedEyeOutline({{0, 0}, {5, 5}, {0, 5}}, tooFew));
    EXPECT_TRUE(tooFew.Empty());
}

// The outline starts at (0, 0), so crop coordinates and map cells coincide here and the centre
// cell can be indexed directly.
TEST(FeatherWeightTest, MinimumFeatherGivesFullWeightAndLargerOnesRamp) {
    TRedEyeOutline o;
    SquareOutline(0, 0, 40, o);
    EXPECT_EQ(FeatherWeight(o, 0, 0, 1), 1.0);    // on the outline
    EXPECT_EQ(FeatherWeight(o, 20, 20, 1), 1.0);  // deep inside
    EXPECT_EQ(FeatherWeight(o, 45, 45, 1), 0.0);  // outside the map
    // At 100 the ramp reaches 100 pixels in: a cell of value b weighs b / 100 / 100.
    const std::int32_t centre = o.FeatherMap[20 * o.Mask.Width() + 20];
    // The centre lies 20 cells from the frame, so it holds 2100 among eight cells of 2000 before
    // smoothing. The mean is (18100 + 4) / 9 = 2011, a weight of about 0.2 at feather 100.
    EXPECT_NEAR(FeatherWeight(o, 20, 20, 100), centre / 10000.0, 1e-12);
    // With a wide feather a cell one step inside the line weighs less than one ten steps in, so
    // the fix fades in towards the middle.
    EXPECT_LT(FeatherWeight(o, 1, 1, 100), FeatherWeight(o, 10, 10, 100));
    // A weight that reaches 0.9999 counts as full.
    EXPECT_EQ(FeatherWeight(o, 20, 20, centre / 100), 1.0);
}

// One shade step adds 10 to each channel. Two steps turn 250, 100, 5 into 270, 120, 25 and the
// first is cut to 255; ten steps down give 150, 0 and -95, cut to 0.
TEST(EyeColour, ShadeStepsTenLevelsAndClamps) {
    EXPECT_EQ(ShadedEyeColor(RGB(128, 128, 128), 0), RGB(128, 128, 128));
    EXPECT_EQ(ShadedEyeColor(RGB(250, 100, 5), 2), RGB(255, 120, 25));
    EXPECT_EQ(ShadedEyeColor(RGB(250, 100, 5), -10), RGB(150, 0, 0));
}

// One row of the table below: the source pixel, its feather weight, the brightest luminance to
// judge highlights against, the adjustments and the expected pixel.
struct PixelCase {
    const char* what;
    int r, g, b;
    double weight;
    int maxLum;
    TRedEyeAdjust adjust;
    int wantR, wantG, wantB;
};

TEST(FixRedEyePixelTest, Table) {
    TRedEyeAdjust noWeight;
    noWeight.ColorWeight = 0;
    TRedEyeAdjust full;
    full.ColorWeight = 100;
    TRedEyeAdjust fullRed = full;
    fullRed.EyeColor = RGB(255, 0, 0);
    TRedEyeAdjust glare = full;
    glare.HiLight = 200;
    TRedEyeAdjust hiLight = full;
    hiLight.HiLight = 20;
    // Lum(200, 50, 50) = 95, so the grey tint is 95 x 128 div 255 = 47.
    const PixelCase cases[] = {
        {"colour weight 0, highlight 0: the source", 200, 50, 50, 1.0, 95, noWeight, 200, 50, 50},
        {"highlight 0: the tint", 200, 50, 50, 1.0, 95, full, 47, 47, 47},
        {"the tint takes the eye colour", 200, 50, 50, 1.0, 95, fullRed, 95, 0, 0},
        {"half weight: half-way to the tint", 200, 50, 50, 0.5, 95, full, 123, 48, 48},
        {"weight 0: the source", 200, 50, 50, 0.0, 95, full, 200, 50, 50},
        {"highlight 200 on the brightest pixel clamps", 200, 200, 200, 1.0, 200, glare, 255, 255, 255},
        {"highlight 200 on a dark pixel far below: the tint", 20, 10, 10, 1.0, 250, glare, 6, 6, 6},
        {"within the highlight band: partly grey", 180, 180, 180, 1.0, 190, hiLight, 102, 102, 102},
    };
    for (const auto& c : cases) {
        // -1 can't be a channel value, so a row whose outputs were left unwritten fails instead of
        // matching by chance.
        int r = -1, g = -1, b = -1;
        FixRedEyePixel(c.r, c.g, c.b, c.weight, c.maxLum, ShadedEyeColor(c.adjust.EyeColor, c.adjust.Shade),
                       c.adjust, r, g, b);
        EXPECT_EQ((std::array{r, g, b}), (std::array{c.wantR, c.wantG, c.wantB})) << c.what;
    }
}

TEST(FixRedEyeTest, ChangesOnlyTheInsideOfTheOutline) {
    TBitmap source(60, 50);
    // Red stays at 200 while green reaches at most 99 and blue 79, so no source pixel is grey and
    // every pixel turned grey counts as changed.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) source.SetPixelColor(x, y, RGB(200, 40 + x, 30 + y));
    TRedEyeOutline o;
    SquareOutline(10, 10, 20, o);
    TRedEyeAdjust adjust;
    adjust.ColorWeight = 100;
    adjust.Feather = 1;
    TBitmap target;
    // The target starts out empty and gets its size from the call. The fatal asserts stop the test
    // before the loops read pixels from a bitmap of the wrong size.
    ASSERT_TRUE(FixRedEye(source, target, o, adjust));
    ASSERT_EQ(target.Width(), 60);
    int changed = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = o.Region.Contains(x, y);
            if (!inside) {
                EXPECT_EQ(target.PixelColor(x, y), source.PixelColor(x, y)) << x << "," << y;
            } else {
                // Full weight and no highlight: a grey of the pixel's own luminance.
                const TColor t = target.PixelColor(x, y);
                EXPECT_EQ(GetRValue(t), GetGValue(t));
                changed += t != source.PixelColor(x, y);
            }
        }
    // A side of 20 covers 21 pixels each way, so all 441 pixels inside, the line included, must
    // have changed.
    EXPECT_EQ(changed, 21 * 21);
    // Without an outline the target is the source.
    TBitmap plain;
    // The result is false because nothing was fixed, yet the target still receives a copy of the
    // source.
    EXPECT_FALSE(FixRedEye(source, plain, TRedEyeOutline{}, adjust));
    EXPECT_EQ(plain.PixelColor(15, 15), source.PixelColor(15, 15));
}

// The crop reaches 500 pixels from the click each way and is cut at the photo's edges, not
// shifted: 10 - 500 becomes 0 while the right side stays at 510. A click scales by photo size over
// view size, so 100 of 400 becomes 1000 of 4000.
TEST(RedEyeCrop, ClickNearACornerGivesASmallerCrop) {
    EXPECT_EQ(RedEyeCropRect({10, 20}, 3000, 2000), Rect(0, 0, 510, 520));
    EXPECT_EQ(RedEyeCropRect({1500, 1000}, 3000, 2000), Rect(1000, 500, 2000, 1500));
    EXPECT_EQ(RedEyeCropRect({2990, 1995}, 3000, 2000), Rect(2490, 1495, 3000, 2000));
    EXPECT_EQ(RedEyeClickToPicture(100, 50, 400, 300, 4000, 3000), (TPoint{1000, 500}));
}

// The values stand in the order eye colour, shade, colour weight, highlight, feather. A new
// outline sets the last four to 0, 100, 0 and 1.
TEST(RedEyeAdjustTest, NewOutlineValuesKeepTheEyeColour) {
    TRedEyeAdjust a{RGB(10, 20, 30), 5, 40, 70, 30};
    EXPECT_EQ(AdjustForNewOutline(a), (TRedEyeAdjust{RGB(10, 20, 30), 0, 100, 0, 1}));
    EXPECT_EQ(TRedEyeAdjust{}, (TRedEyeAdjust{RGB(128, 128, 128), 0, 1, 0, 2}));
}

}  // namespace
}  // namespace editing
