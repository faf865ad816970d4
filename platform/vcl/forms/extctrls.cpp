// extctrls.cpp — panels, bevels, images, paint boxes, scroll boxes and timers.
#include "platform/vcl/forms/extctrls.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

// Draws the simple visual controls and manages a scrolling container. Panels and bevels share the
// frame drawing here, which paints one-pixel rings inwards and returns the rectangle left inside,
// so calls can be chained. Property setters store a value and ask for a repaint, and those that
// change the room for aligned children realign them too. An image works out its target rectangle
// at each paint, while the scroll box resizes an inner area whenever its viewport changes.
TRect DrawBevelFrame(TCanvas& canvas, TRect r, TBevelCut cut, int width) {
    if (cut == bvNone || width <= 0) return r;
    const TColor light = cut == bvRaised ? clBtnHighlight : clBtnShadow;
    const TColor dark = cut == bvRaised ? clBtnShadow : clBtnHighlight;
    for (int i = 0; i < width; ++i) {
        // A width larger than the rectangle has room for stops here instead of turning it inside
        // out.
        if (r.Width() <= 0 || r.Height() <= 0) break;
        if (cut != bvSpace) {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(light);
            canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
            canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
            // The dark edges come second, so they own the top right and bottom left corners.
            canvas.Brush().SetColor(dark);
            canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
            canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
        }
        // bvSpace draws nothing but still takes up its width.
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    return r;
}

// ---------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clBtnFace);
    InitSize(185, 41);
}

// Must add up the same insets as Paint, or aligned children would cover the frame. A single
// border, a border width of 2 and two bevels of width 1 give 1 + 2 + 1 + 1 = 5.
int TPanel::FrameWidth() const {
    int w = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
    if (bevelOuter_ != bvNone) w += bevelWidth_;
    if (bevelInner_ != bvNone) w += bevelWidth_;
    return w;
}

TRect TPanel::AlignRect() {
    const int f = FrameWidth();
    TRect r = ClientRect();
    // The far edges never pass the near ones: a panel 6 wide with a frame of 5 gives 5 to 5, an
    // empty width, not 5 to 1.
    r = Rect(r.Left + f, r.Top + f, std::max(r.Left + f, r.Right - f), std::max(r.Top + f, r.Bottom - f));
    return r;
}

void TPanel::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    if (borderStyle_ == bsSingle) {
        c.Brush().SetColor(clWindowFrame);
        c.FrameRect(r);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    r = DrawBevelFrame(c, r, bevelOuter_, bevelWidth_);
    r = Rect(r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_, r.Bottom - borderWidth_);
    r = DrawBevelFrame(c, r, bevelInner_, bevelWidth_);
    if (showCaption_ && !Caption().empty()) {
        // A clear brush keeps the text from painting a background over the panel.
        c.Brush().SetStyle(bsClear);
        c.Font().Assign(Font());
        // Left alignment needs no flag of its own, as it is the default of DrawText.
        unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
        if (alignment_ == taCenter) flags |= DT_CENTER;
        if (alignment_ == taRightJustify) flags |= DT_RIGHT;
        TRect tr = r;
        DrawText(c, Caption(), tr, flags);
    }
    if (OnPaint) OnPaint(this);
}

void TPanel::SetBevelInner(TBevelCut b) {
    bevelInner_ = b;
    // The frame width depends on whether this bevel is present, so the aligned children must be
    // placed again.
    Realign();
    update();
}
void TPanel::SetBevelOuter(TBevelCut b) {
    bevelOuter_ = b;
    Realign();
    update();
}
void TPanel::SetBevelWidth(int w) {
    // At least 1, so a bevel is removed with bvNone and not with a zero width.
    bevelWidth_ = std::max(1, w);
    Realign();
    update();
}
void TPanel::SetBorderWidth(int w) {
    borderWidth_ = std::max(0, w);
    Realign();
    update();
}
void TPanel::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    Realign();
    update();
}
void TPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    update();
}
void TPanel::SetShowCaption(bool v) {
    showCaption_ = v;
    update();
}

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(50, 50);
}

void TBevel::SetShape(TBevelShape s) {
    shape_ = s;
    update();
}
void TBevel::SetStyle(TBevelStyle s) {
    style_ = s;
    update();
}

void TBevel::Paint() {
    TCanvas& c = Canvas();
    const TRect r = ClientRect();
    // The first colour goes to the upper or left line of a pair; swapping the two turns a groove
    // into a ridge.
    const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    c.Brush().SetStyle(bsSolid);
    auto line = [&](TColor col, const TRect& lr) {
        c.Brush().SetColor(col);
        c.FillRect(lr);
    };
    switch (shape_) {
        case bsBox:
            DrawBevelFrame(c, r, style_ == bsLowered ? bvLowered : bvRaised, 1);
            break;
        case bsFrame:
            c.Brush().SetColor(first);
            // Two frames offset by one pixel make the groove: at 50 by 50 the first spans 0 to 49
            // and the second 1 to 50, painted over the first where they cross.
            c.FrameRect(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1));
            c.Brush().SetColor(second);
            c.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom));
            break;
        case bsTopLine:
            line(first, Rect(0, 0, r.Right, 1));
            line(second, Rect(0, 1, r.Right, 2));
            break;
        case bsBottomLine:
            line(first, Rect(0, r.Bottom - 2, r.Right, r.Bottom - 1));
            line(second, Rect(0, r.Bottom - 1, r.Right, r.Bottom));
            break;
        case bsLeftLine:
            line(first, Rect(0, 0, 1, r.Bottom));
            line(second, Rect(1, 0, 2, r.Bottom));
            break;
        case bsRightLine:
            line(first, Rect(r.Right - 2, 0, r.Right - 1, r.Bottom));
            line(second, Rect(r.Right - 1, 0, r.Right, r.Bottom));
            break;
        case bsSpacer:
            break;
    }
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(105, 105);
    // Runs when the picture reports a change, so an auto-sized image takes the new size before it
    // is repainted.
    picture_.OnChange = [this](TPicture*) {
        AdjustSize();
        update();
    };
}

