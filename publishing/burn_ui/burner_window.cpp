// burner_window.cpp — the burner window's controls, its lists, the recorder list, the control
// states and the small buttons. The burn, verify and erase flows are in burner_jobs.cpp.
#include "publishing/burn_ui/burner_window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSessionManager>
#include <QSpinBox>

#include <algorithm>

#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/burn/xp_burn.h"
#include "publishing/burn_ui/shutdown_block.h"
#include "publishing/disc/storage_tree.h"

namespace publishing {

namespace {

constexpr const char* kTwoCR = "\r\r";

// The note of the "No burners found..." message: what keeps a recorder from being listed here.
constexpr const char* kNoRecorderNote =
    "If you KNOW you have a CD/DVD burner drive installed, then maybe you are not allowed to use it: "
    "the drive's device (/dev/sr0 or similar) must be readable and writable for you, which usually "
    "means being a member of the \"cdrom\" group. Another program may also be holding the drive.";

TSpeedButton* SpeedButton(TFCDBurn* form, const char* name, int x, int y, const char* caption,
                          const char* hint, int group = 0) {
    auto* b = NewControl<TSpeedButton>(form, form, name, x, y, 74, 32);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    if (group != 0) {
        // A button the window holds down while its work runs.
        b->SetGroupIndex(group);
        // A grouped button normally cannot be raised without pressing another of its group. Each
        // group here has one button, so SetDown(false) needs this.
        b->SetAllowAllUp(true);
    }
    return b;
}

}  // namespace

// The controls come first because filling the lists and the recorders writes to them. A failure to
// load the burner does not leave the constructor: the window opens without one, and other methods
// check burner_ for null.
TFCDBurn::TFCDBurn(TComponent* AOwner)
    : TSnapForm(AOwner), shutdownBlock_(std::make_unique<TShutdownBlock>()) {
    BuildControls();
    // There is no desktop AutoPlay switch here; the object keeps its part of the window's life.
    AutoPlay.Enable();
    AutoPlay.Register();
    AutoPlay.Allow = false;
    AutoPlay.OnAllowAutoPlay = [](bool, const std::string&, std::uint32_t, const std::string&,
                                  std::uint32_t) {};
    try {
        burner_ = std::make_unique<TXPBurn>(nullptr);
        // The events are connected before the recorders are listed, so a change in the drives
        // already finds its handler.
        WireBurner();
        NameDecisions = {};
        files_ = {};
        RefillListBoxes();
        FillRecorderList();
        AutoPlayMessage = RegisterWindowMessage("QueryCancelAutoPlay");
    } catch (const std::exception& e) {
        // A null burner_ means that its own construction failed. When it exists, a later step
        // failed and the burner can be asked for its error code.
        if (!burner_) {
            core::AskMessageDlg(
                std::string("The following error occured while trying to load the CD/DVD Burning "
                            "window.") +
                    kTwoCR + e.what() + kTwoCR + "You will NOT be able to burn your CD/DVD.",
                core::mtWarning, core::mbOK);
        } else if (burner_->LastErrorCode() == IMAPI_E_STASHINUSE) {
            // Only noted here, because the window is not shown yet; AfterShow gives the message
            // and closes.
            StashInUse = true;
        }
    }
    // These handlers run work that another method posted, so it starts only after that method has
    // returned.
    SetMessageHandler(WM_BURN_START_AFRESH, [this](TMessage&) { StartBurn(false); });
    SetMessageHandler(WM_BURN_NEXT_COPY, [this](TMessage&) { StartBurn(true); });
    SetMessageHandler(WM_BURN_AFTER_SHOW, [this](TMessage&) { AfterShow(); });
    SetMessageHandler(WM_CLOSE, [this](TMessage&) { Close(); });
    // Registration gives 0 when it fails, and no handler may be set for that. A result of 1 turns
    // AutoPlay away while the window is busy.
    if (AutoPlayMessage != 0)
        SetMessageHandler(AutoPlayMessage, [this](TMessage& m) { m.Result = Busy() ? 1 : 0; });
    // Posted, so AfterShow and its possible message come after the show event itself.
    OnShow = [this](TObject*) { PostMessage(this, WM_BURN_AFTER_SHOW); };
    // caNone keeps the window open while a burn, a verify or an erase is running.
    OnClose = [this](TObject*, TCloseAction& action) {
        if (!CloseAllowed()) action = caNone;
    };
    OnCloseQuery = [this](TObject*, bool&) {
        if (Timer1) Timer1->SetEnabled(false);
        BringToFront();
    };
    // A log-off asks every program first; this window says no for as long as it exists.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            // Qt lets a program show a dialog at log-off only after allowsInteraction() agrees.
            // Without that, no question is asked and the log-off is not cancelled.
            if (manager.allowsInteraction() && !QueryEndSession()) manager.cancel();
        });
}

