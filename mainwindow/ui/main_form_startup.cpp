// main_form_startup.cpp — the main window's creation, its three-stage first showing, the
// window layout, the idle handler and the refreshes of the options object.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenuBar>

#include <algorithm>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/program_globals.h"
#include "core/desktop/display_metrics.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_tool_slots.h"
#include "core/files/folder_lists.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"

#include "browser/tree/folder_tree_hooks.h"
#include "browser/tree/tree_view_folders.h"
#include "database/panel/sub_caption.h"
#include "database/verify_ui/damage_notice.h"
#include "mainwindow/ui/publishing_slots.h"
#include "mainwindow/ui/windows/options_window.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

TFZarnell1* FZarnell1 = nullptr;

namespace {

constexpr const char* kProductName = "K7 - Tolvaro";

// A black 24-bit picture of the given size for the view.
void ShowBlackPicture(TImage* image, int width, int height) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    bitmap.Canvas().Brush().SetColor(clBlack);
    bitmap.Canvas().FillRect(TRect(0, 0, width, height));
    image->Picture().Assign(&bitmap);
}

}  // namespace

TFZarnell1::TFZarnell1(TComponent* AOwner, MainFormStart start)
    : TSnapForm(AOwner), start_(std::move(start)) {
    SetName("FZarnell1");
    SecondCopy = start_.secondCopy;
    BuildComponents();
    BuildViewParts();
    BuildSlideShowParts();
    BuildFolderControls();
    BuildHistoryControls();
    BuildTreeEvents();
    BuildDragOut();
    SetMessageHandler(msg::FirstShowStage, [this](TMessage&) { WMFirstStage(); });
    SetMessageHandler(msg::DeferredStartup, [this](TMessage&) { WMDeferredStartup(); });
    SetMessageHandler(msg::RefreshContactSheet, [](TMessage&) { PublishingHooks.RefreshContactSheet(); });
    SetMessageHandler(msg::QuickToolsColour, [this](TMessage& m) { WMQuickToolsColour(m.LParam); });
    OnShow = [this](TObject*) { FormShow(); };
    WorkArea = [this] {
        const TRect r = Screen->MonitorFromWindow(this).WorkareaRect;
        return LayoutRect{r.Left, r.Top, r.Width(), r.Height()};
    };
    FormCreate();
    StagesRun.push_back(StartupStage::Created);
}

TFZarnell1::~TFZarnell1() {
    UninstallTreeEvents();
    UninstallMessageHandlers();
    UninstallHooks();
    if (ProgramOptions().Sink() == this) ProgramOptions().SetSink(nullptr);
    if (FZarnell1 == this) FZarnell1 = nullptr;
}

void TFZarnell1::FormCreate() {
    ReplaceTextInControls("$QX", kProductName, this);
    const std::string folder = start_.settingsFolder.empty() ? os::SettingsFolder() : start_.settingsFolder;
    // A settings file that cannot be read leaves every default in place.
    core::LoadGeneralSettings(folder, Settings);
    // A first start (no size saved yet) opens on the whole work area, so that the button bar
    // shows all of its buttons; later runs take the size the user left.
    if (Settings.WindowStyle == 2 && !core::HasSavedWindowSize(folder)) {
        const TRect work = TScreen::Instance().WorkAreaRect();
        Settings.WindowWidth = work.Width();
        Settings.WindowHeight = work.Height();
    }
    previousIdle_ = Application->OnIdle;
    Application->OnIdle = [this](TObject* sender, bool& done) { AppIdle(sender, done); };
    Application->SetHintHidePause(6000);
    CoolListView1->SetclvAutoRotate(false);
    CoolListView1->SetclvRotationMemory(true);
    CoolListView1->SetclvAllowDropOnto(false);
    CoolListView1->SetclvProgramName(kProductName);
    // Both RAW decoders ask for the camera's development settings before they decode.
    const formats::TRawSettingsEvent rawSettings =
        [this](const std::string& fileName, const std::string& make, const std::string& model,
               core::TRawSettings& settings) { RawSettingsRequest(fileName, make, model, settings); };
    CoolListView1->clvOnRawSettings = rawSettings;
    if (core::ImageCache) core::ImageCache->OnRawSettings = rawSettings;
    FillDriveEntries();
    SetCaption(kProductName);
    Application->SetTitle(Caption());
    ScrollBox1->SetziMarbleTile(ImageViewTile);
    StatusBar1->SetColor(Application->HintColor());
    // There is no Send To folder here, so no shortcut is written into it.
    PathFacts paths;
    paths.isFolder = [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isDir(); };
    paths.isFile = [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isFile(); };
    paths.resolveShortcut = [](const std::string& p) {
        const QFileInfo info(QString::fromStdString(p));
        return info.isSymLink() && p.size() > 4 && p.ends_with(".lnk") ? info.symLinkTarget().toStdString()
                                                                       : std::string();
    };
    const CommandLineStart cl = ParseStartParameters(start_.parameters, paths);
    Startup.OpenedFromCommandLine = cl.opened;
    Startup.CommandLineFolder = cl.folder;
    Startup.CommandLineFile = cl.file;
    if (cl.opened) ShowBlackPicture(Image1, 1, 1);
    SetBorderStyle(start_.fromRemovableMedia || Settings.WindowStyle == 0 ? bsNone : bsSizeable);
    ProgramOptions().SetSink(this);
    InstallHooks();
    PromoteSecondCopy();
    InstallMessageHandlers();
}

