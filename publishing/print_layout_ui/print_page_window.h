// print_page_window.h — TFZarnellPrintPage, the "Print Custom Layout" window: photos of one
// chosen size, as many as fit, on a sheet of paper. Step 1 picks the photo size (the presets,
// the custom size in inches or centimetres, "Replicate Photo"), step 2 drops photos from the
// thumbnail list onto the paper template's slots, step 3 prints. The crop panel on the right
// edits the selected slot.
//
// The window opens in single-file mode (SetStartFile: the folder of the file, with the folder
// panel) or in list mode (LoadFileList: only the given files, no folder panel). Its folder
// panel works through the main window's browse services, which reach it through
// PrintPageHooks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/items/file_data.h"
#include "core/files/browse_context.h"
#include "core/ui/snap_form.h"
#include "platform/vcl/base/classes.h"
#include "publishing/layout/page_packing.h"
#include "publishing/layout/print_placement.h"
#include "publishing/print_job/print_job.h"
#include "publishing/print_slots_ui/drop_panel.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TRadioButton;
class TSpeedButton;
class TTimer;
class TTreeNode;

namespace browser {
class TCoolListView;
class TTreeViewFolders;
}  // namespace browser
namespace controls {
class TMySplitter;
class TxpStatusBar;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}  // namespace core

namespace publishing {

class TPrintCropPanel;

// What the window asks of the main window for its folder panel; an empty slot keeps the default
// given beside it.
struct PrintPageServices {
    using ContextFiller = std::function<void(core::TPopupDataInfo& context)>;
    // The main window's browse menu at the cursor for this window's panel (default nothing).
    std::function<void(const ContextFiller& filler, TForm* owner)> PopupBrowseMenuFor;
    // Loads the folder selected in the panel's tree (its parent with useParent) into the panel
    // (default: the panel's list view loads the folder itself).
    std::function<void(core::TPopupDataInfo& context, bool useParent, const std::string& fileToSelect)>
        LoadPanelFolder;
    // Loads the context's folder into its tree and list view (default: the list view loads it).
    std::function<void(core::TPopupDataInfo& context)> LoadFolder;
    // Re-lists the panel, asking through the main window's refresh menu first with `ask`
    // (default: the list view reloads its folder).
    std::function<void(bool ask, const ContextFiller& filler, TForm* owner)> RefreshPanelFiles;
    // Fills the list view's drop list for a drag out of the program (default: the files go as
    // they are).
    std::function<void(browser::TCoolListView* view, TForm* owner, bool move, bool& continueDrop)>
        PrepareThumbnailDragOut;
    // The main window's current folder (default "").
    std::function<std::string()> MainCurrentFolder;
    // Gives the list view the main window's marble background images (default none).
    std::function<void(browser::TCoolListView* view)> UseMarbleBackground;
};
extern PrintPageServices PrintPageHooks;

// The window's own messages.
inline constexpr UINT WM_PRINTPAGE_SETUP = 0x401;   // first set-up after the first show
inline constexpr UINT WM_PRINTPAGE_RELOAD = 0x402;  // reload the folder (after a rename)

// The thumbnail sizes of the list: landscape cells, and portrait cells for "Portrait Thumbnails".
inline constexpr int kPrintThumbWidth = 93, kPrintThumbHeight = 70;
inline constexpr int kPrintPortraitThumbWidth = 52;
// Novice hint 7 at "Replicate Photo".
inline constexpr int kReplicateHintNumber = 7;
extern const char* const kReplicateNoviceHint;
// The enlargement methods of "&Print": the items of CBResize and their band-printer filters.
const std::vector<std::pair<const char*, int>>& PrintEnlargementMethods();

// The window's first-show size: 75 percent of the work area, at least 675 x 480 client pixels,
// grown by what Panel6 (plus 4 pixels) reaches below the status bar's top. frameW and frameH are
// what the frame adds to the client size.
struct FirstShowSize {
    int Width = 0, Height = 0;
};
FirstShowSize FirstShowWindowSize(int workWidth, int workHeight, int frameW, int frameH);
// The growth that keeps Panel6 above the status bar: 0 when it fits.
int Panel6Growth(int panel6Bottom, int statusBarTop);

class TFZarnellPrintPage : public core::TSnapForm, public TPrintSlotPage {
public:
    explicit TFZarnellPrintPage(TComponent* AOwner);
    ~TFZarnellPrintPage() override;
    std::string ClassName() const override { return "TFZarnellPrintPage"; }

