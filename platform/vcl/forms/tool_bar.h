// tool_bar.h — TToolBar and TToolButton: a row (or rows) of tool buttons over QToolButton.
// A button is an ordinary button, a divider or a drop-down (a button with a menu on its
// arrow); Wrap ends a row after the button. Arrange lays the visible buttons out left to
// right, row after row, and sizes the bar to its rows. The bar's image lists give the buttons
// their pictures: Images for the normal look, HotImages under the mouse.
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/forms/buttons.h"

class TImageList;
class TPopupMenu;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsDivider, tbsDropDown };

class TToolButton : public TSpeedButton {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle s);
    // The menu of the arrow (tbsDropDown: the button itself clicks its handler) or, for a
    // plain button, the menu that pressing it opens. Its OnPopup runs as it drops down.
    TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
    void SetDropdownMenu(TPopupMenu* menu);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool v) { wrap_ = v; }
    // The picture of the bar's image lists that the button shows (-1: none).
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool v);
    // The width the button needs for its caption and picture (or the divider's own width).
    int NeededWidth() const;
    // The least width that still shows the whole picture and caption (no padding around them).
    int SlimWidth() const;
    // True when the button shows a picture of the bar's lists.
    bool HasPicture() const;

protected:
    void CaptionChanged() override;

private:
    friend class TToolBar;
    void Apply();
    TToolBar* bar_ = nullptr;
    TToolButtonStyle style_ = tbsButton;
    TPopupMenu* dropdownMenu_ = nullptr;
    QMetaObject::Connection dropdownOpens_;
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

    // The pictures of the buttons; nullptr for none. HotImages (Images when none) is shown while
    // the mouse is over a button. A list that changes or goes is followed at once.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    TImageList* HotImages() const { return hotImages_; }
    void SetHotImages(TImageList* images);
    // The height a button of this bar needs for a picture `pictureHeight` high (0: none) and,
    // with `captions`, its caption under it.
    int NeededButtonHeight(int pictureHeight, bool captions) const;

    // The buttons in the order shown (each parented here).
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TToolButton* Buttons(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    void AddButton(TToolButton* button);
    // Frees every button.
    void ClearButtons();
    // Lays the visible buttons out in rows (a row ends after a wrapping button) and sets the
    // bar's height to its rows; returns the number of rows. A row wider than the bar gives up
    // the buttons' padding first (never their pictures or captions) and flows on to a further row
    // when that is not enough; a new width arranges again.
    int Arrange();
    // After a new width gave the bar another number of rows (its own height changed with them).
    std::function<void(int rows)> OnRowsChanged;

protected:
    void SizeChanged() override;

private:
    friend class TToolButton;
    void Follow(TImageList*& slot, int& listener, TImageList* images);
    void ImagesChanged();
    std::vector<TToolButton*> buttons_;
    TImageList* images_ = nullptr;
    TImageList* hotImages_ = nullptr;
    int imagesListener_ = 0;
    int hotImagesListener_ = 0;
    int buttonHeight_ = 22;
    bool showCaptions_ = true;
    int arrangedWidth_ = -1;
};
