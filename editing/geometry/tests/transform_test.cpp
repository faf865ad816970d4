// transform_test.cpp — the samplers and limits, the perspective (its neutral setting gives the
// picture back, its bounds are inclusive), the shear (sizes, the whole-pixel first pass, the
// smoothing pass) and the fish-eye (mapping, pin cushion, crop, the size label).
#include <gtest/gtest.h>

#include <set>

#include "editing/geometry/shear_settings.h"
#include "editing/geometry/tests/geometry_test_pictures.h"
#include "editing/geometry/transform_render.h"

namespace editing {
namespace {

using testing::Bgr;
using testing::MakePicture;
using testing::PixelAt;

// Both sides shrink by the square root of 6,000,000 / (w x h). For 6000 x 4000 that is 0.5; for
// 100000 x 100 it is 0.7746, giving 77460 x 77. Exactly six million, 3000 x 2000, is left alone.
TEST(LimitPixelCount, ShrinksOnlyAboveSixMillionPixels) {
    struct Case {
        int w, h, outW, outH;
    } const cases[] = {
        {6000, 4000, 3000, 2000}, {3000, 2000, 3000, 2000}, {100000, 100, 77460, 77}, {10, 10, 10, 10}};
    for (const auto& c : cases) {
        // The limits are applied in place, so the constant case values are copied first.
        int w = c.w, h = c.h;
        LimitPixelCount(w, h);
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
    }
}

// The start at -0.5 with width 2 covers 1.5 of grey 0 and 0.5 of grey 200: 100 / 2 = 50. The unit
// box at (0.5, 0.5) takes a quarter of each pixel, 340 / 4 = 85. With wrap, the box from 1.5 to
// 2.5 takes half of column 1 and half of column 0, which gives 100.
TEST(AreaSample, WeighsCoveredFractionsTruncatingTowardZero) {
    // 2 x 2 grey levels: 0 200 / 100 40.
    auto pic = MakePicture(2, 2, [](int x, int y) {
        static const std::uint8_t v[2][2] = {{0, 200}, {100, 40}};
        return Bgr{v[y][x], v[y][x], v[y][x]};
    });
    const TRowTable rows = RowsOf(*pic);
    struct Case {
        const char* what;
        bool wrap;
        float x, y, bw, bh;
        int expected;
    } const cases[] = {
        {"a start at -0.5 weighs the first pixel 1.5", false, -0.5f, 0, 2, 1, 50},
        {"size-1 boxes interpolate", false, 0.5f, 0.5f, 1, 1, 85},
        {"boxes below 1 count as 1", false, 0.5f, 0.5f, 0.2f, 0, 85},
        {"a box with no pixel is black", false, 2, 0, 1, 1, 0},
        {"a box beyond the picture changes nothing", false, 3, 0, 1, 1, 7},
        {"wrap brings the column round", true, 1.5f, 0, 1, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at 7 separates an output left untouched, which stays 7, from one written as
        // black, which becomes 0.
        std::uint8_t b = 7, g = 7, r = 7;
        AreaSample(c.wrap, 2, 2, c.x, c.y, c.bw, c.bh, rows, b, g, r);
        EXPECT_EQ(b, c.expected);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(Perspective, NeutralSettingsGiveThePictureFittedIntoTheBox) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full quality" : "preview");
        auto source = MakePicture(40, 30, testing::UniqueColour);
        TRenderContext c;
        c.fullQuality = full;
        // A box of the source's own size makes the fitting factor 1, so each pixel must come back
        // in its place; the unique colours reveal any shift.
        c.boxWidth = 40, c.boxHeight = 30;
        TBitmap dest;
        RenderPerspective(c, {}, *source, dest);
        // Bounds are inclusive: the last column and row are sampled too.
        EXPECT_TRUE(testing::SameBytes(dest, *source));
    }
}

TEST(Perspective, PreviewIsFittedIntoThePreviewBox) {
    auto source = MakePicture(70, 50, testing::UniqueColour);
    TBitmap dest;
    RenderPerspective({}, {}, *source, dest);
    // The default box is 350 x 250, and the small picture is enlarged to fill it: 70 x 5 by 50 x
    // 5.
    EXPECT_EQ(dest.Width(), 350);
    EXPECT_EQ(dest.Height(), 250);
}

TEST(Perspective, ATopPushedNearerWidensTheTopAndLeavesBackgroundBelowIt) {
    auto source = MakePicture(100, 80, [](int, int) { return Bgr{200, 200, 200}; });
    TRenderContext c;
    c.background = clRed;
    c.boxWidth = 100, c.boxHeight = 80;
    TPerspectiveInput in;
    // Ratio 2 is depth 250. Giving both top corners the same depth keeps the picture symmetrical,
    // so the rows differ only in width.
    in.depthTopLeft = in.depthTopRight = DepthOfRatio(2.0);
    TBitmap dest;
    RenderPerspective(c, in, *source, dest);
    // The probes are placed relative to the rendered size, which the test does not fix.
    const int w = dest.Width(), h = dest.Height();
    EXPECT_EQ(PixelAt(dest, w / 2, 0), (Bgr{200, 200, 200}));
    EXPECT_EQ(PixelAt(dest, 4, 1), (Bgr{200, 200, 200}));
    EXPECT_EQ(PixelAt(dest, 0, h - 1), (Bgr{0, 0, 255}));  // red: outside the narrower bottom edge
    // The middle of the bottom row is still picture: the lower edge is narrower, not missing.
    EXPECT_EQ(PixelAt(dest, w / 2, h - 1), (Bgr{200, 200, 200}));
}

TEST(Shear, SizesOfPreviewAndApply) {
    auto source = MakePicture(100, 50, testing::UniqueColour);
    TBitmap dest;
    TRenderContext preview;
    // The shear of 100 widens the 100 x 50 picture to 200 x 50; the fit factor 350 / 200 = 1.75
    // then turns the height into 87.5, rounded to 88.
    RenderShear(preview, {100, 0, false}, *source, dest);
    EXPECT_EQ(dest.Width(), 350);
    EXPECT_EQ(dest.Height(), 88);  // 200 x 50 fitted into 350 x 250
    TRenderContext apply;
    apply.fullQuality = true;
    RenderShear(apply, {100, 0, false}, *source, dest);
    EXPECT_EQ(dest.Width(), 200);
    EXPECT_EQ(dest.Height(), 50);
    // Without enlarging, the sheared 200 x 50 is reduced to the source's width, a factor of 0.5,
    // so the height halves to 25. The same dest is reused throughout, so each render has to set
    // its size anew.
    apply.allowEnlarge = false;
    RenderShear(apply, {100, 0, false}, *source, dest);
    EXPECT_EQ(dest.Width(), 100);
    EXPECT_EQ(dest.Height(), 25);
}

// Even with no shear the output keeps the full 20 x 10 but column 19 and row 9 show background,
// unlike the perspective, whose bounds include the last column and row.
TEST(Shear, TheFirstPassTreatsTheLastSourceRowAndColumnAsOutside) {
    auto source = MakePicture(20, 10, testing::UniqueColour);
    TRenderContext c;
    c.fullQuality = true;
    c.background = clFuchsia;
    TBitmap dest;
    RenderShear(c, {0, 0, false}, *source, dest);
    ASSERT_EQ(dest.Width(), 20);
    ASSERT_EQ(dest.Height(), 10);
    // Fuchsia cannot be mistaken for a source pixel, because UniqueColour keeps red at 127 or
    // less.
    const Bgr fuchsia{255, 0, 255};
    EXPECT_EQ(PixelAt(dest, 18, 8), PixelAt(*source, 18, 8));
    EXPECT_EQ(PixelAt(dest, 19, 3), fuchsia);
    EXPECT_EQ(PixelAt(dest, 3, 9), fuchsia);
}

TEST(Shear, WithoutSmoothingOnlySourcePixelsAndBackground) {
    auto source = MakePicture(30, 20, testing::UniqueColour);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const Bgr p = PixelAt(*source, x, y);
            colours.insert({p.b, p.g, p.r});
        }
    // The background belongs to the permitted set, since the sheared corners are filled with it.
    colours.insert({255, 0, 255});
    TRenderContext c;
    c.fullQuality = true;
    c.background = clFuchsia;
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smoothed" : "whole pixels");
        TBitmap dest;
        RenderShear(c, {13, 0, smooth}, *source, dest);
        ASSERT_EQ(dest.Width(), 43);
        // Counts pixels whose colour is neither in the source nor the background. Whole-pixel
        // moves can create none, while the smoothing pass blends neighbours and must create some.
        int foreign = 0;
        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                const Bgr p = PixelAt(dest, x, y);
                if (!colours.contains({p.b, p.g, p.r})) ++foreign;
            }
        if (smooth)
            EXPECT_GT(foreign, 0);
        else
            EXPECT_EQ(foreign, 0);
    }
}

