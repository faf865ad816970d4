// view_fit.cpp — the view's fitting, centring and button-bar placing rules.
#include "mainwindow/model/view_fit.h"

#include <algorithm>

#include "core/base/size_fitting.h"

namespace mainwindow {

namespace {
// Decides the size of a fitted picture copy, the place of a zoomed one and the corner of a button
// bar, from plain numbers and without drawing. The short PlanFittedPicture gives the two core
// fitters one signature and hands them to the long one, which picks one and compares its result
// with the copy at hand. ZoomViewArea yields the kind of area PlaceButtonBar takes, and
// ButtonBarZone answers in the same 0 or 1 corner numbers. Negative sides become 0 here, since a
// cast of -1 to unsigned would give a huge size.
std::uint32_t Side(int v) {
    return static_cast<std::uint32_t>(std::max(v, 0));
}
}  // namespace

FitPlan PlanFittedPicture(const FitRequest& request) {
    const SizeFitter enlarge = [](std::uint32_t w, std::uint32_t h, std::uint32_t bw, std::uint32_t bh,
                                  std::uint32_t& nw,
                                  std::uint32_t& nh) { core::FitSizeKeepAspect(w, h, bw, bh, nw, nh); };
    const SizeFitter noEnlarge = [](std::uint32_t w, std::uint32_t h, std::uint32_t bw, std::uint32_t bh,
                                    std::uint32_t& nw, std::uint32_t& nh) {
        // The core function also reports through this flag, which SizeFitter has no room for, so
        // it is dropped.
        bool fits = false;
        core::FitSizeNoEnlarge(w, h, bw, bh, nw, nh, fits);
    };
    return PlanFittedPicture(request, enlarge, noEnlarge);
}

FitPlan PlanFittedPicture(const FitRequest& r, const SizeFitter& enlarge, const SizeFitter& noEnlarge) {
    FitPlan plan;
    // Carried over first, so an empty picture or a copy that is still good leaves the name as it
    // was.
    plan.fittedFileName = r.fittedFileName;
    if (r.pictureWidth <= 0 || r.pictureHeight <= 0) {
        plan.emptyPicture = true;
        return plan;
    }
    std::uint32_t w = 0, h = 0;
    const SizeFitter& fit = r.enlargeToFit ? enlarge : noEnlarge;
    fit(Side(r.pictureWidth), Side(r.pictureHeight), Side(r.viewWidth), Side(r.viewHeight), w, h);
    plan.targetWidth = static_cast<int>(w);
    plan.targetHeight = static_cast<int>(h);
    plan.rebuild = r.fittedFileName.empty() || r.fittedFileName != r.currentFile ||
                   r.destWidth != plan.targetWidth || r.destHeight != plan.targetHeight;
    if (plan.rebuild && !r.zoomMode) {
        plan.draw = true;
        plan.fittedFileName = r.currentFile;
    }
    return plan;
}

Offset ZoomImageOffset(int clientWidth, int clientHeight, int imageWidth, int imageHeight,
                       bool horizontalBarShown, bool verticalBarShown) {
    // The offset turns negative when the image is larger than the client area: (100 - 200) / 2 =
    // -50 hides equal parts on both sides.
    return {horizontalBarShown ? 0 : (clientWidth - imageWidth) / 2,
            verticalBarShown ? 0 : (clientHeight - imageHeight) / 2};
}

ViewArea ZoomViewArea(const ScrollBoxMetrics& b) {
    const int borders = b.singleBorder ? 2 * b.borderWidth : 0;
    ViewArea a{b.top, b.width, b.height};
    // Each bar shortens only the side it takes room from: width 800 with a vertical bar of 17 and
    // a single border of 1 leaves 800 - (17 + 2) = 781.
    if (b.verticalBarShown) a.width -= b.verticalBarWidth + borders;
    if (b.horizontalBarShown) a.height -= b.horizontalBarHeight + borders;
    return a;
}

BarPlacement PlaceButtonBar(const BarPlacementInput& in) {
    BarPlacement out;
    if (in.closing) return out;
    const int w = in.area.width, h = in.area.height, bw = in.barWidth, bh = in.barHeight;
    // "Under 1.5 bars" compared in halves, without fractions.
    const bool narrow = w < 2 * bw, veryNarrow = 2 * w < 3 * bw;
    const bool low = h < 2 * bh, veryLow = 2 * h < 3 * bh;
    auto hide = [&] {
        out.action = BarPlacement::Action::Hide;
        out.hint18 = in.barVisible;
        return out;
    };
    if (narrow) {
        if (in.horizontal == 0) return hide();
        if (veryNarrow && low) return out;
    }
    if (low) {
        if (in.vertical == 0) return hide();
        if (veryLow && veryNarrow) return out;
    }
    out.action = BarPlacement::Action::Place;
    out.left = in.horizontal == 0 ? 0 : w - bw;
    // The area's own top is added because the bar is placed in outer coordinates: top 30, height
    // 600 and a bar 50 high give 580 at the bottom.
    out.top = in.area.top + (in.vertical == 0 ? 0 : h - bh);
    out.show = in.firstShowingDone && in.popupEnabled && !(in.vertical == 1 && in.movieShown);
    return out;
}

CursorZoneResult ButtonBarZone(int x, int y, int viewWidth, int viewHeight, int barWidth, int barHeight,
                               bool primaryButtonDown) {
    int horizontal = -1, vertical = -1;
    if (x < barWidth) horizontal = 0;
    // Tested after the left edge so that it wins: in a view 150 wide with a bar of 100, x = 70
    // passes both tests and ends as 1.
    if (x > viewWidth - barWidth) horizontal = 1;
    if (y < barHeight) vertical = 0;
    if (y > viewHeight - barHeight) vertical = 1;
    CursorZoneResult r;
    if (horizontal < 0 || vertical < 0) return r;  // Hide
    r.horizontal = horizontal;
    r.vertical = vertical;
    r.action = primaryButtonDown ? CursorZoneResult::Action::Hold : CursorZoneResult::Action::Place;
    return r;
}

}  // namespace mainwindow