void TImage::SetStretch(bool v) {
    stretch_ = v;
    update();
}
void TImage::SetCenter(bool v) {
    center_ = v;
    update();
}
void TImage::SetProportional(bool v) {
    proportional_ = v;
    update();
}
void TImage::SetTransparent(bool v) {
    transparent_ = v;
    if (TGraphic* g = picture_.Graphic()) g->SetTransparent(v);
    update();
}
void TImage::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustSize();
}

void TImage::AdjustSize() {
    // Without a picture the control keeps its size instead of collapsing to nothing.
    if (!autoSize_ || picture_.Width() <= 0 || picture_.Height() <= 0) return;
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

TRect TImage::DestRect() {
    const int pw = picture_.Width();
    const int ph = picture_.Height();
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    int w = pw;
    int h = ph;
    const bool tooBig = pw > cw || ph > ch;
    // Without stretch, a proportional picture is only ever shrunk; with stretch it is enlarged
    // too. A 400 by 200 picture in a 100 by 100 control has scale 0.25 and becomes 100 by 50.
    if (proportional_ && pw > 0 && ph > 0 && (stretch_ || tooBig)) {
        // The largest size of the picture's shape that fits the control.
        const double scale = std::min(double(cw) / pw, double(ch) / ph);
        // Rounding down could lose a thin picture: a height of 2 at scale 0.1 would be 0, so 1 is
        // the least.
        w = std::max(1, static_cast<int>(pw * scale));
        h = std::max(1, static_cast<int>(ph * scale));
    } else if (stretch_) {
        w = cw;
        h = ch;
    }
    TRect r = Rect(0, 0, w, h);
    // For a picture larger than the control the offset is negative, which shows its middle: 200
    // wide in 100 starts at -50.
    if (center_) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint() {
    TCanvas& c = Canvas();
    TGraphic* g = picture_.Graphic();
    if (g && !g->Empty()) {
        // The graphic may have been loaded after the property was set, so the flag is brought into
        // line before drawing.
        if (g->Transparent() != transparent_) g->SetTransparent(transparent_);
        c.StretchDraw(DestRect(), g);
    }
    if (OnPaint) OnPaint(this);
}

// ---------------------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(105, 105);
}

// ---------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
    scroll_ = new QScrollArea(this);
    area_ = new QWidget;  // owned by the scroll area
    scroll_->setWidget(area_);
    // The area keeps the size given by UpdateScrollRange; if Qt resized it to the viewport, that
    // size would be lost.
    scroll_->setWidgetResizable(false);
    // Viewport resizes reach eventFilter this way, including those caused by a scroll bar
    // appearing.
    scroll_->viewport()->installEventFilter(this);
    SetInnerWidget(scroll_);
    SetColor(clBtnFace);
    InitSize(185, 41);
    SetBorderStyle(bsSingle);
    UpdateScrollRange();
}

// Aligned children are fitted to the visible viewport, not to the larger scrolled area.
TRect TScrollBox::AlignRect() {
    const QSize vp = scroll_->viewport()->size();
    return Rect(0, 0, vp.width(), vp.height());
}

void TScrollBox::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    scroll_->setFrameShape(s == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::SetAutoScroll(bool v) {
    autoScroll_ = v;
    UpdateScrollRange();
}

int TScrollBox::HorzScrollPosition() const {
    return scroll_->horizontalScrollBar()->value();
}
void TScrollBox::SetHorzScrollPosition(int v) {
    scroll_->horizontalScrollBar()->setValue(v);
}
int TScrollBox::VertScrollPosition() const {
    return scroll_->verticalScrollBar()->value();
}
void TScrollBox::SetVertScrollPosition(int v) {
    scroll_->verticalScrollBar()->setValue(v);
}

void TScrollBox::UpdateScrollRange() {
    // Resizing the area can show or hide a scroll bar, which resizes the viewport and comes back
    // here through eventFilter; the flag stops that recursion.
    if (updating_) return;
    updating_ = true;
    const QSize vp = scroll_->viewport()->size();
    // The area is never smaller than the viewport, and with automatic scrolling off it is exactly
    // that size, leaving nothing to scroll.
    int w = vp.width();
    int h = vp.height();
    if (autoScroll_) {
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            // Aligned controls take their size from the viewport, so counting them would let the
            // range feed on itself.
            if (!c->Visible() || c->Align() != alNone) continue;
            // In a viewport 200 wide, a control at 180 with width 50 stretches the area to 230.
            w = std::max(w, c->Left() + c->Width());
            h = std::max(h, c->Top() + c->Height());
        }
    }
    if (area_->size() != QSize(w, h)) area_->resize(w, h);
    updating_ = false;
}

void TScrollBox::ScrollInView(TControl* control) {
    if (control) scroll_->ensureWidgetVisible(control, 0, 0);
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize) {
        UpdateScrollRange();
        Realign();
    }
    // The event is only observed here, and still goes on to the base class.
    return TWinControl::eventFilter(watched, e);
}

