// image_crop.cpp — the crop control: layout, drawing with the dot screen and frame, the
// handles and the setters. The mouse lives in image_crop_mouse.cpp.
#include "controls/crop/image_crop.h"

#include <QGuiApplication>
#include <algorithm>

#include "controls/crop/crop_handles.h"
#include "controls/xp/xp_graphics.h"
#include "core/ui/question_dialog.h"
#include "formats/raster/picture_drawing.h"

namespace controls {

namespace {
// Shows a scaled picture with the crop rectangle marked on it and keeps the handle windows in step
// with that rectangle. ScaledPicture holds the unmarked copy, and display_ is rebuilt from it at
// each drawing. A setter changes frame_ first, copies the handle positions into the corners, then
// draws, which moves the windows, and last calls OnImageDimensions. Layout has to set the display
// size and scales before a rectangle in picture pixels is applied, because frame_ converts through
// them. The child views forward their mouse events to the control.
const char* const kHintToFull = "DBL-Click to make cropping area the full image";
const char* const kHintToPrevious = "DBL-Click to restore previous cropping area";
const char* const kTooLarge =
    "ERROR: Image may be too LARGE in dimension for cropping. Images may appear as BLANK. Try exiting other "
    "programs or re-booting to see if that helps.\r\n\r\nNOTE: On older Windows Win95/98 it's possible that "
    "a "
    "RESTART will fix the problem. WinNT, Win2000, XP do NOT have this problem.";
}  // namespace

// The displayed picture: paints the display bitmap and hands its mouse to the control.
class TImageCrop::PictureView : public TCustomControl {
public:
    explicit PictureView(TImageCrop* crop) : TCustomControl(crop), crop_(crop) {
        // Without tracking, Qt reports moves only while a button is down, and hovering could not
        // be followed.
        setMouseTracking(true);
        // Qt then skips erasing the background before Paint, which avoids flicker; the view is
        // sized to the display bitmap that covers it.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            crop_->ImageMouseDown(b, s, x, y);
        };
        OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { crop_->ImageMouseMove(s, x, y); };
        OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            crop_->ImageMouseUp(b, s, x, y);
        };
        OnDblClick = [this](TObject*) { crop_->ImageDblClick(); };
    }

protected:
    // The bitmap is looked up at each paint, so display_ can be replaced without telling the view.
    void Paint() override { Canvas().Draw(0, 0, crop_->display_.get()); }

private:
    TImageCrop* crop_;
};

// A corner handle: its bracket bitmap, shaped to it.
class TImageCrop::HandleView : public TCustomControl {
public:
    HandleView(TImageCrop* crop, int corner) : TCustomControl(crop), crop_(crop), corner_(corner) {
        SetColor(clWhite);
        // Corners 1 and 3 lie on the diagonal from upper left to lower right, 2 and 4 on the other
        // one.
        SetCursor(corner == 1 || corner == 3 ? crSizeNWSE : crSizeNESW);
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
            crop_->CornerMouseDown(corner_, x, y);
        };
        OnMouseMove = [this](TObject*, TShiftState s, int x, int y) {
            crop_->CornerMouseMove(corner_, s, x, y);
        };
        OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { crop_->CornerMouseUp(corner_); };
    }
    // Takes ownership of the bitmap, which must not be null because its region is read at once.
    // The mask lets clicks beside the bracket reach the picture below.
    void SetBitmap(std::unique_ptr<TBitmap> b) {
        bitmap_ = std::move(b);
        setMask(RegionFromBitmap(*bitmap_));
        Invalidate();
    }
    TBitmap* Bitmap() const { return bitmap_.get(); }

protected:
    void Paint() override {
        if (bitmap_) Canvas().Draw(0, 0, bitmap_.get());
    }

private:
    TImageCrop* crop_;
    int corner_;
    std::unique_ptr<TBitmap> bitmap_;
};

// ---------------------------------------------------------------------------
// TCorner

void TCorner::Attach(TControl* handle) {
    // Taking over the window's present position keeps a later Apply from moving it to (0, 0).
    Handle = handle;
    Left = handle->Left();
    Top = handle->Top();
}

