// reorg_window.cpp — the maintenance window.
#include "database/verify_ui/reorg_window.h"

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "core/settings/settings_store.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_controls.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/notes_csv.h"
#include "database/verify_ui/resolve_windows.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/forms/stdctrls.h"

namespace database {

// Builds the maintenance window and drives one database run at a time from it. A click on Start
// closes the shared database, hands the engine a set of callbacks and blocks in RunReorg until it
// returns; the callbacks fill the labels and pump messages, which is how a Stop click gets through
// meanwhile. running_ marks that span: it turns the Start button into Stop and refuses a close.
// The outcome then feeds the removed list and the completion flag, and RunDatabaseMaintenance
// reads that flag once the modal window has closed.
TREorgMenu* REorgMenu = nullptr;

namespace {

// Makes one line of the processing panel. The width is fixed rather than fitted to the text,
// because the value labels start out empty and get their captions later, during a run.
TLabel* NewLabel(TREorgMenu* form, TWinControl* parent, const char* name, int left, int top, int width,
                 const std::string& text, bool bold = false) {
    TLabel* l = NewControl<TLabel>(form, parent, name, left, top, width, 16);
    l->SetAutoSize(false);
    l->SetBounds(left, top, width, 16);  // an empty caption shrank the auto-sized label
    l->SetTransparent(true);
    l->SetCaption(text);
    if (bold) l->Font().SetStyle(fsBold);
    return l;
}

}  // namespace

// The database scope is made in the initializer list, so this window is registered as a database
// window before its controls exist and stays so until LeaveDatabaseWindows or the destructor drops
// scope_.
TREorgMenu::TREorgMenu(TComponent* AOwner)
    : TSnapForm(AOwner), scope_(std::make_unique<DatabaseWindowScope>("TREorgMenu")) {
    SetName("REorgMenu");
    SetCaption("Verify / Compact / Fix the database");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(380);

    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 420, 380);
    xpPanel1->SetAlign(alClient);
    RGFunction = NewControl<controls::TxpRadioGroup>(this, xpPanel1, "RGFunction", 8, 8, 260, 92);
    RGFunction->SetCaption("Choose Function");
    // The order of these three items must match the kReorg constants, since the selected index
    // goes to RunReorg unchanged as the mode.
    RGFunction->Items().Add("Verify Database Integrity");
    RGFunction->Items().Add("Compact (keep deletions)");
    RGFunction->Items().Add("Compact (remove deletions)");
    RGFunction->SetItemIndex(0);
    BStartStop = NewControl<controls::TxpButton>(this, xpPanel1, "BStartStop", 284, 14, 124, 27);
    BStartStop->SetCaption("&Start");
    BStartStop->SetHint("Start the selected operation");
    BStartStop->SetShowHint(true);
    Button2 = NewControl<controls::TxpButton>(this, xpPanel1, "Button2", 284, 46, 124, 27);
    Button2->SetCaption("&Done");
    SBHelp = NewControl<controls::TxpButton>(this, xpPanel1, "SBHelp", 284, 78, 124, 22);
    SBHelp->SetCaption("&Help");

    PProcessing = NewControl<controls::TxpPanel>(this, xpPanel1, "PProcessing", 8, 108, 404, 264);
    const int lx = 10, vx = 180, w1 = 166, w2 = 214;
    LLTotal = NewLabel(this, PProcessing, "LLTotal", lx, 10, w1, "Total Records To Process:");
    LTotal = NewLabel(this, PProcessing, "LTotal", vx, 10, w2, "", true);
    LLNumber = NewLabel(this, PProcessing, "LLNumber", lx, 32, w1, "Processing Record #:");
    LNumber = NewLabel(this, PProcessing, "LNumber", vx, 32, w2, "", true);
    LLError = NewLabel(this, PProcessing, "LLError", lx, 54, w1, "Last Error:");
    LError = NewLabel(this, PProcessing, "LError", vx, 54, w2, "N/A", true);
    LLStatus = NewLabel(this, PProcessing, "LLStatus", lx, 76, w1, "Status:");
    LStatus = NewLabel(this, PProcessing, "LStatus", vx, 76, w2, "Ready", true);
    LRecordsRemoved = NewLabel(this, PProcessing, "LRecordsRemoved", lx, 108, w1, "Records Removed:");
    LRemoved = NewLabel(this, PProcessing, "LRemoved", vx, 108, w2, "N/A", true);
    LRecordsKept = NewLabel(this, PProcessing, "LRecordsKept", lx, 130, w1, "Records Kept:");
    LAdded = NewLabel(this, PProcessing, "LAdded", vx, 130, w2, "N/A", true);
    LRecordsReLinked = NewLabel(this, PProcessing, "LRecordsReLinked", lx, 152, w1, "Records Re-Linked:");
    LReLinked = NewLabel(this, PProcessing, "LReLinked", vx, 152, w2, "N/A", true);
    LProgress = NewLabel(this, PProcessing, "LProgress", lx, 190, w1, "Progress:");
    ProgressBar1 = NewControl<core::SmoothProgressBar>(this, PProcessing, "ProgressBar1", lx, 212, 384, 18);
    ProgressBar1->SetVisible(false);

