// gallery_wizard.h — TFZarnellWebPage, the "Web Page Gallery Wizard": the simple wizard's three
// steps (mode, files, format) that make one gallery from the main window's folder, and the batch
// page of the mode step that makes a gallery of every checked sub-folder of a top folder with a
// list page linking them all.
//
// The main window opens it through RunGalleryWizard with its folder and its file list with the
// check marks. Galleries are made only in folders one level below the galleries root (or below
// its "(Batch)" folder), checked on disk, so no typed or chosen name can lead outside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "database/engine/shared_notes_database.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_settings.h"
#include "publishing/gallery/gallery_wizard_rules.h"
#include "publishing/gallery_editor_ui/gallery_advanced_editor.h"

class TBitmap;
class TButton;
class TCheckBox;
class TEdit;
class TImage;
class TLabel;
class TPanel;
class TRadioButton;
class TSpinEdit;
class QObject;

namespace controls {
class TxpPageControl;
class TxpRadioGroup;
class TxpStatusBar;
}  // namespace controls
namespace core {
class TCheckListBoxFix;
class TFListBox;
}  // namespace core

namespace publishing {

// What the wizard asks of the main window; an empty slot keeps its stated default.
struct GalleryWizardServices {
    // The main window's "Burn CD-ROM" command (default: "&CD Burn" stays disabled).
    std::function<void()> BurnCd;
};
extern GalleryWizardServices GalleryWizardHooks;

// The run-wide copy choices a wizard starts with and leaves behind when it closes.
struct TGalleryRunChoices {
    int sizeChoice = 2;     // "Limit to 640x480"
    int qualityChoice = 1;  // Good 85
};
TGalleryRunChoices& GalleryRunChoices();

// Posted to the window itself: check "New Web Page" / check "Copy all files".
inline constexpr unsigned WM_GALLERY_NEW_PAGE = 0x400 + 1;
inline constexpr unsigned WM_GALLERY_COPY_ALL = 0x400 + 2;

// The steps of the simple wizard.
enum class TWizardStep { Mode, Files, Format };

class TFZarnellWebPage : public core::TSnapForm, private TGalleryEditorHost {
public:
    explicit TFZarnellWebPage(TComponent* AOwner);
    ~TFZarnellWebPage() override;
    std::string ClassName() const override { return "TFZarnellWebPage"; }

    // ---- What the main window hands over (once, before showing)
    void SetSourceFolder(const std::string& folder, const std::vector<std::string>& names,
                         const std::vector<bool>& checked);

    // ---- Folders
    void SetWebFolder(const std::string& folder);
    const std::string& WebFolder() const { return webFolder_; }
    const std::string& SourceFolder() const { return sourceFolder_; }
    const std::string& GalleriesRoot() const { return galleriesRoot_; }
    const std::string& DocumentsFolder() const { return documentsFolder_; }
    void LoadGallerySettings();
    void SaveGallerySettings();
    TGallerySettings& Gallery() { return gallery_; }

    // ---- The simple wizard
    TWizardStep Step() const { return step_; }
    void ShowStep(TWizardStep step);
    void ModeClick();
    void ModeNextClick();
    void NewPageClick();
    void ExistingPageClick();
    // The existing-gallery browse; false when it was given up (back to "New Web Page").
    bool BrowseExistingGallery();
    void TitleChange();
    void LocationChange();
    void CopyBoxClick();
    void CopyChoiceClick();
    void CopySettingsChange();
    void KeepJpegClick();
    void AdvancedClick();
    void CopyChosenClick();
    void FilesNextClick();
    void LayoutOrColoursClick();
    void MakeClick();
    void DoneClick();
    void BackClick();
    void CdBurnClick();
    // The simple-mode generator, also run for each batch gallery (quiet, into the report).
    bool MakeSimpleGallery(bool quiet, std::vector<std::string>* report);