void TCorner::Apply() {
    // Only the position changes; the window keeps its size.
    if (Handle) Handle->SetBounds(Left, Top, Handle->Width(), Handle->Height());
}

// ---------------------------------------------------------------------------

TImageCrop::TImageCrop(TComponent* AOwner) : TCustomControl(AOwner) {
    RegisterCropCursors();
    CursorPos = [] { return FromQPoint(QCursor::pos()); };
    display_ = std::make_unique<TBitmap>(1, 1, pf24bit);
    picture_ = new PictureView(this);  // owned by the control
    picture_->SetParent(this);
    for (int i = 0; i < 4; ++i) {
        corners_[i] = std::make_unique<TCorner>(this, i + 1);
        handles_[i] = new HandleView(this, i + 1);  // owned by the control
        handles_[i]->SetBounds(i % 2 == 0 ? 0 : 27, i < 2 ? 0 : 27, kCropHandleSize, kCropHandleSize);
        handles_[i]->SetParent(this);
        corners_[i]->Attach(handles_[i]);
    }
    SeticColorPanel(clTeal);
    SetBounds(Left(), Top(), handles_[2]->Left() + kCropHandleSize + 5,
              handles_[2]->Top() + kCropHandleSize + 5);
    picture_->SetShowHint(true);
    picture_->SetHint(kHintToFull);
    display_->SetSize(std::max(1, Width() - 10), std::max(1, Height() - 10));
    picture_->SetBounds(5, 5, display_->Width(), display_->Height());
    // The handles must stay above the picture, or it would cover them and receive their mouse
    // events.
    picture_->SendToBack();
    // A 2 x 2 placeholder keeps ScaledPicture usable before the first layout; DrawCropArea
    // replaces it with the display's content when the sizes differ.
    ScaledPicture = std::make_unique<TPicture>();
    ScaledPicture->Bitmap().SetPixelFormat(pf24bit);
    ScaledPicture->Bitmap().SetSize(2, 2);
    frame_.SetDisplay(display_->Width(), display_->Height(), 1.0, 1.0);
    frame_.SetDisplayRect(CropFrame::RectFromHandles(Point(handles_[0]->Left(), handles_[0]->Top()),
                                                     Point(handles_[2]->Left(), handles_[2]->Top())));
    LoadHandleBitmaps();
}

TImageCrop::~TImageCrop() = default;

TControl* TImageCrop::Picture() const {
    return picture_;
}

TControl* TImageCrop::HandleWindow(int corner) const {
    return handles_[corner - 1];
}

void TImageCrop::Paint() {
    // The margin around the picture in the control's colour.
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
}

// ---- properties ----

void TImageCrop::SeticShowHandles(bool v) {
    // The flag has to change before the drawing below, which picks the frame's style from it.
    frame_.SetShowHandles(v);
    if (v) {
        LoadHandleBitmaps();
    } else {
        for (HandleView* h : handles_) h->SetVisible(false);
    }
    DrawCropArea(false, true);
}

void TImageCrop::SeticNoDblClick(bool v) {
    noDblClick_ = v;
    // When double-clicking is switched off the visible hint is emptied, so switching it on again
    // finds no text and starts from the default one. The next drawing picks the text that fits the
    // rectangle.
    SetDblClickHint(picture_->Hint().empty() ? kHintToFull : picture_->Hint());
}

void TImageCrop::SeticColorHandles(TColor c) {
    colorHandles_ = c;
    // Loading the bitmaps also makes the handles visible, so hidden handles must not be reloaded
    // here. The colour is kept and used when they are shown again.
    if (frame_.ShowHandles()) LoadHandleBitmaps();
}

void TImageCrop::SeticColorPanel(TColor c) {
    colorPanel_ = c;
    SetColor(c);
    Invalidate();
}

void TImageCrop::SeticAspect(double v) {
    frame_.SetAspect(v);
    ApplyAspect();
}

