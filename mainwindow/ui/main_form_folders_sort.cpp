// main_form_folders_sort.cpp — the folder panel's own controls, and sorting the files list: the
// scan before dimension and camera sorts with its progress window, the files list rebuilt in
// display order, the file and folder sort menus, and the reset to "Filename Ascending".
#include <chrono>
#include <memory>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/hints/novice_hints.h"
#include "core/base/program_globals.h"
#include "core/files/folder_lists.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/sort_orders.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/partial_sort.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Builds the controls over the folder and files panels, then sorts the files list and the folder
// tree from the menus those controls open. BuildFolderControls has to run first, because the other
// methods use the buttons and menus it creates. The order of the files is kept in ProgramOptions
// and that of the folders in FolderSortOrder; the menu check marks are redrawn from these two
// values. SortFilesList does the main work: it may ask for a partial range, reads file details a
// sort needs, sorts the view and copies the result into LBFileNames. SortDepth marks a running
// sort, so that a change of order made during it does not start another.
constexpr const char* kFallbackExtensions =
    "*.BMP;*.GIF;*.JPEG;*.JPG;*.PCX;*.PIC;*.PNG;*.PSD;*.TGA;*.TIF;*.TIFF;";

// The click handler may be empty, which leaves a row that does nothing by itself. The new item is
// returned so that callers can set its image, its check mark or a handler that needs the item's
// own pointer.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::string& caption, int group,
                   TNotifyEvent onClick) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    item->SetGroupIndex(group);
    item->OnClick = std::move(onClick);
    parent->Add(item);
    return item;
}

// The width of 34 suits a short caption such as "Sort"; callers widen the button for longer ones.
TSpeedButton* Button(TFZarnell1* f, TWinControl* parent, const char* name, const char* caption,
                     const std::string& hint) {
    auto* b = NewControl<TSpeedButton>(f, parent, name, 0, 0, 34, 18);
    b->SetAlign(alRight);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

}  // namespace

