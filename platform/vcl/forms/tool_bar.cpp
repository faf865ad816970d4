// tool_bar.cpp — TToolBar and TToolButton over QToolButton.
#include "platform/vcl/forms/tool_bar.h"

#include <QToolButton>
#include <algorithm>

#include "platform/vcl/forms/menus.h"

TToolButton::TToolButton(TComponent* AOwner) : TSpeedButton(AOwner) {
    QtButton()->setAutoRaise(true);
}

TToolButton::~TToolButton() = default;

void TToolButton::SetStyle(TToolButtonStyle s) {
    style_ = s;
    Apply();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
    dropdownMenu_ = menu;
    Apply();
}

void TToolButton::SetShowCaption(bool v) {
    showCaption_ = v;
    Apply();
}

void TToolButton::Apply() {
    QToolButton* b = QtButton();
    if (style_ == tbsDivider) {
        b->setEnabled(false);
        b->setText({});
        b->setMenu(nullptr);
        return;
    }
    b->setToolButtonStyle(showCaption_ ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    if (dropdownMenu_) {
        b->setMenu(dropdownMenu_->Menu());
        // A drop-down button clicks its handler and opens the menu from its arrow; any other
        // button with a menu opens it when pressed.
        b->setPopupMode(style_ == tbsDropDown ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    } else {
        b->setMenu(nullptr);
    }
}

int TToolButton::NeededWidth() const {
    if (style_ == tbsDivider) return 8;
    return std::max(23, QtButton()->sizeHint().width());
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {}

TToolBar::~TToolBar() = default;

void TToolBar::SetShowCaptions(bool v) {
    showCaptions_ = v;
    for (auto* b : buttons_) b->SetShowCaption(v);
}

void TToolBar::AddButton(TToolButton* button) {
    button->SetParent(this);
    button->SetShowCaption(showCaptions_);
    buttons_.push_back(button);
}

void TToolBar::ClearButtons() {
    for (auto* b : buttons_) delete b;
    buttons_.clear();
}

int TToolBar::Arrange() {
    int x = 0, y = 0, rows = 0;
    bool rowOpen = false;
    for (auto* b : buttons_) {
        if (!b->Visible()) continue;
        if (!rowOpen) {
            ++rows;
            rowOpen = true;
        }
        const int w = b->NeededWidth();
        b->SetBounds(x, y, w, buttonHeight_);
        x += w;
        if (b->Wrap()) {
            x = 0;
            y += buttonHeight_;
            rowOpen = false;
        }
    }
    SetHeight(std::max(1, rows) * buttonHeight_);
    return rows;
}
