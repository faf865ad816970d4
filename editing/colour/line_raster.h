// line_raster.h — the one-pixel rasteriser of the tone curve's drawing surface: straight lines
// (Bresenham, both ends drawn) and cubic Bézier curves (flattened into such lines), plus the
// rounded closed polyline built from them. Own code, so a curve's pixels are the same on every
// machine.
#pragma once

#include <cstdint>
#include <vector>

namespace editing {

struct TRealPoint {
    double x = 0, y = 0;
};

// A surface of width x height pixels, one byte each (0 black, 1 white); drawing outside it is
// clipped.
class TLineSurface {
public:
    TLineSurface() = default;
    TLineSurface(int width, int height) { Reset(width, height); }
    void Reset(int width, int height);
    void Clear();
    bool Empty() const { return pixels_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && pixels_[std::size_t(y) * width_ + x];
    }
    void Plot(int x, int y) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = 1;
    }
    void Free() {
        pixels_.clear();
        pixels_.shrink_to_fit();
        width_ = height_ = 0;
    }

    // Every pixel from (x0, y0) to (x1, y1), both ends included.
    void Line(int x0, int y0, int x1, int y1);
    // The cubic Bézier curve from p0 to p3 with control points p1 and p2, all whole pixels.
    void Bezier(TRealPoint p0, TRealPoint p1, TRealPoint p2, TRealPoint p3);

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// A closed polyline through `points` (the list wraps around) whose corners are rounded: each
// leg keeps radius r = min(length / 3, radiusLimit) free at both ends, and every corner is a
// cubic Bézier between the ends of its two legs with control points `tension` r toward the
// corner. Legs of (nearly) zero length are skipped. Coordinates are rounded to whole pixels.
void DrawRoundedPolyline(TLineSurface& surface, const std::vector<TRealPoint>& points, double tension,
                         double radiusLimit);

}  // namespace editing
