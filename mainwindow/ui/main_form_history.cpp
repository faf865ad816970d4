// main_form_history.cpp — where the user has been: the back and forward histories of folders and
// of files with their three buttons each and their pick menus, and the two recent lists of the
// browse menu ("Recently Viewed Folders" and the recent "Browse for folder..." selections) kept in
// the registry store, with the clean-up of entries whose folder is gone.
//
// The recent lists hide their unused entries: a menu of twenty "(Entry Not Used Yet)" lines tells
// the user nothing, and an unused entry does nothing when clicked anyway.
#include <QFileInfo>

#include <vector>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

constexpr int kHistoryButtonWidth = 22;

bool IsUnusedEntry(const std::string& caption) {
    return UpperCase(caption).starts_with("(ENTRY NOT USED YET");
}

// The caption of a recent-list item as the user sees it (menus may add an accelerator mark).
std::string EntryCaption(const TMenuItem* item) {
    return item ? item->Caption() : std::string();
}

TSpeedButton* HistoryButton(TFZarnell1* form, TWinControl* parent, const char* name, const char* caption,
                            const char* hint) {
    auto* b = NewControl<TSpeedButton>(form, parent, name, 0, 0, kHistoryButtonWidth, 20);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetFlat(true);
    b->SetEnabled(false);
    return b;
}

// The three controls of a history follow its state.
void BindControls(TRememberList& list, TSpeedButton* back, TSpeedButton* forward, TSpeedButton* pick) {
    list.OnUpdateControls = [back, forward, pick](const TRememberList::ControlState& s) {
        back->SetEnabled(s.BackEnabled);
        back->SetHint(s.BackHint);
        forward->SetEnabled(s.ForwardEnabled);
        forward->SetHint(s.ForwardHint);
        pick->SetEnabled(s.PickEnabled);
        pick->SetHint(s.PickHint);
    };
    list.UpdateButtons(list.CanGoBack(), list.CanGoForward());
}

// The pick menu, rebuilt each time it pops up; the current entry is the bold (default) item.
void BuildPickMenu(TFZarnell1* form, TRememberList& list, TPopupMenu* menu) {
    menu->OnPopup = [form, &list, menu](TObject*) {
        menu->Items()->Clear();
        for (const TRememberList::MenuLine& line : list.BuildMenu()) {
            auto* item = new TMenuItem(form);
            item->SetCaption(line.Caption);
            item->SetTag(line.Tag);
            item->SetDefault(line.Default);
            const int tag = line.Tag;
            item->OnClick = [&list, tag](TObject*) { list.MenuItemClick(tag); };
            menu->Items()->Add(item);
        }
    };
}

void PopupAtCursor(TPopupMenu* menu) {
    const TPoint at = TMouse::Instance().CursorPos();
    menu->Popup(at.X, at.Y);
}

// Unused entries are hidden (see the top of the file).
void ShowUsedEntries(TMenuItem* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i)
        list->Items(i)->SetVisible(!IsUnusedEntry(EntryCaption(list->Items(i))));
}

}  // namespace

