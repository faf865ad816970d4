// resize_test.cpp — the resize record, the window's rules, the choice of road, the sub-pixel
// sampler, the two-pass smooth resize and the resize roads on real pictures (including a failed
// resize, which must leave the caller's picture alone).
#include <gtest/gtest.h>

#include "editing/geometry/resize_picture.h"
#include "editing/geometry/resize_settings.h"
#include "editing/geometry/tests/geometry_test_pictures.h"
#include "formats/raster/picture_drawing.h"

namespace editing {
namespace {

using testing::Bgr;
using testing::MakePicture;
using testing::PixelAt;

// A fresh record holds -1 for zoom and width, meaning not set, and UseDimensions decides which of
// the two is looked at.
TEST(ResizeSettings, EmptyUnlessTheChosenValueIsSet) {
    TResizeSettings s;
    InitResizeSettings(s);
    EXPECT_TRUE(IsResizeSettingsEmpty(s));  // zoom -1
    s.ZoomPercent = 50;
    EXPECT_FALSE(IsResizeSettingsEmpty(s));
    // Switching to dimensions makes the record empty again although ZoomPercent is still 50; the
    // value of the mode not chosen does not count.
    s.UseDimensions = true;  // width still -1
    EXPECT_TRUE(IsResizeSettingsEmpty(s));
    // The height stays as initialised, so setting the width alone is enough to make the record
    // non-empty.
    s.Width = 640;
    EXPECT_FALSE(IsResizeSettingsEmpty(s));
    EXPECT_EQ(s.EnlargeFilter, 1);
    EXPECT_TRUE(s.KeepAspect);
}

TEST(ResizeSettings, DimensionsAreClampedIntoOneTo15000) {
    EXPECT_EQ(ClampDimension(20000), 15000);
    EXPECT_EQ(ClampDimension(15000), 15000);
    EXPECT_EQ(ClampDimension(0), 1);
    EXPECT_EQ(ClampDimension(-7), 1);
    EXPECT_EQ(ClampDimensionText("99999"), "15000");
    // Text that is no number falls to the lower limit instead of being refused; CloseCheck below
    // shows that a width of 1 is then turned down when the window closes.
    EXPECT_EQ(ClampDimensionText("abc"), "1");
    EXPECT_EQ(ClampDimensionText("640"), "640");
}

// From 100 a step moves by ten, but from 105 it passes over the adjacent multiples 100 and 110 and
// lands on 90 and 120. The ends are held at 1 and 15000, so 10 steps down to 1 instead of 0.
TEST(ResizeRules, ZoomSpinStepsToMultiplesOfTen) {
    struct Case {
        int zoom, down, up;
    } const cases[] = {{100, 90, 110}, {105, 90, 120}, {10, 1, 20}, {1, 1, 20}, {15000, 14990, 15000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(ZoomStepDown(c.zoom), c.down);
        EXPECT_EQ(ZoomStepUp(c.zoom), c.up);
    }
}

TEST(ResizeRules, AspectAndZoomArithmetic) {
    // 400 x 200 / 300 = 266.67 rounds up to 267; the width on the next line is the opposite
    // calculation, 100 x 300 / 200 = 150.
    EXPECT_EQ(AspectHeightFor(400, 300, 200), 267);
    EXPECT_EQ(AspectWidthFor(100, 300, 200), 150);
    EXPECT_EQ(ZoomPercentFor(150, 300), 50);
    EXPECT_EQ(ZoomPercentFor(301, 200), 150);  // 150.5 goes to the even neighbour
}

TEST(ResizeRules, ScreenSizeKeepsTheAspectWhenAsked) {
    // The tighter factor wins: 1600 / 4000 = 0.4 against 1000 / 1000 = 1, so the width fills the
    // screen and the height becomes 1000 x 0.4 = 400.
    auto wide = ScreenSizeFor(false, true, 4000, 1000, 1600, 1000);
    EXPECT_EQ(wide.width, 1600);
    EXPECT_EQ(wide.height, 400);
    // Here the height is the limit: 1000 / 2000 = 0.5 gives 500 x 1000.
    auto tall = ScreenSizeFor(false, true, 1000, 2000, 1600, 1000);
    EXPECT_EQ(tall.width, 500);
    EXPECT_EQ(tall.height, 1000);
    auto stretched = ScreenSizeFor(false, false, 1000, 2000, 1600, 1000);
    EXPECT_TRUE(stretched.warnAspect);
    EXPECT_EQ(stretched.width, 1600);
    // Batch mode returns the whole 1600 x 1000 box even with the aspect flag on, and without the
    // warning that the same size raises outside a batch.
    auto batch = ScreenSizeFor(true, true, 1000, 2000, 1600, 1000);
    EXPECT_FALSE(batch.warnAspect);
    EXPECT_EQ(batch.height, 1000);
    EXPECT_EQ(batch.width, 1600);
}

TEST(ResizeRules, ControlStatesFollowZoomBatchAndChoices) {
    // Outside batch mode a shrink offers only smoothing, a zoom of 100 or more only the filter.
    auto shrink = ResizeControlStates({.zoom = 99});
    EXPECT_TRUE(shrink.smoothing);
    EXPECT_FALSE(shrink.resizeList);
    auto grow = ResizeControlStates({.zoom = 100});
    EXPECT_FALSE(grow.smoothing);
    EXPECT_TRUE(grow.resizeList);
    // The split at zoom 100 does not apply to a batch: at zoom 50 the filter list is enabled next
    // to smoothing. Between zoom and dimensions, useZoomOption still leaves just the chosen one
    // enabled.
    auto batch = ResizeControlStates({.zoom = 50, .batch = true, .useZoomOption = true});
    EXPECT_TRUE(batch.smoothing && batch.resizeList && batch.zoom);
    EXPECT_FALSE(batch.dimensions);
    auto screen = ResizeControlStates({.screenSize = true, .zoom = 100});
    EXPECT_FALSE(screen.dimensions || screen.zoom || screen.option);
    // A zoom of 150 would enable the filter list, but dimensionsOnly overrides it because no
    // pixels are resampled. In a batch the list and smoothing stay enabled all the same, and just
    // the labels go off.
    auto onlyDims = ResizeControlStates({.zoom = 150, .dimensionsOnly = true});
    EXPECT_FALSE(onlyDims.enlargeLabels || onlyDims.resizeList || onlyDims.smoothing);
    auto onlyDimsBatch = ResizeControlStates({.zoom = 150, .batch = true, .dimensionsOnly = true});
    EXPECT_FALSE(onlyDimsBatch.enlargeLabels);
    EXPECT_TRUE(onlyDimsBatch.resizeList && onlyDimsBatch.smoothing);
}

// The arguments are the new size, the old size and the smoothing choice. The question comes up
// when smoothing is 0 and at least one side shrinks, so 200 x 50 from 100 x 100 asks while 200 x
// 100 does not. A width of 1 is rejected before smoothing matters.
TEST(ResizeRules, CloseCheck) {
    EXPECT_EQ(CheckResizeClose(1, 100, 100, 100, 2), TResizeCloseCheck::BadDimensions);
    EXPECT_EQ(CheckResizeClose(50, 50, 100, 100, 0), TResizeCloseCheck::AskAboutSmoothing);
    EXPECT_EQ(CheckResizeClose(200, 50, 100, 100, 0), TResizeCloseCheck::AskAboutSmoothing);
    EXPECT_EQ(CheckResizeClose(200, 100, 100, 100, 0), TResizeCloseCheck::Accept);
    EXPECT_EQ(CheckResizeClose(50, 50, 100, 100, 1), TResizeCloseCheck::Accept);
}

// In these cases the resampler is taken only when the final size is larger on some side, the
// record's EnlargeFilter is not 0, the list is enabled and its item is not 0; otherwise the road
// is Smooth. The aspect fit comes first: 200 x 50 from 100 x 100 enlarges as it stands, but fitted
// it becomes 50 x 50 and shrinks. A list item is not a filter number: items 1, 2, 4 and 7 give
// filters 7, 5, 4 and 3, and item 9 falls back to filter 1.
TEST(ResizePlan, ChoosesTheRoad) {
    struct Case {
        const char* what;
        bool useDims;
        int w, h, zoom;
        bool keepAspect, dimsOnly;
        int enlargeFilter;
        bool listEnabled;
        int listItem;
        TResizeRoad road;
        int outW, outH, filter;
    } const cases[] = {
        {"Reed, wider but lower", true, 200, 50, -1, false, false, 1, true, 1, TResizeRoad::Resample, 200, 50,
         7},
        {"the same box fitted shrinks", true, 200, 50, -1, true, false, 1, true, 1, TResizeRoad::Smooth, 50,
         50, 0},
        {"record filter 0", true, 300, 300, -1, true, false, 0, true, 1, TResizeRoad::Smooth, 300, 300, 0},
        {"list disabled by a zoom of 99", true, 300, 300, -1, true, false, 1, false, 1, TResizeRoad::Smooth,
         300, 300, 0},
        {"list item GENERIC", true, 300, 300, -1, true, false, 1, true, 0, TResizeRoad::Smooth, 300, 300, 0},
        {"Lanczos item", true, 300, 300, -1, true, false, 1, true, 4, TResizeRoad::Resample, 300, 300, 4},
        {"Hermite item", true, 300, 300, -1, true, false, 1, true, 7, TResizeRoad::Resample, 300, 300, 3},
        {"item beyond the list", true, 300, 300, -1, true, false, 1, true, 9, TResizeRoad::Resample, 300, 300,
         1},
        {"zoom 100 is the same size", false, 0, 0, 100, true, false, 1, true, 1, TResizeRoad::Smooth, 100,
         100, 0},
        {"zoom 150", false, 0, 0, 150, true, false, 1, true, 2, TResizeRoad::Resample, 150, 150, 5},
        {"only dimensions", true, 200, 100, -1, false, true, 1, true, 1, TResizeRoad::DimensionsOnly, 200,
         100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TResizeSettings s;
        s.UseDimensions = c.useDims;
        s.Width = c.w, s.Height = c.h, s.ZoomPercent = c.zoom;
        s.KeepAspect = c.keepAspect, s.DimensionsOnly = c.dimsOnly;
        s.EnlargeFilter = c.enlargeFilter;
        s.Smoothing = 2;
        // With a source of 100 x 100 a zoom percentage equals the resulting side in pixels, so
        // zoom 150 must plan 150 x 150.
        const TResizePlan plan = PlanResize(s, 100, 100, c.listEnabled, c.listItem);
        EXPECT_EQ(plan.road, c.road);
        EXPECT_EQ(plan.width, c.outW);
        EXPECT_EQ(plan.height, c.outH);
        // The filter has a meaning on the Resample road alone, so the 0 in the other rows is not
        // compared.
        if (c.road == TResizeRoad::Resample) {
            EXPECT_EQ(plan.filter, c.filter);
        }
    }
}

// The two halves round in opposite directions, 151.5 up to 152 and 76.5 down to 76; rounding
// halves up would give 77 for the height.
TEST(ResizePlan, ZoomProductsRoundHalfToEven) {
    TResizeSettings s;
    s.ZoomPercent = 150;
    s.KeepAspect = false;
    const TResizePlan plan = PlanResize(s, 101, 51, true, 1);
    EXPECT_EQ(plan.width, 152);  // 151.5
    EXPECT_EQ(plan.height, 76);  // 76.5
}

// Coordinates are hundredths of a pixel, so pixel n has its centre at 100 n + 50 and (150, 50) is
// the centre of pixel (1, 0).
TEST(SampleSubPixel, CentresEdgesAndCorners) {
    auto pic = MakePicture(3, 2, [](int x, int y) {
        // The integer division makes blue 100, 150 and 201 along row 0. The bottom-right pixel is
        // (221, 20, 170), and 998 thousandths of it, cut to whole numbers, is the (220, 19, 169)
        // expected near the corner.
        return Bgr{static_cast<std::uint8_t>(100 + x * 101 / 2 + y * 20), static_cast<std::uint8_t>(10 * x),
                   static_cast<std::uint8_t>(200 - 30 * y)};
    });
    const TRowTable rows = RowsOf(*pic);
    struct Case {
        int x, y;
        Bgr expected;
    } const cases[] = {
        {150, 50, PixelAt(*pic, 1, 0)},   // a pixel's centre is the pixel itself
        {250, 150, PixelAt(*pic, 2, 1)},  // the last pixel's centre
        {0, 0, PixelAt(*pic, 0, 0)},      // the top-left corner: the cells beyond repeat it
        {299, 199, Bgr{220, 19, 169}},    // near the bottom-right corner the weights sum to 998
        {100, 50, Bgr{125, 5, 200}},      // half-way between the first two pixels: their mean, rounded down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.x) + "," + ::testing::PrintToString(c.y));
        Bgr got;
        SampleSubPixel(c.x, c.y, 3, 2, rows, got.b, got.g, got.r);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.r, c.expected.r);
    }
}

// Each channel depends on both x and y and jumps where it wraps at 256, so a different filter,
// pass order or offset shows up in the bytes.
std::unique_ptr<TBitmap> Photo(int w, int h) {
    return MakePicture(w, h, [](int x, int y) {
        return Bgr{static_cast<std::uint8_t>((x * 7 + y * 3) & 255), static_cast<std::uint8_t>((x * y) & 255),
                   static_cast<std::uint8_t>((x ^ y) & 255)};
    });
}

// What the drawing engine makes of `source` drawn into w x h at `level`.
std::unique_ptr<TBitmap> Drawn(TBitmap& source, int w, int h, int level) {
    auto target = std::make_unique<TBitmap>(w, h, pf24bit);
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns a pointer. After a failure the target is still returned.
    EXPECT_EQ(
        formats::SmoothDrawPicture(false, false, target.get(), source, nullptr, TRect(0, 0, w, h), level), 0);
    return target;
}

TEST(SmoothResizePicture, GrowingOneSideAndShrinkingTheOtherTakesTwoPassesAtLevelOne) {
    auto photo = Photo(300, 200);
    TPicture picture, work;
    picture.Assign(photo.get());
    // Starting at -1 makes the later check for 0 prove that the call wrote its result.
    int error = -1;
    SmoothResizePicture(1, picture, work, 400, 100, error);
    EXPECT_EQ(error, 0);
    // The height shrinks first, 300 x 200 to 300 x 100, and then the width grows to 400; both
    // passes use level 1.
    auto first = Drawn(*photo, 300, 100, 1);
    auto expected = Drawn(*first, 400, 100, 1);
    EXPECT_TRUE(testing::SameBytes(picture.Bitmap(), *expected));
    // The single pass has to differ, or the comparison above could not tell two passes from one.
    auto onePass = Drawn(*photo, 400, 100, 1);
    EXPECT_FALSE(testing::SameBytes(picture.Bitmap(), *onePass));
}

TEST(SmoothResizePicture, LevelTwoDrawsTheMixedCaseInOnePass) {
    auto photo = Photo(300, 200);
    TPicture picture, work;
    picture.Assign(photo.get());
    int error = -1;
    SmoothResizePicture(2, picture, work, 400, 100, error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(testing::SameBytes(picture.Bitmap(), *Drawn(*photo, 400, 100, 2)));
}

TEST(SmoothResizePicture, AnEqualSizeCountsAsGrowingAndRedrawsAtLevelTwo) {
    auto photo = Photo(40, 30);
    TPicture picture, work;
    picture.Assign(photo.get());
    int error = -1;
    // Level 0 is asked for, yet the result must match a level 2 drawing: a size that does not
    // shrink replaces the requested level.
    SmoothResizePicture(0, picture, work, 40, 30, error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(testing::SameBytes(picture.Bitmap(), *Drawn(*photo, 40, 30, 2)));
}

TEST(ResizeByPlan, OnlyDimensionsKeepsTheOldPictureTopLeftAndFillsBlack) {
    auto photo = MakePicture(100, 100, [](int, int) { return Bgr{10, 200, 90}; });
    TPicture picture;
    picture.Assign(photo.get());
    TResizePlan plan{TResizeRoad::DimensionsOnly, 200, 100};
    ASSERT_EQ(ResizeByPlan(picture, plan, {}), TResizeOutcome::Done);
    // These are ASSERTs because column 100 is read below, which would lie outside the bitmap if it
    // were still 100 wide.
    ASSERT_EQ(picture.Width(), 200);
    ASSERT_EQ(picture.Height(), 100);
    // Column 99 is the last of the old picture and column 100 the first of the added area.
    EXPECT_EQ(PixelAt(picture.Bitmap(), 99, 50), (Bgr{10, 200, 90}));
    EXPECT_EQ(PixelAt(picture.Bitmap(), 100, 50), (Bgr{0, 0, 0}));
}

TEST(ResizeByPlan, ResamplerEnlarges) {
    auto photo = Photo(30, 20);
    TPicture picture;
    picture.Assign(photo.get());
    int reports = 0;
    // Filter 7 is what list item 1 selects in the plan table above. The test checks the size and
    // that progress is reported at least once, not the pixels.
    ASSERT_EQ(ResizeByPlan(picture, {TResizeRoad::Resample, 60, 40, 7}, [&](int) { ++reports; }),
              TResizeOutcome::Done);
    EXPECT_EQ(picture.Width(), 60);
    EXPECT_EQ(picture.Height(), 40);
    EXPECT_GT(reports, 0);
}

TEST(ResizeByPlan, AFailedResizeLeavesThePictureAsItWas) {
    auto photo = Photo(30, 20);
    struct Case {
        const char* what;
        TResizePlan plan;
        TResizeOutcome outcome;
    } const cases[] = {
        {"a resampler that fails", {TResizeRoad::Resample, 60, 40, 99}, TResizeOutcome::ResamplerFailed},
        {"a smooth target too large to hold",
         {TResizeRoad::Smooth, 20000, 20000, 0, 2},
         TResizeOutcome::Failed},
        {"a plan without a size", {TResizeRoad::Fail, 0, 0}, TResizeOutcome::Failed},
    };
    // The plans are built by hand because the usual rules would not yield them: ClampDimension
    // stops at 15000, below the 20000 used here. Each case starts from a fresh picture, so damage
    // done by one cannot hide in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPicture picture;
        picture.Assign(photo.get());
        EXPECT_EQ(ResizeByPlan(picture, c.plan, {}), c.outcome);
        EXPECT_TRUE(testing::SameBytes(picture.Bitmap(), *photo));
    }
}

}  // namespace
}  // namespace editing
