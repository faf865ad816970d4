// search_window_edit.cpp — the search window's editing and saving of the shown record, the search
// into the found list, the database operations (compact, delete) with the release and reopen around
// them, and closing.
#include <memory>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "core/base/text_helpers.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "database/hold_ui/attention_windows.h"
#include "database/records/field_lists.h"
#include "database/records/record_search.h"
#include "database/records_ui/batch_record_commands.h"
#include "database/search_ui/search_ui_helpers.h"
#include "database/search_ui/search_window.h"
#include "database/tools_ui/database_commands.h"
#include "database/tools_ui/share_entry_commands.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/tool_bar.h"
#include "platform/vcl/graphics/bitmap.h"

namespace database {

using namespace search_ui;

// ---- Editing ---------------------------------------------------------------------------------------

void TFZarnellDataBaseSearch::EditorFieldChanged(bool text) {
    // ReopenAfterOperation raises NavigationBusy around ShowFoundRecord, so field changes made
    // while a record is filled in are not taken for the user's edits. It is a counter and not a
    // flag: with nested fills, changes stay ignored until the outermost one has lowered it again.
    if (NavigationBusy > 0) return;  // a record is being shown
    SBUpdate->SetEnabled(true);
    SBUpdate->Font().SetStyle(fsBold);
    // The tag is only raised here. A change reported with `text` false enables saving but leaves
    // an earlier 1 in place, and SaveRecord hands the value to BuildEditedRecord.
    if (text) updateTag_ = 1;
}

// The enabled state of SBUpdate is itself the "unsaved edits" flag that UpdateEnabled reads.
// Calling this therefore drops the pending edits as far as the window is concerned, although the
// texts in the fields stay until a record is shown.
void TFZarnellDataBaseSearch::SetUpdateOff() {
    SBUpdate->SetEnabled(false);
    SBUpdate->Font().SetStyle(0);
    updateTag_ = 0;
}

bool TFZarnellDataBaseSearch::UpdateEnabled() const {
    return SBUpdate->Enabled();
}

int TFZarnellDataBaseSearch::UpdateTag() const {
    return updateTag_;
}

// Answers whether the caller may replace the shown record or let the database go. It is true when
// nothing was edited, when the edits were saved and when they were dropped. False means that
// SaveRecord failed: the edits are still open and the caller must stop.
bool TFZarnellDataBaseSearch::ConfirmRecordChanges() {
    if (!UpdateEnabled()) return true;
    const int answer = core::ShowMultiAsk("Record changed...", "You have edited the CURRENT record.",
                                          "If you want your changes saved, then click \"SAVE CHANGES\". If "
                                          "you don't want to save your changes, "
                                          "then click \"DON'T SAVE\".",
                                          core::mtWarning, 2, "+&Save changes", "-&Don't save");
    // The question may have opened while one of these buttons was held down, so all four are put
    // back up, whatever the answer was.
    for (TToolButton* b : {TBFirst, TBPrev, TBNext, TBLast}) b->SetDown(false);
    // Any answer but 1 counts as "Don't save".
    if (answer == 1) return SaveRecord();
    SetUpdateOff();  // the edits are dropped
    return true;
}

// Takes the texts as typed; SaveRecord has them checked by CheckRecordEdits. The file name is not
// among them, because a save is always made under RecordKey and never under the text of EFileName.
TRecordEdits TFZarnellDataBaseSearch::Edits() const {
    TRecordEdits e;
    e.Category = EDCategory->Text();
    e.Type1 = EDCat1->Text();
    e.Type2 = EDCat2->Text();
    e.Value1 = EDValue1->Text();
    e.Value2 = EDValue2->Text();
    e.DateTaken = EDDate->Text();
    e.Keywords = Memo1->Text();
    e.Notes = Memo2->Text();
    e.Deleted = CBDeleted->Checked();
    return e;
}

// SaveRecord calls this after the write but before it looks at the result, so the typed values are
// remembered even when the database refused them.
void TFZarnellDataBaseSearch::PushRecentEdits() {
    TFieldValueLists& lists = FieldValueLists();
    PushRecentValue(EDCategory->Text(), lists.RecentCategory);
    PushRecentValue(EDCat1->Text(), lists.RecentType1);
    PushRecentValue(EDCat2->Text(), lists.RecentType2);
    PushRecentValue(EDValue1->Text(), lists.RecentValue1);
    PushRecentValue(EDValue2->Text(), lists.RecentValue2);
    PushRecentValue(EDDate->Text(), lists.RecentDate);
    PushRecentKeywords(Memo1->Text());
}

// True means that no edits are pending any more, false that they stay open with SBUpdate still
// enabled. ConfirmRecordChanges passes this answer on, so a new failure path must choose between
// keeping the user on the record and letting the edits go.
bool TFZarnellDataBaseSearch::SaveRecord() {
    const TRecordEdits edits = Edits();
    std::string error;
    if (!CheckRecordEdits(edits, error)) {
        core::AskMessageDlg(error, core::mtInformation, core::mbOK);
        return false;
    }
    // A key that cannot be written will not become writable by asking again. The edits are dropped
    // and the answer is true, since false would hold the user on this record at every attempt to
    // move on or close.
    if (!RecordKeyWritable(RecordKey, edits.Deleted)) {
        core::AskMessageDlg(
            "The current record's filename field is INVALID. You will NOT be able to update this "
            "record." +
                CR + CR + "You should compact the database to remove these invalid records.",
            core::mtError, core::mbOK);
        SetUpdateOff();
        return true;
    }
    TNotesRecord record = BuildEditedRecord(RecordKey, edits, RecordCopy, updateTag_);
    // Taken before the write, so the kNotesLive test further down follows the user's edit whatever
    // the calls in between do to the record.
    const std::uint8_t flags = record.Flags();
    TNotesDatabase& db = SharedNotesDatabase();
    std::string folder = NotesKeyFolder(record.KeyView()), errorText;
    // Starts as a failure, so a call that leaves the result unset is not mistaken for a successful
    // save.
    std::uint16_t result = kNotesFailed;
    int answer = 0;
    WriteNotesRecordAndShareableEntry(answer, db, record, errorText, result,
                                      static_cast<std::uint8_t>(flags | kNotesReplaceFlags), folder);
    // A record to be marked deleted is written first, so that its edited texts are stored, and
    // deleted afterwards. If that second step fails, its result and text take the place of the
    // write's and the user is told, with the edits still open.
    if (result == kNotesOk && !(flags & kNotesLive)) {
        std::string deleteText;
        DeleteNotesRecord(db, record, folder, deleteText, result);
        if (result != kNotesOk) errorText = deleteText;
    }
    PushRecentEdits();
    if (result == kNotesCorrupted) {
        // The engine never writes over a damaged record: the edits are not stored, so they stay open.
        core::AskMessageDlg("The current record is damaged in the database and can NOT be updated." + CR +
                                CR + "Please COMPACT the database first, then make your changes again.",
                            core::mtError, core::mbOK);
        return false;
    }
    if (result != kNotesOk) {
        core::AskMessageDlg("The following error occured while accessing the database: (" +
                                core::IntToText(result) + ")" + CR + CR + errorText,
                            core::mtError, core::mbOK);
        return false;
    }
    // Refreshed only after success. The next save, CopyRecordClick and PasteRecordClick all start
    // from RecordCopy, so it must match what the database holds.
    RecordCopy = record;
    SetUpdateOff();
    return true;
}

// ---- Search ------------------------------------------------------------------------------------------

void TFZarnellDataBaseSearch::RGDeletedClick() {
    // Hiding the panel does not empty its fields; RunSearch passes their texts on in either case.
    PSearch->SetVisible(RGDeleted->ItemIndex() < kSearchDeletedRecords);
}

void TFZarnellDataBaseSearch::RunSearch(bool currentFolderOnly) {
    // Asked first because a search with matches ends by showing its first row over the current
    // record. If the save fails, the old found list is left as it was.
    if (!ConfirmRecordChanges()) return;
    TFieldValueLists& lists = FieldValueLists();
    PushRecentSearch(ESFileKey->Text(), lists.SearchFileName);
    PushRecentSearch(ESCategory->Text(), lists.SearchCategory);
    PushRecentSearch(ESCat1->Text(), lists.SearchType1);
    PushRecentSearch(ESCat2->Text(), lists.SearchType2);
    PushRecentSearch(ESValue1->Text(), lists.SearchValue1);
    PushRecentSearch(ESValue2->Text(), lists.SearchValue2);
    PushRecentSearch(ESDate->Text(), lists.SearchDate);
    PushRecentSearch(ESKeywords->Text(), lists.SearchKeywords);
    PushRecentSearch(ESNotes->Text(), lists.SearchNotes);

    ScreenCursor busy(crHourGlass);
    // While this is above zero FormCloseQuery refuses to close, so the list being filled outlives
    // the search. It is lowered on the last line of the method; a return added in between must
    // lower it too, or the window could no longer be closed.
    ++SearchBusy;
    core::EnableChildControls(this, 1, false);
    CLBFound->Items().Clear();
    // With sorting off, the rows keep the order in which the search adds them.
    CLBFound->SetSorted(false);

    TNotesSearchRequest request;
    request.SearchType = RGDeleted->ItemIndex();
    request.WordMode = RGAllAny->ItemIndex();
    request.AllFields = CBAllMatch->Checked();
    request.Texts[sfFileName] = ESFileKey->Text();
    request.Texts[sfCategory] = ESCategory->Text();
    request.Texts[sfType1] = ESCat1->Text();
    request.Texts[sfType2] = ESCat2->Text();
    request.Texts[sfValue1] = ESValue1->Text();
    request.Texts[sfValue2] = ESValue2->Text();
    request.Texts[sfDateTaken] = ESDate->Text();
    request.Texts[sfKeywords] = ESKeywords->Text();
    request.Texts[sfNotes] = ESNotes->Text();
    request.CurrentFolderOnly = currentFolderOnly;
    request.Files = FileList;
    request.Owner = this;
    // The search runs inside this call without going back to the message loop, so each progress
    // text has to be painted at once to be seen.
    request.Progress = [this](void*, int panel, const std::string& text) {
        SetStatus(panel, text);
        Repaint();
    };
    request.OnTargetRefused = [] { TooManySearchMatchesMessage(); };
    SearchNotesRecords(SharedNotesDatabase(), request, CLBFound->Items());

    core::EnableChildControls(this, 1, true);
    // Enabling the child controls can also turn on buttons that should be off. Paste is set again
    // from the clipboard here, SBUpdate by SetUpdateOff and the tag buttons by UpdateTagCount, so
    // these three must stay after the enabling.
    SBPaste->SetEnabled(RecordClipboard().Full);
    const int found = CLBFound->Items().Count();
    if (found > 0) {
        // Leaves exactly one row selected. TagRows asks about selected rows only from two upwards,
        // so tagging straight after a search covers the whole list without a question.
        CLBFound->ClearSelection();
        CLBFound->SetItemIndex(0);
        CLBFound->SetSelected(0, true);
        ReadSelectedRecord(false);
    }
    SetUpdateOff();
    SetStatus(1, "Found:" + core::IntToText(found));
    SetStatus(2, "Tagged:0");
    SetStatus(3, "Done Searching!");
    // A search at or above kSearchDeletedRecords is good for one run: the choice goes back to all
    // records. The click method is called by hand so that the search fields are surely visible
    // again.
    if (RGDeleted->ItemIndex() >= kSearchDeletedRecords) {
        RGDeleted->SetItemIndex(kSearchAllRecords);
        RGDeletedClick();
    }
    if (CLBFound->CanFocus()) CLBFound->SetFocus();
    UpdateTagCount();
    --SearchBusy;
}

// ---- Releasing the database around operations -------------------------------------------------------

void TFZarnellDataBaseSearch::ReleaseForOperation() {
    // Both the name and the position are noted while the database is still open. The name finds
    // the record again; the position is the fallback when the operation has moved or removed it.
    // Each call needs a ReopenAfterOperation after it.
    rememberedFile_ = EFileName->Text();
    rememberedPosition_ = GetNotesPosition(SharedNotesDatabase());
    DatabaseUse.CloseOnRelease = true;
    ReleaseNotesDatabase(DatabaseUse);
}

void TFZarnellDataBaseSearch::ReopenAfterOperation(bool clearLists) {
    DatabaseUse.CloseOnRelease = false;
    OpenNotesDatabase(DatabaseUse);
    TNotesDatabase& db = SharedNotesDatabase();
    TNotesRecord record;
    std::string folder, errorText;
    std::uint16_t result = kNotesFailed;
    MakeNotesKey(folder, record, rememberedFile_);
    // With no remembered name nothing is read, `result` stays kNotesFailed and the search by
    // position below takes over.
    if (!rememberedFile_.empty()) ReadNotesRecord(db, record, folder, errorText, result);
    const auto show = [this](const TNotesRecord& r) {
        ++NavigationBusy;
        ShowFoundRecord(r);
        ShownPosition = GetNotesPosition(SharedNotesDatabase());
        --NavigationBusy;
    };
    // A damaged record counts as found and is shown like an intact one, so the user stays where
    // they were.
    if (result == kNotesOk || result == kNotesCorrupted) {
        ShownPosition = GetNotesPosition(db);
        show(record);
    } else {
        std::int32_t number = 0;
        // Reading the next record moves on by one, so the position is set one lower. With 7
        // remembered it is set to 6, and the read lands on 7, where the vanished record's
        // neighbour may now be. If nothing can be read there, a step back and another forward are
        // tried.
        SetNotesPosition(db, rememberedPosition_ - 1);
        ReadNextNotesRecord(true, db, result, number, folder, record);
        if (result != kNotesOk) {
            ReadPreviousNotesRecord(true, db, result, number, folder, record);
            ReadNextNotesRecord(true, db, result, number, folder, record);
        }
        // The last resorts, in order: the record reached by position, then the first record, then
        // closing the window when the database has no records. Pending edits are dropped before
        // ShowFirst because the record they belonged to could not be found again.
        if (result == kNotesOk) {
            show(record);
        } else if (GetNotesRecordCount(db) > 0) {
            SetUpdateOff();
            ShowFirst();
        } else {
            Close();
        }
    }
    UpdateTagCount();
    // KeywordsClick hands this flag to LoadFieldLists; clearing it marks the lists as out of date
    // after an operation that may have changed many records.
    if (clearLists) ListsLoaded = false;
}

void TFZarnellDataBaseSearch::CompactClick() {
    // The question must come before the release, since saving needs the open database. A failed
    // save cancels the compaction.
    if (!ConfirmRecordChanges()) return;
    ReleaseForOperation();
    if (RunMaintenance) RunMaintenance();
    ReopenAfterOperation(true);
}

void TFZarnellDataBaseSearch::DeleteDatabaseClick() {
    if (!ConfirmRecordChanges()) return;
    // The window closes only when the call reports success; otherwise it stays open on the same
    // record.
    if (DeleteNotesDatabase("K7 - Tolvaro")) Close();
}

// ---- Closing ----------------------------------------------------------------------------------------

void TFZarnellDataBaseSearch::ExitClick(bool viewPhoto) {
    CurrentFile = viewPhoto ? EFileName->Text() : std::string();
    // Once this answers true SBUpdate is disabled, so the same question in FormCloseQuery passes
    // silently instead of being put twice. After a failed save the window stays open.
    if (ConfirmRecordChanges()) SetModalResult(mrOk);
}

void TFZarnellDataBaseSearch::EscapePressed() {
    // Asks only about leaving. Unsaved edits are left to FormCloseQuery, which can still keep the
    // window open.
    if (core::AskMessageDlg("Do you wish to EXIT this window?", core::mtConfirmation,
                            core::mbYes | core::mbNo) == mrYes)
        SetModalResult(mrOk);
}

void TFZarnellDataBaseSearch::FormCloseQuery(bool& canClose) {
    if (SearchBusy > 0) {
        core::AskMessageDlg(
            "Can't CLOSE this window yet, the search you requested is STILL in progress. Please wait "
            "for it to complete before exiting this window.",
            core::mtInformation, core::mbOK);
        canClose = false;
        return;
    }
    // `canClose` is only ever lowered here, so a refusal already made by the caller stands.
    if (!ConfirmRecordChanges()) canClose = false;
}

void TFZarnellDataBaseSearch::FormClose() {
    // RunDatabaseSearch calls this after the modal loop even if closing the window has already
    // done so. The guard keeps the database use from being released twice.
    if (closed_) return;
    closed_ = true;
    // Stopped first, so that no tick arrives once the database has been let go.
    Timer1->SetEnabled(false);
    ImageTemp->Picture().Assign(static_cast<const TGraphic*>(nullptr));
    // The database is released before `scope_` is reset at the end, so work that waited for the
    // database windows to leave finds this window's use already gone.
    DatabaseUse.CloseOnRelease = true;
    ReleaseNotesDatabase(DatabaseUse);
    DatabaseSearchWindow = {};
    // Leaving the database windows posts the rename broadcast when renames were deferred meanwhile.
    scope_.reset();
}

std::string RunDatabaseSearch(const std::string& currentFile, const std::vector<std::string>& files,
                              const std::function<void(TFZarnellDataBaseSearch&)>& prepare) {
    // If no new window could be made, the answer is empty, the same as after a plain "Exit", and
    // the caller has no other file to show.
    if (!core::CreateToolWindowOnce("TFZarnellDataBaseSearch", FZarnellDataBaseSearch)) return {};
    std::unique_ptr<TFZarnellDataBaseSearch> window(
        FZarnellDataBaseSearch);  // clears the reference when freed
    window->SetFileList(currentFile, files);
    // Runs after SetFileList and before the window is shown, so it can replace the test seams and
    // the file list for the whole session.
    if (prepare) prepare(*window);
    window->ShowModal();
    window->FormClose();
    // The getter returns a reference into the window, but this function returns by value, so the
    // name is copied out before the window is freed.
    return window->GetCurrentFile();
}

}  // namespace database
