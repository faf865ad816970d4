// cache_options_window.cpp — the caching options window's controls and handlers.
#include "mainwindow/ui/windows/cache_options_window.h"

#include <QProgressBar>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/help/help_tips_window.h"
#include "controls/xp/cool_track_bar.h"
#include "core/base/program_globals.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/os/run_temp_folder.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Shows and edits the settings of the picture cache and looks after the thumbnail cache. Controls
// are loaded from the cache object, edited freely, and written back by StoreSettings once
// CheckDrive has accepted the chosen drive. The sliders hold step counts, which are multiplied by
// their step size on storing and divided by it on loading. Disk space, drive list and clock are
// reached through replaceable functions that have to be set before Load runs. This pointer holds
// the one window that ShowCachingOptions opens, and the destructor clears it.
TFZarnellCacheForm* OpenWindow = nullptr;

// Drives are listed and compared as roots with their "/"; an empty one is "/".
std::string WithSlash(std::string_view drive) {
    return os::DriveWithSlash(drive);
}

// Keeps fixed and network drives only, so removable and other kinds are not offered for the cache.
// The roots carry their slash because LoadControls looks drives up by exact text.
std::vector<std::string> FixedAndNetworkDrives() {
    std::vector<std::string> drives;
    for (const os::Drive& d : os::ListDrives())
        if (!d.root.empty() && (d.kind == os::DriveKind::Fixed || d.kind == os::DriveKind::Remote))
            drives.push_back(WithSlash(d.root));
    return drives;
}

// The steady clock does not jump when the system time is changed, so the differences taken by the
// drive test stay true durations.
std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Has a single button, so the answer carries nothing and is dropped.
void Warn(const CacheMessage& m) {
    core::ShowMultiAsk(m.caption, m.shortText, m.longText, core::mtWarning, 1, "-&Ok");
}

TLabel* Label(TFZarnellCacheForm* f, TWinControl* parent, const char* name, int l, int t,
              const std::string& text, bool bold = false) {
    auto* label = NewControl<TLabel>(f, parent, name, l, t, 200, 16);
    label->SetCaption(text);
    if (bold) label->Font().SetStyle(fsBold);
    return label;
}

controls::TxpCoolTrackBar* Slider(TFZarnellCacheForm* f, TWinControl* parent, const char* name, int t,
                                  int min, int max, int frequency) {
    auto* s = NewControl<controls::TxpCoolTrackBar>(f, parent, name, 12, t, 250, 26);
    s->SetctbMin(min);
    s->SetctbMax(max);
    s->SetctbFrequency(frequency);
    return s;
}

TButton* Button(TFZarnellCacheForm* f, TWinControl* parent, const char* name, int l, int t, int w, int h,
                const char* caption) {
    auto* b = NewControl<TButton>(f, parent, name, l, t, w, h);
    b->SetCaption(caption);
    return b;
}

}  // namespace

TFZarnellCacheForm::TFZarnellCacheForm(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellCacheForm");
    SetCaption("Image/Thumbnail Caching Options");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(500);
    SetClientHeight(452);
    SetKeyPreview(true);
    // May be null. The window then still opens with default-looking controls, and each use of the
    // cache below checks for that.
    Cache = core::ImageCache;
    // Asked through the drive probe: a network drive that does not answer holds nothing up.
    DiskSpace = [](const std::string& path, os::DiskSpace& space) {
        const auto answer = os::SharedDriveProbe().Query(path);
        if (answer) space = *answer;
        // False means that no answer came; FreeBytes turns this into 0.
        return answer.has_value();
    };
    ListDrives = FixedAndNetworkDrives;
    NowMs = SteadyMs;
    TempFolder = core::GetTempFolder();
    // An empty folder or "?" means that there is no usable run folder. The system's temp base
    // takes its place, because DriveOf needs a real path to find a drive.
    if (TempFolder.empty() || TempFolder == "?") TempFolder = os::SystemTempBase();
    BuildControls();
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };
    OnCloseQuery = [this](TObject*, bool&) {
        // The handler leaves the close flag untouched, so no answer keeps the window open. On Yes
        // the settings are stored only if the drive check passes.
        if (!Changed()) return;
        if (core::AskYesNo(
                false, "Changed settings...", "Do you wish to SAVE your changes to the Cache Settings.",
                "If you close the window now, your changes will be ignored.\r\rDo you wish to SAVE "
                "your changes?",
                core::mtConfirmation) == mrYes) {
            // Stored without the closing question: the window closes anyway.
            if (CheckDrive()) StoreSettings();
        }
    };
    // Closing frees the form, so the next opening builds a new one and reads the cache's settings
    // afresh.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    // The usage timer starts only when the window is shown; until then the figures are those that
    // Load wrote.
    OnShow = [this](TObject*) { Timer1->SetEnabled(true); };
    // Comes last, because it needs the controls as well as the functions and the temp folder set
    // above.
    Load();
}

