// batch_edit_window.h — TFZarnellDatabaseEdit, the "DataBase Batch Record Editor": sets one field
// of the records of many files to one text, appends a text to their Keywords or Notes, or removes
// their records. The main window opens it over its tagged files (with "Batch Delete"), the search
// window and the photos-on-hold window over their tagged rows. While open it joins the database
// windows, so the rename journal waits until it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "database/engine/database_windows.h"

class TEdit;
class TLabel;
class TMemo;
namespace controls {
class TDsFancyButton;
class TxpPanel;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}

namespace database {

// The modal result of "Close".
inline constexpr int kBatchEditClosed = 999;

class TFZarnellDatabaseEdit : public core::TSnapForm {
public:
    explicit TFZarnellDatabaseEdit(TComponent* AOwner);
    ~TFZarnellDatabaseEdit() override;

    // The files whose records change; without `showBatchDelete` "Batch Delete" is hidden;
    // `fromSearchWindow` goes on to the list of problem records the append may show.
    void SetFileList(const std::vector<std::string>& files, bool showBatchDelete, bool fromSearchWindow);
    void DeferRenameUpdates();
    bool RenameUpdatesDeferred() const { return scope_ && scope_->Deferred(); }

    void FormShow();
    // WM_USER + 1: the empty-list and database-off notices close the window.
    void StartUp();
    // One of the ten field buttons: set (fields 0 to 7) or append (fields 6 and 7).
    void BatchFieldOperation(bool append, int field, const std::string& text);
    void BatchDeleteClick();
    // The engine's progress: -1 shows the gauge, -2 hides it, 0 or more sets it.
    void ShowBatchProgress(const std::string& text, int value);
    // The last outcome of AppendTextToTaggedRecords (-1 before any).
    int LastOutcome() const { return lastOutcome_; }

    const std::vector<std::string>& FileList() const { return files_; }
    bool FromSearchWindow = false;

    controls::TxpPanel* xpPanel1 = nullptr;
    TEdit *ECategory = nullptr, *ECat1 = nullptr, *ECat2 = nullptr, *EValue1 = nullptr, *EValue2 = nullptr,
          *EDate = nullptr;
    TMemo *MKeyWords = nullptr, *MNotes = nullptr;
    controls::TDsFancyButton *SpeedButton15 = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr,
                             *SpeedButton3 = nullptr, *SpeedButton4 = nullptr, *SBDate = nullptr,
                             *SBKeywords = nullptr, *SBNotes = nullptr, *SBKeywordsAppend = nullptr,
                             *SBNotesAppend = nullptr, *SBDelete = nullptr, *BClose = nullptr,
                             *SBHelp1 = nullptr;
    core::SmoothProgressBar* Gauge1 = nullptr;
    TMemo* Memo1 = nullptr;
    TLabel* Label8 = nullptr;

private:
    void SetMaxLengths();

    std::unique_ptr<DatabaseWindowScope> scope_;
    std::vector<std::string> files_;
    int lastOutcome_ = -1;
};

// Opens the editor once (the tool-window guard), modally, over the files; answers its modal result
// (0 when it was already open). `prepare` runs on the window before it is shown (tests).
int RunBatchRecordEditor(const std::vector<std::string>& files, bool showBatchDelete, bool fromSearchWindow,
                         const std::function<void(TFZarnellDatabaseEdit&)>& prepare = {});

// The form reference of the open editor (nullptr when none).
extern TFZarnellDatabaseEdit* FZarnellDatabaseEdit;

}  // namespace database
