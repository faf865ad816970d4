// image_crop.h — TImageCrop, the control in which the user marks a rectangle of a picture,
// and TCorner, the position of one of its four corner handles. The picture is shown fitted to
// the parent (or at 100 % in a scroll box), dimmed outside the rectangle by a dot screen and
// framed; the handles are shaped child widgets. The rectangle's arithmetic is CropFrame's.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "controls/crop/crop_cursors.h"
#include "controls/crop/crop_frame.h"
#include "platform/vcl/forms/extctrls.h"

namespace controls {

class TImageCrop;

using TNotifyCanDrag = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y, bool& CanDrag)>;
using TNotifyCanResize =
    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y, TICOverEdge Edge, bool& CanDrag)>;

// One corner handle: its number (1 upper-left … 4 lower-left), its window, the position the
// window is to take (control coordinates) and the grip point of a drag ((-1, -1) when none).
class TCorner {
public:
    TCorner(TImageCrop* owner, int number) : owner_(owner), Number(number) {}
    TImageCrop* Owner() const { return owner_; }
    // Binds the window and takes over its position.
    void Attach(TControl* handle);
    // Moves the window to the stored position.
    void Apply();
    int Width() const { return Handle ? Handle->Width() : kCropHandleSize; }
    int Height() const { return Handle ? Handle->Height() : kCropHandleSize; }

private:
    TImageCrop* owner_;

public:
    int Number;
    TControl* Handle = nullptr;
    int Left = 0;
    int Top = 0;
    TPoint DragPoint{-1, -1};
};

class TImageCrop : public TCustomControl {
public:
    explicit TImageCrop(TComponent* AOwner);
    ~TImageCrop() override;

    // ---- properties ----
    bool icShowHandles() const { return frame_.ShowHandles(); }
    void SeticShowHandles(bool v);
    bool icNoDblClick() const { return noDblClick_; }
    void SeticNoDblClick(bool v);
    TColor icColorHandles() const { return colorHandles_; }
    // 0 shows the bitmaps untinted.
    void SeticColorHandles(TColor c);
    TColor icColorPanel() const { return colorPanel_; }
    void SeticColorPanel(TColor c);
    double icAspect() const { return frame_.Aspect(); }
    void SeticAspect(double v);

    // ---- public state ----
    std::unique_ptr<TPicture> ScaledPicture;
    TPoint LastMousePos{-1, -1};
    int CropOperation = 0;
    TCropInfo SavedCropInfo;

    // ---- operations ----
    void LoadPicture(TPicture& picture, bool resetHandles);
    void MoveToParent(TWinControl* newParent, TPicture& picture);
    void ClearPicture();
    void SetBlank(bool blank);
    void ResetCropArea(bool notify);
    void SelectWholeImage(bool notify);
    void UpdateCropArea();
    void SetDisplayCropRect(const TRect& r);
    void SetCropRect(const TRect& r);
    TRect GetDisplayCropRect() const { return frame_.DisplayRect(); }
    TRect GetCropRect() const { return frame_.CropRect(); }
    TCropInfo GetCropInfo() const { return frame_.CropInfo(); }
    void GetImageOffset(int& top, int& left) const;
    void CopyCropArea(TBitmap& source, TBitmap& dest) const;
    void MirrorCropArea();
    void FlipCropArea();
    void AutoCrop(TBitmap& bitmap, TRect r);
    void ApplyAspect();
    void PlaceCorner(double f);
    void DrawCropArea(bool partial, bool moveHandles);

    const CropFrame& Frame() const { return frame_; }
    TBitmap& DisplayBitmap() { return *display_; }
    TControl* Picture() const;
    TControl* HandleWindow(int corner) const;  // 1..4
    TCorner& Corner(int corner) { return *corners_[corner - 1]; }
    double ScaleX() const { return frame_.ScaleX(); }
    double ScaleY() const { return frame_.ScaleY(); }
    // The parent scroll box when it shows a scroll bar.
    TScrollBox* ScrollingBox() const;
    std::string CropAreaHint() const;
    std::string FullImageHint() const;

    // ---- the picture's and the handles' mouse (display pixels / handle coordinates) ----
    void ImageMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void ImageMouseMove(TShiftState shift, int x, int y);
    void ImageMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void ImageDblClick();
    void CornerMouseDown(int corner, int x, int y);
    void CornerMouseMove(int corner, TShiftState shift, int x, int y);
    void CornerMouseUp(int corner);
    // One autoscroll step towards a screen point; a 100 ms timer repeats it while the
    // pointer stays outside the box.
    void AutoScroll(TPoint screenPoint, int operation);
    TTimer* AutoScrollTimer() const { return scrollTimer_.get(); }
    void AutoScrollTick();

    // The pointer's screen position; tests replace it.
    std::function<TPoint()> CursorPos;

    TMouseMoveEvent OnCropMouseMove;
    TMouseEvent OnCropMouseDown;
    TMouseEvent OnCropMouseUp;
    TNotifyCanDrag OnCropCanDrag;
    TNotifyCanResize OnCropCanResize;
    TNotifyEvent OnImageDimensions;
    TNotifyEvent OnImageMoveDone;
    TNotifyEvent OnImageResizeDone;
    TNotifyEvent OnImageDblClick;
    std::array<TNotifyEvent, 4> OnCornerUp;  // OnCorner1Up .. OnCorner4Up

protected:
    void Paint() override;

private:
    class PictureView;
    class HandleView;
    void LayoutPicture(TPicture& picture, bool resetHandles, bool reposition);
    void LoadHandleBitmaps();
    void NotifyDimensions();
    void SetDblClickHint(const std::string& text);
    void SetPictureCursor(TCursor c);
    void WarpCursorToCorner(int corner);
    void StoreCorners();

    CropFrame frame_;
    std::unique_ptr<TBitmap> display_;
    PictureView* picture_ = nullptr;
    std::array<HandleView*, 4> handles_{};
    std::array<std::unique_ptr<TCorner>, 4> corners_;
    std::unique_ptr<TTimer> scrollTimer_;
    int scrollOperation_ = 0;
    bool noDblClick_ = false;
    TColor colorHandles_ = 0;
    TColor colorPanel_ = clTeal;
    std::string note_;
    TPoint dragStart_{-1, -1};
    bool cropDragArmed_ = false;
    bool pictureDragArmed_ = false;
    bool warped_ = false;
    int resizeEdge_ = oeNone;  // the picture's Tag: the edge being resized
    int drawing_ = 0;
    int moving_ = 0;
};

}  // namespace controls
