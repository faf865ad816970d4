// line_raster.cpp — Bresenham lines, flattened Bézier curves and the rounded polyline.
#include "editing/colour/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace editing {

namespace {

int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

TRealPoint Rounded(TRealPoint p) {
    return {std::nearbyint(p.x), std::nearbyint(p.y)};
}

}  // namespace

void TLineSurface::Reset(int width, int height) {
    // Negative sizes become 0, which leaves an empty surface on which every Plot is clipped.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(std::size_t(width_) * height_, 0);
}

void TLineSurface::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
}

// err carries the combined error of both axes, with dy held negative so one loop serves all
// directions. From (0, 0) to (3, 1) it plots (0, 0), (1, 0), (2, 1), (3, 1).
void TLineSurface::Line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Plot(x0, y0);
        // Testing after the plot lets a line of zero length still draw its one pixel.
        if (x0 == x1 && y0 == y1) break;
        // Both tests must use this one value; it is what allows a diagonal step, moving x and y in
        // the same round.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void TLineSurface::Bezier(TRealPoint p0, TRealPoint p1, TRealPoint p2, TRealPoint p3) {
    // Enough segments that none is longer than about two pixels.
    const double span = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                        std::hypot(p3.x - p2.x, p3.y - p2.y);
    // The control polygon is never shorter than the curve, so its length gives a safe segment
    // count: a span of 40 makes 20. Coinciding points still get one segment, and spans above 8192
    // are held at 4096.
    const int n = std::clamp(static_cast<int>(std::ceil(span / 2)), 1, 4096);
    int px = Round(p0.x), py = Round(p0.y);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, s = 1 - t;
        const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        // The last point is taken straight from p3, so floating-point error in the weights cannot
        // shift the end pixel.
        const int x = i == n ? Round(p3.x) : Round(a * p0.x + b * p1.x + c * p2.x + d * p3.x);
        const int y = i == n ? Round(p3.y) : Round(a * p0.y + b * p1.y + c * p2.y + d * p3.y);
        Line(px, py, x, y);
        px = x;
        py = y;
    }
}

void DrawRoundedPolyline(TLineSurface& surface, const std::vector<TRealPoint>& points, double tension,
                         double radiusLimit) {
    // Compares squared distances, so points closer than about 0.03 pixel count as one.
    auto same = [](TRealPoint a, TRealPoint b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return dx * dx + dy * dy <= 0.001;
    };
    std::vector<TRealPoint> p;
    for (const TRealPoint& q : points)
        if (p.empty() || !same(p.back(), q)) p.push_back(q);
    while (p.size() > 1 && same(p.back(), p.front())) p.pop_back();
    const std::size_t n = p.size();
    // Fewer than two distinct points leave no leg to draw.
    if (n < 2) return;
    struct Leg {
        double ux, uy, r;
    };
    // Divides by the length, so it relies on the merging above to keep neighbouring points apart,
    // including last and first. A leg of 30 with a limit of 20 keeps 10 free at each end.
    auto leg = [&](TRealPoint a, TRealPoint b) {
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
        return Leg{dx / length, dy / length, std::min(length / 3, radiusLimit)};
    };
    // Each round draws the straight part of the leg into P1 and then the corner at P1. The
    // outgoing leg here is the incoming leg of the next round with the same radius, so cornerTo
    // lands on the next lineFrom and the outline closes.
    for (std::size_t i = 0; i < n; ++i) {
        const TRealPoint P0 = p[(i + n - 1) % n], P1 = p[i], P2 = p[(i + 1) % n];
        const Leg in = leg(P0, P1), out = leg(P1, P2);
        const TRealPoint lineFrom = Rounded({P0.x + in.r * in.ux, P0.y + in.r * in.uy});
        const TRealPoint cornerFrom = Rounded({P1.x - in.r * in.ux, P1.y - in.r * in.uy});
        surface.Line(Round(lineFrom.x), Round(lineFrom.y), Round(cornerFrom.x), Round(cornerFrom.y));
        // The distance is measured back from the corner: tension 0 puts both control points on P1,
        // while 1 puts them on the ends of the curve.
        const TRealPoint c1 = Rounded({P1.x - tension * in.r * in.ux, P1.y - tension * in.r * in.uy});
        const TRealPoint c2 = Rounded({P1.x + tension * out.r * out.ux, P1.y + tension * out.r * out.uy});
        const TRealPoint cornerTo = Rounded({P1.x + out.r * out.ux, P1.y + out.r * out.uy});
        surface.Bezier(cornerFrom, c1, c2, cornerTo);
    }
}

}  // namespace editing