void TFZarnell1::BuildHistoryControls() {
    // The folder buttons sit at the left of the folder tree's button strip (Sort and Refresh are
    // at its right); the file buttons and the rotate-files button at the right of the Quick Tools
    // strip over the files list, whose heading has no room left.
    PFolderButtons = dynamic_cast<TPanel*>(FindComponent("PFolderButtons"));
    TWinControl* folderStrip = PFolderButtons ? static_cast<TWinControl*>(PFolderButtons) : PFolders;
    BBackwards =
        HistoryButton(this, folderStrip, "BBackwards", "\u25c0", "Go backward in recent folders list");
    BForwards = HistoryButton(this, folderStrip, "BForwards", "\u25b6", kHistoryForwardHint);
    BBackFore = HistoryButton(this, folderStrip, "BBackFore", "\u25be",
                              "Pick from a list of recently viewed folders");
    BBackForeFile = HistoryButton(this, PFeatures, "BBackForeFile", "\u25be",
                                  "Pick from a list of recently viewed files");
    BForeFile = HistoryButton(this, PFeatures, "BForeFile", "\u25b6", kHistoryForwardHint);
    BBackFile = HistoryButton(this, PFeatures, "BBackFile", "\u25c0", "Go backward in recent files list");
    int left = 0;
    for (TSpeedButton* b : {BBackwards, BForwards, BBackFore}) {
        b->SetBounds(left, 0, kHistoryButtonWidth, 18);
        left += kHistoryButtonWidth;
    }
    for (TSpeedButton* b : {BBackForeFile, BForeFile, BBackFile}) {
        b->SetAlign(alRight);
        b->Font().SetColor(clWhite);  // on the strip's dark brown
    }
    SBRotateFile = NewControl<TSpeedButton>(this, PFeatures, "SBRotateFile", 0, 0, 28, 20);
    SBRotateFile->SetCaption("\u21bb");
    SBRotateFile->SetHint("Rotate/Mirror/Flip checked files");
    SBRotateFile->SetShowHint(true);
    SBRotateFile->SetFlat(true);
    SBRotateFile->SetAlign(alRight);
    SBRotateFile->Font().SetColor(clWhite);
    SBRotateFile->OnClick = [this](TObject*) { SBRotateFileClick(); };

    BBackwards->OnClick = [this](TObject*) { BBackwardsClick(); };
    BForwards->OnClick = [this](TObject*) { BForwardsClick(); };
    BBackFile->OnClick = [this](TObject*) { BBackFileClick(); };
    BForeFile->OnClick = [this](TObject*) { BForeFileClick(); };
    for (TSpeedButton* b : {BBackwards, BForwards})
        b->OnMouseMove = [this, b](TObject*, TShiftState, int, int) { BBackwardsMouseMove(b); };
    for (TSpeedButton* b : {BBackFile, BForeFile})
        b->OnMouseMove = [this, b](TObject*, TShiftState, int, int) { BBackFileMouseMove(b); };

    PopupMenuFolderHistory = new TPopupMenu(this);
    PopupMenuFolderHistory->SetName("PopupMenuFolderHistory");
    PopupMenuFileHistory = new TPopupMenu(this);
    PopupMenuFileHistory->SetName("PopupMenuFileHistory");
    BuildPickMenu(this, FolderHistory, PopupMenuFolderHistory);
    BuildPickMenu(this, FileHistory, PopupMenuFileHistory);
    BBackFore->SetPopupMenu(PopupMenuFolderHistory);
    BBackForeFile->SetPopupMenu(PopupMenuFileHistory);
    BBackFore->OnClick = [this](TObject*) { PopupAtCursor(PopupMenuFolderHistory); };
    BBackForeFile->OnClick = [this](TObject*) { PopupAtCursor(PopupMenuFileHistory); };
    BindControls(FolderHistory, BBackwards, BForwards, BBackFore);
    BindControls(FileHistory, BBackFile, BForeFile, BBackForeFile);

    const auto loadFolder = [this](const std::string& folder) { LoadBrowsedFolder(folder); };
    FolderHistory.OnBack = loadFolder;
    FolderHistory.OnForward = loadFolder;
    const auto showFile = [this](const std::string& file) { ShowFile(file, 2); };
    FileHistory.OnBack = showFile;
    FileHistory.OnForward = showFile;
    FileHistory.OnCaption = [](const std::string& file) { return ExtractFileName(file); };

    // The twenty entries of each recent list (item i's Tag is its position).
    RecentFolders1 = MenuItem("RecentFolders1");
    RecentHistory1 = MenuItem("RecentHistory1");
    for (int i = 0; i < core::kRecentListLength; ++i) {
        const std::string n = std::to_string(i + 1);
        auto* pick = new TMenuItem(this);
        pick->SetName(i == 0 ? std::string("m11") : "N" + n + "1");
        pick->SetCaption(core::kEntryNotUsed);
        pick->SetTag(i);
        pick->OnClick = [this, i](TObject*) { GoPickAFile(RecentFolders1->Items(i)); };
        RecentFolders1->Add(pick);
        auto* viewed = new TMenuItem(this);
        viewed->SetName(i == 0 ? std::string("N11") : "N" + n + "2");
        viewed->SetCaption(core::kEntryNotUsed);
        viewed->SetTag(i);
        viewed->OnClick = [this, i](TObject*) { GoPickAHistory(RecentHistory1->Items(i)); };
        RecentHistory1->Add(viewed);
    }
    ShowUsedEntries(RecentFolders1);
    ShowUsedEntries(RecentHistory1);
}

