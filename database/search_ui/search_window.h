// search_window.h — TFZarnellDataBaseSearch, the "DataBase Search" window: the full browser and
// editor of the notes database. It checks at start-up that the current folder's files have records,
// shows the current file's record, steps through the records in key order (the navigation buttons
// repeat while held), edits and saves the shown record, searches the database or the folder's
// records into the found list, and runs the operations on the tagged rows and on the shown record
// (search_window_list.cpp). While open it holds one use of the shared database, joins the database
// windows (the rename journal waits for it) and lets the records-needing-attention window show
// records in it.
//
// Paths are shown and handed on exactly as stored: on this file system another spelling names
// another file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "database/engine/database_windows.h"
#include "database/engine/shared_notes_database.h"
#include "database/search/search_rules.h"

class TEdit;
class TImage;
class TLabel;
class TMemo;
class TPicture;
class TStrings;
class TTimer;
class TToolBar;
class TToolButton;
namespace controls {
class TDsFancyButton;
class TxpButton;
class TxpCheckBox;
class TxpPanel;
class TxpRadioGroup;
class TxpStatusBar;
}  // namespace controls
namespace core {
class TCheckListBoxFix;
}

namespace database {

class TFieldPullDown;

// Draws the file's thumbnail into `picture` at the size of `panel` and reports problems: `problem`
// is set for a missing file; a file that cannot be drawn asks (while `keepShowing`) whether to keep
// reporting such files. `hintFix` adds the hints about "FIX" and "COMPACT".
struct TRecordPreviewRequest {
    std::string file;
    TControl* panel = nullptr;  // its size is the preview's (160 x 120 without one)
    bool hintFix = false;
};
// True when the file is missing (`problem`).
bool ShowRecordPreview(const TRecordPreviewRequest& request, TPicture& picture, bool& keepShowing);
void ShowRecordPreview(const std::string& file, TPicture& picture, TControl* panel, bool& problem,
                       bool& keepShowing, bool hintFix);

// Copies (mode 0) or moves (mode 1) files into a folder the user picks; see core::TransferFileList.
using TSearchTransferFn = std::function<bool(TForm* owner, const TStrings& files, int mode, TStrings& changes,
                                             const std::string& participle, const std::string& operation,
                                             const std::string& caption)>;

class TFZarnellDataBaseSearch : public core::TSnapForm {
public:
    explicit TFZarnellDataBaseSearch(TComponent* AOwner);
    ~TFZarnellDataBaseSearch() override;

    // ---- Called from outside ----
    void SetFileList(const std::string& currentFile, const std::vector<std::string>& files);
    // Empty after "Exit", the shown record's file after "Exit && View Photo".
    const std::string& GetCurrentFile() const { return CurrentFile; }
    void ShowRecordOfFile(const std::string& file);
    void DeferRenameUpdates();
    bool RenameUpdatesDeferred() const { return scope_ && scope_->Deferred(); }

    // ---- Start-up and showing ----
    void FormShow();
    void StartUp();  // WM_USER + 1
    void AddMissingFolderRecords();
    void ShowRecord(const TNotesRecord& record);
    void ShowFoundRecord(const TNotesRecord& record);
    void ReadSelectedRecord(bool fromCaller);
    void ClearEditor();

    // ---- Navigation ----
    using NotesReader = void (*)(bool byIndex, database::TNotesDatabase& db, std::uint16_t& result,
                                 std::int32_t& recordNumber, std::string& folder,
                                 database::TNotesRecord& record);
    void Navigate(NotesReader read, NotesReader atEnd, bool fromShown);
    void ShowFirst();     // WM_USER + 5
    void ShowPrevious();  // WM_USER + 4
    void ShowNext();      // WM_USER + 3
    void ShowLast();      // WM_USER + 6
    void RecordNumberChanged();
    void NavigationDown(int move);
    void NavigationTick();
    void NavigationUp();

    // ---- Editing ----
    void EditorFieldChanged(bool text);
    void SetUpdateOff();
    bool UpdateEnabled() const;
    int UpdateTag() const;
    bool ConfirmRecordChanges();
    bool SaveRecord();

    // ---- Search ----
    void RunSearch(bool currentFolderOnly);
    void RGDeletedClick();

    // ---- Closing and the database ----
    void ExitClick(bool viewPhoto);
    void EscapePressed();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void CompactClick();
    void DeleteDatabaseClick();
    void ReleaseForOperation();
    void ReopenAfterOperation(bool clearLists);

    // ---- The found list and the operations (search_window_list.cpp) ----
    void UpdateTagCount();
    void TagRows(TTagAction action);
    void FoundListClick();
    void FoundListOpen();
    void DeleteTaggedClick();
    void UnDeleteTaggedClick();
    void TransferTagged(int mode);
    void OnHoldTaggedClick();
    void BatchTaggedClick();
    void OnHoldShownClick();
    void FixClick();
    void ExploreClick();
    void CopyRecordClick();
    void PasteRecordClick();
    void KeywordsClick();
    void PreviewDblClick();
    int TaggedCount() const;
    // The row text as drawn: the key shortened to the list's width less 40 pixels.
    std::string RowText(int index) const;

