// xp_button.cpp — face, shape, mouse, keyboard and default-frame rules of the XP push button.
#include "controls/xp/xp_button.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/vcl/forms/imglist.h"

namespace controls {

namespace {
// The control a focused widget belongs to (a wrapped Qt widget's owner).
TControl* ControlOf(QWidget* w) {
    // The walk starts at the widget itself and ends at the first TControl on the way up. A null
    // widget, as when the application loses the focus, gives nullptr.
    for (; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w)) return c;
    return nullptr;
}
}  // namespace

TxpButton::TxpButton(TComponent* AOwner) : TCustomControl(AOwner) {
    InitSize(75, 25);
    SetTabStop(true);
    setMouseTracking(true);
    setAutoFillBackground(false);
    glyphs_.OnGlyphChange = [this](TDsGlyph*) { Invalidate(); };
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                   [this](QWidget*, QWidget* now) { FocusMoved(now); });
    RebuildRegion();
}

TxpButton::~TxpButton() {
    if (images_ && imagesLink_) images_->RemoveListener(imagesLink_);
    // The base destructors can still move the focus, and Qt would drop this connection only in
    // QObject's destructor, after the members FocusMoved reads are gone.
    QObject::disconnect(focusWatch_);
    glyphs_.OnGlyphChange = nullptr;
}

void TxpButton::SetSpacing(int v) {
    if (v == spacing_) return;
    spacing_ = v;
    Repaint();
}

void TxpButton::SetMargin(int v) {
    margin_ = std::max(-1, v);
    Invalidate();
}

void TxpButton::SetImages(TImageList* list) {
    // The change link leaves the old list and joins the new one: a change repaints the button,
    // and a list that goes is let go of (the glyph strip serves again).
    if (images_ && imagesLink_) images_->RemoveListener(imagesLink_);
    imagesLink_ = 0;
    images_ = list;
    if (images_)
        imagesLink_ = images_->AddListener([this](TImageList* changed, bool destroyed) {
            if (changed != images_) return;
            if (destroyed) {
                // A list being destroyed is only forgotten, without RemoveListener; with both
                // fields cleared, the destructor and the next SetImages leave it alone.
                imagesLink_ = 0;
                images_ = nullptr;
            }
            Invalidate();
        });
    Repaint();
}

void TxpButton::SetImageIndex(int v) {
    // Smaller values are ignored and the old index stays, unlike SetMargin, which stores -5 as -1.
    if (v < -1) return;
    imageIndex_ = v;
    Invalidate();
}

void TxpButton::SetImageIndexHot(int v) {
    if (v < -1) return;
    imageIndexHot_ = v;
    Invalidate();
}

void TxpButton::SetColor(TColor c) {
    if (c == color_) return;
    parentColor_ = false;
    color_ = c;
    Invalidate();
}

void TxpButton::SetParentColor(bool v) {
    parentColor_ = v;
    Invalidate();
}

void TxpButton::SetColorFocus(TColor c) {
    if (c == colorFocus_) return;
    colorFocus_ = c;
    Repaint();
}

void TxpButton::SetDisabledColor(TDisabledColor v) {
    disabledColor_ = v;
    Repaint();
}

void TxpButton::SetDisabledFaceColor(TColor c) {
    disabledFaceColor_ = c;
    Repaint();
}

void TxpButton::SetDefault(bool v) {
    default_ = v;
    FocusMoved(QApplication::focusWidget());
}

TColor TxpButton::FaceColor() const {
    if (parentColor_ && Parent()) return Parent()->Color();
    return color_;
}

TColor TxpButton::GetDisabledFace() const {
    const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
    return DisabledFaceRGB(false, false, disabledColor_, color_, parentColor, disabledFaceColor_);
}

void TxpButton::FocusMoved(QWidget* now) {
    TControl* focused = ControlOf(now);
    // Each button decides for itself. With OK as the Default button and the focus on Close, OK
    // drops the frame and Close takes it; once the focus moves to an edit field, or to another
    // form, OK shows it again.
    bool show = default_;
    if (focused && focused->ParentForm() == ParentForm() && ParentForm() != nullptr)
        if (auto* b = dynamic_cast<TxpButton*>(focused)) show = b == this;
    if (show != showDefault_) {
        showDefault_ = show;
        Invalidate();
    }
}

// ---- Shape ----

