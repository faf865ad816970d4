// button.cpp — TButton over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QPushButton>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/program_application.h"
#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

// Wraps a QPushButton: its clicked signal reaches Click through RunHandlerFromQt, while caption
// and default state are pushed down to it.
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    button_ = new QPushButton(this);
    button_->setAutoDefault(false);
    SetInnerWidget(button_);
    SetTabStop(true);
    InitSize(75, 25);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { RunHandlerFromQt([this] { Click(); }); });
}

void TButton::SetDefault(bool v) {
    default_ = v;
    button_->setDefault(v);
}

void TButton::CaptionChanged() {
    button_->setText(Q(Caption()));
}

void TButton::Click() {
    // The form's modal result is set before TControl::Click runs, so that call already finds it in
    // place; a result of 0 leaves the form's value alone.
    if (TForm* form = ParentForm(); form && modalResult_ != 0) form->SetModalResult(modalResult_);
    TControl::Click();
}

// ---------------------------------------------------------------------------