// The shear of 20 doubles the width. In the top row the picture lies in the right half and near
// the bottom in the left half, with the default black background beside it. Row 18 is probed
// because the last row counts as outside.
TEST(Shear, APositiveHorizontalShearMovesTheTopRight) {
    auto source = MakePicture(20, 20, [](int, int) { return Bgr{50, 50, 50}; });
    TRenderContext c;
    c.fullQuality = true;
    TBitmap dest;
    RenderShear(c, {20, 0, false}, *source, dest);
    ASSERT_EQ(dest.Width(), 40);
    EXPECT_EQ(PixelAt(dest, 30, 0), (Bgr{50, 50, 50}));
    EXPECT_EQ(PixelAt(dest, 2, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(dest, 2, 18), (Bgr{50, 50, 50}));
    EXPECT_EQ(PixelAt(dest, 30, 18), (Bgr{0, 0, 0}));
}

TEST(FishEye, MappingOfTheTwoDirections) {
    EXPECT_TRUE(FishEyeMap(10, 10, 10, 10, 1, 50).has_value());  // the centre maps onto itself
    // The point's distance from the centre is r = 10, and its source lies 25 x 10 / (50 - 10) =
    // 6.25 from the centre. As r approaches S the divisor goes to 0, which is why r = 60 further
    // down has no source.
    const auto fish = FishEyeMap(20, 10, 10, 10, 1, 50);         // r 10 of S 50: h = 25 x 10 / 40
    ASSERT_TRUE(fish);
    EXPECT_DOUBLE_EQ(fish->x, 10 + 6.25);
    EXPECT_FALSE(FishEyeMap(70, 10, 10, 10, 1, 50));      // r >= S has no source
    // A negative strength adds instead of subtracting, 50 + 10 = 60, so the divisor cannot reach
    // 0.
    const auto pin = FishEyeMap(20, 10, 10, 10, 1, -50);  // h = 25 x 10 / 60
    ASSERT_TRUE(pin);
    EXPECT_NEAR(pin->x, 10 + 250.0 / 60, 1e-9);
    // Strength 0 gives no mapping at all, not the identity.
    EXPECT_FALSE(FishEyeMap(20, 10, 10, 10, 1, 0));
}

TEST(FishEye, PinCushionNeverCrops) {
    auto source = MakePicture(60, 40, testing::UniqueColour);
    TRenderContext c;
    c.fullQuality = true;
    c.allowEnlarge = false;
    TFishEyeInput in;
    in.reverse = true;
    // Auto crop is requested together with a roll, yet the full 60 x 40 has to come back, in the
    // bitmap and in the label.
    in.autoCrop = true;
    in.rollX = 80;
    TBitmap dest;
    const TFishEyeResult r = RenderFishEye(c, in, *source, dest);
    EXPECT_EQ(dest.Width(), 60);
    EXPECT_EQ(dest.Height(), 40);
    EXPECT_EQ(r.sizeLabel, "Final Image Dimension: 60 x 40");
}

// The preview works on a reduced copy; what it announces is what the apply on the full
// picture then gives.
TEST(FishEye, ThePreviewAnnouncesTheSizeTheApplyGives) {
    struct Case {
        int amount;
        bool autoCrop, enlarge, reverse;
        std::uint8_t mode;
    };
    for (const Case& k : {Case{300, true, false, false, 1}, Case{300, true, true, false, 1},
                          Case{650, true, false, false, 1}, Case{120, true, true, false, 0},
                          Case{300, false, true, false, 1}, Case{400, true, false, true, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << k.amount << (k.autoCrop ? " crop" : "") << (k.enlarge ? " enlarge" : "")
                     << (k.reverse ? " reverse" : "") << " mode " << int(k.mode));
        // The preview is the same picture reduced to 300 wide: 481 x 300 / 643 = 224.4, cut to
        // 224. The proportions therefore differ slightly, and a label computed from the preview's
        // own size could be off by a pixel or more.
        auto full = MakePicture(643, 481, testing::UniqueColour);
        auto preview = MakePicture(300, 224, testing::UniqueColour);
        TFishEyeInput in;
        in.amount = k.amount, in.autoCrop = k.autoCrop, in.reverse = k.reverse, in.zoomPosition = 380;
        TRenderContext c;
        c.renderMode = k.mode;
        c.allowEnlarge = k.enlarge;
        // The preview render learns the real picture's size from these fields.
        c.fullWidth = full->Width(), c.fullHeight = full->Height();
        TBitmap shown;
        const TFishEyeResult announced = RenderFishEye(c, in, *preview, shown);
        // The apply copies the preview's context and changes nothing but the quality, so a
        // mismatch can come only from the two paths themselves.
        TRenderContext apply = c;
        apply.fullQuality = true;
        TBitmap applied;
        RenderFishEye(apply, in, *full, applied);
        EXPECT_EQ(announced.sizeLabel, "Final Image Dimension: " + std::to_string(applied.Width()) + " x " +
                                           std::to_string(applied.Height()));
    }
}

TEST(FishEye, AutoCropCutsToTheWrittenAreaAndTheLabelFollows) {
    auto source = MakePicture(60, 40, testing::UniqueColour);
    TRenderContext c;
    c.fullQuality = true;
    c.allowEnlarge = false;
    TFishEyeInput in;
    in.autoCrop = true;
    TBitmap dest;
    const TFishEyeResult r = RenderFishEye(c, in, *source, dest);
    // A zoom position is returned when the render searched for the zoom itself; with render mode
    // 0, tested below, it stays empty.
    ASSERT_TRUE(r.zoomPosition);
    // The exact crop depends on the zoom found, so the size is only bounded here and the label is
    // tied to the actual bitmap.
    EXPECT_LE(dest.Width(), 60);
    EXPECT_LE(dest.Height(), 40);
    EXPECT_EQ(r.sizeLabel, "Final Image Dimension: " + std::to_string(dest.Width()) + " x " +
                               std::to_string(dest.Height()));
}

TEST(FishEye, RenderModeZeroTakesTheZoomFromTheSlider) {
    auto source = MakePicture(60, 40, testing::UniqueColour);
    TRenderContext c;
    c.renderMode = 0;
    c.boxWidth = 60, c.boxHeight = 40;
    c.background = clFuchsia;
    TFishEyeInput in;
    in.zoomPosition = 1;  // zoom 0.01: every output point looks near the centre, so all are drawn
    TBitmap dest;
    const TFishEyeResult r = RenderFishEye(c, in, *source, dest);
    EXPECT_FALSE(r.zoomPosition);
    ASSERT_EQ(dest.Width(), 60);
    // The source has no fuchsia pixel, so one in the output would be a point left undrawn.
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = 0; x < dest.Width(); ++x)
            ASSERT_NE(PixelAt(dest, x, y), (Bgr{255, 0, 255})) << x << "," << y;
}

}  // namespace
}  // namespace editing
namespace editing {
namespace {

// The zoom search makes up for a weak strength: S = 1 still fills the picture, at a zoom of 0.02.
TEST(FishEye, AWeakAmountIsZoomedIntoAndStillDrawn) {
    auto source = MakePicture(100, 100, testing::UniqueColour);
    TRenderContext c;
    c.fullQuality = true;
    c.allowEnlarge = false;
    c.background = clFuchsia;
    TFishEyeInput in;
    in.amount = 1;
    in.autoCrop = true;
    TBitmap dest;
    // The strength has to be 1 for the expected zoom to follow: at 0.02 a point 50 pixels from the
    // centre, the middle of an edge, comes to r = 1, which just reaches S.
    EXPECT_DOUBLE_EQ(FishEyeStrength(1, false, 100, 100), 1.0);
    const TFishEyeResult r = RenderFishEye(c, in, *source, dest);
    ASSERT_TRUE(r.zoomPosition);
    EXPECT_EQ(*r.zoomPosition, 2);
    int background = 0;
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = 0; x < dest.Width(); ++x) background += PixelAt(dest, x, y) == (Bgr{255, 0, 255});
    // The corners lie beyond that radius and remain background. A circle of radius 50 covers about
    // 78.5 percent of the 100 x 100 square, leaving some 21.5 percent, just under the quarter
    // allowed.
    EXPECT_LT(background, dest.Width() * dest.Height() / 4);
}

}  // namespace
}  // namespace editing
