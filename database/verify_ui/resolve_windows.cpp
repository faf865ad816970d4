// resolve_windows.cpp — the two orphan resolving windows.
#include "database/verify_ui/resolve_windows.h"

#include <QFileDialog>
#include <QFontMetrics>

#include <algorithm>
#include <filesystem>

#include "browser/drives/ui/drive_list_window.h"
#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/program_globals.h"
#include "core/base/text_helpers.h"
#include "core/files/companions.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "platform/os/path_tools.h"
#include "platform/os/processes.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace database {

namespace {

// Runs the two modal windows that link database records without a file, the orphans, to files
// found elsewhere. RunOrphanResolving sets up the first window around a resolver; a search goes
// through the chosen places, and for a match the resolver calls back into AskMatch, which opens
// the second window and returns the user's choice. Both windows work on the same resolver, so a
// link made in the second shortens or changes what the first must show again. Closing the first
// window finishes the resolving once, and the results are read after that.
const std::string CR = "\r";

// The button class is a template argument, so the helper fits any control with a caption and
// hints. Hints are switched on just for buttons that are given a hint text.
template <class T>
T* Button(TForm* form, TWinControl* parent, const char* name, int l, int t, int w, int h,
          const std::string& caption, const std::string& hint = {}) {
    T* b = NewControl<T>(form, parent, name, l, t, w, h);
    b->SetCaption(caption);
    if (!hint.empty()) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

// Shows `words` and `name` in a panel of the status bar, the name shortened so that the whole
// fits the panel.
void ShowStatus(controls::TxpStatusBar* bar, int panel, const std::string& words, const std::string& name) {
    // The measure uses the bar's own font, and 8 pixels are kept as a margin. With a panel of 460
    // and words 60 wide, 392 pixels are left for the name.
    const QFontMetrics metrics(bar->Font().ToQFont());
    const int room =
        bar->Panels()[panel]->Width() - metrics.horizontalAdvance(QString::fromStdString(words)) - 8;
    std::string shortened;
    // Long words can make the room negative; it is then passed as 0.
    core::ShortenTextToWidth(name, std::max(room, 0), metrics, shortened);
    bar->Panels()[panel]->SetText(words + shortened);
}

// A read-only field with its caption to the left. The label takes the field's name with an L in
// front, so EFoundPath gets LEFoundPath, and sits 3 pixels lower to line up with the text in the
// field.
TEdit* Field(TForm* form, TWinControl* parent, const char* name, const char* label, int top) {
    TLabel* l = NewControl<TLabel>(form, parent, (std::string("L") + name).c_str(), 8, top + 3, 110, 16);
    l->SetCaption(label);
    l->SetTransparent(true);
    TEdit* e = NewControl<TEdit>(form, parent, name, 120, top, 420, 22);
    e->SetReadOnly(true);
    return e;
}

}  // namespace

std::string AskOrphanTarget(const std::string& orphanPath) {
    // The orphan's folder, or the nearest folder above it that is still there (not the root).
    std::string near = os::ParentOf(orphanPath);
    // With an error code, is_directory reports a failure as false instead of throwing, so an
    // unreadable folder is passed over like a missing one.
    std::error_code ec;
    while (near.size() > 1 && !std::filesystem::is_directory(near, ec)) near = os::ParentOf(near);
    // For /home/u/pics/old/a.jpg with "old" gone, the dialog starts in /home/u/pics. If nothing
    // but the root is left, an empty proposal goes to UserFileDialogFolder.
    const std::string start = os::UserFileDialogFolder({near.size() > 1 ? near : ""});
    // BManualClick takes an empty result to mean that no file was chosen.
    return RunFileDialog("OpenDialog", nullptr, "Browse for correct filename, then click \"Open\"", start,
                         "*.*", [](QFileDialog& dialog) { dialog.setFileMode(QFileDialog::ExistingFile); });
}

// `single` selects the wording and goes to AskYesNo reversed as its first argument; the questions
// about one decision elsewhere in these windows pass false there. The reply is returned as it is,
// for the resolver to interpret.
int AskReplaceExistingRecord(bool single, const std::string& fileName) {
    return core::AskYesNo(!single, "Record already exists...",
                          std::string("Do you wish to replace existing database ") +
                              (single ? "record" : "record(s)") + " with this one?",
                          "A database record ALREADY EXISTS for the file:" + CR + CR + fileName + CR + CR +
                              "Do you want to replace it with this record?",
                          core::mtConfirmation);
}

// ---- TFZarnellResolve ------------------------------------------------------------------------

TFZarnellResolve::TFZarnellResolve(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellResolve");
    SetCaption("Resolve Orphans");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(620);
    SetClientHeight(450);
    auto* panel = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 620, 430);
    panel->SetAlign(alClient);
    Label1 = NewControl<TLabel>(this, panel, "Label1", 8, 8, 604, 16);
    Label1->SetTransparent(true);
    Label1->Font().SetStyle(fsBold);
    LBOrphans = NewControl<TListBox>(this, panel, "LBOrphans", 8, 28, 604, 190);
    GroupBox1 = NewControl<controls::TxpGroupBox>(this, panel, "GroupBox1", 8, 226, 604, 164);
    GroupBox1->SetCaption("Fix orphaned records");
    LBFolders = NewControl<TListBox>(this, GroupBox1, "LBFolders", 10, 22, 380, 132);
    // The folder list and the START button stay disabled until ShowFolders has at least one place
    // to search.
    LBFolders->SetEnabled(false);
    BFolders =
        Button<controls::TxpButton>(this, GroupBox1, "BFolders", 400, 22, 194, 27, "Select &WHERE To Search");
    BSearch = Button<controls::TxpButton>(this, GroupBox1, "BSearch", 400, 56, 194, 27, "&START Fixing");
    BSearch->SetEnabled(false);
    BStop = Button<controls::TxpButton>(this, GroupBox1, "BStop", 400, 90, 194, 27, "STOP &Fixing");
    // SetScanning alone enables this button, as there is a scan to stop only between its two
    // calls.
    BStop->SetEnabled(false);
    BManual = Button<controls::TxpButton>(this, GroupBox1, "BManual", 400, 124, 96, 27, "&Manual Fix");
    BRemoveFolder = Button<controls::TxpButton>(this, panel, "BRemoveFolder", 8, 398, 200, 25,
                                                "Remove From Orphans List");
    // This button acts on the selected orphan, not on the folder list, so it waits for a
    // selection.
    BRemoveFolder->SetEnabled(false);
    SBHelp = Button<controls::TxpButton>(this, panel, "SBHelp", 432, 398, 80, 25, "&Help");
    BExit = Button<controls::TxpButton>(this, panel, "BExit", 520, 398, 92, 25, "&Exit");
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 430, 620, 20);
    StatusBar1->SetAlign(alBottom);
    // The bar lies inside the first status panel: 4 + 150 pixels fit its width of 160. Texts go to
    // the second panel, index 1.
    ProgressBar1 = NewControl<core::SmoothProgressBar>(this, StatusBar1, "ProgressBar1", 4, 5, 150, 12);
    StatusBar1->Panels().Add()->SetWidth(160);
    StatusBar1->Panels().Add()->SetWidth(460);

    // These handlers use resolver_ without a check, so Setup must run before the window is shown.
    BFolders->OnClick = [this](TObject*) { BFoldersClick(); };
    BSearch->OnClick = [this](TObject*) { BSearchClick(); };
    BStop->OnClick = [this](TObject*) { BStopClick(); };
    BManual->OnClick = [this](TObject*) { BManualClick(); };
    BRemoveFolder->OnClick = [this](TObject*) { BRemoveFolderClick(); };
    BExit->OnClick = [this](TObject*) { Close(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "databaseresolve1"); };
    LBOrphans->OnClick = [this](TObject*) { BRemoveFolder->SetEnabled(LBOrphans->ItemIndex() >= 0); };
    // During a scan the close is refused, because the resolver is still on the call stack and
    // reports to this window. Otherwise the remaining orphans are settled first, while the window
    // is still there to show the questions and the progress.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (scanning_) {
            canClose = false;
            return;
        }
        FinishResolving();
    };
}