TFZarnellCacheForm::~TFZarnellCacheForm() {
    // The comparison matters for a form built directly instead of by ShowCachingOptions:
    // destroying it must not clear the pointer to another open window.
    if (OpenWindow == this) OpenWindow = nullptr;
}

void TFZarnellCacheForm::BuildControls() {
    CBCache = NewControl<TCheckBox>(this, this, "CBCache", 12, 10, 300, 20);
    CBCache->SetCaption("Image Caching System Turned ON");
    CBCache->Font().SetStyle(fsBold);
    // Holds all the settings that make sense only while caching is on, so that they can be
    // switched together. The usage panel and the bottom buttons have other parents and stay
    // usable.
    PBottom = NewControl<TPanel>(this, this, "PBottom", 6, 36, 488, 250);
    PBottom->SetBevelOuter(bvLowered);
    Label(this, PBottom, "LDriveTitle", 12, 8, "Drive used for the cached images:", true);
    CBDriveAuto = NewControl<TCheckBox>(this, PBottom, "CBDriveAuto", 12, 28, 260, 20);
    CBDriveAuto->SetCaption("Automatically determine best drive");
    CBDrive = NewControl<TComboBox>(this, PBottom, "CBDrive", 12, 52, 250, 22);
    CBDrive->SetStyle(csDropDownList);
    LDrive = Label(this, PBottom, "LDrive", 272, 56, "");
    BTest = Button(this, PBottom, "BTest", 330, 24, 146, 26, "&Test Best Drive");
    BTest->SetHint("Check which drive writes the fastest");
    BTest->SetShowHint(true);
    Label(this, PBottom, "LFilesTitle", 12, 86, "Maximum number of cached images:", true);
    // The range 5 to 50 counts steps of kCacheFilesStep, not files; SliderLabels turns the
    // position into the text beside it.
    CTBFiles = Slider(this, PBottom, "CTBFiles", 104, 5, 50, 5);
    LFiles = Label(this, PBottom, "LFiles", 272, 108, "");
    Label(this, PBottom, "LSpaceTitle", 12, 138, "Minimum Free Disk Space:", true);
    CTBSpace = Slider(this, PBottom, "CTBSpace", 156, 4, 100, 8);
    LSpace = Label(this, PBottom, "LSpace", 272, 160, "");
    Label(this, PBottom, "LMegaTitle", 12, 190, "Only cache images at least this large:", true);
    CTBMegaPixels = Slider(this, PBottom, "CTBMegaPixels", 208, 0, 8, 1);
    LMegaPixels = Label(this, PBottom, "LMegaPixels", 272, 212, "");

    auto* usage = NewControl<TPanel>(this, this, "PUsage", 6, 292, 488, 112);
    usage->SetBevelOuter(bvLowered);
    Label(this, usage, "LUsageTitle", 12, 8, "Image cache now:", true);
    LDriveUsed = Label(this, usage, "LDriveUsed", 140, 8, "");
    LUsage = Label(this, usage, "LUsage", 140, 26, "");
    LUsageFiles = Label(this, usage, "LUsageFiles", 240, 26, "");
    BClear = Button(this, usage, "BClear", 346, 6, 130, 26, "&Clear Image Cache");
    Label(this, usage, "LThumbTitle", 12, 54, "Thumbnail cache:", true);
    LThumbCache = Label(this, usage, "LThumbCache", 140, 54, "");
    BCompact = Button(this, usage, "BCompact", 12, 78, 130, 26, "Compact Cache");
    BDeleteCache = Button(this, usage, "BDeleteCache", 150, 78, 130, 26, "Delete Cache");
    // A plain Qt widget, owned and deleted by the usage panel. It stays hidden except while the
    // thumbnail cache is being compacted.
    Gauge1 = new QProgressBar(usage);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setGeometry(290, 82, 186, 18);
    Gauge1->setRange(0, 100);
    Gauge1->hide();

    BApply = Button(this, this, "BApply", 6, 414, 110, 30, "Apply");
    BDefaults = Button(this, this, "BDefaults", 124, 414, 110, 30, "&Defaults");
    SBHelp = NewControl<TSpeedButton>(this, this, "SBHelp", 424, 414, 70, 30);
    SBHelp->SetCaption("Help");

    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // Every three seconds the usage figures are read again, so changes made by the rest of the
    // program show up while the window is open.
    Timer1->SetInterval(3000);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject*) { RefreshUsage(); };

    CBCache->OnClick = [this](TObject*) { core::EnableChildControls(PBottom, 0, CBCache->Checked()); };
    CBDriveAuto->OnClick = [this](TObject*) {
        // The drive list and its free space matter only when the drive is picked by hand.
        CBDrive->SetEnabled(!CBDriveAuto->Checked());
        LDrive->SetEnabled(!CBDriveAuto->Checked());
    };
    CBDrive->OnChange = [this](TObject*) { ShowDriveFree(); };
    for (auto* s : {CTBFiles, CTBSpace, CTBMegaPixels})
        s->ctbOnPosition = [this](TObject*) { SliderLabels(); };
    BApply->OnClick = [this](TObject*) { BApplyClick(); };
    BDefaults->OnClick = [this](TObject*) { BDefaultsClick(); };
    BTest->OnClick = [this](TObject*) { BTestClick(); };
    BCompact->OnClick = [this](TObject*) { BCompactClick(); };
    BDeleteCache->OnClick = [this](TObject*) { BDeleteCacheClick(); };
    BClear->OnClick = [this](TObject*) { BClearClick(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "cache"); };
}

