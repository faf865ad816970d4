// preview_window.h — TFZarnellImage, the free-floating preview window: one picture (or movie) in
// a fit or a zoom view with its own tool bar for editing, saving, printing, deleting and dragging
// the file out, a View entry in the main window's "Previews" menu, and the comparison window (tag
// -1) that shows the difference of two previews or of one preview with black or white. Also the
// opener, the comparison, the "Previews" menu's commands and the program-wide preview state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/edit_kinds.h"
#include "core/files/file_operation_hooks.h"
#include "core/ui/snap_form.h"
#include "formats/exif/exif_block.h"
#include "mainwindow/previews/difference_picture.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/graphics/graphic.h"

class TImage;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TScrollBoxTiled;
class TSpeedButton;
class TZoomImage;
class TCheckBox;
class TTimer;
namespace controls {
class TxpCoolTrackBar;
}

namespace mainwindow {

class TMoviePlayer;

// What the previews ask of the program (the main window fills it; tests give their own).
struct PreviewHostSlots {
    // The main window's "Previews" menu, where the View entries go (nullptr: no entries).
    std::function<TMenuItem*()> PreviewsMenu;
    // The folder of "Tolvaro.ini" ("" or empty: the settings folder).
    std::function<std::string()> SettingsFolder;
    // Drags the files out of the program (the main window's drag-out road); the distance was
    // measured by the caller.
    std::function<void(TShiftState shift, const std::vector<std::string>& files)> DragFilesOut;
    // Opens a file with the desktop's program for it (the QuickTime fallback).
    std::function<bool(const std::string& file)> OpenWithDesktop;
    // Minimises the program (before a movie plays outside it).
    std::function<void()> MinimizeApplication;
    // The screen position of the mouse (tests give their own).
    std::function<TPoint()> CursorPos;
    // The print layout window for the file (modal); empty leaves the print button disabled.
    std::function<void(const std::string& file)> PrintFile;
};
PreviewHostSlots& PreviewHost();

class TFZarnellImage : public core::TSnapForm {
public:
    static constexpr UINT kFirstShowMessage = WM_USER + 1;
    static constexpr UINT kComparedGoneMessage = WM_USER + 2;
    static constexpr UINT kDragCheckMessage = WM_USER + 3;
    static constexpr int kComparisonTag = -1;

    explicit TFZarnellImage(TComponent* AOwner);
    ~TFZarnellImage() override;

    // ---- Controls ----
    TPanel* PanelImage = nullptr;
    TImage* ImageToShow = nullptr;
    TPanel* PScrollBox1 = nullptr;
    TPanel* PZoomStrip = nullptr;
    TScrollBoxTiled* ScrollBox1 = nullptr;
    TZoomImage* ZoomImage1 = nullptr;
    controls::TxpCoolTrackBar* CTBZoom1 = nullptr;
    TLabel* LMagnify = nullptr;
    TLabel* LXY = nullptr;
    TPanel* Panel1 = nullptr;  // the tool bar
    TSpeedButton *SBDelete = nullptr, *SBText = nullptr, *SBZoom = nullptr, *SBSharp = nullptr,
                 *SBAdjustColors = nullptr, *SBRotateAny = nullptr, *SBSave = nullptr, *SBHelp = nullptr,
                 *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                 *SpeedButton4 = nullptr, *SBShear = nullptr;
    TPanel* Panel2 = nullptr;  // the comparison's strip
    TSpeedButton *SBAll = nullptr, *SBPlus = nullptr, *SBMinus = nullptr, *SBHelp2 = nullptr;
    controls::TxpCoolTrackBar* CTBSensitive = nullptr;
    TCheckBox *CBBlack = nullptr, *CBWhite = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;

    // ---- State ----
    std::string FileName;
    std::string Description;
    TPicture Picture;  // the window's own 24-bit copy
    formats::TExifBlock Exif;
    core::TFDirty EditKinds;
    TMenuItem* PreviewsMenu = nullptr;
    std::unique_ptr<TMoviePlayer> MoviePlayer;
    bool HasMovie = false;
    bool ZoomMode = false;
    int LastScrollX = 0, LastScrollY = 0;
    int Busy = 0;
    bool FirstShowDone = false;
    bool InSizeMove = false;
    // The comparison window's state.
    int CompareMode = 0;  // 0 two pictures, 1 black or white
    TBitmap MainPicture, ComparingPicture;
    TFZarnellImage* Partner = nullptr;
    // Drag state.
    TPoint DragStart{-1, -1};
    TPoint LastMouse;
    TShiftState LastShift = 0;
    bool ClosingItself = false;  // the comparison window is shutting down after a compared one went

