// preview_rules_test.cpp — the difference picture, the brightness test, the size matching, the
// tiling grid, the comparison placement, the first size of a preview and the menu texts.
#include <gtest/gtest.h>

#include <memory>

#include "mainwindow/previews/difference_picture.h"
#include "mainwindow/previews/preview_layout.h"

using namespace mainwindow;

namespace {

// A solid 24-bit picture (TBitmap is not copyable, so it comes on the heap).
std::unique_ptr<TBitmap> Solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    auto owned = std::make_unique<TBitmap>(w, h, pf24bit);
    TBitmap& bmp = *owned;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bmp.ScanLine(y)[x * 3] = b;
            bmp.ScanLine(y)[x * 3 + 1] = g;
            bmp.ScanLine(y)[x * 3 + 2] = r;
        }
    return owned;
}

bool AllBytes(const TBitmap& bmp, int value) {
    for (int y = 0; y < bmp.Height(); ++y)
        for (int i = 0; i < bmp.Width() * 3; ++i)
            if (bmp.ScanLine(y)[i] != value) return false;
    return true;
}

TEST(DifferencePicture, EqualPicturesGiveGreyForAllAndBlackForPlusAndMinus) {
    const auto pa = Solid(7, 5, 10, 200, 90), pb = Solid(7, 5, 10, 200, 90);
    const TBitmap &a = *pa, &b = *pb;
    TBitmap out;
    ASSERT_TRUE(MakeDifferencePicture(a, &b, DifferenceReference::Picture, DifferenceKind::All, 5, out));
    EXPECT_EQ(out.Width(), 7);
    EXPECT_TRUE(AllBytes(out, 127));
    ASSERT_TRUE(MakeDifferencePicture(a, &b, DifferenceReference::Picture, DifferenceKind::Plus, 20, out));
    EXPECT_TRUE(AllBytes(out, 0));
    ASSERT_TRUE(MakeDifferencePicture(a, &b, DifferenceReference::Picture, DifferenceKind::Minus, 20, out));
    EXPECT_TRUE(AllBytes(out, 0));
}

struct ByteCase {
    int m, r, s;
    DifferenceKind kind;
    int value;
};
const ByteCase kBytes[] = {
    {130, 100, 1, DifferenceKind::All, 142},  // 30 div 2 + 127
    {100, 130, 1, DifferenceKind::All, 112},  // -30 div 2 + 127
    {101, 100, 1, DifferenceKind::All, 127},  // 1 div 2 = 0
    {99, 100, 1, DifferenceKind::All, 127},   // -1 div 2 = 0 (toward zero)
    {255, 0, 20, DifferenceKind::All, 255},   // clamps high
    {0, 255, 20, DifferenceKind::All, 0},     // clamps low
    {120, 100, 5, DifferenceKind::Minus, 100}, {100, 120, 5, DifferenceKind::Minus, 0},
    {100, 120, 5, DifferenceKind::Plus, 100},  {200, 100, 5, DifferenceKind::Minus, 255},
};

TEST(DifferencePicture, EachChannelFollowsItsFormulaAndClamps) {
    for (const auto& c : kBytes) {
        SCOPED_TRACE(std::to_string(c.m) + " " + std::to_string(c.r));
        EXPECT_EQ(DifferenceByte(c.m, c.r, c.s, c.kind), c.value);
    }
}

TEST(DifferencePicture, BlackAndWhiteReferencesShowHotAndDeadPixels) {
    auto pd = Solid(4, 4, 0, 0, 0);
    TBitmap& dark = *pd;
    dark.ScanLine(2)[3 * 1 + 2] = 40;  // a faint hot red pixel
    TBitmap out;
    ASSERT_TRUE(
        MakeDifferencePicture(dark, nullptr, DifferenceReference::Black, DifferenceKind::Minus, 10, out));
    EXPECT_EQ(out.ScanLine(2)[5], 255);
    EXPECT_EQ(out.ScanLine(0)[0], 0);
    auto pl = Solid(4, 4, 255, 255, 255);
    TBitmap& light = *pl;
    light.ScanLine(1)[0] = 235;  // a dead blue sub-pixel
    ASSERT_TRUE(
        MakeDifferencePicture(light, nullptr, DifferenceReference::White, DifferenceKind::Plus, 10, out));
    EXPECT_EQ(out.ScanLine(1)[0], 200);
    EXPECT_EQ(out.ScanLine(1)[1], 0);
}

TEST(DifferencePicture, AShorterReferenceCountsAsBlackBelowItsRows) {
    const auto pa = Solid(3, 4, 50, 50, 50), pb = Solid(3, 2, 50, 50, 50);
    const TBitmap &a = *pa, &b = *pb;
    TBitmap out;
    ASSERT_TRUE(MakeDifferencePicture(a, &b, DifferenceReference::Picture, DifferenceKind::Minus, 1, out));
    EXPECT_EQ(out.ScanLine(1)[0], 0);
    EXPECT_EQ(out.ScanLine(3)[0], 50);
}