    // ---- The batch page
    void BrowseGroupClick();
    // Lists the sub-folders of `top` (sorted, all checked); false when it has none.
    bool SetTopFolder(const std::string& top);
    void CheckAll(bool checked);
    void UseTemplatesClick();
    void BrowseTemplatesClick();
    // The template set in `folder` or its "webpages" sub-folder; empty when neither holds one.
    static std::string FindTemplateFolder(const std::string& folder);
    void MakeBatchGalleries();
    bool MakeBatchGallery(const std::string& galleryFolder, std::vector<std::string>* report);
    // The "BATCH Results" lines of the last batch, and the list page it wrote.
    const std::vector<std::string>& BatchReport() const { return batchReport_; }
    const std::string& BatchListPage() const { return batchListPage_; }
    // Shows the report window (modal); tests put their own.
    std::function<void(core::TFListBox& report)> ShowBatchReport;

    // ---- The advanced mode (the instructions layer and the editor)
    TGalleryAdvancedEditor& Advanced() { return *advanced_; }
    // The settings are saved or changed; both enable or disable "&View Page(s)" and "&Edit 1st Page".
    void MarkSaved();
    void MarkUnsaved();
    void MarkPagesMade();

    // ---- Run state
    bool Busy() const { return generator_.Busy; }
    bool Saved = true;
    bool PagesMade = false;
    TGalleryPageGenerator& Generator() { return generator_; }
    // The status bar's text (the long hints and the generator's status).
    void SetStatus(const std::string& text);
    // Shows a control's long hint, or the last status text for an empty one.
    void ShowHintText(const std::string& hint);
    std::string StatusText() const;
    // The galleries root below the documents folder, under which every gallery must lie.
    std::string FixedGalleriesRoot() const;

    // ---- Controls
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TLabel* LHeading = nullptr;
    TPanel* PMode = nullptr;
    TPanel* PFiles = nullptr;
    TPanel* PFormat = nullptr;
    // Mode step.
    controls::TxpRadioGroup* RGMode = nullptr;
    TLabel* LModeInfo = nullptr;
    TImage* IModeSample = nullptr;  // a gallery's look beside the mode choice
    TButton* BModeNext = nullptr;
    TButton* BModeHelp = nullptr;
    TButton* BModeCancel = nullptr;
    // Batch page.
    TPanel* PBatch = nullptr;
    TButton* BBrowseGroup = nullptr;
    TEdit* ETopFolder = nullptr;
    core::TCheckListBoxFix* LBFolders = nullptr;
    TButton* BCheckAll = nullptr;
    TButton* BUncheckAll = nullptr;
    TCheckBox* CBUseTemplates = nullptr;
    TButton* BBrowseTemplates = nullptr;
    TEdit* ETemplatePath = nullptr;
    controls::TxpPageControl* PCBatch = nullptr;
    controls::TxpRadioGroup* RGBatchSize = nullptr;
    controls::TxpRadioGroup* RGBatchQuality = nullptr;
    controls::TxpRadioGroup* RGBatchLayout = nullptr;
    controls::TxpRadioGroup* RGBatchColours = nullptr;
    TSpinEdit* SEBatchThumbs = nullptr;
    TSpinEdit* SEBatchWidth = nullptr;
    TSpinEdit* SEBatchHeight = nullptr;
    controls::TxpRadioGroup* RGBatchComments = nullptr;
    // Files step.
    TRadioButton* RBNew = nullptr;
    TRadioButton* RBExisting = nullptr;
    TEdit* ECurrent = nullptr;
    TLabel* LCurrentCount = nullptr;
    TEdit* ETitle = nullptr;
    TEdit* ELocation = nullptr;
    TButton* BBrowse = nullptr;
    TLabel* LLocationCount = nullptr;
    TCheckBox* CBCopy = nullptr;
    TPanel* PCopyChoice = nullptr;
    TRadioButton* RBCopyAll = nullptr;
    TRadioButton* RBCopyChecked = nullptr;
    TLabel* LCopyLabel = nullptr;
    controls::TxpRadioGroup* RGSize = nullptr;
    controls::TxpRadioGroup* RGQuality = nullptr;
    TCheckBox* CBKeepJpeg = nullptr;
    TLabel* LSizeLabel = nullptr;
    TCheckBox* CBAdvanced = nullptr;
    TButton* BCopyChosen = nullptr;
    TButton* BFilesHelp = nullptr;
    TButton* BFilesNext = nullptr;
    // Format step.
    controls::TxpRadioGroup* RGLayout = nullptr;
    TLabel* LLayoutLabel = nullptr;
    controls::TxpRadioGroup* RGColours = nullptr;
    TLabel* LColoursLabel = nullptr;
    TImage* ISample = nullptr;
    controls::TxpRadioGroup* RGComments = nullptr;
    TButton* BMake = nullptr;
    TButton* BDone = nullptr;
    TButton* BBack = nullptr;
    TButton* BCDBurn = nullptr;
    TButton* BFormatHelp = nullptr;

private:
    // TGalleryEditorHost
    TForm& EditorForm() override { return *this; }
    std::string EditorWebFolder() const override { return webFolder_; }
    void EditorSetWebFolder(const std::string& folder) override { SetWebFolder(folder); }
    std::string EditorSourceFolder() const override { return sourceFolder_; }
    bool& EditorAskForFolder() override { return askForFolder_; }
    TGallerySettings& EditorSettings() override { return gallery_; }
    TGalleryPageGenerator& EditorGenerator() override { return generator_; }
    bool& EditorSaved() override { return Saved; }
    bool& EditorPagesMade() override { return PagesMade; }
    void EditorLoadSettings() override { LoadGallerySettings(); }
    void EditorSaveSettings() override { SaveGallerySettings(); }
    // The window at the advanced mode's size with the instructions in front.
    void EnterAdvancedMode();

