// main_form_playlists.cpp — play lists in the main window: the offer of a folder's play lists in
// the picker after each folder load, the files list replaced by the chosen list in its order (with
// the missing names reported), the caption that names the list, the three Slide Show commands and
// the play-list creator (also reached by message 0x426).
#include <unordered_map>

#include "browser/items/file_data.h"
#include "browser/list/cool_list_view.h"
#include "controls/hints/novice_hints.h"
#include "core/base/shell_links.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/playlists/play_list_file.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/play_list_creator.h"
#include "mainwindow/ui/windows/play_list_picker.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

// Wires the three menu commands to their click methods and gives the creator a second way in by
// message. LoadFolderFileList posts that message when the user asks for editing in the picker.
void TFZarnell1::RegisterPlayListCommands() {
    Commands.Register({
        {Command::SelectPlayList, [this] { MSelectAZarnellPlayListClick(); }},
        {Command::EditPlayLists, [this] { MZarnellPlayListClick(); }},
        {Command::LocatePlayLists, [this] { MLocateAllZarnellPlayListsInSystemClick(); }},
    });
    // CurrentPlayListFile is read when the message arrives, not at registration, so the creator
    // opens on the list loaded last by then, reduced to its bare file name.
    SetMessageHandler(msg::OpenPlayListCreator,
                      [this](TMessage&) { OpenPlayListEditor(ExtractFileName(CurrentPlayListFile)); });
}

void TFZarnell1::SetPlayListCaption(bool on, const std::string& text) {
    // The base caption is taken while no list is named. Taking it again with a list shown would
    // pick up the suffix: after list A, list B would read "Base  -  Play List <A>  -  Play List
    // <B>".
    if (!PlayListCaption) BaseCaption = Caption();
    PlayListCaption = on;
    // The application's title stays the base caption.
    SetCaption(on ? BaseCaption + "  -  Play List <" + text + ">" : BaseCaption);
}

// Returns true when a list was chosen and loaded. A null `folder` skips the search and opens the
// picker with `playLists` as given; otherwise the picker opens if the search finds lists.
// `playListFolder` is written only when a list is loaded.
bool TFZarnell1::LoadFolderFileList(const std::string* folder, std::string& playListFolder, bool always,
                                    std::vector<std::string>& playLists) {
    // The old list's name goes first, so the base caption is back even if nothing is offered or
    // chosen; LoadPlayListFiles sets the new name.
    SetPlayListCaption(false, "");
    // Timer and auto-build are held off while the picker is open and the list is replaced. Their
    // earlier states are kept, not assumed on, so a timer that was stopped stays stopped
    // afterwards.
    const bool timerWasOn = Timer1->Enabled();
    Timer1->SetEnabled(false);
    const bool autoBuild = CoolListView1->clvAutoBuild();
    CoolListView1->SetclvAutoBuild(false);
    bool shown = false, loaded = false, editRequested = false;
    if (always || PlayListSearches().ShowPlayListPickerOnFolder) {
        bool offer = folder == nullptr;
        if (!offer) {
            const TCursor old = Screen->Cursor();
            // The hourglass covers the search alone and is gone before the picker opens.
            Screen->SetCursor(crHourGlass);
            offer = FindFolderPlayLists(*folder, true, playLists);
            Screen->SetCursor(old);
        }
        if (offer) {
            shown = true;
            std::vector<std::string> files;
            const PlayListPickerResult picked = OpenPlayListPicker({.taggedCount = CountCheckedFiles(),
                                                                    .currentFolder = Startup.CurrentFolder,
                                                                    .folder = folder ? *folder : ""},
                                                                   playLists, files);
            editRequested = picked.editRequested;
            // A choice without a folder counts as no choice: the current list stays and the result
            // is false, though the hint below still appears.
            if (picked.chosen && !picked.listFolder.empty()) {
                CurrentPlayListFile = picked.file;
                playListFolder = picked.listFolder;
                // The picked folder serves twice: as the prefix of the record names and as the
                // place where the files are looked up, which becomes the current folder.
                LoadPlayListFiles(picked.listFolder, picked.listFolder, files, picked.title);
                core::TPopupDataInfo context;
                FillBrowseContext(context);
                LoadFolder(1, true, context);
                // The missing names are already dropped here, so index 0 is the first file of the
                // play list that exists, not necessarily its first entry.
                Viewer.CurrentIndex = 0;
                ShowFirstListedFile();
                loaded = true;
            }
        }
    }
    CoolListView1->SetclvAutoBuild(autoBuild);
    Timer1->SetEnabled(timerWasOn);
    if (shown) {
        controls::ShowNoviceHint(
            0, 0, 63, {}, this,
            "To bring up the Slide Show Play List selector again, click on the \"Slide "
            "Show\" main menu. Then pick the \"Select A Slide Show Play List\" menu item.");
        // Posted, not called, so the creator opens after this method and its callers have finished
        // with the list.
        if (editRequested) PostMessage(this, msg::OpenPlayListCreator);
    }
    OfferMovieThumbnails(this, CoolListView1);
    return loaded;
}

