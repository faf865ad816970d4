// quilt_window.h — TFZarnellQuilt, the "Photo Quilt Maker": turns the main window's picture into
// a quilt of small pictures from a folder (or typewriter letters, solid palettes, or one texture
// repeated over the photo). The window holds the source preview, the quilt options, the quilt
// folder's browser (or the texture list), the zoomable result with its small "from a distance"
// preview, and saves the result through the save window. The tile library, the matching and the
// assembly are publishing/quilt's; this window reads its controls into TQuiltOptions and shows
// what those make.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "platform/vcl/base/message_numbers.h"
#include "publishing/quilt/quilt_assembly.h"
#include "publishing/quilt/quilt_library.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TPanel;
class TPicture;
class TScrollBoxTiled;
class TSpeedButton;
class TSpinEdit;
class TTimer;
class TZoomImage;

namespace browser {
class TCoolListView;
class TTreeViewFolders;
}  // namespace browser
namespace controls {
class TMySplitter;
class TxpCoolTrackBar;
class TxpRadioGroup;
}  // namespace controls
namespace core {
class SmoothProgressBar;
struct TPopupDataInfo;
}  // namespace core

namespace publishing {

// What the window asks of the main window's folder-list and drag services; an empty slot does
// the plain thing named beside it.
struct QuiltWindowServices {
    using ContextFiller = std::function<void(core::TPopupDataInfo& context)>;
    // Loads the context's folder (the selected tree node, or its parent) into the quilt's tree
    // and thumbnails; false when it could not (default, and then: the tree opens the folder, the
    // list shows its files).
    std::function<bool(core::TPopupDataInfo& context, bool useParent)> LoadPanelFolder;
    // The browse menu for the quilt's panel (default: the folder dialog).
    std::function<void(const ContextFiller& filler, TForm* owner)> PopupBrowseMenu;
    // Re-lists the panel, with `ask` after the refresh menu (default: the list is re-read).
    std::function<void(bool ask, const ContextFiller& filler, TForm* owner)> RefreshPanelFiles;
    // Fills a thumbnail list's drop files for a drag out of the program (default: the files go
    // as they are).
    std::function<void(browser::TCoolListView* view, TForm* owner, bool move, bool& continueDrop)>
        PrepareThumbnailDragOut;
};
extern QuiltWindowServices QuiltWindowHooks;

inline constexpr UINT WM_QUILT_SHOWN = WM_USER + 1;
inline constexpr UINT WM_QUILT_RELAYOUT = WM_USER + 2;
inline constexpr UINT WM_QUILT_DROP_HINT = WM_USER + 3;
inline constexpr UINT WM_QUILT_RESELECT = WM_USER + 4;

inline constexpr int kQuiltThumbnailSide = 115;
inline constexpr int kQuiltResultMinimumWidth = 290;

// The zoom factor code of a position of the zoom slider (-3 .. 6), and the slider's range.
inline constexpr int kQuiltZoomMinimum = -3, kQuiltZoomMaximum = 6;
int QuiltZoomCode(int position);

// Which controls the colour source and texture mode leave enabled.
struct TQuiltControlStates {
    bool variety = true, varietySlider = false;
    bool mirror = true;
    bool panning = true, panSlider = false;
    bool textures = true;
    bool shape = true;
    bool dither = true;
    bool cheats = true;
    bool invert = false;
};
// What the states depend on: the `CBColors` item and the boxes as checked now.
struct TQuiltControlChoices {
    int colourSource = 0;
    bool texturize = false;
    bool varietyChecked = false;
    bool panningChecked = false;
};
TQuiltControlStates QuiltControlStatesFor(const TQuiltControlChoices& choices);

class TFZarnellQuilt : public core::TSnapForm {
public:
    explicit TFZarnellQuilt(TComponent* AOwner);
    ~TFZarnellQuilt() override;
    std::string ClassName() const override { return "TFZarnellQuilt"; }

