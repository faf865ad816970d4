// crop_frame_test.cpp — the crop rectangle's arithmetic: layout, handle positions, clamps,
// aspect fitting and its alternatives, hit zones, moving, the double-click toggle,
// auto-crop and the autoscroll step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "controls/crop/crop_frame.h"

using namespace controls;

namespace {

// Builds a frame with its display size, scale and handle setting in place before the rectangle,
// since the limits of a rectangle depend on them.
CropFrame Frame(int w, int h, TRect r, bool handles = true, double sx = 1.0, double sy = 1.0) {
    CropFrame f;
    f.SetDisplay(w, h, sx, sy);
    f.SetShowHandles(handles);
    f.SetDisplayRect(r);
    return f;
}

TEST(CropLayoutTest, FittedInAPanelOrFullSizeInAScrollBox) {
    // The margins take 18 pixels across and 19 down. 640 - 18 leaves 622 for the picture, and 2000
    // x 622 / 3000 rounds to 415. The height is then 415 + 19 = 434, and (480 - 434) / 2 puts the
    // top at 23.
    const CropLayout panel = LayoutCrop(3000, 2000, 640, 480, false, Point(5, 5), true);
    EXPECT_EQ(panel.shownWidth, 622);
    EXPECT_EQ(panel.shownHeight, 415);
    EXPECT_EQ(panel.bounds, Rect(0, 23, 640, 457)) << "640 x 434, centred";
    // In a scroll box the picture keeps its size whatever the box measures, so the bounds are 3000
    // + 18 by 2000 + 19.
    const CropLayout box = LayoutCrop(3000, 2000, 300, 200, true, Point(-40, -50), true);
    EXPECT_EQ(box.shownWidth, 3000);
    EXPECT_EQ(box.shownHeight, 2000);
    EXPECT_EQ(box.bounds, Rect(0, 0, 3018, 2019));
    const CropLayout kept = LayoutCrop(3000, 2000, 300, 200, true, Point(-40, -50), false);
    EXPECT_EQ(kept.bounds.Left, -40) << "without repositioning the scrolled place stays";
}

TEST(CropFrameTest, HandlesStandForTheRectangle) {
    CropFrame f = Frame(400, 300, Rect(0, 0, 1, 1));
    // The reset area is the centred half of each side: 400 gives 100 to 300, and 300 gives 75 to
    // 225.
    f.ResetCropArea();
    EXPECT_EQ(f.DisplayRect(), Rect(100, 75, 300, 225));
    const auto h = f.HandlePositions();
    EXPECT_EQ(h[0], Point(100, 75));
    // Handles are 27 pixel squares in control coordinates. The right ones end 9 pixels beyond the
    // rectangle and the lower ones 10, after the picture offset of 9: 300 + 9 + 9 - 27 = 291.
    EXPECT_EQ(h[1], Point(300 + 9 + 9 - 27, 75));
    EXPECT_EQ(h[2], Point(291, 225 + 9 + 10 - 27));
    EXPECT_EQ(h[3], Point(100, 217));
    // Two opposite handles are enough to get the rectangle back, so this conversion must stay the
    // exact inverse of HandlePositions.
    EXPECT_EQ(CropFrame::RectFromHandles(h[0], h[2]), f.DisplayRect());
    f.SelectWholeImage();
    EXPECT_TRUE(f.IsWholePicture());
}

TEST(CropFrameTest, PictureCoordinatesAreUnroundedInTheInfo) {
    CropFrame f = Frame(300, 200, Rect(40, 30, 250, 190), true, 0.3, 0.3);
    const TCropInfo info = f.CropInfo();
    // 40 / 0.3 is 133.33: the info keeps the fraction while CropRect rounds to 133. Working from
    // the rounded value would lose accuracy at each change of scale.
    EXPECT_NEAR(info.Left, 133.333333, 1e-5);
    EXPECT_EQ(f.CropRect().Left, 133);
    EXPECT_EQ(info.DisplayWidth, 300);
    f.SetCropRect(Rect(100, 100, 500, 600));
    // The way back multiplies by the scale: 100, 500 and 600 become 30, 150 and 180 on the
    // display.
    EXPECT_EQ(f.DisplayRect(), Rect(30, 30, 150, 180));
}

// Pushes one edge far past its limit and expects it to stop at the minimum, with the other
// dimension still 200. Shown handles need room, so the minimum is 36 by 35 with them and 2 by 2
// without.
TEST(CropFrameTest, MinimumSizesWithAndWithoutHandles) {
    struct Case {
        bool handles;
        TICOverEdge edge;
        int delta;
        int width, height;
    };
    const Case cases[] = {
        {true, oeRight, -1000, 36, 200}, {true, oeLeft, 1000, 36, 200},   {true, oeBottom, -1000, 200, 35},
        {true, oeTop, 1000, 200, 35},    {false, oeRight, -1000, 2, 200}, {false, oeBottom, -1000, 200, 2},
        {true, oeRight, 1000, 300, 200},  // the picture's border
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handles << " edge " << c.edge);
        CropFrame f = Frame(400, 300, Rect(100, 50, 300, 250), c.handles);
        f.ResizeEdge(c.edge, c.delta);
        EXPECT_EQ(f.DisplayRect().Width(), c.width);
        EXPECT_EQ(f.DisplayRect().Height(), c.height);
        EXPECT_GE(f.DisplayRect().Left, 0);
        EXPECT_LE(f.DisplayRect().Right, 400);
    }
}

