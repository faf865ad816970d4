// view_fit_test.cpp — fitted-copy choices, zoom centring and the button-bar placing rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "mainwindow/model/view_fit.h"

namespace mainwindow {
namespace {

// Stand-ins of the core fitters, by their documented rule.
void Enlarge(std::uint32_t w, std::uint32_t h, std::uint32_t bw, std::uint32_t bh, std::uint32_t& nw,
             std::uint32_t& nh) {
    // The smaller ratio wins so that both sides fit: 200 x 100 in 800 x 600 gives min(4, 6) = 4
    // and thus 800 x 400.
    const double s = std::min(double(bw) / w, double(bh) / h);
    // Adding 0.5 rounds to the nearest pixel, and the lower bound of 1 keeps a very thin picture
    // from vanishing.
    nw = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(w * s + 0.5));
    nh = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(h * s + 0.5));
}
void NoEnlarge(std::uint32_t w, std::uint32_t h, std::uint32_t bw, std::uint32_t bh, std::uint32_t& nw,
               std::uint32_t& nh) {
    // Both sides must fit for the size to stay. Otherwise the ratio in Enlarge is below 1, so the
    // call can only shrink.
    if (w <= bw && h <= bh) {
        nw = w;
        nh = h;
        return;
    }
    Enlarge(w, h, bw, bh, nw, nh);
}

// The view is 800 x 600 throughout. No fitted file or destination size is set, so a test that is
// about reuse must fill them in.
FitRequest Request(int pw, int ph, bool enlarge) {
    FitRequest r;
    r.pictureWidth = pw;
    r.pictureHeight = ph;
    r.viewWidth = 800;
    r.viewHeight = 600;
    r.enlargeToFit = enlarge;
    r.currentFile = "/p/a.jpg";
    return r;
}

TEST(PlanFittedPicture, EnlargingOffShowsASmallPictureAtItsSize) {
    FitPlan small = PlanFittedPicture(Request(200, 100, false), Enlarge, NoEnlarge);
    EXPECT_EQ(small.targetWidth, 200);
    EXPECT_EQ(small.targetHeight, 100);
    // The ratio is 0.5, which gives exactly 800 x 600. The same setting that stops enlarging must
    // not stop shrinking.
    FitPlan large = PlanFittedPicture(Request(1600, 1200, false), Enlarge, NoEnlarge);
    EXPECT_EQ(large.targetWidth, 800);  // still shrunk
    FitPlan enlarged = PlanFittedPicture(Request(200, 100, true), Enlarge, NoEnlarge);
    EXPECT_EQ(enlarged.targetWidth, 800);
    EXPECT_EQ(enlarged.targetHeight, 400);
}

TEST(PlanFittedPicture, RebuildsOnlyWhenStaleForAnotherFileOrAnotherSize) {
    // A fitted copy may be reused only if it belongs to the current file and has the target's
    // size, 800 x 600 here. The steps below break one condition at a time.
    FitRequest r = Request(1600, 1200, false);
    r.fittedFileName = "/p/a.jpg";
    r.destWidth = 800;
    r.destHeight = 600;
    EXPECT_FALSE(PlanFittedPicture(r, Enlarge, NoEnlarge).rebuild);  // reused
    r.destWidth = 640;
    EXPECT_TRUE(PlanFittedPicture(r, Enlarge, NoEnlarge).draw);  // the view changed size
    r.destWidth = 800;
    // An empty name marks the fitted copy as stale. After a drawing the plan returns the current
    // file's name, which makes the copy valid for the next request.
    r.fittedFileName = "";
    FitPlan stale = PlanFittedPicture(r, Enlarge, NoEnlarge);
    EXPECT_TRUE(stale.draw);
    EXPECT_EQ(stale.fittedFileName, "/p/a.jpg");
    r.zoomMode = true;  // sized, not drawn, still stale
    FitPlan zoom = PlanFittedPicture(r, Enlarge, NoEnlarge);
    EXPECT_TRUE(zoom.rebuild);
    EXPECT_FALSE(zoom.draw);
    // The name stays empty because nothing was drawn. Returning the file's name here would let a
    // later request reuse a copy without the picture in it.
    EXPECT_EQ(zoom.fittedFileName, "");
    // One side of zero is enough to count as an empty picture.
    EXPECT_TRUE(PlanFittedPicture(Request(0, 10, true), Enlarge, NoEnlarge).emptyPicture);
}

TEST(ZoomImageOffsetTest, CentresOnlyAlongAxesWithoutAScrollBar) {
    // The offset is half of the free space, rounded down: (800 - 301) / 2 gives 249 and (600 -
    // 200) / 2 gives 200. An axis with a scroll bar starts at 0, since the picture is larger than
    // the view there.
    EXPECT_EQ(ZoomImageOffset(800, 600, 301, 200, false, false), (Offset{249, 200}));
    EXPECT_EQ(ZoomImageOffset(800, 600, 1200, 200, true, false), (Offset{0, 200}));
    EXPECT_EQ(ZoomImageOffset(800, 600, 300, 900, false, true), (Offset{250, 0}));
}

TEST(ZoomViewAreaTest, TakesOffVisibleScrollBarsAndBorders) {
    ScrollBoxMetrics b{40, 800, 600, true, 17, false, 17, true, 1};
    // The width loses the 17-pixel vertical bar and a border pixel on each side: 800 - 17 - 2 =
    // 781. The height stays 600, because the horizontal bar is not shown and the border is not
    // taken off the height.
    EXPECT_EQ(ZoomViewArea(b), (ViewArea{40, 781, 600}));
    b.horizontalBarShown = true;
    b.singleBorder = false;
    // Without the border the width is 800 - 17 = 783, and the horizontal bar now takes 17 from the
    // height, leaving 583.
    EXPECT_EQ(ZoomViewArea(b), (ViewArea{40, 783, 583}));
}

