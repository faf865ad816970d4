// scan_region.h — TScanRegion, a set of pixels held as sorted, disjoint runs per row: the
// region object of the colour editor and the red-eye window. Union, difference, offset,
// point test, bounding box, filling and 1 x 1 framing; polygons (alternate filling) and the
// ellipse inscribed in a rectangle are rasterised here, so a mask is the same on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace editing {

struct TRun {
    int left = 0, right = 0;  // the pixels left .. right - 1
    bool operator==(const TRun&) const = default;
};

class TScanRegion {
public:
    TScanRegion() = default;
    // The rectangle's pixels (right and bottom exclusive); empty when it has no area.
    static TScanRegion Rectangle(const TRect& r);
    // A polygon through `points` (closed implicitly), alternate (even-odd) filling: a pixel is
    // inside when its centre is, with pixels on a left or top edge in and on a right or bottom
    // edge out.
    static TScanRegion Polygon(const std::vector<TPoint>& points);
    // The ellipse inscribed in `r`: the pixels whose centres lie inside it.
    static TScanRegion Ellipse(const TRect& r);

    bool Empty() const { return rows_.empty(); }
    // Bounding box, right and bottom exclusive; the empty rectangle for an empty region.
    TRect Bounds() const;
    bool Contains(int x, int y) const;
    std::int64_t PixelCount() const;
    void Offset(int dx, int dy);
    // Adds the run [left, right) of row y.
    void AddRun(int y, int left, int right);
    TScanRegion United(const TScanRegion& other) const;
    TScanRegion Subtracted(const TScanRegion& other) const;
    TScanRegion Intersected(const TScanRegion& other) const;
    // The pixels of the region that have a 4-neighbour outside it: the 1 x 1 frame.
    TScanRegion Frame() const;

    int Top() const { return top_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The runs of row y (empty outside the region's rows).
    const std::vector<TRun>& Row(int y) const;

    bool operator==(const TScanRegion&) const = default;

private:
    template <class Op>
    TScanRegion Combine(const TScanRegion& other, Op op) const;
    void Trim();
    int top_ = 0;
    std::vector<std::vector<TRun>> rows_;  // rows top_ .. top_ + rows_.size() - 1
};

// Paints the region's pixels on a 24-bit bitmap (clipped to it).
void FillRegion(TBitmap& bitmap, const TScanRegion& region, TColor color);
// Frames the region 1 x 1 in a colour, or inverts the frame (the 24-bit value XOR $FFFFFF, so
// framing twice restores the picture).
void FrameRegion(TBitmap& bitmap, const TScanRegion& region, TColor color);
void InvertFrameRegion(TBitmap& bitmap, const TScanRegion& region);

}  // namespace editing