// The timers stop before the burner is released, because Timer1's tick uses it.
TFCDBurn::~TFCDBurn() {
    AutoPlay.Unregister();
    if (Timer1) Timer1->SetEnabled(false);
    if (Timer2) Timer2->SetEnabled(false);
    burner_.reset();
}

// Creates the controls with this window as owner and parent and connects their events. It must run
// once, before anything that sets a status, a list or a button.
void TFCDBurn::BuildControls() {
    SetName("FCDBurn");
    SetCaption("CD-ROM Burner");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(430);

    Label1 = NewControl<TLabel>(this, this, "Label1", 8, 12, 100, 16);
    Label1->SetCaption("Select Burner:");
    cbDrives = NewControl<TComboBox>(this, this, "cbDrives", 110, 8, 522, 24);
    cbDrives->SetStyle(csDropDownList);
    cbDrives->SetHint("Select the burner to use");
    cbDrives->SetShowHint(true);
    cbDrives->OnChange = [this](TObject*) { DrivesChange(); };

    LSource = NewControl<TLabel>(this, this, "LSource", 8, 42, 308, 16);
    LSource->SetCaption("Source file(s) selected to BURN to CD-ROM");
    LDest = NewControl<TLabel>(this, this, "LDest", 324, 42, 308, 16);
    LDest->SetCaption("Location on CD-ROM after burning completes");
    ListBoxS = NewControl<TListBox>(this, this, "ListBoxS", 8, 60, 308, 226);
    ListBoxD = NewControl<TListBox>(this, this, "ListBoxD", 324, 60, 308, 226);

    // Buttons are 74 wide and 78 apart, so the eighth starts at 554 and ends at 628, inside the
    // 640 of the window. A ninth would not fit.
    int x = 8;
    const int y = 294;
    SBBurn = SpeedButton(this, "SBBurn", x, y, "&Burn",
                         "Burn all files in list to the CD-ROM currently in your drive.", 1);
    SBVerify =
        SpeedButton(this, "SBVerify", x += 78, y, "&Verify",
                    "Verify CD...All files on the CD are compared to the original files on your system.", 2);
    SBErase = SpeedButton(this, "SBErase", x += 78, y, "&Erase", "Erase a CD-RW disk in the drive.", 3);
    SBCancel = SpeedButton(this, "SBCancel", x += 78, y, "&Cancel",
                           "Stop the current burning OR verifying process", 4);
    SBEject = SpeedButton(this, "SBEject", x += 78, y, "E&Ject", "Eject the disk");
    SBClose = SpeedButton(this, "SBClose", x += 78, y, "C&lose", "Close the CD-ROM door");
    SBHelp = SpeedButton(this, "SBHelp", x += 78, y, "&Help", "Tips on burning CD/DVD");
    SBExit = SpeedButton(this, "SBExit", x += 78, y, "E&xit", "Quit burning files and close this window.");
    SBBurn->OnClick = [this](TObject*) { BeginBurnJob(); };
    SBVerify->OnClick = [this](TObject*) { VerifyCommand(); };
    SBErase->OnClick = [this](TObject*) { EraseDisc(); };
    SBCancel->OnClick = [this](TObject*) { CancelClick(); };
    SBEject->OnClick = [this](TObject*) { EjectClick(); };
    SBClose->OnClick = [this](TObject*) { CloseTrayClick(); };
    // Help is optional; without a handler the button does nothing.
    SBHelp->OnClick = [this](TObject*) {
        if (OnHelp) OnHelp(this);
    };
    SBExit->OnClick = [this](TObject*) { Close(); };

    LCopies = NewControl<TLabel>(this, this, "LCopies", 8, 342, 160, 16);
    LCopies->SetCaption("How many copies to burn");
    SECopies = NewControl<TSpinEdit>(this, this, "SECopies", 170, 338, 56, 24);
    // The limits keep the count at 1 or more, which StartBurn takes as the number of copies
    // without a check of its own.
    SECopies->SetMinValue(1);
    SECopies->SetMaxValue(20);
    SECopies->SetValue(1);
    SECopies->SetHint("Select how many copies you want to burn");
    SECopies->SetShowHint(true);
    // The arrows choose the number; typing is off.
    if (auto* edit = SECopies->QtSpin()->findChild<QLineEdit*>()) edit->setReadOnly(true);
    LCopies2 = NewControl<TLabel>(this, this, "LCopies2", 234, 342, 170, 16);
    LCopies2->SetCaption("");
    CBVerify = NewControl<TCheckBox>(this, this, "CBVerify", 410, 340, 222, 20);
    CBVerify->SetCaption("Verify CD files after burn");
    CBVerify->SetChecked(true);
    CBVerify->SetHint(
        "Adds time to the process, but ensures that the data on the CD was recorded without errors");
    CBVerify->SetShowHint(true);
    xbSimulate = NewControl<TCheckBox>(this, this, "xbSimulate", 410, 362, 100, 20);
    xbSimulate->SetCaption("Simulate");
    // The box is not shown, yet StartBurn still passes its state to the burner.
    xbSimulate->SetVisible(false);

    lbMsg = NewControl<TLabel>(this, this, "lbMsg", 8, 374, 624, 18);
    lbMsg->SetCaption("");
    PB = NewControl<core::SmoothProgressBar>(this, this, "PB", 8, 398, 624, 20);
    // The bar counts in percent, so whoever sets it has to scale to 100 first.
    PB->SetRange(0, 100);

    Timer1 = new TTimer(this);
    Timer1->SetInterval(4000);
    // Stays off until FillRecorderList has listed the drives, so without a burner it does not
    // start there.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject*) { Timer1Tick(); };
    Timer2 = new TTimer(this);
    Timer2->SetInterval(500);
    // Runs from the start, but its tick does nothing until a finished burn has set the flash
    // count.
    Timer2->SetEnabled(true);
    Timer2->OnTimer = [this](TObject*) { Timer2Tick(); };
}