void TImageCrop::LoadHandleBitmaps() {
    for (int i = 0; i < 4; ++i) {
        auto b = CropHandleBitmap(i + 1);
        // The shape comes from the untinted bracket; the tint may meet the key's colour.
        const QRegion shape = RegionFromBitmap(*b);
        if (colorHandles_ != 0) TintHandleBitmap(*b, ColorToRGB(colorHandles_));
        handles_[i]->SetBitmap(std::move(b));
        // SetBitmap has just set a mask from the possibly tinted bitmap, so the untinted shape
        // must be set after it.
        handles_[i]->setMask(shape);
        handles_[i]->SetVisible(true);
    }
}

// ---- layout ----

void TImageCrop::LayoutPicture(TPicture& picture, bool resetHandles, bool reposition) {
    // A scroll box as parent selects the 100 % display; with any other parent the picture is
    // fitted. Without a parent the control's own size is the limit.
    auto* box = dynamic_cast<TScrollBox*>(Parent());
    const int pw = Parent() ? Parent()->ClientWidth() : Width();
    const int ph = Parent() ? Parent()->ClientHeight() : Height();
    const CropLayout layout = LayoutCrop(picture.Width(), picture.Height(), pw, ph, box != nullptr,
                                         Point(Left(), Top()), reposition);
    // The lower limit of 1 avoids a division by zero for an empty picture. A picture 4000 wide
    // shown 800 wide gets the scale 0.2.
    const int w = std::max(1, std::abs(picture.Width()));
    const int h = std::max(1, std::abs(picture.Height()));
    frame_.SetDisplay(layout.shownWidth, layout.shownHeight, static_cast<double>(layout.shownWidth) / w,
                      static_cast<double>(layout.shownHeight) / h);
    try {
        TBitmap& scaled = ScaledPicture->Bitmap();
        scaled.SetPixelFormat(pf24bit);
        scaled.SetSize(layout.shownWidth, layout.shownHeight);
        formats::SmoothDrawPicture(true, true, ScaledPicture.get(), picture, nullptr,
                                   Rect(0, 0, layout.shownWidth, layout.shownHeight), 2);
        // The display bitmap is reused while its size and format still match.
        if (display_->Width() != scaled.Width() || display_->Height() != scaled.Height() ||
            display_->PixelFormat() != pf24bit) {
            display_ = std::make_unique<TBitmap>(scaled.Width(), scaled.Height(), pf24bit);
        }
        display_->Canvas().Draw(0, 0, &scaled);
    } catch (const std::exception&) {
        // A bitmap too large for the memory: the warning, and the layout goes on.
        core::AskMessageDlg(kTooLarge, core::mtWarning, core::mbOK | core::mbCancel);
    }
    SetBounds(layout.bounds.Left, layout.bounds.Top, layout.bounds.Width(), layout.bounds.Height());
    // The size comes from display_ and not from the layout, because after a failed allocation
    // display_ may still be the former bitmap. With the usual margin of 18 x 19 the offsets are 18
    // / 2 = 9 and 19 / 2 = 9, which match kCropOffsetX and kCropOffsetY.
    picture_->SetBounds((Width() - display_->Width()) / 2, (Height() - display_->Height()) / 2,
                        display_->Width(), display_->Height());
    // Grip points and armed drags refer to the former layout, so they are dropped before the mouse
    // is used again.
    LastMousePos = dragStart_ = Point(-1, -1);
    cropDragArmed_ = pictureDragArmed_ = false;
    // No notification is needed here, since the drawing and the notification follow for both
    // cases.
    if (resetHandles) ResetCropArea(false);
    DrawCropArea(false, true);
    NotifyDimensions();
}

void TImageCrop::LoadPicture(TPicture& picture, bool resetHandles) {
    LayoutPicture(picture, resetHandles, true);
    if (Parent()) Parent()->Update();
}

