// pixel_lines.h — one-pixel lines on a 24-bit bitmap (both ends drawn, clipped to the bitmap),
// the red-eye window's own, so an outline's pixels are the same on every machine.
#pragma once

#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace editing {

void DrawPixelLine(TBitmap& bitmap, TPoint from, TPoint to, TColor color);
// The open polyline through the points (a single point is drawn as a dot).
void DrawPolyline(TBitmap& bitmap, const std::vector<TPoint>& points, TColor color);

}  // namespace editing