    // Handlers are attached after all labels exist, because RGFunctionClick writes to them without
    // a null check.
    BStartStop->OnClick = [this](TObject*) { BStartStopClick(); };
    // Done does nothing during a run, and it sets a modal result only when none is pending, so a
    // result already given is not overwritten.
    Button2->OnClick = [this](TObject*) {
        if (!running_) ModalResult() == mrNone ? SetModalResult(mrOk) : void();
    };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dupscompact"); };
    RGFunction->OnClick = [this](TObject*) { RGFunctionClick(); };
    // A close is refused while RunReorg is still on the call stack, since its callbacks hold this
    // window and would go on writing to its controls.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (!running_) return;
        canClose = false;
        core::AskMessageDlg("Please wait until the DataBase function is complete!", core::mtConfirmation,
                            core::mbOK);
    };
    ResetPanel();
}

TREorgMenu::~TREorgMenu() = default;

// The namespace qualifier is needed: inside the class a plain DeferRenameUpdates() would find this
// member again and recurse without end.
void TREorgMenu::DeferRenameUpdates() {
    // The registry marks every open database window, this one with them.
    database::DeferRenameUpdates();
}

// Brings the panel back to its state before a run. The constructor, RunDatabaseMaintenance and a
// stopped run use it; the chosen function is left as it is, and the closing RGFunctionClick
// matches the labels to that choice.
void TREorgMenu::ResetPanel() {
    PProcessing->SetVisible(true);
    LError->SetCaption("NONE");
    LStatus->SetCaption("Ready to Start");
    LNumber->SetCaption("");
    LRemoved->SetCaption("N/A");
    LAdded->SetCaption("N/A");
    LReLinked->SetCaption("N/A");
    // A negative record count is shown as 0. RunDatabaseMaintenance calls this again after opening
    // the database, so that the figure belongs to the opened one.
    LTotal->SetCaption(std::to_string(std::max(0, GetNotesRecordCount(SharedNotesDatabase()))));
    BStartStop->SetCaption("&Start");
    BStartStop->SetHint("Start the selected operation");
    Button2->SetEnabled(false);
    RGFunction->SetEnabled(true);
    RGFunctionClick();
}

// Call this after setting the item index from code, as OfferNotesDatabaseRepair does, so that the
// labels follow the new choice. The counters for removed, kept and re-linked records are enabled
// just for the two compact modes.
void TREorgMenu::RGFunctionClick() {
    LLTotal->SetEnabled(true);
    LLNumber->SetEnabled(true);
    LTotal->SetCaption(std::to_string(std::max(0, GetNotesRecordCount(SharedNotesDatabase()))));
    const bool compact = RGFunction->ItemIndex() != kReorgVerify;
    for (TLabel* l : {LRecordsRemoved, LRemoved, LRecordsKept, LAdded, LRecordsReLinked, LReLinked})
        l->SetEnabled(compact);
}

// Repaints and pumps messages on each 125th call, or at once when forceRepaint_ is set. Doing so
// for each record would slow the run; not doing so at all would leave the Stop button dead. A
// forced repaint does not advance the counter, because the test stops at its first half.
void TREorgMenu::ThrottledRepaint() {
    if (forceRepaint_ || ++repaintCounter_ % 125 == 0) {
        forceRepaint_ = false;
        Repaint();
        Application->ProcessMessages();
    }
}

void TREorgMenu::ReorgProgress(std::int32_t recordNumber) {
    LNumber->SetCaption(std::to_string(recordNumber));
    // The product is taken in 64 bits, since a record number above 21,474,836 times 100 would
    // overflow 32 bits. Record 30 of 120 gives 3000 / 120 = 25 percent; an empty database shows
    // 100 instead of dividing by zero.
    ProgressBar1->SetPosition(total_ == 0 ? 100
                                          : static_cast<int>(std::int64_t(recordNumber) * 100 / total_));
    ThrottledRepaint();
}

