// zoom_image.cpp — the zoomable picture view, the tiled hand-drag scroll box and the
// hook that routes mouse input over a box's children to the box.
#include "controls/view/zoom_image.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "formats/raster/picture_drawing.h"

using controls::ZoomFraction;

// Makes sure the image holds a TBitmap, so that the code which casts its graphic to TBitmap can
// use it. A null image, an empty picture and one that already holds a bitmap are left alone,
// whatever the bitmap's pixel format; another kind of graphic is drawn onto a 24-bit copy that
// takes its place in the picture.
void EnsureImageBitmap24(TImage* image) {
    if (!image) return;
    TPicture& picture = image->Picture();
    TGraphic* g = picture.Graphic();
    if (!g || dynamic_cast<TBitmap*>(g)) return;
    try {
        const int w = std::abs(picture.Width()), h = std::abs(picture.Height());
        auto copy = std::make_unique<TBitmap>(w, h, pf24bit);
        if (w > 0 && h > 0) copy->Canvas().Draw(0, 0, g);
        picture.TakeGraphic(std::move(copy));
    } catch (...) {
        // The picture keeps whatever state the failure left; the view then shows what
        // TPicture::Bitmap makes of it, or nothing.
    }
}

// ---------------------------------------------------------------------------
// TZoomImage

TZoomImage::TZoomImage(TComponent* AOwner) : TWinControl(AOwner) {
    // Opaque: the view paints every pixel it covers, so neither Qt nor the box behind
    // it erases first (no flicker).
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
    InitSize(64, 64);
    StoreFactor(x01);
}

TZoomImage::~TZoomImage() = default;

// Keeps the factor, its fraction and the drawing scale in step. x03 gives 3/1 and a drawing scale
// of 3.0; xFourth gives 1/4 but a drawing scale of 1.0, because the reduced bitmap is already a
// quarter in size and is painted one to one.
void TZoomImage::StoreFactor(TziZoomFactor factor) {
    factor_ = factor;
    const ZoomFraction f = controls::ZoomFractionOf(factor);
    numerator_ = f.numerator;
    denominator_ = f.denominator;
    drawScale_ = denominator_ == 1 ? static_cast<double>(numerator_) : 1.0;
}

void TZoomImage::SetColor(TColor color) {
    color_ = color;
    update();
}

void TZoomImage::SetPaintEnabled(bool enabled) {
    paintEnabled_ = enabled;
    update();
}

void TZoomImage::SetziZoomImage(TImage* image) {
    if (image) {
        LoadFromImage(image);
        // Setting the same factor again is not redundant: it sizes the view from the source and
        // the fraction, and recentres it when the parent is a scroll box.
        SetziZoomFactor(factor_);
        update();
    } else {
        image_ = nullptr;
        source_ = nullptr;
        update();
    }
}

void TZoomImage::SetBitmap(TBitmap* bitmap) {
    LoadFromBitmap(bitmap);
    update();
}

void TZoomImage::ReloadImage() {
    if (!image_) return;  // nothing bound: nothing to reload (the caller's mistake is harmless)
    // Moves the view back to the origin first; LoadFromImage then keeps that position and replaces
    // only the size.
    SetBounds(0, 0, Width(), Height());
    LoadFromImage(image_);
}

// Binds the view to an image's bitmap without owning either. The image must not be null, as it is
// dereferenced; the callers test for that.
void TZoomImage::LoadFromImage(TImage* image) {
    EnsureImageBitmap24(image);
    image_ = image;
    TPicture& picture = image->Picture();
    source_ = &picture.Bitmap();
    int w = static_cast<int>(std::abs(picture.Width()) * drawScale_);
    int h = static_cast<int>(std::abs(picture.Height()) * drawScale_);
    // Takes w and h by reference. At 1x and above they stay as computed; zoomed out they become
    // the reduced bitmap's size, so this call must come before SetBounds.
    BuildReducedBitmap(w, h);
    SetBounds(Left(), Top(), w, h);
    // CheckSource compares these with the source's size to notice that the picture was changed
    // from outside.
    rememberedWidth_ = picture.Width();
    rememberedHeight_ = picture.Height();
}

