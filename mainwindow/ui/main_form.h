// main_form.h — TFZarnell1, the main window of the viewer: its controls in their design
// places, its creation, the three-stage first showing (FormShow, then the posted stages
// 0x401 and 0x402), SetWindowLayout, the idle handler with the promotion of a second copy,
// and the refreshes the options object asks for. The decisions are model/main_start's.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/list/list_hints.h"
#include "controls/help/popup_settings.h"
#include "core/base/cache_load_options.h"
#include "core/base/shared_requests.h"
#include "core/files/browse_context.h"
#include "core/files/edit_kinds.h"
#include "core/pictures/picture_display.h"
#include "core/settings/button_bar_layout.h"
#include "core/settings/raw_settings.h"
#include "core/settings/settings_store.h"
#include "core/ui/snap_form.h"
#include "formats/exif/exif_block.h"
#include "mainwindow/media/movie_player.h"
#include "mainwindow/model/auto_hide.h"
#include "mainwindow/model/command_dispatch.h"
#include "mainwindow/model/commands_view.h"
#include "mainwindow/model/context_menus.h"
#include "mainwindow/model/drop_state.h"
#include "mainwindow/model/drop_temp_files.h"
#include "mainwindow/model/hand_over_receive.h"
#include "mainwindow/model/main_start.h"
#include "mainwindow/model/panel_layout.h"
#include "mainwindow/model/picture_load.h"
#include "mainwindow/model/ports.h"
#include "mainwindow/model/program_options.h"
#include "mainwindow/model/records_import.h"
#include "mainwindow/model/remember_list.h"
#include "mainwindow/model/rotation_orientation.h"
#include "mainwindow/model/show_queue.h"
#include "mainwindow/model/slide_clock.h"
#include "mainwindow/model/tag_ranges.h"
#include "mainwindow/model/text_comments.h"
#include "mainwindow/model/tool_commands.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/model/transitions/blend_table.h"
#include "mainwindow/model/transitions/runner.h"
#include "mainwindow/model/transitions/step_wait.h"
#include "mainwindow/model/viewer_copy_lock.h"
#include "mainwindow/model/viewer_state.h"
#include "mainwindow/ui/windows/vcr_bar.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

class QObject;
class TImage;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TScrollBoxTiled;
class TZoomImage;
class TSpeedButton;
class TTimer;
class TToolBar;
class TToolButton;

namespace controls {
class TMySplitter;
class TxpCoolTrackBar;
class TxpCheckBox;
class TxpPanel;
class TxpStatusBar;
}  // namespace controls
namespace core {
class TCheckListBoxFix;
class TFZarnellCancel;
class SmoothProgressBar;
struct TCacheLoadOptions;
}  // namespace core
namespace browser {
class TCoolListView;
struct TclvFileData;
using core::TCacheLoadOptions;
class TTreeViewFolders;
struct TDropInsideFilesRequest;
struct TDropInsideFolderRequest;
struct TDropInsideAnswer;
}  // namespace browser
namespace database {
class TSubCaption;
}

class TStrings;
class TStringList;
class TTreeNode;
class TPicture;
namespace formats {
struct TExifBlock;
}

namespace mainwindow {

class ShowRoad;
class TFZarnellImage;

// What the program body hands the main window when it creates it.
struct MainFormStart {
    // The command-line parameters (folders or files; shortcuts are resolved).
    std::vector<std::string> parameters;
    // The program runs from removable media (a CD): no home folder, the CD's autorun settings.
    bool fromRemovableMedia = false;
    // "DelaySeconds" and "AutoPlay" of the CD's autorun settings (read by the program body).
    int autorunDelaySeconds = -1;
    bool autorunAutoPlay = false;
    // This copy runs beside another one (no database, no thumbnail cache).
    bool secondCopy = false;
    // Whether this copy holds the program lock now (asked without waiting); the idle
    // handler promotes a second copy once it does. Empty: always held.
    std::function<bool()> holdsProgramLock;
    // The folder of "Tolvaro.ini" ("" = the settings folder).
    std::string settingsFolder;
    // The colour depth of the display (empty: the screen's, core::GetScreenColorBits).
    std::function<int()> screenColorBits;
    // The build's sample folder ("" = <program data folder>/Samples/).
    std::string sampleFolder;
};

// The stages of the first showing, in the order they run.
enum class StartupStage { Created, Shown, FirstStageDone, DeferredStartupDone };

class TFZarnell1 : public core::TSnapForm, public OptionsSink, public TVcrBarHost {
public:
    TFZarnell1(TComponent* AOwner, MainFormStart start);
    ~TFZarnell1() override;
    // While the window is full screen the window system keeps its geometry: a new size or place
    // would end the full-screen state.
    void SetBounds(int left, int top, int width, int height) override;

    // ---- Components (main_form_components.cpp) ----
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* MFile = nullptr;
    TMenuItem* MBrowse = nullptr;
    TMenuItem* MView = nullptr;
    TMenuItem* ViewHideCommentsAtBottom1 = nullptr;
    TMenuItem* ViewHideThumbnailsAtTop1 = nullptr;
    TMenuItem* ViewHideFilesListAtRight1 = nullptr;
    TMenuItem* MSizableMovable = nullptr;
    TMenuItem* MSlideShow = nullptr;
    TMenuItem* MTools = nullptr;
    TMenuItem* MOptions = nullptr;
    TMenuItem* MHelp = nullptr;
    TMenuItem* Exit1 = nullptr;
    TPopupMenu* PopupMenuBrowse = nullptr;
    TPopupMenu* PopupMenuRefresh = nullptr;
    TMenuItem* MNetworkFolders = nullptr;
    TMenuItem* MGetNetworkFolders = nullptr;
    TMenuItem* MShowNetworkFolders = nullptr;
    TPanel* PThumbNails = nullptr;
    browser::TCoolListView* CoolListView1 = nullptr;
    controls::TMySplitter* Splitter3 = nullptr;
    TPanel* PButtonBar = nullptr;
    controls::TxpPanel* SPButtonBar = nullptr;  // the 10-pixel strip of the collapsed bar
    TPanel* PLists = nullptr;
    TPanel* PFolders = nullptr;
    TLabel* LFolder = nullptr;
    browser::TTreeViewFolders* TVFolders = nullptr;
    controls::TMySplitter* Splitter2 = nullptr;
    TPanel* PFiles = nullptr;
    TPanel* xpPFiles = nullptr;
    core::TCheckListBoxFix* LBFileNames = nullptr;
    controls::TxpPanel* PFeatures = nullptr;
    controls::TxpCheckBox* CBPFeatures = nullptr;
    controls::TMySplitter* Splitter1 = nullptr;
    TPanel* PComment = nullptr;
    database::TSubCaption* SubCaptionMemo1 = nullptr;
    TPanel* PView = nullptr;
    TImage* Image1 = nullptr;
    TPanel* PScrollBox1 = nullptr;
    TScrollBoxTiled* ScrollBox1 = nullptr;
    TZoomImage* ZoomImage1 = nullptr;
    TImage* ImageSourceLoaded = nullptr;
    TImage* ImageViewTile = nullptr;   // the view's background tile
    TImage* ImageThumbTile = nullptr;  // the thumbnail view's background tile
    controls::TxpStatusBar* StatusBar1 = nullptr;
    core::SmoothProgressBar* GRaw = nullptr;
    TSpeedButton* SBAbortRAW = nullptr;
    TTimer* Timer1 = nullptr;

    // ---- State ----
    const MainFormStart& Start() const { return start_; }
    StartupState Startup;
    ViewerState Viewer;
    core::TGeneralSettings Settings;
    std::unique_ptr<transitions::BlendTable> Blend;  // made at the first showing
    bool SecondCopy = false;
    bool DatabaseCommandsEnabled = true;
    bool FilesListShown = true;
    bool ThumbnailsShown = true;
    ThumbnailSizeChoice ThumbnailSize = ThumbnailSizeChoice::Small;
    // Every stage of the first showing that ran, in order.
    std::vector<StartupStage> StagesRun;

