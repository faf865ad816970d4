// pixel_lines.cpp — Bresenham lines on 24-bit bitmaps.
#include "editing/redeye/pixel_lines.h"

#include <cstdlib>

namespace editing {

// Walks from pixel to pixel with an integer error term until the end point is reached, and chains
// such lines into a polyline whose inner points belong to two lines.
void DrawPixelLine(TBitmap& bitmap, TPoint from, TPoint to, TColor color) {
    const int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
    int err = dx + dy, x = from.X, y = from.Y;
    for (;;) {
        // Clipping is per pixel, so a line that leaves the bitmap keeps its exact path.
        if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height()) bitmap.SetPixelColor(x, y, color);
        if (x == to.X && y == to.Y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

void DrawPolyline(TBitmap& bitmap, const std::vector<TPoint>& points, TColor color) {
    if (points.size() == 1) DrawPixelLine(bitmap, points[0], points[0], color);
    for (std::size_t i = 1; i < points.size(); ++i) DrawPixelLine(bitmap, points[i - 1], points[i], color);
}

}  // namespace editing
