// transparent_control.cpp — the transparent control base and the check control's state machine.
#include "controls/xp/transparent_control.h"

#include "core/desktop/form_helpers.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace controls {

// ---------------------------------------------------------------------------
// TTransControl

TTransControl::TTransControl(TComponent* AOwner) : TCustomControl(AOwner) {
    InitSize(64, 64);
    SetTabStop(true);
    setMouseTracking(true);
    ApplyTransparency();
}

void TTransControl::ApplyTransparency() {
    // A transparent control leaves its background to the parent's painting underneath.
    setAutoFillBackground(false);
    // The opaque attribute promises Qt that painting covers every pixel, so both flags must be
    // off, the same test under which Paint fills the rectangle. Claimed for a transparent control,
    // it would let Qt skip the parent's painting that has to show through.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_ && !noErase_);
    SetDoubleBuffered(transparent_);
}

void TTransControl::SetTransparent(bool value) {
    if (value != transparent_) {
        transparent_ = value;
        ApplyTransparency();
    }
    Invalidate();
}

void TTransControl::SetDisabledColor(TDisabledColor v) {
    disabledColor_ = v;
    Invalidate();
}

void TTransControl::SetDisabledFaceColor(TColor v) {
    disabledFaceColor_ = v;
    Invalidate();
}

TColor TTransControl::BackgroundColor() const {
    return Color();  // TControl::Color already answers the parent's colour with ParentColor
}

TColor TTransControl::GetDisabledFace() const {
    const TColor parentColor = Parent() ? Parent()->Color() : Color();
    return DisabledFaceRGB(true, transparent_, disabledColor_, Color(), parentColor, disabledFaceColor_);
}

void TTransControl::Paint() {
    if (transparent_ || noErase_) return;
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(BackgroundColor());
    c.FillRect(Rect(0, 0, Width(), Height()));
}

void TTransControl::ColorChanged() {
    TCustomControl::ColorChanged();
    setAutoFillBackground(false);  // the colour is painted by Paint, never by Qt
}

void TTransControl::enterEvent(QEnterEvent* e) {
    TCustomControl::enterEvent(e);
    // The flag is set before the hook runs, because TCheckControl repaints at once in MouseEntered
    // and its PressedLook reads mouseInside_.
    mouseInside_ = true;
    MouseEntered();
}

void TTransControl::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    mouseInside_ = false;
    MouseLeft();
}

void TTransControl::mouseMoveEvent(QMouseEvent* e) {
    TCustomControl::mouseMoveEvent(e);
    // While a button is held Qt sends no leave: the position tells.
    const bool inside = rect().contains(e->position().toPoint());
    // Only a crossing of the edge repaints. For a held check control this flag switches
    // PressedLook, so the box rises when the pointer is dragged off and sinks again when it comes
    // back.
    if (inside != mouseInside_) {
        mouseInside_ = inside;
        Invalidate();
    }
}

void TTransControl::changeEvent(QEvent* e) {
    TCustomControl::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) EnabledChanged();
}

// ---------------------------------------------------------------------------
// TCheckControl

TCheckControl::TCheckControl(TComponent* AOwner) : TTransControl(AOwner) {
    InitSize(97, 17);
    SetCaption("XP Checkbox");
    SetTabStop(true);
    SetMessageHandler(WM_XP_SPACECLICK, [this](TMessage&) {
        // Paints the pending released look first, so the user sees space let go before the toggle
        // runs OnClick, which may take long.
        Update();
        Click();
    });
}

void TCheckControl::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TCheckControl::SetState(TCheckBoxState value) {
    // Setting the same value ends here, so a handler that assigns the state already stored does
    // not fire OnClick again.
    if (value == state_) return;
    state_ = value;
    Invalidate();
    // With clickOnUncheck_ off, going from checked to unchecked only queues a repaint: no OnClick
    // and no immediate redraw of the forms. Checked and grayed pass the test whatever the flag.
    if (value != cbUnchecked || clickOnUncheck_) StateChanged();
}

void TCheckControl::SetChecked(bool value) {
    SetState(value ? cbChecked : cbUnchecked);
}