TFZarnellResolve::~TFZarnellResolve() = default;

// Creates the resolver on the database, the temporary data and the orphans of the run, and routes
// its questions and reports to this window. The callbacks hold `this`, which is sound because the
// window owns the resolver.
void TFZarnellResolve::Setup(TOrphanResolution& resolution) {
    resolver_ = std::make_unique<TOrphanResolver>(*resolution.Db, *resolution.Temp, resolution.Orphans);
    resolver_->OnMatch = [this](int i, const std::string& found, bool byName) {
        return AskMatch(i, found, byName);
    };
    resolver_->AskReplace = [](bool single, const std::string& target) {
        return AskReplaceExistingRecord(single, target);
    };
    resolver_->OnError = [](const std::string& text) {
        core::AskMessageDlg(text, core::mtError, core::mbOK);
    };
    // Pumping messages here lets a click on STOP reach BStopClick while BSearchClick is still busy
    // in the resolver.
    resolver_->OnScanTick = [this](int bar) {
        ProgressBar1->SetPosition(bar);
        Application->ProcessMessages();
    };
    resolver_->OnScanFolder = [this](const std::string& folder) {
        ShowStatus(StatusBar1, 1, "Searching: ", folder);
    };
    LBFolders->Items().Clear();
    RefreshOrphans();
}

// Hands the state of the resolver back to the run. Call it after FinishResolving, which may still
// change what is left of the orphans.
void TFZarnellResolve::GetResolveResults(TOrphanResolution& resolution) {
    resolution.Orphans = resolver_->Orphans();
    resolution.TakenCareOf = resolver_->TakenCareOf();
    resolution.Relinked = resolver_->Relinked();
}