TEST(DifferencePicture, BrightnessTestChoosesWhiteForAMostlyWhiteShot) {
    EXPECT_TRUE(IsBrightPicture(*Solid(20, 10, 250, 250, 250)));
    EXPECT_FALSE(IsBrightPicture(*Solid(20, 10, 5, 5, 5)));
    // 127 exactly is not above 127; 128 is.
    EXPECT_FALSE(IsBrightPicture(*Solid(3, 3, 127, 127, 127)));
    EXPECT_TRUE(IsBrightPicture(*Solid(3, 3, 128, 128, 128)));
    // Only the top-left 500 x 500 of a large picture counts: a dark right half is not seen.
    auto pw = Solid(1200, 2, 255, 255, 255);
    TBitmap& wide = *pw;
    for (int x = 500; x < 1200; ++x)
        for (int c = 0; c < 3; ++c) wide.ScanLine(0)[x * 3 + c] = wide.ScanLine(1)[x * 3 + c] = 0;
    EXPECT_TRUE(IsBrightPicture(wide));
    EXPECT_FALSE(IsBrightPicture(TBitmap()));
}

TEST(DifferencePicture, DifferentWidthsCompareAtTheWiderPicture) {
    auto pm = Solid(40, 30, 10, 10, 10), pc = Solid(80, 50, 10, 10, 10);
    TBitmap &main = *pm, &comparing = *pc;
    bool ok = false;
    EXPECT_TRUE(MatchComparedSizes(main, comparing, ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(main.Width(), 80);
    EXPECT_EQ(main.Height(), 50);
    // The comparing picture narrower: it is drawn at the main picture's size, height and all.
    auto pm2 = Solid(80, 60, 10, 10, 10), pn = Solid(40, 90, 10, 10, 10);
    TBitmap &main2 = *pm2, &narrow = *pn;
    EXPECT_FALSE(MatchComparedSizes(main2, narrow, ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(narrow.Width(), 80);
    EXPECT_EQ(narrow.Height(), 60);
    EXPECT_EQ(main2.Width(), 80);
}

TEST(PreviewLayout, TilingGrowsTheGridOneStepAtATime) {
    const std::pair<int, TileGrid> kGrids[] = {{0, {0, 0}}, {1, {1, 1}}, {2, {2, 1}}, {3, {2, 2}},
                                               {4, {2, 2}}, {5, {3, 2}}, {7, {3, 3}}, {10, {4, 3}}};
    for (const auto& [n, grid] : kGrids) {
        const TileGrid g = TilePreviewGrid(n);
        EXPECT_EQ(g.columns, grid.columns) << n;
        EXPECT_EQ(g.rows, grid.rows) << n;
    }
    const auto rects = TilePreviewRects(5, TPoint(100, 20), 1500, 1000);
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0], TRect(100, 20, 600, 520));
    EXPECT_EQ(rects[2], TRect(1100, 20, 1600, 520));
    EXPECT_EQ(rects[3], TRect(100, 520, 600, 1020));
}

TEST(PreviewLayout, ComparisonPlacesPreviewsThenTheDifferenceWindow) {
    // Two pictures: side by side in the top half, the comparison the full width below.
    const ComparisonPlacement two = PlaceComparison(0, 1600, 1000, TPoint(0, 0), 1600);
    EXPECT_EQ(two.first, TRect(0, 0, 800, 500));
    EXPECT_EQ(two.second, TRect(800, 0, 1600, 500));
    EXPECT_EQ(two.comparison, TRect(0, 500, 1600, 1000));
    // Black or white: the preview on the left half at full height, the comparison on the right.
    const ComparisonPlacement one = PlaceComparison(1, 1600, 1000, TPoint(1920, 0), 1920 + 1600);
    EXPECT_EQ(one.first, TRect(1920, 0, 2720, 1000));
    EXPECT_EQ(one.comparison, TRect(2720, 0, 3520, 1000));
}

TEST(PreviewLayout, TheFirstPreviewTakesTheFormSizeLaterOnesTheRememberedOne) {
    EXPECT_EQ(PreviewStartSize(false, 800, 600, 359, 181), TSize(359, 181));
    EXPECT_EQ(PreviewStartSize(true, 800, 600, 359, 181), TSize(800, 600));
    EXPECT_EQ(PreviewStartSize(true, 0, 600, 359, 181), TSize(359, 181));
}

TEST(PreviewLayout, ZoomIsEnteredAtTheMousePoint) {
    // A 1000-pixel picture fitted into 250: the mouse at 100 is picture point 400, at x2 800,
    // less half of a 300-pixel client.
    EXPECT_EQ(ZoomEntryScroll(100, 1000, 250, 2.0, 300), 650);
    EXPECT_EQ(ZoomEntryScroll(0, 1000, 250, 2.0, 300), -150);
    EXPECT_EQ(ZoomEntryScroll(10, 100, 0, 1.0, 0), 1000);
}

TEST(PreviewLayout, MenuCaptionsDoubleAmpersands) {
    EXPECT_EQ(PreviewMenuCaption("/p/Tom & Jerry.jpg"), "View /p/Tom && Jerry.jpg");
    EXPECT_EQ(PreviewFileOfCaption("View /p/Tom && Jerry.jpg"), "/p/Tom & Jerry.jpg");
    EXPECT_EQ(PreviewFileOfCaption(PreviewMenuCaption("a&&b&")), "a&&b&");
    EXPECT_EQ(PixelReadout(12, 3, 255, 7, 80), "X:12,  Y:3     RGB(255:  7: 80)");
}

}  // namespace