// Connects the burner's events to the window. The handlers use the window's controls, which is why
// the window owns the burner and releases it in its destructor.
void TFCDBurn::WireBurner() {
    burner_->OnBurnComplete = [this](HRESULT status) { BurnComplete(status); };
    burner_->OnClosingDisc = [this](int seconds) {
        BringToFront();
        SetStatus("Closing disc. Will take about " + std::to_string(seconds) + " seconds");
        // From here on the burn can no longer be cancelled; a verify after it switches the button
        // on again.
        SBCancel->SetEnabled(false);
    };
    burner_->OnEraseComplete = [this](HRESULT) {
        SetStatus("Erase Complete");
        SetControls(TBurnWork::Erase, true);
    };
    burner_->OnBlockProgress = [this](int done, int total) {
        SetProgress(done, total);
        // A count of 0 marks the start of a phase, so the text is set then and not on each step.
        if (done == 0) SetStatus("Copying data to CD");
    };
    burner_->OnAddProgress = [this](int done, int total) {
        SetProgress(done, total);
        if (done == 0) SetStatus("Preparing image data (Could take a couple of minutes)");
    };
    burner_->OnPreparingBurn = [this](int seconds) {
        SetStatus("Preparing disk for copying. About " + std::to_string(seconds) + " seconds to finish");
    };
    // The list has to follow the burner's recorders, because DrivesChange uses the row as their
    // index.
    burner_->OnRecorderChange = [this] { FillRecorderList(); };
}

void TFCDBurn::SetProgress(int completed, int total) {
    // A total of 0 shows a full bar instead of dividing by zero. 2 of 3 gives 67, and a half goes
    // to the even number by default, so 1 of 8 gives 12. The 100.0 also keeps the product out of
    // integer overflow.
    PB->SetPosition(total == 0 ? 100 : static_cast<int>(std::nearbyint(100.0 * completed / total)));
}

void TFCDBurn::SetStatus(const std::string& text) {
    lbMsg->SetCaption(text);
    // Draws the text at once, since long work may follow before the window is next painted.
    lbMsg->Repaint();
}