// Rebuilds the list in the order of the resolver's orphans, so that a row number is also an orphan
// index; the remove and manual buttons depend on that.
void TFZarnellResolve::RefreshOrphans() {
    const auto& orphans = resolver_->Orphans();
    Label1->SetCaption(std::to_string(orphans.size()) +
                       " Database record(s) that are Orphaned  ( They point to non-existing filename(s) )");
    // The selection is read before the list is cleared and then put back, limited to the last row.
    // If row 5 of 6 rows was selected and one orphan went, min(5, 4) selects row 4.
    const int at = LBOrphans->ItemIndex();
    LBOrphans->Items().Clear();
    for (const auto& o : orphans) LBOrphans->Items().Add(o.Key);
    if (at >= 0 && !orphans.empty())
        LBOrphans->SetItemIndex(std::min(at, static_cast<int>(orphans.size()) - 1));
    // AskMatch calls this in the middle of a scan, so the button must stay off then even with a
    // row selected.
    BRemoveFolder->SetEnabled(LBOrphans->ItemIndex() >= 0 && !scanning_);
    core::SetListBoxHorizontalExtent(LBOrphans);
}

// Rows follow the order of SearchPlaces, which lets BSearchClick select a row by the index of the
// place it is searching.
void TFZarnellResolve::ShowFolders() {
    LBFolders->Items().Clear();
    for (const auto& p : SearchPlaces) LBFolders->Items().Add(p);
    core::SetListBoxHorizontalExtent(LBFolders);
    const bool any = !SearchPlaces.empty();
    BSearch->SetEnabled(any);
    LBFolders->SetEnabled(any);
}

void TFZarnellResolve::BFoldersClick() {
    browser::TFZarnellDriveList picker(nullptr);
    picker.SetCaption("Drives & Network folders to use");
    picker.LoadSelection(SearchPlaces);
    // A cancelled picker leaves the earlier places as they were.
    if (picker.ShowModal() == mrOk) {
        picker.GetSelection(SearchPlaces);
        ShowFolders();
    }
    // The question comes after a cancelled picker too. Starting without places is harmless: the
    // search loop runs zero times.
    if (core::ShowMultiAsk(
            "CLICK START...", "Do you wish to start resolving Orphans now?",
            "Click \"START\" to start Fixing / Resolving, click \"LATER\" to change more settings "
            "before starting.",
            core::mtConfirmation, 2, "+&Start|Start FIXING orphans",
            "-&Later|Don't start just yet. Let me make some other changes first") == 1)
        BSearchClick();
}

// The one switch between idle and scanning. Because the scan pumps messages, whatever could change
// the orphans or the places in the meantime is disabled here; scanning_ also guards the close
// query and a second start.
void TFZarnellResolve::SetScanning(bool scanning) {
    scanning_ = scanning;
    for (auto* b : {BFolders, BSearch, BManual, BExit}) b->SetEnabled(!scanning);
    LBOrphans->SetEnabled(!scanning);
    BRemoveFolder->SetEnabled(!scanning && LBOrphans->ItemIndex() >= 0);
    BStop->SetEnabled(scanning);
}

void TFZarnellResolve::BSearchClick() {
    if (scanning_) return;
    if (resolver_->Orphans().empty()) {
        core::AskMessageDlg("You don't have anymore Orphans in the list to resolve.", core::mtConfirmation,
                            core::mbOK);
        return;
    }
    // SearchPlaces may have been filled without the picker, so the list is rebuilt when its row
    // count differs from the number of places.
    if (LBFolders->Count() != static_cast<int>(SearchPlaces.size())) ShowFolders();
    SetScanning(true);
    // Places are given to the resolver one by one, so that the list can show the current one and a
    // stop can be acted on in between. The loop also ends as soon as no orphan is left.
    for (std::size_t i = 0; i < SearchPlaces.size() && !resolver_->Orphans().empty(); ++i) {
        LBFolders->SetItemIndex(static_cast<int>(i));
        Application->ProcessMessages();
        resolver_->SearchPlaces({SearchPlaces[i]});
        // Abort leaves the loop; after a "next place" answer the loop simply carries on with the
        // following row.
        if (resolver_->StopState == kScanAbort) break;
    }
    // Must come before RefreshOrphans, which keeps the remove button off as long as scanning_ is
    // set.
    SetScanning(false);
    ProgressBar1->SetPosition(0);
    StatusBar1->Panels()[1]->SetText("Ready:");
    RefreshOrphans();
    // SetScanning has just enabled both buttons without conditions; these two lines narrow that to
    // cases where there are orphans to fix or places to search.
    BManual->SetEnabled(!resolver_->Orphans().empty());
    BSearch->SetEnabled(!SearchPlaces.empty());
}

