// tool_bar.cpp — TToolBar and TToolButton over QToolButton.
#include "platform/vcl/forms/tool_bar.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/menus.h"

// Puts tool buttons over QToolButton and lays them out in rows inside a bar. A button's setters
// for style, menu, caption and picture store the value and call Apply, which sets the Qt button's
// icon, text style and menu from that state and the bar's image lists. Arrange reads the widths Qt
// then reports, so it has to run after such changes; the setters do not start it. Bar and button
// point at each other through buttons_ and bar_, and the destructor on either side clears the
// other's pointer. Once arranged, a bar arranges again when its width changes.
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
    // The lambda below reads dropdownMenu_ when it runs, so a connection left on the former menu
    // would fire the new menu's OnPopup.
    QObject::disconnect(dropdownOpens_);
    dropdownMenu_ = menu;
    if (menu)
        dropdownOpens_ = QObject::connect(menu->Menu(), &QMenu::aboutToShow, this, [this] {
            if (dropdownMenu_ && dropdownMenu_->OnPopup) dropdownMenu_->OnPopup(dropdownMenu_);
        });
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

// An index outside the list counts as no picture: with 5 images, 0 to 4 pass and -1 or 5 do not.
// Apply relies on this check before it dereferences the bar and its list.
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
        // HotImages may be shorter than Images: with 10 normal and 6 hot pictures, index 7 keeps
        // its normal picture under the mouse.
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
    // A button may outlive the bar, and ~TToolButton would then erase from a list that is gone.
    for (auto* b : buttons_) b->bar_ = nullptr;
}

void TToolBar::Follow(TImageList*& slot, int& listener, TImageList* images) {
    if (slot == images) return;
    if (slot) slot->RemoveListener(listener);
    slot = images;
    listener = 0;
    if (slot)
        listener = slot->AddListener([this, &slot](TImageList*, bool destroyed) {
            // slot refers to the bar's own member, not to a local. It is cleared before
            // ImagesChanged because Apply reads the lists again, and so that no later
            // RemoveListener reaches a destroyed list.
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
    // With no picture a line of text is measured even when captions are off, since Apply shows the
    // caption alone then.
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
    // Comes after bar_ is set, because it calls Apply, which finds the pictures through the bar.
    button->SetShowCaption(showCaptions_);
}

void TToolBar::ClearButtons() {
    // Taking the list and clearing bar_ before each delete keeps ~TToolButton from erasing out of
    // the vector being walked.
    const auto buttons = std::move(buttons_);
    buttons_.clear();
    for (auto* b : buttons) {
        b->bar_ = nullptr;
        delete b;
    }
}

int TToolButton::SlimWidth() const {
    const int needed = NeededWidth();
    if (style_ == tbsDivider) return needed / 2;
    const QToolButton* b = QtButton();
    int content = 0;
    // The caption stands under the icon, so the wider of the two counts: a 16 pixel icon over a 30
    // pixel caption gives 30, then 32 with the margin.
    if (b->toolButtonStyle() != Qt::ToolButtonTextOnly) content = b->iconSize().width();
    if (b->toolButtonStyle() != Qt::ToolButtonIconOnly)
        content = std::max(content, b->fontMetrics().horizontalAdvance(b->text()));
    content += 2;
    // A menu's arrow needs its own room: beside the button, or in its corner next to the caption.
    if (b->menu()) {
        const int arrow = b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
        content += b->popupMode() == QToolButton::MenuButtonPopup ? arrow : arrow / 2 + 2;
    }
    return std::clamp(content, std::min(23, needed), needed);
}

int TToolBar::Arrange() {
    // Stored before SetHeight below, so that a SizeChanged it causes sees an unchanged width and
    // does not arrange again.
    arrangedWidth_ = Width();
    // The rows first, each with its buttons' widths.
    std::vector<std::vector<TToolButton*>> rowButtons;
    bool rowOpen = false;
    for (auto* b : buttons_) {
        // A hidden button is passed over together with its Wrap, so it ends no row.
        if (!b->Visible()) continue;
        if (!rowOpen) {
            rowButtons.emplace_back();
            rowOpen = true;
        }
        rowButtons.back().push_back(b);
        if (b->Wrap()) rowOpen = false;
    }
    // A row that does not fit even without padding flows on to a further row.
    if (arrangedWidth_ > 0) {
        std::vector<std::vector<TToolButton*>> flowed;
        for (const auto& row : rowButtons) {
            flowed.emplace_back();
            int x = 0;
            for (auto* b : row) {
                const int w = b->SlimWidth();
                // In a bar 100 wide, slim widths 40, 40 and 30 put the third button on a new row
                // (80 + 30 > 100). A button wider than the whole bar still gets placed, alone at
                // the start of a row.
                if (x + w > arrangedWidth_ && !flowed.back().empty()) {
                    flowed.emplace_back();
                    x = 0;
                }
                flowed.back().push_back(b);
                x += w;
            }
        }
        rowButtons = std::move(flowed);
    }
    int y = 0;
    for (const auto& row : rowButtons) {
        int needed = 0, slack = 0;
        for (auto* b : row) {
            needed += b->NeededWidth();
            slack += b->NeededWidth() - b->SlimWidth();
        }
        // The part of the padding the row gives up so that it fits the bar (all of it at most).
        const int over = arrangedWidth_ > 0 ? std::max(0, needed - arrangedWidth_) : 0;
        const double share = slack > 0 ? std::min(1.0, static_cast<double>(over) / slack) : 0.0;
        int x = 0;
        for (auto* b : row) {
            // Rounding up makes the row fit: to save 10 pixels over three buttons with 5 to spare
            // each, share is 0.67 and each gives 4, 12 in all; rounding down would save 9 and
            // overrun the bar.
            const int give = static_cast<int>(std::ceil((b->NeededWidth() - b->SlimWidth()) * share));
            const int w = b->NeededWidth() - give;
            b->SetBounds(x, y, w, buttonHeight_);
            x += w;
        }
        y += buttonHeight_;
    }
    const int rows = static_cast<int>(rowButtons.size());
    // A bar with no visible button keeps the height of one row, though 0 is returned.
    SetHeight(std::max(1, rows) * buttonHeight_);
    return rows;
}

void TToolBar::SizeChanged() {
    TWinControl::SizeChanged();
    // arrangedWidth_ is -1 until the first Arrange, so resizing before that lays nothing out.
    if (arrangedWidth_ < 0 || Width() == arrangedWidth_) return;
    const int before = Height();
    const int rows = Arrange();
    if (Height() != before && OnRowsChanged) OnRowsChanged(rows);
}
