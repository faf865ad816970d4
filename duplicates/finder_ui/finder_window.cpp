// finder_window.cpp — the duplicate-finder window: its pages, buttons, menu and keys, its entry
// StartSearch, the run of a search and the close question.
#include "duplicates/finder_ui/finder_window.h"

#include <QFontMetrics>
#include <QTimer>

#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "core/files/edit_kinds.h"
#include "core/pictures/picture_display.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "database/tools_ui/database_commands.h"
#include "duplicates/wizard_ui/dup_wizard.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

// Builds the duplicate-finder window and carries a search from the wizard to the results.
// OpenDuplicateFinder makes the window and calls StartSearch, which runs the wizard first and
// then, unless it was cancelled, shows the window modally with or without starting the search at
// once. SBSearchClick reads the options from the controls, locks the window, and hands
// RunDuplicateSearch a set of ports that lead to the progress window, the dialogs and the results
// pane. The running_ flag guards the time in between, when messages are still processed, and the
// result is kept for the question asked on closing. The notes database is held from construction
// until the window closes or is destroyed.
DuplicateFinderSlots& DuplicateFinderHooks() {
    static DuplicateFinderSlots hooks;
    return hooks;
}

namespace {

// Width of the option pages' column. Full-width controls take 24 less, 276, starting at 8. The
// column starts at 4 and so ends at 304, just before the results pane at 310.
constexpr int kOptionsWidth = 300;

controls::TxpCheckBox* Box(TComponent* owner, TWinControl* parent, const std::string& name, int top,
                           const std::string& caption) {
    return NewOptionBox(owner, parent, name, top, kOptionsWidth - 24, caption);
}

controls::TxpButton* Button(TComponent* owner, TWinControl* parent, const std::string& name, int left,
                            int top, int width, const std::string& caption) {
    return NewOptionButton(owner, parent, name, left, top, width, caption);
}

}  // namespace

