// exact_cleanup_window.h — TFZarnellDupExact, "Remove Exact Duplicates You Don't Want Anymore": the
// clean-up of the sets of identical files an exact-copies search found. First the protected-folder
// page, then the un-cleaned and the to-be-cleaned sets side by side with a preview each: manual
// clean with the "Automatic-Learning" of similar sets, auto clean, revert, and Apply, which sends
// the files to the trash inside one delete batch and puts shortcuts to the kept file in their place.
// The sets and their rules are TSetsData's (duplicates/cleanup); this window shows them and asks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "duplicates/cleanup/cleanup_apply.h"
#include "duplicates/cleanup/cleanup_sets.h"

class TCheckBox;
class TImage;
class TLabel;
class TListView;
class TMemo;
class TPanel;
namespace controls {
class TxpButton;
}
namespace core {
class TCheckListBoxFix;
class SmoothProgressBar;
}  // namespace core

namespace duplicates {

// What the clean-up needs of later subsystems.
struct ExactCleanupSlots {
    // Opens the large preview window of a picture.
    std::function<void(const std::string& file, const std::string& caption)> ShowImagePreview;
};
extern ExactCleanupSlots ExactCleanupHooks;

// Opens the clean-up window modally on the exact search's result lists: the files in report order
// (Apply writes the path of the shortcut that replaced a file into its entry), each file's group
// number (consecutive files of one group form a set) and its size. True when files were removed;
// the duplicate finder then closes.
bool ShowExactDuplicateCleanup(TComponent* owner, std::vector<std::string>& resultFiles,
                               const std::vector<int>& resultGroups,
                               const std::vector<std::int64_t>& resultSizes);

inline constexpr const char* kCleanupCaption = "Remove Exact Duplicates You Don't Want Anymore";

class TFZarnellDupExact : public core::TSnapForm {
public:
    TFZarnellDupExact(TComponent* AOwner, std::vector<std::string>& files, const std::vector<int>& groups,
                      const std::vector<std::int64_t>& sizes);
    ~TFZarnellDupExact() override;
    std::string ClassName() const override { return "TFZarnellDupExact"; }

    // One side of the set pages: its list of sets and what shows them.
    struct Side {
        TSetsData* Sets = nullptr;
        TPanel* Panel = nullptr;
        TLabel* Title = nullptr;
        TLabel* SetLabel = nullptr;
        TLabel* Header = nullptr;
        TListView* List = nullptr;
        controls::TxpButton* First = nullptr;
        controls::TxpButton* Previous = nullptr;
        controls::TxpButton* Next = nullptr;
        controls::TxpButton* Last = nullptr;
        TImage* Preview = nullptr;
        TLabel* Status = nullptr;
        TLabel* Resolution = nullptr;
        TLabel* Date = nullptr;
        TLabel* Time = nullptr;
        TLabel* Size = nullptr;
        TLabel* LinkDate = nullptr;
        TLabel* LinkSize = nullptr;
        TMemo* Comment = nullptr;
        std::string PreviewFile;
    };

    // The start after the window shows: the protected page and the introduction.
    void StartUp();
    // The buttons, callable directly.
    void BContinueClick();
    void BProtectedClick();
    void BKeepClick();
    void BAutoCleanClick();
    void BRevertClick();
    void BApplyClick();
    // The legend check boxes refuse clicks.
    void LegendClicked(TCheckBox* box);
    // The closing road: the question (false keeps the window open), then the statistics.
    bool FormCloseQuery();
    void FormClose();

    // The selected row of a side (-1 none), selecting one, and its preview.
    int SelectedRow(const Side& side) const;
    void SelectRow(Side& side, int row);
    void ShowPreview(Side& side, const std::string& file);
    void OpenLargePreview(const Side& side);

    TSetsData& Unclean() { return unclean_; }
    TSetsData& Clean() { return clean_; }
    const TCleanupCounters& Counters() const { return counters_; }
    bool FilesRemoved() const { return counters_.FilesRemoved > 0; }
    bool OnSetPages() const;
    // The folder of each line of LBProtected.
    const std::vector<std::string>& ProtectedFolders() const { return folders_; }

    // Protected page.
    TPanel* PProtected = nullptr;
    TLabel* LProtected = nullptr;
    core::TCheckListBoxFix* LBProtected = nullptr;
    TCheckBox* CB1 = nullptr;
    TCheckBox* CB2 = nullptr;
    TCheckBox* CB3 = nullptr;
    controls::TxpButton* BContinue = nullptr;
    controls::TxpButton* BHelpProtected = nullptr;
    // Set pages.
    TPanel* PSets = nullptr;
    Side UncleanSide;
    Side CleanSide;
    controls::TxpButton* BKeep = nullptr;
    controls::TxpButton* BAutoClean = nullptr;
    controls::TxpButton* BProtected = nullptr;
    core::SmoothProgressBar* Gauge = nullptr;
    controls::TxpButton* BRevert = nullptr;
    controls::TxpButton* BApply = nullptr;
    TLabel* LToBeRemoved = nullptr;
    TLabel* LToBeRecovered = nullptr;
    TLabel* LRemoved = nullptr;
    TLabel* LCommentsRemoved = nullptr;
    TLabel* LRecovered = nullptr;
    TCheckBox* CBUseSC = nullptr;
    controls::TxpButton* BHelp = nullptr;
    controls::TxpButton* BExit = nullptr;

    // Whether a failed preview shows the thumbnail error (Cancel in it: not again in this window).
    bool ShowThumbnailErrors = true;

private:
    void MakeProtectedPage();
    void ShowPage(bool sets);
    void MakeSide(Side& side, TSetsData& sets, int left, const char* title);
    void FillSide(Side& side);
    void DrawRow(Side& side, int index, bool selected);
    void RowSelected(Side& side);
    void RefreshLabels();
    void ShowCounters();
    void SetButtonsForRun(bool running, controls::TxpButton* runButton, const std::string& runCaption);
    TProtectedList ProtectedFromChecks() const;
    void LegendRefused();
    void AfterMove();
    std::vector<TSetRow> rowsOf(const Side& side) const;

    std::vector<std::string>& files_;
    std::vector<int> groups_;
    std::vector<std::int64_t> sizes_;
    TSetsData unclean_;
    TSetsData clean_;
    std::vector<std::string> folders_;
    std::vector<TSetRow> uncleanRows_, cleanRows_;
    TCleanupCounters counters_;
    bool cancel_ = false;
    bool running_ = false;
    bool continued_ = false;
    bool legendBusy_ = false;
    std::string autoCaption_, applyCaption_;
};

}  // namespace duplicates
