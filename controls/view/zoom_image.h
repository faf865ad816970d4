// zoom_image.h — the zoomable picture view TZoomImage, the scroll box it sits in
// (TScrollBoxTiled: a background tile that scrolls with the content and hand-drag
// scrolling), and the program-wide hook that hands mouse input over child controls to
// the boxes. Neither control handles keys or the wheel; zoom changes come from the owner.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>

#include "controls/view/zoom_geometry.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/bitmap.h"

// The hand cursors of the drag (numbers as the rest of the program names them). They
// show as the desktop's own open and closed hand.
inline constexpr TCursor crHandOpen = 0x4201;
inline constexpr TCursor crHandClosed = 0x4202;

using TMouseDragItEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y, TPoint DragPoint)>;

// Makes the image's picture a 24-bit bitmap when it holds another kind of graphic (a
// JPEG, a PNG …), in place. Errors are swallowed: the picture keeps what it has.
void EnsureImageBitmap24(TImage* image);

// ---------------------------------------------------------------------------
// Shows one bitmap at one of the zoom factors. Zoomed out, it paints from a smoothed
// display-size copy built once per zoom or picture change; at 1x and above it stretches
// only the source pixels under the area being repainted, never a magnified bitmap.
class TZoomImage : public TWinControl {
public:
    explicit TZoomImage(TComponent* AOwner);
    ~TZoomImage() override;

    // The bound image (the owner's; not owned). Setting it shows its picture at the current
    // factor, keeping the picture point at a scroll box's centre there; nullptr empties
    // the view. The owner clears it before freeing that image.
    TImage* ziZoomImage() const { return image_; }
    void SetziZoomImage(TImage* image);
    // Shows a bitmap of the caller's (not owned; the image binding is cleared). A scroll
    // box is not recentred.
    void SetBitmap(TBitmap* bitmap);
    // Moves the view to the origin and reloads the bound image (which must be set).
    void ReloadImage();

    TziZoomFactor ziZoomFactor() const { return factor_; }
    // Also when the value is the current one: the view is sized again.
    void SetziZoomFactor(TziZoomFactor factor);
    static double ZoomFactorScale(TziZoomFactor factor) { return controls::ZoomScaleOf(factor); }
    double GetScale() const { return static_cast<double>(numerator_) / denominator_; }
    int Numerator() const { return numerator_; }
    int Denominator() const { return denominator_; }
    double DrawingScale() const { return drawScale_; }

    // The colour under view point (x, y) and the source pixel there.
    TColor GetImagePixel(int x, int y, int& imgX, int& imgY);

    // With false the view leaves its painting to the default handling (its owner draws
    // over it by other means meanwhile).
    void SetPaintEnabled(bool enabled);
    bool PaintEnabled() const { return paintEnabled_; }

    // The background of every area that shows no picture (teal by default).
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // What the view paints from: the source bitmap, and the reduced copy (empty at 1x and above).
    TBitmap* SourceBitmap() const { return source_; }
    const TBitmap& ReducedBitmap() const { return reduced_; }

    // Paints view rectangle `r` onto `dc` (whose origin is the view's).
    void PaintRect(TCanvas& dc, const TRect& r);
    // Notices that the bound picture (or the bitmap's size) changed and follows it.
    void CheckSource();

    TNotifyEvent ziOnImageAltered;
    TNotifyEvent ziOnBitmapAltered;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void LoadFromImage(TImage* image);
    void LoadFromBitmap(TBitmap* bitmap);
    // Builds the reduced copy while zoomed out; `width`, `height` become its size then.
    void BuildReducedBitmap(int& width, int& height);
    void StoreFactor(TziZoomFactor factor);
    void FillBackground(TCanvas& dc, const TRect& r);

    TImage* image_ = nullptr;
    TBitmap* source_ = nullptr;
    TBitmap reduced_;
    TziZoomFactor factor_ = x01;
    int numerator_ = 1;
    int denominator_ = 1;
    double drawScale_ = 1.0;
    int rememberedWidth_ = 0;
    int rememberedHeight_ = 0;
    int busy_ = 0;
    int smoothMode_ = 2;
    bool paintEnabled_ = true;
    TColor color_ = clTeal;
};

// ---------------------------------------------------------------------------
// A scroll box with a repeated background texture fixed to the content, whose content
// can be dragged with the hand (ziScrollAround).
class TScrollBoxTiled : public TScrollBox {
public:
    explicit TScrollBoxTiled(TComponent* AOwner);
    ~TScrollBoxTiled() override;

    // The owner's image whose picture is the tile; it holds the pattern twice across and
    // twice down. Cleared by itself when that image goes.
    TImage* ziMarbleTile() const { return tile_; }
    void SetziMarbleTile(TImage* image);
    bool ziScrollAround() const { return scrollAround_; }
    void SetziScrollAround(bool value);
    void SetOpenHandCursor();

    // Where the last drag step ended (box coordinates), or (-1, -1) without a drag.
    TPoint DragPoint() const { return dragPoint_; }
    bool DownOverChild() const { return downOverChild_; }
    void SetDownOverChild(bool v) { downOverChild_ = v; }
    // Whether a scroll bar is needed (the content is larger than the box).
    bool ScrollBarVisible() const;

    // The hand-drag handlers; the box installs them in its own mouse events and the
    // hook calls them for input over its children. X, Y in box coordinates.
    void HandMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void HandMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void HandMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // Paints the tile over box client rectangle `area` of `dc`, whose origin is the box
    // client origin (an empty area: the whole box).
    void PaintTiledBackground(TCanvas& dc, const TRect& area);

    TMouseDragItEvent ziOnDragIt;
    TMouseMoveEvent ziOnScrollIt;
    // The box's own published mouse events, kept apart from the slots the hand drag uses.
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool CanDragScroll(TShiftState shift) const;
    void DragScroll(TShiftState shift, TPoint cursor);
    void ShowClosedHand();
    void ShowOpenHand();
    void SetBoxCursor(TCursor cursor);

    TImage* tile_ = nullptr;
    QMetaObject::Connection tileGone_;
    bool scrollAround_ = true;
    TPoint dragPoint_{-1, -1};
    bool downOverChild_ = false;
};

namespace controls {

// The one hook on the application's input that passes mouse input over a box's children
// to the box, so the hand drag works over the picture too. Nothing is ever swallowed:
// every event still reaches its own control. It is an event filter of its own on the
// application rather than a link in Application->OnMessage, so the owners keep that slot
// to themselves and no chain of handlers can be broken by one of them.
class TProcessMessages : public QObject {
public:
    TProcessMessages();
    ~TProcessMessages() override;

    void RegisterBox(TScrollBoxTiled* box);
    void UnregisterBox(TScrollBoxTiled* box);
    const std::vector<TScrollBoxTiled*>& Boxes() const { return boxes_; }

    enum class MouseKind { Move, LeftDown, RightDown, LeftUp, RightUp };
    // Routes one mouse event that arrived at `window` (at `globalPos`) to `box`.
    static void RouteMouse(TScrollBoxTiled* box, MouseKind kind, QWidget* window, QPoint globalPos,
                           TShiftState shift);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<TScrollBoxTiled*> boxes_;
    bool installed_ = false;
};

// The program-wide instance, made on first use (it needs the application object).
TProcessMessages& ScrollBoxHook();

}  // namespace controls