void TFZarnellResolve::BStopClick() {
    // BSearchClick selects the row of the place it is working on, so the selected row names the
    // path in the question.
    const std::string place = LBFolders->ItemIndex() >= 0 ? LBFolders->Items()[LBFolders->ItemIndex()] : "";
    const int answer = core::ShowMultiAsk(
        "Stop Searching...", "You have chosen to STOP searching for Orphans.",
        "1. SKIP searching the path \"" + place + "\" and start searching the next path in the list. " + CR +
            "2. ABORT to stop searching altogether." + CR + "3. CONTINUE searching with current path." + CR +
            CR + "What do you want to do?",
        core::mtConfirmation, 3, "Stop Searching Drive", "Abort", "Continue Searching");
    // The scan waits below this dialog on the call stack and finds the new state when it resumes.
    // Any answer other than the first two means going on.
    resolver_->StopState = answer == 1 ? kScanNextPlace : answer == 2 ? kScanAbort : kScanGoOn;
}

void TFZarnellResolve::BRemoveFolderClick() {
    const int at = LBOrphans->ItemIndex();
    auto& orphans = resolver_->Orphans();
    if (at < 0 || at >= static_cast<int>(orphans.size())) return;
    // Both strings are copies, because dropping orphans changes the list that the key comes from.
    const std::string orphan = orphans[at].Key, folder = OrphanFolderOf(orphan);
    // An orphan counts when its path contains the folder's path anywhere, so orphans in subfolders
    // are included in the number shown.
    const auto n = std::to_string(std::count_if(orphans.begin(), orphans.end(), [&](const TOrphan& o) {
        return o.Key.find(folder) != std::string::npos;
    }));
    const int answer = core::ShowMultiAsk(
        "What Orphans to delete...", "Please choose how you want to remove the Orphans.",
        "You are now able to either remove the selected Orphan from the database:" + CR + CR + orphan + CR +
            CR + "Or you can remove all Orphans from the following folder. There are " + n +
            " Orphan(s) referencing the folder..." + CR + CR + folder + CR + CR +
            "NOTE: THIS DOES NOT DELETE ANY FILES FROM YOUR SYSTEM, IT REMOVES ENTRIES IN THE DATABASE THAT "
            "REFERENCE FILES THAT NO LONGER EXIST ON YOUR SYSTEM." +
            CR + CR + "What do you wish to do?",
        core::mtWarning, 3, "Remove Selected Orphan|Remove \"" + orphan + "\" Orphan from the database",
        "Remove all Orphans in selected folder|Remove all " + n + " Orphans that reference the \"" + folder +
            "\" folder from the database.",
        "Cancel|Don't do anything at this time.");
    if (answer == 1) resolver_->DropOrphan(at);
    if (answer == 2) {
        // The first affected row is looked up before the removal, while the indexes still hold.
        // The selected orphan lies in this folder itself, so a match is found. With matches at
        // rows 3, 4 and 7 the result is 3, which afterwards is the row of the next orphan that
        // stays.
        const auto first = std::find_if(orphans.begin(), orphans.end(), [&](const TOrphan& o) {
            return o.Key.find(folder) != std::string::npos;
        });
        const int lowest = static_cast<int>(first - orphans.begin());
        resolver_->DropOrphansInFolder(folder);
        // RefreshOrphans takes this row as the selection to restore and limits it if the list has
        // become shorter.
        LBOrphans->SetItemIndex(lowest);
    }
    RefreshOrphans();
}

void TFZarnellResolve::BManualClick() {
    const int at = LBOrphans->ItemIndex();
    // The list can have no selection, index -1, so the index is checked before it is used on the
    // orphans.
    if (at < 0 || at >= static_cast<int>(resolver_->Orphans().size())) {
        core::AskMessageDlg(
            "You need to SELECT an Orphan from the list of Orphans in order to be able to fix one.",
            core::mtConfirmation, core::mbOK);
        return;
    }
    const std::string chosen = AskOrphanTarget(resolver_->Orphans()[at].Key);
    if (chosen.empty()) return;
    int answer = 0;
    // The resolver first clears the target, which may involve the question about an existing
    // record. A refusal leaves the orphan as it was; the bool decides here, and `answer` is not
    // read afterwards.
    if (!resolver_->ConfirmLinkTarget(chosen, true, answer)) return;
    if (resolver_->LinkOrphan(resolver_->Orphans()[at].Key, chosen)) RefreshOrphans();
}