// Binds a bare bitmap, which the caller keeps and which must outlive its use here. Null empties
// the view's contents but leaves its bounds as they are.
void TZoomImage::LoadFromBitmap(TBitmap* bitmap) {
    image_ = nullptr;
    source_ = bitmap;
    if (!bitmap) {
        reduced_.SetSize(0, 0);
        rememberedWidth_ = rememberedHeight_ = 0;
        return;
    }
    int w = static_cast<int>(std::abs(bitmap->Width()) * drawScale_);
    int h = static_cast<int>(std::abs(bitmap->Height()) * drawScale_);
    BuildReducedBitmap(w, h);
    SetBounds(Left(), Top(), w, h);
    rememberedWidth_ = bitmap->Width();
    rememberedHeight_ = bitmap->Height();
}

// Rebuilds the scaled-down copy that is painted while zoomed out. With a denominator of 1, or no
// source, the copy is emptied, and that emptiness is what makes PaintRect read the source itself.
void TZoomImage::BuildReducedBitmap(int& width, int& height) {
    if (denominator_ == 1 || !source_) {
        reduced_.SetSize(0, 0);
        return;
    }
    // A 1000 x 750 source at 1/4 gives 250 x 188: 750 / 4 is 187.5, and a half goes to the even
    // neighbour.
    const TSize size = controls::ReducedBitmapSize(source_->Width(), source_->Height(), {1, denominator_});
    reduced_.SetSize(0, 0);
    reduced_.SetPixelFormat(pf24bit);
    reduced_.SetSize(size.cx, size.cy);
    // A failure leaves a 1 x 1 bitmap; the view keeps its size and paints the rest as background.
    formats::SmoothDrawPicture(true, true, &reduced_, *source_, nullptr, Rect(0, 0, size.cx, size.cy),
                               smoothMode_);
    // SetziZoomFactor can leave a drawing scale below 1 when it runs without a source. The copy
    // already has the final size, so painting it at such a scale would shrink it twice.
    drawScale_ = 1.0;
    width = size.cx;
    height = size.cy;
}

// Changes the zoom. Without a source only the numbers are stored for the next load. Otherwise the
// view is resized, kept centred on the same picture point if its parent is a scroll box, and given
// a new reduced bitmap.
void TZoomImage::SetziZoomFactor(TziZoomFactor factor) {
    if (!source_) {
        factor_ = factor;
        const ZoomFraction f = controls::ZoomFractionOf(factor);
        numerator_ = f.numerator;
        denominator_ = f.denominator;
        // Here the scale is the true ratio, 0.25 for 1/4, unlike in StoreFactor. A later load
        // multiplies by it, after which BuildReducedBitmap overwrites the size and sets the scale
        // to 1.0.
        drawScale_ = static_cast<double>(numerator_) / denominator_;
        return;
    }
    // Must run before the sizes are read below, since the source may have been replaced or resized
    // since the last load.
    CheckSource();
    if (!source_) return;  // the check emptied the view
    const ZoomFraction next = controls::ZoomFractionOf(factor);
    auto* box = dynamic_cast<TScrollBox*>(Parent());
    if (box) {
        // Holds back painting while the view has its new size but the box still has its old scroll
        // position.
        box->setUpdatesEnabled(false);
        controls::ZoomCentreInput in;
        const TRect client = box->AlignRect();
        in.clientWidth = client.Width();
        in.clientHeight = client.Height();
        in.scrollX = box->HorzScrollPosition();
        in.scrollY = box->VertScrollPosition();
        // Children of our scroll box sit at content coordinates; the arithmetic wants them
        // relative to the visible area.
        in.viewLeft = Left() - in.scrollX;
        in.viewTop = Top() - in.scrollY;
        in.sourceWidth = source_->Width();
        in.sourceHeight = source_->Height();
        // Still the old fraction: StoreFactor must not run before this is read, or the centre
        // pixel would be worked out at the wrong scale.
        in.oldFraction = {numerator_, denominator_};
        in.newFraction = next;
        // Example across: client width 400, view at content 0, scroll 100, going from 1x to 2x.
        // The centre shows source pixel (200 + 100) / 1 = 300, and the new scroll is 2 * 300 - 200
        // = 400, which puts that pixel at 600 - 400 = 200 again.
        const controls::ZoomCentreResult out = controls::ZoomAroundCentre(in);
        SetBounds(Left(), Top(), out.viewSize.cx, out.viewSize.cy);
        // The range has to follow the new view size before the positions are set, or they would be
        // limited by the old range.
        box->UpdateScrollRange();
        box->SetHorzScrollPosition(out.scroll.X);
        box->SetVertScrollPosition(out.scroll.Y);
        StoreFactor(factor);
        box->setUpdatesEnabled(true);
        box->Invalidate();
    } else {
        StoreFactor(factor);
        const TSize s = controls::ScaledViewSize(source_->Width(), source_->Height(), next);
        SetBounds(Left(), Top(), s.cx, s.cy);
    }
    int w = Width(), h = Height();
    // Needs the new denominator, so it follows StoreFactor. The size it may write to w and h is
    // not used, because the bounds were already set from the same division.
    BuildReducedBitmap(w, h);
    update();
}