// A disc path can be taken only once: the first file keeps it and a later one is ignored. The
// three vectors of files_ and the two lists get their entry at the same position, since other
// methods use one index for all of them.
void TFCDBurn::AddBurnFile(const std::string& SourcePath, const std::string& DiscPath) {
    if (std::find(files_.discPaths.begin(), files_.discPaths.end(), DiscPath) != files_.discPaths.end())
        return;
    std::size_t at = files_.discPaths.size();
    // In a sorted list the place comes from a binary search, which works only if the earlier
    // entries were placed by the same comparison. Otherwise the file goes to the end.
    if (sorted_)
        at = static_cast<std::size_t>(
            std::upper_bound(files_.discPaths.begin(), files_.discPaths.end(), DiscPath,
                             [](const std::string& a, const std::string& b) { return DiscPathLess(a, b); }) -
            files_.discPaths.begin());
    files_.discPaths.insert(files_.discPaths.begin() + static_cast<std::ptrdiff_t>(at), DiscPath);
    files_.sources.insert(files_.sources.begin() + static_cast<std::ptrdiff_t>(at), SourcePath);
    files_.renamed.insert(files_.renamed.begin() + static_cast<std::ptrdiff_t>(at), false);
    ListBoxS->Items().Insert(static_cast<int>(at), SourcePath);
    ListBoxD->Items().Insert(static_cast<int>(at), DiscPath);
}

// Adds 800 KB to the files' size, and BeginBurnJob compares the sum with the free space. 2000 KB
// becomes 2800 and is shown as 2MB, as the division drops the rest. The caption reads the number
// of files now, so they must be added first.
void TFCDBurn::SetSourceSummary(bool allFiles, std::int64_t TotalKB) {
    AllFiles = allFiles;
    NeededKB = TotalKB + 800;
    LSource->SetCaption(std::to_string(files_.Count()) + " Source file(s) selected to BURN to CD-ROM  <" +
                        std::to_string(NeededKB / 1024) + "MB>");
}

// Rebuilds both lists from files_, which is the one that counts when names have changed.
void TFCDBurn::RefillListBoxes() {
    ListBoxS->Items().Clear();
    ListBoxD->Items().Clear();
    for (int i = 0; i < files_.Count(); ++i) {
        ListBoxS->Items().Add(files_.sources[static_cast<std::size_t>(i)]);
        ListBoxD->Items().Add(files_.discPaths[static_cast<std::size_t>(i)]);
    }
}

// Null without a burner or without a chosen drive, so callers check it before use.
TRecorder* TFCDBurn::ActiveRecorder() const {
    return burner_ ? burner_->ActiveRecorder().Recorder : nullptr;
}

// "/media/cd/" is shown as "/media/cd", a lone "/" stays, and no recorder gives an empty text.
std::string TFCDBurn::DriveText() const {
    TRecorder* r = ActiveRecorder();
    if (!r) return {};
    std::string drive = r->Drive;
    if (drive.size() > 1 && drive.back() == '/') drive.pop_back();
    return drive;
}

// Recorder i stands in row i, and the image file item follows in the row equal to the recorder
// count. DrivesChange depends on this layout.
void TFCDBurn::FillRecorderList() {
    cbDrives->Clear();
    if (!burner_) return;
    TDataRecorders& recorders = burner_->DataRecorders();
    for (int i = 0; i < recorders.Count(); ++i) {
        TRecorder* r = recorders.Items(i);
        cbDrives->Items().AddObject(r->Drive + " - " + r->DisplayName(), nullptr);
    }
    // Without a burner (or for a disc to burn elsewhere) the disc is written to an image file.
    cbDrives->Items().AddObject(kImageFileItem, nullptr);
    // Without an active recorder the first row is selected: the first drive, or the image item
    // when there are no drives.
    int active = 0;
    for (int i = 0; i < recorders.Count(); ++i)
        if (recorders.Items(i) == ActiveRecorder()) active = i;
    cbDrives->SetItemIndex(active);
    // Makes the selected drive the active one. With no recorders, row 0 is the image item, and
    // calling DrivesChange would open the file dialog unasked.
    if (recorders.Count() > 0) {
        DrivesChange();
        UpdateEraseButton();
    }
    Timer1->SetEnabled(true);
}

