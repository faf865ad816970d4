// redeye_session_test.cpp — the steps of the red-eye window without its widgets.
#include <gtest/gtest.h>

#include <cmath>

#include "editing/redeye/redeye_session.h"

namespace editing {
namespace {

// Red is 220 and the other channels stay below 110, so a grey fix is sure to show. The pattern
// repeats every 50 pixels, which lets a test compute the colour expected at a position.
void PaintRedEyePhoto(TBitmap& photo, int w, int h) {
    photo.SetPixelFormat(pf24bit);
    photo.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) photo.SetPixelColor(x, y, RGB(220, 60 + (x % 50), 60 + (y % 50)));
}

// Draws a rough circle of radius r round (cx, cy) in crop coordinates.
void DrawCircle(RedEyeSession& s, int cx, int cy, int r) {
    // The press must fall outside any outline already there, since a press inside one starts a
    // drag instead of a drawing.
    const TPoint start{cx + r, cy};
    s.MouseDown(start, start);
    for (int a = 10; a < 360; a += 10) {
        const double t = a * 3.14159265358979 / 180;
        // The cast cuts towards zero, so points can lie up to a pixel inside the true circle. View
        // and crop points are equal because the scale is 1.
        const TPoint p{cx + static_cast<int>(r * std::cos(t)), cy + static_cast<int>(r * std::sin(t))};
        s.MouseMove(p, p, 1.0);
    }
    // The last move, at 350 degrees, lies above the start point, so releasing one pixel above the
    // start nearly closes the line.
    s.MouseUp({cx + r, cy - 1});
}

// Each test gets a new session loaded from a 1600 x 1200 photo. The separate original stays at
// hand for comparing what the session did to its own copy.
class RedEyeSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        PaintRedEyePhoto(original, 1600, 1200);
        // A fatal failure here keeps the test body from running on a session without a photo.
        ASSERT_TRUE(s.Load(original));
    }
    TBitmap original;
    RedEyeSession s;
};

TEST_F(RedEyeSessionTest, ClickNearACornerCropsWhatThePictureHas) {
    // 30 - 500 is cut to 0 and 1190 + 500 to 1200, leaving a crop of 530 x 510 whose pixel (0, 0)
    // is photo pixel (0, 690).
    s.ChooseEye({30, 1190});
    EXPECT_EQ(s.CropRect(), Rect(0, 690, 530, 1200));
    EXPECT_EQ(s.Unfixed().Width(), 530);
    EXPECT_EQ(s.Unfixed().Height(), 510);
    EXPECT_EQ(s.Unfixed().PixelColor(0, 0), original.PixelColor(0, 690));
    EXPECT_EQ(s.Fixed().PixelColor(5, 5), s.Unfixed().PixelColor(5, 5));
    EXPECT_FALSE(s.FixPending());  // no outline yet: nothing to fix
}

TEST_F(RedEyeSessionTest, DrawnOutlineSetsNewOutlineValuesAndFixes) {
    TRedEyeAdjust a = s.Adjust();
    // Highlight and shade are moved off their defaults first; otherwise the check after the
    // drawing couldn't tell a reset from values left alone.
    a.HiLight = 50;
    a.Shade = 3;
    s.SetAdjust(a);
    // The crop starts at (300, 100), so crop point (500, 500) is photo point (800, 600). The later
    // tests rely on the same pair.
    s.ChooseEye({800, 600});
    DrawCircle(s, 500, 500, 40);
    ASSERT_FALSE(s.Outline().Empty());
    EXPECT_EQ(s.Adjust(), (TRedEyeAdjust{RGB(128, 128, 128), 0, 100, 0, 1}));
    EXPECT_EQ(s.Hint(), kRedEyeDragHint);
    EXPECT_TRUE(s.FixPending());
    // Inside the circle the fix shows; outside the crop is untouched.
    EXPECT_NE(s.Fixed().PixelColor(500, 500), s.Unfixed().PixelColor(500, 500));
    // (100, 100) lies far outside the circle of radius 40 round (500, 500), so the fix must not
    // have touched it.
    EXPECT_EQ(s.Fixed().PixelColor(100, 100), s.Unfixed().PixelColor(100, 100));
    // The outline view shows the outline's frame in lime.
    EXPECT_EQ(s.RegionView().PixelColor(s.Outline().Region.Bounds().Left, 500), clLime);
}

