// radio_button.cpp — TRadioButton over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QRadioButton>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

// Keeps two copies of the state, the Qt button's and checked_, and sees that checking one button
// unchecks its siblings under the same parent. User clicks and program calls meet in SetChecked.
TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    radio_ = new WholeRadioButton(this);
    radio_->setAutoExclusive(false);  // siblings are found through the parent control
    SetInnerWidget(radio_);
    SetTabStop(true);
    InitSize(113, 17);
    QObject::connect(radio_, &QRadioButton::clicked, this, [this] {
        // A click never unchecks a radio button.
        if (!radio_->isChecked()) radio_->setChecked(true);
        SetChecked(true);
    });
}

void TRadioButton::SetChecked(bool v) {
    // Runs before the early return, so the widget is brought in line even when checked_ already
    // matches.
    if (radio_->isChecked() != v) radio_->setChecked(v);
    if (checked_ == v) return;
    checked_ = v;
    if (v) {
        if (TWinControl* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* other = dynamic_cast<TRadioButton*>(p->Controls(i)); other && other != this)
                    other->SetChecked(false);
        // The siblings are already off here. Their nested calls pass false, so they neither
        // recurse further nor click.
        Click();
    }
}

void TRadioButton::SetAlignment(TAlignment a) {
    alignment_ = a;
    radio_->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TRadioButton::CaptionChanged() {
    radio_->setText(Q(Caption()));
}

// ---------------------------------------------------------------------------
