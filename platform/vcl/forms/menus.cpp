// menus.cpp — menu items over QAction; submenus, menu bars and pop-up menus over QMenu.
#include "platform/vcl/forms/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <algorithm>
#include <cctype>

#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/program_application.h"

// Keeps a tree of menu items as the authority and copies its state outward into Qt objects.
// Setters such as those for caption and check mark store a field and then push the item's state
// through ApplyToAction(). A change of structure goes through Rebuild(), which refills the
// parent's submenu and tells the menu through the virtual Changed(). The menu bar and the pop-up
// menu answer by refilling themselves from the root's children, sharing the same QAction objects.
// Choices travel the other way: a triggered action or a scripted pop-up answer ends in Click().
std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // A doubled mark yields one literal "&" and skips its twin; a lone or trailing one is
            // dropped. "R&&D &List&" becomes "R&D List".
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

namespace {

// Qt tells the item under the mouse (its status tip) only to the widget that opened the menu;
// a pop-up menu shown on its own has none, so its items' hints would reach nobody. Each of our
// menus tells them itself: the application's hint road sees every status tip.
void TellHoveredHints(QMenu* menu) {
    QObject::connect(menu, &QMenu::hovered, menu, [menu](QAction* action) {
        QStatusTipEvent tip(action ? action->statusTip() : QString());
        QCoreApplication::sendEvent(menu, &tip);
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
    // With no Qt parent, the action survives clear() on the menus that list it; QMenu deletes only
    // the actions it owns.
    action_ = new QAction(nullptr);  // freed in the destructor
    // The lambda holds a bare this, which is sound because the connection ends when the destructor
    // deletes action_.
    QObject::connect(action_, &QAction::triggered, [this] { RunHandlerFromQt([this] { Click(); }); });
}

TMenuItem::~TMenuItem() {
    // The mark comes first so that Remove(), called back by sub-items being freed, skips
    // rebuilding a submenu that is about to go.
    MarkDestroying();
    DestroyComponents();
    while (!items_.empty()) {
        TMenuItem* child = items_.back();
        items_.pop_back();
        // Cutting the link first keeps the child's destructor from calling Remove() on this
        // half-destroyed item.
        child->parent_ = nullptr;
        // Children owned by nobody else go with their parent.
        if (!child->Owner()) delete child;
    }
    // The parent rebuilds its submenu without this item while action_ still exists.
    if (parent_) parent_->Remove(this);
    submenu_.reset();
    delete action_;
}

void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    ApplyToAction();
}

// The one-per-group rule is applied here, when a radio item that has a parent is turned on.
// Turning an item off leaves its siblings alone, so a group may have nothing checked.
void TMenuItem::SetChecked(bool v) {
    checked_ = v;
    if (v && radioItem_ && parent_)
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_ &&
                sibling->checked_) {
                sibling->checked_ = false;
                sibling->ApplyToAction();
            }
    ApplyToAction();
}

void TMenuItem::SetRadioItem(bool v) {
    radioItem_ = v;
    ApplyToAction();
}

void TMenuItem::SetEnabled(bool v) {
    enabled_ = v;
    ApplyToAction();
}

void TMenuItem::SetVisible(bool v) {
    visible_ = v;
    ApplyToAction();
}

void TMenuItem::SetDefault(bool v) {
    default_ = v;
    ApplyToAction();
}

void TMenuItem::SetShortCut(TShortCut s) {
    shortCut_ = s;
    ApplyToAction();
}

void TMenuItem::SetHint(const std::string& h) {
    hint_ = h;
    ApplyToAction();
}

void TMenuItem::ApplyToAction() {
    const bool line = IsLine();
    action_->setSeparator(line);
    // A separator with text is drawn as a titled section by some styles: lines carry none.
    action_->setText(line ? QString() : QString::fromStdString(caption_));
    // Qt shows a check mark only on a checkable action, so a plain item that is checked must count
    // as checkable too. Qt then toggles such an action on a user's choice, which Click() corrects.
    action_->setCheckable(checked_ || radioItem_ || autoCheck_);
    action_->setChecked(checked_);
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
    const int key = QtKeyCombinationFromShortCut(shortCut_);
    action_->setShortcut(key ? QKeySequence(key) : QKeySequence());
    // The hint splits at its first "|": "Open|Open a file" gives the tool tip "Open" and the
    // status tip "Open a file". Without a bar both get the whole hint. "Open|" has an empty long
    // part, so the status tip falls back to the caption.
    const auto bar = hint_.find('|');
    // The status bar tells the highlighted item's long hint; an item without one tells its caption.
    const std::string longHint = bar == std::string::npos ? hint_ : hint_.substr(bar + 1);
    action_->setStatusTip(
        QString::fromStdString(longHint.empty() && !line ? StripHotkey(caption_) : longHint));
    action_->setToolTip(QString::fromStdString(bar == std::string::npos ? hint_ : hint_.substr(0, bar)));
    QFont f = action_->font();
    f.setBold(default_);
    action_->setFont(f);
}

void TMenuItem::SetImageIndex(int i) {
    imageIndex_ = i;
    ApplyIcons();
}

// Climbs to the root and asks its menu_, so a nested item finds the list through its ancestors. A
// tree not attached to a menu has no images.
TImageList* TMenuItem::MenuImages() const {
    const TMenuItem* top = this;
    while (top->parent_) top = top->parent_;
    return top->menu_ ? top->menu_->Images() : nullptr;
}

void TMenuItem::ApplyIcons() {
    const TImageList* images = MenuImages();
    // An index outside 0 to Count() - 1 clears the icon instead of failing: with 5 images, 4 is
    // shown, while 5 and -1 are not.
    const bool shown = images && !IsLine() && imageIndex_ >= 0 && imageIndex_ < images->Count();
    action_->setIcon(shown ? images->Icon(imageIndex_) : QIcon());
    for (TMenuItem* child : items_) child->ApplyIcons();
}

int TMenuItem::MenuIndex() const {
    return parent_ ? parent_->IndexOf(this) : -1;
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

// Both checks throw before anything changes, so a refused item leaves the tree as it was. An index
// equal to Count() appends, which is how Add() uses it. An item must be removed from its old
// parent before it can be inserted elsewhere.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw EMenuError("Menu inserted twice");
    if (index < 0 || index > Count()) throw EMenuError("Menu index out of range");
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    item->menu_ = menu_;
    // Needs parent_ to be set already, because MenuImages() reaches the image list by climbing
    // through it.
    item->ApplyIcons();
    Rebuild();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    if (!Destroying()) Rebuild();
}

void TMenuItem::Delete(int index) {
    if (index < 0 || index >= Count()) throw EMenuError("Menu index out of range");
    TMenuItem* item = items_[static_cast<std::size_t>(index)];
    // Removing first clears the item's parent_, so its destructor does not call Remove() again.
    Remove(item);
    delete item;
}

void TMenuItem::Clear() {
    while (Count() > 0) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Searches direct children only and returns the first match, so "save as" finds "Save &As" but
// nothing inside a submenu. Case is folded byte by byte.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
    auto fold = [](std::string s) {
        s = StripHotkey(s);
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string want = fold(caption);
    for (TMenuItem* i : items_)
        if (fold(i->caption_) == want) return i;
    return nullptr;
}

void TMenuItem::Click() {
    // Click() can also be called from code, where Qt's own check for a disabled action does not
    // apply.
    if (!enabled_) return;
    // The new state is in place before OnClick runs, so the handler reads the toggled value.
    // Setting the action's check mark emits toggled, not triggered, so this does not come back
    // into Click().
    if (autoCheck_) SetChecked(!checked_);
    // Qt toggled the check mark itself; the item's own state decides.
    action_->setChecked(checked_);
    if (OnClick) OnClick(this);
}

QMenu* TMenuItem::SubMenu() {
    if (!submenu_) {
        submenu_ = std::make_unique<QMenu>();
        TellHoveredHints(submenu_.get());
        action_->setMenu(submenu_.get());
    }
    return submenu_.get();
}

void TMenuItem::Rebuild() {
    if (items_.empty()) {
        // The QMenu is emptied but kept, so pointers obtained from SubMenu() stay valid until the
        // item is destroyed.
        if (submenu_) submenu_->clear();
    } else {
        QMenu* m = SubMenu();
        m->clear();
        for (TMenuItem* i : items_) m->addAction(i->action_);
    }
    if (menu_) menu_->Changed();
}

// ---------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
    // Having no owner, the root is not freed by DestroyComponents(); the menu's destructor deletes
    // it explicitly.
    items_ = new TMenuItem(nullptr);  // the root; freed with the menu
    items_->SetOwnerMenu(this);
}

TMenu::~TMenu() {
    // The listener captures this menu, so it has to be gone before the menu is, as the image list
    // may live longer.
    if (images_) images_->RemoveListener(imagesListener_);
    images_ = nullptr;
    MarkDestroying();
    DestroyComponents();  // owned items first, while the root still exists
    delete items_;
}

void TMenu::SetImages(TImageList* images) {
    if (images == images_) return;
    if (images_) images_->RemoveListener(imagesListener_);
    images_ = images;
    imagesListener_ = 0;
    if (images_)
        imagesListener_ = images_->AddListener([this](TImageList*, bool destroyed) {
            // Cleared before the icons are applied, so that MenuImages() returns nullptr and the
            // items drop their pictures rather than read a dying list.
            if (destroyed) images_ = nullptr;
            items_->ApplyIcons();
        });
    items_->ApplyIcons();
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
TMainMenu::~TMainMenu() {
    // If the form has already destroyed the bar, the QPointer is null and the delete does nothing.
    delete bar_.data();
}

QMenuBar* TMainMenu::MenuBar() {
    if (!bar_) {
        bar_ = new QMenuBar;  // freed with the menu, or with the form that shows it
        // bar_ must be set by now, since Changed() returns at once without a bar. This first fill
        // picks up the items added earlier.
        Changed();
    }
    return bar_.data();
}

void TMainMenu::Changed() {
    if (!bar_) return;
    bar_->clear();
    for (int i = 0; i < items_->Count(); ++i) bar_->addAction(items_->Items(i)->Action());
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
TPopupMenu::~TPopupMenu() = default;

// Refills the same QMenu on each call instead of making a new one, so a control that holds the
// pointer sees the current items.
QMenu* TPopupMenu::Menu() {
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        TellHoveredHints(menu_.get());
    }
    menu_->clear();
    for (int i = 0; i < items_->Count(); ++i) menu_->addAction(items_->Items(i)->Action());
    return menu_.get();
}

void TPopupMenu::Changed() {
    if (menu_) Menu();
}

void TPopupMenu::Popup(int x, int y) {
    // Runs before Menu() fills the widget, so a handler can still add, hide or rename items for
    // this showing.
    if (OnPopup) OnPopup(this);
    RunModalWindow(
        "PopupMenu",
        [&] {
            QMenu* m = Menu();
            QPoint at(x, y);
            const QSize hint = m->sizeHint();
            // x is the menu's right edge for paRight and its middle for paCenter. With x = 300 and
            // a width of 120 the menu starts at 180 or 240.
            if (alignment_ == paRight) at.rx() -= hint.width();
            if (alignment_ == paCenter) at.rx() -= hint.width() / 2;
            m->exec(at);
            return 1;
        },
        [&](const TModalAnswer& a) {
            if (!a.Texts.empty() && !a.Texts[0].empty())
                if (TMenuItem* item = items_->Find(a.Texts[0])) item->Click();
            return a.ModalResult;
        });
    // Also raised when nothing was chosen or the runner refused to open the menu, so OnPopup and
    // OnClose stay paired unless something throws.
    if (OnClose) OnClose(this);
}

// ---------------------------------------------------------------------------

TMenuItem* NewItem(TComponent* owner, const std::string& caption, TShortCut shortCut, TNotifyEvent onClick,
                   const std::string& name) {
    auto* item = new TMenuItem(owner);  // owned by `owner`
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    item->OnClick = std::move(onClick);
    if (!name.empty()) item->SetName(name);
    return item;
}

TMenuItem* NewLine(TComponent* owner) {
    return NewItem(owner, "-");
}