    bool IsComparison() const { return Tag() == kComparisonTag; }

    // Set-up by the opener: a picture (made 24-bit and copied) or a movie; false when the window
    // is to close again (a movie handed to the desktop or not played).
    bool SetUp(TPicture* picture, const std::string& file, const std::string& description,
               const formats::TExifBlock* exif);
    // WM_USER+1, once from the first showing.
    void FirstShow();
    // Fit and zoom views.
    void ToggleView();
    void ShowFitView();
    void ShowZoomView(TPoint mouseOverFit);
    void RefreshFitView();
    void ZoomChanged();
    void SetZoomPosition(int position);
    void ZoomMouseMove(int x, int y);
    // The comparison window: set-up, the difference picture and the partner that follows.
    void SetUpComparison(int mode, TFZarnellImage* first, TFZarnellImage* second);
    void ComputeDifference();
    void FollowPartner();
    void ComparedWindowGone();
    // "Find Dead Pixels (Digital Camera Images)": this window against black or white.
    void FindDeadPixels();
    // The tool bar.
    void RotateClick();
    void ResizeClick();
    void SharpenClick();
    void OverlaysClick();
    void ColoursClick();
    void RedEyeClick();
    void CropClick();
    void ShearClick();
    bool SaveClick();
    void PrintClick();
    void PropertiesClick();
    void DeleteClick();
    // The pop-up menu, rebuilt on every pop-up.
    void BuildPopupMenu();
    // Drag out.
    void DragCheck();

    TTimer* TimerSizeMove = nullptr;  // a live resize ends 200 ms after its last step

private:
    void BuildControls();
    void BuildToolBar();
    void BuildComparisonStrip();
    void FormClose(TCloseAction& action);
    void FormCloseQuery(bool& canClose);
    void PictureEdited();
    // Runs an editing window on the picture with the keep-enabled behaviour suspended.
    bool RunEditor(const std::function<bool(TPicture&)>& editor);
    void InstallMouse();
    bool shownOnce_ = false;
};

// The program-wide cursor for the length of a scope (the hourglass of a load, the app-start cursor
// of a difference picture).
class ScreenCursorScope {
public:
    explicit ScreenCursorScope(TCursor cursor);
    ~ScreenCursorScope();
    ScreenCursorScope(const ScreenCursorScope&) = delete;
    ScreenCursorScope& operator=(const ScreenCursorScope&) = delete;

private:
    TCursor saved_;
};

// ---- The program-wide preview state ----
struct PreviewState {
    int Counter = 0;                  // raised for every preview opened; numbers are never reused
    TFZarnellImage* First = nullptr;  // the compared windows, cleared when they go
    TFZarnellImage* Second = nullptr;
    bool RememberedSize = false;  // a preview was closed in this run
};
PreviewState& Previews();

// The common opener: a preview of `file` showing `picture` (nullptr: none), its View entry in
// `previewsMenu` with `onViewClick`; answers the window (nullptr when none opened).
TFZarnellImage* OpenPreviewWindow(TPicture* picture, const std::string& file, bool onTop,
                                  TMenuItem* previewsMenu, const formats::TExifBlock* exif,
                                  const std::string& description);
// Mode 0 compares the previews Tag1 and Tag2, mode 1 the preview Tag1 with black or white.
void OpenPreviewComparison(int mode, int tag1, int tag2);

// The "Previews" menu's commands.
void TilePreviewWindows();
void ShowAllPreviewWindows();
void MinimizeAllPreviewWindows();
void CloseAllPreviewWindows();
void ShowPreviewWindow(int tag);
// The open previews (component name beginning "FZarnellImage", case ignored), in form order.
std::vector<TFZarnellImage*> OpenPreviewWindows();

// Every GIF player and preview window for the file operations (MainWindowHooks.ListPlayerWindows).
std::vector<core::PlayerWindowRef> ListPlayerWindows();

// Menu upkeep.
void AddPreviewMenuItem(const std::string& file, TMenuItem* menu, int& tag);
void RemovePreviewMenuItem(TMenuItem* menu, int tag);
void RenamePreviewMenuItem(TMenuItem* menu, int tag, const std::string& newFile);

}  // namespace mainwindow