void TxpButton::RebuildRegion() {
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) {
        region_ = QRegion();
        clearMask();
        return;
    }
    // One column and one row more than the button: they stay white, so the black shape never
    // touches the bitmap's right or bottom edge.
    TBitmap shape(w + 1, h + 1, pf24bit);
    TCanvas& c = shape.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, w + 1, h + 1));
    // The system's RoundRect with 6-pixel corners, pixel for pixel: the face's frame lines
    // (from x 2 on the outer rows, x 1 on the second ones) follow exactly this outline.
    c.Brush().SetColor(clBlack);
    const int cut = cornerSize_ / 3;  // 2 pixels off the outer rows, 1 off the second ones
    for (int y = 0; y < h; ++y) {
        // edge is the distance to the nearer of the top and bottom rows. For 75 x 25, rows 0 and
        // 24 are cut by 2 and cover x 2 to 72, rows 1 and 23 are cut by 1 and cover x 1 to 73, and
        // rows 2 to 22 run from 0 to 74.
        const int edge = std::min(y, h - 1 - y);
        const int inset = edge == 0 ? cut : edge == 1 ? cut - 1 : 0;
        c.FillRect(Rect(inset, y, w - inset, y + 1));
    }
    region_ = RegionFromBitmap(shape);
    if (region_.isEmpty())
        clearMask();
    else
        setMask(region_);
}

void TxpButton::SizeChanged() {
    TCustomControl::SizeChanged();
    // Rebuilt on every resize, whatever OnResize a form assigns: a stale shape would cut
    // the face of a resized button.
    RebuildRegion();
    Invalidate();
}

// ---- Painting ----

void TxpButton::DrawFace(TCanvas& c, TColor light, TColor face) {
    const int W = Width(), H = Height();
    const bool enabled = Enabled();
    // A disabled button never draws the black default frame, though showDefault_ may stay set.
    const bool dflt = showDefault_ && enabled;
    TColor top, shade;
    if (enabled) {
        top = light;
        shade = BlendColors(face, clSilver, 75);
    } else {
        top = BlendColors(face, clBlack, 10);
        shade = BlendColors(face, clWhite, 10);
    }
    // Fills from 2 pixels inside each edge; turning the direction round gives the pressed face. It
    // goes first because the inner lines below overwrite its first and last columns.
    FillGradientRect(c, Rect(2, 2, W - 2, H - 2), top, shade, PressedLook() ? fdBottomToTop : fdTopToBottom);
    auto line = [&c](const TRect& r, TColor color) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(color);
        c.FillRect(r);
    };
    const TColor faceRgb = ColorToRGB(face);
    const TColor inner = enabled ? clWhite : shade;
    const TColor second = dflt ? clBlack : shade;
    // Outer ring, then inner lines, then second ring. The bottom and right outer lines are black
    // in every state; with the default frame both rings turn black, giving a frame 2 pixels thick.
    line(Rect(2, 0, W - 2, 1), dflt ? clBlack : faceRgb);
    line(Rect(0, 2, 1, H - 2), dflt ? clBlack : faceRgb);
    line(Rect(2, H - 1, W - 2, H), clBlack);
    line(Rect(W - 1, 2, W, H - 2), clBlack);
    line(Rect(2, 2, 3, H - 2), inner);
    line(Rect(W - 3, 2, W - 2, H - 2), inner);
    line(Rect(2, 1, W - 2, 2), second);
    line(Rect(1, 2, 2, H - 2), second);
    line(Rect(2, H - 2, W - 2, H - 1), second);
    line(Rect(W - 2, 2, W - 1, H - 2), second);
    // The ring lines start at x 2 or y 2, so these single pixels close the second ring at the
    // corners. The mask keeps them: row 1 begins at x 1.
    c.SetPixels(1, 1, second);
    c.SetPixels(1, H - 2, second);
    c.SetPixels(W - 2, 1, second);
    c.SetPixels(W - 2, H - 2, clBlack);
    c.Pen().SetWidth(1);
    // The brush is left clear, so a caller that fills or frames afterwards has to set bsSolid
    // again, as PaintFace does.
    c.Brush().SetStyle(bsClear);
}

