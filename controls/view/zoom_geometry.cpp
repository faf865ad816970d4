// zoom_geometry.cpp — the zoom view's arithmetic: factors, sizes, centring, repaint plans,
// tile cells and drag steps.
#include "controls/view/zoom_geometry.h"

#include <cmath>
#include <cstdlib>

namespace controls {

ZoomFraction ZoomFractionOf(int factor) {
    if (factor >= xHalf && factor <= xSixteenth) return {1, factor + 2};
    if (factor >= x01 && factor <= x16) return {factor - 14, 1};
    return {1, 1};
}

double ZoomScaleOf(int factor) {
    const ZoomFraction f = ZoomFractionOf(factor);
    return static_cast<double>(f.numerator) / f.denominator;
}

int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

TSize ScaledViewSize(int w, int h, ZoomFraction f) {
    const double n = f.numerator, d = f.denominator;
    return {RoundHalfEven(w * n / d), RoundHalfEven(h * n / d)};
}

TSize ReducedBitmapSize(int w, int h, ZoomFraction f) {
    if (f.denominator <= 1) return {0, 0};
    const double d = f.denominator;
    return {RoundHalfEven(w / d), RoundHalfEven(h / d)};
}

ZoomCentreResult ZoomAroundCentre(const ZoomCentreInput& in) {
    ZoomCentreResult out;
    const int cx = in.clientWidth / 2;
    const int cy = in.clientHeight / 2;
    const double oldScale = static_cast<double>(in.oldFraction.numerator) / in.oldFraction.denominator;
    const double newScale = static_cast<double>(in.newFraction.numerator) / in.newFraction.denominator;
    const int px = RoundHalfEven((cx - in.viewLeft) / oldScale);
    const int py = RoundHalfEven((cy - in.viewTop) / oldScale);
    // The view's origin in content coordinates.
    const int hx = in.scrollX + in.viewLeft;
    const int hy = in.scrollY + in.viewTop;
    out.centreSourcePixel = {px, py};
    out.viewSize = ScaledViewSize(in.sourceWidth, in.sourceHeight, in.newFraction);
    out.scroll = {RoundHalfEven(newScale * px - cx + hx), RoundHalfEven(newScale * py - cy + hy)};
    return out;
}

PaintPlan PlanPaint(const TRect& r, double scale, ZoomFraction f, int bitmapWidth, int bitmapHeight) {
    PaintPlan plan;
    if (scale <= 0) scale = 1.0;
    const int sx = static_cast<int>(std::trunc(r.Left / scale));
    const int sy = static_cast<int>(std::trunc(r.Top / scale));
    // The offset into a magnified pixel, so that a repaint starting inside one draws the
    // whole block from its own start and stays aligned with the rest.
    int ox = 0, oy = 0;
    if (f.denominator == 1 && f.numerator > 0) {
        ox = r.Left % f.numerator;
        oy = r.Top % f.numerator;
    }
    // Two source pixels more than strictly needed, for the partly covered edges.
    int sw = static_cast<int>(std::trunc((r.Right - r.Left) / scale + 2));
    int sh = static_cast<int>(std::trunc((r.Bottom - r.Top) / scale + 2));
    if (sx >= bitmapWidth || sy >= bitmapHeight) {
        // Wholly past the picture (only a failed reduction leaves a bitmap smaller than
        // the view): all of it is background.
        plan.rightStrip = r;
        return plan;
    }
    int overflowX = 0, overflowY = 0;
    if (sx + sw > bitmapWidth) {
        overflowX = sx + sw - bitmapWidth;
        sw = bitmapWidth - sx;
    }
    if (sy + sh > bitmapHeight) {
        overflowY = sy + sh - bitmapHeight;
        sh = bitmapHeight - sy;
    }
    const int dw = RoundHalfEven(sw * scale);
    const int dh = RoundHalfEven(sh * scale);
    const int dx = r.Left - ox, dy = r.Top - oy;
    plan.drawPicture = true;
    plan.source = Bounds(sx, sy, sw, sh);
    plan.dest = Bounds(dx, dy, dw, dh);
    if (overflowX > 0) plan.rightStrip = Bounds(dx + dw, dy, overflowX, dh);
    if (overflowY > 0) plan.bottomStrip = Bounds(dx, dy + dh, dw, overflowY);
    return plan;
}

ImagePixelRef ImagePixelAt(int x, int y, double factorScale) {
    double f = factorScale;
    if (f < 0.00001) f = 1;
    ImagePixelRef ref;
    ref.pixel = {RoundHalfEven((x - f / 2) / f), RoundHalfEven((y - f / 2) / f)};
    ref.fromReduced = f < 0.999999;
    return ref;
}

std::vector<TileBlit> TileCells(TRect area, int boxWidth, int boxHeight, int scrollX, int scrollY,
                                int tileWidth, int tileHeight) {
    std::vector<TileBlit> cells;
    const int pw = tileWidth / 2, ph = tileHeight / 2;
    if (pw <= 0 || ph <= 0) return cells;
    if (area.Right - area.Left <= 0) {
        area.Left = 0;
        area.Right = boxWidth;
    }
    if (area.Bottom - area.Top <= 0) {
        area.Top = 0;
        area.Bottom = boxHeight;
    }
    const int w = area.Width(), h = area.Height();
    if (w <= 0 || h <= 0) return cells;
    // The phase of the pattern; both parts are kept non-negative so that a negative scroll
    // position (none occurs in a scroll box) still reads inside the tile.
    auto phase = [](int v, int p) { return ((v % p) + p) % p; };
    const int ox = phase(scrollX, pw), oy = phase(scrollY, ph);
    const int srcX = phase(area.Left + ox, pw), srcY = phase(area.Top + oy, ph);
    const int rows = h / ph + 1, cols = w / pw + 1;
    cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            cells.push_back({Bounds(srcX, srcY, pw, ph), {area.Left + col * pw, area.Top + row * ph}});
    return cells;
}

int DragStepFactor(int delta) {
    const int a = std::abs(delta);
    if (a < 5) return 1;
    if (a < 11) return 2;
    return 3;
}

DragStep ComputeDragStep(TPoint dragPoint, TPoint cursor) {
    DragStep step;
    int dx = dragPoint.X - cursor.X;
    const int dy = dragPoint.Y - cursor.Y;
    const int fx = DragStepFactor(dx), fy = DragStepFactor(dy);
    step.newDragPoint = cursor;
    // -1 marks "no drag"; a cursor at x = -1 is stored as 0 and the step shortened to match.
    if (cursor.X == -1) {
        step.newDragPoint.X = 0;
        dx -= 1;
    }
    step.scrollDeltaX = fx * dx;
    step.scrollDeltaY = fy * dy;
    return step;
}

}  // namespace controls