// The first character of a log line steers the counters and is cut off before display: '-' counts
// a removed record, '+' a kept one, and '<' takes back an earlier removal. So "-a" followed by
// "<a" ends with 0 removed and 1 kept. Text without such a mark changes the status alone.
void TREorgMenu::ShowReorgStatus(const std::string& text) {
    std::string t = text;
    if (!t.empty()) {
        if (t[0] == '-') ++removed_;
        if (t[0] == '<') --removed_, ++kept_;
        if (t[0] == '+') ++kept_;
        if (t[0] == '-' || t[0] == '<' || t[0] == '+') t.erase(0, 1);
    }
    LStatus->SetCaption(t);
    LAdded->SetCaption(std::to_string(kept_));
    LRemoved->SetCaption(std::to_string(removed_));
    ThrottledRepaint();
}

void TREorgMenu::ShowReorgError(const std::string& text) {
    // Once the user has chosen to skip, the short-circuit keeps further messages from appearing in
    // this run; BStartStopClick clears the flag for the next one. The label below still shows each
    // error.
    if (!skipErrors_ && core::ShowMultiAsk("Error", "An error occurred.", text, core::mtError, 2, "  &Ok  ",
                                           "&Skip Displaying Errors") == 2)
        skipErrors_ = true;
    // Messages may hold several lines parted by '\r', and the label has room for the first.
    // Without a '\r', find gives npos and the whole text is taken.
    LError->SetCaption(text.substr(0, text.find('\r')));
    forceRepaint_ = true;
    ThrottledRepaint();
}

// Called from inside RunReorg through the hook. Either the resolve window deals with the orphans,
// or they are put straight back into the new database; any answer but the first means the latter,
// so a skipped offer loses no records.
void TREorgMenu::OfferResolveOrphans(TOrphanResolution& resolution) {
    if (ResolveOrphans) return ResolveOrphans(resolution);
    const std::string count = std::to_string(resolution.Orphans.size());
    const int answer = core::ShowMultiAsk(
        "Resolving database",
        "You have " + count +
            " database entries that are NOT LINKED to any valid file. These are called ORPHANS.",
        "This can happen if you MOVED or RENAMED files without K7 - Tolvaro and these files had records in "
        "the "
        "DataBase.\r\rWe are about to scan ALL of your drives, looking for filenames that match those "
        "ORPHANS "
        "found in the DataBase.\r\rThis process tries to find where those files were MOVED to. Any files "
        "that "
        "were RENAMED of course will stay remaining missing from the DataBase because of course K7 - Tolvaro "
        "doesn't know what you may have renamed the file(s) to.\r\r1. Start Resoving: (Normal choice)\r2. "
        "Skip "
        "Resolving: (Orphans are kept in database, you can resolve later)",
        core::mtConfirmation, 2, "+&Start Resolving", "-Skip &Resolving");
    if (answer == 1) {
        RunOrphanResolving(resolution);
        return;
    }
    core::TFZarnellCancel progress(nullptr);
    // Adding the records back cannot be cancelled, so the button is hidden, and the maintenance
    // window is disabled until the work is done.
    progress.BCancel->SetVisible(false);
    progress.ShowProgressWindow("Adding Orphans back into database...", "Cancel", this);
    SetEnabled(false);
    Screen->SetCursor(crHourGlass);
    AddOrphansBack(
        *resolution.Db, *resolution.Temp, resolution.Orphans, resolution.TakenCareOf,
        [&](const std::string& text, int percent) {
            progress.SetPanelText(0, text);
            progress.SetProgress(percent, 100);
            progress.ProcessOwnMessages();
        },
        [](const std::string& text) { core::AskMessageDlg(text, core::mtError, core::mbOK); });
    Screen->SetCursor(crDefault);
    SetEnabled(true);
}

void TREorgMenu::ShowRemovedList(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    core::TFListBox list(nullptr);
    list.SetCaption("Removed database entries");
    list.Label1->SetCaption("Entries REMOVED FROM DATABASE whose filenames aren't in your system...");
    list.SetClientWidth(600);
    // The CSV header goes in as the first row, so that a saved list can be read as a CSV file with
    // its column names.
    list.ListBox1->Items().Add(BuildNotesCsvHeader());
    for (const auto& line : lines) list.ListBox1->Items().Add(line);
    list.OnCloseUnsaved = [] { return AskSaveRemovedList(); };
    list.ShowModal();
}

int AskSaveRemovedList() {
    const int answer = core::ShowMultiAsk(
        "Database entries removed...",
        "There are database entries being removed from your database. They refer to files no longer in your "
        "system.",
        "Saving this list of removed entries may come in handy later for you.\r\rNOTE: If you save it, you "
        "can "
        "later IMPORT them back so that you may try to resolve them again.\r\rChoose option:",
        core::mtConfirmation, 2, "+&Don't save removed list", "-&Save removed list");
    // The result answers the close of the list window: mrNo keeps it open so the list can be
    // saved, and anything but the second button lets it close.
    return answer == 2 ? mrNo : mrYes;
}

