// xp_check_radio.h — TxpCheckBox and TxpRadioButton, the transparent XP-look check box
// (a 14 x 14 box with state gradients and a check mark) and radio button (a circle drawn at
// twice its size and shrunk for smooth edges); checking a radio button unchecks the other
// radio buttons of its parent.
#pragma once

#include "controls/xp/transparent_control.h"

namespace controls {

class TxpCheckBox : public TCheckControl {
public:
    explicit TxpCheckBox(TComponent* AOwner);
    // The box's rectangle in the control.
    TRect BoxRect() const;

protected:
    void Paint() override;

private:
    void DrawCheckBox(TCanvas& c);
};

// Where a radio button's circle starts: 0 with the text at its right (taRightJustify), else
// width − diameter − 2, and 5 pixels further left inside an XP radio group.
int RadioCircleLeft(TAlignment alignment, int width, int diameter, bool inRadioGroup);

class TxpRadioButton : public TCheckControl {
public:
    explicit TxpRadioButton(TComponent* AOwner);

    void SetChecked(bool value) override;
    // A click only checks.
    void Click() override;
    // The published tab stop; the window's own tab stop is kept by the checked one of a group.
    bool TabStop() const { return wantTabStop_; }
    void SetTabStop(bool v);
    bool WindowTabStop() const { return TCheckControl::TabStop(); }
    // The circle's diameter for the font and height.
    int CircleDiameter();
    // An item button of an XP radio group.
    bool InRadioGroup() const;

protected:
    void Paint() override;
    bool AcceleratorToggles() const override { return !Checked(); }
    void focusInEvent(QFocusEvent* e) override;

private:
    void UncheckSiblings();
    void DrawRadioCircle(TCanvas& c, int d);
    void DrawRadioCaption(TCanvas& c, int d);
    bool wantTabStop_ = true;
    int paintDepth_ = 0;
};

}  // namespace controls
