// crop_frame.h — the arithmetic of the crop rectangle, free of widgets: the rectangle in
// display pixels with the picture's scales, its four corner handles, the hit zones, the
// clamps and minimum sizes, moving, resizing by edge or handle with a locked aspect ratio,
// the double-click toggle, the automatic crop to the picture's content and the autoscroll
// steps. The crop control (image_crop.h) drives it from the mouse and draws what it holds.
#pragma once

#include <array>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/geometry.h"

namespace controls {

// The displayed bitmap's offset inside the control (the control is 18 wider and 19 higher).
inline constexpr int kCropOffsetX = 9;
inline constexpr int kCropOffsetY = 9;
inline constexpr int kCropHandleSize = 27;

// The crop rectangle in picture pixels, unrounded, with the displayed size and the scales.
struct TCropInfo {
    double Left = -1.0;
    double Top = -1.0;
    double Right = -1.0;
    double Bottom = -1.0;
    int DisplayWidth = 0;
    int DisplayHeight = 0;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
};

// Where a resize starts: an edge (1-4) or a handle (5-8).
enum TICOverEdge {
    oeNone,
    oeLeft,
    oeTop,
    oeRight,
    oeBottom,
    oeUpperLeft,
    oeUpperRight,
    oeLowerRight,
    oeLowerLeft
};

enum class CropSide { Left, Top, Right, Bottom };

// What a clamp did: changed = the side was corrected; border = it met the picture's border.
struct ClampResult {
    bool changed = false;
    bool border = false;
};

class CropFrame {
public:
    // The displayed bitmap's size (at least 1 x 1) and the picture's scales.
    void SetDisplay(int width, int height, double scaleX, double scaleY);
    int DisplayWidth() const { return width_; }
    int DisplayHeight() const { return height_; }
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    // With handles shown the rectangle is at least 36 x 35, without at least 2 x 2.
    bool ShowHandles() const { return showHandles_; }
    void SetShowHandles(bool v) { showHandles_ = v; }
    // Width / height of the rectangle in display pixels; 0 = free.
    double Aspect() const { return aspect_; }
    void SetAspect(double a) { aspect_ = a; }

    // The rectangle in display pixels (right and bottom exclusive). Setting does not clamp.
    TRect DisplayRect() const { return rect_; }
    void SetDisplayRect(const TRect& r) { rect_ = r; }
    // In picture pixels: each side rounded from display / scale; setting rounds picture x scale.
    TRect CropRect() const;
    void SetCropRect(const TRect& r);
    TCropInfo CropInfo() const;
    bool IsWholePicture() const { return rect_ == Rect(0, 0, width_, height_); }

    // The handle windows' top-left corners (control coordinates), upper-left first, clockwise.
    std::array<TPoint, 4> HandlePositions() const;
    // The rectangle the handles at these positions stand for.
    static TRect RectFromHandles(const TPoint& upperLeft, const TPoint& lowerRight);

    // A centred rectangle: f 0.75 gives half the width and height, 1.0 the whole picture.
    void PlaceCorner(double f);
    void ResetCropArea() { PlaceCorner(0.75); }
    void SelectWholeImage() { PlaceCorner(1.0); }

    int Side(CropSide s) const;
    void SetSide(CropSide s, int v);
    ClampResult Clamp(CropSide s);
    // Moves the side so that the rectangle gets the aspect ratio (0.05 .. 20); with tolerant
    // a difference of one pixel is left. ok is false when the side's clamp changed it.
    struct FitResult {
        bool ok = true;
        bool border = false;
    };
    FitResult FitAspect(CropSide s, bool tolerant);
    // Bottom, right, bottom again, each tolerant.
    void ApplyAspect();

    // The hit zones, in control coordinates.
    bool InsideCropArea(int x, int y) const;
    bool InEdgeZone(TICOverEdge edge, int x, int y) const;
    // The zone a press starts: edges 1, 2, 3, 4 tested in this order, the last match wins.
    TICOverEdge PressEdge(int x, int y) const;
    // The zone shown while hovering: edges 1, 3, 2, 4, the last match wins.
    TICOverEdge HoverEdge(int x, int y) const;

    // Moves the whole rectangle, pushed back inside the picture.
    void MoveBy(int dx, int dy);
    // Moves an edge (1-4) by delta and clamps it; with an aspect ratio the other sides follow,
    // trying the alternatives when a side meets the border. False when the step was undone.
    bool ResizeEdge(TICOverEdge edge, int delta);
    // A handle (5-8) dragged by (dx, dy). False when the step was undone.
    bool DragHandle(TICOverEdge handle, int dx, int dy);

    void Mirror();
    void Flip();
    // The double-click: a partial rectangle is saved into `saved` and the whole picture chosen;
    // the whole picture goes back to the saved one (at the current scales) or the centred half.
    void ToggleWhole(TCropInfo& saved);

private:
    ClampResult ClampSide(CropSide s, int minSize);
    int width_ = 1;
    int height_ = 1;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool showHandles_ = true;
    double aspect_ = 0;
    TRect rect_;
};

// The content bounds inside `bounds` (picture pixels, right and bottom exclusive) of a picture:
// a pixel is content when a channel differs by 20 or more from the one before it on its scan
// line, or by 30 or more from the one two before; the first three pixels of a scan line are
// never tested. A side without content keeps its value. The bounds are limited to the bitmap.
TRect AutoCropBounds(const TBitmap& bitmap, TRect bounds);

// One autoscroll step of the scroll box: `p` is the pointer in the box's client coordinates,
// `operation` 1 (crop move or handle drag), 2 (picture drag) or 3 (edge resize). Answers the
// scroll bars' change.
TPoint AutoScrollDelta(TPoint p, int clientWidth, int clientHeight, int operation);

// Where the control goes and how large the picture is shown: fitted into the parent's client
// area less the 18 x 19 margin, or at 100 % in a scroll box.
struct CropLayout {
    int shownWidth = 1;
    int shownHeight = 1;
    TRect bounds;  // the control in its parent
};
CropLayout LayoutCrop(int pictureWidth, int pictureHeight, int parentWidth, int parentHeight,
                      bool inScrollBox, TPoint currentPos, bool reposition);

}  // namespace controls
