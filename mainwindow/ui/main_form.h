// main_form.h — TFZarnell1, the main window of the viewer: its controls in their design
// places, its creation, the three-stage first showing (FormShow, then the posted stages
// 0x401 and 0x402), SetWindowLayout, the idle handler with the promotion of a second copy,
// and the refreshes the options object asks for. The decisions are model/main_start's.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/pictures/picture_display.h"
#include "core/settings/button_bar_layout.h"
#include "core/settings/raw_settings.h"
#include "core/settings/settings_store.h"
#include "core/ui/snap_form.h"
#include "mainwindow/model/command_dispatch.h"
#include "mainwindow/model/commands_view.h"
#include "mainwindow/model/transitions/blend_table.h"
#include "mainwindow/model/main_start.h"
#include "mainwindow/model/ports.h"
#include "mainwindow/model/program_options.h"
#include "mainwindow/model/viewer_state.h"
#include "mainwindow/ui/windows/vcr_bar.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/messages.h"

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
class SmoothProgressBar;
}  // namespace core
namespace browser {
class TCoolListView;
class TTreeViewFolders;
}
namespace database {
class TSubCaption;
}

namespace mainwindow {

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

    // ---- Commands, menus, tool bar, keys and mouse (main_form_commands*.cpp, main_form_keys*.cpp) ----
    // Every menu item, tool button, key and command message runs its command through here.
    CommandDispatch Commands;
    // Registers the handlers of every concern (one table per concern file), then enables the
    // items and buttons whose command has a handler.
    void RegisterAllCommands();
    void RegisterViewCommands();  // main_form_commands_view.cpp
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
    // The action link of a novice hint box ("OpenProgramOptions" …); false for an unknown name.
    bool RunHintCallback(const std::string& name);
    // The tool bar from the button-bar model (LayoutButtonBar applied).
    void RebuildToolBar();
    void ArrangeToolBarRows(bool twoRows);
    core::ButtonBar ButtonBarModel;
    TToolBar* ToolBar1 = nullptr;
    TPanel* PSButtonBar = nullptr;  // the page scroller of the tool bar (SPButtonBar)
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
    bool Closing = false;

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
};

// The main window (nullptr before it is made and after it is gone).
extern TFZarnell1* FZarnell1;

// Creates the main window owned by the application, as its main form; the caller shows it
// (Show), which runs the first showing. Returns the window.
TFZarnell1* CreateMainForm(MainFormStart start);

}  // namespace mainwindow