// The resolver calls this during a scan and waits for the choice. Removals are carried out here,
// after the options window has closed; the choice is then returned so that the resolver can act on
// the rest, such as skipping a folder or a drive.
int TFZarnellResolve::AskMatch(int orphan, const std::string& found, bool byName) {
    TFZarnellResolve2 options(nullptr);
    options.Setup(resolver_->Orphans()[orphan].Key, found, *resolver_, byName);
    options.ShowModal();
    const int choice = options.GetResolveChoice();
    // The range test needs the three remove constants to be consecutive, with folder first and all
    // last. The index is limited because links made in the options window may have shortened the
    // list: orphan 9 with 7 left becomes 6.
    if (choice >= kResolveRemoveFolder && choice <= kResolveRemoveAll)
        resolver_->RemoveOrphans(choice == kResolveRemoveFolder  ? TOrphanResolver::Scope::Folder
                                 : choice == kResolveRemoveDrive ? TOrphanResolver::Scope::Drive
                                                                 : TOrphanResolver::Scope::All,
                                 std::min(orphan, static_cast<int>(resolver_->Orphans().size()) - 1));
    // Needed for the other choices as well, since the options window may have linked orphans by
    // itself.
    RefreshOrphans();
    return choice;
}

void TFZarnellResolve::FinishResolving() {
    // Both the close query and RunOrphanResolving come here. The flag is set before any work, so a
    // second call, even one made while a question below is open, returns at once.
    if (finished_ || !resolver_) return;
    finished_ = true;
    SetEnabled(false);
    Screen->SetCursor(crHourGlass);
    const auto progress = [this](const std::string& text, int percent) {
        StatusBar1->Panels()[1]->SetText(text);
        // A negative percentage means that just the text changes and the bar stays where it is.
        if (percent >= 0) ProgressBar1->SetPosition(percent);
        // Painted directly, because this callback does not pump messages and the text would
        // otherwise wait until the work is over.
        StatusBar1->Repaint();
    };
    const auto finish = resolver_->FinishResolving(
        core::TempFolder,
        [&](int n) {
            // The window is made usable again for the time of the question, as the work stands
            // still until it is answered.
            Screen->SetCursor(crDefault);
            SetEnabled(true);
            // KEEP is answer 1; any other answer counts as REMOVE.
            const bool keep =
                core::ShowMultiAsk(
                    "Orphans Un-Linked:",
                    "There were " + std::to_string(n) +
                        " file(s) that are STILL un-linked (ORPHANED) from the DataBase.",
                    "You can choose to KEEP these Orphans in the database so that the next time you do a "
                    "Compact/Fix, you can try to resolve them again." +
                        CR + CR +
                        "If you choose to REMOVE these Orphans from the database, the Orphans list will be "
                        "shown to "
                        "you so you can save it for whatever purpose you need." +
                        CR + CR + "Please select option:",
                    core::mtConfirmation, 2, "KEEP Orphans", "REMOVE Orphans") == 1;
            // Adding the kept ones back runs with the window disabled again.
            SetEnabled(false);
            Screen->SetCursor(crHourGlass);
            return keep;
        },
        progress);
    ProgressBar1->SetPosition(0);
    Screen->SetCursor(crDefault);
    SetEnabled(true);
    // Orphans from drives that may just be absent are reported separately. The message comes
    // first, since it announces the text file that is opened after it.
    if (!finish.Missing.empty()) {
        core::ShowMultiAsk(
            "ORPHANS Left un-linked...",
            "There are some files that are STILL un-linked (ORPHANED) from the DataBase.",
            "These files are either from a NETWORK, FLOPPY, ZIP, REMOVABLE or CD-ROM Drive. " + CR + CR +
                "If you wish to get rid of these, use the \"Database Advanced Record Editor / "
                "Searching\" Window." +
                CR + CR +
                "The files in question will now be shown as a .TXT file that you can save or whatever.",
            core::mtInformation, 1, "-&Ok");
        if (!finish.MissingFile.empty()) os::OpenDocument(finish.MissingFile);
    }
}

// The order matters: Setup creates the resolver, the window works with it, finishing settles what
// is left, and only then are the results complete. After a normal close the extra FinishResolving
// call does nothing.
void RunOrphanResolving(TOrphanResolution& resolution) {
    TFZarnellResolve window(nullptr);
    window.Setup(resolution);
    window.ShowModal();
    window.FinishResolving();  // a scripted close may skip the close query
    window.GetResolveResults(resolution);
}

// ---- TFZarnellResolve2 -----------------------------------------------------------------------

