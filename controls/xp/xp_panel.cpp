// xp_panel.cpp — the gradient panel's face and bevels, and the XP combo box's drop-down button.
#include "controls/xp/xp_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>

namespace controls {

// Nests one-pixel bevel rings, paints the gradient panel built from them, and covers the combo
// box's native button with its own. Each Frame3D ring shrinks the caller's rectangle, so
// successive calls nest, and the loop stops once nothing is left. The panel's setters store a
// value and ask for a repaint; Paint takes the two ends from FaceEnds and derives the bevel shades
// from them. For the combo box, eventFilter keeps comboHot_ and repaints the overlay, which passes
// CurrentLook to PaintButton.
void Frame3D(TCanvas& c, TRect& r, TColor topColor, TColor bottomColor, int width) {
    c.Brush().SetStyle(bsSolid);
    for (int i = 0; i < width && r.Width() > 0 && r.Height() > 0; ++i) {
        FrameRing(c, r, topColor, bottomColor);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
}

// ---------------------------------------------------------------------------
// TxpPanel

TxpPanel::TxpPanel(TComponent* AOwner) : TPanel(AOwner) {
    // Qt no longer clears the area before a paint event, so Paint has to cover the face itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
    SetTabStop(false);
}

void TxpPanel::SetBlendDirection(TFillDirection d) {
    if (d == blendDirection_) return;
    blendDirection_ = d;
    BlendChanged();
}

void TxpPanel::SetBlendPercent(int p) {
    if (p == blendPercent_) return;
    blendPercent_ = std::clamp(p, 0, 100);
    BlendChanged();
}

void TxpPanel::SetBlendColorStart(TColor c) {
    if (c == blendColorStart_) return;
    blendColorStart_ = c;
    BlendChanged();
}

void TxpPanel::SetBlendColorEnd(TColor c) {
    if (c == blendColorEnd_) return;
    blendColorEnd_ = c;
    BlendChanged();
}

void TxpPanel::SetBevelColors(TBevelColors b) {
    if (b == bevelColors_) return;
    bevelColors_ = b;
    Invalidate();
}

GradientEnds TxpPanel::FaceEnds() const {
    // Equal colours count as not set, as with the two clGray defaults. Giving both the same colour
    // therefore yields the ends derived from Color, not a flat face in that colour.
    if (blendColorStart_ != blendColorEnd_) return {blendColorStart_, blendColorEnd_};
    return BlendedFaceEnds(Color(), blendPercent_);
}

// Adds up the same frame widths that Paint uses, so aligned children stay off the bevels. With
// BorderWidth 1, both bevels 2 wide and bsSingle, f is 1 + 2 + 2 + 2 = 7, and a 100 x 50 client
// area gives (7, 7, 93, 43). In a panel too small for its frame, right and bottom stop at left and
// top, so the result is empty but not inverted.
TRect TxpPanel::AlignRect() {
    int f = BorderWidth();
    if (BevelOuter() != bvNone) f += BevelWidth();
    if (BevelInner() != bvNone) f += BevelWidth();
    if (BorderStyle() == bsSingle) f += 2;
    const TRect r = ClientRect();
    return Rect(r.Left + f, r.Top + f, std::max(r.Left + f, r.Right - f), std::max(r.Top + f, r.Bottom - f));
}

void TxpPanel::Paint() {
    TCanvas& c = Canvas();
    const GradientEnds ends = FaceEnds();
    const BevelShades shades = PanelBevelColors(ends, bevelColors_ == bcGray);
    const int bw = (BevelInner() != bvNone ? BevelWidth() : 0) + (BevelOuter() != bvNone ? BevelWidth() : 0) +
                   BorderWidth();
    const int f = BorderStyle() != bsNone ? 2 : 0;
    const bool single = BorderStyle() == bsSingle;
    TRect r = ClientRect();
    // Leaves room for the two rings of the single border, which are drawn further down from a
    // fresh rectangle.
    if (single) r = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        if (cut == bvLowered)
            Frame3D(c, r, shades.shadow, shades.highlight, BevelWidth());
        else
            Frame3D(c, r, shades.highlight, shades.shadow, BevelWidth());
    };
    // The order matters: each call shrinks r, so the outer bevel, the border in the panel's colour
    // and the inner bevel land one inside the other.
    bevel(BevelOuter());
    Frame3D(c, r, Color(), Color(), BorderWidth());
    bevel(BevelInner());
    if (single) {
        TRect whole = ClientRect();
        // Two calls are needed because the colours differ: the first takes the outermost ring and
        // shrinks whole, so the black and white ring falls just inside it.
        Frame3D(c, whole, shades.shadow, shades.highlight, 1);
        Frame3D(c, whole, clBlack, clWhite, 1);
    }
    const TRect clip = c.ClipRect();
    // The gradient starts inside all the frames and so leaves them intact. The rectangle is the
    // full face whatever the clip, which keeps the colours the same in a partial repaint.
    FillGradientClipped(c, Rect(bw + f, bw + f, Width() - bw - f, Height() - bw - f), ends.start, ends.end,
                        blendDirection_, 0, clip);
    // Called last, so what the handler draws lies on top of the face.
    if (OnPaint) OnPaint(this);
}

void TxpPanel::SizeChanged() {
    TPanel::SizeChanged();
    // The gradient is stretched over the whole face, so a resize changes old pixels too, not just
    // the newly exposed strip.
    BlendChanged();
}

void TxpPanel::ColorChanged() {
    TPanel::ColorChanged();
    setAutoFillBackground(false);  // the face is painted whole by Paint
}

void TxpPanel::enterEvent(QEnterEvent* e) {
    TPanel::enterEvent(e);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TxpPanel::leaveEvent(QEvent* e) {
    TPanel::leaveEvent(e);
    if (OnMouseExit) OnMouseExit(this);
}

// ---------------------------------------------------------------------------
// TxpComboBox

// The XP button drawn over the native one; the mouse goes through it to the combo box.
class TxpComboBox::ButtonOverlay : public QWidget {
public:
    explicit ButtonOverlay(TxpComboBox* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // PaintButton works in combo box coordinates. Shifting by the overlay's position brings
        // the button's corner, (Width() - 18, 2), to the overlay's own (0, 0).
        p.translate(-pos());
        TCanvas canvas(&p);
        owner_->PaintButton(canvas, owner_->CurrentLook());
        canvas.Detach();
    }

private:
    // Not owned: the combo box is the overlay's Qt parent and destroys it.
    TxpComboBox* owner_;
};

TxpComboBox::TxpComboBox(TComponent* AOwner) : TComboBox(AOwner) {
    overlay_ = new ButtonOverlay(this);  // a Qt child of the combo box
    // Mouse and focus events arrive at the inner Qt combo box, so they have to be watched there.
    QtCombo()->installEventFilter(this);
    QtCombo()->setAttribute(Qt::WA_Hover);
    PlaceOverlay();
}

void TxpComboBox::SetButtonColor(TColor c) {
    if (c == buttonColor_) return;
    buttonColor_ = c;
    overlay_->update();
}

void TxpComboBox::PlaceOverlay() {
    const TRect b = ButtonRect();
    overlay_->setGeometry(b.Left, b.Top, b.Width(), b.Height());
    // Keeps the overlay above its sibling widgets, the native combo box among them.
    overlay_->raise();
    overlay_->show();
}

void TxpComboBox::SizeChanged() {
    TComboBox::SizeChanged();
    // The overlay is null until the constructor has made it.
    if (overlay_) PlaceOverlay();
}

// Read afresh at each paint, so a button change only needs an update of the overlay. Pressed also
// needs comboHot_, while Hover goes by the mouse alone; a disabled combo box is always Plain.
TxpComboBox::ButtonLook TxpComboBox::CurrentLook() const {
    const bool over = QtCombo()->underMouse();
    const bool left = QApplication::mouseButtons() & Qt::LeftButton;
    if (over && !left && Enabled()) return ButtonLook::Hover;
    if (comboHot_ && over && left && Enabled()) return ButtonLook::Pressed;
    return ButtonLook::Plain;
}

void TxpComboBox::PaintButton(TCanvas& c, ButtonLook look) const {
    TRect b = ButtonRect();
    auto frame = [&](TColor color) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(color);
        c.FrameRect(b);
        // b is captured by reference, so the fills and the arrow below use the reduced rectangle.
        // At Width() 100 it goes from (82, 2, 98, 19) to (83, 2, 97, 17).
        b = Rect(b.Left + 1, b.Top, b.Right - 1, b.Bottom - 2);  // shrunk by 1 and moved up by 1
    };
    const TColor keep = c.Brush().Color();
    if (look == ButtonLook::Hover) {
        frame(clBlack);
        FillGradientRect(c, b, RGB(255, 240, 207), RGB(248, 179, 48), fdTopToBottom);
        const TRect inner = Rect(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2);
        FillGradientRect(c, inner, BlendColors(RGB(251, 251, 251), clWhite, 35),
                         BlendColors(clSilver, clWhite, 35), fdTopToBottom);
    } else {
        frame(clGray);
        TColor light = RGB(251, 251, 251), dark = clSilver;
        if (buttonColor_ != 0) {
            const TColor bc = ColorToRGB(buttonColor_);
            light = BlendColors(bc, clWhite, 95);
            // The last argument falls as the tint gets brighter: a Luma of 0 gives 50, 128 gives
            // 25 and 255 gives 0.
            dark =
                BlendColors(bc, clWhite, 50 - Luma(GetRValue(bc), GetGValue(bc), GetBValue(bc)) * 50 / 255);
        }
        // A pressed button runs the same two colours the other way. Enabled is tested again
        // because a caller may pass any look.
        FillGradientRect(c, b, light, dark,
                         look == ButtonLook::Pressed && Enabled() ? fdBottomToTop : fdTopToBottom);
    }
    DrawComboArrow(c, b.Left, b.Top, Enabled());
    c.Brush().SetColor(keep);
}

bool TxpComboBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == QtCombo()) {
        switch (e->type()) {
            case QEvent::Enter:
                comboHot_ = true;
                overlay_->update();
                break;
            case QEvent::Leave:
                comboHot_ = false;
                overlay_->update();
                break;
            // Focus makes the combo box hot as well, and losing it clears the flag even with the
            // mouse still over it.
            case QEvent::FocusIn:
                comboHot_ = true;
                overlay_->update();
                break;
            case QEvent::FocusOut:
                comboHot_ = false;
                overlay_->update();
                break;
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::EnabledChange:
                overlay_->update();
                break;
            default:
                break;
        }
    }
    // The filter only observes; the base class decides whether the event goes on.
    return TComboBox::eventFilter(watched, e);
}

// Three falling and three rising strokes, shifted against each other, make the chevron bold. They
// meet around column l + 6; with (l, t) at (83, 2) the first runs from (84, 8) to (89, 13).
void DrawComboArrow(TCanvas& c, int l, int t, bool enabled) {
    c.Pen().SetWidth(1);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetColor(enabled ? clBlack : clBtnShadow);
    auto line = [&c](int x1, int y1, int x2, int y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    line(l + 1, t + 6, l + 6, t + 11);
    line(l + 2, t + 6, l + 6, t + 10);
    line(l + 2, t + 5, l + 6, t + 9);
    line(l + 6, t + 10, l + 11, t + 5);
    line(l + 6, t + 9, l + 11, t + 4);
    line(l + 6, t + 11, l + 12, t + 5);
}

}  // namespace controls
