// image_crop_mouse.cpp — the crop control's mouse: pressing, moving and resizing the
// rectangle on the picture, dragging the picture in a scroll box, the handles, the
// double-click toggle and the autoscroll.
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "controls/crop/image_crop.h"
#include "core/ui/window_helpers.h"

namespace controls {

namespace {
const char* const kCropAreaHint =
    "You can drag CROPPING AREA with mouse.\r\rOr, you can drag the cropping handles and cropping sides to "
    "resize the cropping area.";
const char* const kFullImageHint = "You can drag the FULL IMAGE with mouse.";
constexpr unsigned kAutoScrollInterval = 100;
}  // namespace

// Gives the parent scroll box while at least one of its bars has a range to travel. A box that
// shows its whole content counts as none, so the move handler then offers no picture dragging,
// hint or autoscroll.
TScrollBox* TImageCrop::ScrollingBox() const {
    auto* box = dynamic_cast<TScrollBox*>(Parent());
    if (!box) return nullptr;
    const QScrollArea* area = box->QtScrollArea();
    const bool bars = area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0;
    return bars ? box : nullptr;
}

std::string TImageCrop::CropAreaHint() const {
    std::string h = kCropAreaHint;
    if (!note_.empty()) h += "\r\rNOTE: " + note_;
    return h;
}

std::string TImageCrop::FullImageHint() const {
    std::string h = kFullImageHint;
    if (!note_.empty()) h += "\r\rNOTE: " + note_;
    return h;
}

void TImageCrop::SetPictureCursor(TCursor c) {
    Picture()->SetCursor(c);
    ApplyCursor(Picture(), c);
}

// ---- the picture ----

void TImageCrop::ImageMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    CropOperation = 0;
    LastMousePos = dragStart_ = Point(x, y);
    // Mouse positions arrive relative to the picture, while the frame's zone tests expect control
    // coordinates, so the offset is added before each of those tests.
    const int cx = x + kCropOffsetX, cy = y + kCropOffsetY;
    TCursor cursor = crDefault;
    if (frame_.InsideCropArea(cx, cy)) {
        cursor = crCropHandClosed;
        cropDragArmed_ = true;
    } else {
        pictureDragArmed_ = true;
    }
    // An edge zone reaches a few pixels into the rectangle, so one press can arm the crop drag and
    // find an edge too. The move handler asks for the edge first, which makes resizing win there.
    resizeEdge_ = frame_.PressEdge(cx, cy);
    if (resizeEdge_ != oeNone) {
        cursor = resizeEdge_ == oeLeft || resizeEdge_ == oeRight ? crSizeWE : crSizeNS;
        // 3 means that an edge is held or hovered but nothing has changed yet. A step that is
        // carried out turns it into 1 (moved) or 2 (resized), the two values the release reports.
        CropOperation = 3;
    }
    SetPictureCursor(cursor);
    if (OnCropMouseDown) OnCropMouseDown(Picture(), button, shift, cx, cy);
}