    // ---- Modes (before the window is shown)
    // Single-file mode with the photo to start with.
    void SetStartFile(const std::string& fileName);
    // List mode: the thumbnail list is filled from the files (full names with their sizes and
    // DOS dates) in the given sort order.
    void LoadFileList(const std::vector<std::string>& files, const std::vector<std::int64_t>& sizes,
                      const std::vector<std::int32_t>& dates, int sortOrder);
    bool ListMode() const { return listMode_; }
    const std::string& StartFile() const { return startFile_; }
    const std::string& CurrentFolder() const { return currentFolder_; }
    // The file the crop panel's Save wrote last ("" none).
    std::string LastSavedFile() const;

    // ---- Step 1: the photo size
    void CBShapeChange();
    void ApplyPhotoSize(double width, double height);
    void BuildLayout();
    void UpdatePrintArea();
    void ApplyCustomSize();
    void RBInchesClick();
    void RBCentimetersClick();
    void EditChanged();
    void BAcceptClick();
    void Button5Click();
    // After a printer or page choice: the print area again, and the slots laid out again when
    // the printable page changed (true then).
    bool PageSetupChanged();
    void CBSpacingClick();
    const std::string& PrintAreaText() const { return printAreaText_; }
    const TPrintPlacement& Placement() const { return placement_; }
    const PageLayout& Layout() const { return layout_; }
    // The page in inches (exact quotients of the placement).
    double PageWidthInches() const;
    double PageHeightInches() const;

    // ---- Step 2: thumbnails and folders
    void CBRotateClick();
    void CBPortraitClick();
    void BrowseClick();
    void UpDirClick();
    void RefreshClick();
    void NewFolderClick();
    void FolderDeleteClick();
    void ExploreClick();
    void FolderSelected();
    void FillPopupData(core::TPopupDataInfo& context);

    // ---- Step 3
    void BPrintClick();
    void SetPrintingMode(bool done);
    TPrintLayoutJob& Job() { return *job_; }

    // ---- Other events
    void FormKeyPress(char& key);
    void RemoveSlotClick();
    void FirstSetup();    // message 0x401
    void ReloadFolder();  // message 0x402
    void EnterSizeMove();
    void ExitSizeMove();

    // ---- TPrintSlotPage
    void LoadSlotIntoCropPanel(TDropPanel& slot) override;
    // The thumbnail on a white picture of the slot's full size (centred with "Auto Spacing
    // Between Images", else at the top-left corner).
    bool RenderThumbnail(const std::string& file, int width, int height, TPicture& picture, int& photoWidth,
                         int& photoHeight) override;
    void ShowStatus(const std::string& text) override;
    void SetWindowEnabled(bool enabled) override;

    // ---- Seams
    // Whether the system has printers (empty: the printer list's answer).
    std::function<bool()> PrintersInstalled;
    // The free share of the system resources while slots are made (empty: the meters').
    ResourceProbe FreeResources;
    // The band printer's job (tests replace its ports' picture load).
    PrintJobPorts JobPorts;