    // ---- Start-up (main_form_startup.cpp) ----
    void FormCreate();
    void FormShow();
    void WMFirstStage();
    void WMDeferredStartup();
    // What the deferred start-up tells the user (main_form_startup_hints.cpp): the picture
    // controls' hint, novice hint 81 on button-bar settings that are not the standard ones, and
    // novice hint 102 on the CD slide show (the slide timer held while it opens).
    void SetDoubleClickHint();
    void ShowButtonBarSettingsHint();
    void ShowCdSlideShowHint();
    // Resizes the window or makes it full screen; -1 for both sizes takes the work area of
    // the monitor that holds the window.
    void SetWindowLayout(int width, int height, bool fullScreen);
    // The work area SetWindowLayout fits into (tests give their own).
    std::function<LayoutRect()> WorkArea;
    void AppIdle(TObject* sender, bool& done);
    void PromoteSecondCopy();
    // A RAW decoder asks for a camera's development settings: those stored for make + model
    // in this run's "Tolvaro_RAW.ini" (core::RawSettingsFolder).
    void RawSettingsRequest(const std::string& fileName, const std::string& make, const std::string& model,
                            core::TRawSettings& settings);

    // ---- Browse menu (main_form_browse.cpp) ----
    // The drive entries (tags 1 and up) between the separators 998 and 999.
    void FillDriveEntries();
    // The entry's hint names the drive's root; a hint that is a bare root is taken as it is.
    void DriveEntryClick(TMenuItem* item);
    void OpenDriveRoot(const std::string& root);
    void GetNetworkFoldersClick();
    void NetworkEntryClick(TMenuItem* item);
    // Opens a folder in the files list (the folder loading of the browse commands).
    std::function<void(const std::string& folder)> OpenFolder;

    // The browse command (filled by the browse feature; the empty-list hint's action runs it).
    std::function<void()> OnBrowse;
    // "Program Options...": the options window over ProgramOptions().
    void OptionsClick();
    // Message 0x421: the Quick Tools panel's colour (1 hot, 0 cold, -1 by the check box).
    void WMQuickToolsColour(LPARAM state);

    // ---- Panels ----
    void ShowFilesList(bool shown);
    void ShowThumbnails(bool shown);
    void ViewHideFilesListClick();
    void ViewHideThumbnailsClick();
    // Whether the panel of a "View/Hide Side Panels" item (files list, thumbnails, comments) shows.
    bool PanelShown(const TMenuItem* item) const;

    // ---- Showing a file (main_form_show.cpp) ----
    // The one road by which a file is shown: the files list, the thumbnail view, the history,
    // the slide show and the button bar all end here. Mode 0 selects the file in the thumbnail
    // view, 1 in the files list, 2 in both.
    void ShowFile(const std::string& path, int mode);

    // ---- Loading a picture, the movie panel and movie thumbnails (main_form_show.cpp,
    //      main_form_show_load.cpp, main_form_show_movie.cpp) ----
    // The movie panel over the view (made with the first movie) and its embedded player.
    TPanel* PBase = nullptr;
    std::unique_ptr<TMoviePlayer> MediaPlayer;
    // The placeholder pictures: no file, file not found, a file that cannot be shown, and the
    // movie handed to the desktop ("LVMOVIE"). Drawn by code at creation.
    TImage* ImageNoFiles = nullptr;
    TImage* ImageFNF = nullptr;
    TImage* ImageBadFile = nullptr;
    TImage* ImageMovie = nullptr;
    // The show queue of ShowFile (busy counter, waiting requests, effect number, pending message).
    ShowQueue& Shows();
    // Before another file replaces the shown one (main_form_show_replace.cpp): the unsaved
    // comment, then the edited picture. False keeps the picture, its edits and its selection.
    bool MayReplaceShownPicture();
    void KeepShownPicture();
    // The last ShowFile kept the shown picture (the slide clock then goes on from that picture).
    bool ShownPictureKept = false;
    // The position of a files-list index in the play order (the index itself without one).
    int PlayPositionOf(int listIndex) const;
    // LoadImageIntoView steps 1 to 12: the file into `image` (ImageSourceLoaded for a show).
    void LoadImageIntoView(TImage* image, const std::string& path, bool& cacheFlag, int mode,
                           std::string& commentFont, int& commentSize, TStrings& commentLines);
    // The picture's load progress (stage 0 start, 1 progress, 2 end).
    void PictureLoadProgress(int stage, const std::string& text, bool abortable, int percent);
    // "Cancel Load": the cache's abort flag; the load ends silently.
    void SBAbortRAWClick();
    // Target gets a 24-bit copy of the source's picture, Tag 1 (a placeholder); zoom goes off
    // and enlarge-to-fit on.
    void CopyPictureToImage(TImage* source, TImage* target);
    // The thumbnail view's remembered rotation of the file, in quarter turns (-2 .. 2).
    bool GetThumbRotation(const std::string& fileName, browser::TclvFileData*& data, int& quarterTurns);
    // The marble background tinted with the colour; the view's tile follows with Background 1.
    void ColourizeMarble(int r, int g, int b);
    void ShowMovieInView(const std::string& file);
    void HideMoviePanel();
    void FitCommentPanel();
    bool CommentOverflows();
    // Message 0x408: the file at CurrentIndex of the play order, with the show mode.
    void WMShowCurrentFile(int mode);
    // Message 0x41D: the GIF player window's placement over the view (the player is its own).
    TRect AnimatedGifPlacement(int panelWidth, int panelHeight) const;
    bool SlideShowRunning() const;
    // Milliseconds of the show road's clock (ShowClockMs when given, else the steady clock).
    long long NowMs() const;
    // The decoded-picture cache's options of the view's loads.
    browser::TCacheLoadOptions CurrentLoadOptions() const;
    // The menu choices the load options come from (the view's quality menus set them).
    ViewLoadChoices LoadChoices;
    // What the show road reads from outside (tests give their own).
    std::function<long long()> ShowClockMs;
    // The desktop's opening of a file (the ".MOV" fallback).
    std::function<bool(const std::string& path)> OpenWithDesktop;
    // A load that runs (the show road's re-entry and the progress peek read it).
    bool Loading = false;
    bool LoadCancelled = false;
    // The GIF check's facts of the last shown GIF (for the player window).
    int GifWidth = 0, GifHeight = 0;
    // The zoom and enlarge values put aside while a placeholder is shown.
    PlaceholderZoomMemory ZoomMemory;
    LoadProgressThrottle ProgressThrottle;
    // The cache's load option bytes of the last load (3 RAW, 4 PCD).
    bool LastWasRaw = false, LastWasPcd = false;

    // ---- Show controls of the VCR button bar (main_form_show_controls.cpp) ----
    TVcrBarHost* VcrBarHost() { return this; }
    void PlayShow() override;
    void PauseShow() override;
    void BackOnePhoto() override;
    void ForwardOnePhoto() override;
    void PopupToolsMenu() override;
    void EnablePlayControls(bool enabled) override;
    void FocusFileList() override;