void TImageCrop::ImageMouseMove(TShiftState shift, int x, int y) {
    // Scrolling or redrawing can bring in further moves, which are dropped while the counter is
    // up. The path down to the decrement must have no early return, or later moves would be
    // ignored for good.
    if (moving_ > 0) return;
    ++moving_;
    const int cx = x + kCropOffsetX, cy = y + kCropOffsetY;
    const bool left = (shift & ssLeft) != 0;
    TScrollBox* box = ScrollingBox();
    TCursor cursor = crDefault;
    if (!left && frame_.InsideCropArea(cx, cy)) {
        cursor = crCropHandOpen;
        core::ShowHintAtCursor(Picture(), CropAreaHint(), 0);
    } else if (box) {
        cursor = crHandPoint;
        if (!left) core::ShowHintAtCursor(Picture(), FullImageHint(), 0);
    }
    // This local number goes to the autoscroll and is not numbered like CropOperation: 1 drags the
    // crop area, 2 drags the picture, 3 resizes an edge.
    int operation = 0;
    if (!left) {
        const TICOverEdge e = frame_.HoverEdge(cx, cy);
        if (e != oeNone) {
            cursor = e == oeLeft || e == oeRight ? crSizeWE : crSizeNS;
            CropOperation = 3;
        }
    } else if (resizeEdge_ != oeNone && LastMousePos.X != -1) {
        operation = 3;
        const auto edge = static_cast<TICOverEdge>(resizeEdge_);
        cursor = edge == oeLeft || edge == oeRight ? crSizeWE : crSizeNS;
        bool can = true;
        if (OnCropCanResize) OnCropCanResize(Picture(), shift, cx, cy, edge, can);
        if (can) {
            // The delta counts from the previous move, not from the press. A side edge takes the
            // horizontal part, a top or bottom edge the vertical one.
            const int delta = edge == oeLeft || edge == oeRight ? x - LastMousePos.X : y - LastMousePos.Y;
            frame_.ResizeEdge(edge, delta);
            DrawCropArea(true, true);
            NotifyDimensions();
            CropOperation = 2;
        }
    } else if (LastMousePos.X != -1 && cropDragArmed_ &&
               frame_.InsideCropArea(LastMousePos.X + kCropOffsetX, LastMousePos.Y + kCropOffsetY)) {
        operation = 1;
        cursor = crCropHandClosed;
        bool can = true;
        if (OnCropCanDrag) OnCropCanDrag(Picture(), shift, cx, cy, can);
        if (can) {
            frame_.MoveBy(x - LastMousePos.X, y - LastMousePos.Y);
            DrawCropArea(true, true);
            NotifyDimensions();
            CropOperation = 1;
        }
    } else if (box && pictureDragArmed_ && LastMousePos.X != -1) {
        operation = 2;
        cursor = crCropHandClosed;
        // Scrolls by the distance from the grip, which stays fixed. With the grip at x 100 and the
        // pointer at 90 the position grows by 10, the picture slides 10 to the left, and the
        // pointer is over 100 again.
        box->SetHorzScrollPosition(box->HorzScrollPosition() + (dragStart_.X + kCropOffsetX) - cx);
        box->SetVertScrollPosition(box->VertScrollPosition() + (dragStart_.Y + kCropOffsetY) - cy);
    }
    SetPictureCursor(cursor);
    // Stored after refused steps too, so a refused distance is dropped and does not return as a
    // jump once a step is allowed.
    LastMousePos = Point(x, y);
    --moving_;
    if (box && operation != 0) AutoScroll(CursorPos(), operation);
    if (OnCropMouseMove) OnCropMouseMove(Picture(), shift, cx, cy);
}

void TImageCrop::ImageMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    LastMousePos = dragStart_ = Point(-1, -1);
    for (auto& c : corners_) c->DragPoint = Point(-1, -1);
    cropDragArmed_ = pictureDragArmed_ = false;
    // Without this the timer would go on scrolling after the release.
    if (scrollTimer_) scrollTimer_->SetEnabled(false);
    // The done events depend on CropOperation, and the mouse-up handler can still read it, so it
    // is cleared after them.
    if (CropOperation == 1 && OnImageMoveDone) OnImageMoveDone(Picture());
    if (CropOperation == 2 && OnImageResizeDone) OnImageResizeDone(Picture());
    DrawCropArea(false, true);
    if (OnCropMouseUp) OnCropMouseUp(Picture(), button, shift, x + kCropOffsetX, y + kCropOffsetY);
    CropOperation = 0;
    resizeEdge_ = oeNone;
}

void TImageCrop::ImageDblClick() {
    if (noDblClick_) return;
    frame_.ToggleWhole(SavedCropInfo);
    StoreCorners();
    DrawCropArea(false, true);
    NotifyDimensions();
    if (OnImageDblClick) OnImageDblClick(Picture());
    // Forgets the press that belongs to the double click, so a move that follows does not carry
    // off the new rectangle.
    LastMousePos = dragStart_ = Point(-1, -1);
    cropDragArmed_ = pictureDragArmed_ = false;
}

// ---- the handles ----

void TImageCrop::CornerMouseDown(int corner, int x, int y) {
    Corner(corner).DragPoint = Point(x, y);
}