// Finds the mount that holds a path and returns its root with a slash. With a mount at /data, for
// instance, /data/tmp gives "/data/". When no mount is found the result is "/".
std::string TFZarnellCacheForm::DriveOf(const std::string& path) const {
    std::error_code ec;
    // Links are resolved first, since a linked folder can lie on another drive than its name
    // suggests. The weak form also accepts a path whose last parts do not exist yet, and the error
    // code keeps a failure from throwing.
    std::string real = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || real.empty()) real = path;
    const auto mounts = os::ReadMountTable();
    const os::MountEntry* m = os::FindMountHolding(mounts, real);
    return m ? WithSlash(m->mountPoint) : "/";
}

// Reports where the cache really is now, whatever is picked in the drive list.
std::string TFZarnellCacheForm::CurrentDrive() const {
    return DriveOf(Cache ? Cache->CacheFolder() : TempFolder);
}

// A drive that gives no answer counts as having 0 bytes free, so unknown space is treated like a
// full drive.
std::uint64_t TFZarnellCacheForm::FreeBytes(const std::string& path) const {
    os::DiskSpace space;
    if (!DiskSpace || !DiskSpace(path, space)) return 0;
    return space.available;
}

std::string TFZarnellCacheForm::ChosenDrive() const {
    const std::string text = CBDrive->Caption();
    // The text is empty when no listed drive is selected, as when the temp folder's drive is not
    // among those offered. The temp folder's own drive then stands in.
    return text.empty() ? DriveOf(TempFolder) : WithSlash(text);
}