void TCheckControl::Toggle() {
    // With AllowGrayed three toggles come full circle: unchecked, grayed, checked, unchecked;
    // without it two do. A grayed state set by code still moves on to checked when AllowGrayed is
    // off.
    switch (state_) {
        case cbUnchecked:
            SetState(allowGrayed_ ? cbGrayed : cbChecked);
            break;
        case cbChecked:
            SetState(cbUnchecked);
            break;
        case cbGrayed:
            SetState(cbChecked);
            break;
    }
}

void TCheckControl::Click() {
    Toggle();
}

void TCheckControl::StateChanged() {
    // The qualified call is needed: a plain Click() would reach the override, which toggles the
    // state again and leads back here.
    TControl::Click();  // OnClick
    Invalidate();
    // Transparent neighbours show the new state at once.
    RedrawVisibleForms();
}

void RedrawVisibleForms() {
    core::UpdateAllForms(nullptr);
}

bool TCheckControl::DialogChar(char accel) {
    if (accel == 0 || AcceleratorOf(Caption()) != accel) return false;
    if (!Enabled() || !Visible() || !ParentCanTakeAccelerator(this)) return false;
    if (!hasFocus_ && CanFocus()) SetFocus();
    // Focus is tested again after SetFocus, so the state changes only if the focus really arrived.
    // The accelerator counts as handled either way.
    if (Focused() && AcceleratorToggles()) Toggle();
    return true;
}

void TCheckControl::mousePressEvent(QMouseEvent* e) {
    TTransControl::mousePressEvent(e);  // OnMouseDown
    // Any button sets pressed_ and gives the pressed look, but only the left one sets leftPress_,
    // which the release needs for a click.
    if (e->button() == Qt::LeftButton) leftPress_ = true;
    if (!pressed_) {
        pressed_ = true;
        if (!Focused() && CanFocus()) SetFocus();
    }
    Repaint();
}

void TCheckControl::mouseDoubleClickEvent(QMouseEvent* e) {
    // No double clicks: the second press of a double click is a press like the first.
    mousePressEvent(e);
}

void TCheckControl::mouseReleaseEvent(QMouseEvent* e) {
    // OnMouseUp is not fired on check controls; a left press released inside clicks.
    if (pressed_) {
        pressed_ = false;
        Invalidate();
    }
    pressed_ = false;
    Repaint();
    // Decided before leftPress_ is cleared below. Click comes last, so OnClick finds the control
    // already released and repainted.
    const bool click =
        leftPress_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) leftPress_ = false;
    e->accept();
    if (click && Enabled()) Click();
}

bool TCheckControl::HandleKeyDown(QKeyEvent* e) {
    const Word key = VirtualKeyFromQt(e->key());
    if (!spaceDown_ && key == VK_SPACE && !e->isAutoRepeat()) {
        spaceDown_ = true;
        Invalidate();
    }
    return TTransControl::HandleKeyDown(e);
}

bool TCheckControl::HandleKeyUp(QKeyEvent* e) {
    // Held keys repeat as release-press pairs; only the real release counts.
    if (e->isAutoRepeat()) return TTransControl::HandleKeyUp(e);
    const bool swallowed = TTransControl::HandleKeyUp(e);
    if (spaceDown_) {
        // The release of any key ends the held look, but only space posts the click. Hold space,
        // tap A, release space: A's release clears spaceDown_, so the last release does nothing.
        spaceDown_ = false;
        Invalidate();
        if (VirtualKeyFromQt(e->key()) == VK_SPACE) PostMessage(this, WM_XP_SPACECLICK);
    }
    return swallowed;
}

void TCheckControl::focusInEvent(QFocusEvent* e) {
    TTransControl::focusInEvent(e);
    if (!hasFocus_) {
        hasFocus_ = true;
        Invalidate();
    }
}

void TCheckControl::focusOutEvent(QFocusEvent* e) {
    TTransControl::focusOutEvent(e);
    if (hasFocus_) {
        hasFocus_ = false;
        Invalidate();
    }
}

void TCheckControl::showEvent(QShowEvent* e) {
    TTransControl::showEvent(e);
    WatchDialogKeys(this);
}

}  // namespace controls