void TFZarnell1::LoadRecentLists() {
    core::LoadMenuListFromRegistry("Recent", RecentFolders1);
    core::LoadMenuListFromRegistry("RecentHistory", RecentHistory1);
    ShowUsedEntries(RecentFolders1);
    ShowUsedEntries(RecentHistory1);
}

void TFZarnell1::SaveRecentLists() {
    // A folder renamed or deleted outside the program since it was listed is not kept.
    for (TMenuItem* menu : {RecentFolders1, RecentHistory1}) {
        if (!menu) continue;
        std::vector<std::string> gone;
        for (int i = 0; i < menu->Count(); ++i) {
            const std::string folder = EntryCaption(menu->Items(i));
            if (!folder.empty() && !IsUnusedEntry(folder) && !core::DirectoryExists(folder))
                gone.push_back(folder);
        }
        for (const std::string& folder : gone) core::ClearMenuListEntry(folder, menu, true);
        if (!gone.empty()) ShowUsedEntries(menu);
    }
    core::SaveMenuListToRegistry("Recent", RecentFolders1);
    core::SaveMenuListToRegistry("RecentHistory", RecentHistory1);
}

void TFZarnell1::AddToRecentFolders(const std::string& folder, TMenuItem* menuItem) {
    // A folder that went meanwhile (renamed or deleted outside) is no place to go back to.
    if (folder.empty() || !core::DirectoryExists(folder)) return;
    core::FillRecentMenu(folder, menuItem);
    ShowUsedEntries(menuItem);
    FileHistory.Clear();
    FolderHistory.Add({.text = folder});
}

void TFZarnell1::RecordViewedFolder() {
    if (LBFileNames->Items().Count() > 0) AddToRecentFolders(Startup.CurrentFolder, RecentHistory1);
}

void TFZarnell1::BBackwardsClick() {
    std::string text;
    std::intptr_t object = 0;
    bool canBack = false, canForward = false;
    FolderHistory.GoBack(text, object, canBack, canForward);
}

void TFZarnell1::BForwardsClick() {
    std::string text;
    std::intptr_t object = 0;
    bool canBack = false, canForward = false;
    FolderHistory.GoForward(text, object, canBack, canForward);
}

void TFZarnell1::BBackFileClick() {
    std::string text;
    std::intptr_t object = 0;
    bool canBack = false, canForward = false;
    FileHistory.GoBack(text, object, canBack, canForward);
}

void TFZarnell1::BForeFileClick() {
    std::string text;
    std::intptr_t object = 0;
    bool canBack = false, canForward = false;
    FileHistory.GoForward(text, object, canBack, canForward);
}

void TFZarnell1::BBackwardsMouseMove(TSpeedButton* button) {
    std::string hint;
    if (button == BBackwards)
        FolderHistory.BackHint(hint);
    else
        FolderHistory.ForwardHint(hint);
    core::ShowHintAtCursor(button, hint, 0);
}

void TFZarnell1::BBackFileMouseMove(TSpeedButton* button) {
    std::string hint;
    if (button == BBackFile)
        FileHistory.BackHint(hint);
    else
        FileHistory.ForwardHint(hint);
    // Only the file name: the heading and the folder fall away.
    core::ShowHintAtCursor(button, hint.empty() ? hint : ExtractFileName(hint), 0);
}