    // ---- View, transitions and the slide show (main_form_view*.cpp, main_form_slideshow*.cpp,
    // main_form_show_controls.cpp) ----
    TImage* ImageDest = nullptr;          // the fitted copy of the loaded picture
    std::unique_ptr<TBitmap> WorkBitmap;  // the next frame of a transition, Image1's size
    bool SmoothingOn = false;             // the Smoothing option, taken when it changes
    int BarHorizontal = 1;                // the button bar's corner: 0 left, 1 right
    int BarVertical = 1;                  // 0 top, 1 bottom
    bool Closing = false;                 // the window closes: the bar is not placed any more
    bool MovieShown = false;              // a movie is shown in the view
    TLabel* LXY = nullptr;                // the pixel readout of the zoom view
    TSpeedButton* SBZarnell = nullptr;    // the green full-screen slide-show button
    TMenuItem* Play1 = nullptr;
    TMenuItem* Pause1 = nullptr;
    TMenuItem* BackwardOne1 = nullptr;
    TMenuItem* ForwardOne1 = nullptr;
    TMenuItem* MStartFullScreenZarnell = nullptr;
    TMenuItem* RecordVoiceMemo1 = nullptr;
    TPoint DragPoint;  // the last mouse position over the view
    TShiftState DragShift = 0;
    // Fitting and drawing (main_form_view.cpp).
    void BuildViewParts();
    void PrepareFittedPicture(TImage* image, bool keepRunning);
    // The zoom label under the track bar: the shown scale in zoom mode and in fit mode.
    void UpdateMagnifyLabel();
    bool CenterZoomImage();
    // True when the running transition must stop (a request is queued or StopRequested).
    bool WaitTransitionStep(int milliseconds);
    void ApplyWindowBounds(bool reposition);
    void ApplyBackground(int background) override;
    // The view's background tile for background 0 (plain marble) or 1 (tinted marble), tiled to the
    // widest monitor; any other background has none.
    void BuildBackgroundTile(int background);
    void PlaceButtonBar(int horizontal, int vertical);
    void ShowButtonBarNearCursor(TObject* sender, int x, int y);
    void ImageScrollMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ZoomImage1MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ZoomImage1Click();
    // SetWindowLayout's guard: a files-list splitter pushed off the left makes the list narrower.
    void GuardFilesListWidth(int requestedWidth);
    static bool IsShiftDown(bool toggled);
    // True when an arrow key was pressed since the last question.
    static bool ArrowKeyPressed();
    void RefitImage() override;
    void ApplySmoothing(bool on) override;
    void FillViewBackground(TBitmap& bitmap);
    // The redraw without a transition (effect 0).
    void RedrawPicture();
    // The transition of this number from the frame on screen to the fitted picture.
    void RunTransitionEffect(int effect);
    void ReshowIfRotated();
    // How the last transition ended; tests replace the step wait (given the real ports).
    transitions::TransitionResult LastTransition = transitions::TransitionResult::Skipped;
    // Counts the drawings of the view: a transition whose view was drawn anew meanwhile stops.
    int ViewGeneration = 0;
    std::function<bool(int ms, const transitions::StepWaitPorts& ports)> StepWaitOverride;
    // Slide show (main_form_slideshow*.cpp).
    std::unique_ptr<SlideClock> Clock;
    std::string MusicFileName = "Zarnell1.Wav";
    std::string LastMusicFile;
    int MusicPosition = 0;
    bool ScreenSaverHeld() const { return screenSaverCookie_ != 0; }
    void Timer1Timer();
    // The slide clock told the show road's time (NowMs); a timer event counts as at least the
    // step it was armed for.
    void SyncSlideClock(bool timerFired = false);
    // Timer1 on while the clock's timer is, its next event when the clock's next step is due.
    void ArmSlideTimer();
    void ForwardPhotos(int count);
    void BackPhotos(int count);
    void PostForward(int count);
    void PostBack(int count);
    void ShowCurrentFile();
    void JumpToFile(const std::string& path);
    void FocusFileList(bool force);
    void ShowCongratulations();
    // The Slide Show commands (play, stop, back, forward, the full-screen show).
    void RegisterSlideShowCommands();
    void Play1Click();
    void Pause1Click();
    void RecordVoiceMemo1Click();
    void FullScreenShow(bool start);
    bool IsFullScreen() const;
    // The window is in the window system's full-screen state (the full-screen show).
    bool IsFullScreenWindow() const;
    void SBZarnellClick();
    void MStartFullScreenZarnellClick();
    void StopButtonBar() override;
    bool IsMusicWanted();
    void PlayMusicFile(const std::string& path);
    void NextMusicFile();
    void ResumeFolderMusic();
    void StopMusicUnlessWanted();
    void MusicNotify();
    int GetMusicPosition();
    bool IsMusicPlaying();
    bool FindVoiceMemo(const std::string& file, std::string& wav);
    // Plays `memo`, the voice memo FindVoiceMemo found for `file` (empty: none), else with
    // `musicIfNone` the folder music.
    void PlayVoiceMemo(const std::string& file, const std::string& memo, bool musicIfNone);
    void PlayVoiceMemoOrMusic(const std::string& file, const std::string& memo);
    void PlayProgramSound(const std::string& name);
    // The program sound that played last ("" before any), for the sound settings to be checked.
    std::string LastProgramSound;
    void PlayProgramSoundNow(const std::string& name, bool force);
    void PlayMenuSound(TMenuItem* item);
    void PlayStateSound(int state);
    // Hooks the tests replace: a waiting GIF player, the embedded movie's play state.
    std::function<bool()> GifShowsCurrentFile;
    std::function<int()> MoviePlayState;     // -1: no movie player
    std::function<void()> StopPlayingMovie;  // PlayShow stops a movie that plays

    // ---- Opening folders, the files list and sorting (main_form_folders*.cpp) ----
    // Fills a browse context for the panel a browse command acts on.
    using BrowseContextFiller = std::function<void(core::TPopupDataInfo& context)>;
    TSpeedButton* SBSort = nullptr;
    TSpeedButton* SBSortFolder = nullptr;
    TSpeedButton* SBRefresh = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;  // "&Browse": the browse menu for the main window
    // The folder commands' strip under the tree's buttons: the sub-folder count and the parent,
    // rename and delete buttons, enabled only below the tree's top level.
    TPanel* PFolderCommands = nullptr;
    TLabel* LFolders = nullptr;
    TSpeedButton* SBUpDir = nullptr;
    TSpeedButton* SBRenameFolder = nullptr;
    TSpeedButton* SBFolderDelete = nullptr;
    TPopupMenu* PopupMenuSort = nullptr;
    TPopupMenu* PopupMenuSortFolder = nullptr;
    TMenuItem* MSortFilesList1 = nullptr;
    TMenuItem* MSortFoldersList1 = nullptr;
    TMenuItem* MRefreshList2 = nullptr;
    TMenuItem* MClearCache = nullptr;
    TMenuItem* BrowseWindow1 = nullptr;
    TMenuItem* WebGalleries1 = nullptr;
    // The answer to the CD slide-show question (1 to 4; 2 and 4 hold for the run).
    int CDSlideShowAnswer = 1;
    // The folder tree's order: 0 by name, 1 by modified date.
    int FolderSortOrder = 0;
    // Set while the files list comes from a play list.
    bool PlayListCaption = false;
    std::string BaseCaption;
    // The milliseconds the sort's scan measures (tests give their own clock).
    std::function<long long()> SortClock;
    // Called after every update of the sort scan's progress window (tests press Cancel here).
    std::function<void(core::TFZarnellCancel& window, int position)> OnSortScanProgress;
    // Sorts running now (a change of the sort order during one does not start another).
    int SortDepth = 0;
    // Whether a path lies on a removable or CD drive (tests give their own answer).
    std::function<bool(const std::string& path)> IsRemovablePath;
    // The filler and owner stored by the browse menu and by the refresh menu.
    BrowseContextFiller BrowseMenuFiller;
    BrowseContextFiller RefreshMenuFiller;

    void BuildFolderControls();
    void FillBrowseContext(core::TPopupDataInfo& context);
    // The loading sequence: the context's folder into its tree and list view, then, on the main
    // window, sorted into the files list. treeArg goes to the tree's fill (1 forces it).
    void LoadFolder(int treeArg, bool keepOrder, core::TPopupDataInfo& context);
    // Opens a folder or a file (a folder with or without its final "/", a file, a shortcut).
    // `keepListedFolder`: when the path's folder is the one the files list already holds (the
    // start folder the first showing loaded), it is not listed and filled again.
    void OpenPath(bool resolveShortcuts, std::string folderArg, std::string fileArg,
                  bool keepListedFolder = false);
    void ShowFileInFolder(const std::string& path);
    // The file a load shows, through ShowFile (remembered in FileShownAfterLoad).
    void ShowLoadedFile(const std::string& path);
    // The first file of the display order (nothing for an empty list).
    void ShowFirstListedFile();
    std::string FileShownAfterLoad;
    // Paths dropped from the shell on the window.
    void OpenDroppedPath(const std::vector<std::string>& paths);
    // After a load on a CD with the auto slide show: true when it started the show.
    bool AskCDAutoShow();
    void UpdateFilesCount();
    void LoadPanelFolder(core::TPopupDataInfo& context, bool useParent, const std::string& fileToSelect,
                         int treeArg);
    void LoadFolderFromTree(browser::TTreeViewFolders* tree, int fillTree, const std::string& fileToSelect);
    void LBFoldersClick();
    // The browse-menu load pattern for one folder.
    void LoadBrowsedFolder(const std::string& folder);
    // A folder renamed or moved outside the program (the rename journal) took the shown folder to
    // `movedFolder` and the shown file to `movedFile` (empty when it did not move with it): the
    // window opens the folder at its new place, on that file when it is there.
    void FollowFolderRename(const std::string& movedFolder, const std::string& movedFile);
    // Pops the browse menu up at the cursor for another window's panel.
    void PopupBrowseMenuFor(const BrowseContextFiller& filler, TForm* owner);
    // "&Browse": the show pauses and the browse menu pops up for the main window.
    void SpeedButton1Click();
    // Target's items become copies of the browse menu's (drive entries and favourites rebuilt
    // first); the menu then acts on the main window again.
    void CopyBrowseMenu(TMenuItem* target);
    void CopyMenuItems(TMenuItem* target, TMenuItem* source);
    bool BrowseForPicture(core::TPopupDataInfo& context, bool& cancelled);
    void BrowseWindow1Click();
    void WebGalleries1Click();
    // The folder commands (refresh, parent folder, the thumbnail cache).
    void RegisterFolderCommands();
    // Opens the parent of the current folder (nothing at the root).
    void mParentFolderClick();
    void SBRefreshClick();
    void RefreshFilesList(bool ask);
    void RefreshPanelFiles(bool ask, const BrowseContextFiller& filler, TForm* owner);
    void MRefreshList2Click();
    void MClearCacheClick();
    void ReloadFolder(core::TPopupDataInfo& context);
    void ClearFolderThumbnails(core::TPopupDataInfo& context);
    void OfferMovieThumbnails(TControl* owner, browser::TCoolListView* listView);
    // Sorting.
    void SortFilesList(core::TPopupDataInfo& context, bool keepSelection, int order);
    void ResortFilesList(int order) override;
    void WMResetSortOrder();
    void SBSortClick();
    void SBSortFolderClick();
    void RebuildSortMenus();
    void RebuildFolderSortMenus();
    void SortMenuClick(TMenuItem* item);
    void FolderSortMenuClick(TMenuItem* item);