// The order matters: the option pages and the pane must exist before the menu and the handlers
// that use their controls, and the lists are filled before the default options are written to
// them.
TFZarnellDuplicates::TFZarnellDuplicates(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellDuplicates");
    SetCaption("Search For Duplicate Images");
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientWidth(800);
    SetClientHeight(550);
    SetConstraints({.MinWidth = 635, .MinHeight = 450, .MaxWidth = 0, .MaxHeight = 0});
    BuildOptionPages();
    SBSearch = Button(this, this, "SBSearch", 4, 488, 146, "&Start Search");
    xpButton1 = Button(this, this, "xpButton1", 158, 488, 146, "Quit Now");
    LResults = NewControl<TLabel>(this, this, "LResults", 312, 6, 200, 16);
    LResults->SetCaption("Search Results");
    LResults->Font().SetStyle(fsBold);
    SBHelp = Button(this, this, "SBHelp", 716, 0, 80, "Help");
    Pane = new TSearchResultsPane(this);  // owned by the form
    Pane->SetParent(this);
    // 310 + 486 = 796 leaves a margin of 4 in the client width of 800, and 26 + 496 = 522 stays
    // above the status bar at 528.
    Pane->SetBounds(310, 26, 486, 496);
    Pane->ArrangeControls();
    // Taken from the hooks once, at construction; the cleanup and maintenance hooks are looked up
    // again for every run in MakeRunPorts.
    Pane->Slots = DuplicateFinderHooks().Pane;
    Pane->Splitter2->OnCanResize = [this](TObject*, int& newSize, bool& accept) {
        Splitter2CanResize(newSize, accept);
    };
    // The strip's hint carries the file's notes.
    Pane->CoolListView1->clvOnHintDataBase = [](const std::string& file, std::string& text) {
        core::GetDatabasePropertiesText(file, text);
    };
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 528, 800, 22);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add();
    // Needs the pane, because the menu is attached to the pane's list.
    BuildPopupMenu();

    SBSearch->OnClick = [this](TObject*) { SBSearchClick(); };
    xpButton1->OnClick = [this](TObject*) { Close(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dups|results"); };
    SBHelp1->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dups|where"); };
    SBHelp2->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dups|how"); };
    SBHelp3->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dups|appearance"); };
    SBHelp4->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dups|exactdups"); };
    SBDBDelete->OnClick = [this](TObject*) { SBDBDeleteClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = CanClose(); };
    // The database goes back as soon as the window closes, without waiting for the destructor.
    OnClose = [this](TObject*, TCloseAction&) { ReleaseDatabase(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // During a run the shortcuts do nothing, and the key is left as it is for the focused
        // control.
        if (running_) return;
        if (key == VK_ESCAPE) {
            Close();
        } else if ((key == 'F' && (shift & ssCtrl)) || key == VK_F3) {
            Pane->SBSearch2Click();
        } else if (key == VK_DELETE && Pane->SBTagsDelete->Enabled()) {
            // The key obeys the button's state, so Delete acts only when the button itself could
            // be clicked.
            Pane->SBTagsDeleteClick();
        } else {
            return;
        }
        // Zero marks the key as used up. The branch above returns first, so other keys still reach
        // the focused control.
        key = 0;
    };
    // The strip builds its thumbnails only while this window is the active one.
    auto* autoBuild = new QTimer(this);
    // The form is both parent and context of the timer, so the callback cannot run after the form
    // is gone. Polling every 500 ms means a change of the active window is noticed within about
    // half a second.
    QObject::connect(autoBuild, &QTimer::timeout, this,
                     [this] { Pane->CoolListView1->SetclvAutoBuild(Screen->ActiveForm() == this); });
    autoBuild->start(500);

    Controls.Form = this;
    Controls.TaggedCount = [this] { return TaggedCount(); };
    // The folder is not known yet, so the drive caption starts from the root; StartSearch fills
    // the items again with the real drive.
    Controls.FillItems(CurrentDriveCaption("/"));
    Controls.WireHandlers();
    Controls.Write(TSearchOptions{});
    // Both handlers are attached after the defaults have been written, so that first write cannot
    // run them. The tabs are therefore set explicitly by the ShowHowPages call below.
    Controls.RGHow->OnClick = [this](TObject*) { RGHowClick(); };
    Controls.RGCloseNess->OnClick = [this](TObject*) { RGCloseNessClick(); };
    ShowHowPages(false);
    database::OpenNotesDatabase(databaseUse_);
    databaseOpen_ = true;
}

TFZarnellDuplicates::~TFZarnellDuplicates() {
    // A window that never showed (the wizard was cancelled) gives the database back here.
    ReleaseDatabase();
}

// Called both on closing and from the destructor; the flag lets just the first call through, so
// the database is given back once for the one time it was opened.
void TFZarnellDuplicates::ReleaseDatabase() {
    if (!databaseOpen_) return;
    // Cleared before the release, so a nested call would return at once.
    databaseOpen_ = false;
    databaseUse_.CloseOnRelease = true;
    database::ReleaseNotesDatabase(databaseUse_);
}

// Creates the controls on four tabs and stores most of them in Controls, the object through which
// the options are read and written. The variable p names the tab being filled, so a control must
// be created after p is set to its tab.
void TFZarnellDuplicates::BuildOptionPages() {
    PageControl1 = NewControl<controls::TxpPageControl>(this, this, "PageControl1", 4, 4, kOptionsWidth, 478);
    // A sheet is made without a parent and joins the page control through SetPageControl. The
    // calls below fix the order of the tabs.
    const auto page = [this](const char* name, const char* caption) {
        auto* sheet = NewControl<controls::TTabSheet>(this, nullptr, name, 0, 0, kOptionsWidth - 8, 448);
        sheet->SetPageControl(PageControl1);
        sheet->SetCaption(caption);
        return sheet;
    };
    TSWhere = page("TSWhere", "Where to search");
    TSHow = page("TSHow", "How to search");
    TSHowClose = page("TSHowClose", "Image appearance");
    TSExact = page("TSExact", "Exact Duplicates");
    PageControl1->SetActivePage(TSWhere);

    TWinControl* p = TSWhere;
    Controls.RGWhere = NewControl<controls::TxpRadioGroup>(this, p, "RGWhere", 8, 8, kOptionsWidth - 24, 190);
    Controls.RGWhere->SetCaption("Where to search");
    Controls.CBSubFolders = Box(this, p, "CBSubFolders", 204, "Search Sub-Folders too");
    Controls.ESelected = NewControl<TEdit>(this, p, "ESelected", 8, 232, kOptionsWidth - 24, 22);
    Controls.BSelected = Button(this, p, "BSelected", 8, 258, 120, "Custom Folder");
    // The drive list and its button take the same places (232 and 258) as the folder edit and its
    // button, so one pair has to be hidden while the other is in use.
    Controls.CBDrivesList = NewControl<TComboBox>(this, p, "CBDrivesList", 8, 232, kOptionsWidth - 24, 22);
    Controls.CBDrivesList->SetStyle(csDropDownList);
    Controls.BDrivesList = Button(this, p, "BDrivesList", 8, 258, 120, "Specific Drives");
    Controls.CBExclude = Box(this, p, "CBExclude", 298, "Use Exclusions");
    Controls.BExclude = Button(this, p, "BExclude", 8, 322, 120, "Exclusion List");
    Controls.CBTagged = Box(this, p, "CBTagged", 360, "Compare Tagged");
    SBHelp1 = Button(this, p, "SBHelp1", kOptionsWidth - 96, 412, 80, "Help");

    p = TSHow;
    Controls.RGHow = NewControl<controls::TxpRadioGroup>(this, p, "RGHow", 8, 8, kOptionsWidth - 24, 140);
    Controls.RGHow->SetCaption("How to search");
    SBHelp2 = Button(this, p, "SBHelp2", kOptionsWidth - 96, 412, 80, "Help");

    p = TSHowClose;
    Controls.RGCloseNess =
        NewControl<controls::TxpRadioGroup>(this, p, "RGCloseNess", 8, 8, kOptionsWidth - 24, 100);
    Controls.RGCloseNess->SetCaption("How Close To Match");
    Controls.CBMatchBright = Box(this, p, "CBMatchBright", 118, "Allow Brightness differences");
    Controls.CBWrongTint = Box(this, p, "CBWrongTint", 142, "Allow Wrong Coloring");
    Controls.CBSize = Box(this, p, "CBSize", 166, "Close Dimensions");
    Controls.CBOnlyRotated = Box(this, p, "CBOnlyRotated", 190, "Only Rotated Matches");
    SBDBDelete = Button(this, p, "SBDBDelete", 8, 330, 180, "Clear All Fingerprints");
    Gauge1 = NewControl<core::SmoothProgressBar>(this, p, "Gauge1", 8, 364, kOptionsWidth - 24, 16);
    Gauge1->SetRange(0, 100);
    // Stays hidden until the clearing of fingerprints reports its start.
    Gauge1->SetVisible(false);
    SBHelp3 = Button(this, p, "SBHelp3", kOptionsWidth - 96, 412, 80, "Help");

    p = TSExact;
    Controls.CBExactNames = Box(this, p, "CBExactNames", 8, "Filenames can be different");
    Controls.CBExactTimes = Box(this, p, "CBExactTimes", 32, "Time stamps can be different");
    Controls.CBExactMovies = Box(this, p, "CBExactMovies", 56, "Search movies as well");
    Controls.CBExactExif = Box(this, p, "CBExactExif", 80, "JPG Images containing EXIF Information");
    Controls.CBExactLarge = Box(this, p, "CBExactLarge", 104, "Only search images larger than 640x480");
    SBHelp4 = Button(this, p, "SBHelp4", kOptionsWidth - 96, 412, 80, "Help");
}

// The menu entries call the pane's own button handlers, so a command behaves the same from either
// place. The preview entry opens the pane's current file instead.
void TFZarnellDuplicates::BuildPopupMenu() {
    PopupMenu1 = new TPopupMenu(this);  // owned by the form
    const auto add = [this](const char* name, const char* caption, std::function<void()> click) {
        auto* item = new TMenuItem(this);  // owned by the form
        item->SetName(name);
        item->SetCaption(caption);
        // The callback is moved into the item's handler, so it lives as long as the handler does
        // and not just for this call.
        item->OnClick = [click = std::move(click)](TObject*) { click(); };
        PopupMenu1->Items()->Add(item);
    };
    add("MDelete", "&Delete Current File", [this] { Pane->SBTagsDeleteClick(); });
    add("MMove", "&Move Current File", [this] { Pane->SBTagsMoveClick(); });
    add("MRename", "&Rename Current File", [this] { Pane->SBTagsRenameClick(); });
    add("MPreview", "&Open Preview Window for current file",
        [this] { Pane->OpenLargePreview(Pane->CurrentFile()); });
    add("MIdentical", "Identical (Check if 2 images are identical)", [this] { Pane->SBCompareClick(); });
    add("MSideBySide", "Side By Side (Open 2 preview windows side-by-side)",
        [this] { Pane->SBCompare2Click(); });
    add("MCutLinesfromresults", "&Cut Lines from results", [this] { Pane->SBCutClick(); });
    Pane->ListView1->SetPopupMenu(PopupMenu1);
}

void TFZarnellDuplicates::FormShow() {
    StatusBar1->SetColor(Application->HintColor());
    int w = -1, h = -1;
    Pane->CoolListView1->SetThumbnailSize(99, 75, w, h);
    // StartSearch has set the folder before showing the window, so the text carries the separator
    // added there.
    StatusBar1->Panels().Items(0)->SetText("Current Folder:" + currentFolder_);
    UpdateButtons();
    // The zero timer puts the search off until the event loop runs again, so FormShow can return
    // before the long run begins.
    if (startAtOnce_)
        QTimer::singleShot(0, this, [this] {
            // Cleared first, so the wizard's request is used up once, even if the test below
            // decides against starting.
            startAtOnce_ = false;
            if (Visible() && SBSearch->Enabled()) SBSearchClick();
        });
}

void TFZarnellDuplicates::UpdateButtons() {
    Pane->UpdateButtons();
}

// Returns the custom folder as the controls hold it at the end, whether the wizard was cancelled
// or the window was shown. Both the wizard and the window run modally, so the call lasts until the
// user is done.
std::string TFZarnellDuplicates::StartSearch(const std::string& folder,
                                             const std::vector<TSearchFile>& tagged) {
    currentFolder_ = core::AddTrailingBackslash(folder);
    tagged_ = tagged;
    // The tagged files are kept in path order whatever order the caller used. Duplicate paths are
    // not removed.
    std::sort(tagged_.begin(), tagged_.end(),
              [](const TSearchFile& a, const TSearchFile& b) { return a.Path < b.Path; });
    // Read before FillItems renews the lists and written back afterwards, so the choices are
    // carried across the refill.
    TSearchOptions options = Controls.Read();
    options.CustomFolder = currentFolder_;
    const std::string drive = DriveOfFolder(currentFolder_, os::ReadMountTable());
    // A folder that belongs to no listed drive falls back to the root's caption.
    const std::string driveCaption = CurrentDriveCaption(drive.empty() ? "/" : drive);
    Controls.FillItems(driveCaption);
    Controls.Write(options);

    TFZarnellDupWizard wizard(this);
    wizard.Controls.TaggedCount = [this] { return TaggedCount(); };
    wizard.SetOptions(options, driveCaption);
    const int result = wizard.ShowModal();
    // Cancelling leaves the finder window unshown and drops what was chosen in the wizard.
    if (result == mrCancel || result == mrNone) return Controls.Read().CustomFolder;
    // Only a finished wizard passes its options on and starts the search. The remaining result,
    // the advanced choice, opens the window with the options it already had and waits for the
    // user.
    if (result == mrYes) {
        Controls.Write(wizard.Options());
        startAtOnce_ = true;
    }
    // The written options may have another search method, so the tabs are matched to it without
    // leaving the current page.
    ShowHowPages(false);
    ShowModal();
    return Controls.Read().CustomFolder;
}

// Shows the tab that belongs to the search method: appearance or exact copies. Other methods have
// no tab of their own, so both are hidden and the active page is not chosen here.
void TFZarnellDuplicates::ShowHowPages(bool bringToFront) {
    const TSearchHow how = Controls.Read().How;
    TSHowClose->SetTabVisible(how == TSearchHow::Appearance);
    TSExact->SetTabVisible(how == TSearchHow::ExactCopies);
    if (!bringToFront) return;
    if (how == TSearchHow::Appearance) PageControl1->SetActivePage(TSHowClose);
    if (how == TSearchHow::ExactCopies) PageControl1->SetActivePage(TSExact);
}

void TFZarnellDuplicates::RGHowClick() {
    ShowHowPages(true);
    // The hint belongs to a click in the open window; a change made before the window is shown
    // stays silent.
    if (Visible() && Controls.Read().How == TSearchHow::Appearance)
        controls::ShowNoviceHintAtControl(
            1, 0, 64, nullptr, Controls.RGHow,
            "You have selected to search images by \"Appearance\"...\r\rYou should "
            "click on the \"Image Appearance\" tab and set the options.");
}

// A height outside the range is refused, not pulled to the nearest limit, so the splitter keeps
// its place. Both limits themselves are allowed.
void TFZarnellDuplicates::Splitter2CanResize(int& newSize, bool& accept) const {
    if (newSize < kMinStripHeight || newSize > Pane->MaxStripHeight()) accept = false;
}

void TFZarnellDuplicates::RGCloseNessClick() {
    SetMatchCloseness(Controls.Read().Closeness);
}

// Bars the window's actions while a search runs. The search processes messages on its way, so
// clicks and keys still arrive; running_ stops the shortcuts, a second start and closing, and the
// disabled controls stop the rest.
void TFZarnellDuplicates::LockForRun(bool locked) {
    running_ = locked;
    for (controls::TxpButton* b : {Pane->SBSave, Pane->SBLoad, Pane->SBSearch2, Pane->SBCut})
        b->SetEnabled(!locked);
    PageControl1->SetEnabled(!locked);
    SBSearch->SetEnabled(!locked);
    xpButton1->SetEnabled(!locked);
    // Comes last, so the pane's own rules can correct the blanket enabling above, for example for
    // buttons that depend on the results.
    if (!locked) UpdateButtons();
}

// Works on a copy of RunPorts, so nothing filled in here stays behind for the next run. Prompts,
// clock and database maintenance keep a value that was set beforehand; the progress functions, the
// report and the cleanup hook are replaced each time.
TSearchRunPorts TFZarnellDuplicates::MakeRunPorts() {
    TSearchRunPorts ports = RunPorts;
    // The progress window is made for the first run and kept for later ones, which keeps the raw
    // pointer in the callbacks below valid during the run.
    if (!progress_) progress_ = std::make_unique<core::TFZarnellCancel>(this);
    core::TFZarnellCancel* w = progress_.get();
    ports.Progress.Show = [this, w](const std::string& caption, const std::string& button) {
        w->ShowProgressWindow(caption, button, this);
    };
    ports.Progress.Hide = [w] { w->Hide(); };
    ports.Progress.SetButtonCaption = [w](const std::string& caption, int pointSize) {
        w->BCancel->SetCaption(caption);
        // A size of zero or less means the caption changes and the font stays.
        if (pointSize > 0) w->BCancel->Font().SetSize(pointSize);
    };
    ports.Progress.SetStatus = [w](const std::string& text) { w->SetPanelText(0, text); };
    ports.Progress.FitStatus = [w](const std::string& text) {
        std::string fitted;
        // Leaves 16 pixels for the edges and allows at least 40: a bar of 300 gives 284, a bar of
        // 50 would give 34 and so gets 40.
        core::FitTextToWidth(std::max(40, w->StatusBar1->Width() - 16), text,
                             QFontMetrics(w->StatusBar1->Font().ToQFont()), fitted);
        return fitted;
    };
    ports.Progress.SetProgress = [w](std::int64_t done, std::int64_t total) { w->SetProgress(done, total); };
    ports.Progress.ProcessMessages = [w] { w->ProcessOwnMessages(); };
    // The run reads the cancel state through this pointer, so a press on the button during
    // ProcessMessages is seen without another callback.
    ports.Progress.CancelFlag = &w->Cancelled;
    // ShowMultiAsk stands for the whole set: when it is empty, all prompts are replaced by the
    // dialogs, including others that were set.
    if (!ports.Prompts.ShowMultiAsk) ports.Prompts = DialogPrompts();
    ports.Report = &Pane->Report();
    ports.ReportChanged = [this] { Pane->ReportChanged(); };
    // Order of choice: the clock in RunPorts, then the window's Clock; with neither, the port is
    // left empty.
    if (!ports.Now && Clock) ports.Now = Clock;
    ports.ExactCleanup = DuplicateFinderHooks().ExactCleanup;
    if (!ports.Fingerprint.RunDatabaseMaintenance)
        ports.Fingerprint.RunDatabaseMaintenance = DuplicateFinderHooks().RunDatabaseMaintenance;
    ports.OfferMovieThumbnails = [this] {
        core::OfferMovieThumbnails(*this, Pane->CoolListView1, {}, {}, {});
    };
    return ports;
}

void TFZarnellDuplicates::SBSearchClick() {
    if (running_) return;
    // Locked before the options are read, so they cannot change under the run while messages are
    // processed.
    LockForRun(true);
    Pane->PreviewImage->SetVisible(false);
    TSearchOptions options = Controls.Read();
    TSearchRunPorts ports = MakeRunPorts();
    TSearchRunRequest request;
    request.CurrentFolder = currentFolder_;
    // The caption is found by the scope's number, so the items must stand in the order of
    // TSearchScope.
    request.ScopeCaption = Controls.RGWhere->Items().Get(static_cast<int>(options.Where));
    request.Tagged = tagged_;
    lastRun_ = RunDuplicateSearch(request, options, ports);
    // Kept next to the result, because the user may choose another method before closing and the
    // close question is about the search that was run.
    lastHow_ = options.How;
    searched_ = true;
    // The appearance check may have chosen "Close Match".
    Controls.RGCloseNess->SetItemIndex(options.Closeness);
    Pane->PreviewImage->SetVisible(true);
    // Must come before the Close below: CanClose refuses while running_ is set, and the window
    // would stay open.
    LockForRun(false);
    if (lastRun_.CustomFolderMissing) {
        PageControl1->SetActivePage(TSWhere);
        if (Controls.BSelected->CanFocus()) Controls.BSelected->SetFocus();
    }
    // After a cleanup the window closes itself, and the return skips the selection and focus
    // steps. Close still goes through CanClose.
    if (lastRun_.CleanedUp) {
        Close();
        return;
    }
    // Selects the first result; with an empty strip there is no index 0 to select.
    if (Pane->CoolListView1->ItemCount() > 0) Pane->SelectThumbnails({0});
    // The search button stands on the options page that was current: it may be hidden now.
    if (SBSearch->CanFocus()) SBSearch->SetFocus();
}

// Refuses during a run and agrees without a question before the first search. After a search, the
// run's start, end and method give a number of minutes, and 0 means there is nothing to warn
// about.
bool TFZarnellDuplicates::CanClose() {
    if (running_) return false;
    if (!searched_) return true;
    const int minutes = CloseWarningMinutes(lastRun_.Start, lastRun_.End, lastHow_);
    if (minutes == 0) return true;
    const TCloseWarningTexts t = CloseWarningTexts(minutes);
    // Just a plain No keeps the window open; any other answer lets it close.
    return core::AskYesNo(false, t.caption, t.shortText, t.longText, core::mtWarning) != mrNo;
}

// Clearing needs a Yes to both questions in turn; any other answer to either one leaves the
// fingerprints alone.
void TFZarnellDuplicates::SBDBDeleteClick() {
    if (core::AskYesNo(
            false, "Deleting fingerprints...", "Do you want to remove all stored fingerprints?",
            "WARNING: You are about to clear your fingerprints. Fingerprints are stored in the database so "
            "that later searches by appearance do not have to load every image again; without them the "
            "next search takes much longer.\r\rARE YOU SURE you want to clear the fingerprints?",
            core::mtWarning) != mrYes)
        return;
    if (core::AskMessageDlg("WARNING: LAST CHANCE TO ESCAPE OUT...\r\rARE YOU SURE you want to clear the "
                            "fingerprints?",
                            core::mtWarning, core::mbYes | core::mbNo) != mrYes)
        return;
    // The percent value also carries signals: -1 shows the gauge at zero, -2 hides it, and other
    // values are the position, so 40 fills the gauge to 40 of 100.
    const database::NotesProgressFn progress = [this](void*, const std::string&, std::int32_t percent) {
        if (percent == -1) {
            Gauge1->SetPosition(0);
            Gauge1->SetVisible(true);
        } else if (percent == -2) {
            Gauge1->SetVisible(false);
        } else {
            Gauge1->SetPosition(percent);
        }
    };
    // A ClearFingerprints function set on the window takes the place of the database call and gets
    // the same progress callback.
    if (ClearFingerprints)
        ClearFingerprints(progress);
    else
        database::ClearAllFingerprints(progress, this);
}

// The static pointer goes to CreateToolWindowOnce as the reference to the one window. When that
// call returns false, no search is started and the result is an empty string.
std::string OpenDuplicateFinder(const std::string& folder, const std::vector<TSearchFile>& tagged) {
    static TFZarnellDuplicates* finder = nullptr;
    if (!core::CreateToolWindowOnce("TFZarnellDuplicates", finder)) return {};
    // StartSearch returns after its modal windows have closed, so the window can be destroyed on
    // leaving here, and its destructor gives back the database if the window was never shown.
    std::unique_ptr<TFZarnellDuplicates> window(finder);  // clears the reference when freed
    return window->StartSearch(folder, tagged);
}

}  // namespace duplicates
