// zoom_geometry.h — the arithmetic of the zoomable picture view and its tiled scroll box,
// free of widgets: the 31 zoom factors, the view size, keeping the centre pixel while
// zooming, which source pixels a partial repaint reads, the pixel under a point, the
// background tile cells, and the hand-drag steps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics/geometry.h"

// The zoom factors, from one half down to one sixteenth, then 1 to 16 times. The
// misspellings are the names the rest of the program uses.
enum TziZoomFactor : std::uint8_t {
    xHalf,
    xThird,
    xFourth,
    xFifth,
    xSixth,
    xSeventh,
    xEigth,
    xNineth,
    xTenth,
    xEleventh,
    xTwelveth,
    xThirteenth,
    xFourteenth,
    xFifteenth,
    xSixteenth,
    x01,
    x02,
    x03,
    x04,
    x05,
    x06,
    x07,
    x08,
    x09,
    x10,
    x11,
    x12,
    x13,
    x14,
    x15,
    x16
};

namespace controls {

inline constexpr int kZoomFactorCount = 31;

// A factor as a fraction; one of the two numbers is always 1. Values outside the
// enumeration give 1/1.
struct ZoomFraction {
    int numerator = 1;
    int denominator = 1;
    constexpr bool operator==(const ZoomFraction&) const = default;
};
ZoomFraction ZoomFractionOf(int factor);
double ZoomScaleOf(int factor);

// Round to nearest, halves to even, as every size and position of the zoomed and the
// rotated view is rounded.
int RoundHalfEven(double v);

// The view's size for a source of `w` x `h` at the fraction.
TSize ScaledViewSize(int w, int h, ZoomFraction f);
// The reduced bitmap's size while zoomed out (denominator above 1); 0 x 0 otherwise.
TSize ReducedBitmapSize(int w, int h, ZoomFraction f);

// Keeping the picture point at the box centre in place across a zoom change. Positions
// are those of a scroll box whose children sit at content minus scroll position
// (`viewLeft`, `viewTop` are relative to the visible client area).
struct ZoomCentreInput {
    int clientWidth = 0, clientHeight = 0;
    int scrollX = 0, scrollY = 0;
    int viewLeft = 0, viewTop = 0;
    int sourceWidth = 0, sourceHeight = 0;
    ZoomFraction oldFraction, newFraction;
};
struct ZoomCentreResult {
    TPoint centreSourcePixel;  // the source pixel that was at the box centre
    TSize viewSize;            // the view's new size
    TPoint scroll;             // the wanted scroll position (before the scroll bars clamp it)
};
ZoomCentreResult ZoomAroundCentre(const ZoomCentreInput& in);

// What one repaint of rectangle `r` (view client coordinates) does: the source rectangle
// read, where it lands (stretched by the drawing scale), and the background strips where
// the rectangle runs past the picture's right or bottom edge.
struct PaintPlan {
    bool drawPicture = false;
    TRect source;       // in the bitmap that is read (the reduced one while zoomed out)
    TRect dest;         // in view client coordinates
    TRect rightStrip;   // empty when there is none
    TRect bottomStrip;  // empty when there is none
};
// `scale` is the drawing scale (Numerator at 1x and above, 1.0 while zoomed out), `f` the
// current fraction, and `bitmapWidth` x `bitmapHeight` the size of the bitmap read.
PaintPlan PlanPaint(const TRect& r, double scale, ZoomFraction f, int bitmapWidth, int bitmapHeight);

// The source pixel under view point (x, y), and whether the colour is read from the
// reduced bitmap at (x, y) itself (zoomed out) rather than from the source at the pixel.
struct ImagePixelRef {
    TPoint pixel;
    bool fromReduced = false;
};
ImagePixelRef ImagePixelAt(int x, int y, double factorScale);

// One background tile copy: the tile rectangle read and the box client point it goes to.
struct TileBlit {
    TRect source;
    TPoint dest;
    constexpr bool operator==(const TileBlit&) const = default;
};
// The copies that cover `area` (box client coordinates; an empty extent in one direction
// means 0 .. boxWidth or boxHeight) for a tile bitmap holding two periods each way, so
// that the pattern stays fixed to the content at scroll position (scrollX, scrollY).
// Empty when the tile's period is 0 in either direction.
std::vector<TileBlit> TileCells(TRect area, int boxWidth, int boxHeight, int scrollX, int scrollY,
                                int tileWidth, int tileHeight);

// Hand-drag: the step factor of a mouse movement of `delta` pixels (1 below 5, 2 below
// 11, else 3), and one drag step from the last drag point to the cursor.
int DragStepFactor(int delta);
struct DragStep {
    TPoint newDragPoint;
    int scrollDeltaX = 0;  // added to the horizontal scroll position
    int scrollDeltaY = 0;
};
DragStep ComputeDragStep(TPoint dragPoint, TPoint cursor);

}  // namespace controls
