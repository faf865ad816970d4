// reorg_window.h — TREorgMenu, the maintenance window "Verify / Compact / Fix the database": the
// function choice, Start/Stop, the processing panel with its counters, and the questions and
// lists of a run (errors with "Skip Displaying Errors", the resolve offer, the removed list).
//
// RunDatabaseMaintenance opens it once (the tool-window guard), modally, and records a completed
// compaction in "Tolvaro.ini".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "database/engine/database_windows.h"
#include "database/verify/reorg_work.h"

class TLabel;
namespace controls {
class TxpButton;
class TxpPanel;
class TxpRadioGroup;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}

namespace database {

class TREorgMenu : public core::TSnapForm {
public:
    explicit TREorgMenu(TComponent* AOwner);
    ~TREorgMenu() override;

    // Start, or Stop while a run goes on.
    void BStartStopClick();
    // The function choice: the labels that apply to it, the record count.
    void RGFunctionClick();
    void ResetPanel();
    bool Running() const { return running_; }
    bool Completed() const { return completed_; }
    // The rename journal waits until the window closes.
    void DeferRenameUpdates();
    bool RenameUpdatesDeferred() const { return scope_ && scope_->Deferred(); }
    // Lets the registry go: the rename broadcast is posted now when updates were deferred.
    void LeaveDatabaseWindows() { scope_.reset(); }

    // The reporting methods of a run.
    void ReorgProgress(std::int32_t recordNumber);
    void ShowReorgStatus(const std::string& text);
    void ShowReorgError(const std::string& text);

    // Test seam: makes a step of the pair replacement fail.
    std::function<bool(NotesSwapStep)> SwapFault;
    // Test seam: the orphan resolving of a run (default: the offer and the resolve windows).
    std::function<void(TOrphanResolution&)> ResolveOrphans;
    const TReorgOutcome& LastOutcome() const { return outcome_; }

    controls::TxpPanel* xpPanel1 = nullptr;
    controls::TxpRadioGroup* RGFunction = nullptr;
    controls::TxpButton* BStartStop = nullptr;
    controls::TxpButton* Button2 = nullptr;
    controls::TxpButton* SBHelp = nullptr;
    controls::TxpPanel* PProcessing = nullptr;
    TLabel *LLTotal = nullptr, *LTotal = nullptr, *LLNumber = nullptr, *LNumber = nullptr;
    TLabel *LLError = nullptr, *LError = nullptr, *LLStatus = nullptr, *LStatus = nullptr;
    TLabel *LRecordsRemoved = nullptr, *LRemoved = nullptr, *LRecordsKept = nullptr, *LAdded = nullptr;
    TLabel *LRecordsReLinked = nullptr, *LReLinked = nullptr, *LProgress = nullptr;
    core::SmoothProgressBar* ProgressBar1 = nullptr;

private:
    void ThrottledRepaint();
    void OfferResolveOrphans(TOrphanResolution& resolution);
    void ShowRemovedList(const std::vector<std::string>& lines);

    std::unique_ptr<DatabaseWindowScope> scope_;
    std::int32_t total_ = 0;
    int removed_ = 0, kept_ = 0;
    int repaintCounter_ = 0;
    bool forceRepaint_ = false;
    bool skipErrors_ = false;
    bool running_ = false;
    bool completed_ = false;
    TReorgOutcome outcome_;
};

// The form reference of the open maintenance window (nullptr when none).
extern TREorgMenu* REorgMenu;

// Opens the maintenance window modally (nothing when it is already open); "Compact (remove
// deletions)" preselected when asked. A completed compaction writes the time to [DataBase]
// "LastCompressed" of "Tolvaro.ini" in `settingsFolder`. `prepare` runs on the window before it
// is shown (tests).
void RunDatabaseMaintenance(bool preselectCompactRemove, const std::string& settingsFolder,
                            const std::function<void(TREorgMenu&)>& prepare = {});

// The question of the removed list's close: 6 closes, 7 stays open to save.
int AskSaveRemovedList();

}  // namespace database