// Reloads when the bound picture is no longer the one that was loaded, and then tells the owner.
// Only the bitmap's identity and size are compared; pixels edited in place at the same size are
// picked up by ReloadImage.
void TZoomImage::CheckSource() {
    // A counter rather than a flag, because an event handler called below can lead back here;
    // paintEvent draws nothing until the outermost check has ended.
    ++busy_;
    try {
        if (image_) {
            TGraphic* g = image_->Picture().Graphic();
            auto* bitmap = dynamic_cast<TBitmap*>(g);
            if (!bitmap || bitmap != source_ || source_->Width() != rememberedWidth_ ||
                source_->Height() != rememberedHeight_) {
                LoadFromImage(image_);
                if (ziOnImageAltered) ziOnImageAltered(this);
            }
        } else if (source_ &&
                   (source_->Width() != rememberedWidth_ || source_->Height() != rememberedHeight_)) {
            LoadFromBitmap(source_);
            if (ziOnBitmapAltered) ziOnBitmapAltered(this);
        }
    } catch (...) {
        // A source that cannot be read any more (freed or damaged) empties the view instead of painting a
        // stale picture.
        image_ = nullptr;
        source_ = nullptr;
        rememberedWidth_ = rememberedHeight_ = 0;
    }
    --busy_;
}

void TZoomImage::FillBackground(TCanvas& dc, const TRect& r) {
    // Lets PaintRect pass both strips of the plan without asking whether they exist.
    if (r.IsEmpty()) return;
    dc.Brush().SetColor(color_);
    dc.Brush().SetStyle(bsSolid);
    dc.FillRect(r);
}

void TZoomImage::PaintRect(TCanvas& dc, const TRect& r) {
    if (!source_) {
        FillBackground(dc, r);
        return;
    }
    // Zoomed out the reduced copy is read one to one; else the source, stretched.
    const bool useReduced = !reduced_.Empty();
    const TBitmap& read = useReduced ? reduced_ : *source_;
    // At 3x, a repaint from x = 10 to 20 starts in source pixel 3, one view pixel into its block.
    // The plan reads 5 source pixels and draws them from 9 to 24, so the blocks line up with those
    // already on screen; the painter's clip cuts off the excess.
    const controls::PaintPlan plan =
        controls::PlanPaint(r, drawScale_, {numerator_, denominator_}, read.Width(), read.Height());
    if (plan.drawPicture) dc.StretchBitmap(plan.dest, read, plan.source, SRCCOPY);
    FillBackground(dc, plan.rightStrip);
    FillBackground(dc, plan.bottomStrip);
}

void TZoomImage::paintEvent(QPaintEvent* e) {
    if (!paintEnabled_) {
        QWidget::paintEvent(e);
        return;
    }
    if (busy_ > 0) return;  // a half-built source is never painted
    // Done before the painter is opened, as it may resize the view, call a handler or leave
    // source_ null, which is why source_ is tested again below.
    CheckSource();
    QPainter painter(this);
    canvas_.AttachPainter(&painter);
    if (!source_)
        FillBackground(canvas_, ClientRect());
    else
        PaintRect(canvas_, FromQRect(e->rect()));
    // The canvas only borrows the local painter and has to let go of it before the painter is
    // destroyed.
    canvas_.Detach();
}