void TImageCrop::MoveToParent(TWinControl* newParent, TPicture& picture) {
    const bool wasBox = dynamic_cast<TScrollBox*>(Parent()) != nullptr;
    // The rectangle is read in picture pixels before the layout changes the scales. A side at 100
    // shows at 50 under scale 0.5 and at 100 under scale 1.0, so the display rectangle could not
    // be carried over. Listeners hear of intermediate rectangles before the last call reports the
    // kept one.
    const TRect kept = GetCropRect();
    SetParent(newParent);
    LayoutPicture(picture, false, !wasBox);
    SelectWholeImage(true);
    SetCropRect(kept);
}

void TImageCrop::ClearPicture() {
    // The frame keeps its display size, scales and rectangle until the next layout.
    display_ = std::make_unique<TBitmap>();
    ScaledPicture->Bitmap().SetSize(2, 2);
    picture_->Invalidate();
}

void TImageCrop::SetBlank(bool blank) {
    if (blank) {
        // A single pixel in the panel's colour stands in for the picture, so the control looks
        // empty. It may be a local object because the layout draws it into ScaledPicture.
        TPicture one;
        one.Bitmap().SetPixelFormat(pf24bit);
        one.Bitmap().SetSize(1, 1);
        one.Bitmap().SetPixelColor(0, 0, ColorToRGB(colorPanel_));
        LoadPicture(one, false);
        for (HandleView* h : handles_) h->SetVisible(false);
        // The aspect ratio is cleared for good: leaving the blank state restores neither it nor
        // the former picture, only the handles and the enabled state.
        frame_.SetAspect(0);
        ResetCropArea(true);
        SetEnabled(false);
    } else {
        for (HandleView* h : handles_) h->SetVisible(frame_.ShowHandles());
        SetEnabled(true);
    }
}

// ---- the rectangle ----

void TImageCrop::PlaceCorner(double f) {
    // Neither the windows nor the drawing follow here; a caller has to run DrawCropArea, as
    // UpdateCropArea does.
    frame_.PlaceCorner(f);
    StoreCorners();
}

void TImageCrop::StoreCorners() {
    const auto pos = frame_.HandlePositions();
    for (int i = 0; i < 4; ++i) {
        corners_[i]->Left = pos[i].X;
        corners_[i]->Top = pos[i].Y;
    }
}

void TImageCrop::ResetCropArea(bool notify) {
    PlaceCorner(0.75);
    if (notify) UpdateCropArea();
}

void TImageCrop::SelectWholeImage(bool notify) {
    PlaceCorner(1.0);
    if (notify) UpdateCropArea();
}

void TImageCrop::UpdateCropArea() {
    DrawCropArea(false, true);
    NotifyDimensions();
}

void TImageCrop::NotifyDimensions() {
    // The listener gets a null sender, so it must know its control by other means.
    if (OnImageDimensions) OnImageDimensions(nullptr);
}

void TImageCrop::SetDisplayCropRect(const TRect& r) {
    frame_.SetDisplayRect(r);
    StoreCorners();
    DrawCropArea(false, true);
    NotifyDimensions();
}

void TImageCrop::SetCropRect(const TRect& r) {
    frame_.SetCropRect(r);
    StoreCorners();
    DrawCropArea(false, true);
    NotifyDimensions();
}

void TImageCrop::GetImageOffset(int& top, int& left) const {
    top = picture_->Top();
    left = picture_->Left();
}

void TImageCrop::CopyCropArea(TBitmap& source, TBitmap& dest) const {
    // The rectangle is in picture pixels, so the source has to be the picture at full size and not
    // the scaled copy. An empty rectangle gives an empty bitmap.
    const TRect r = GetCropRect();
    dest.SetPixelFormat(pf24bit);
    dest.SetSize(std::max(0, r.Width()), std::max(0, r.Height()));
    dest.Canvas().CopyRect(Rect(0, 0, r.Width(), r.Height()), source.Canvas(), r);
}

void TImageCrop::MirrorCropArea() {
    frame_.Mirror();
    // The frame's own rectangle is handed back to it only to store the corners, draw and notify in
    // the usual order.
    SetDisplayCropRect(frame_.DisplayRect());
}

void TImageCrop::FlipCropArea() {
    frame_.Flip();
    SetDisplayCropRect(frame_.DisplayRect());
}