    // ---- OptionsSink ----
    void ApplySlideDelay(int intervalMs) override;
    void ApplyThumbnailCheckBoxes(bool on) override;
    void ApplyRotationMemory(bool on) override;
    void ApplyZoomMode(bool on) override;
    void ApplyAutoThumbnailSliding(bool on) override;
    void ToggleCommentsAtBottom() override;
    void ApplyCommentFont(const std::string& name) override;

    // ---- Commands, menus, tool bar, keys and mouse (main_form_commands*.cpp, main_form_keys*.cpp) ----
    // Every menu item, tool button, key and command message runs its command through here.
    CommandDispatch Commands;
    // Registers the handlers of every concern (one table per concern file), then enables the
    // items and buttons whose command has a handler.
    void RegisterAllCommands();
    void RegisterViewCommands();  // main_form_commands_view.cpp
    // The caching options, the button-bar configuration, the Quick Tools palette and the voice
    // recorder (main_form_tool_windows.cpp).
    void RegisterToolWindowCommands();
    void MCacheClick();
    void MButtonBarConfigureClick();
    // Opens the Quick Tools palette beside the files list with this window's handlers (or
    // brings it back to the front), or closes it.
    void ShowQuickToolsPalette(bool show);
    // Enables what has a handler; what has none is disabled with a hint that says so.
    void RefreshCommandStates();
    // Runs a command; false when it has no handler (nothing runs).
    bool RunCommand(Command command);
    TMenuItem* MenuItem(const std::string& name) const;
    TPopupMenu* Popup(const std::string& name) const;
    TToolButton* ToolButton(const std::string& name) const;
    // A top-level menu opens: stop the show, then the menu's own extra work.
    void TopMenuOpened(const std::string& name);
    // The Browse sub-menu of File as a copy of the browse pop-up.
    void RebuildBrowseSubMenu();
    // Message 1224..1254 from the help tips: runs its command.
    void WMCommandMessage(int number);
    void WMCommonTools();
    void WMFolderPreview();
    // "Open ON-HOLD Container": the current file, or every tagged file, into the photos-on-hold window.
    void MOnHoldClick();
    // The photos-on-hold window's slots this window fills (delete, drag out), and their removal.
    void InstallOnHoldHooks();
    void UninstallOnHoldHooks();
    // The Database menu's record editor and batch editor (main_form_database.cpp).
    void RegisterDatabaseCommands();
    void MDataBaseEditClick();
    void MDatabaseAlterClick();
    void MDatabaseEditQuickClick();
    void MDatabaseCompactClick();
    void MDatabaseDeleteClick();
    void MDBBackupClick();
    void MDBRestoreClick();
    void MDatabaseExportClick();
    // The Database menu and the tool bar's database button off (a second copy) or on again; acts when
    // `off` matches the menu's enabled state, or always with `force`.
    void SetDatabaseCommandsOff(bool off, bool force);
    static constexpr int kDatabaseOnImage = 81, kDatabaseOffImage = 96;
    // "Database Import": notes records from a comma-delimited file (main_form_records_import.cpp).
    void ImportDatabaseRecords();
    // "Import Fields Selection..." over the file's first records and its header: false is Cancel.
    std::function<bool(std::vector<std::string>& records, const std::string& header,
                       RecordImportMapping& mapping)>
        AskRecordImportFields;
    // The folder's files (shortcuts resolved) and the current one, as the database windows take them.
    void FolderFilesForDatabase(std::string& current, std::vector<std::string>& files) const;
    // The action link of a novice hint box ("OpenProgramOptions" …); false for an unknown name.
    bool RunHintCallback(const std::string& name);
    // The tool bar from the button-bar model (LayoutButtonBar applied).
    void RebuildToolBar();
    // The bar panel takes the height of the tool bar's rows.
    void FitButtonBarRows(int rows);
    void ArrangeToolBarRows(bool twoRows);
    core::ButtonBar ButtonBarModel;
    TToolBar* ToolBar1 = nullptr;
    TPanel* PSButtonBar = nullptr;  // the page scroller of the tool bar
    controls::TxpCoolTrackBar* CTBZoom1 = nullptr;
    TLabel* LMagnify = nullptr;
    TPopupMenu* PopupMenuImageContext = nullptr;
    TMenuItem* NSizeable = nullptr;
    TMenuItem* N5ActualScreenSize1 = nullptr;
    TMenuItem* MManyRowsOfThumbnails1 = nullptr;
    TMenuItem* ViewToggleZoomModeorFitToScreenMode1 = nullptr;
    // Thumbnail size and shape.
    int ThumbnailSizeIndex = 3;
    ThumbnailShape ThumbShape = ThumbnailShape::Landscape;
    CellSize ThumbCell;
    int ThumbControlWidth = -1, ThumbControlHeight = -1;  // asked for at the last size change
    int OneRowHeight = 0;
    void ThumbnailSizeClick(int size);
    void ThumbnailShapeClick(ThumbnailShape shape);
    void ApplyThumbnailSize(TMenuItem* item, int width, int height);
    void ReapplyThumbnailShape();
    void ToggleThumbnailsAtTop();
    void ManyRowsClick();
    // Gives the folder tree `wanted` pixels, and never less than a third of the side panel.
    void KeepFolderTreeHeight(int wanted);
    void ViewAllSidePanels(bool shown);
    void NSizeableClick();
    void N5ActualScreenSize1Click();
    // The zoom track bar and the view toggle.
    void CTBZoom1ctbOnPosition();
    void SetZoomFactor(int factor);
    void ViewtoggleActualFit1Click();
    void Image1DblClick(int x, int y);
    void ZoomImage1DblClick();
    // Marks the next picture hint to be suppressed (a single click on the picture).
    void PictureClick();
    bool SuppressNextPictureHint = false;
    void SetPictureHint(const std::string& text);
    // The busy callbacks every busy state of the window passes on: on entering, the Quick Tools
    // palette is disabled; on leaving, the files list takes the focus; after leaving, the
    // palette is enabled again.
    void SaveWindowBusyState(TControl& control, core::TBusyState& state);
    std::function<void(bool enabled)> EnableQuickToolsPalette;  // filled by the palette
    // Keys and wheel.
    void FormKeyDown(Word& key, TShiftState shift);
    void FormKeyUp(Word& key, TShiftState shift);
    void FormKeyPress(char& key);
    void LBFileNamesKeyDown(Word& key, TShiftState shift);
    void FormMouseWheel(int delta, bool& handled);
    // Escape: the full-screen question, or the closing question.
    void EscapePressed();
    // Whether the key event being handled is an auto-repeat (a held key).
    std::function<bool()> KeyIsRepeat;
    // Set while the window is in full screen (the slide show's full-screen state).
    std::function<bool()> InFullScreen;
    std::function<void()> LeaveFullScreen;

    // ---- Preview windows and the GIF player (main_form_previews.cpp) ----
    void RegisterPreviewCommands();
    // A preview of the shown picture (nullptr when none opened).
    TFZarnellImage* SBPreviewClick();
    void MFindDeadPixelsClick();
    // Message 0x41D: the GIF player for the animated GIF at this files-list index.
    void ShowAnimatedGif(int listIndex);
    // The player's close notification, with the step its keys or wheel asked for.
    void GifPlayerClosed(const std::string& file, int step);
    void InstallPreviewHooks();
    void UninstallPreviewHooks();
    // Raised while the 0x41D handler opens a player: the wheel is ignored meanwhile.
    int GifPlayerOpening = 0;