// Replaces the listed files with `names` in their order. The list box rows, Names, Order, Kinds
// and Data are filled in step, so one index fits them all; a missing file gets no entry in any of
// them. A name given twice gets two rows.
void TFZarnell1::LoadPlayListFiles(const std::string& nameFolder, const std::string& pathFolder,
                                   const std::vector<std::string>& names, const std::string& title) {
    Startup.CurrentFolder = IncludeTrailingPathDelimiter(pathFolder);
    SetPlayListCaption(true, title);
    browser::TclvListItems& items = CoolListView1->GetListData();
    // The records of the files listed before: a file that stays keeps its check mark and facts.
    std::unordered_map<std::string, std::pair<browser::TclvFileData, std::intptr_t>> old;
    // Stops at the shorter of Names and Data. Kinds may be shorter still, and a record without one
    // gets kind 0.
    for (int d = 0; d < items.Names.Count() && d < static_cast<int>(items.Data.size()); ++d) {
        const auto kind =
            d < static_cast<int>(items.Kinds.size()) ? items.Kinds[static_cast<std::size_t>(d)] : 0;
        // The records are copied because Data is cleared below. For a repeated name emplace keeps
        // the first record.
        old.emplace(items.Names[d], std::pair{items.Data[static_cast<std::size_t>(d)], kind});
    }
    TStrings& lines = LBFileNames->Items();
    lines.BeginUpdate();
    lines.Clear();
    items.Names.Clear();
    items.Order.clear();
    items.Kinds.clear();
    items.Data.clear();
    items.Data.reserve(names.size());
    MissingPlayListFiles.clear();
    std::vector<bool> checks;
    // This prefix builds the keys looked up in `old`. The match is exact, so a path spelled in
    // another case counts as a new file and starts unchecked.
    const std::string folder = IncludeTrailingPathDelimiter(nameFolder);
    for (const std::string& name : names) {
        std::int64_t size = 0;
        std::int32_t date = -1;
        int attr = 0;
        core::GetFileSizeDateAttr(Startup.CurrentFolder + name, size, date, attr, 1);
        // A date still at -1 after the call means the file was not found; its name is kept for the
        // report.
        if (date == -1) {
            MissingPlayListFiles.push_back(name);
            continue;
        }
        const std::string full = folder + name;
        lines.Add(name);
        items.Names.Add(full);
        // Must come before the push into Data, whose size is then the index of the coming record.
        // For a, b, c with b missing, Order becomes 0, 1 and c is record 1.
        items.Order.push_back(static_cast<std::int32_t>(items.Data.size()));
        if (const auto it = old.find(full); it != old.end()) {
            // A file listed before keeps its whole record; the size and date just read go into new
            // records only.
            items.Data.push_back(it->second.first);
            items.Kinds.push_back(it->second.second);
        } else {
            browser::TclvFileData record;
            browser::InitFileData(record, false);
            record.Info.FileDate = date;
            record.Info.FileSize = static_cast<std::int32_t>(size);
            record.State.Checked = 0;
            items.Data.push_back(record);
            items.Kinds.push_back(0);
        }
        checks.push_back(items.Data.back().State.Checked != 0);
    }
    lines.EndUpdate();
    // Check marks are set once the rows exist. Missing files were skipped in `checks` too, so
    // entry i belongs to row i.
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (checks[i]) LBFileNames->SetChecked(static_cast<int>(i), true);
    // The records were changed directly through the reference, so the view has to be told before
    // it is repainted.
    CoolListView1->ListDataChanged();
    CoolListView1->Repaint();
    LBFileNames->Repaint();
    // Reported after the repaint, so the new list is already visible behind the warning and the
    // window with the names.
    if (!MissingPlayListFiles.empty()) {
        core::ShowMultiAsk(
            "Missing files from Play List",
            "There are " + std::to_string(MissingPlayListFiles.size()) +
                " file(s) in the Play List that were NOT found in the folder.",
            "This could be caused by you deleting some files from the folder, or renaming them.\r\r"
            "This is not a serious error, you just won't see all the files that were intended in "
            "the Play List.",
            core::mtWarning, 1, "-&Ok");
        core::TFListBox list(this);
        list.AfterConstruction();
        list.Label1->SetCaption("List of files MISSING from the Play List");
        for (const std::string& name : MissingPlayListFiles) list.ListBox1->Items().Add(name);
        list.ShowModal();
    }
    UpdateCheckedCount();
}