void TImageCrop::CornerMouseMove(int corner, TShiftState shift, int x, int y) {
    if (warped_) {
        warped_ = false;  // the move the warp itself made
        return;
    }
    TCorner& c = Corner(corner);
    if (c.DragPoint.X == -1) return;
    SetPictureCursor(crDefault);
    // The grip is measured inside the handle's own window, which follows the rectangle. The
    // difference is therefore one step: grip (5, 5) and pointer (15, 25) give 10 and 20.
    const int dx = x - c.DragPoint.X, dy = y - c.DragPoint.Y;
    // Corners count from 1, clockwise from the upper left, and rely on the four corner enumerators
    // following each other in that order.
    const auto edge = static_cast<TICOverEdge>(oeUpperLeft + corner - 1);
    bool can = true;
    if (OnCropCanResize) OnCropCanResize(c.Handle, shift, c.Handle->Left(), c.Handle->Top(), edge, can);
    if (!can) return;
    frame_.DragHandle(edge, dx, dy);
    // With a fixed ratio the corner may end up away from the pointer, so the pointer is brought to
    // it. A free rectangle needs no such help.
    if (frame_.Aspect() != 0) WarpCursorToCorner(corner);
    DrawCropArea(true, true);
    NotifyDimensions();
    if (ScrollingBox()) AutoScroll(CursorPos(), 1);
}

void TImageCrop::CornerMouseUp(int corner) {
    TCorner& c = Corner(corner);
    c.DragPoint = Point(-1, -1);
    if (scrollTimer_) scrollTimer_->SetEnabled(false);
    DrawCropArea(false, true);
    if (OnImageResizeDone) OnImageResizeDone(c.Handle);
    if (OnCornerUp[corner - 1]) OnCornerUp[corner - 1](c.Handle);
}

void TImageCrop::WarpCursorToCorner(int corner) {
    // Only where the window system lets a program move the pointer; elsewhere the handle
    // keeps its grip point.
    if (QGuiApplication::platformName() != "xcb") return;
    const TRect r = frame_.DisplayRect();
    const int x = kCropOffsetX + (corner == 1 || corner == 4 ? r.Left : r.Right);
    const int y = kCropOffsetY + (corner == 1 || corner == 2 ? r.Top : r.Bottom);
    TCorner& c = Corner(corner);
    c.DragPoint = Point(x - c.Left, y - c.Top);
    QCursor::setPos(ToQPoint(ClientToScreen(Point(x, y))));
    // Setting the pointer causes a move event of its own. The flag makes CornerMouseMove swallow
    // the next one, which would otherwise count as a drag step.
    warped_ = true;
}

// ---- autoscroll ----

void TImageCrop::AutoScroll(TPoint screenPoint, int operation) {
    auto* box = dynamic_cast<TScrollBox*>(Parent());
    if (!box) return;
    QWidget* view = box->QtScrollArea()->viewport();
    // The step depends on how far the pointer lies outside the viewport. A zero step means it is
    // back inside, which also stops the timer.
    const QPoint p = view->mapFromGlobal(ToQPoint(screenPoint));
    const TPoint d = AutoScrollDelta(FromQPoint(p), view->width(), view->height(), operation);
    if (d.X == 0 && d.Y == 0) {
        if (scrollTimer_) scrollTimer_->SetEnabled(false);
        return;
    }
    ++moving_;  // picture moves that arrive meanwhile are ignored
    box->SetHorzScrollPosition(box->HorzScrollPosition() + d.X);
    box->SetVertScrollPosition(box->VertScrollPosition() + d.Y);
    // After scrolling by d the resting pointer is d further into the picture. Moving the grip
    // along keeps the next picture drag from taking the scroll back.
    dragStart_ = Point(dragStart_.X + d.X, dragStart_.Y + d.Y);
    Update();
    if (operation == 1 || operation == 3) DrawCropArea(false, true);
    --moving_;
    scrollOperation_ = operation;
    // The timer is made on first need and then reused. It repeats the step while the pointer rests
    // outside and sends no moves.
    if (!scrollTimer_) {
        scrollTimer_ = std::make_unique<TTimer>(nullptr);
        scrollTimer_->SetInterval(kAutoScrollInterval);
        scrollTimer_->OnTimer = [this](TObject*) { AutoScrollTick(); };
    }
    scrollTimer_->SetEnabled(true);
}

// Reads the pointer afresh for each tick and repeats the last operation, so the scrolling ends by
// itself once the pointer is inside.
void TImageCrop::AutoScrollTick() {
    AutoScroll(CursorPos(), scrollOperation_);
}

}  // namespace controls