struct BarCase {
    const char* name;
    int areaW, areaH, horizontal, vertical;
    BarPlacement::Action action;
    // Compared only for Place; in the other rows the zeros are fillers.
    int left, top;
};

// A left-hand bar is hidden once the area is narrower than two bars (399 < 400), a top one once it
// is lower than two bars (99 < 100). At the right or bottom the bar stays placed, unless the area
// is both too low and very narrow, as with 299 x 99. Positions come from the far edge: 800 - 200 =
// 600 across and 30 + 600 - 50 = 580 down.
TEST(PlaceButtonBarTest, PlacingRules) {
    // Bar 200 x 50; area top 30.
    const BarCase kCases[] = {
        {"top left", 800, 600, 0, 0, BarPlacement::Action::Place, 0, 30},
        {"bottom right", 800, 600, 1, 1, BarPlacement::Action::Place, 600, 580},
        {"too narrow at the left: hidden", 399, 600, 0, 1, BarPlacement::Action::Hide, 0, 0},
        {"too narrow at the right: kept placed", 350, 600, 1, 1, BarPlacement::Action::Place, 150, 580},
        {"very narrow at the right: kept placed", 299, 600, 1, 0, BarPlacement::Action::Place, 99, 30},
        {"very narrow and too low at the right: unchanged", 299, 99, 1, 1, BarPlacement::Action::Unchanged, 0,
         0},
        {"too low at the top: hidden", 800, 99, 1, 0, BarPlacement::Action::Hide, 0, 0},
        {"too low at the bottom: placed", 800, 99, 1, 1, BarPlacement::Action::Place, 600, 79},
        {"very low and very narrow at the bottom right: unchanged", 299, 74, 1, 1,
         BarPlacement::Action::Unchanged, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        BarPlacementInput in;
        in.area = {30, c.areaW, c.areaH};
        in.barWidth = 200;
        in.barHeight = 50;
        in.horizontal = c.horizontal;
        in.vertical = c.vertical;
        in.firstShowingDone = in.popupEnabled = true;
        in.barVisible = true;
        const BarPlacement p = PlaceButtonBar(in);
        EXPECT_EQ(p.action, c.action);
        // The bar is visible in these cases, so hiding it always calls for the hint. ShowingRules
        // covers a bar that was not visible.
        EXPECT_EQ(p.hint18, c.action == BarPlacement::Action::Hide);
        if (c.action == BarPlacement::Action::Place) {
            EXPECT_EQ(p.left, c.left);
            EXPECT_EQ(p.top, c.top);
            EXPECT_TRUE(p.show);
        }
    }
}

TEST(PlaceButtonBarTest, ShowingRules) {
    BarPlacementInput in;
    in.area = {0, 800, 600};
    in.barWidth = 200;
    in.barHeight = 50;
    // Vertical 1 is the bottom edge, where the bar would lie over the movie; at the top, below, it
    // may show.
    in.vertical = 1;
    in.firstShowingDone = in.popupEnabled = true;
    in.movieShown = true;
    EXPECT_FALSE(PlaceButtonBar(in).show);  // not at the bottom over a movie
    in.vertical = 0;
    EXPECT_TRUE(PlaceButtonBar(in).show);
    in.popupEnabled = false;
    EXPECT_FALSE(PlaceButtonBar(in).show);
    // Closing outranks the other rules, so the bar is left as it is instead of being placed or
    // hidden.
    in.closing = true;
    EXPECT_EQ(PlaceButtonBar(in).action, BarPlacement::Action::Unchanged);
    in.closing = false;
    // A width of 100 is far below two bars, so the bar at the left gets hidden.
    in.area.width = 100;
    in.barVisible = false;
    EXPECT_FALSE(PlaceButtonBar(in).hint18);  // hidden, but it was not visible
}

// Each corner zone is as large as the bar, 200 x 50, and the horizontal and vertical results name
// the corner. Places between the corners, such as (400,10) or (10,300), hide the bar. With the
// button down the corner is still reported, but the action is Hold instead of Place.
TEST(ButtonBarZoneTest, CornersPlaceHoldOrHide) {
    using A = CursorZoneResult::Action;
    struct Case {
        int x, y;
        bool down;
        A action;
        int h, v;
    };
    const Case kCases[] = {
        {10, 10, false, A::Place, 0, 0},  {790, 590, false, A::Place, 1, 1}, {10, 590, false, A::Place, 0, 1},
        {400, 10, false, A::Hide, 0, 0},  {10, 300, false, A::Hide, 0, 0},   {790, 10, true, A::Hold, 1, 0},
        {150, 30, false, A::Place, 1, 0},  // a view narrower than two bars: the right zone wins
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        // An x of 150 picks out the narrow case. In a 300-pixel view the left zone ends at 200 and
        // the right one begins at 100, so the point lies in both.
        const int viewW = c.x == 150 ? 300 : 800;
        const CursorZoneResult r = ButtonBarZone(c.x, c.y, viewW, 600, 200, 50, c.down);
        EXPECT_EQ(r.action, c.action);
        // Hide names no corner, so its horizontal and vertical values are not compared.
        if (c.action != A::Hide) {
            EXPECT_EQ(r.horizontal, c.h);
            EXPECT_EQ(r.vertical, c.v);
        }
    }
}

}  // namespace
}  // namespace mainwindow