    // ---- Play lists (main_form_playlists.cpp) ----
    // The play list the files list comes from (its full path), set when the picker chose one.
    std::string CurrentPlayListFile;
    // The play-list names of the last load that were not found in the folder.
    std::vector<std::string> MissingPlayListFiles;
    void RegisterPlayListCommands();
    // Offers the play lists of a folder (nullptr: the picker searches) in the picker and loads the
    // chosen one; true when a play list was loaded. Always offers even when the picker's "Show this
    // screen the next time you select a folder" is off.
    bool LoadFolderFileList(const std::string* folder, std::string& playListFolder, bool always,
                            std::vector<std::string>& playLists);
    // The files list becomes the play list's names found in PathFolder, in play-list order.
    void LoadPlayListFiles(const std::string& nameFolder, const std::string& pathFolder,
                           const std::vector<std::string>& names, const std::string& title);
    void SetPlayListCaption(bool on, const std::string& text);
    // The offer after a folder load of the browse menu, the tree, the parent folder and drops.
    void OfferFolderPlayLists(bool always);
    // The play-list creator over the current folder, with that play list selected first.
    void OpenPlayListEditor(const std::string& playListFile);
    void MZarnellPlayListClick();
    void MSelectAZarnellPlayListClick();
    void MLocateAllZarnellPlayListsInSystemClick();

public:
    // ---- History, file operations, tree events and drags (main_form_history.cpp, main_form_fileops*.cpp,
    //      main_form_tree_events.cpp, main_form_dragout.cpp) ----
    // The back and forward histories of folders and of files, their buttons and pick menus.
    TRememberList FolderHistory;
    TRememberList FileHistory;
    TPanel* PFolderButtons = nullptr;  // the strip over the folder tree
    TSpeedButton* BBackwards = nullptr;
    TSpeedButton* BForwards = nullptr;
    TSpeedButton* BBackFore = nullptr;
    TSpeedButton* BBackFile = nullptr;
    TSpeedButton* BForeFile = nullptr;
    TSpeedButton* BBackForeFile = nullptr;
    TSpeedButton* SBRotateFile = nullptr;  // "Rotate/Mirror/Flip checked files", over the files list
    TPopupMenu* PopupMenuFolderHistory = nullptr;
    TPopupMenu* PopupMenuFileHistory = nullptr;
    // The recent "Browse for folder..." selections and "Recently Viewed Folders" (20 items each).
    TMenuItem* RecentFolders1 = nullptr;
    TMenuItem* RecentHistory1 = nullptr;
    void BuildHistoryControls();
    void LoadRecentLists();
    void SaveRecentLists();
    // Folder to the top of the recent list `menuItem`; the file history is cleared and the folder
    // goes into the folder history.
    void AddToRecentFolders(const std::string& folder, TMenuItem* menuItem);
    // AddToRecentFolders with "Recently Viewed Folders" when the files list holds any file.
    void RecordViewedFolder();
    void BBackwardsClick();
    void BForwardsClick();
    void BBackFileClick();
    void BForeFileClick();
    void BBackwardsMouseMove(TSpeedButton* button);
    void BBackFileMouseMove(TSpeedButton* button);
    void GoPickAHistory(TMenuItem* item);
    void GoPickAFile(TMenuItem* item);
    // "History List Cleanup..." for an entry of `list` that could not be loaded.
    void CleanUpHistory(const std::string& caption, TMenuItem* list);
    // "No files on drive..." for a drive or mount point that is not ready.
    void ShowNoFilesOnDrive(const std::string& root);
    // Whether a folder exists, whether the drive of a path is ready (tests give their own).
    std::function<bool(const std::string& folder)> FolderExists;
    std::function<bool(const std::string& path)> DriveReady;

    // The editing windows over the shown picture (main_form_edit_tools.cpp): crop, free rotation,
    // red-eye; each command is live once the editing subsystem filled its slot.
    void RegisterEditingToolCommands();
    void MCropClick();
    void Rotatesmallincrements1Click();
    void RedEyeGreenEyeReduction1Click();
    void SBAdjustColorsClick();
    void SBSharpClick();
    // "Text Boxes Overlays" and "Image Overlays": refused for pictures under 30 x 30.
    void SBTextClick();
    // The one-step tone changes, the camera block's copy and paste, the clipboard and Revert
    // (main_form_tone_exif.cpp).
    void RegisterToneAndExifCommands();
    void MGrayClick();
    void MSepiaClick();
    void ApplyToneToShownPicture(bool (*tone)(TBitmap&), std::uint8_t editKind);
    void MNegClick();
    void MExifCutClick();
    void MExifPasteClick();
    void MCopyToClipBoardClick();
    void MRevertClick();
    // The camera clipboard: the block "COPY EXIF Camera Information" took.
    formats::TExifBlock ExifClipboard;
    // The shown picture's camera block (not present when it has none).
    formats::TExifBlock& CurrentExifBlock();
    // Paste from the clipboard and the screen snapshot (main_form_snapshot.cpp).
    void RegisterSnapshotCommands();
    void PasteImagefromClipboard1Click();
    void MScreenShotClick();
    // The shared routine: kind "pasted" or "snap shot", the verb of its messages and the prefix of
    // the saved file's name.
    void PasteOrSnapPicture(bool snapshot);
    // The next free name: folder + prefix + the counter as three digits (then its plain number).
    static std::string NextPasteName(const std::string& folder, const std::string& prefix, int& counter,
                                     const std::string& extension,
                                     const std::function<bool(const std::string&)>& exists);
    int PasteCounter = 0;
    bool PastedInTempFolder = false;
    // The kept per-user folder of pastes, snapshots and scans ("Temp/" of the cache folder, 0700).
    std::string PasteTempFolder() const;
    // The monitor under the cursor, captured (tests give their own; false when it failed).
    std::function<bool(TBitmap& bitmap)> CaptureScreen;
    // The RAW and PCD loading quality of the picture's menu (main_form_view_options.cpp): the checked item,
    // then, once a run, the offer to load the photo again.
    void RegisterViewOptionCommands();
    void SetLoadingQuality(bool raw, int value);
    bool QualityReloadAsked = false;
    // The pop-up settings as "Configure Pop-Ups" shows them, and applied back.
    controls::TPopupSettings GetPopupSettings() const;
    void SetPopupSettings(const controls::TPopupSettings& settings);
    void InstallPopupHooks();
    void UninstallPopupHooks();
    // The pop-ups button over the files list: Tag 1 while every pop-up is off.
    TSpeedButton* SBTips = nullptr;
    void BuildTipsButton();
    void ShowTipsButton(bool allOff);
    void SBTipsClick();
    // The folder-preview pop-up is on and pop-ups are not all off.
    bool IsFolderPreviewOn() const;
    // The deferred start-up's notice about pop-ups that are off, and the once-a-run "No Repeats"
    // offer when a novice hint closes (never from removable media).
    void ShowPopupsOffNotice();
    void AskAboutNoRepeats();
    bool NoRepeatsAsked = false;
    // The folders the export and the import file dialogs last chose in this run.
    std::string LastExportFolder, LastImportFolder;
    // The file-properties hint of files-list item `index` at `at` (client coordinates; rightAligned:
    // it opens to the left of the point), while file properties are on; hidden again after the hint
    // pause, or when the mouse leaves the list.
    void ShowFilePropertiesHint(int index, TPoint at, bool rightAligned);
    void HideFilePropertiesHint();
    bool FilePropertiesHintShown() const;
    std::unique_ptr<browser::TclvHintWindow> FileHintWindow;
    // The publishing commands whose windows exist (main_form_publishing.cpp): "Auto Web Page
    // Gallery Creation" hands the current folder and the files list to the gallery wizard.
    void RegisterPublishingCommands();
    void SBWebClick();
    // Printing, the photo quilt, Explore, the monitor's items and help topics, and the default-viewer
    // check at start (main_form_tools.cpp).
    void RegisterToolCommands();
    void PrinterSetup1Click();
    // Opens the product's download page in the desktop's web browser.
    void MCheckforupdatesonInternet1Click();
    void Print1Click();
    void MPrintCustomClick();
    void MPhotoQuiltClick();
    void SBExploreClick();
    // "Filter File Types Displayed": the types chosen (name "|" mask pairs) and the program's own list
    // of supported extensions that the choice narrows (kept at the first filter).
    void SBFilterClick();
    std::string FilterCheckedTypes;
    std::string AllSupportedExtensions;
    void MonitorItemClick(MonitorItem item);
    void CheckDefaultViewer();
    // The folder of a file a tool saved is loaded (again) and the file selected.
    void ShowSavedFile(const std::string& file);
    // "Program Options" does not open a second time while its window is open.
    bool OptionsRunning = false;
    // "Batch Image Adjustments" (main_form_batch.cpp): the batch run over the current or the tagged
    // files, live once the batch options window and the run's editors are there.
    void RegisterBatchCommands();
    void SBBatchAdjustClick();
    // "Search For Duplicate Images" (main_form_duplicates.cpp): the duplicate finder over the current
    // folder and the tagged files.
    void RegisterDuplicatesCommands();
    void MDuplicatesClick();
    // "Burn CD-ROM" and "CD-ROM Burning Tips" (main_form_cdburn.cpp): the burn wizard's job goes
    // to the burner window with the program's own files. CdBurnGuard is above 0 while a wizard
    // is open, CdBurning while the burner window is.
    void RegisterCdBurnCommands();
    void MCDBurnClick();
    int CdBurnGuard = 0;
    int CdBurning = 0;
    // "RAW Image Color Adjustments" (main_form_raw_adjust.cpp).
    void MRAWImageAdjustmentsClick();
    // The program's settings folder (the one given at start, else the user's).
    std::string ProgramSettingsFolder() const;
    // File operations: delete, copy, move, rename, rotating files, turning the shown picture.
    void RegisterFileCommands();
    // "&Save File As..." and "WM_SAVE": the shown picture through the save-image window.
    void RegisterSaveCommands();  // main_form_save.cpp
    // Save through the save-image window (keepName: the shown name kept); true when it saved.
    bool SaveShownPicture(bool keepName, bool reselect);
    // "SHORTCUT File..." before the shown file is changed through a shortcut: true unless cancelled.
    bool ConfirmShortcutUse(const std::string& verb);
    // "Setup File Type Associations": the file-types window.
    void RegisterAssocCommands();  // main_form_associations.cpp
    // The external editors and the wallpaper window (main_form_editors.cpp).
    void RegisterEditorCommands();
    void EditWithEditorClick(int editorNumber);
    void ConfigureEditorsClick();
    void WallPaperClick();
    void PropertiesClick();
    void ScanInImageClick();
    std::vector<TMenuItem*> EditWithMenuItems() const;
    void SBDeleteClick();
    // Deletes the files with their companions into the trash after the questions; firstIndex is the
    // files-list position of the first file confirmed (-1 when none), deleted the files confirmed.
    bool DeleteFileList(TForm* owner, const std::vector<std::string>& files, int& firstIndex,
                        std::vector<std::string>& deleted);
    void SBCopyClick();
    void SBMoveClick();
    struct CopyMoveArgs {
        int currentIndex = -1;
        bool single = false;
        std::string destFolder;                           // "" asks
        const std::vector<std::string>* files = nullptr;  // nullptr: from the files list
        std::string participle;                           // "copied", "moved"
        std::string verb;                                 // "Copy", "Move"
        // Filled: the files done.
        std::vector<std::string> done;
    };
    bool CopyMoveTaggedFiles(int mode, const std::string& caption, CopyMoveArgs& args);
    void SBRenameClick();
    void SBRotateFileClick();
    void RotateJpegFilesLossless(bool actualFile, QuarterTurn rotate, int other);
    // One file; answer is the To-All answer of the run.
    void RotateOneFile(const std::string& path, bool actualFile, const RotationRequest& request, int& answer,
                       bool single);
    // Turning the picture on screen: -1 left, 1 right; flip and mirror.
    void TurnShownPicture(int quarterTurns);
    void FlipShownPicture(bool mirror);
    // After a turn: the image-too-large message when it failed, then the view drawn again.
    void RedrawTurnedPicture(bool done);
    // The resize and 3D / shear windows on the shown picture (main_form_geometry_edits.cpp).
    void RegisterGeometryEditCommands();
    void ResizeShownPicture();
    void ShearShownPicture();
    // The reload after a delete or move, and the select-file message with the position to show.
    void ReloadAndReselect(int position, const std::string& pickedName);
    // The trash call of a delete (names separated by '\0'; 0 done); tests count it.
    std::function<int(const std::string& names, TForm* owner)> TrashFiles;
    // The destination folder dialog of copy and move ("" cancelled); tests give their own.
    std::function<std::string(const std::string& startFolder, const std::string& verb)> AskDestinationFolder;
    std::string LastDestinationFolder;
    // The rename window's settings are the file tools'; the new current file after a rename.
    std::string RenamedCurrentFile;

