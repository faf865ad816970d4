// spin_edit.cpp — TSpinEdit over QSpinBox.
#include "platform/vcl/forms/spin_edit.h"

#include <QLineEdit>
#include <QSpinBox>
#include <climits>

// Passes values, limits and typed text between the control's properties and a QSpinBox, which does
// the clamping. Changes of value and typed edits are reported through separate events.
TSpinEdit::TSpinEdit(TComponent* AOwner) : TWinControl(AOwner) {
    spin_ = new QSpinBox(this);
    SetInnerWidget(spin_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(121, 22);
    ApplyRange();
    // Set before the signals are connected, so construction fires no OnChange.
    spin_->setValue(0);
    QObject::connect(spin_, &QSpinBox::valueChanged, this, [this](int) {
        if (OnChange) OnChange(this);
    });
    if (auto* line = spin_->findChild<QLineEdit*>()) {
        QObject::connect(line, &QLineEdit::textEdited, this, [this](const QString&) {
            if (OnTextEdited) OnTextEdited(this);
        });
    }
}

int TSpinEdit::Value() const {
    return spin_->value();
}
void TSpinEdit::SetValue(int v) {
    spin_->setValue(v);
}

// A maximum below the minimum is raised to it. With value 0, setting the minimum to 10 first gives
// 10..10, so the value becomes 10 and OnChange fires; a maximum of 20 then widens the range.
void TSpinEdit::ApplyRange() {
    if (min_ == 0 && max_ == 0)
        spin_->setRange(INT_MIN, INT_MAX);
    else
        spin_->setRange(min_, std::max(min_, max_));
}

void TSpinEdit::SetMinValue(int v) {
    min_ = v;
    ApplyRange();
}
void TSpinEdit::SetMaxValue(int v) {
    max_ = v;
    ApplyRange();
}
int TSpinEdit::Increment() const {
    return spin_->singleStep();
}
void TSpinEdit::SetIncrement(int v) {
    spin_->setSingleStep(v);
}
bool TSpinEdit::ReadOnly() const {
    return spin_->isReadOnly();
}
void TSpinEdit::SetReadOnly(bool v) {
    spin_->setReadOnly(v);
}
bool TSpinEdit::TypingAllowed() const {
    const auto* line = spin_->findChild<QLineEdit*>();
    return !line || !line->isReadOnly();
}
void TSpinEdit::SetTypingAllowed(bool v) {
    if (auto* line = spin_->findChild<QLineEdit*>()) line->setReadOnly(!v);
}
std::string TSpinEdit::Caption() const {
    const QString text = spin_->cleanText().trimmed();
    bool ok = false;
    text.toInt(&ok);
    // Text that is no whole number, such as a lone minus sign, is answered with the current value.
    return ok ? text.toStdString() : std::to_string(Value());
}
void TSpinEdit::SetCaption(const std::string& text) {
    bool ok = false;
    const int v = QString::fromStdString(text).trimmed().toInt(&ok);
    // Text that does not parse as an int leaves the value alone.
    if (ok) SetValue(v);
}