// Reports the source pixel under a view point and returns its colour. With a scale of 4, x = 9
// gives (9 - 2) / 4 = 1.75, so pixel 2. Zoomed out, the colour comes from the reduced bitmap at
// the view point itself, while imgX and imgY still name the source pixel.
TColor TZoomImage::GetImagePixel(int x, int y, int& imgX, int& imgY) {
    const controls::ImagePixelRef ref = controls::ImagePixelAt(x, y, GetScale());
    imgX = ref.pixel.X;
    imgY = ref.pixel.Y;
    if (ref.fromReduced) return reduced_.PixelColor(x, y);
    return source_ ? source_->PixelColor(imgX, imgY) : clNone;
}

// ---------------------------------------------------------------------------
// TScrollBoxTiled

namespace {

Qt::CursorShape HandShape(TCursor cursor) {
    if (cursor == crHandOpen) return Qt::OpenHandCursor;
    if (cursor == crHandClosed) return Qt::ClosedHandCursor;
    return QtCursorShape(cursor);
}

}  // namespace

TScrollBoxTiled::TScrollBoxTiled(TComponent* AOwner) : TScrollBox(AOwner) {
    // This filter is how the tile gets painted: eventFilter takes over the scrolled area's paint
    // event.
    ClientWidget()->installEventFilter(this);
    // The base class's events are taken for hand dragging. The Hand methods then call this class's
    // own OnMouseDown, OnMouseMove and OnMouseUp, so a user's handlers still run, after the drag
    // logic.
    TControl::OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        HandMouseDown(s, b, sh, x, y);
    };
    TControl::OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { HandMouseMove(s, sh, x, y); };
    TControl::OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        HandMouseUp(s, b, sh, x, y);
    };
    // WParam carries the address of a TCanvas, which must stay valid during the call. The empty
    // rectangle asks TileCells for the whole visible area.
    SetMessageHandler(WM_USER + 1, [this](TMessage& m) {
        if (tile_ && m.WParam != 0) PaintTiledBackground(*reinterpret_cast<TCanvas*>(m.WParam), TRect());
        DefaultHandler(m);
    });
    controls::ScrollBoxHook().RegisterBox(this);
}

TScrollBoxTiled::~TScrollBoxTiled() {
    // The hook keeps plain pointers to boxes, so a box has to be taken off its list before it goes
    // away.
    controls::ScrollBoxHook().UnregisterBox(this);
    ClientWidget()->removeEventFilter(this);
    if (tileGone_) QObject::disconnect(tileGone_);
}

void TScrollBoxTiled::SetziMarbleTile(TImage* image) {
    // Dropped first; otherwise the end of the previous tile image would clear the new tile.
    if (tileGone_) QObject::disconnect(tileGone_);
    EnsureImageBitmap24(image);
    tile_ = image;
    if (image)
        tileGone_ = QObject::connect(image, &QObject::destroyed, ClientWidget(), [this] {
            // The tile image is not owned, so its destruction has to reset the pointer before the
            // next paint.
            tile_ = nullptr;
            ClientWidget()->update();
        });
    ClientWidget()->update();
}

void TScrollBoxTiled::SetziScrollAround(bool value) {
    scrollAround_ = value;
    SetBoxCursor(crDefault);
}

void TScrollBoxTiled::SetOpenHandCursor() {
    SetBoxCursor(crHandOpen);
}

// Decided by the scroll ranges, not by whether a bar widget is shown: true as soon as one
// direction has somewhere to scroll.
bool TScrollBoxTiled::ScrollBarVisible() const {
    const QScrollArea* area = QtScrollArea();
    return area->horizontalScrollBar()->maximum() > area->horizontalScrollBar()->minimum() ||
           area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum();
}

