// burn_wizard.h — TFZarnellCDBurn, the "CD-ROM Burn - Wizard": up to nine pages that ask what goes
// on a disc (the current folder, any folder, or web galleries made before; all or only the tagged
// files; comment files; which sub-folders or galleries; the volume name), show the room the job
// needs on a CD and a DVD, build the thumbnail cache that goes along, and hand the finished job to
// the main window.
//
// The main window calls SetSource, ShowModal and, after mrOk, GetBurnJob. The viewer cannot go on
// the disc as a program that starts by itself (discs are not started by the desktop, and the
// program needs the system's libraries), so "Include Tolvaro" is shown unticked and disabled; a
// web-gallery job still takes the program along as its pages' viewer.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "mainwindow/model/cd_burn_disc.h"
#include "publishing/burn_select/burn_plan.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TMemo;
class TPanel;

namespace controls {
class TDsFancyButton;
class TxpRadioGroup;
class TxpStatusBar;
}  // namespace controls
namespace core {
class SmoothProgressBar;
class TFZarnellCancel;
}  // namespace core

namespace publishing {

class TBurnFolderList;

// What the wizard asks of the main window; an empty slot keeps its stated default.
struct BurnWizardServices {
    // The main window's "Auto Web Page Gallery Creation" (default: the web tool does nothing).
    std::function<void()> AutoWebPageCreation;
    // The room the program's own files take on a disc that carries the viewer, in KB (default:
    // the fixed kViewerKB).
    std::function<std::int64_t()> ProgramFilesKB;
};
extern BurnWizardServices BurnWizardHooks;

// Posted to the wizard itself: check gallery item wParam / browse for the main folder.
inline constexpr unsigned WM_BURN_CHECK_GALLERY = 0x400 + 1;
inline constexpr unsigned WM_BURN_BROWSE = 0x400 + 2;

// The disc's thumbnail cache is kept by the name of the run's temporary folder, so the main window
// finds it there after the wizard is gone; failed pictures are remembered for the whole run.
std::set<std::string>& CdThumbnailFailures();

// The program's folder listing as the selection reads it.
TBurnDisk ProgramBurnDisk();

class TFZarnellCDBurn : public core::TSnapForm {
public:
    explicit TFZarnellCDBurn(TComponent* AOwner);
    ~TFZarnellCDBurn() override;
    std::string ClassName() const override { return "TFZarnellCDBurn"; }

    // ---- What the main window hands over and takes back
    // The current folder, the slide show's music name and the ticked names of the file list.
    void SetSource(const std::string& currentFolder, const std::string& musicName,
                   const std::vector<std::string>& taggedNames);
    mainwindow::TCdBurnJob GetBurnJob();

    // ---- Pages
    int Page() const { return page_; }
    void ShowPage(int page);
    void NextClick();
    void PrevClick();
    void WhatToBurnClick();
    void BrowseClick();
    void ExploreWebClick();
    void WebToolClick();
    void HelpClick();
    void VolumeChange();
    void UpdateViewerOptions();
    void TagButtonClick(int how);  // 0 all, 1 flip, 2 none
    // The gallery check of folder item `index` (it is unticked when incomplete).
    void CheckGallery(int index);

    // ---- The estimate
    void FillFolderList();
    void FillFolderSizes();
    void UpdateSpaceGauges();
    void BuildThumbnailsForCD();
    std::vector<std::string> GetWebGalleryFolders() const;
    const TBurnPlan& Plan() const { return plan_; }
    int Mode() const;
    const std::string& MainFolder() const { return mainFolder_; }
    const std::string& GalleriesFolder() const { return galleriesFolder_; }
    std::string StatusText() const;

    // ---- Controls (names of the form)
    TPanel* PanelLeft = nullptr;
    TImage* ImageLeft = nullptr;
    controls::TDsFancyButton* DsFancyButton1 = nullptr;
    TPanel* PanelBottom = nullptr;
    TButton* bPrev = nullptr;
    TButton* bNext = nullptr;
    TButton* bCancel = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TPanel* Pages[10] = {};  // 1 to 9
    controls::TxpRadioGroup* RGWhatToBurn = nullptr;
    TButton* SBBrowse = nullptr;
    TButton* BExploreWeb = nullptr;
    TButton* SBWeb = nullptr;
    controls::TxpRadioGroup* RGUseTagged = nullptr;
    TCheckBox* CBTolvaro = nullptr;
    TCheckBox* CBAutoStart = nullptr;
    TCheckBox* CBBackgroundMusic = nullptr;
    TComboBox* CBDelay = nullptr;
    TLabel* LViewerNote = nullptr;
    TCheckBox* CBIncludeComments = nullptr;
    TLabel* LSubFolders = nullptr;
    TLabel* LFolder = nullptr;
    TLabel* LWWW = nullptr;
    TLabel* LNoFolders = nullptr;
    TBurnFolderList* LVFolders = nullptr;
    TButton* SBTagsOn = nullptr;
    TButton* SBTagsFlip = nullptr;
    TButton* SBTagsOff = nullptr;
    TLabel* L47GB = nullptr;
    TLabel* L700 = nullptr;
    core::SmoothProgressBar* G47GB = nullptr;
    core::SmoothProgressBar* G700 = nullptr;
    core::SmoothProgressBar* GThmDB = nullptr;
    TLabel* LSpaceError = nullptr;
    TMemo* MExcluded = nullptr;
    TEdit* EVolume = nullptr;

    // Tests put their own folders and listing.
    void SetGalleriesFolder(const std::string& folder) { galleriesFolder_ = folder; }

private:
    void BuildControls();
    void BuildPages();
    void BuildFolderPage(TPanel* page);
    void ConnectEvents();
    void FormCreate();
    void UpdatePageTwo(bool clicked);
    void SetMainFolder(const std::string& folder);
    void ChoicesToPlan();
    void LeavePageSix();
    void LeavePageSeven();
    void FillExcludedList();
    void FolderTickChanged(int index);
    bool AskCreateThumbnails();
    void ThumbnailProgress(const std::string& fileName, int index, bool& stop, int percent);

    TBurnPlan plan_;
    int page_ = 1;
    std::string currentFolder_, browseFolder_, mainFolder_;
    std::string musicName_ = "Zarnell1.Wav";
    std::string documentsFolder_, galleriesFolder_;
    std::string galleryPage_;
    std::vector<bool> rememberedTicks_;
    bool excludedShown_ = false;
    int busy_ = 0;
    int filling_ = 0;
    bool browsing_ = false;
    bool volumeFixing_ = false;
    core::TFZarnellCancel* progress_ = nullptr;
    int lastProgressPercent_ = -1;
};

}  // namespace publishing