TFZarnellResolve2::TFZarnellResolve2(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellResolve2");
    SetCaption("Resolve Options");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(760);
    SetClientHeight(520);
    auto* panel = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 760, 500);
    panel->SetAlign(alClient);
    EFoundPath = Field(this, panel, "EFoundPath", "Found Path:", 8);
    EFoundFileName = Field(this, panel, "EFoundFileName", "Found Filename:", 34);
    EOrphanPath = Field(this, panel, "EOrphanPath", "Orphan Folder:", 60);
    EOrphanFileName = Field(this, panel, "EOrphanFileName", "Orphan Filename:", 86);
    Panel1 = NewControl<controls::TxpPanel>(this, panel, "Panel1", 550, 8, 202, 152);
    Image1 = NewControl<TImage>(this, Panel1, "Image1", 1, 1, 200, 150);
    Image1->SetCenter(true);
    CoolListView1 = NewControl<browser::TCoolListView>(this, panel, "CoolListView1", 8, 168, 744, 168);
    BLink =
        Button<controls::TxpButton>(this, panel, "BLink", 8, 344, 370, 27, "Link Orphan To Matching File");
    BUseFolder =
        Button<controls::TxpButton>(this, panel, "BUseFolder", 382, 344, 370, 27, "Link Orphans To Matches");
    BIgnore = Button<controls::TxpButton>(
        this, panel, "BIgnore", 8, 376, 370, 27, "Close Window And Continue Searching",
        "Don't fix the Orphan at this time. Continue searching for better matches.");
    BRemoveFolder = Button<controls::TxpButton>(this, panel, "BRemoveFolder", 8, 410, 180, 25,
                                                "Remove Folder Of Orphans");
    BRemoveDrive = Button<controls::TxpButton>(this, panel, "BRemoveDrive", 194, 410, 180, 25,
                                               "Remove Drive Of Orphans");
    BRemoveAll =
        Button<controls::TxpButton>(this, panel, "BRemoveAll", 380, 410, 180, 25, "Remove All Orphans");
    BSkipFolder = Button<controls::TxpButton>(this, panel, "BSkipFolder", 8, 442, 180, 25, "Skip Folder");
    BSkipDrive = Button<controls::TxpButton>(this, panel, "BSkipDrive", 194, 442, 180, 25, "Skip Drive");
    BSkipAll = Button<controls::TxpButton>(this, panel, "BSkipAll", 380, 442, 180, 25, "Skip All Drives");
    SBExplore = Button<controls::TxpButton>(this, panel, "SBExplore", 572, 410, 180, 25, "Explore",
                                            "Explore using found folder");
    SBHelp = Button<controls::TxpButton>(this, panel, "SBHelp", 572, 442, 180, 25, "&Help");
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 500, 760, 20);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add()->SetWidth(760);
    postShow_ = new TTimer(this);  // owned by the form
    // The timer fires once, 1 ms after the window is shown, so that the window appears before its
    // folder list is loaded. It switches itself off before loading; otherwise it would be due
    // again during or after the load.
    postShow_->SetEnabled(false);
    postShow_->SetInterval(1);
    postShow_->OnTimer = [this](TObject*) {
        postShow_->SetEnabled(false);
        LoadFoundFolder();
    };

    BLink->OnClick = [this](TObject*) { BLinkClick(); };
    BUseFolder->OnClick = [this](TObject*) { BUseFolderClick(); };
    // Ignoring needs no question, since it neither removes records nor cuts the search short.
    BIgnore->OnClick = [this](TObject*) { Choose(kResolveIgnore); };
    BRemoveFolder->OnClick = [this](TObject*) { BRemoveFolderClick(); };
    BRemoveDrive->OnClick = [this](TObject*) { BRemoveDriveClick(); };
    BRemoveAll->OnClick = [this](TObject*) { BRemoveAllClick(); };
    BSkipFolder->OnClick = [this](TObject*) { BSkipFolderClick(); };
    BSkipDrive->OnClick = [this](TObject*) { BSkipDriveClick(); };
    BSkipAll->OnClick = [this](TObject*) { BSkipAllClick(); };
    // OrphanFolderOf just splits a path, so it serves here for the folder of the found file.
    SBExplore->OnClick = [this](TObject*) { core::ExploreFolder(OrphanFolderOf(foundPath_)); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "databaseresolve2"); };
    OnShow = [this](TObject*) { postShow_->SetEnabled(true); };
}

TFZarnellResolve2::~TFZarnellResolve2() = default;

// Must run before the window is shown. The resolver is borrowed, not owned, and has to outlive the
// window; AskMatch ensures this by keeping the window on its stack. byName tells whether the match
// rests on the file name or on date and size.
void TFZarnellResolve2::Setup(const std::string& orphanPath, const std::string& foundPath,
                              TOrphanResolver& resolver, bool byName) {
    resolver_ = &resolver;
    orphanPath_ = orphanPath;
    foundPath_ = foundPath;
    byName_ = byName;
    EFoundPath->SetText(OrphanFolderOf(foundPath));
    EFoundFileName->SetText(OrphanNameOf(foundPath));
    EOrphanPath->SetText(OrphanFolderOf(orphanPath));
    EOrphanFileName->SetText(OrphanNameOf(orphanPath));
    // The preview of the found file is rendered at the size of the image control, so it needs no
    // scaling afterwards.
    core::TThumbnailCellRequest request;
    request.FileName = foundPath;
    request.Width = Image1->Width();
    request.Height = Image1->Height();
    core::TPictureImageInfo info;
    core::TThumbnailCellResult result;
    core::RenderFileThumbnail(request, info, Image1->Picture(), result);
    browser::TCoolListView::SetclvProgramName("K7 - Tolvaro");
    // The ampersand is doubled because a button caption takes a single one as the mark of a
    // shortcut key.
    matchKind_ = byName ? "filename" : "date && size";
    BLink->SetCaption("Link Orphan To Matching File(" + matchKind_ + ")");
    // Comes last, as the match search works from the two paths stored above.
    UpdateMatches();
}