void TScrollBoxTiled::SetBoxCursor(TCursor cursor) {
    TControl::SetCursor(cursor);
    // The class library knows no hand shapes; the desktop's own open and closed hand stand in.
    if (cursor == crHandOpen || cursor == crHandClosed) {
        setCursor(QCursor(HandShape(cursor)));
        InnerWidget()->setCursor(QCursor(HandShape(cursor)));
    }
}

// With nothing to scroll, the default cursor is shown, so a hand does not promise a drag that
// cannot happen.
void TScrollBoxTiled::ShowClosedHand() {
    SetBoxCursor(ScrollBarVisible() ? crHandClosed : crDefault);
}

void TScrollBoxTiled::ShowOpenHand() {
    SetBoxCursor(ScrollBarVisible() ? crHandOpen : crDefault);
}

// Shift with the left button is kept for ziOnDragIt, and a held right button also blocks
// scrolling.
bool TScrollBoxTiled::CanDragScroll(TShiftState shift) const {
    const bool primary = shift & ssLeft;
    return ScrollBarVisible() && !(primary && (shift & ssShift)) && !(shift & ssRight);
}

// Buttons are read from the state the input event carries (Qt already swaps the
// primary button for left-handed users), which is the state when the event happened.
void TScrollBoxTiled::HandMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (scrollAround_) {
        ShowClosedHand();
        // The start of the drag, in box coordinates. DragScroll measures the next movement from
        // here.
        dragPoint_ = {X, Y};
    }
    if (OnMouseDown) OnMouseDown(Sender, Button, Shift, X, Y);
}

void TScrollBoxTiled::HandMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    if (scrollAround_) {
        const bool primary = Shift & ssLeft;
        const bool allowed = primary && CanDragScroll(Shift);
        if (primary)
            ShowClosedHand();
        else
            ShowOpenHand();
        // When Shift is held or nothing can scroll, this is skipped and dragPoint_ stays put, so
        // ziOnDragIt below receives the point where the drag began or last scrolled.
        if (allowed) DragScroll(Shift, {X, Y});
        if (((Shift & ssShift) || !ScrollBarVisible()) && primary && ziOnDragIt)
            ziOnDragIt(this, Shift, X, Y, dragPoint_);
    }
    if (OnMouseMove) OnMouseMove(Sender, Shift, X, Y);
}

void TScrollBoxTiled::DragScroll(TShiftState shift, TPoint cursor) {
    // HandMouseUp stores -1 here, so a movement without a press before it does not scroll.
    if (dragPoint_.X == -1) return;
    // Moving the cursor from x = 100 to 93 is a distance of 7, which falls in the double-speed
    // range: the scroll position grows by 14 and 93 becomes the new drag point.
    const controls::DragStep step = controls::ComputeDragStep(dragPoint_, cursor);
    dragPoint_ = step.newDragPoint;
    SetHorzScrollPosition(HorzScrollPosition() + step.scrollDeltaX);
    SetVertScrollPosition(VertScrollPosition() + step.scrollDeltaY);
    // The positions are read back rather than computed, so the handler sees where the box really
    // ended up at the edge of its range.
    if (ziOnScrollIt) ziOnScrollIt(this, shift, HorzScrollPosition(), VertScrollPosition());
}

void TScrollBoxTiled::HandMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (scrollAround_) {
        dragPoint_ = {-1, -1};
        ShowOpenHand();
    }
    if (OnMouseUp) OnMouseUp(Sender, Button, Shift, X, Y);
}

// Draws the tile over an area given in box client coordinates. No tile or a graphic that is not a
// bitmap draws nothing; a missing or zero-sized graphic fills the visible area with black.
void TScrollBoxTiled::PaintTiledBackground(TCanvas& dc, const TRect& area) {
    if (!tile_) return;
    TGraphic* g = tile_->Picture().Graphic();
    const QSize vp = QtScrollArea()->viewport()->size();
    if (!g || g->Width() == 0 || g->Height() == 0) {
        dc.Brush().SetColor(clBlack);
        dc.Brush().SetStyle(bsSolid);
        dc.FillRect(Rect(0, 0, vp.width(), vp.height()));
        return;
    }
    auto* tile = dynamic_cast<TBitmap*>(g);
    if (!tile) return;
    // The tile bitmap holds two periods each way. A 128 pixel wide tile has a period of 64; at
    // scroll 70 the first cell of an area starting at 0 reads from 6 to 70, still inside the
    // bitmap, so no cell needs splitting at the tile's edge.
    const auto cells = controls::TileCells(area, vp.width(), vp.height(), HorzScrollPosition(),
                                           VertScrollPosition(), tile->Width(), tile->Height());
    for (const controls::TileBlit& c : cells)
        dc.StretchBitmap(Bounds(c.dest.X, c.dest.Y, c.source.Width(), c.source.Height()), *tile, c.source,
                         SRCCOPY);
}