    // ---- Controls
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TPanel* PTop = nullptr;  // the folder panel and the thumbnail list
    TPanel* PFolders = nullptr;
    TPanel* PFolderButtons = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;  // "Browse"
    TSpeedButton* SBUpDir = nullptr;
    TSpeedButton* SBRefresh = nullptr;
    TSpeedButton* SBNewFolder = nullptr;
    TSpeedButton* SBFolderDelete = nullptr;
    TSpeedButton* SBExplore = nullptr;
    TLabel* LFolder = nullptr;
    TLabel* LSubFolders = nullptr;
    browser::TTreeViewFolders* TVFolders = nullptr;
    controls::TMySplitter* Splitter2 = nullptr;
    TPanel* PThumbs = nullptr;
    TPanel* PThumbOptions = nullptr;
    TLabel* LStep2a = nullptr;
    TCheckBox* CBRotate = nullptr;    // "Auto Rotate"
    TCheckBox* CBPortrait = nullptr;  // "Portrait Thumbnails"
    browser::TCoolListView* CoolListView1 = nullptr;
    TPanel* PBottom = nullptr;
    TPanel* PSteps = nullptr;
    TPanel* Panel6 = nullptr;  // the column of steps 1 and 3
    TPanel* Panel4 = nullptr;  // step 1: the photo size
    TLabel* LStep1 = nullptr;
    TComboBox* CBShape = nullptr;
    TPanel* PCustom = nullptr;
    TLabel* LWidth = nullptr;
    TLabel* LHeight = nullptr;
    TEdit* EWidth = nullptr;
    TEdit* EHeight = nullptr;
    TRadioButton* RBInches = nullptr;
    TRadioButton* RBCentimeters = nullptr;
    TButton* BAccept = nullptr;
    TCheckBox* CBSpacing = nullptr;    // "Auto Spacing Between Images"
    TCheckBox* CBPropagate = nullptr;  // "Allow dropped photos to fill empty spots"
    TLabel* LPrinterSize = nullptr;
    TLabel* LGreen = nullptr;
    TLabel* LRed = nullptr;
    TPanel* PPrint = nullptr;  // step 3
    TLabel* LStep3 = nullptr;
    TButton* Button5 = nullptr;  // "Printer &Setup"
    TButton* BPrint = nullptr;   // "&Print"
    TLabel* LResize = nullptr;
    TComboBox* CBResize = nullptr;  // "Enlargement Method"
    core::SmoothProgressBar* Gauge1 = nullptr;
    TLabel* LZoom = nullptr;
    TSpeedButton* SBHelpSmooth = nullptr;
    TPanel* Panel5 = nullptr;  // the template
    TLabel* LStep2b = nullptr;
    TPanel* PGrid = nullptr;
    TPanel* PPaperGrid = nullptr;
    TPanel* PLayout = nullptr;
    controls::TMySplitter* Splitter1 = nullptr;
    TPrintCropPanel* PMainCrop = nullptr;
    TPopupMenu* PopupDropPanel = nullptr;
    TMenuItem* MRemoveSlot = nullptr;
    TTimer* TimerSizeMove = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildControls();
    void BuildFolderPanel();
    void BuildThumbnailList();
    void BuildStepOne(int& top);
    void BuildStepThree(int top);
    void BuildTemplate();
    void WireEvents();
    void FormCreate();
    void FormShow();
    void FormClose();
    void DisableCustomControls(bool enabled);
    // The unit switch: both edits converted, then the custom size applied.
    void SwitchUnits(SizeUnit to);
    void ReplicatePhoto();
    void FreeSlots();
    void CreateSlots();
    void SelectListedFile(const std::string& fileName);
    std::string SelectedListFile();
    void ThumbnailSize(int width, int height);
    void FolderLoaded(const core::TPopupDataInfo& context);
    void LoadFolderHere(int treeArg);
    void ShowFolderLabel();
    void TreeProperty(TTreeNode* node);
    bool TreeRename(const std::string& source, const std::string& dest);
    void LengthyStart();
    void LengthyEnd();
    void ListProgress();
    std::string FilterText(int index) const;

    bool listMode_ = false;
    bool firstShown_ = false;
    bool created_ = false;
    std::string startFile_;
    std::string currentFolder_;
    std::string printAreaText_;
    TPrintPlacement placement_;
    PageLayout layout_;
    int editGuard_ = 0;
    int sortOrder_ = 0;
    TCursor savedCursor_ = -6969;  // none
    int progressCalls_ = 0;
    bool inSizeMove_ = false;
    std::unique_ptr<TPrintLayoutJob> job_;
};

// The open window, or nullptr (the tool-window guard keeps it to one).
extern TFZarnellPrintPage* FZarnellPrintPage;

// The main window's "Print &Custom Layout": the window on the start file (single-file mode),
// shown modally and freed; answers the file the crop panel saved ("" none).
std::string ShowPrintLayoutForFile(TForm* owner, const std::string& startFile, int sortOrder);
// The "Photos On Hold" window's print: the window on the files (list mode), shown modally and
// freed.
void ShowPrintLayoutForList(TForm* owner, int sortOrder, const std::vector<std::string>& files,
                            const std::vector<std::int64_t>& sizes, const std::vector<std::int32_t>& dates);

// At program start: the thumbnails that output renders (the print slots, the contact sheets) are
// asked of the thumbnail cache at 360 x 270; the cache's own box stays as the main window set it.
inline constexpr int kOutputThumbnailWidth = 360, kOutputThumbnailHeight = 270;
void InitPrintPageUnit();

}  // namespace publishing