    // Folder-tree events, drops on the tree and folders dragged out of it (main_form_tree_events.cpp).
    DropStateStack DropState;
    TreeSelectionLoads TreeLoads;
    int TreeDragType = 0;  // of the last folder drag out of the tree: 0 none, 1 copy, 2 move, 3 shortcut
    // The load of the tree's selection (tests give their own; empty: LoadFolderFromTree).
    std::function<void(const std::string& fileToSelect)> TreeLoadOverride;
    // A help topic opened modally (tests give their own; empty: the help tips).
    std::function<void(const std::string& key)> ShowHelpTopic;
    void BuildTreeEvents();
    // The window goes: the drop stack stops, the tree's load and the folder services let go of it.
    void UninstallTreeEvents();
    void RegisterTreeCommands();
    std::uint8_t PushDropState();
    std::uint8_t PopDropState();
    void SetDropAcceptance(std::uint8_t state);
    void SetWindowDropAcceptance(std::uint8_t state);
    void TVFoldersPathSelected(TTreeNode* node, const std::string& path, const std::string& file,
                               bool fromCollapse);
    void LoadSelectedTreeFolder(TTreeNode* node, const std::string& file, bool fromCollapse);
    bool TVFoldersRename(TTreeNode* node, const std::string& source, const std::string& dest);
    void TVFoldersNetworkContinue(const std::string& folder, bool& goOn);
    void TVFoldersProperty(TTreeNode* node);
    void TVFoldersMouseEnter();
    void GetFilesList(TStringList& list);
    void TVFoldersDropInsideFiles(const browser::TDropInsideFilesRequest& request,
                                  browser::TDropInsideAnswer& decision);
    void TVFoldersDropInsideFiles(const std::vector<std::string>& list, const std::string& dest,
                                  const std::string& displayDest, bool& moving, bool allowChange, bool& go);
    void TVFoldersDropInsideFilesFunction(const std::vector<std::string>& list, const std::string& dest,
                                          const std::string& displayDest, bool moving, bool& status);
    void TVFoldersDropInsideFolder(const browser::TDropInsideFolderRequest& request,
                                   browser::TDropInsideAnswer& decision);
    void TVFoldersDropInsideFolder(const std::string& source, const std::string& dest,
                                   const std::string& displaySource, const std::string& displayDest,
                                   bool& moving, bool allowChange, bool& go);
    void TVFoldersDropInsideFolderFunction(const std::string& source, const std::string& dest,
                                           const std::string& displaySource, const std::string& displayDest,
                                           bool moving, bool& status);
    // Copies or moves a folder as the shell does: into `dest` when that folder exists, else as `dest`.
    bool ShellCopyMove(const std::string& source, bool allowUndo, bool isMoving, TForm* owner,
                       const std::string& dest);
    void TVFoldersDropFilesStart();
    void TVFoldersDropFiles(int dragType, const std::vector<std::string>& files, bool destIsMe, bool& go);
    void TVFoldersDropFilesEnd();
    // Warns that notes records do not follow files dropped outside the program; true to go on.
    bool CheckDropForDbEntries(const std::string& verb, const std::vector<std::string>& files, bool check);
    void SBNewFolderClick();
    void SBFolderDeleteClick();
    void SBRenameFolderClick();
    void SBUpDirClick();
    std::shared_ptr<core::TFZarnellCancel> NetworkProgress;