bool TScrollBoxTiled::eventFilter(QObject* watched, QEvent* e) {
    if (tile_ && watched == ClientWidget() && e->type() == QEvent::Paint) {
        // The scrolled area's own paint: the tile, in box client coordinates, leaving out
        // the opaque children (the picture paints itself there).
        QWidget* area = ClientWidget();
        const QRect update = static_cast<QPaintEvent*>(e)->rect();
        QRegion clip(update);
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (c->Visible() && !c->Destroying() && c->testAttribute(Qt::WA_OpaquePaintEvent))
                clip -= c->geometry();
        }
        QPainter painter(area);
        // Set before the translation, because the region is in the scrolled area's own
        // coordinates.
        painter.setClipRegion(clip);
        const QPoint offset = area->pos();  // (-scroll x, -scroll y)
        // Lets the cells be drawn at box client coordinates. At scroll 100, an update at area x =
        // 120 is client x = 20, and drawing at 20 lands on 120 again.
        painter.translate(-offset);
        const TRect client = FromQRect(update.translated(offset));
        auto* tile = dynamic_cast<TBitmap*>(tile_->Picture().Graphic());
        if (tile && !tile->Empty()) {
            // The same cells, each one image copy from the tile converted once per paint.
            const QImage image = tile->toQImage();
            const QSize vp = QtScrollArea()->viewport()->size();
            for (const controls::TileBlit& c :
                 controls::TileCells(client, vp.width(), vp.height(), HorzScrollPosition(),
                                     VertScrollPosition(), tile->Width(), tile->Height()))
                painter.drawImage(QPoint(c.dest.X, c.dest.Y), image, ToQRect(c.source));
        } else {
            // Reached when there is no usable bitmap; PaintTiledBackground then decides between
            // black and nothing.
            TCanvas dc(&painter);
            PaintTiledBackground(dc, client);
            dc.Detach();
        }
        // Ends the event here, so the area's own painting does not cover the tile.
        return true;
    }
    return TScrollBox::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// TProcessMessages