void TFZarnell1::FormShow() {
    if (shownOnce_) return;
    shownOnce_ = true;
    SetMenu(MainMenu1);
    // The window is black; its menu bar keeps the application's colours.
    if (QMenuBar* bar = MainMenu1->MenuBar()) {
        QPalette palette = QApplication::palette();
        bar->setPalette(palette);
        bar->setAutoFillBackground(true);
        bar->setStyleSheet(
            QString("QMenuBar { background-color: %1; color: %2; }")
                .arg(palette.color(QPalette::Window).name(), palette.color(QPalette::WindowText).name()));
    }
    if (start_.fromRemovableMedia && start_.autorunDelaySeconds >= 0)
        ProgramOptions().SetDelay(start_.autorunDelaySeconds);
    ShowBlackPicture(Image1, 2, 2);
    // A display of fewer than 15 bits is offered a deeper mode, or warned about.
    const int colorBits = start_.screenColorBits ? start_.screenColorBits() : core::GetScreenColorBits(this);
    if (colorBits < 15) core::WarnLowColorDepthFor(colorBits, core::ListColorModes());
    ZoomImage1->SetziZoomFactor(TziZoomFactor(16));
    if (!Blend) Blend = std::make_unique<transitions::BlendTable>();
    Timer1->SetEnabled(false);
    ProgramOptions().SetDelay(ProgramOptions().DelaySeconds);

    StartFolderFacts facts;
    facts.commandLineFolder = Startup.CommandLineFolder;
    facts.fromRemovableMedia = start_.fromRemovableMedia;
    core::ReadHomeFolder(facts.homeFolder);
    facts.picturesFolder = os::PicturesFolder();
    facts.sampleFolder =
        start_.sampleFolder.empty() ? os::ProgramDataFolder() + "Samples/" : start_.sampleFolder;
    facts.folderExists = [](const std::string& f) { return QFileInfo(QString::fromStdString(f)).isDir(); };
    const StartFolderChoice choice = ChooseStartFolder(facts);
    Startup.CurrentFolder = choice.folder;
    LoadRecentLists();
    AddToRecentFolders(Startup.CurrentFolder, RecentHistory1);
    core::TPopupDataInfo context;
    FillBrowseContext(context);
    LoadFolder(0, false, context);

    ProgramOptions().SetEffectsMode(0);
    // The comments command runs once (it switches the panel off; auto size brings it back
    // for each photo that has a comment).
    ViewHideCommentsAtBottom1->Click();
    const WindowRequest r =
        start_.fromRemovableMedia
            ? WindowRequest{-1, -1, true}
            : WindowRequestForStyle(Settings.WindowStyle, Settings.WindowWidth, Settings.WindowHeight);
    SetWindowLayout(r.width, r.height, r.fullScreen);
    MSizableMovable->SetChecked(!r.fullScreen);
    ViewHideThumbnailsAtTop1->Click();
    ViewHideFilesListAtRight1->Click();
    StagesRun.push_back(StartupStage::Shown);
    PostMessage(this, msg::FirstShowStage);
}