    // Dragging files out (main_form_dragout.cpp).
    TPoint DragOrigin{-1, -1};  // the mouse-down point over the picture, (-1, -1) when none
    bool OverProgram = false;   // the window under the mouse is one of the program's own
    std::vector<std::string> DropSourceFiles;
    // The temporary files made for drops, deleted when the window closes.
    DragTempList DragTemps;
    // The drag itself (tests record it): the files handed over and whether a move was asked for;
    // answers the drop's action.
    std::function<int(const std::vector<std::string>& files, bool move)> FileDragRunner;
    // Each file of a drop that shows the progress window, before its Cancel is looked at (tests
    // press it): the window and the index of the entry about to be prepared.
    std::function<void(core::TFZarnellCancel& window, int index)> OnDropProgress;
    void BuildDragOut();
    void Image1MouseDown(TShiftState shift, int x, int y);
    void Image1MouseUp();
    bool DragThresholdPassed(TShiftState shift, int x, int y) const;
    // Kind 0 the current file, 1 one given path, 2 a given list; true when a drag ran.
    bool StartFileDrag(TShiftState shift, int x, int y, int kind, const std::vector<std::string>& files);
    void DropFileSource1Drop(bool move, bool& continueDrop);
    bool ListViewDroppedStart();
    void ListViewDropped(bool move, bool& continueDrop);
    void ListViewDroppedEnd();
    // Another window's thumbnail view starts a drag out: the current or the tagged files of that view
    // go into its drop list through the same decision. A plain drop (a view whose drags are meant
    // for the program's own targets) hands the files over as they are, with no question.
    void PrepareThumbnailDragOut(browser::TCoolListView* view, TForm* owner, bool move, bool& continueDrop,
                                 bool plainDrop = false);
    // What a drop out of the program hands over: `files` is changed in place. True when the drop
    // goes on (continueDrop).
    struct DropOutsideRequest {
        bool move = false;
        bool overProgram = false;  // dropped onto one of the program's own windows
        TForm* owner = nullptr;    // the window the drag started from (nullptr: the main window)
        bool noQuestions = false;
        bool busyCallbacks = false;  // the busy state is kept through the window's own callbacks
    };
    bool DropFilesOutside(std::vector<std::string>& files, const DropOutsideRequest& request);
    void DropFilesOutside(std::vector<std::string>& files, bool move, bool& continueDrop, bool overProgram,
                          TForm* owner, bool noQuestions, bool busyCallbacks);
    // The size a dropped picture is made: fitted without enlarging into the box and into the box turned,
    // the fit with the larger picture taken.
    static void FitDroppedPicture(int width, int height, int maxWidth, int maxHeight, int& newWidth,
                                  int& newHeight);
    // The smaller JPEG copy of a picture in the temporary folder; "" (said why) when it failed.
    std::string ConvertDroppedPicture(const std::string& path, const DropSmallerSettings& settings);
    void DeleteDragTemps();
    int listViewSelectionAtStart_ = -1;
    bool listViewDropReady_ = false;
    bool listViewDropTaken_ = false;  // the drop of the view's drag asked for its files
    // ---- Bars and panel layout, comments (main_form_bars.cpp, main_form_layout.cpp,
    //      main_form_comments.cpp) ----
    // The main menu: attached and detached by the auto-hide rules.
    MenuAutoHide MenuRules;
    ButtonBarAutoHide BarRules;
    CursorIdle CursorRules;
    UpdatingProgress Updating;
    ResizeBurst Resizes;
    TTimer* Timer3 = nullptr;        // 250 ms: the button bar's auto-hide and the cursor
    TTimer* TimerGlimpse = nullptr;  // 3,000 ms once: the menu's start-up glimpse
    // Pointer moves reach the window only over the few controls that track the mouse, so the
    // pointer rules also run from a 50 ms look at the pointer while the window shows.
    TTimer* TimerPointer = nullptr;
    // The size-move loop: the window system has none, so a loop ends 200 ms after the last resize.
    TTimer* TimerSizeMove = nullptr;
    // The button-bar options (loaded with the bar, saved when changed).
    bool ButtonBarTwoRows = false, ButtonBarLarge = false, ButtonBarCaptions = true,
         ButtonBarAutoHideOn = false;
    // The tick count of the menu rules (tests give their own).
    std::function<long long()> MenuClock;
    // Whether the program is the active application (tests give their own).
    std::function<bool()> ApplicationActive;
    void BuildBarParts();
    void RegisterBarCommands();
    // Set menu shown / apply menu state / the end of start-up / the glimpse.
    void SetMenuShown(bool shown);
    void ApplyMenuState(bool shown);
    bool MenuAttached() const;
    void FinishMenuStartup();
    void TimerGlimpseTimer();
    void MEnableDisableAutoHideMenuClick();
    // The hook's share: the pointer rules for the position and the hide after 199 ms.
    void MenuPointerRules(const TPoint& screen);
    void MenuMessagePassed();
    void AltPressed();
    void MenuLoopEntered();
    void MenuLoopLeft();
    // The button bar: collapse or expand, the strip, Timer3.
    void CollapseOrExpandButtonBar(bool expand);
    bool ButtonBarCollapsed() const;
    void Timer3Timer();
    void ShowMouseCursor();
    void PSButtonBarScroll();
    void ButtonBarSettingClick(const std::string& item);
    void MButtonBarShowClick();
    void ViewHidePanels1Click();
    // The status bar.
    // keepLayout: the panels are not laid out again and the picture is not refitted.
    void ShowStatusBar(const StatusBarRequest& request, bool keepLayout);
    void ShowStatusBar(bool visible, bool force, bool keepLayout) {
        ShowStatusBar({.valid = true, .visible = visible, .force = force}, keepLayout);
    }
    void ShowStatusBar(bool visible, bool force) { ShowStatusBar(visible, force, false); }
    void ShowStatusBar(bool visible) { ShowStatusBar(visible, true, true); }
    bool StatusBarShown() const;
    void SetStatusText(const std::string& text);
    void WMStatusBar(WPARAM wParam, LPARAM lParam);  // 0x422
    // The RAW load panels: the number of panels less one.
    int AddRawLoadPanels();
    void RemoveRawLoadPanels();
    // The rename journal's progress line: N = 0 shows, -2 holds, -3 releases, -1 hides.
    void ShowUpdatingProgress(const std::string& text, int n);

    // Panel layout (main_form_layout.cpp).
    void BuildLayoutHandlers();
    void ShowFilesList1Click();
    void CommentAtBottom1Click();
    void ViewALLSidePanels1Click();
    void HideALLSidePanels1Click();
    void PlaceUnderThumbnails();
    void FitFilesList();
    void Splitter1Moved();
    void Splitter2Moved();
    void Splitter3Moved();
    void PListsResize();
    void PFoldersResize();
    void FormResize();
    void SizeMoveEnded();
    void FitWithFreshScale(bool force);
    void CoolListView1Enter();
    void CoolListView1clvOnClicked();
    void LBFileNamesMouseDown(int x, int y);
    void LBFileNamesMouseUp();
    void LBFileNamesMouseMove(int x, int y, bool primaryDown);
    void WMTagHint();  // 0x425
    // The session manager asks to end the session: an edit pending is offered for saving.
    void SessionEnding();
    // A tiled bitmap of the texture for the wanted size (errors give an empty bitmap).
    static void MakeTiledBackground(TPicture& texture, int width, int height, TBitmap& result);
    bool statusBarForLoad_ = false;  // the load showed the status bar for its gauge
    TPoint FilesListPressPoint;
    bool FilesListPressed = false;

    // Text comments (main_form_comments.cpp).
    void BuildCommentHandlers();
    void RegisterCommentCommands();
    void SubCaptionMemo1Save();
    void SubCaptionMemo1Enter();
    void SubCaptionMemo1MyLarge();
    void SubCaptionMemo1MyWSize();
    void ShowEmptyCommentHint();
    void CommentSave1Click();
    void CommentSearch1Click();
    void RequestCommentSearch();
    void WMCommentSearch();  // 0x40D
    void MImportCommentsDescriptionsClick();
    void MExportCommentsDescriptionsClick();
    // Where the comment commands ask the user (tests give their own answers).
    std::function<bool(std::string& file)> AskCommentImportFile;
    std::function<bool(std::string& file)> AskCommentExportFile;
    // The field assignment of a comments CSV (header and first lines); false is Cancel.
    std::function<bool(const std::vector<std::string>& lines, CommentCsvMapping& mapping)> AskCommentFields;

    // Favourites and the home folder (main_form_favourites.cpp).
    void RegisterFavoriteCommands();
    // Rebuilds the sub-menu of MFavorites or MFavoritesBrowse after its last separator.
    void MFavoritesClick(TMenuItem* sender);
    // The browse menu's "Favorites" becomes the main menu's: its fixed items, then the
    // favourites read afresh from the favourites folder.
    void RebuildBrowseFavorites();
    // Sender's items after its last separator become the favourites of the favourites folder.
    void RefillFavoritesMenu(TMenuItem* sender);
    void OpenFavorite(TMenuItem* item);
    void MFavoritesAddClick();
    void MFavoritesOrganizeClick();
    void AskHomeFolder(bool onlySet);
    void SBFolderHelpClick();
    // The shortcut files of the favourites menus last built (an item's Tag is its index).
    std::vector<std::string> FavoriteLinks;
    // The favourites folder ("" = the settings folder's "Favorites/"; tests give their own).
    std::string FavoritesFolderPath;
    std::string FavoritesFolder() const;