    // The source of the quilt: a copy of `picture` (24-bit), or with nullptr the file loaded.
    // False (after a beep or the error message) when the file is not a still picture or the
    // picture cannot be taken.
    bool SetSourcePicture(TPicture* picture, const std::string& fileName, const std::string& folder);
    // The last quilt saved from this window ("" none).
    const std::string& GetSavedFileName() const { return savedFile_; }

    // ---- Commands
    void DefaultClick();
    // Starts a quilt, or asks the running one to stop.
    void MakeClick();
    void SaveClick();
    void TexturesClick();
    void ColorsChange();
    void UniqueClick();
    void PanningClick();
    // A size control changed (the edits, rows, shape or aspect box).
    void SizeChanged(TQuiltSizeChange changed);
    void ZoomChanged();
    // Steps the zoom up from its minimum until the result needs a scroll bar, then one back.
    void AutoZoom();
    // Files dropped on the left or the result panel (refused while a quilt is being made).
    void FilesDropped(const std::vector<std::string>& files);

    // ---- Folder browsing
    // Makes `folder` the quilt folder and lists it.
    void SetQuiltFolder(const std::string& folder);
    void BrowseClick();
    void ParentFolderClick();
    void RefreshClick();
    void ExploreClick();
    const std::string& QuiltFolder() const { return quiltFolder_; }
    const std::string& TextureFolder() const { return textureFolder_; }
    // The texture list's files; the selected one (-1 none).
    std::vector<std::string> TextureFiles() const;
    int SelectedTexture() const;
    void SelectTexture(int index);

    // ---- State
    // The enhancement cheats ("Add Source Colors", "Add Source Brightness" and their sliders).
    std::vector<TControl*> CheatControls() const;
    TQuiltOptions Options() const;
    void ApplyOptions(const TQuiltOptions& options);
    bool Busy() const { return busy_; }
    bool ResultShown() const { return resultShown_; }
    TBitmap& QuiltOutput() { return *output_; }
    const TBitmap& SourcePicture() const { return *source_; }
    TQuiltPatchSize PatchSize() const { return patch_; }
    TQuiltSize ActualSize() const { return actual_; }
    int RowsMinimum() const { return rowsMinimum_; }
    bool SourceChanged() const { return sourceChanged_; }
    const TQuiltLibrary& Library() const { return *library_; }
    const TQuiltAssemblyResult& LastAssembly() const { return lastAssembly_; }
    int CreationWidth() const { return creationWidth_; }
    // Called once per row of the assembly after the message loop ran (tests press Abort here).
    std::function<void(int row)> OnAssemblyRow;