void TFZarnell1::WMFirstStage() {
    PComment->SetHeight(75);
    T3& o = ProgramOptions();
    o.SetSmoothing(!o.Smoothing);
    o.SetEnlargeToFit(!o.EnlargeToFit);
    Startup.ShowHandlerDone = true;
    StagesRun.push_back(StartupStage::FirstStageDone);
    PostMessage(this, msg::DeferredStartup);
}

void TFZarnell1::WMDeferredStartup() {
    const TMonitor monitor = Screen->MonitorFromWindow(this);
    ThumbnailSize = ThumbnailSizeForWidth(monitor.Width());
    ThumbnailSizeClick(StartupThumbnailSize(monitor.Width()));
    T3& o = ProgramOptions();
    o.SetThumbnailCheckBoxes(Settings.ThumbNailCheckBoxes);
    o.SetProgramSounds(Settings.ProgramSounds);
    o.SetAutoThumbnailSliding(Settings.AutoSlide);
    o.SetBackground(Settings.Background);
    ViewHideThumbnailsAtTop1->Click();
    ViewHideFilesListAtRight1->Click();
    if (!start_.fromRemovableMedia) {
        const WindowRequest r =
            WindowRequestForStyle(Settings.WindowStyle, Settings.WindowWidth, Settings.WindowHeight);
        if (Settings.WindowStyle != 0) {
            SetWindowLayout(r.width, r.height, false);
            MSizableMovable->SetChecked(true);
        }
    }
    KeepFolderTreeHeight(PFolders->Height());
    const bool hasFiles = LBFileNames->Items().Count() > 0;
    Startup.AutoSlideShow = StartsCdSlideShow({.fromRemovableMedia = start_.fromRemovableMedia,
                                               .autoPlay = start_.autorunAutoPlay,
                                               .openedFromCommandLine = Startup.OpenedFromCommandLine,
                                               .hasFiles = hasFiles});
    if (Startup.AutoSlideShow) o.SetEffectsMode(2);
    if (hasFiles && !Startup.OpenedFromCommandLine && start_.fromRemovableMedia) o.SetLooping(false);
    if (hasFiles && !Startup.OpenedFromCommandLine) {
        // A CD's autoplay starts the slide show; otherwise the first file is shown.
        if (!Startup.AutoSlideShow)
            ShowFirstListedFile();
        else if (FZarnell2)
            FZarnell2->Play();
        else
            PlayShow();
    } else {
        // The first showing listed the command line's folder already (it is the start folder).
        OpenPath(true, Startup.CommandLineFolder, Startup.CommandLineFile, Startup.OpenedFromCommandLine);
    }
    if (LBFileNames->Items().Count() == 0) {
        controls::ShowNoviceHint(
            0, 1, 21,
            [this](TObject*) {
                if (OnBrowse) OnBrowse();
            },
            this,
            "Please click on the BROWSE button in order to load a folder of photos into the program so that "
            "you "
            "can view them.\r\rNOTE: You can also click the green action button at the upper right corner of "
            "this "
            "message to perform the BROWSE action");
    }
    // The pop-up settings apply; pop-ups the user switched off are mentioned (main_form_view_options.cpp).
    SetPopupSettings(GetPopupSettings());
    ShowPopupsOffNotice();
    SetDoubleClickHint();
    Startup.AutoSlideShow = start_.fromRemovableMedia;
    CheckDefaultViewer();  // main_form_tools.cpp
    // The start folder's play lists are offered whatever the picker's own setting.
    OfferFolderPlayLists(true);
    ShowButtonBarSettingsHint();
    // A second copy works without the database; the first one says so when the database is damaged.
    if (SecondCopy)
        SetDatabaseCommandsOff(true, false);
    else
        database::OfferNotesDatabaseRepair(ProgramSettingsFolder());
    Startup.StartupInProgress = false;
    FinishMenuStartup();
    // From here on the working folder is the temporary folder.
    QDir::setCurrent(QString::fromStdString(core::GetTempFolder()));
    ShowCdSlideShowHint();
    // The end-of-show hint may come again in every run; the picture menu is the window's own.
    controls::ResetNoviceHint(29);
    SetPopupMenu(PopupMenuImageContext);
    // A copy that was installed (not one on a CD) records where it lives.
    core::SetProgramExePath(TApplication::Instance().ExeName());
    StagesRun.push_back(StartupStage::DeferredStartupDone);
}