namespace {

// The frame both recent lists share: the context, the unused and not-ready entries, the load
// (or the dialog) and the clean-up of an entry that cannot be loaded.
template <class Load>
void PickRecentEntry(TFZarnell1* form, TMenuItem* item, TMenuItem* list, Load load) {
    core::TPopupDataInfo context;
    if (form->BrowseMenuFiller)
        form->BrowseMenuFiller(context);
    else
        form->FillBrowseContext(context);
    const std::string caption = EntryCaption(item);
    if (caption.empty() || IsUnusedEntry(caption)) return;
    const bool ready = form->DriveReady ? form->DriveReady(caption) : core::IsDriveReady(caption);
    if (!ready) {
        form->ShowNoFilesOnDrive(caption);
        return;
    }
    const bool exists = form->FolderExists ? form->FolderExists(caption) : core::DirectoryExists(caption);
    bool failed = !exists;
    if (exists) {
        try {
            load(context, caption);
        } catch (...) {
            // A folder that cannot be loaded counts as missing: the history offers to drop it.
            failed = true;
        }
    }
    if (failed) {
        form->CleanUpHistory(caption, list);
        return;
    }
    if (context.OnLoaded) context.OnLoaded(context);
}

}  // namespace

void TFZarnell1::GoPickAHistory(TMenuItem* item) {
    PickRecentEntry(this, item, RecentHistory1,
                    [this](core::TPopupDataInfo& context, const std::string& folder) {
                        AddToRecentFolders(folder, RecentHistory1);
                        if (context.FolderRef) *context.FolderRef = IncludeTrailingPathDelimiter(folder);
                        LoadFolder(1, false, context);
                        if (context.IsMainWindow) ShowFirstListedFile();
                    });
}

void TFZarnell1::GoPickAFile(TMenuItem* item) {
    PickRecentEntry(this, item, RecentFolders1,
                    [this](core::TPopupDataInfo& context, const std::string& folder) {
                        // The picture-open dialog starts in the folder; the folder picked in it becomes the
                        // top entry.
                        if (context.FolderRef) *context.FolderRef = IncludeTrailingPathDelimiter(folder);
                        bool cancelled = false;
                        if (BrowseForPicture(context, cancelled) && context.FolderRef)
                            AddToRecentFolders(*context.FolderRef, RecentFolders1);
                    });
}

void TFZarnell1::CleanUpHistory(const std::string& caption, TMenuItem* list) {
    const int answer = core::ShowMultiAsk(
        "History List Cleanup...",
        "ERROR: The folder you are attempting to load is NO LONGER VALID. You probably moved, renamed, or "
        "deleted the folder since you have last used it in this program.",
        " Also, it's possible that the folder may be on a NETWORK drive that is currently not connected, or "
        "a "
        "CD-ROM drive that is not currently in the system.\r\rYou can CLEAR(remove) this entry from the "
        "history list, or you can KEEP it if it's a folder on a Network drive that isn't currently connected "
        "and you expect to connect it later.\r\rNOTE: You can CLEAR(remove) ALL INVALID ENTRIES in the "
        "History list too.",
        core::mtInformation, 3, "+&Clear Entry|Remove history entry from recent history list",
        "-&Keep Entry|Keep history entry in the recent history list",
        "&Clear ALL Invalids|Remove all entries in the history list that don't currently exist.");
    if (answer == 1) {
        core::ClearMenuListEntry(caption, list, true);
    } else if (answer == 3) {
        const auto exists =
            FolderExists ? FolderExists : [](const std::string& f) { return core::DirectoryExists(f); };
        for (int i = 0; i < list->Count(); ++i) {
            TMenuItem* entry = list->Items(i);
            if (!IsUnusedEntry(EntryCaption(entry)) && !exists(EntryCaption(entry)))
                entry->SetCaption(core::kEntryNotUsed);
        }
        // A caption that matches nothing: only the reordering runs.
        core::ClearMenuListEntry("THIS WONT FIND A MATCH BUT IT WILL REORDER :)", list, true);
    }
    ShowUsedEntries(list);
}

}  // namespace mainwindow