// The order matters: the drives have to be listed before LoadControls can select one by its text,
// and the snapshot is taken last so that it holds the controls as loaded.
void TFZarnellCacheForm::Load() {
    CBDrive->Clear();
    if (ListDrives)
        for (const std::string& d : ListDrives()) CBDrive->Items().Add(d);
    LoadControls();
    RefreshUsage();
    snapshot_ = State();
}

// Sets the controls from the cache without refilling the drive list or taking a new snapshot. Load
// and BDefaultsClick both use it.
void TFZarnellCacheForm::LoadControls() {
    // Even in automatic mode the temp folder's drive is preselected, so the list starts on a
    // sensible entry if the user turns automatic off.
    CBDrive->SetItemIndex(CBDrive->Items().IndexOf(DriveOf(TempFolder)));
    ShowDriveFree();
    // An empty chosen folder is how the cache says that it picks the drive itself. Having no cache
    // counts as automatic too, so the branch below can use Cache without checking it.
    const bool automatic = !Cache || Cache->ChosenFolder().empty();
    CBDriveAuto->SetChecked(automatic);
    CBDrive->SetEnabled(!automatic);
    LDrive->SetEnabled(!automatic);
    if (!automatic) {
        CBDrive->SetItemIndex(CBDrive->Items().IndexOf(WithSlash(Cache->ChosenFolder())));
        ShowDriveFree();
    }
    if (Cache) {
        // These are integer divisions, so a value that is not a whole number of steps is shown at
        // the step below it, and storing then writes that lower value back.
        CTBFiles->SetctbPosition(Cache->MaxCount / kCacheFilesStep);
        CTBSpace->SetctbPosition(Cache->FreeMarginMB / kCacheSpaceStepMB);
        CTBMegaPixels->SetctbPosition(Cache->MinPixels / kCachePixelsStep);
    }
    CBCache->SetChecked(!Cache || Cache->Enabled);
    core::EnableChildControls(PBottom, 0, CBCache->Checked());
    // EnableChildControls has just enabled everything in the panel, so the drive controls must be
    // set again or they would be usable in automatic mode.
    if (CBCache->Checked()) {
        CBDrive->SetEnabled(!automatic);
        LDrive->SetEnabled(!automatic);
    }
    SliderLabels();
}

void TFZarnellCacheForm::ShowDriveFree() {
    const std::string text = CBDrive->Caption();
    // Bytes become whole megabytes, rounded down: 1,610,612,736 bytes read as "1536MB free". An
    // empty selection shows nothing, not a zero.
    LDrive->SetCaption(text.empty() ? std::string()
                                    : std::to_string(FreeBytes(text) / 1024 / 1024) + "MB free");
}

void TFZarnellCacheForm::SliderLabels() {
    LFiles->SetCaption(CacheFilesLabel(CTBFiles->ctbPosition()));
    LSpace->SetCaption(CacheSpaceLabel(CTBSpace->ctbPosition()));
    LMegaPixels->SetCaption(CacheMegaPixelsLabel(CTBMegaPixels->ctbPosition()));
}

void TFZarnellCacheForm::RefreshUsage() {
    if (Cache) {
        LDriveUsed->SetCaption(std::to_string(Cache->GetFreeDiskMB()) + "MB - Drive " + CurrentDrive());
        LUsage->SetCaption(std::to_string(Cache->GetUsedMB()) + "MB");
        LUsageFiles->SetCaption(std::to_string(Cache->GetCount()) + " files");
    }
    char size[32];
    // Pads to six characters with two decimals, so 5,242,880 bytes appear as "  5.00". The buffer
    // size is passed along, so a longer number would be cut and not overrun it.
    std::snprintf(size, sizeof size, "%6.2f",
                  static_cast<double>(browser::GetThumbnailCacheSize()) / 1024.0 / 1024.0);
    LThumbCache->SetCaption(std::string(size) + "MB used in " +
                            std::to_string(browser::GetThumbnailCacheCount()) + " cached thumbnails.");
}

