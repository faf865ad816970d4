// menus.h — TMenuItem, TMainMenu and TPopupMenu over QAction, QMenu and QMenuBar:
// captions with "&" accelerators and "-" separators, check marks and radio groups,
// shortcuts, hints, OnClick, and the item tree (Add, Insert, Delete, Find …).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMenuBar>
#include <QPointer>

#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/forms/controls.h"

class QAction;
class QMenu;
class QMenuBar;
class TImageList;
class TMenu;

TOLVARO_EXCEPTION(EMenuError, Exception);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // "-" makes a separator.
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool IsLine() const { return caption_ == "-"; }
    bool Checked() const { return checked_; }
    // Checking a RadioItem unchecks the radio items of its GroupIndex in the same menu.
    void SetChecked(bool v);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g) { groupIndex_ = g; }
    // A click toggles Checked before OnClick.
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool v) { autoCheck_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Shown bold (the item a double click would choose).
    bool Default() const { return default_; }
    void SetDefault(bool v);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut s);
    std::string Hint() const { return hint_; }
    void SetHint(const std::string& h);
    // The picture of the menu's image list that the item shows (-1: none).
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    // The image list of the menu the item's tree belongs to; nullptr for none.
    TImageList* MenuImages() const;

    // The item tree.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    TMenuItem* operator[](int index) const { return Items(index); }
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out of this menu (it is not freed).
    void Remove(TMenuItem* item);
    // Frees the item at index.
    void Delete(int index);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    // The child whose caption (without "&", compared without case) is `caption`.
    TMenuItem* Find(const std::string& caption) const;

    // Raises OnClick as a user's choice would.
    void Click();

    TNotifyEvent OnClick;

    QAction* Action() const { return action_; }
    // The submenu (made when the item gets children).
    QMenu* SubMenu();
    void SetOwnerMenu(TMenu* menu) { menu_ = menu; }

private:
    friend class TMenu;

    TOLVARO_EXCEPTION(EMenuError, Exception);
    void Rebuild();
    void ApplyToAction();
    // The item's picture and those of its sub-items, from the menu's image list.
    void ApplyIcons();
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;
    std::vector<TMenuItem*> items_;
    QAction* action_;
    std::unique_ptr<QMenu> submenu_;
    std::string caption_;
    bool checked_ = false;
    bool radioItem_ = false;
    int groupIndex_ = 0;
    bool autoCheck_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool default_ = false;
    TShortCut shortCut_ = 0;
    std::string hint_;
    int imageIndex_ = -1;
};

// The base of the two menus: a root item whose children are the menu's entries.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* Items() const { return items_; }
    // Changes in the tree reach the Qt widgets through this.
    virtual void Changed() {}
    // The pictures of the items (their ImageIndex); nullptr for none. A list that goes takes its
    // pictures with it.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);

protected:
    TMenuItem* items_;

private:
    TImageList* images_ = nullptr;
    int imagesListener_ = 0;
};

// A form's menu bar: SetMenu on the form shows it above the client area.
class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    QMenuBar* MenuBar();
    void Changed() override;

private:
    QPointer<QMenuBar> bar_;  // a form it is shown on may own it
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // Shows the menu at a screen point and waits until it closes (through the modal
    // runner as kind "PopupMenu"; a scripted answer's first text is the caption of the
    // item to choose, none chooses nothing).
    void Popup(int x, int y);
    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment a) { alignment_ = a; }
    // The control the menu was last shown for (set by the control that shows it).
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

    // The Qt menu of the items; it follows every change of the item tree, also while it is
    // held by a control that drops it down (a tool button's drop-down menu).
    QMenu* Menu();
    void Changed() override;

private:
    std::unique_ptr<QMenu> menu_;
    TPopupAlignment alignment_ = paLeft;
    TComponent* popupComponent_ = nullptr;
    bool autoPopup_ = true;
};

// Captions without the accelerator marks ("&File" -> "File", "&&" -> "&").
std::string StripHotkey(const std::string& caption);
// A new item for code that builds menus: NewItem("&Open", ShortCut('O', ssCtrl), handler).
TMenuItem* NewItem(TComponent* owner, const std::string& caption, TShortCut shortCut = 0,
                   TNotifyEvent onClick = {}, const std::string& name = {});
TMenuItem* NewLine(TComponent* owner);