void TFZarnell1::RawSettingsRequest(const std::string&, const std::string& make, const std::string& model,
                                    core::TRawSettings& settings) {
    core::TRawSettings stored = settings;
    // Keys the file does not hold take their defaults; an unreadable file leaves the offer.
    if (core::LoadRawSettings(core::RawSettingsFolder(), make + model, stored)) settings = stored;
}

void TFZarnell1::SetWindowLayout(int width, int height, bool fullScreen) {
    if (WindowState() == wsMaximized) SetWindowState(wsNormal);
    if (!fullScreen && isFullScreen()) setWindowState(windowState() & ~Qt::WindowFullScreen);
    const WindowLayoutPlan plan =
        PlanWindowLayout(width, height, fullScreen, WorkArea(), LayoutRect{Left(), Top(), Width(), Height()});
    SetBorderStyle(plan.borderless ? bsNone : bsSizeable);
    SetBounds(plan.bounds.left, plan.bounds.top, plan.bounds.width, plan.bounds.height);
    // Full screen is the window system's own full-screen state: the whole screen of the window's
    // monitor, over any panel or task bar. The borderless window's fixed size would hold it back.
    if (fullScreen) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
    Startup.SizeClass = plan.sizeClass;
    GuardFilesListWidth(plan.bounds.width);
}

void TFZarnell1::AppIdle(TObject* sender, bool& done) {
    core::CheckPendingRenames(false);  // the journal's own rule keeps this to once in 10 seconds
    PromoteSecondCopy();
    if (previousIdle_) previousIdle_(sender, done);
}

void TFZarnell1::PromoteSecondCopy() {
    if (!SecondCopy) return;
    if (start_.holdsProgramLock && !start_.holdsProgramLock()) return;
    SecondCopy = false;
    SetDatabaseCommandsOff(false, false);
    DatabaseCommandsEnabled = true;
    StartHandOverListener();
    if (browser::MainCacheHooks().OpenThumbnailCache) browser::MainCacheHooks().OpenThumbnailCache();
}

void TFZarnell1::InstallHooks() {
    browser::InstallFolderTreeHooks(TVFolders);
    InstallPopupHooks();
    core::MainWindowHooks.MainFileNameList = [this]() -> TStrings* { return &LBFileNames->Items(); };
    core::MainWindowHooks.SetStatusText = [this](const std::string& text) {
        StatusBar1->Panels()[0]->SetText(text);
    };
    core::MainWindowHooks.ActivateMainForm = [this] {
        BringToFront();
        activateWindow();
    };
    // While an external editor runs the Quick Tools palette is disabled with the window.
    core::MainWindowHooks.OnBeforeEdit = [this] {
        if (EnableQuickToolsPalette) EnableQuickToolsPalette(false);
    };
    core::MainWindowHooks.OnAfterEdit = [this] {
        if (EnableQuickToolsPalette) EnableQuickToolsPalette(true);
    };
    InstallFolderHint();
    InstallShowHooks();
    InstallOnHoldHooks();
    InstallPreviewHooks();
}

void TFZarnell1::InstallFolderHint() {
    core::FolderListServices().ShowNoviceHint = [this](int number, const std::string& text, int width) {
        const TPoint origin = TVFolders->ClientToScreen(TPoint(0, 0));
        controls::ShowNoviceHintRightAligned({.hintNumber = number,
                                              .x = origin.X + TVFolders->Width() - width,
                                              .y = origin.Y,
                                              .width = width,
                                              .owner = TVFolders,
                                              .text = text});
    };
}

void TFZarnell1::UninstallHooks() {
    UninstallPopupHooks();
    UninstallOnHoldHooks();
    UninstallPreviewHooks();
    UninstallShowHooks();
    browser::RemoveFolderTreeHooks(TVFolders);
    core::FolderListServices().ShowNoviceHint = nullptr;
    core::MainWindowHooks.MainFileNameList = nullptr;
    core::MainWindowHooks.SetStatusText = nullptr;
    core::MainWindowHooks.ActivateMainForm = nullptr;
    core::MainWindowHooks.OnBeforeEdit = nullptr;
    core::MainWindowHooks.OnAfterEdit = nullptr;
    if (Application->OnIdle) Application->OnIdle = previousIdle_;
}

// ---- Panels ----

