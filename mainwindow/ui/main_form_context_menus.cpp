// main_form_context_menus.cpp — the right-click menus of the files list, the thumbnail strip,
// the folder tree, the picture, the scanner and database buttons and the button bar: each is
// rebuilt from copies of the main menu's items every time it pops up (compositions of
// model/context_menus), after the status bar has been shown for the items' hints.
#include <QMenu>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "core/base/menu_helpers.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/tool_bar.h"

namespace mainwindow {

namespace {

// Copies of the sub-items of `source` under `target`, `levels` deep.
void CopyLevels(TMenuItem* target, const TMenuItem* source, int levels) {
    if (levels <= 0) return;
    for (int i = 0; i < source->Count(); ++i) {
        TMenuItem* copy = nullptr;
        core::CloneMenuItem(source->Items(i), copy);
        target->Add(copy);
        CopyLevels(copy, source->Items(i), levels - 1);
    }
}

TMenuItem* NewSeparator() {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption("-");
    return item;
}

}  // namespace

void TFZarnell1::BuildContextMenus() {
    TPopupMenu* files = Popup("PopupMenuFiles");
    TPopupMenu* thumbs = Popup("PopupMenuThumbs");
    TPopupMenu* folders = Popup("PopupMenuFolders");
    files->OnPopup = [this, files](TObject*) { BuildListPopup(files, false); };
    thumbs->OnPopup = [this, thumbs](TObject*) { BuildListPopup(thumbs, true); };
    folders->OnPopup = [this](TObject*) { PopupMenuFoldersPopup(); };
    PopupMenuImageContext->OnPopup = [this](TObject*) { PopupMenuImageContextPopup(); };
    Popup("PopupMenuScanner")->OnPopup = [this](TObject*) { PopupMenuScannerPopup(); };
    // The database button's drop-down is the same copy; drop-downs run OnPopup as they open.
    Popup("PopupMenuDataBase")->OnPopup = [this](TObject*) { PopupMenuDataBasePopup(); };
    Popup("PopupMenuButtonBar")->OnPopup = [this](TObject*) { PopupMenuButtonBarPopup(); };
    // The editors button's drop-down: the items of "&Editors (Edit Image / Configure Editors)".
    Popup("PopupMenuEditors")->OnPopup = [this](TObject*) {
        RefillPopupFrom("PopupMenuEditors", "EditPhoto1");
    };
    LBFileNames->SetPopupMenu(files);
    CoolListView1->SetPopupMenu(thumbs);
    TVFolders->SetPopupMenu(folders);
    // The picture menu's two dividers: the generated block goes between them.
    int dividers = 0;
    TMenuItem* items = PopupMenuImageContext->Items();
    for (int i = 0; i < items->Count() && dividers < 2; ++i)
        if (items->Items(i)->IsLine())
            items->Items(i)->SetName(++dividers == 1 ? "MContextDivider1" : "MContextDivider2");
}

void TFZarnell1::AppendContextEntries(TMenuItem* items, const std::vector<ContextEntry>& entries, int at) {
    int position = at < 0 ? items->Count() : at;
    const auto place = [&](TMenuItem* item) { items->Insert(position++, item); };
    for (const ContextEntry& e : entries) {
        if (e.kind == ContextEntryKind::Separator) {
            place(NewSeparator());
            continue;
        }
        if (e.rebuildSortMenus) RebuildSortMenus();
        if (e.rebuildFolderSortMenus) RebuildFolderSortMenus();
        const TMenuItem* source = MenuItem(std::string(e.name));
        if (!source) continue;
        TMenuItem* copy = nullptr;
        if (e.kind == ContextEntryKind::TagFunctions) {
            copy = new TMenuItem(nullptr);
            copy->SetCaption(kTagFunctionsCaption);
        } else {
            core::CloneMenuItem(source, copy);
        }
        if (e.noImage) copy->SetImageIndex(-1);
        if (e.unchecked) copy->SetChecked(false);
        if (e.image >= 0) copy->SetImageIndex(e.image);
        place(copy);
        if (e.kind == ContextEntryKind::BrowseCopy) {
            CopyBrowseMenu(copy);
        } else {
            CopyLevels(copy, source, e.subLevels);
        }
    }
}

void TFZarnell1::BuildListPopup(TPopupMenu* menu, bool forThumbnails) {
    ShowStatusBar(true, false);
    Screen->SetCursor(crDefault);
    core::ClearMenuItems(menu);
    AppendContextEntries(menu->Items(), ListPopupEntries(forThumbnails), -1);
}

void TFZarnell1::PopupMenuFoldersPopup() {
    ShowStatusBar(true, false);
    Screen->SetCursor(crDefault);
    TPopupMenu* menu = Popup("PopupMenuFolders");
    core::ClearMenuItems(menu);
    AppendContextEntries(menu->Items(), FoldersPopupEntries(), -1);
}

void TFZarnell1::PopupMenuImageContextPopup() {
    PauseShow();
    PlayProgramSound("Sound1");
    ShowStatusBar(true, false);
    TMenuItem* items = PopupMenuImageContext->Items();
    int first = -1, second = -1;
    for (int i = 0; i < items->Count(); ++i) {
        if (items->Items(i)->Name() == "MContextDivider1") first = i;
        if (items->Items(i)->Name() == "MContextDivider2") second = i;
    }
    if (first < 0 || second < first) return;
    // The old generated block goes; the designed items around it stay.
    for (int i = second - 1; i > first; --i) items->Delete(i);
    // The first divider shows only with one of the loading-quality items above it.
    const TMenuItem* raw = MenuItem("MRawImagesLoadingQuality2");
    const TMenuItem* pcd = MenuItem("MPCDImagesLoadingQuality2");
    items->Items(first)->SetVisible((raw && raw->Visible()) || (pcd && pcd->Visible()));
    AppendContextEntries(items, PicturePopupEntries(), first + 1);
}

void TFZarnell1::PopupMenuScannerPopup() {
    RefillPopupFrom("PopupMenuScanner", "MScanner");
}

void TFZarnell1::PopupMenuDataBasePopup() {
    RefillPopupFrom("PopupMenuDataBase", "MDataBase1");
}

void TFZarnell1::RefillPopupFrom(const std::string& popup, const std::string& source) {
    ShowStatusBar(true, false);
    Screen->SetCursor(crDefault);
    TPopupMenu* menu = Popup(popup);
    core::ClearMenuItems(menu);
    TMenuItem* last = nullptr;
    core::CopySubMenuItems(menu, MenuItem(source), last, 0);
}

void TFZarnell1::PopupMenuButtonBarPopup() {
    ShowStatusBar(true, false);
    Screen->SetCursor(crDefault);
}

}  // namespace mainwindow
