// tool_bar.cpp — TToolBar and TToolButton over QToolButton.
#include "platform/vcl/forms/tool_bar.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/menus.h"

TToolButton::TToolButton(TComponent* AOwner) : TSpeedButton(AOwner) {
    QtButton()->setAutoRaise(true);
}

TToolButton::~TToolButton() {
    if (bar_) std::erase(bar_->buttons_, this);
}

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

void TToolButton::SetImageIndex(int i) {
    imageIndex_ = i;
    Apply();
}

void TToolButton::CaptionChanged() {
    TSpeedButton::CaptionChanged();
    Apply();
}

bool TToolButton::HasPicture() const {
    const TImageList* images = bar_ ? bar_->Images() : nullptr;
    return style_ != tbsDivider && images && imageIndex_ >= 0 && imageIndex_ < images->Count();
}

void TToolButton::Apply() {
    QToolButton* b = QtButton();
    if (style_ == tbsDivider) {
        b->setEnabled(false);
        b->setText({});
        b->setMenu(nullptr);
        return;
    }
    if (HasPicture()) {
        const TImageList& images = *bar_->Images();
        const TImageList* hot = bar_->HotImages();
        const QImage& normal = images.Image(imageIndex_);
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
        icon.addPixmap(
            QPixmap::fromImage(hot && imageIndex_ < hot->Count() ? hot->Image(imageIndex_) : normal),
            QIcon::Active);
        icon.addPixmap(QPixmap::fromImage(DisabledLook(normal)), QIcon::Disabled);
        b->setIcon(icon);
        b->setIconSize(QSize(images.Width(), images.Height()));
        b->setToolButtonStyle(showCaption_ ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    } else {
        // Without a picture the caption stands alone, whether captions are on or not.
        b->setIcon(QIcon());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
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

TToolBar::~TToolBar() {
    if (images_) images_->RemoveListener(imagesListener_);
    if (hotImages_) hotImages_->RemoveListener(hotImagesListener_);
    for (auto* b : buttons_) b->bar_ = nullptr;
}

void TToolBar::Follow(TImageList*& slot, int& listener, TImageList* images) {
    if (slot == images) return;
    if (slot) slot->RemoveListener(listener);
    slot = images;
    listener = 0;
    if (slot)
        listener = slot->AddListener([this, &slot](TImageList*, bool destroyed) {
            if (destroyed) slot = nullptr;
            ImagesChanged();
        });
    ImagesChanged();
}

void TToolBar::SetImages(TImageList* images) {
    Follow(images_, imagesListener_, images);
}

void TToolBar::SetHotImages(TImageList* images) {
    Follow(hotImages_, hotImagesListener_, images);
}

void TToolBar::ImagesChanged() {
    for (auto* b : buttons_) b->Apply();
}

int TToolBar::NeededButtonHeight(int pictureHeight, bool captions) const {
    // A probe button of the bar's look with a picture of that height and a line of caption.
    QToolButton probe;
    probe.setAutoRaise(true);
    probe.setFont(font());
    const int iconHeight = std::max(0, pictureHeight);
    if (iconHeight > 0) {
        QPixmap picture(iconHeight, iconHeight);
        picture.fill(Qt::transparent);
        probe.setIcon(QIcon(picture));
        probe.setIconSize(QSize(iconHeight, iconHeight));
    }
    probe.setText(captions || iconHeight == 0 ? "Xg" : "");
    probe.setToolButtonStyle(iconHeight == 0 ? Qt::ToolButtonTextOnly
                             : captions      ? Qt::ToolButtonTextUnderIcon
                                             : Qt::ToolButtonIconOnly);
    return probe.sizeHint().height();
}

void TToolBar::SetShowCaptions(bool v) {
    showCaptions_ = v;
    for (auto* b : buttons_) b->SetShowCaption(v);
}

void TToolBar::AddButton(TToolButton* button) {
    button->SetParent(this);
    button->bar_ = this;
    buttons_.push_back(button);
    button->SetShowCaption(showCaptions_);
}

void TToolBar::ClearButtons() {
    const auto buttons = std::move(buttons_);
    buttons_.clear();
    for (auto* b : buttons) {
        b->bar_ = nullptr;
        delete b;
    }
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
