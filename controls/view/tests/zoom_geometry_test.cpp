// zoom_geometry_test.cpp — the zoom view's arithmetic: factors, sizes, centring, repaint
// plans, the pixel under a point, tile phase and drag steps.
#include <gtest/gtest.h>

#include "controls/view/zoom_geometry.h"

using namespace controls;

TEST(ZoomFactors, FractionsRunFromOneSixteenthToSixteen) {
    struct Case {
        int factor;
        ZoomFraction fraction;
    };
    const Case cases[] = {
        {xHalf, {1, 2}}, {xEigth, {1, 8}}, {xSixteenth, {1, 16}}, {x01, {1, 1}},
        {x02, {2, 1}},   {x16, {16, 1}},   {-1, {1, 1}},          {31, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(ZoomFractionOf(c.factor), c.fraction);
    }
    // Every factor has 1 on one side; the reductions shrink from a half, then the
    // magnifications grow from 1.
    for (int f = 0; f < kZoomFactorCount; ++f) {
        const ZoomFraction z = ZoomFractionOf(f);
        EXPECT_TRUE(z.numerator == 1 || z.denominator == 1) << f;
        if (f > xHalf && f < x01) {
            EXPECT_LT(ZoomScaleOf(f), ZoomScaleOf(f - 1)) << f;
        } else if (f > x01) {
            EXPECT_GT(ZoomScaleOf(f), ZoomScaleOf(f - 1)) << f;
        }
    }
}

TEST(ZoomSizes, ViewAndReducedBitmapFollowTheFraction) {
    struct Case {
        int w, h, factor;
        TSize view, reduced;
    };
    const Case cases[] = {
        {1000, 800, xFourth, {250, 200}, {250, 200}},
        {1000, 800, x03, {3000, 2400}, {0, 0}},
        {1000, 800, x01, {1000, 800}, {0, 0}},
        // Halves round to even: 1010 / 4 = 252.5 -> 252, 1030 / 4 = 257.5 -> 258.
        {1010, 1030, xFourth, {252, 258}, {252, 258}},
        {5, 3, xSixteenth, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(ScaledViewSize(c.w, c.h, ZoomFractionOf(c.factor)), c.view);
        EXPECT_EQ(ReducedBitmapSize(c.w, c.h, ZoomFractionOf(c.factor)), c.reduced);
    }
}

TEST(ZoomCentre, KeepsTheSourcePixelAtTheBoxCentre) {
    // A 400 x 300 box scrolled to (100, 50), the view at -100, -50 relative to it.
    ZoomCentreInput in;
    in.clientWidth = 400;
    in.clientHeight = 300;
    in.scrollX = 100;
    in.scrollY = 50;
    in.viewLeft = -100;
    in.viewTop = -50;
    in.sourceWidth = 1000;
    in.sourceHeight = 800;
    in.oldFraction = {1, 1};
    in.newFraction = {2, 1};
    ZoomCentreResult r = ZoomAroundCentre(in);
    EXPECT_EQ(r.centreSourcePixel, TPoint(300, 200));
    EXPECT_EQ(r.scroll, TPoint(400, 250));
    EXPECT_EQ(r.viewSize, TSize(2000, 1600));

    // Back out to a quarter from 2x at (400, 250): pixel (300, 200) again, now at 75, 50 of
    // the view, so the wanted scroll is negative (the scroll bars clamp it to 0).
    in.scrollX = 400;
    in.scrollY = 250;
    in.viewLeft = -400;
    in.viewTop = -250;
    in.oldFraction = {2, 1};
    in.newFraction = {1, 4};
    r = ZoomAroundCentre(in);
    EXPECT_EQ(r.centreSourcePixel, TPoint(300, 200));
    EXPECT_EQ(r.scroll, TPoint(75 - 200, 50 - 150));
    EXPECT_EQ(r.viewSize, TSize(250, 200));

    // A view centred in a larger box (positive Left, no scrolling).
    in.scrollX = in.scrollY = 0;
    in.viewLeft = 75;
    in.viewTop = 50;
    in.oldFraction = {1, 4};
    in.newFraction = {1, 2};
    r = ZoomAroundCentre(in);
    EXPECT_EQ(r.centreSourcePixel, TPoint(500, 400));
    EXPECT_EQ(r.scroll, TPoint(250 - 200 + 75, 200 - 150 + 50));
}

TEST(PaintPlan, MagnifiedRepaintStartsAtTheBlockHoldingItsCorner) {
    // At 4x, a repaint from (10, 6) begins inside the blocks of source pixel (2, 1).
    const PaintPlan p = PlanPaint(Rect(10, 6, 30, 20), 4.0, {4, 1}, 100, 100);
    ASSERT_TRUE(p.drawPicture);
    EXPECT_EQ(p.source, Bounds(2, 1, 7, 5));  // 20 / 4 + 2, 14 / 4 + 2 (truncated)
    EXPECT_EQ(p.dest, Bounds(8, 4, 28, 20));  // blocks from their own start
    EXPECT_TRUE(p.rightStrip.IsEmpty());
    EXPECT_TRUE(p.bottomStrip.IsEmpty());
}

TEST(PaintPlan, EdgesOfThePictureCutTheSourceAndLeaveBackgroundStrips) {
    struct Case {
        TRect r;
        double scale;
        ZoomFraction f;
        int bw, bh;
        TRect source, dest, right, bottom;
    };
    const Case cases[] = {
        // 1x, inside: two spare pixels each way.
        {Rect(0, 0, 50, 40), 1.0, {1, 1}, 100, 100, Bounds(0, 0, 52, 42), Bounds(0, 0, 52, 42), {}, {}},
        // 1x at the bottom-right corner of a 100 x 80 picture.
        {Rect(90, 70, 100, 80),
         1.0,
         {1, 1},
         100,
         80,
         Bounds(90, 70, 10, 10),
         Bounds(90, 70, 10, 10),
         Bounds(100, 70, 2, 10),
         Bounds(90, 80, 10, 2)},
        // Zoomed out: the reduced bitmap is read one to one, no block offset.
        {Rect(7, 3, 17, 13), 1.0, {1, 3}, 40, 40, Bounds(7, 3, 12, 12), Bounds(7, 3, 12, 12), {}, {}},
        // 3x near the right edge of a 10-pixel-wide picture (view 30 wide).
        {Rect(25, 0, 30, 3),
         3.0,
         {3, 1},
         10,
         10,
         Bounds(8, 0, 2, 3),
         Bounds(24, 0, 6, 9),
         Bounds(30, 0, 1, 9),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.Left);
        const PaintPlan p = PlanPaint(c.r, c.scale, c.f, c.bw, c.bh);
        ASSERT_TRUE(p.drawPicture);
        EXPECT_EQ(p.source, c.source);
        EXPECT_EQ(p.dest, c.dest);
        EXPECT_EQ(p.rightStrip, c.right);
        EXPECT_EQ(p.bottomStrip, c.bottom);
    }
}

TEST(PaintPlan, PastThePictureAllIsBackground) {
    const PaintPlan p = PlanPaint(Rect(5, 5, 40, 40), 1.0, {1, 4}, 1, 1);
    EXPECT_FALSE(p.drawPicture);
    EXPECT_EQ(p.rightStrip, Rect(5, 5, 40, 40));
}

TEST(PaintPlan, NeverReadsOutsideTheBitmap) {
    // Every repaint rectangle of a view at every factor stays inside the bitmap read.
    const int w = 37, h = 23;
    for (int factor = 0; factor < kZoomFactorCount; ++factor) {
        const ZoomFraction f = ZoomFractionOf(factor);
        const TSize view = ScaledViewSize(w, h, f);
        const TSize read = f.denominator > 1 ? ReducedBitmapSize(w, h, f) : TSize(w, h);
        const double scale = f.denominator == 1 ? f.numerator : 1.0;
        for (int x = 0; x < view.cx; x += 7)
            for (int y = 0; y < view.cy; y += 5) {
                const PaintPlan p =
                    PlanPaint(Rect(x, y, std::min(view.cx, x + 13), std::min(view.cy, y + 11)), scale, f,
                              read.cx, read.cy);
                if (!p.drawPicture) continue;
                ASSERT_GE(p.source.Left, 0);
                ASSERT_GE(p.source.Top, 0);
                ASSERT_LE(p.source.Right, read.cx) << factor << " " << x;
                ASSERT_LE(p.source.Bottom, read.cy) << factor << " " << y;
                // The destination covers the rectangle asked for (as far as the picture goes).
                ASSERT_LE(p.dest.Left, x);
                ASSERT_LE(p.dest.Top, y);
            }
    }
}

TEST(ImagePixel, ThePixelUnderAPoint) {
    struct Case {
        int x, y;
        double scale;
        TPoint pixel;
        bool reduced;
    };
    const Case cases[] = {
        {10, 10, 4.0, {2, 2}, false},   // Round(8 / 4)
        {10, 10, 0.5, {20, 20}, true},  // Round(9.75 / 0.5) = Round(19.5), halves to even
        {7, 3, 1.0, {6, 2}, false},     // Round(6.5) = 6, Round(2.5) = 2
        {7, 3, 0.0, {6, 2}, false},     // a scale of 0 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const ImagePixelRef r = ImagePixelAt(c.x, c.y, c.scale);
        EXPECT_EQ(r.pixel, c.pixel);
        EXPECT_EQ(r.fromReduced, c.reduced);
    }
}

TEST(TileCells, CoverTheAreaAndKeepThePhaseOfTheContent) {
    // A 64 x 64 tile repeats every 32 pixels.
    for (const TPoint scroll : {TPoint(0, 0), TPoint(5, 9), TPoint(37, 70), TPoint(64, 31)}) {
        SCOPED_TRACE(scroll.X);
        const TRect area = Rect(3, 4, 103, 84);
        const auto cells = TileCells(area, 200, 150, scroll.X, scroll.Y, 64, 64);
        ASSERT_FALSE(cells.empty());
        for (const TileBlit& c : cells) {
            // One copy per cell, inside the tile bitmap.
            EXPECT_GE(c.source.Left, 0);
            EXPECT_LE(c.source.Right, 64);
            EXPECT_LE(c.source.Bottom, 64);
            EXPECT_EQ(c.source.Width(), 32);
            // The tile pixel drawn at box point p is the content point's place in the pattern.
            const int contentX = c.dest.X + scroll.X, contentY = c.dest.Y + scroll.Y;
            EXPECT_EQ(c.source.Left, contentX % 32);
            EXPECT_EQ(c.source.Top, contentY % 32);
        }
        // The cells cover the whole area.
        int right = 0, bottom = 0;
        for (const TileBlit& c : cells) {
            right = std::max(right, c.dest.X + 32);
            bottom = std::max(bottom, c.dest.Y + 32);
            EXPECT_EQ(c.dest.X % 32, area.Left % 32);
        }
        EXPECT_GE(right, area.Right);
        EXPECT_GE(bottom, area.Bottom);
    }
}

TEST(TileCells, EmptyAreaMeansTheWholeBoxAndADegenerateTileNothing) {
    const auto cells = TileCells(TRect(), 100, 50, 0, 0, 40, 40);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().dest, TPoint(0, 0));
    EXPECT_EQ(cells.size(), static_cast<std::size_t>((50 / 20 + 1) * (100 / 20 + 1)));
    EXPECT_TRUE(TileCells(Rect(0, 0, 10, 10), 10, 10, 0, 0, 1, 40).empty());
}

TEST(DragSteps, LargerMovementsScrollFaster) {
    struct Case {
        int move, scroll;
    };
    const Case cases[] = {{4, 4}, {-4, -4}, {5, 10}, {7, 14}, {10, 20}, {11, 33}, {30, 90}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        // The mouse moves left by `move`: the content follows it, the position grows.
        const DragStep s = ComputeDragStep({100, 50}, {100 - c.move, 50 - c.move});
        EXPECT_EQ(s.scrollDeltaX, c.scroll);
        EXPECT_EQ(s.scrollDeltaY, c.scroll);
        EXPECT_EQ(s.newDragPoint, TPoint(100 - c.move, 50 - c.move));
    }
}

TEST(DragSteps, ACursorAtMinusOneIsNotTakenForTheEndOfTheDrag) {
    const DragStep s = ComputeDragStep({2, 10}, {-1, 10});
    EXPECT_EQ(s.newDragPoint, TPoint(0, 10));
    EXPECT_EQ(s.scrollDeltaX, 2);  // 3 less the one pixel the stored point moved
}