void TImageCrop::AutoCrop(TBitmap& bitmap, TRect r) {
    // The bounds are found and applied in picture pixels, so the bitmap must have the full size.
    // Listeners are notified here and again by the update below.
    SetCropRect(AutoCropBounds(bitmap, r));
    UpdateCropArea();
}

void TImageCrop::ApplyAspect() {
    frame_.ApplyAspect();
    StoreCorners();
    // The rectangle the aspect left is the one shown (and the one a crop takes).
    DrawCropArea(false, true);
    NotifyDimensions();
}

// ---- drawing ----

void TImageCrop::DrawCropArea(bool partial, bool moveHandles) {
    // A call that arrives during a drawing is dropped, not queued, so the running drawing is the
    // one that counts.
    if (drawing_ > 0) return;
    ++drawing_;
    try {
        const TRect r = frame_.DisplayRect();
        TBitmap& scaled = ScaledPicture->Bitmap();
        if (scaled.Width() != display_->Width() || scaled.Height() != display_->Height())
            scaled.Assign(display_.get());
        TRect area = Rect(0, 0, display_->Width(), display_->Height());
        // A partial drawing touches only the part seen through the scroll box, which keeps
        // dragging over a large picture quick. Without a scrolling box the whole display is
        // redrawn.
        if (partial) {
            if (TScrollBox* box = ScrollingBox()) {
                const int x = box->HorzScrollPosition() - Left() - kCropOffsetX;
                const int y = box->VertScrollPosition() - Top() - kCropOffsetY;
                IntersectRect(area, area, Rect(x, y, x + box->ClientWidth(), y + box->ClientHeight()));
            }
        }
        // The unmarked copy goes down first, otherwise the dots and frames of the former rectangle
        // would remain.
        display_->Canvas().CopyRect(area, scaled.Canvas(), area);
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) {
                if (!(x < r.Left || x > r.Right - 1 || y < r.Top || y > r.Bottom)) continue;
                const bool oddX = x % 2 == 1, oddY = y % 2 == 1;
                // White falls on odd x with even y, black on even x with odd y: (1, 0) is white,
                // (0, 1) black, while (0, 0) and (1, 1) keep the picture. Half the pixels stay, so
                // the picture shows through.
                if (oddX && !oddY) display_->SetPixelColor(x, y, clWhite);
                if (!oddX && oddY) display_->SetPixelColor(x, y, clBlack);
            }
        TCanvas& c = display_->Canvas();
        c.Brush().SetStyle(bsSolid);
        if (frame_.ShowHandles()) {
            c.Brush().SetColor(clBlack);
            // With handles both frames lie outside the rectangle: for a left side of 100 black is
            // at 98 and white at 99. Without handles they lie inside it, lime at 100 and purple at
            // 101, and so stay visible when the whole picture is chosen.
            c.FrameRect(Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2));
            c.Brush().SetColor(clWhite);
            c.FrameRect(Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1));
        } else {
            c.Brush().SetColor(clLime);
            c.FrameRect(r);
            c.Brush().SetColor(clPurple);
            c.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
        }
        display_->Changed();
        if (moveHandles) {
            // The positions must be stored before Apply moves the windows to them. With
            // moveHandles false the windows stay where they are.
            StoreCorners();
            for (auto& corner : corners_) corner->Apply();
        }
        // The hint tells what the next double-click will do, so it is chosen anew whenever the
        // rectangle is drawn.
        SetDblClickHint(frame_.IsWholePicture() ? kHintToPrevious : kHintToFull);
        picture_->Invalidate();
    } catch (const std::exception&) {
        // A failed drawing keeps the previous look.
    }
    // Reached after a caught exception too; otherwise the counter would stay above zero and block
    // later drawings.
    --drawing_;
}

void TImageCrop::SetDblClickHint(const std::string& text) {
    picture_->SetHint(noDblClick_ ? std::string() : text);
    // The text is kept even when the visible hint is suppressed.
    note_ = text;
}

}  // namespace controls