    void SetStatus(int panel, const std::string& text);

    // ---- Test seams ----
    // Milliseconds of a steady clock (the folder check's 3 s).
    std::function<std::uint32_t()> Clock;
    TSearchTransferFn TransferFileList;
    // The maintenance window (default RunDatabaseMaintenance with the settings folder, which holds
    // "Tolvaro.ini").
    std::function<void()> RunMaintenance;
    // Explores a folder (default core::ExploreFolder).
    std::function<void(const std::string& folder)> Explore;

    // ---- State ----
    std::vector<std::string> FileList;
    std::string CurrentFile;
    std::vector<std::string> AddedFiles;
    TNotesRecord RecordCopy;
    std::string RecordKey;
    std::int32_t ShownPosition = 0;
    int NavigationBusy = 0;
    int SearchBusy = 0;
    bool Ready = false;
    bool ListsLoaded = false;
    bool KeepPreviewErrors = true;
    TNavigationRepeat Repeat;
    TNotesDatabaseUse DatabaseUse;
    std::string RowPadding;

    // ---- Components ----
    controls::TxpPanel* PLeft = nullptr;
    TMemo* MInfo = nullptr;
    controls::TxpRadioGroup* RGDeleted = nullptr;
    controls::TxpPanel* PSearch = nullptr;
    TEdit *ESFileKey = nullptr, *ESCategory = nullptr, *ESCat1 = nullptr, *ESCat2 = nullptr;
    TEdit *ESValue1 = nullptr, *ESValue2 = nullptr, *ESDate = nullptr, *ESKeywords = nullptr,
          *ESNotes = nullptr;
    controls::TxpCheckBox* CBAllMatch = nullptr;
    controls::TxpRadioGroup* RGAllAny = nullptr;
    controls::TxpButton* BSearch = nullptr;
    controls::TxpButton* BSearchFilesList = nullptr;
    controls::TDsFancyButton *SBHelp1 = nullptr, *SBDel = nullptr, *SBCompact = nullptr;
    controls::TxpButton* SButton1 = nullptr;
    controls::TxpButton* SpeedButton1 = nullptr;
    controls::TxpPanel* PRight = nullptr;
    TLabel* Label1 = nullptr;
    controls::TxpPanel* PEditor = nullptr;
    TEdit* EFileName = nullptr;
    TEdit *EDCategory = nullptr, *EDCat1 = nullptr, *EDCat2 = nullptr, *EDValue1 = nullptr,
          *EDValue2 = nullptr, *EDDate = nullptr;
    TMemo *Memo1 = nullptr, *Memo2 = nullptr;
    controls::TxpCheckBox* CBDeleted = nullptr;
    controls::TDsFancyButton* SBUpdate = nullptr;
    TEdit* ERecNum = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton *TBFirst = nullptr, *TBPrev = nullptr, *TBNext = nullptr, *TBLast = nullptr;
    controls::TxpPanel* PImage2 = nullptr;
    TImage* ImageTemp = nullptr;
    controls::TxpButton* SBKeywords = nullptr;
    controls::TDsFancyButton *SBOnHold2 = nullptr, *SBFix = nullptr, *SBExplore = nullptr, *SBCopy = nullptr,
                             *SBPaste = nullptr;
    controls::TxpPanel* Panel4 = nullptr;
    core::TCheckListBoxFix* CLBFound = nullptr;
    controls::TDsFancyButton *TBTagAll = nullptr, *TBTagXor = nullptr, *TBNoTags = nullptr;
    controls::TDsFancyButton *TBDelete = nullptr, *TBUnDelete = nullptr, *TBCopy = nullptr, *TBMove = nullptr,
                             *TBOnHold = nullptr, *TBTagged = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
    TTimer* Timer1 = nullptr;

private:
    void BuildSearchSide();
    void BuildEditor();
    void BuildFoundList();
    void ShowCorruptedRecordNotice();
    TRecordEdits Edits() const;
    void PushRecentEdits();
    void AfterMove(std::uint16_t result, const TNotesRecord& record, bool positionBefore);
    void ShowMoved(const TNotesRecord& record);
    std::vector<std::string> TaggedRows() const;
    void ShowSelectedAgain();
    void AddToOnHold(const std::vector<std::string>& files);
    bool RequireTags();

    std::unique_ptr<DatabaseWindowScope> scope_;
    std::unique_ptr<TFieldPullDown> pullDown_;
    std::string rememberedFile_;
    std::int32_t rememberedPosition_ = 0;
    int updateTag_ = 0;
    bool closed_ = false;
};

// The open search window (nullptr when none); the tool-window guard keeps it to one.
extern TFZarnellDataBaseSearch* FZarnellDataBaseSearch;

// The main window's "Database Advanced Record Editor / Searching": opens the window once, modally,
// over the current file and the folder's files; answers the file to show afterwards (empty for none).
std::string RunDatabaseSearch(const std::string& currentFile, const std::vector<std::string>& files,
                              const std::function<void(TFZarnellDataBaseSearch&)>& prepare = {});

}  // namespace database