void TxpButton::PaintFace(TBitmap& face) {
    const int W = Width(), H = Height();
    face.SetPixelFormat(pf24bit);
    face.SetSize(W, H);
    if (W <= 0 || H <= 0) return;
    TCanvas& c = face.Canvas();
    // What the rounded mask leaves out: the parent's colour (grabs of the button alone show it).
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Parent() ? Parent()->Color() : clBtnFace);
    c.FillRect(Rect(0, 0, W, H));
    c.Font().Assign(Font());
    const TColor disabledFace = GetDisabledFace();
    const bool pressedLook = PressedLook();
    const TPoint offset = pressedLook ? TPoint(1, 1) : TPoint(0, 0);
    const unsigned bidi = layoutDirection() == Qt::RightToLeft ? DT_RIGHT | DT_RTLREADING : 0;
    // One layout serves both caption and glyph, drawn from place further down, so the pressed
    // offset of 1 pixel is given once for the two.
    const GlyphPlacement place = CalcGlyphLayout(c, {.glyph = &glyphs_.Glyph(),
                                                     .layout = glyphs_.Layout(),
                                                     .numGlyphs = glyphs_.Number(),
                                                     .flags = bidi,
                                                     .spacing = spacing_,
                                                     .margin = margin_,
                                                     .caption = Caption(),
                                                     .offset = offset,
                                                     .client = Rect(0, 0, W, H),
                                                     .imageIndex = imageIndex_,
                                                     .images = images_});
    if (Enabled()) {
        DrawFace(c, RGB(251, 251, 251), FaceColor());
        c.Brush().SetStyle(bsClear);
        c.SetBkMode(TRANSPARENT);
        DrawCaptionInRect(c, Caption(), place.textBounds, true, bidi, 0, 0);
        // Both flags are needed: dragging out with the button held clears only mouseInside_, which
        // hides the frame, and hotFrame_ lets it come back on return.
        if (hotFrame_ && mouseInside_) {
            c.Brush().SetStyle(bsSolid);
            c.Brush().SetColor(colorFocus_);
            c.FrameRect(Rect(2, 2, W - 2, H - 2));
        }
        if (hasFocus_) {
            // When pressed, only the left and top edges move in. For 75 x 25 the rectangle goes
            // from (4, 4, 71, 21) to (5, 5, 71, 21).
            const int k = pressedLook ? 5 : 4;
            c.Brush().SetStyle(bsSolid);
            c.DrawFocusRect(Rect(k, k, W - 4, H - 4));
        }
    } else {
        DrawFace(c, clBtnFace, disabledFace);
        c.Brush().SetStyle(bsClear);
        DrawXPText(c, {.text = Caption(),
                       .bounds = place.textBounds,
                       .color = disabledFace,
                       .embossed = true,
                       .format = bidi | DT_SINGLELINE | DT_VCENTER | DT_CENTER});
    }
    DrawXPGlyph(c, {.pos = place.glyphPos,
                    .state = glyphState_,
                    .faceColor = disabledFace,
                    .client = Rect(0, 0, W, H),
                    .images = images_,
                    .imageIndexHot = imageIndexHot_,
                    .imageIndex = imageIndex_,
                    .numGlyphs = glyphs_.Number(),
                    .glyph = &glyphs_.Glyph()});
}

void TxpButton::Paint() {
    // Drawn off screen and copied at once, so the button never flickers.
    TBitmap face;
    PaintFace(face);
    if (!face.Empty()) Canvas().Draw(0, 0, &face);
}

void TxpButton::FontChanged() {
    TCustomControl::FontChanged();
    setAutoFillBackground(false);
    Invalidate();
}

void TxpButton::changeEvent(QEvent* e) {
    TCustomControl::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        glyphState_ = RestingGlyphState();
        Invalidate();
    }
}

// ---- Mouse ----

void TxpButton::enterEvent(QEnterEvent* e) {
    TCustomControl::enterEvent(e);
    mouseInside_ = true;
    glyphState_ = kGlyphHot;
    hotFrame_ = true;
    Repaint();
}

void TxpButton::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    mouseInside_ = false;
    glyphState_ = RestingGlyphState();
    hotFrame_ = false;
    Repaint();
}

void TxpButton::mousePressEvent(QMouseEvent* e) {
    TCustomControl::mousePressEvent(e);  // OnMouseDown
    if (e->button() != Qt::LeftButton) return;
    leftPress_ = true;
    glyphState_ = kGlyphHot;
    if (pressed_) return;
    pressed_ = true;
    if (!Focused() && CanFocus()) SetFocus();
    Repaint();
}

void TxpButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // No double clicks: the second press is a press like the first.
    mousePressEvent(e);
}

void TxpButton::mouseMoveEvent(QMouseEvent* e) {
    TCustomControl::mouseMoveEvent(e);  // OnMouseMove
    const bool inside = rect().contains(e->position().toPoint());
    if (inside != mouseInside_) {
        // Qt sends no leave while a button is held: the position tells.
        mouseInside_ = inside;
        Invalidate();
    }
}

void TxpButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    e->accept();
    // As in the class library, the click comes first, then the mouse-up.
    if (e->button() == Qt::LeftButton && leftPress_) {
        // Cleared before the click, so a release arriving while OnClick still runs, say from a
        // nested event loop, cannot click again.
        leftPress_ = false;
        if (rect().contains(p)) {
            // Hands the corner test to Click, which looks at it only while pressed_ is on; that is
            // why pressed_ is cleared further down, after the click. A release at (0, 0) lies in
            // the rectangle but outside the region, so Click returns without OnClick. The flag
            // then goes back to true for clicks by code.
            releaseInRegion_ = region_.isEmpty() || region_.contains(p);
            Click();
            releaseInRegion_ = true;
        }
    }
    // The base handler is not called, so OnMouseUp is fired here. Any button other than right and
    // middle is reported as left.
    if (OnMouseUp)
        OnMouseUp(this,
                  e->button() == Qt::RightButton    ? mbRight
                  : e->button() == Qt::MiddleButton ? mbMiddle
                                                    : mbLeft,
                  ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
    // Enabled is read now, after both handlers, because either may have disabled the button.
    if (!Enabled())
        glyphState_ = kGlyphDisabled;
    else
        glyphState_ = rect().contains(p) ? kGlyphHot : kGlyphNormal;
    pressed_ = false;
    Repaint();
}

void TxpButton::Click() {
    if (pressed_ && !releaseInRegion_) return;  // released over a cut-off corner
    DoClick();
}

void TxpButton::DoClick() {
    if (!Enabled()) return;
    // Written even when it is mrNone, which replaces what the form held. OnClick comes afterwards,
    // so a result set by the handler wins.
    if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TCustomControl::Click();  // OnClick
    // OnClick may have moved the window or opened another over it, so the hover state is taken
    // afresh from the real cursor position.
    UpdateHover();
}

void TxpButton::UpdateHover() {
    const bool inside = rect().contains(mapFromGlobal(QCursor::pos()));
    if (!inside) {
        mouseInside_ = false;
        glyphState_ = RestingGlyphState();
        hotFrame_ = false;
    } else if (!mouseInside_) {
        mouseInside_ = true;
        hotFrame_ = true;
    }
    if (isVisible()) Repaint();
}

// ---- Keyboard ----

bool TxpButton::HandleKeyDown(QKeyEvent* e) {
    if (!pressed_ && VirtualKeyFromQt(e->key()) == VK_SPACE && !e->isAutoRepeat()) {
        pressed_ = true;
        spaceDown_ = true;
        Invalidate();
    }
    return TCustomControl::HandleKeyDown(e);
}

bool TxpButton::HandleKeyUp(QKeyEvent* e) {
    // Held keys repeat as release-press pairs; only the real release counts.
    if (e->isAutoRepeat() || !spaceDown_) return false;
    // The release of any key ends a pending space press and clicks the button.
    if (pressed_) {
        // pressed_ and, in KeyboardClick, spaceDown_ go off before OnClick, so the handler sees a
        // raised button. If a mouse click cleared pressed_ while space was held, this branch is
        // skipped and space does not click a second time.
        pressed_ = false;
        Invalidate();
        KeyboardClick();
    }
    const bool swallowed = TCustomControl::HandleKeyUp(e);
    spaceDown_ = false;
    Invalidate();
    return swallowed;
}

void TxpButton::KeyboardClick() {
    // Goes straight to DoClick: a key has no release point, so the corner test in Click does not
    // apply.
    spaceDown_ = false;
    DoClick();
}

bool TxpButton::DialogKey(Word key) {
    // Return belongs to the button showing the default frame, so a focused button takes it before
    // the Default one. Escape looks only at cancel_.
    const bool mine = (key == VK_RETURN && showDefault_) || (key == VK_ESCAPE && cancel_);
    if (!mine || !CanFocus()) return false;
    KeyboardClick();
    return true;
}

bool TxpButton::DialogChar(char accel) {
    if (accel == 0 || AcceleratorOf(Caption()) != accel) return false;
    if (!Enabled() || !Visible() || !ParentCanTakeAccelerator(this)) return false;
    // The accelerator clicks without taking the focus, unlike TCheckControl, which moves the focus
    // first.
    Click();
    UpdateHover();
    return true;
}

// ---- Focus ----

void TxpButton::focusInEvent(QFocusEvent* e) {
    TCustomControl::focusInEvent(e);
    if (!hasFocus_) {
        hasFocus_ = true;
        Invalidate();
    }
}

void TxpButton::focusOutEvent(QFocusEvent* e) {
    TCustomControl::focusOutEvent(e);
    if (hasFocus_) {
        hasFocus_ = false;
        Invalidate();
    }
}

void TxpButton::showEvent(QShowEvent* e) {
    TCustomControl::showEvent(e);
    WatchDialogKeys(this);
    // The focus may have settled before this button was shown, so the default frame is brought up
    // to date here.
    FocusMoved(QApplication::focusWidget());
}

}  // namespace controls