// Works in a fixed order: controls, then the menus looked up by name, then the handlers. The menus
// are filled from here too, so their pointers must be set before the rebuild calls.
void TFZarnell1::BuildFolderControls() {
    // The files list shows pictures of the formats the program body lists at start-up; a window
    // made before that (tests) lists the common formats.
    if (core::SupportedImageExtensions.empty()) core::SupportedImageExtensions = kFallbackExtensions;
    // The count sits at the left of the files header, the checked count at its right.
    LFiles = NewControl<TLabel>(this, xpPFiles, "LFiles", 4, 2, 80, 16);
    LFiles->SetCaption("Files:0");
    SBSort = Button(this, xpPFiles, "SBSort", "Sort", SortButtonHint(ProgramOptions().SortOrder));
    // The pointer is local, but BuildHistoryControls finds this panel again by the name
    // "PFolderButtons" and puts the folder history buttons on it. Under another name they would
    // land directly on PFolders.
    auto* folderButtons = NewControl<TPanel>(this, PFolders, "PFolderButtons", 0, 16, 258, 18);
    folderButtons->SetAlign(alTop);
    folderButtons->SetBevelOuter(bvNone);
    folderButtons->SetShowCaption(false);
    SBRefresh = Button(this, folderButtons, "SBRefresh", "Refresh", "REFRESH the files list");
    SBRefresh->SetWidth(50);
    SBSortFolder = Button(this, folderButtons, "SBSortFolder", "Sort", FolderSortButtonHint(0));
    // Beside Sort and Refresh: the history buttons hold the strip's left end.
    SpeedButton1 = Button(this, folderButtons, "SpeedButton1", "&Browse", "Browse for FOLDER or DRIVE");
    SpeedButton1->SetWidth(56);
    // Under them: the sub-folder count and the commands on the current folder.
    PFolderCommands = NewControl<TPanel>(this, PFolders, "PFolderCommands", 0, 34, 258, 18);
    PFolderCommands->SetAlign(alTop);
    PFolderCommands->SetBevelOuter(bvNone);
    PFolderCommands->SetShowCaption(false);
    LFolders = NewControl<TLabel>(this, PFolderCommands, "LFolders", 4, 2, 100, 16);
    LFolders->SetAlign(alLeft);
    LFolders->SetCaption(core::SubFolderCountCaption(0));
    SBFolderDelete = Button(this, PFolderCommands, "SBFolderDelete", "Delete", "Delete the current folder");
    SBFolderDelete->SetWidth(46);
    SBRenameFolder = Button(this, PFolderCommands, "SBRenameFolder", "Rename", "Rename the current folder");
    SBRenameFolder->SetWidth(50);
    SBUpDir = Button(this, PFolderCommands, "SBUpDir", "Parent", "Parent");
    SBUpDir->SetWidth(46);

    // The sort and refresh menus, the Browse menu's entries and their View menu copies come from
    // the command table; this window fills and answers them.
    PopupMenuSort = Popup("PopupMenuSort");
    PopupMenuSortFolder = Popup("PopupMenuSortFolder");
    MSortFilesList1 = MenuItem("MSortFilesList1");
    MSortFoldersList1 = MenuItem("MSortFoldersList1");
    // Both rebuilds use the popup and the View menu item without a null test, so the four lookups
    // above must come first.
    RebuildSortMenus();
    RebuildFolderSortMenus();

    // The refresh menu reloads the panel it was opened for.
    MRefreshList2 = MenuItem("MRefreshList2");
    MRefreshList2->OnClick = [this](TObject*) { MRefreshList2Click(); };
    MClearCache = MenuItem("MClearCache");

    BrowseWindow1 = MenuItem("BrowseWindow1");
    WebGalleries1 = MenuItem("WebGalleries1");
    WebGalleries1->OnClick = [this](TObject*) { WebGalleries1Click(); };
    RebuildBrowseSubMenu();

    SBSort->OnClick = [this](TObject*) { SBSortClick(); };
    SBSortFolder->OnClick = [this](TObject*) { SBSortFolderClick(); };
    SBRefresh->OnClick = [this](TObject*) { SBRefreshClick(); };
    SBUpDir->OnClick = [this](TObject*) { SBUpDirClick(); };
    SBRenameFolder->OnClick = [this](TObject*) { SBRenameFolderClick(); };
    SBFolderDelete->OnClick = [this](TObject*) { SBFolderDeleteClick(); };
    SpeedButton1->OnClick = [this](TObject*) { RunCommand(Command::BrowseButton); };
    OpenFolder = [this](const std::string& folder) { LoadBrowsedFolder(folder); };
    OnBrowse = [this] { BrowseWindow1Click(); };
    // A folder picked in the tree loads through TVFoldersPathSelected (main_form_tree_events.cpp).
    SetMessageHandler(msg::ResetSortOrder, [this](TMessage&) { WMResetSortOrder(); });
    // A steady clock is used because only elapsed time matters: a change of the system time during
    // a scan cannot bring the progress window up early or late.
    SortClock = [] {
        using namespace std::chrono;
        return static_cast<long long>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

// Sorts the view named by the context and does nothing without one. The order is turned into a
// view mode, missing file details are read if that mode needs them, and then the view is sorted.
// LBFileNames and the viewer's index follow only for the main window.
void TFZarnell1::SortFilesList(core::TPopupDataInfo& context, bool keepSelection, int order) {
    browser::TCoolListView* view = context.ListView;
    if (!view) return;
    // Raised only after the early return, so it stays paired with the decrement at the end.
    ++SortDepth;
    // The selected name is kept as text, since its row number means nothing once the list has been
    // cleared and reordered.
    std::string remembered;
    if (context.IsMainWindow && LBFileNames->ItemIndex() >= 0)
        remembered = LBFileNames->Items()[LBFileNames->ItemIndex()];
    SBSort->SetHint(SortButtonHint(ProgramOptions().SortOrder));
    TControl* owner = context.Owner ? static_cast<TControl*>(context.Owner) : static_cast<TControl*>(this);

    // -1 stands for "not chosen". Any other order forgets the range, so the next partial sort asks
    // for it again; while both values are set, a partial sort reuses them without asking.
    if (!IsPartialOrder(order)) {
        view->SetclvSortModePartialStart(-1);
        view->SetclvSortModePartialLen(-1);
    } else if (view->clvSortModePartialStart() == -1 || view->clvSortModePartialLen() == -1) {
        std::vector<std::string> names;
        if (context.NamesRef) names = context.NamesRef->ToVector();
        TFZarnellPartial partial(this);
        partial.AfterConstruction();
        partial.LoadSamples(names);
        if (partial.ShowModal() == mrOk) {
            view->SetclvSortModePartialStart(partial.SEStart->Value());
            view->SetclvSortModePartialLen(partial.SELength->Value());
        } else {
            core::ShowMultiAsk(
                "Partial Filename Sort",
                "You have canceled out of the Partial Filename sorting. The sorting will revert "
                "back to FileName Ascending",
                "", core::mtInformation, 1, "-&Ok");
            // Posted rather than called, so WMResetSortOrder, which sorts the list itself, does
            // not run nested inside this sort.
            if (context.Owner) PostMessage(context.Owner, msg::ResetSortOrder);
            view->SetclvSortModePartialStart(-1);
            view->SetclvSortModePartialLen(-1);
        }
    }
    view->SetclvSortMode(SortModeForOrder(order));

    const SortScan scan = ScanForMode(view->clvSortMode());
    std::unique_ptr<core::TFZarnellCancel> progress;
    // Remembered so that an owner that was already disabled is not enabled by the scan.
    const bool wasEnabled = owner->Enabled();
    if (scan != SortScan::None) {
        // The owner is busy while the scan reads the files.
        owner->SetEnabled(false);
        const long long began = SortClock ? SortClock() : 0;
        browser::TclvListItems& items = view->GetListData();
        const int count = items.Count();
        for (int pos = 0; pos < count; ++pos) {
            const browser::TclvFileData* record = items.ItemAt(pos);
            if (!record) continue;
            // Only records not yet read are scanned, so repeating the sort costs little.
            // HeaderScanned of 0 and a width of -1 mark what is still missing.
            if (scan == SortScan::Exif && record->HeaderScanned == 0) view->RescanItem(pos, true);
            if (scan == SortScan::Dimensions && record->Info.Width == -1) view->RescanItem(pos, false);
            const long long now = SortClock ? SortClock() : 0;
            // The pointer doubles as the "window is open" flag, so the window is created at most
            // once and a quick scan can finish without showing it.
            if (ScanWindowDue(now - began, progress != nullptr)) {
                const ScanTexts texts = ScanWindowTexts(scan);
                progress = std::make_unique<core::TFZarnellCancel>(this);
                progress->AfterConstruction();
                progress->ShowProgressWindow(texts.caption, texts.cancelCaption, owner);
                if (scan == SortScan::Exif) progress->BCancel->Font().SetSize(12);
                progress->AddPanel();
                controls::ShowNoviceHint(0, 0, 50, {}, progress.get(), texts.hint);
            }
            // The block uses the window without a null test, so ScanUpdateDue must answer false
            // while there is none.
            if (ScanUpdateDue(pos, progress != nullptr)) {
                // Positions count from 0 and progress from 1: position 0 of 200 files shows as 1
                // of 200.
                progress->SetProgress(pos + 1, count);
                progress->SetPanelText(
                    0,
                    ScanStatusText(count, pos,
                                   ExtractFileName(items.Names[items.Order[static_cast<std::size_t>(pos)]])));
                // The loop holds the thread, so a click on Cancel gets through only here; the flag
                // is therefore tested right afterwards.
                progress->ProcessOwnMessages();
                if (OnSortScanProgress) OnSortScanProgress(*progress, pos);
                if (progress->Cancelled) {
                    // Cancel does not leave the list unsorted: the mode changes to name ascending
                    // and the loop ends, but SortList below still runs. Storing the default order
                    // may ask for a new sort, which ResortFilesList turns away while SortDepth is
                    // above zero.
                    view->SetclvSortMode(browser::smFileNameAsc);
                    if (context.IsMainWindow) ProgramOptions().SetSortOrder(kDefaultSortOrder);
                    break;
                }
            }
        }
    }
    // The owner is enabled before the progress window is destroyed, so it is able to take the
    // focus back.
    if (scan != SortScan::None) owner->SetEnabled(wasEnabled);
    progress.reset();

    view->SortList();
    if (context.IsMainWindow) {
        TStrings& lines = LBFileNames->Items();
        const browser::TclvListItems& items = view->GetListData();
        const int count = items.Count();
        lines.BeginUpdate();
        lines.Clear();
        // Order maps a display row to an index in Names. With Names b, a, c and Order 1, 0, 2, the
        // rows become a, b, c. Row numbers in LBFileNames and in the view therefore agree.
        for (int pos = 0; pos < count; ++pos)
            lines.Add(ExtractFileName(items.Names[items.Order[static_cast<std::size_t>(pos)]]));
        lines.EndUpdate();
        // Clearing the lines loses their check marks, so they are set again from the records,
        // which keep the checked state.
        for (int pos = 0; pos < count; ++pos)
            if (const browser::TclvFileData* r = items.ItemAt(pos); r && r->State.Checked)
                LBFileNames->SetChecked(pos, true);
        LBFileNames->Repaint();
        // Index 0 stands when no selection is to be kept or the remembered name is no longer
        // listed.
        Viewer.CurrentIndex = 0;
        if (keepSelection && !remembered.empty()) {
            const int at = lines.IndexOf(remembered);
            if (at >= 0) {
                // One index serves both lists because their rows were just brought into the same
                // order.
                view->SelectIndexOnly(at);
                LBFileNames->ItemSelectedFocus(at);
                Viewer.CurrentIndex = at;
            }
        }
        view->Repaint();
    }
    --SortDepth;
}

void TFZarnell1::ResortFilesList(int order) {
    // The scan's Cancel sets the order back to name ascending while this sort still runs.
    if (SortDepth > 0) return;
    // Forgetting the range makes a partial order open its dialog again, even when the same order
    // is picked twice.
    CoolListView1->SetclvSortModePartialStart(-1);
    CoolListView1->SetclvSortModePartialLen(-1);
    core::TPopupDataInfo context;
    FillBrowseContext(context);
    SortFilesList(context, true, order);
}

// Answers the message posted when the partial dialog is cancelled. The default order is stored
// first, because both the sort and the check marks read it back from ProgramOptions.
void TFZarnell1::WMResetSortOrder() {
    ProgramOptions().SetSortOrder(kDefaultSortOrder);
    core::TPopupDataInfo context;
    FillBrowseContext(context);
    SortFilesList(context, true, ProgramOptions().SortOrder);
    RebuildSortMenus();
}

void TFZarnell1::RebuildSortMenus() {
    // The popup and the View menu get identical rows, so SortMenuClick can work out the order from
    // the position in either one.
    for (TMenuItem* menu : {PopupMenuSort->Items(), MSortFilesList1}) {
        menu->Clear();
        // The handler looks up row 0 at click time, as the item does not exist yet while its
        // handler is being built.
        AddItem(this, menu, "HELP for sorting options", 0, [this, menu](TObject*) {
            SortMenuClick(menu->Items(0));
        })->SetImageIndex(5);
        // Group numbers tell the rows apart: 0 for help, 1 for a sort order, 2 for the separator.
        AddItem(this, menu, "-", 2, {});
        for (int order = 0; order < kSortOrderCount; ++order) {
            TMenuItem* item = AddItem(this, menu, "Sort By " + SortOrderName(order), 1, {});
            // Set after creation because the handler captures the item itself.
            item->OnClick = [this, item](TObject*) { SortMenuClick(item); };
            item->SetChecked(order == ProgramOptions().SortOrder);
        }
    }
}

void TFZarnell1::SortMenuClick(TMenuItem* item) {
    // The help topic "sort" opens with the help tips window, which is not part of this window yet.
    if (!item || item->GroupIndex() == 0) return;
    // Help and the separator take rows 0 and 1, so row 2 is order 0 and row 5 is order 3. A row
    // added above the orders must change this offset. The index is read before the rebuild, which
    // clears the menu holding the item.
    const int order = item->MenuIndex() - 2;
    ProgramOptions().SetSortOrder(order);
    RebuildSortMenus();
}

void TFZarnell1::RebuildFolderSortMenus() {
    for (TMenuItem* menu : {PopupMenuSortFolder->Items(), MSortFoldersList1}) {
        menu->Clear();
        AddItem(this, menu, "HELP for sorting options", 0, {})->SetImageIndex(5);
        AddItem(this, menu, "-", 2, {});
        TMenuItem* byName = AddItem(this, menu, "Sort By Name", 1, {});
        byName->OnClick = [this, byName](TObject*) { FolderSortMenuClick(byName); };
        byName->SetChecked(FolderSortOrder == 0);
        TMenuItem* byDate = AddItem(this, menu, "Sort By Date", 1, {});
        byDate->OnClick = [this, byDate](TObject*) { FolderSortMenuClick(byDate); };
        byDate->SetChecked(FolderSortOrder == 1);
    }
}

void TFZarnell1::FolderSortMenuClick(TMenuItem* item) {
    if (!item || item->GroupIndex() == 0) return;
    // The choice is recognised by its caption, so this text must match the one in
    // RebuildFolderSortMenus; any other caption counts as sorting by name.
    FolderSortOrder = item->Caption() == "Sort By Date" ? 1 : 0;
    SBSortFolder->SetHint(FolderSortButtonHint(FolderSortOrder));
    // Unlike SortMenuClick, this applies the new order directly.
    TVFolders->SortFolders(FolderSortOrder);
    RebuildFolderSortMenus();
}

void TFZarnell1::SBSortClick() {
    // Rebuilt before each opening, so the check mark shows the current order even if it was
    // changed elsewhere.
    RebuildSortMenus();
    const TPoint at = SBSort->ClientToScreen(TPoint(0, 0));
    PopupMenuSort->Popup(at.X, at.Y);
}

void TFZarnell1::SBSortFolderClick() {
    RebuildFolderSortMenus();
    // Popup takes screen coordinates, so the button's top left corner is converted first.
    const TPoint at = SBSortFolder->ClientToScreen(TPoint(0, 0));
    PopupMenuSortFolder->Popup(at.X, at.Y);
}

}  // namespace mainwindow