// Returns true only when the chosen file was accepted as a recorder. A missing burner, a cancelled
// dialog and a file that cannot be used all give false, and BeginBurnJob then stops.
bool TFCDBurn::ChooseImageFileDrive() {
    if (!burner_) return false;
    const std::string chosen =
        RunFileDialog("DiscImageDialog", this, "Disc image file (ISO)", QDir::homePath().toStdString(),
                      "Disc images (*.iso);;All files (*)", [](QFileDialog& dialog) {
                          dialog.setAcceptMode(QFileDialog::AcceptSave);
                          dialog.setDefaultSuffix("iso");
                          // An existing image is not replaced: it takes the next session.
                          dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
                      });
    if (chosen.empty()) return false;
    if (!burner_->AddImageFileRecorder(chosen)) {
        core::ShowMultiAsk("Disc image file...", "The disc image file cannot be used.", chosen, core::mtError,
                           1, "-&Ok");
        return false;
    }
    // This leads back into DrivesChange, but by now there is a recorder and its row is selected,
    // so the file dialog does not open a second time.
    FillRecorderList();
    return true;
}

void TFCDBurn::DrivesChange() {
    const int index = cbDrives->ItemIndex();
    TDataRecorders& recorders = burner_->DataRecorders();
    // The row after the last recorder is the image item. The second condition makes sure that this
    // row really exists in the list.
    if (index == recorders.Count() && cbDrives->Items().Count() > recorders.Count()) {
        if (!ChooseImageFileDrive()) {
            // Back to the drive that was active, or nothing chosen yet.
            int active = -1;
            for (int i = 0; i < recorders.Count(); ++i)
                if (recorders.Items(i) == ActiveRecorder()) active = i;
            if (active >= 0) cbDrives->SetItemIndex(active);
        }
        // A successful choice has already filled the list again and set the active drive, so
        // nothing is left to do with the old index.
        return;
    }
    // An index of -1 means that no row is selected.
    if (index < 0 || index >= recorders.Count()) return;
    TRecorder* r = recorders.Items(index);
    // The burner holds the choice, and ActiveRecorder() reads it from there for all the flows.
    burner_->ActiveRecorder().Recorder = r;
    r->SetVolumeName(VolumeName);
    LDest->SetCaption("Location on CD-ROM (" + DriveText() + ") after burning completes");
    UpdateEraseButton();
}

// Allows erasing only for a rewritable disc. It asks the drive directly, so it does nothing
// without an active recorder.
void TFCDBurn::UpdateEraseButton() {
    if (cbDrives->Items().Count() == 0 || !ActiveRecorder()) return;
    try {
        TMediaInfo info;
        ActiveRecorder()->GetMediaInfo(info);
        SBErase->SetEnabled(info.Rewritable);
    } catch (const std::exception&) {
        // The button keeps its state; the next tick asks again.
    }
}

// Keeps the Erase button in step with the disc in the drive. The timer is stopped during the
// question, so a slow drive does not meet a second tick.
void TFCDBurn::Timer1Tick() {
    Timer1->SetEnabled(false);
    TRecorder* r = ActiveRecorder();
    // The drive is left alone while it burns, verifies or erases.
    if (r && !burner_->Burning() && Verifying == 0 && !Busy()) {
        TMediaInfo info;
        r->GetMediaInfo(info);
        if (info.Status == S_OK) SBErase->SetEnabled(info.Rewritable);
    }
    Timer1->SetEnabled(true);
}

void TFCDBurn::Timer2Tick() {
    // FlashCount ends the alerts by itself: set to 5, it is used up after five ticks.
    if (Finished && FlashCount > 0) {
        QApplication::alert(this);
        --FlashCount;
        QApplication::beep();
    }
}

// The Burn button doubles as the busy flag. SetControls switches it off for each kind of work, and
// disabling it anywhere else would also block closing and AutoPlay.
bool TFCDBurn::Busy() const {
    return !SBBurn->Enabled();
}

// Erasing and Verifying are asked as well, because they are set before the buttons change or while
// a question is still open.
bool TFCDBurn::CloseAllowed() const {
    return !Busy() && !Erasing && Verifying == 0;
}