    void BuildControls();
    void BuildModeStep();
    void BuildBatchPage();
    void BuildFilesStep();
    void BuildFormatStep();
    void WireEvents();
    void FormCreate();
    bool CloseAllowed();
    void FormClose();
    void NewGalleryReset();
    void DestinationFromTitle();
    void RefreshCopyLabels();
    void RefreshLocationCount();
    void DrawSample();
    int CheckedCount() const;
    TCopyMode CopyMode() const;
    // The web location when it names a folder a gallery may be made in; else, after telling the
    // user, empty.
    std::string CheckedDestination();

    TGalleryPageGenerator generator_;
    TGallerySettings gallery_;
    database::TNotesDatabaseUse notesUse_;
    std::vector<std::string> sourceNames_;
    std::vector<bool> sourceChecked_;
    std::string sourceFolder_, webFolder_, documentsFolder_, galleriesRoot_;
    std::string lastValidDestination_;
    std::string topFolder_;
    std::vector<std::string> batchReport_;
    std::string batchListPage_;
    TWizardStep step_ = TWizardStep::Mode;
    bool askForFolder_ = true;
    bool typing_ = false;
    bool closed_ = false;
    bool batchRun_ = false;
    std::string lastStatus_;
    std::function<void(const std::string&)> previousStatus_;
    int previousHintPause_ = 500;
    std::unique_ptr<QObject> hintFilter_;
    std::unique_ptr<TGalleryAdvancedEditor> advanced_;
};

// Draws the sample picture of a simple layout (kLinkedLayout, kSplitLayout) in a colour scheme
// over the whole bitmap.
void DrawGallerySample(TBitmap& bitmap, int layout, int colours);

// The open wizard, or nullptr.
extern TFZarnellWebPage* FZarnellWebPage;

// Opens the wizard modally over the main window's folder and file list (names in the folder,
// with their check marks), through the one-tool-window guard.
void RunGalleryWizard(TControl* owner, const std::string& sourceFolder, const std::vector<std::string>& names,
                      const std::vector<bool>& checked);

}  // namespace publishing