// Looks in the found file's folder for matches to orphans of the orphan's folder and stores both
// the count and the match list. The two callers differ in `all`: UpdateMatches passes false,
// BUseFolderClick true, so matches_ holds the result of whichever ran last.
int TFZarnellResolve2::FindMatches(bool all) {
    TMatchProgress progress;
    progress.Status = [this](const std::string& words, const std::string& name) {
        ShowStatus(StatusBar1, 0, words, name);
    };
    progress.Repaint = [this] { Repaint(); };
    Screen->SetCursor(crHourGlass);
    matchCount_ = resolver_->FindMatchesInFolder(OrphanFolderOf(foundPath_), OrphanFolderOf(orphanPath_),
                                                 matches_, all, progress);
    Screen->SetCursor(crDefault);
    return matchCount_;
}

// Run again after each visit to BUseFolderClick, because links made there change the number. With
// a count of 0 both link buttons are disabled.
void TFZarnellResolve2::UpdateMatches() {
    FindMatches(false);
    // Once Fix All has linked the orphan too, there is nothing left to link it to.
    BLink->SetEnabled(matchCount_ > 0);
    BUseFolder->SetEnabled(matchCount_ > 0);
    BUseFolder->SetCaption("Link " + std::to_string(matchCount_) + " Orphans To Matches In Found Folder");
    // Replaces the search texts that FindMatches has left in the panel.
    StatusBar1->Panels()[0]->SetText("Select option...");
}

void TFZarnellResolve2::LoadFoundFolder() {
    CoolListView1->LoadFolder(OrphanFolderOf(foundPath_), false, false);
}

// The one way out for the buttons: the choice is stored first, since AskMatch reads it when
// ShowModal returns. A window that is not shown modally has no loop to end and is closed directly.
void TFZarnellResolve2::Choose(int choice) {
    choice_ = choice;
    if (Modal())
        SetModalResult(mrOk);
    else
        Close();
}

void TFZarnellResolve2::BLinkClick() {
    std::string kind = matchKind_;
    // The character goes to toupper as unsigned, because a negative value would be undefined
    // behaviour.
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::toupper(c); });
    if (core::AskYesNo(false, "Link ORPHAN?", "Do you want to link the ORPHAN?",
                       "You are about to LINK the Orphan named: " + CR + CR + orphanPath_ + CR + CR +
                           " to the filename: " + CR + CR + foundPath_ + CR + CR +
                           "NOTE: The matching file found MATCHED ON " + kind + "." + CR + CR +
                           "Do you wish to LINK Orphan?",
                       core::mtConfirmation) != mrYes)
        return;
    int answer = 0;
    BIgnore->SetHint("Don't fix anymore Orphans at this time. Continue searching.");
    // The link is tried only after the target has been confirmed. If either step fails, the window
    // stays open and the user can choose something else.
    if (resolver_->ConfirmLinkTarget(foundPath_, true, answer) &&
        resolver_->LinkOrphan(orphanPath_, foundPath_))
        Choose(kResolveLinked);
}

void TFZarnellResolve2::BUseFolderClick() {
    const std::string folder = OrphanFolderOf(foundPath_);
    // Fills matches_ anew with `all` set, for both the list and the fix below; the smaller search
    // made by UpdateMatches is not enough for them.
    FindMatches(true);
    const std::string count = std::to_string(matchCount_);
    // Showing the list returns to the question, so the user can look first and then decide; fixing
    // and cancelling both leave the loop.
    for (;;) {
        const int answer = core::ShowMultiAsk(
            count + " Fixable Orphan(s)",
            "There are " + count + " Orphans that can be resolved from the folder.", folder,
            core::mtConfirmation, 3, "&Show List", "&Fix All " + count + " Orphan(s)", "&Cancel");
        if (answer == 1) {
            core::TFListBox list(nullptr);
            list.Label1->SetCaption("List of resolvable Orphans");
            list.SetClientWidth(550);
            auto& items = list.ListBox1->Items();
            items.Add("This list contains all " + count +
                      " Orphan(s) that can be resolved from this matching folder.");
            items.Add("");
            items.Add("Orphan   Folder:" + OrphanFolderOf(orphanPath_));
            items.Add("Matching Folder:" + folder);
            items.Add("");
            const auto& orphans = resolver_->Orphans();
            // Entry i of matches_ belongs to orphan i, and a negative Index means that this orphan
            // has no match in the folder. The loop stops at the shorter of the two lists.
            for (std::size_t i = 0; i < matches_.size() && i < orphans.size(); ++i)
                if (matches_[i].Index >= 0)
                    items.Add(OrphanNameOf(orphans[i].Key) + "   LINKS TO   " + matches_[i].Name);
            list.ShowModal();
            continue;
        }
        if (answer == 2) {
            // Uses the same matches the list displayed, so what is fixed is what the user was able
            // to look at.
            resolver_->FixAllInFolder(folder, matches_,
                                      [this](const std::string& words, const std::string& name) {
                                          ShowStatus(StatusBar1, 0, words, name);
                                      });
            BIgnore->SetHint("Don't fix anymore Orphans at this time. Continue searching.");
        }
        break;
    }
    // Needed after a cancel too, since the search with `all` has replaced matches_ and the count
    // that the buttons go by. The window stays open for a further choice.
    UpdateMatches();
}

