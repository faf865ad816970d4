// tool_bar.h — TToolBar and TToolButton: a row (or rows) of tool buttons over QToolButton.
// A button is an ordinary button, a divider or a drop-down (a button with a menu on its
// arrow); Wrap ends a row after the button. Arrange lays the visible buttons out left to
// right, row after row, and sizes the bar to its rows.
#pragma once

#include <vector>

#include "platform/vcl/forms/buttons.h"

class TPopupMenu;

enum TToolButtonStyle { tbsButton, tbsDivider, tbsDropDown };

class TToolButton : public TSpeedButton {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle s);
    // The menu of the arrow (tbsDropDown: the button itself clicks its handler) or, for a
    // plain button, the menu that pressing it opens.
    TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
    void SetDropdownMenu(TPopupMenu* menu);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool v) { wrap_ = v; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i) { imageIndex_ = i; }
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool v);
    // The width the button needs for its caption (or the divider's own width).
    int NeededWidth() const;

private:
    void Apply();
    TToolButtonStyle style_ = tbsButton;
    TPopupMenu* dropdownMenu_ = nullptr;
    bool wrap_ = false;
    int imageIndex_ = -1;
    bool showCaption_ = true;
};

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int h) { buttonHeight_ = h; }
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v);

    // The buttons in the order shown (each parented here).
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TToolButton* Buttons(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    void AddButton(TToolButton* button);
    // Frees every button.
    void ClearButtons();
    // Lays the visible buttons out in rows (a row ends after a wrapping button) and sets the
    // bar's height to its rows; returns the number of rows.
    int Arrange();

private:
    std::vector<TToolButton*> buttons_;
    int buttonHeight_ = 22;
    bool showCaptions_ = true;
};
