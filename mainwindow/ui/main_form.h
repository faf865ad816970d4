// main_form.h — TFZarnell1, the main window of the viewer: its controls in their design
// places, its creation, the three-stage first showing (FormShow, then the posted stages
// 0x401 and 0x402), SetWindowLayout, the idle handler with the promotion of a second copy,
// and the refreshes the options object asks for. The decisions are model/main_start's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/raw_settings.h"
#include "core/settings/settings_store.h"
#include "core/ui/snap_form.h"
#include "mainwindow/media/movie_player.h"
#include "mainwindow/model/transitions/blend_table.h"
#include "mainwindow/model/main_start.h"
#include "mainwindow/model/picture_load.h"
#include "mainwindow/model/ports.h"
#include "mainwindow/model/show_queue.h"
#include "mainwindow/model/program_options.h"
#include "mainwindow/model/viewer_state.h"
#include "mainwindow/ui/windows/vcr_bar.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/messages.h"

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

namespace controls {
class TMySplitter;
class TxpCheckBox;
class TxpPanel;
class TxpStatusBar;
}  // namespace controls
namespace core {
class TCheckListBoxFix;
class SmoothProgressBar;
}  // namespace core
namespace browser {
class TCoolListView;
struct TclvFileData;
struct TCacheLoadOptions;
class TTreeViewFolders;
}
namespace database {
class TSubCaption;
}

class TStrings;
class TPicture;
namespace formats {
struct TExifBlock;
}

namespace mainwindow {

class ShowRoad;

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
    // The build's sample folder ("" = <program data folder>/Samples/).
    std::string sampleFolder;
};

// The stages of the first showing, in the order they run.
enum class StartupStage { Created, Shown, FirstStageDone, DeferredStartupDone };

class TFZarnell1 : public core::TSnapForm, public OptionsSink, public TVcrBarHost {
public:
    TFZarnell1(TComponent* AOwner, MainFormStart start);
    ~TFZarnell1() override;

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
    TPanel* SPButtonBar = nullptr;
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
    // Resizes the window or makes it full screen; -1 for both sizes takes the work area of
    // the monitor that holds the window.
    void SetWindowLayout(int width, int height, bool fullScreen);
    // The work area SetWindowLayout fits into (tests give their own).
    std::function<LayoutRect()> WorkArea;
    void AppIdle(TObject* sender, bool& done);
    void PromoteSecondCopy();
    // The start folder's files into the files list (names, in folder order).
    void LoadStartFolder(const std::string& folder);
    // The first file of the list into the fitted view (until the show road takes over
    // showing files: no transition, no fitting of its own).
    void ShowFirstFile();
    // A RAW decoder asks for a camera's development settings: those stored for make + model
    // in "Tolvaro_RAW.ini" of the settings folder.
    void RawSettingsRequest(const std::string& fileName, const std::string& make, const std::string& model,
                            core::TRawSettings& settings);

    // ---- Browse menu (main_form_browse.cpp) ----
    // The drive entries (tags 1 and up) between the separators 998 and 999.
    void FillDriveEntries();
    void DriveEntryClick(TMenuItem* item);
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

    // ---- OptionsSink ----
    void ApplySlideDelay(int intervalMs) override;
    void ApplyThumbnailCheckBoxes(bool on) override;
    void ApplyRotationMemory(bool on) override;
    void ApplyZoomMode(bool on) override;
    void ApplyAutoThumbnailSliding(bool on) override;
    void ToggleCommentsAtBottom() override;
    void ApplyCommentFont(const std::string& name) override;

private:
    void BuildComponents();
    void BuildMenus();
    void InstallHooks();
    void InstallFolderHint();
    void UninstallHooks();

    MainFormStart start_;
    TIdleEvent previousIdle_;
    bool shownOnce_ = false;
    std::vector<TMenuItem*> driveEntries_;
    // The show road (main_form_show.cpp): the queue and its host.
    std::shared_ptr<ShowRoad> showRoad_;
    void InstallShowHooks();
    void UninstallShowHooks();
    void InstallMovieHooks();
    void UninstallMovieHooks();
    void BuildPlaceholderPictures();
    void StoreViewThumbnail(const std::string& file, TPicture& picture, int nativeWidth, int nativeHeight);
    void ApplyRememberedRotation(TImage* image, const std::string& file);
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

// The main window (nullptr before it is made and after it is gone).
extern TFZarnell1* FZarnell1;

// Creates the main window owned by the application, as its main form; the caller shows it
// (Show), which runs the first showing. Returns the window.
TFZarnell1* CreateMainForm(MainFormStart start);

}  // namespace mainwindow