// Like the other two remove buttons, this one just asks and reports the choice; AskMatch has the
// records removed once the window is closed. It goes by the orphan's folder, whereas the skip
// buttons go by the found file's.
void TFZarnellResolve2::BRemoveFolderClick() {
    const std::string folder = OrphanFolderOf(orphanPath_);
    if (core::AskYesNo(
            false, "Remove ORPHANS...",
            "Do you want to skip/remove ORPHANS from being resolved in the \"Orphan Folder\"?",
            "You are about to skip ORPHANS from being resolved that are located in the folder:" + CR + CR +
                folder + CR + CR + "All of these Orphans will be removed from the database." + CR + CR +
                "Do you wish to REMOVE them?",
            core::mtWarning) == mrYes)
        Choose(kResolveRemoveFolder);
}

void TFZarnellResolve2::BRemoveDriveClick() {
    // The drive comes from the orphan's path, so the orphans meant are those recorded there,
    // wherever the matching file was found.
    const std::string drive = OrphanDriveOf(orphanPath_);
    if (core::AskYesNo(
            false, "Skip ORPHANS...",
            "Do you want to skip/remove ORPHANS from being resolved in drive " + drive + " ?",
            "You are about to skip ORPHANS from being resolved that are located in the drive:" + CR + CR +
                drive + CR + CR + "All of these Orphans will be removed from the database." + CR + CR +
                "Do you wish to REMOVE them?",
            core::mtWarning) == mrYes)
        Choose(kResolveRemoveDrive);
}

// Covers the orphans still in the list, with no regard to folder or drive.
void TFZarnellResolve2::BRemoveAllClick() {
    if (core::AskYesNo(false, "Remove ALL ORPHANS...",
                       "Do you want to skip/remove ALL ORPHANS from being resolved?",
                       "You are about to skip the rest of the ORPHANS from being resolved." + CR + CR +
                           "All of these Orphans will be removed from the database." + CR + CR +
                           "Do you wish to REMOVE all Orphans?",
                       core::mtWarning) == mrYes)
        Choose(kResolveRemoveAll);
}

// Skipping concerns where to search, not which records to keep: it uses the folder of the found
// file, and AskMatch removes nothing for this choice.
void TFZarnellResolve2::BSkipFolderClick() {
    const std::string folder = OrphanFolderOf(foundPath_);
    if (core::AskYesNo(
            false, "Skip ORPHANS...",
            "Do you want to skip searching the \"Found Path\" folder for Orphan matches?",
            "You are about to skip folder \"" + folder + "\"." + CR + CR +
                "This means you don't want to continue searching this FOLDER for possible matches to the "
                "list of Orphans." +
                CR + CR + "Do you wish to skip folder?",
            core::mtConfirmation) == mrYes)
        Choose(kResolveSkipFolder);
}

void TFZarnellResolve2::BSkipDriveClick() {
    // This is the drive being searched, taken from the found path, and it can differ from the
    // orphan's drive.
    const std::string drive = OrphanDriveOf(foundPath_);
    if (core::AskYesNo(
            false, "Skip ORPHANS...",
            "Do you want to skip searching the " + drive + " drive for Orphan matches?",
            "You are about to skip drive \"" + drive + "\"." + CR + CR +
                "This means you don't want to continue searching this DRIVE for possible matches to the "
                "list of Orphans." +
                CR + CR + "Do you wish to skip drive?",
            core::mtConfirmation) == mrYes)
        Choose(kResolveSkipDrive);
}

// Gives up the search without removing records; what happens to the remaining orphans is asked
// later, in FinishResolving.
void TFZarnellResolve2::BSkipAllClick() {
    if (core::AskYesNo(
            false, "Skip ALL ORPHANS...", "Do you want to ABORT resolving Orphans?",
            "You are about to abort the Orphan Resolving process." + CR + CR +
                "This means that all Orphans not resolved will remain un-resolved. You can try to resolve "
                "them again at a later time." +
                CR + CR + "Do you wish to ABORT resolving Orphans?",
            core::mtConfirmation) == mrYes)
        Choose(kResolveSkipAll);
}

}  // namespace database