void TFZarnell1::WMQuickToolsColour(LPARAM state) {
    const TColor hot = TColor(0x004080FF);   // RGB(255, 128, 64)
    const TColor cold = TColor(0x00204080);  // RGB(128, 64, 32)
    bool on = state == 1;
    if (state == -1) on = CBPFeatures->Checked();
    if (CBPFeatures->Checked()) on = true;
    PFeatures->SetColor(on ? hot : cold);
}

void TFZarnell1::ShowFilesList(bool shown) {
    FilesListShown = shown;
    if (shown) {
        if (PLists->Width() < 16) PLists->SetWidth(100);
        PLists->SetAlign(alRight);
        PLists->SetTop(0);
        Splitter1->SetVisible(true);
        Splitter1->SetAlign(alLeft);
        Splitter1->SetAlign(alRight);
    } else {
        PLists->SetAlign(alNone);
        PLists->SetTop(-PLists->Height() - 50);
        PLists->SetLeft(-500);
        Splitter1->SetVisible(false);
    }
}

void TFZarnell1::ShowThumbnails(bool shown) {
    ThumbnailsShown = shown;
    if (shown) {
        PThumbNails->SetAlign(alTop);
        PThumbNails->SetTop(0);
        Splitter3->SetTop(PThumbNails->Top() + PThumbNails->Height());
        PButtonBar->SetTop(Splitter3->Top() + Splitter3->Height());
    } else {
        PThumbNails->SetAlign(alNone);
        PThumbNails->SetTop(-PThumbNails->Height() - 50);
        PThumbNails->SetLeft(-PThumbNails->Width() - 50);
    }
}

// The three panel items say what a click does ("HIDE …" while the panel shows, "VIEW …" while it
// does not) and carry no tick: a tick beside "HIDE …" would read as the panel being hidden.
void TFZarnell1::ViewHideFilesListClick() {
    const bool shown = !FilesListShown;
    ViewHideFilesListAtRight1->SetCaption(shown ? "HIDE Files List At Right" : "VIEW Files List At Right");
    ShowFilesList(shown);
}

void TFZarnell1::ViewHideThumbnailsClick() {
    const bool shown = !ThumbnailsShown;
    ViewHideThumbnailsAtTop1->SetCaption(shown ? "HIDE Thumbnails At Top" : "VIEW Thumbnails At Top");
    ShowThumbnails(shown);
}

bool TFZarnell1::PanelShown(const TMenuItem* item) const {
    if (item == ViewHideFilesListAtRight1) return FilesListShown;
    if (item == ViewHideThumbnailsAtTop1) return ThumbnailsShown;
    return ProgramOptions().CommentsAtBottom;
}

// ---- Refreshes of the options object ----

void TFZarnell1::OptionsClick() {
    if (OptionsRunning) return;
    OptionsRunning = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{OptionsRunning};
    OptionsWindowPorts ports;
    ports.commentFontName = [this] { return SubCaptionMemo1->Font().Name(); };
    ports.commentFontSize = [this] { return SubCaptionMemo1->Font().Size(); };
    ports.showHelpTip = [](const std::string& key) { controls::ShowHelpTip(false, key); };
    ShowOptionsWindow(ports);
}

void TFZarnell1::ApplyRotationMemory(bool on) {
    CoolListView1->SetclvRotationMemory(on);
    ReshowIfRotated();
}
void TFZarnell1::ApplyAutoThumbnailSliding(bool on) {
    CoolListView1->SetclvScrollInView(on);
}

void TFZarnell1::ToggleCommentsAtBottom() {
    // Called by the options when the setting changes: the menu item shows the setting. (Flipping
    // the item and storing it back would never settle once the two disagreed.)
    const bool shown = ProgramOptions().CommentsAtBottom;
    ViewHideCommentsAtBottom1->SetCaption(shown ? "HIDE Comments At Bottom" : "VIEW Comments At Bottom");
    if (FZarnell2 && FZarnell2->Visible()) FZarnell2->Hide();
    PComment->SetVisible(shown);
    Viewer.FittedFileName.clear();
    if (Startup.ShowHandlerDone) RefitImage();
}

void TFZarnell1::ApplyCommentFont(const std::string& name) {
    SubCaptionMemo1->Font().SetName(name);
}

TFZarnell1* CreateMainForm(MainFormStart start) {
    auto* form = new TFZarnell1(&*Application, std::move(start));
    form->AfterConstruction();
    if (!Application->MainForm()) Application->SetMainForm(form);
    FZarnell1 = form;
    return form;
}

}  // namespace mainwindow