void TFZarnell1::OfferFolderPlayLists(bool always) {
    std::string playListFolder;
    std::vector<std::string> playLists;
    // A copy, because loading a list assigns Startup.CurrentFolder while the pointer is still
    // held.
    const std::string folder = Startup.CurrentFolder;
    LoadFolderFileList(&folder, playListFolder, always, playLists);
}

// Runs the creator modally over a snapshot of the main list; an empty name means no list is given
// to open. The host and Setup come before ShowModal, as the window works from them.
void TFZarnell1::OpenPlayListEditor(const std::string& playListFile) {
    PauseShow();
    TFZarnellPlayList creator(this);
    creator.AfterConstruction();
    PlayListCreatorHost host;
    const browser::TclvListItems& items = CoolListView1->GetListData();
    // Path and tag are pushed together, so both vectors share one index.
    for (int d = 0; d < items.Names.Count() && d < static_cast<int>(items.Data.size()); ++d) {
        host.mainPaths.push_back(items.Names[d]);
        host.mainTags.push_back(items.Data[static_cast<std::size_t>(d)].State.Checked != 0);
    }
    host.selectedColor = CoolListView1->clvSelectedColor();
    host.checkedColor = CoolListView1->clvCheckedColor();
    host.sortMenu = MSortFilesList1;
    // The creator's list is sorted by the main window's own routine; the context names the
    // creator's view and marks it as not the main window.
    host.sortFiles = [this](browser::TCoolListView* view, int order) {
        core::TPopupDataInfo context;
        context.ListView = view;
        context.IsMainWindow = 0;
        SortFilesList(context, true, order);
    };
    creator.SetHost(std::move(host));
    creator.Setup(Startup.CurrentFolder, playListFile, CountCheckedFiles());
    creator.ShowModal();
    // After a save the picker is offered even if the setting turns it off, so the new list can be
    // chosen at once.
    if (creator.Saved()) OfferFolderPlayLists(true);
}

void TFZarnell1::MZarnellPlayListClick() {
    OpenPlayListEditor("");
}

void TFZarnell1::MSelectAZarnellPlayListClick() {
    std::vector<std::string> lists;
    // Searched here first because LoadFolderFileList says nothing when a folder has no lists.
    if (!FindFolderPlayLists(Startup.CurrentFolder, true, lists)) {
        core::AskMessageDlg("There are NO Slide Show Play Lists in the current folder.", core::mtInformation,
                            core::mbOK);
        return;
    }
    std::string playListFolder;
    const std::string folder = Startup.CurrentFolder;
    LoadFolderFileList(&folder, playListFolder, true, lists);
}

// The null folder skips the folder search, so the picker opens with an empty set of lists.
void TFZarnell1::MLocateAllZarnellPlayListsInSystemClick() {
    std::string playListFolder;
    std::vector<std::string> lists;
    // A chosen list is loaded and its first file shown by the offer itself.
    LoadFolderFileList(nullptr, playListFolder, true, lists);
}

}  // namespace mainwindow