namespace controls {

TProcessMessages::TProcessMessages() {
    // Without an application object there is nothing to filter yet; RegisterBox tries again when a
    // box is added.
    if (qApp) {
        qApp->installEventFilter(this);
        installed_ = true;
    }
}

TProcessMessages::~TProcessMessages() {
    // The hook is a static object and can outlive the application, hence the second test.
    if (installed_ && qApp) qApp->removeEventFilter(this);
}

void TProcessMessages::RegisterBox(TScrollBoxTiled* box) {
    if (!installed_ && qApp) {
        qApp->installEventFilter(this);
        installed_ = true;
    }
    boxes_.push_back(box);
}

void TProcessMessages::UnregisterBox(TScrollBoxTiled* box) {
    auto it = std::find(boxes_.begin(), boxes_.end(), box);
    if (it != boxes_.end()) boxes_.erase(it);
}

namespace {

// Whether `w` lies inside the box's scrolled area below the area itself (one of the box's
// children or a widget of one), and whether it is the box or one of its own parts.
bool IsDescendant(TScrollBoxTiled* box, QWidget* w) {
    QWidget* area = box->ClientWidget();
    if (w == area) return false;
    return area->isAncestorOf(w);
}

bool IsBoxItself(TScrollBoxTiled* box, QWidget* w) {
    return w == box || w == box->InnerWidget() || w == box->QtScrollArea()->viewport() ||
           w == box->ClientWidget();
}

// A visible light (non-windowed) child of the box under box point `p`; disabled ones count.
bool OverGraphicChild(TScrollBoxTiled* box, QPoint p) {
    for (int i = 0; i < box->ControlCount(); ++i) {
        TControl* c = box->Controls(i);
        if (!c->Visible() || !dynamic_cast<TGraphicControl*>(c)) continue;
        // Mapped into the box's coordinates at the time of the call, so the rectangle follows the
        // current scroll position.
        const QRect r(c->mapTo(box, QPoint(0, 0)), c->size());
        if (r.contains(p)) return true;
    }
    return false;
}

}  // namespace

// Feeds the box's hand drag with mouse events that landed on its children. Events on the box
// itself are passed on only if a graphic child lies under the press, or while the flag set by such
// a press is up.
void TProcessMessages::RouteMouse(TScrollBoxTiled* box, MouseKind kind, QWidget* window, QPoint globalPos,
                                  TShiftState shift) {
    if (!box || !window || !box->ziScrollAround()) return;
    // Events carry positions relative to the child that got them; going through global coordinates
    // gives the drag one fixed frame, even as scrolling moves the child.
    const QPoint p = box->mapFromGlobal(globalPos);
    const bool descendant = IsDescendant(box, window);
    switch (kind) {
        case MouseKind::Move:
            if (descendant || box->DownOverChild()) box->HandMouseMove(box, shift, p.x(), p.y());
            break;
        case MouseKind::LeftDown:
        case MouseKind::RightDown: {
            if (!descendant && !IsBoxItself(box, window)) break;
            const bool overChild = OverGraphicChild(box, p);
            if (descendant || overChild) {
                // Keeps moves and the release coming to the box even if they no longer land on a
                // child. Both buttons set it, but only the left one starts a drag.
                if (overChild) box->SetDownOverChild(true);
                if (kind == MouseKind::LeftDown) box->HandMouseDown(box, mbLeft, shift, p.x(), p.y());
            }
            break;
        }
        case MouseKind::LeftUp:
        case MouseKind::RightUp:
            if ((descendant || box->DownOverChild()) && kind == MouseKind::LeftUp)
                box->HandMouseUp(box, mbLeft, shift, p.x(), p.y());
            // Cleared on either button's release, wherever it lands, so that later moves are not
            // taken for part of this press.
            box->SetDownOverChild(false);
            break;
    }
}

// Sees the whole application's events and only watches: each path returns false, so the event
// still reaches its target.
bool TProcessMessages::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease)
        return false;
    // Qt also sends mouse events to the window object, which is not a widget. Leaving those out
    // avoids handling them twice and makes the cast below valid.
    if (boxes_.empty() || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    auto* m = static_cast<QMouseEvent*>(e);
    // Qt offers an event a widget left unaccepted to its parents too; only where it first
    // arrived counts.
    if (w->childAt(m->position().toPoint())) return false;
    MouseKind kind;
    if (t == QEvent::MouseMove) {
        kind = MouseKind::Move;
    } else if (m->button() == Qt::LeftButton) {
        kind = t == QEvent::MouseButtonPress ? MouseKind::LeftDown : MouseKind::LeftUp;
    } else if (m->button() == Qt::RightButton) {
        kind = t == QEvent::MouseButtonPress ? MouseKind::RightDown : MouseKind::RightUp;
    } else {
        return false;
    }
    // On a press the button state already includes the new button; on a release it no longer
    // includes the released one.
    const TShiftState shift = ShiftStateFromQt(m->modifiers(), m->buttons());
    const QPoint global = m->globalPosition().toPoint();
    // A copy: a handler may create or free a box.
    const std::vector<TScrollBoxTiled*> boxes = boxes_;
    // Each box is looked up again in the live list before use, because a handler run for an
    // earlier box may have destroyed it.
    for (TScrollBoxTiled* box : boxes)
        if (std::find(boxes_.begin(), boxes_.end(), box) != boxes_.end())
            RouteMouse(box, kind, w, global, shift);
    return false;
}

// Created on first use, normally by the first box's constructor, and shared by all boxes.
TProcessMessages& ScrollBoxHook() {
    static TProcessMessages hook;
    return hook;
}

}  // namespace controls