    // Context menus (main_form_context_menus.cpp).
    void BuildContextMenus();
    void BuildListPopup(TPopupMenu* menu, bool forThumbnails);
    void PopupMenuFoldersPopup();
    void PopupMenuImageContextPopup();
    void PopupMenuScannerPopup();
    void PopupMenuDataBasePopup();
    void PopupMenuButtonBarPopup();
    // The pop-up emptied and filled with copies of the sub-items of the main-menu item.
    void RefillPopupFrom(const std::string& popup, const std::string& source);
    // The copies of one composition appended to `items` from position `at` (-1 at the end).
    void AppendContextEntries(TMenuItem* items, const std::vector<ContextEntry>& entries, int at);

public:
    // ---- Messages, hand-over, list selection and tags, closing (main_form_messages.cpp,
    //      main_form_selection.cpp, main_form_close.cpp) ----
    // Application.OnMessage: the rename broadcast, the wheel over a zoomed view, the hand-over
    // of a second copy, the mouse bookkeeping, then the handler that was there before.
    void AppMessageHook(TMsg& msg, bool& handled);
    // The viewer's end of the hand-over (listening once this copy is not a second copy).
    void StartHandOverListener();
    core::SharedRequestListener* HandOverListener() const { return handOver_.get(); }
    // 0x40B: what OpenPath receives for HandedOverPath (an existing folder with "/", an existing
    // file's folder and the file, else both empty), and the message itself.
    HandedOverOpen HandedOverOpenArguments() const;
    void WMOpenHandedOverPath();
    void WMSelectAndShowEntry(WPARAM index);  // 0x40C
    void WMRenameBroadcast();                 // 0x428
    // Application.OnHint: the long part of a hint into panel 0 of the status bar.
    void AppHint(const std::string& hint);
    // Application.OnShowHint: no tips while the tool-tip switch is off (but inside novice hint
    // boxes), none over the picture while it is clicked or dragged; lines wrap at 220 pixels.
    void AppShowHint(std::string& hintStr, bool& canShow, THintInfo& hintInfo);
    // Whether the primary mouse button is held now (tests give their own).
    std::function<bool()> PrimaryButtonHeld;
    TPoint LastCursorPos{-1, -1};
    // The pointer's screen position and whether Shift is held now (tests give their own).
    std::function<TPoint()> CursorPos;
    std::function<bool()> ShiftHeld;

    TLabel* LFiles = nullptr;
    TLabel* LSelected = nullptr;
    TPanel* PScanning = nullptr;
    TLabel* LScanning = nullptr;
    int LastClickedIndex = -1;
    void LBFileNamesClick();
    void ShowSelectedFile(int mode);
    void FocusListItem(int index);
    void KeepSelectionInView();
    void WMRangeTagging(int first, int last);  // 0x41C
    void LBFileNamesClickCheck(int index);
    void CoolListView1clvOnChecked(int index, bool checked);
    void CoolListView1clvOnSelected();
    // The tag commands (tag all, none, flip).
    void RegisterSelectionCommands();
    void SBCheckAllClick();
    void SBCheckFlipClick();
    void SBCheckNoneClick();
    void ApplyTagCommand(TagAllCommand command);
    int CountCheckedFiles() const;
    void UpdateCheckedCount();
    void NotifyContactSheetTags(WPARAM wParam);
    void PostTagHint(TControl* control);
    void ShowScanLine(bool on, const std::string& fileName, int index);
    void CoolListView1clvOnLengthyOperationStart();
    void CoolListView1clvOnLengthyOperationEnd();
    void CoolListView1clvOnProgress();
    void LBFileNamesDrawItem(TWinControl* control, int index, TRect rect, TOwnerDrawState state);
    void LBFileNamesDateSize(int index);
    void EnterTextCommentsforphoto1Click();
    void MRefreshFoldersListClick();

    // The kinds of edit made to the picture on screen.
    core::TFDirty EditKinds;
    void Exit1Click();
    // The end of the program when no user can be asked (a termination signal, the session's
    // end): the close of File > Exit with every question left out, the edited picture not saved.
    // `evenWhileBusy` closes also while the start-up runs or a file is shown (the message loop is
    // ending and would never bring the close back).
    void CloseWithoutQuestions(bool evenWhileBusy);
    // The session is about to end: what an accepted close writes is written now, and the
    // program goes on (the session may still be kept).
    void WriteBackForSessionEnd();
    // The [General] record as every accepted close writes it.
    void WriteBackSettings();
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);
    // Set for a close that may ask nothing; set when an accepted close has run.
    bool EndingWithoutQuestions = false;
    bool EndingWhileBusy = false;
    bool CloseDone = false;
    // "Image has been edited...": Yes saves through SaveEditedImage. False when the picture is
    // to stay: Yes was answered and the save did not happen (cancelled or failed).
    bool AskSaveEditedImage();
    // The save of the edited picture (the save command's routine); true when it saved.
    std::function<bool()> SaveEditedImage;
    void AskDatabaseBackup();
    // The last close was refused; the last accepted close removed "Tolvaro_RAW.ini".
    bool CloseRefused = false;
    bool RawSettingsRemoved = false;

private:
    void InstallMessageHandlers();
    void UninstallMessageHandlers();
    void InstallSelectionHandlers();
    void BuildSelectionComponents();
    std::string SettingsFolder() const;
    TMessageEvent previousOnMessage_;
    TNotifyEvent previousOnHint_;
    TShowHintEvent previousOnShowHint_;
    std::unique_ptr<core::SharedRequestListener> handOver_;
    std::unique_ptr<ViewerCopyLock> copyLock_;
    TCursor savedCursor_ = -6969;
    bool progressToggle_ = false;
    int lastDateSizeIndex_ = -1;

private:
    // (commands, menus, tool bar and keys)
    void BuildCommandMenus();
    void BuildToolBar();
    void BuildZoomBar();
    void InstallKeys();
    std::map<std::string, TMenuItem*> menuItems_;
    std::map<std::string, TPopupMenu*> popups_;
    std::map<std::string, TToolButton*> toolButtons_;
    std::unique_ptr<QObject> keyRepeatWatch_;
    // (the rest of the window)

    void BuildComponents();
    void BuildMenus();
    void InstallHooks();
    void InstallFolderHint();
    void UninstallHooks();

    MainFormStart start_;
    TIdleEvent previousIdle_;
    bool shownOnce_ = false;
    std::vector<TMenuItem*> driveEntries_;
    // View, transitions and the slide show.
    void BuildSlideShowParts();
    void HoldScreenSaver(bool hold);
    std::unique_ptr<SlideClockHost> clockHost_;
    // NowMs at the slide clock's time 0 (set when the clock is first told the time).
    std::optional<long long> slideClockOrigin_;
    unsigned screenSaverCookie_ = 0;
    bool autoHideMenuBefore_ = false;
    // The window's state before the full-screen show, given back when the show ends.
    struct WindowBefore {
        bool maximised = false;
        LayoutRect geometry;  // the client area on the screen (a maximised window's normal one)
    };
    std::optional<WindowBefore> windowBeforeFullScreen_;
    void RestoreWindowBeforeFullScreen();
    bool musicIsTagged_ = false;
    // The show road (main_form_show.cpp): the queue and its host.
    std::shared_ptr<ShowRoad> showRoad_;
    void InstallShowHooks();
    void UninstallShowHooks();
    void InstallMovieHooks();
    void UninstallMovieHooks();
    void BuildPlaceholderPictures();
    void StoreViewThumbnail(const std::string& file, TPicture& picture, int nativeWidth, int nativeHeight);
    // True when the remembered rotation applied (the picture may have changed).
    bool ApplyRememberedRotation(TImage* image, const std::string& file);
    void CheckGif(const std::string& file, TImage* image, int listIndex);
    void ShowLoadingQualityHint(bool pcd);
    // The thumbnail view's display index of the file, -1 when absent.
    int ThumbIndexOf(const std::string& fileName);
    // The picture's EXIF block (freed before each load) and the input watch of a running load.
    std::shared_ptr<formats::TExifBlock> exifBlock_;
    std::shared_ptr<QObject> inputWatch_;
    bool zoomHintShown_ = false;
    friend class ShowRoad;
};

// After an external editor wrote `path`: a PNG without its "Properties" text gets the camera block as that
// text, a JPEG without EXIF is saved again (quality 97) with the block. True when nothing had to be done or
// the file was updated; a failure is shown.
bool RestoreLostCameraData(const std::string& path, const formats::TExifBlock& camera);

// The main window (nullptr before it is made and after it is gone).
extern TFZarnell1* FZarnell1;

// Creates the main window owned by the application, as its main form; the caller shows it
// (Show), which runs the first showing. Returns the window.
TFZarnell1* CreateMainForm(MainFormStart start);

}  // namespace mainwindow