void TREorgMenu::BStartStopClick() {
    if (running_) {
        // This click arrives from a message pump inside the running RunReorg. It merely raises the
        // flag; the window returns to its idle state when the outer call gets its outcome back.
        DatabaseStopFlag = true;
        return;
    }
    running_ = true;
    LError->SetCaption("NONE");
    BStartStop->SetCaption("&Stop");
    BStartStop->SetHint("STOP/CANCEL the operation");
    Button2->SetEnabled(false);
    RGFunction->SetEnabled(false);
    ProgressBar1->SetVisible(true);
    removed_ = kept_ = 0;
    skipErrors_ = false;
    const int mode = RGFunction->ItemIndex();
    // The run works on the files at DatabasePath, so the shared database must let go of them
    // first.
    CloseSharedNotesDatabase();

    TReorgHooks hooks;
    hooks.Progress = [this](std::int32_t n) { ReorgProgress(n); };
    hooks.Log = [this](const std::string& t) { ShowReorgStatus(t); };
    hooks.Error = [this](const std::string& t) { ShowReorgError(t); };
    hooks.IndexCorrupt = [](const std::string& t) { core::AskMessageDlg(t, core::mtError, core::mbOK); };
    hooks.Warn = [](const std::string& c, const std::string& s, const std::string& l) {
        core::ShowMultiAsk(c, s, l, core::mtWarning, 1, "-&Ok");
    };
    hooks.Pump = [this] {
        Repaint();
        Application->ProcessMessages();
    };
    hooks.Status = [this](const std::string& t) { LStatus->SetCaption(t); };
    // total_ must arrive before the first Progress call, since ReorgProgress divides by it.
    hooks.Total = [this](std::int32_t t) {
        total_ = t;
        LTotal->SetCaption(std::to_string(t));
    };
    hooks.Number = [this](std::int32_t n) { LNumber->SetCaption(std::to_string(n)); };
    hooks.Bar = [this](int p) { ProgressBar1->SetPosition(p); };
    hooks.ResolveOrphans = [this](TOrphanResolution& r) { OfferResolveOrphans(r); };
    hooks.SwapFault = SwapFault;
    outcome_ = RunReorg(mode, DatabasePath, hooks);
    LReLinked->SetCaption(std::to_string(outcome_.Relinked));
    ShowRemovedList(outcome_.RemovedList);
    // Set but not cleared here: one finished compaction counts for the life of the window, even if
    // a verify or a stopped run follows.
    if (outcome_.Completed && mode != kReorgVerify) completed_ = true;

    TNotesDatabaseUse use;
    // Opens the shared database again before the labels are refreshed, because ResetPanel and
    // RGFunctionClick read the record count from it.
    OpenNotesDatabase(use);
    ReleaseNotesDatabase(use);
    running_ = false;
    if (outcome_.Stopped) {
        // ResetPanel writes its own status text and disables Done, so the cancel message and the
        // enabling of Done have to come after it.
        ResetPanel();
        LStatus->SetCaption("Operation Canceled!");
    }
    BStartStop->SetCaption("&Start");
    BStartStop->SetHint("Start the selected operation");
    Button2->SetEnabled(true);
    ProgressBar1->SetVisible(false);
    RGFunction->SetEnabled(true);
    RGFunctionClick();
}

void RunDatabaseMaintenance(bool preselectCompactRemove, const std::string& settingsFolder,
                            const std::function<void(TREorgMenu&)>& prepare) {
    if (!core::CreateToolWindowOnce("TREorgMenu", REorgMenu)) return;
    std::unique_ptr<TREorgMenu> window(REorgMenu);  // freed on every way out; clears REorgMenu
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    if (preselectCompactRemove) window->RGFunction->SetItemIndex(kReorgCompactRemove);
    // Comes after the open and the preselection, so that the count and the enabled labels fit
    // both; prepare then runs on a window that is fully set up.
    window->ResetPanel();
    if (prepare) prepare(*REorgMenu);
    window->ShowModal();
    const bool completed = window->Completed();
    // A verify or a stopped run leaves the earlier time stamp untouched.
    if (completed) core::IniWriteFloat(settingsFolder, "DataBase", "LastCompressed", Now());
    ReleaseNotesDatabase(use);
    // The database is let go first: a deferred rename journal is applied after it.
    window->LeaveDatabaseWindows();
}

}  // namespace database