// Puts every button into the state for running or finished work. Each call with idle false needs a
// later one with true, which also releases the hold on shutdown and sleep. A verify takes no hold
// of its own, but one after a burn keeps the burn's hold until the controls go idle.
void TFCDBurn::SetControls(TBurnWork work, bool idle) {
    SBBurn->SetEnabled(idle);
    SBBurn->SetDown(work == TBurnWork::Burn && !idle);
    // An erase cannot be cancelled, so the button is on only for a burn or a verify.
    SBCancel->SetEnabled(work != TBurnWork::Erase && !idle);
    if (idle) SBCancel->SetDown(false);
    SBVerify->SetEnabled(idle);
    SBVerify->SetDown(work == TBurnWork::Verify && !idle);
    if (idle) {
        SBErase->SetDown(false);
        // Switched on first and then corrected by the disc in the drive. If the drive does not
        // answer, the button stays on.
        SBErase->SetEnabled(true);
        UpdateEraseButton();
    } else {
        SBErase->SetEnabled(false);
        SBErase->SetDown(work == TBurnWork::Erase);
    }
    // These would change the drive, the copies or the window under the running work.
    for (TControl* c : std::initializer_list<TControl*>{SBEject, SBClose, SBExit, cbDrives, SECopies, LCopies,
                                                        LCopies2, CBVerify})
        c->SetEnabled(idle);
    if (idle) LCopies2->SetCaption("");
    // Shutdown and sleep wait while a disc is written or erased.
    if (!idle && work != TBurnWork::Verify)
        shutdownBlock_->Hold(work == TBurnWork::Burn ? "Burning a CD/DVD" : "Erasing a CD/DVD");
    else if (idle)
        shutdownBlock_->Release();
}

// Runs once the window is on the screen, so its messages appear above it.
void TFCDBurn::AfterShow() {
    // Without a burner the window stays: the drive list offers the disc image file, whose
    // name is asked when it is chosen or when Burn is pressed.
    if (burner_ && burner_->DataRecorders().Count() == 0) {
        SetStatus("No CD/DVD burner found: the disc can be written to a disc image file (ISO).");
        cbDrives->SetHint(std::string("Select the burner to use") + kTwoCR + kNoRecorderNote);
    }
    // Brings the buttons into their idle state and asks the drive whether Erase applies.
    SetControls(TBurnWork::Burn, true);
    // Comes last because the message ends by closing the window.
    if (StashInUse) ShowMultipleWindowsMessage();
}

void TFCDBurn::ShowMultipleWindowsMessage() {
    core::ShowMultiAsk(
        "Multiple CD Burning Windows...", "It appears that you have another CD-ROM Burning window open.",
        std::string(
            "You can only have one burning window open at a time. If you feel that you should NOT have "
            "gotten this message, another program may be holding the CD/DVD drive.") +
            kTwoCR +
            "Close the other programs that use the drive (another burning program, a disc player, or a "
            "window "
            "showing the disc's files), or wait until they are done. Then try to burn a CD-ROM again.",
        core::mtError, 1, "-&Ok");
    // Posted so that the caller can finish first. After a failed burn, BurnComplete still has to
    // set the controls to idle, or CloseAllowed would refuse the close.
    PostMessage(this, WM_CLOSE);
}

// The answer is false whatever the window is doing, and the log-off handler turns it into a
// cancel.
bool TFCDBurn::QueryEndSession() {
    core::ShowMultiAsk(
        "Finish burning first...", "Finish burning CD/DVD before logging off or exiting Windows.",
        "You need to finish your CD/DVD Burn process and exit this CD burning window before you can "
        "log off or shutdown or restart your system.",
        core::mtWarning, 1, "-&Ok");
    return false;
}

// Sets the cancel for both kinds of work, as the button serves the burn and the verify alike. The
// running work notices it at its next check, and the button stays down until SetControls goes
// idle.
void TFCDBurn::CancelClick() {
    if (burner_) burner_->SetCancel(true);
    SBCancel->SetDown(true);
    CancelVerify = true;
}

// An error from the drive goes on to the caller; BeginBurnJob catches it and shows the text.
void TFCDBurn::EjectClick() {
    if (TRecorder* r = ActiveRecorder()) r->Eject();
}

// Loads the disc in the active drive with the hourglass up, then puts the earlier cursor back.
// Nothing happens without a recorder.
void TFCDBurn::CloseTrayClick() {
    TRecorder* r = ActiveRecorder();
    if (!r) return;
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    LoadMedia(r->Path);
    Screen->SetCursor(saved);
}

}  // namespace publishing