TEST(CropFrameTest, AspectFitsAndItsAlternatives) {
    struct Case {
        const char* what;
        double aspect;
        TRect start;
        TICOverEdge edge;
        int delta;
        TRect want;
    };
    // The dimension that was not dragged follows the ratio. 330 / 1.5 is 220; from a top of 250
    // that would end at 470, past the border at 400, so the rectangle is put at 180 to 400. 301 /
    // 1.5 rounds to 201. Ratios outside 0.05 to 20 are limited, hence 40 x 20 = 800.
    const Case cases[] = {
        {"the bottom follows", 1.5, Rect(0, 0, 300, 100), oeRight, 30, Rect(0, 0, 330, 220)},
        {"past the bottom: the top moves", 1.5, Rect(0, 250, 300, 350), oeRight, 30, Rect(0, 180, 330, 400)},
        {"the top edge fits the right", 1.5, Rect(0, 100, 300, 300), oeTop, -20, Rect(0, 80, 330, 300)},
        {"not tolerant while dragging", 1.5, Rect(0, 0, 301, 200), oeRight, 0, Rect(0, 0, 301, 201)},
        {"ratio 50 counts as 20", 50, Rect(0, 0, 100, 40), oeBottom, 0, Rect(0, 0, 800, 40)},
        {"ratio 0.01 counts as 0.05", 0.01, Rect(0, 0, 40, 100), oeRight, 0, Rect(0, 0, 40, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limited ratios lead to sides of 800, which a 600 x 400 display could not hold.
        const bool large = c.aspect > 20 || c.aspect < 0.05;
        CropFrame f = large ? Frame(1000, 1000, c.start) : Frame(600, 400, c.start);
        f.SetAspect(c.aspect);
        EXPECT_TRUE(f.ResizeEdge(c.edge, c.delta));
        EXPECT_EQ(f.DisplayRect(), c.want);
    }
    // Every way out meets the border or the minimum: the step is undone.
    CropFrame full = Frame(600, 400, Rect(0, 0, 600, 100));
    // 110 high would need a width of 2200, and keeping the 600 would need a height of 30, below
    // the minimum of 35 with handles. Nothing fits, so the call returns false and restores the
    // rectangle.
    full.SetAspect(20);
    EXPECT_FALSE(full.ResizeEdge(oeBottom, 10));
    EXPECT_EQ(full.DisplayRect(), Rect(0, 0, 600, 100));
}

TEST(CropFrameTest, ApplyAspectIsTolerant) {
    CropFrame f = Frame(600, 400, Rect(0, 0, 301, 200));
    f.SetAspect(1.5);
    f.ApplyAspect();
    // 301 / 1.5 asks for 201, one more than the height of 200. ApplyAspect accepts that
    // difference, whereas a ResizeEdge step corrects it even with a delta of 0.
    EXPECT_EQ(f.DisplayRect(), Rect(0, 0, 301, 200)) << "one pixel off is left alone";
    f.SetDisplayRect(Rect(0, 0, 300, 100));
    f.ApplyAspect();
    EXPECT_EQ(f.DisplayRect(), Rect(0, 0, 300, 200));
    f.SetAspect(0);
    f.SetDisplayRect(Rect(0, 0, 300, 100));
    f.ApplyAspect();
    EXPECT_EQ(f.DisplayRect(), Rect(0, 0, 300, 100)) << "0 is free";
}

TEST(CropFrameTest, HandleDrags) {
    CropFrame f = Frame(600, 400, Rect(100, 100, 300, 200));
    EXPECT_TRUE(f.DragHandle(oeLowerRight, 10, 20));
    EXPECT_EQ(f.DisplayRect(), Rect(100, 100, 310, 220));
    EXPECT_TRUE(f.DragHandle(oeUpperLeft, -150, -150));
    EXPECT_EQ(f.DisplayRect(), Rect(0, 0, 310, 220)) << "clamped at the border";
    f.SetAspect(2.0);
    f.SetDisplayRect(Rect(100, 100, 300, 200));
    // The width grows to 240, and 240 / 2 = 120 moves the bottom to 220.
    EXPECT_TRUE(f.DragHandle(oeLowerRight, 40, 0));
    EXPECT_EQ(f.DisplayRect(), Rect(100, 100, 340, 220)) << "the bottom follows the ratio";
    f.SetDisplayRect(Rect(100, 300, 300, 400));
    // Here 120 high would end at 420, below the picture. The height stays 100 and the width
    // returns to 200. The call still returns true, so true does not mean that the rectangle
    // changed.
    EXPECT_TRUE(f.DragHandle(oeLowerRight, 40, 0));
    EXPECT_EQ(f.DisplayRect(), Rect(100, 300, 300, 400))
        << "the bottom is at the border: the right gives way";
}

TEST(CropFrameTest, ZonesAndTheirOrder) {
    // Handles hidden: the zones reach the corners and overlap there.
    const CropFrame f = Frame(400, 300, Rect(100, 100, 300, 250), false);
    // The rectangle's sides with the picture offset of 9 added, as the zone tests take control
    // coordinates.
    const int l = 109, t = 109, r = 309, b = 259;  // control coordinates
    struct Case {
        int x, y;
        TICOverEdge press, hover;
        bool inside;
    };
    // A zone runs from 7 pixels outside a side to 4 inside it, so a point 4 inside belongs to both
    // the edge and the crop area. Where zones overlap the first match counts, and the upper right
    // corner shows that press and hover search in different orders: right for one, top for the
    // other.
    const Case cases[] = {
        {l, t, oeTop, oeTop, false},         {r, b, oeBottom, oeBottom, false},
        {r, t, oeRight, oeTop, false},       {l - 7, 180, oeLeft, oeLeft, false},
        {l - 8, 180, oeNone, oeNone, false}, {l + 4, 180, oeLeft, oeLeft, true},
        {l + 5, 180, oeNone, oeNone, true},  {200, b + 7, oeBottom, oeBottom, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(f.PressEdge(c.x, c.y), c.press);
        EXPECT_EQ(f.HoverEdge(c.x, c.y), c.hover);
        EXPECT_EQ(f.InsideCropArea(c.x, c.y), c.inside);
    }
    // Handles shown: the edge zones stop between the handles.
    const CropFrame g = Frame(400, 300, Rect(100, 100, 300, 250), true);
    EXPECT_EQ(g.PressEdge(l, t), oeNone);
    EXPECT_EQ(g.PressEdge(l, t + 19), oeLeft);
    EXPECT_EQ(g.PressEdge(l, b - 17), oeNone);
}

TEST(CropFrameTest, MovingStaysInsideAndMirrorFlip) {
    CropFrame f = Frame(400, 300, Rect(100, 100, 200, 150));
    // A move is limited on each axis by itself and keeps the size: the left stops at 0 while the
    // 20 down still apply.
    f.MoveBy(-500, 20);
    EXPECT_EQ(f.DisplayRect(), Rect(0, 120, 100, 170));
    f.MoveBy(1000, 1000);
    EXPECT_EQ(f.DisplayRect(), Rect(300, 250, 400, 300));
    f.SetDisplayRect(Rect(10, 20, 110, 70));
    f.Mirror();
    // Mirroring measures from the other side, 400 - 110 = 290 and 400 - 10 = 390. Flipping does
    // the same with the height of 300.
    EXPECT_EQ(f.DisplayRect(), Rect(290, 20, 390, 70));
    f.Flip();
    EXPECT_EQ(f.DisplayRect(), Rect(290, 230, 390, 280));
}

TEST(CropFrameTest, DoubleClickToggleSurvivesAReloadAtAnotherScale) {
    CropFrame f = Frame(500, 400, Rect(50, 40, 250, 200), true, 0.5, 0.5);
    TCropInfo saved;
    // A left of -1 marks an info in which nothing has been saved yet.
    EXPECT_EQ(saved.Left, -1.0);
    f.ToggleWhole(saved);
    EXPECT_TRUE(f.IsWholePicture());
    // The area is saved in picture coordinates, 50 / 0.5 = 100, not in display pixels. That is
    // what lets it be restored at another scale.
    EXPECT_EQ(saved.Left, 100.0);
    EXPECT_EQ(saved.Bottom, 400.0);
    // The picture is shown again at 100 %.
    f.SetDisplay(1000, 800, 1.0, 1.0);
    // The toggle restores when the whole picture is selected and saves otherwise, so the selection
    // has to come before the second toggle.
    f.SelectWholeImage();
    f.ToggleWhole(saved);
    EXPECT_EQ(f.DisplayRect(), Rect(100, 80, 500, 400));
    // Nothing saved: the centred half area.
    TCropInfo none;
    f.SelectWholeImage();
    f.ToggleWhole(none);
    EXPECT_EQ(f.DisplayRect(), Rect(250, 200, 750, 600));
}

// A photo of dark stripes on a white border with slight noise.
std::unique_ptr<TBitmap> NoisyBorderPhoto(TRect photo) {
    auto bp = std::make_unique<TBitmap>(200, 150, pf24bit);
    TBitmap& b = *bp;
    // The fixed seed repeats the same noise from run to run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-4, 4);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const bool in = x >= photo.Left && x < photo.Right && y >= photo.Top && y < photo.Bottom;
            // The border varies from 241 to 249, and the photo is a pattern of 40 and 100 in cells
            // of 7 x 5. The gap is far wider than the noise, so the expected bounds are exact.
            const int v = in ? 40 + 60 * ((x / 7 + y / 5) % 2) : 245 + noise(rng);
            b.SetPixelColor(x, y, RGB(v, v, std::min(255, v + 3)));
        }
    return bp;
}

TEST(CropAutoTest, FindsThePhotoInsideANoisyBorder) {
    const TRect photo = Rect(40, 30, 160, 120);
    const auto b = NoisyBorderPhoto(photo);
    EXPECT_EQ(AutoCropBounds(*b, Rect(0, 0, 200, 150)), photo);
    TBitmap uniform(50, 40, pf24bit);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) uniform.SetPixelColor(x, y, RGB(90, 120, 200));
    EXPECT_EQ(AutoCropBounds(uniform, Rect(5, 6, 45, 36)), Rect(5, 6, 45, 36)) << "no content: as given";
    EXPECT_EQ(AutoCropBounds(uniform, Rect(-10, -10, 500, 500)), Rect(0, 0, 50, 40))
        << "limited to the bitmap";
}

TEST(CropAutoScrollTest, StepSizes) {
    struct Case {
        TPoint p;
        int op;
        TPoint want;
    };
    // 40 div 3 is 13. Dragging the crop area takes 8 times that, 104, and resizing an edge 4
    // times, 52. Dragging the picture takes the same 52 the other way. On the left, 10 pixels out
    // give (10 + 8) div 3 = 6, so 48, which then serves the vertical step too.
    const Case cases[] = {
        {Point(100, 480 + 50), 1, Point(0, 104)},  // 8 x (40 div 3)
        {Point(100, 480 + 50), 2, Point(0, -52)},
        {Point(100, 480 + 50), 3, Point(0, 52)},
        {Point(-3, 100), 1, Point(-8 * 3, 0)},  // (3 + 8) div 3
        {Point(100, 100), 1, Point(0, 0)},
        {Point(-10, -20), 1, Point(-48, -48)},  // the left distance, both directions
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoScrollDelta(c.p, 640, 480, c.op), c.want) << c.p.X << "," << c.p.Y;
}

}  // namespace