// Collects only what the user can set. The free-space text is left out, so StoreSettings can blank
// it without that counting as a different state.
TFCacheState TFZarnellCacheForm::State() const {
    return {CBCache->Checked(),      CBDriveAuto->Checked(),  CBDrive->Caption(),
            CTBFiles->ctbPosition(), CTBSpace->ctbPosition(), CTBMegaPixels->ctbPosition()};
}

bool TFZarnellCacheForm::CheckDrive() {
    // There is nothing to check when the cache picks its own drive or is being turned off.
    if (CBDriveAuto->Checked() || !CBCache->Checked()) return true;
    // Uses ChosenDrive and not the raw list text, so the check and StoreSettings work on the same
    // drive, with the same fallback.
    const std::string drive = ChosenDrive();
    CacheDriveCheckInput input;
    input.chosenDrive = drive;
    input.currentDrive = CurrentDrive();
    input.cachingOnNow = Cache && Cache->Enabled;
    input.minFreeMB = CTBSpace->ctbPosition() * kCacheSpaceStepMB;
    // Both sides of the space comparison are in megabytes. A drive that does not answer comes in
    // as 0 MB.
    input.freeMB = static_cast<std::int64_t>(FreeBytes(drive) / 1024 / 1024);
    const std::string sub = Cache ? Cache->SubFolder : std::string(core::kImageCacheSubFolder);
    CacheDriveCheckPorts ports;
    // Tests the cache's own folder on the drive and not its root, which ordinary users often may
    // not write to.
    ports.writable = [&](const std::string& d) { return ProbeFolderWritable(CacheFolderOnDrive(d, sub)); };
    ports.show = Warn;
    // The decision rules reach the cache only through this call, so they work without knowing the
    // cache object.
    ports.clearCache = [this] {
        if (Cache) Cache->Clear();
    };
    return CheckCacheDrive(input, ports);
}

void TFZarnellCacheForm::StoreSettings() {
    if (Cache) {
        // An empty folder stands for automatic, matching how LoadControls reads ChosenFolder.
        const std::string folder = CBDriveAuto->Checked() ? std::string() : ChosenDrive();
        // Entries of another folder would be left behind: the cache starts again there.
        if (Cache->ChosenFolder() != folder) {
            // Clear has to run while the cache still points at the old folder; after
            // SetCacheFolder it would work on the new one.
            Cache->Clear();
            Cache->SetCacheFolder(folder);
        }
        Cache->MaxCount = CTBFiles->ctbPosition() * kCacheFilesStep;
        Cache->FreeMarginMB = CTBSpace->ctbPosition() * kCacheSpaceStepMB;
        Cache->MinPixels = CTBMegaPixels->ctbPosition() * kCachePixelsStep;
        // Enabled is written last, after the folder and the limits have their new values.
        Cache->Enabled = CBCache->Checked();
    }
    LDrive->SetCaption("");
    // What was just stored becomes the new starting point for spotting later edits.
    snapshot_ = State();
}

void TFZarnellCacheForm::BApplyClick() {
    // A refused drive ends here: nothing is stored, and the window stays open with the user's
    // choices.
    if (!CheckDrive()) return;
    StoreSettings();
    RefreshUsage();
    if (core::AskMessageDlg("Do you wish to close the Image Caching Options window?", core::mtConfirmation,
                            core::mbYes | core::mbNo) == mrYes)
        Close();
}

// Writes the defaults straight into the cache without waiting for Apply, then reloads the controls
// from it so that both agree. Without a cache only the controls are reloaded.
void TFZarnellCacheForm::BDefaultsClick() {
    if (Cache) {
        // Entries are thrown away only when a folder had been chosen. A cache that is already
        // automatic keeps its pictures.
        if (!Cache->ChosenFolder().empty()) {
            Cache->Clear();
            Cache->SetCacheFolder("");
        }
        Cache->MaxCount = 300;
        Cache->FreeMarginMB = 160;
        // This is 1024 × 1024 pixels, so by default smaller pictures are not cached.
        Cache->MinPixels = 1'048'576;
        Cache->Enabled = true;
    }
    LoadControls();
    RefreshUsage();
}