    // ---- Controls
    TPanel* PLeft = nullptr;
    TPanel* PMiddle = nullptr;
    TPanel* PResult = nullptr;
    controls::TMySplitter* SplitterResult = nullptr;
    TImage* ImagePreview = nullptr;
    TImage* ImageDestShrunk = nullptr;
    TImage* ImageStatus = nullptr;
    TSpinEdit* SERows = nullptr;
    TEdit* EWidth = nullptr;
    TEdit* EHeight = nullptr;
    TCheckBox* CBAspect = nullptr;
    controls::TxpRadioGroup* RGShape = nullptr;
    TLabel* LDimensionsX = nullptr;
    TLabel* LDimensionsY = nullptr;
    TComboBox* CBColors = nullptr;
    TCheckBox* CBBlackWhite = nullptr;
    TCheckBox* CBDither = nullptr;
    TCheckBox* CBUnique = nullptr;
    controls::TxpCoolTrackBar* CTBUnique = nullptr;
    TCheckBox* CBTextures = nullptr;
    TCheckBox* CBMirror = nullptr;
    TCheckBox* CBPanning = nullptr;
    controls::TxpCoolTrackBar* CTBPan = nullptr;
    TComboBox* CBFrame = nullptr;
    TCheckBox* CBSolid = nullptr;
    TCheckBox* CBFilter = nullptr;
    controls::TxpCoolTrackBar* CTBFilter = nullptr;
    controls::TxpCoolTrackBar* CTBColorVal = nullptr;
    TCheckBox* CBUseLumens = nullptr;
    controls::TxpCoolTrackBar* CTBLumens = nullptr;
    controls::TxpCoolTrackBar* CTBLumenVal = nullptr;
    TCheckBox* CBInvert = nullptr;
    controls::TxpCoolTrackBar* CTBTextureColor = nullptr;
    controls::TxpCoolTrackBar* CTBTextureLumens = nullptr;
    controls::TxpCoolTrackBar* CTBZoom1 = nullptr;
    TLabel* LMagnify = nullptr;
    TCheckBox* CBAutoZoom = nullptr;
    TButton* BMake = nullptr;
    TSpeedButton* SBSave = nullptr;
    TButton* BDefault = nullptr;
    TSpeedButton* SBHelp = nullptr;
    core::SmoothProgressBar* Gauge1 = nullptr;
    // The folder browser.
    TPanel* PFolderBar = nullptr;
    TPanel* PFolders = nullptr;
    browser::TTreeViewFolders* TVFolders = nullptr;
    browser::TCoolListView* CoolListView1 = nullptr;
    browser::TCoolListView* CoolListView2 = nullptr;
    TButton* BBrowse = nullptr;
    TButton* BParent = nullptr;
    TButton* BRefresh = nullptr;
    TButton* BExplore = nullptr;
    TLabel* LFolder = nullptr;
    TLabel* LSubFolders = nullptr;
    TLabel* LFiles = nullptr;
    // The result.
    TScrollBoxTiled* ScrollBox1 = nullptr;
    TZoomImage* ZoomImage1 = nullptr;
    TTimer* TimerAbort = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildOptions(TPanel* p);
    void BuildBrowser();
    void BuildBrowserEvents();
    void WireEvents();
    void FirstShown();
    void FitSourcePreview();
    // Sets the make button's caption, hint and font for the busy state.
    void ShowBusyState(bool busy);
    void SetPanelsEnabled(bool enabled);
    // The steps of a quilt; false when it stopped before the assembly.
    bool RunQuilt();
    bool BuildLibrary();
    void ShowResultPanel();
    void MakeSmallPreview();
    void ApplyControlStates();
    void SetTextureMode(bool on);
    void UpdateFolderLabels();
    void FillBrowseContext(core::TPopupDataInfo& context);
    void ListQuiltFolder();
    void ListTextures();
    void TextureSize(int& width, int& height) const;
    void KeepResultWidth();
    void ShowMessage(const std::string& text, std::uint8_t type);

    std::unique_ptr<TBitmap> source_;
    std::unique_ptr<TBitmap> sourceAtOutput_;
    std::unique_ptr<TBitmap> output_;
    std::unique_ptr<TQuiltLibrary> library_;
    TQuiltAssemblyResult lastAssembly_;
    std::string sourceFile_;
    std::string quiltFolder_;
    std::string textureFolder_;
    std::string savedFile_;
    TQuiltPatchSize patch_;
    TQuiltSize actual_;
    int rowsMinimum_ = kQuiltRowsMinimum;
    int sizing_ = 0;  // the window sets the size edits itself
    int settingUp_ = 0;
    bool sourceChanged_ = true;
    bool abortRequested_ = false;
    bool busy_ = false;
    bool resultShown_ = false;
    bool shownOnce_ = false;
    int creationWidth_ = 0;
};

// The main window's "Photo Quilting" command: the window made through the tool-window guard, the
// picture handed over and the window shown modally. False when the window was not shown;
// `savedFile` gets the last quilt saved ("" none).
bool RunQuiltWindow(TForm* owner, TPicture& picture, const std::string& path, const std::string& folder,
                    std::string& savedFile);

}  // namespace publishing