TEST_F(RedEyeSessionTest, DraggingMovesTheOutlineByTheViewDistanceOverTheScale) {
    s.ChooseEye({800, 600});
    DrawCircle(s, 500, 500, 40);
    const TRect before = s.Outline().Region.Bounds();
    // The press is inside the circle, which selects dragging. The view point is the base that
    // later moves are measured from.
    s.MouseDown({500, 500}, {1000, 1000});
    EXPECT_EQ(s.MouseMode(), RedEyeSession::Mouse::Drag);
    s.MouseMove({0, 0}, {1030, 990}, 2.0);  // 30, -10 view pixels at x2
    // 40 / 2 = 20 and -20 / 2 = -10 are the whole shift. Adding the first move's 15 and -5 on top
    // would give 35 and -15. The crop point passed as (0, 0) plays no part in a drag.
    s.MouseMove({0, 0}, {1040, 980}, 2.0);  // the total counts from the press
    s.MouseUp({0, 0});
    const TRect after = s.Outline().Region.Bounds();
    EXPECT_EQ(after.Left - before.Left, 20);
    EXPECT_EQ(after.Top - before.Top, -10);
    EXPECT_TRUE(s.InsideOutline({520, 490}));
}

TEST_F(RedEyeSessionTest, ShortStrokeDropsTheOutline) {
    s.ChooseEye({800, 600});
    DrawCircle(s, 500, 500, 40);
    // Starting outside the circle begins a new line. At most three points follow, too few for an
    // outline, and the old outline is gone as well.
    s.MouseDown({10, 10}, {10, 10});
    s.MouseMove({12, 12}, {12, 12}, 1.0);
    s.MouseUp({13, 13});
    EXPECT_TRUE(s.Outline().Empty());
    EXPECT_EQ(s.Hint(), kRedEyeDrawHint);
}

TEST_F(RedEyeSessionTest, KeepFixGoesIntoThePhotoAndReloadForgetsIt) {
    s.ChooseEye({800, 600});
    DrawCircle(s, 500, 500, 40);
    // Read before keeping, because KeepFix makes this the unfixed colour too.
    const TColor fixed = s.Fixed().PixelColor(500, 500);
    s.KeepFix();
    // Keeping changes the session's photo but doesn't count as applying, so closing would still
    // ask.
    EXPECT_TRUE(s.FixPending());
    EXPECT_EQ(s.Photo().PixelColor(800, 600), fixed);
    EXPECT_EQ(s.Unfixed().PixelColor(500, 500), fixed);
    // The caller's picture is untouched by the kept fix, which is why Reload can bring the old
    // pixels back.
    EXPECT_EQ(original.PixelColor(800, 600), RGB(220, 60 + 800 % 50, 60 + 600 % 50));
    ASSERT_TRUE(s.Reload(original));
    EXPECT_FALSE(s.FixPending());
    EXPECT_FALSE(s.HasCrop());
    EXPECT_EQ(s.Photo().PixelColor(800, 600), original.PixelColor(800, 600));
}

TEST_F(RedEyeSessionTest, ApplyPutsTheFixInAndClearsPending) {
    s.ChooseEye({800, 600});
    DrawCircle(s, 500, 500, 40);
    const TColor fixed = s.Fixed().PixelColor(500, 500);
    s.ApplyFix();
    EXPECT_FALSE(s.FixPending());
    EXPECT_EQ(s.Photo().PixelColor(800, 600), fixed);
}

TEST_F(RedEyeSessionTest, BusyHoldsTheFixBack) {
    s.ChooseEye({800, 600});
    DrawCircle(s, 500, 500, 40);
    const TColor before = s.Fixed().PixelColor(500, 500);
    // While busy, SetAdjust stores the new eye colour without recomputing. Ending the busy state
    // doesn't recompute either, so RunFix has to be called to make the colour show.
    s.BeginBusy();
    TRedEyeAdjust a = s.Adjust();
    a.EyeColor = RGB(0, 0, 255);
    s.SetAdjust(a);
    EXPECT_EQ(s.Fixed().PixelColor(500, 500), before);
    s.EndBusy();
    s.RunFix();
    EXPECT_NE(s.Fixed().PixelColor(500, 500), before);
}

TEST(RedEyeZoom, SliderPositionsMapToScales) {
    const std::pair<int, double> cases[] = {{-3, 0.1}, {-2, 1.0 / 6}, {-1, 1.0 / 3}, {0, 0.5}, {1, 1},
                                            {2, 2},    {4, 4},        {5, 6},        {6, 8},   {7, 10}};
    for (auto [position, scale] : cases) EXPECT_DOUBLE_EQ(RedEyeZoomScale(position), scale) << position;
    // The point lands at 250 x 2 = 500 in the scaled view, and taking off half the client size,
    // 150, puts it in the middle at 350.
    EXPECT_EQ(CentreScrollPosition(250, 2.0, 300), 350);
    EXPECT_FALSE(RedEyeStepHint(15).empty());
    EXPECT_EQ(RedEyeStepHint(17),
              "Once you are done, you can either Accept your changes, or Cancel your changes.");
}

}  // namespace
}  // namespace editing
