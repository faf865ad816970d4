// check_box.cpp — TCheckBox over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QCheckBox>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

// Keeps a TCheckBox and its QCheckBox in the same state. A toggle by the user arrives through
// stateChanged and is copied into state_, while SetState writes to the widget itself with
// settingState_ raised, so that the signal is ignored. Both paths end in one Click.
TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    box_ = new WholeCheckBox(this);
    SetInnerWidget(box_);
    SetTabStop(true);
    InitSize(97, 17);
    // Every change of state, whoever makes it, is one click.
    QObject::connect(box_, &QCheckBox::stateChanged, this, [this](int s) {
        if (settingState_) return;
        state_ = s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
        Click();
    });
}

void TCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) return;
    state_ = s;
    settingState_ = true;
    // The widget must be tristate before it can take the gray state, and it stays so while gray
    // shows, even without allowGrayed_.
    if (s == cbGrayed) box_->setTristate(true);
    box_->setCheckState(s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    box_->setTristate(allowGrayed_ || s == cbGrayed);
    settingState_ = false;
    Click();
}

void TCheckBox::SetAllowGrayed(bool v) {
    allowGrayed_ = v;
    settingState_ = true;
    box_->setTristate(v || state_ == cbGrayed);
    settingState_ = false;
}

void TCheckBox::SetAlignment(TAlignment a) {
    alignment_ = a;
    // Right-to-left layout is what puts the caption to the left of the box.
    box_->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckBox::CaptionChanged() {
    box_->setText(Q(Caption()));
}

// ---------------------------------------------------------------------------