void TFZarnellCacheForm::BTestClick() {
    core::AskMessageDlg(
        "This test could take up to a minute to complete while it's checking to see which drive is the "
        "fastest. "
        "The more drives you have to check, the longer this process will take.",
        core::mtInformation, core::mbOK);
    // The earlier cursor is kept and put back after the loop, so a cursor that was already changed
    // is not lost.
    const TCursor saved = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crHourGlass);
    const std::string sub = Cache ? Cache->SubFolder : std::string(core::kImageCacheSubFolder);
    LastTest.clear();
    for (int i = 0; i < CBDrive->Items().Count(); ++i) {
        const std::string drive = CBDrive->Items()[i];
        BTest->SetCaption("Testing " + drive);
        BTest->Font().SetStyle(fsBold);
        // The test runs on the window's own thread, so the button is repainted and messages are
        // handled before each drive; otherwise the new caption would not appear during the write.
        BTest->Repaint();
        Application->ProcessMessages();
        DriveTestResult r;
        r.drive = drive;
        // The free space is read once, so the figure given to the timed write is the same one that
        // the report gets.
        r.freeBytes = FreeBytes(drive);
        // The clock is passed in along with the free space, so replacing NowMs also replaces the
        // timing used here.
        r.result = TimeDriveWrite(CacheFolderOnDrive(drive, sub), r.freeBytes, {NowMs});
        // Results stay in LastTest after the report, in the order of the drive list, until the
        // next test clears them.
        LastTest.push_back(r);
    }
    BTest->SetCaption("&Test Best Drive");
    BTest->Font().SetStyle(0);
    TScreen::Instance().SetCursor(saved);
    RefreshUsage();
    core::AskMessageDlg(DriveTestReport(LastTest), core::mtInformation, core::mbOK);
}

void TFZarnellCacheForm::BCompactClick() {
    browser::PurgeThumbnailCacheOrphans([this](const std::string&, int percent) {
        // A negative percentage asks for the gauge to be hidden; other values move it.
        if (percent < 0) {
            Gauge1->hide();
        } else {
            Gauge1->setValue(percent);
            Gauge1->show();
        }
        // Compacting blocks this thread, so messages are handled at each step to let the gauge be
        // drawn.
        Application->ProcessMessages();
    });
    // Hides the gauge even if the last progress call left it showing.
    Gauge1->hide();
    RefreshUsage();
}

void TFZarnellCacheForm::BDeleteCacheClick() {
    // Only a clear Yes deletes the thumbnails. The figures are refreshed after either answer.
    if (core::AskYesNo(
            false, "Deleting Thumbnail cache...", "Do you wish to DELETE the thumbnails cache?",
            "This holds the thumbnails, so that when you run K7 - Tolvaro the next time, the thumbnails "
            "are built super fast.\r\rIf you DELETE the thumbnail cache, your thumbnailing will not be as "
            "fast, but will get quicker over time as you browse to more folders and thus store more and "
            "more thumbnails in the cache.\r\rDo you wish to DELETE the thumbnails cache?",
            core::mtWarning) == mrYes)
        browser::ClearThumbnailCache();
    RefreshUsage();
}

void TFZarnellCacheForm::BClearClick() {
    if (Cache) Cache->Clear();
    RefreshUsage();
}

void ShowCachingOptions(TComponent* owner) {
    // A second call reuses the open window and only brings it to the front, so unsaved edits in it
    // survive. The owner given then has no effect.
    if (!OpenWindow) {
        OpenWindow = new TFZarnellCacheForm(owner);
        // Run as a separate step once the constructor has finished, and only for a newly built
        // window.
        OpenWindow->AfterConstruction();
    }
    OpenWindow->Show();
    OpenWindow->BringToFront();
}

// Returns null when no window is open. The pointer is only good until the window closes, since
// closing frees it.
TFZarnellCacheForm* OpenCachingOptions() {
    return OpenWindow;
}

}  // namespace mainwindow
