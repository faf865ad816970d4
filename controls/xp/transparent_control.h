// transparent_control.h — TTransControl, the base of the XP controls that show the
// parent's face (a gradient panel) under their own, and TCheckControl, the tri-state
// checked state with the keyboard, mouse and focus behaviour of check boxes and radio buttons.
//
// Qt paints a parent before its children into one back buffer, so a child that does not
// fill its background already stands on the parent's image, the parent's other children
// included; no background capture is needed. A transparent control therefore draws only
// its face; an opaque one first fills itself with its colour.
#pragma once

#include <string>

#include "controls/xp/dialog_keys.h"
#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace controls {

// Every visible form of the screen, in the screen's order, is repainted at once with its children.
void RedrawVisibleForms();

class TTransControl : public TCustomControl {
public:
    explicit TTransControl(TComponent* AOwner);

    bool Transparent() const { return transparent_; }
    // Repaints also when the value stays.
    virtual void SetTransparent(bool value);
    // An opaque control that does not fill its background (while something else paints it).
    bool NoErase() const { return noErase_; }
    void SetNoErase(bool v) { noErase_ = v; }
    TDisabledColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TDisabledColor v);
    TColor DisabledFaceColor() const { return disabledFaceColor_; }
    void SetDisabledFaceColor(TColor v);

    // The control's colour (the parent's with ParentColor).
    TColor BackgroundColor() const;
    // The face colour of the disabled look: an opaque control keeps its colour.
    TColor GetDisabledFace() const;
    bool MouseInside() const { return mouseInside_; }

protected:
    // The background step descendants call before drawing their face.
    void Paint() override;
    void ColorChanged() override;
    void CaptionChanged() override { Invalidate(); }
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    virtual void MouseEntered() {}
    virtual void MouseLeft() {}
    void changeEvent(QEvent* e) override;
    virtual void EnabledChanged() { Invalidate(); }

    bool mouseInside_ = false;

private:
    void ApplyTransparency();
    bool transparent_ = true;
    bool noErase_ = false;
    TDisabledColor disabledColor_ = dcSystem;
    TColor disabledFaceColor_ = clSilver;
};

// The left-right alignment of a check control: taRightJustify puts the caption right of
// the box, taLeftJustify puts the box at the right edge.
class TCheckControl : public TTransControl, public XpKeyTarget {
public:
    explicit TCheckControl(TComponent* AOwner);

    TCheckBoxState State() const { return state_; }
    // Nothing when unchanged; becoming checked or grayed fires OnClick, becoming unchecked
    // only when the control says so (a check box does, a radio button does not).
    virtual void SetState(TCheckBoxState value);
    bool Checked() const { return state_ == cbChecked; }
    virtual void SetChecked(bool value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    // Unchecked → grayed (with AllowGrayed) or checked; checked → unchecked; grayed → checked.
    void Toggle();
    // The user's click toggles; OnClick comes from the state change.
    void Click() override;

    bool DialogKey(Word) override { return false; }
    bool DialogChar(char accel) override;

    bool Pressed() const { return pressed_; }
    bool SpaceDown() const { return spaceDown_; }
    bool HasFocus() const { return hasFocus_; }
    // The pressed look: the mouse holds the control down over it, or space is held.
    bool PressedLook() const { return (pressed_ && mouseInside_) || spaceDown_; }

protected:
    void StateChanged();
    void SetClickOnUncheck(bool v) { clickOnUncheck_ = v; }
    // A radio button already checked only takes the focus on its accelerator.
    virtual bool AcceleratorToggles() const { return true; }

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool HandleKeyDown(QKeyEvent* e) override;
    bool HandleKeyUp(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void MouseEntered() override { Repaint(); }
    void MouseLeft() override { Repaint(); }

    bool pressed_ = false;
    bool spaceDown_ = false;
    bool hasFocus_ = false;

private:
    bool leftPress_ = false;
    TAlignment alignment_ = taRightJustify;
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    bool clickOnUncheck_ = true;
};

// The deferred click of a released space bar.
inline constexpr UINT WM_XP_SPACECLICK = WM_USER + 5;

}  // namespace controls
