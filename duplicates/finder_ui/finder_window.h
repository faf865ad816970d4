// finder_window.h — TFZarnellDuplicates, "Search For Duplicate Images": the option pages on the
// left, the results pane (report, thumbnail strip, preview) on the right, "&Start Search" and
// "Quit Now" below. StartSearch runs the wizard first and then shows the window modally; a finished
// wizard starts the search as soon as the window shows. The run itself is RunDuplicateSearch's;
// this window locks its controls around it and gives it its progress window and report.
//
// What the finder reaches outside its own subsystem goes through DuplicateFinderHooks(): the
// results pane's preview slots, the exact-duplicate clean-up window and the database maintenance.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/quick_signature.h"
#include "duplicates/finder/search_run.h"
#include "duplicates/report_ui/search_results_pane.h"
#include "duplicates/wizard_ui/search_option_controls.h"

class TLabel;
class TMenuItem;
class TPopupMenu;
namespace controls {
class TTabSheet;
class TxpButton;
class TxpPageControl;
class TxpStatusBar;
}  // namespace controls
namespace core {
class SmoothProgressBar;
class TFZarnellCancel;
}  // namespace core

namespace duplicates {

class TFZarnellDupWizard;

struct DuplicateFinderSlots {
    // Copied into each finder window's results pane.
    ReportPaneSlots Pane;
    // The exact-duplicate clean-up window over the result files and their sizes, modal: true when
    // it cleaned up (the finder then closes). Empty: "Twinseek / Clean-Up Wizard" opens nothing.
    std::function<bool(std::vector<std::string>& files, const std::vector<int>& groups,
                       const std::vector<std::int64_t>& sizes)>
        ExactCleanup;
    // The database verify and compact window that the appearance search offers a month after the
    // last compaction; it records the compaction in the settings folder it is given. Empty: the
    // offer opens nothing.
    std::function<void(bool compactPreselected, const std::string& settingsFolder)> RunDatabaseMaintenance;
};
DuplicateFinderSlots& DuplicateFinderHooks();

class TFZarnellDuplicates : public core::TSnapForm {
public:
    explicit TFZarnellDuplicates(TComponent* AOwner);
    ~TFZarnellDuplicates() override;
    std::string ClassName() const override { return "TFZarnellDuplicates"; }

    // The main window's entry: the wizard, then (unless it was cancelled) this window, modal.
    // Answers the custom folder's text.
    std::string StartSearch(const std::string& folder, const std::vector<TSearchFile>& tagged);

    // "&Start Search".
    void SBSearchClick();
    // "Clear All Fingerprints".
    void SBDBDeleteClick();
    // The close question after a long search: true when the window may close.
    bool CanClose();
    void RGHowClick();
    void RGCloseNessClick();
    void UpdateButtons();
    // The splitter over the thumbnail strip: the strip keeps at least kMinStripHeight pixels
    // (and the report list its own minimum).
    void Splitter2CanResize(int& newSize, bool& accept) const;
    static constexpr int kMinStripHeight = 100;

    // ---- Seams for tests ----
    // The parts of the run's ports that come from outside (system, fingerprint sources and
    // database, clock); the window fills the progress, prompts, report and slots.
    TSearchRunPorts RunPorts;
    std::function<TDateTime()> Clock;
    // The fingerprint reset with its progress (default: the shared database's ClearAllFingerprints).
    std::function<void(const database::NotesProgressFn& progress)> ClearFingerprints;

    const TSearchRunResult& LastRun() const { return lastRun_; }
    TSearchOptions Options() const { return Controls.Read(); }
    bool StartAtOnce() const { return startAtOnce_; }
    int TaggedCount() const { return static_cast<int>(tagged_.size()); }

    TSearchOptionControls Controls;
    controls::TxpPageControl* PageControl1 = nullptr;
    controls::TTabSheet* TSWhere = nullptr;
    controls::TTabSheet* TSHow = nullptr;
    controls::TTabSheet* TSHowClose = nullptr;
    controls::TTabSheet* TSExact = nullptr;
    controls::TxpButton* SBSearch = nullptr;
    controls::TxpButton* xpButton1 = nullptr;
    controls::TxpButton* SBDBDelete = nullptr;
    core::SmoothProgressBar* Gauge1 = nullptr;
    controls::TxpButton* SBHelp = nullptr;
    controls::TxpButton* SBHelp1 = nullptr;
    controls::TxpButton* SBHelp2 = nullptr;
    controls::TxpButton* SBHelp3 = nullptr;
    controls::TxpButton* SBHelp4 = nullptr;
    TLabel* LResults = nullptr;
    TSearchResultsPane* Pane = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;

private:
    void BuildOptionPages();
    void BuildPopupMenu();
    void FormShow();
    void ShowHowPages(bool bringToFront);
    TSearchRunPorts MakeRunPorts();
    void LockForRun(bool locked);
    void ReleaseDatabase();

    std::string currentFolder_;
    std::vector<TSearchFile> tagged_;
    std::unique_ptr<core::TFZarnellCancel> progress_;
    database::TNotesDatabaseUse databaseUse_;
    TSearchRunResult lastRun_;
    TSearchHow lastHow_ = TSearchHow::NameDateSize;
    bool searched_ = false;
    bool startAtOnce_ = false;
    bool running_ = false;
    bool databaseOpen_ = false;
};

// OpenDuplicateFinder: the finder through the one-tool-window guard, freed afterwards; answers the
// chosen folder ("" when another tool window was open).
std::string OpenDuplicateFinder(const std::string& folder, const std::vector<TSearchFile>& tagged);

}  // namespace duplicates
