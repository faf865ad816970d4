// edit.cpp — TEdit over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QLineEdit>
#include <climits>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

// Wraps a QLineEdit, which holds the text, selection and read-only state, while the wrapper keeps
// the modified flag and a few settings. Each text change, typed or set by code, arrives through
// textChanged, which marks the edit modified and then calls OnChange.
TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    edit_ = new QLineEdit(this);
    SetInnerWidget(edit_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(121, 21);
    edit_->setMaxLength(INT_MAX / 2);
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this] {
        modified_ = true;
        if (OnChange) OnChange(this);
    });
}

std::string TEdit::Caption() const {
    return S(edit_->text());
}

void TEdit::SetCaption(const std::string& text) {
    // Setting the same text leaves the modified flag as it is.
    if (S(edit_->text()) == text) return;
    edit_->setText(Q(text));
    // Cleared after setText, whose signal has just set it; an OnChange handler run by that call
    // still sees true.
    modified_ = false;
}

void TEdit::SetMaxLength(int v) {
    maxLength_ = v;
    // Zero or less means no practical limit.
    edit_->setMaxLength(v > 0 ? v : INT_MAX / 2);
}

bool TEdit::ReadOnly() const {
    return edit_->isReadOnly();
}
void TEdit::SetReadOnly(bool v) {
    edit_->setReadOnly(v);
}

void TEdit::SetPasswordChar(char c) {
    passwordChar_ = c;
    edit_->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

int TEdit::SelStart() const {
    // With a selection the caret may stand at either end, so the selection's own start is used.
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

void TEdit::SetSelStart(int v) {
    edit_->deselect();
    edit_->setCursorPosition(v);
}

int TEdit::SelLength() const {
    return edit_->hasSelectedText() ? int(edit_->selectedText().size()) : 0;
}

void TEdit::SetSelLength(int v) {
    // The selection grows from the current start, so set SelStart first: setting it afterwards
    // would drop the selection.
    const int start = SelStart();
    if (v <= 0)
        edit_->setCursorPosition(start);
    else
        edit_->setSelection(start, v);
}

std::string TEdit::SelText() const {
    return S(edit_->selectedText());
}
void TEdit::SetSelText(const std::string& text) {
    edit_->insert(Q(text));
}
void TEdit::SelectAll() {
    edit_->selectAll();
}

void TEdit::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    edit_->setFrame(s != bsNone);
}

// ---------------------------------------------------------------------------
