// search_window_list.cpp — the search window's found list (rows, tags) and the operations on the
// tagged rows and on the shown record: mark deleted or live, copy or move the files, put them on
// hold, the batch editor, relink a record to a file, explore its folder, the record clipboard and
// the keyword list.

#include <algorithm>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/change_entries.h"
#include "core/base/text_helpers.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/hold_ui/attention_windows.h"
#include "database/hold_ui/on_hold_window.h"
#include "database/records/field_lists.h"
#include "database/records_ui/batch_record_commands.h"
#include "database/records_ui/field_pull_down.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/search_ui/search_ui_helpers.h"
#include "database/search_ui/search_window.h"
#include "database/verify_ui/resolve_windows.h"
#include "platform/vcl/base/classes.h"

namespace database {

using namespace search_ui;

namespace {

constexpr const char* kNoTagsText =
    "This operation is for tagged files. It appears like you have NOT tagged any files. Try tagging some "
    "files "
    "first  :)";

}  // namespace

// ---- Rows and tags -------------------------------------------------------------------------------

std::string TFZarnellDataBaseSearch::RowText(int index) const {
    // An index outside the list gives an empty text. Otherwise the key is cut to the drawing
    // width: a list 300 pixels wide leaves 260. Only the drawn text is shortened; Items keeps the
    // full key, and the operations must read it from there.
    if (index < 0 || index >= CLBFound->Items().Count()) return {};
    return ShortenPathToWidth(CLBFound->Items()[index], CLBFound->Width() - 40,
                              [this](const std::string& t) { return CLBFound->Canvas().TextWidth(t); });
}

// A tag is a row's check mark and is independent of its selection: a row can be tagged without
// being selected and the other way round.
int TFZarnellDataBaseSearch::TaggedCount() const {
    int count = 0;
    for (int i = 0; i < CLBFound->Items().Count(); ++i)
        if (CLBFound->Checked(i)) ++count;
    return count;
}

// Returns copies of the full keys in list order, so the result stays valid while the list is
// changed or the database is closed.
std::vector<std::string> TFZarnellDataBaseSearch::TaggedRows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < CLBFound->Items().Count(); ++i)
        if (CLBFound->Checked(i)) rows.push_back(CLBFound->Items()[i]);
    return rows;
}

// Has to run after every change of rows or check marks, as nothing here follows the list by
// itself. With five rows and none tagged, the panel reads "Tagged:0", the six operation buttons
// are off and the three tagging buttons are on.
void TFZarnellDataBaseSearch::UpdateTagCount() {
    const int count = TaggedCount();
    SetStatus(2, "Tagged:" + core::IntToText(count));
    for (controls::TDsFancyButton* b : {TBDelete, TBUnDelete, TBCopy, TBMove, TBOnHold, TBTagged})
        b->SetEnabled(count > 0);
    const bool rows = CLBFound->Items().Count() > 0;
    for (controls::TDsFancyButton* b : {TBTagAll, TBTagXor, TBNoTags}) b->SetEnabled(rows);
}

void TFZarnellDataBaseSearch::TagRows(TTagAction action) {
    const int rows = CLBFound->Items().Count();
    const int selected = CLBFound->SelCount();
    bool selectedOnly = false;
    // A single selected row is merely the current one and raises no question. With 20 rows and one
    // selected, the action covers all 20. With three selected, answer 1 covers all 20, answer 2
    // just those three, and any other answer changes nothing.
    if (selected > 1) {
        const TTagQuestion q = TagQuestion(action, rows, selected);
        const int answer = core::ShowMultiAsk(q.Caption, q.Summary, q.Details, core::mtInformation, 4,
                                              q.Button1, q.Button2, q.Button3, "");
        if (answer != 1 && answer != 2) return;
        selectedOnly = answer == 2;
    }
    // Holds back redrawing while the marks change. No return may be put between this and
    // EndUpdate, or the list would stay frozen.
    CLBFound->Items().BeginUpdate();
    for (int i = 0; i < rows; ++i)
        if (!selectedOnly || CLBFound->Selected(i))
            CLBFound->SetChecked(i, ApplyTagAction(action, CLBFound->Checked(i)));
    CLBFound->Items().EndUpdate();
    UpdateTagCount();
}

void TFZarnellDataBaseSearch::FoundListClick() {
    // Reading the clicked row overwrites the editor, so unsaved edits are settled first; if saving
    // them fails, the editor keeps its record.
    if (!ConfirmRecordChanges()) return;
    ReadSelectedRecord(false);
    const int row = CLBFound->ItemIndex();
    if (row >= 0) {
        // What the first three panels leave for the last one. A bar 600 pixels wide with panels of
        // 80, 80 and 90 leaves 600 - 12 - 250 = 338 pixels, and the key is shortened to fit.
        const int free = StatusBar1->Width() - 12 - StatusBar1->Panels()[0]->Width() -
                         StatusBar1->Panels()[1]->Width() - StatusBar1->Panels()[2]->Width();
        SetStatus(3, ShortenPathToWidth(CLBFound->Items()[row], free, [this](const std::string& t) {
                      return StatusBar1->Canvas().TextWidth(t);
                  }));
    }
    CLBFound->Invalidate();
}

void TFZarnellDataBaseSearch::FoundListOpen() {
    const int row = CLBFound->ItemIndex();
    if (row < 0 || row >= CLBFound->Items().Count()) return;
    // Opens the row's file without touching the shown record, so no question about edits is
    // needed. Without a hook nothing happens.
    if (OnHoldHooks.ShowImagePreview) OnHoldHooks.ShowImagePreview(CLBFound->Items()[row], "");
}

bool TFZarnellDataBaseSearch::RequireTags() {
    if (TaggedCount() > 0) return true;
    core::AskMessageDlg(kNoTagsText, core::mtInformation, core::mbOK);
    return false;
}

// The operations on tagged rows change records behind the editor's back. Reading the selected row
// again brings the editor in line with the database, but it also overwrites the fields, hence the
// question first.
void TFZarnellDataBaseSearch::ShowSelectedAgain() {
    if (ConfirmRecordChanges()) ReadSelectedRecord(false);
}

// ---- Operations on the tagged rows ------------------------------------------------------------------

void TFZarnellDataBaseSearch::DeleteTaggedClick() {
    if (!RequireTags()) return;
    {
        // The inner block ends the hourglass before ShowSelectedAgain, which may put a question to
        // the user.
        ScreenCursor busy(crHourGlass);
        // Kept across the rows so that a "to all" answer holds for the rest. Yes for the first
        // tagged row and Yes to all at the second deletes the third unasked. After No to all the
        // loop still runs to its end, but deletes nothing more.
        int answer = 0;
        for (int i = 0; i < CLBFound->Items().Count(); ++i) {
            if (!CLBFound->Checked(i)) continue;
            // The row stays in the list with its tag, so the same tags can be used for un-deleting
            // straight afterwards.
            const std::string file = CLBFound->Items()[i];
            if (answer != mrYesToAll && answer != mrNoToAll)
                answer = core::AskYesNo(
                    true, "Delete entry?", "Do you want to DELETE this entry from the DataBase?",
                    file + CR + CR +
                        "NOTE: The actual file is not deleted from your system, but it's notes & "
                        "kewords & category etc... are removed from the database.",
                    core::mtWarning);
            if (answer != mrYes && answer != mrYesToAll) continue;
            std::uint16_t result = kNotesFailed;
            std::string errorText;
            DeleteNotesRecordOfFile(SharedNotesDatabase(), file, result, errorText);
            // Counts by row index and not by records deleted: with rows 3, 10 and 12 tagged, only
            // row 10 updates the status. This keeps repainting from slowing down a long run.
            if (i % 10 == 0) {
                SetStatus(3, "Deleting:" + file);
                Repaint();
            }
        }
        SetStatus(3, "Done Deleting!");
    }
    ShowSelectedAgain();
}

void TFZarnellDataBaseSearch::UnDeleteTaggedClick() {
    if (!RequireTags()) return;
    {
        ScreenCursor busy(crHourGlass);
        // As in DeleteTaggedClick, a "to all" answer carries over to the remaining tagged rows.
        int answer = 0;
        for (int i = 0; i < CLBFound->Items().Count(); ++i) {
            if (!CLBFound->Checked(i)) continue;
            const std::string file = CLBFound->Items()[i];
            if (answer != mrYesToAll && answer != mrNoToAll)
                answer = core::AskMessageDlg(
                    "Do you want to UN-DELETE this file from the DataBase?" + CR + CR + file,
                    core::mtConfirmation, core::mbYes | core::mbNo | core::mbNoToAll | core::mbYesToAll);
            if (answer != mrYes && answer != mrYesToAll) continue;
            TNotesDatabase& db = SharedNotesDatabase();
            TNotesRecord record;
            std::string folder, errorText;
            std::uint16_t result = kNotesFailed;
            // MakeNotesKey sets up the key and the read fills in the rest. The record is then
            // written back with the flags just read, so its stored texts are kept.
            MakeNotesKey(folder, record, file);
            ReadNotesRecord(db, record, folder, errorText, result);
            if (result == kNotesOk)  // a damaged or missing record is left alone
                WriteNotesRecord(db, record, folder, record.Flags(), false, 0, 0, result, errorText);
            SetStatus(3, "UN-Deleting:" + file);
        }
        SetStatus(3, "Done UN-Deleting!");
    }
    ShowSelectedAgain();
}

void TFZarnellDataBaseSearch::TransferTagged(int mode) {
    if (!RequireTags()) return;
    // From here until ReopenAfterOperation at the end the window has let go of the database.
    // Nothing in between may read records through it, and no early return may skip the reopening.
    ReleaseForOperation();
    TStringList files;
    // Sorting is turned on before the rows are added, so each goes straight to its place and the
    // files are handled in name order, not in list order.
    files.SetSorted(true);
    for (const std::string& row : TaggedRows()) files.Add(row);
    TStringList changes;
    if (TransferFileList) {
        if (mode == 0)
            TransferFileList(this, files, 0, changes, "copied", "Copy", "Copying files...");
        else
            TransferFileList(this, files, 1, changes, "moved", "Move", "Moving files...");
    }
    // Copying leaves the old files where they are, so only a move has to rename rows in the found
    // list.
    if (mode == 1) {
        for (int c = 0; c < changes.Count(); ++c) {
            std::string oldName, newName;
            int kind = 0;
            core::ParseChangeEntry(changes[c], oldName, newName, kind);
            // An entry lacking either name describes no rename and is passed over.
            if (oldName.empty() || newName.empty()) continue;
            // Compared exactly, letter case included, because another spelling names another file.
            // The loop does not stop at the first match, so a key listed twice is renamed in both
            // rows.
            for (int i = 0; i < CLBFound->Items().Count(); ++i)
                if (CLBFound->Items()[i] == oldName) {
                    // The tag is read before the text is replaced and set again afterwards, so a
                    // file moved from one folder to another stays tagged under its new name.
                    const bool checked = CLBFound->Checked(i);
                    CLBFound->Items().Put(i, newName);
                    CLBFound->SetChecked(i, checked);
                }
        }
    }
    // If the shown record's file was among those moved, its remembered name may no longer be
    // found; the remembered position then decides what is shown.
    ReopenAfterOperation(true);
}

void TFZarnellDataBaseSearch::AddToOnHold(const std::vector<std::string>& files) {
    TFZarnellOnHold* window = ShowOnHoldWindow();
    // Gives up quietly when there is no hold window or nothing to add.
    if (!window || files.empty()) return;
    try {
        window->AddFiles(this, files);
    } catch (const std::exception&) {
        // The hold window keeps what it took.
    }
}

void TFZarnellDataBaseSearch::OnHoldTaggedClick() {
    if (!RequireTags()) return;
    // A copy is sorted, so the found list keeps its own order. The comparison goes by character
    // codes, which puts "B.jpg" before "a.jpg".
    std::vector<std::string> rows = TaggedRows();
    std::sort(rows.begin(), rows.end());
    AddToOnHold(rows);
}

void TFZarnellDataBaseSearch::BatchTaggedClick() {
    // Edits are settled while the database is still open, and before the batch editor may change
    // the very record they belong to.
    if (!ConfirmRecordChanges()) return;
    ReleaseForOperation();
    // The rows come from the list control and not from the database, so they can still be gathered
    // after the release.
    RunBatchRecordEditor(TaggedRows(), false, true);
    ReopenAfterOperation(true);
}

// ---- Operations on the shown record -----------------------------------------------------------------

void TFZarnellDataBaseSearch::OnHoldShownClick() {
    // An empty key means that there is no record to put on hold. The stored key is used, not the
    // text shown in EFileName.
    if (RecordKey.empty()) return;
    AddToOnHold({RecordKey});
}

void TFZarnellDataBaseSearch::FixClick() {
    const std::string chosen = AskOrphanTarget(RecordKey);
    if (chosen.empty()) return;
    // Needed twice: as the source of the rename, and to go back to when the user decides against
    // replacing.
    const std::string old = RecordKey;
    EFileName->SetText(chosen);
    RecordKey = chosen;
    TNotesDatabase& db = SharedNotesDatabase();
    TNotesRecord existing;
    std::string folder, errorText;
    std::uint16_t result = kNotesFailed;
    MakeNotesKey(folder, existing, chosen);
    // Only the result matters here: it tells whether the chosen name already has a record. What
    // was read into `existing` is not used.
    ReadNotesRecord(db, existing, folder, errorText, result);
    bool replace = true;
    // The question comes up only when a record was read under the chosen name. Answer 2 leaves
    // both records alone; any other answer goes on with the rename.
    if (result == kNotesOk)
        replace = core::ShowMultiAsk(
                      "Database entry exists...", "A database record for that filename ALREADY EXISTS.",
                      "You have chosen a filename that is ALREADY in the database. You can choose to "
                      "replace the old record entry with this record.",
                      core::mtWarning, 2, "+&Replace record", "-&Don't replace record") != 2;
    if (replace) {
        std::string direction;
        RenameNotesRecord(db, old, chosen, errorText, result, direction);
    } else {
        // EFileName still shows the chosen name at this point; it is put right when
        // ReopenAfterOperation reads and shows the record of RecordKey.
        RecordKey = old;
    }
    // Shown as after an operation, without letting the database go first.
    rememberedFile_ = RecordKey;
    // Taken after the rename, as the fallback should the record not be found by name. The field
    // lists stay loaded, because only a key has changed and no field value.
    rememberedPosition_ = GetNotesPosition(db);
    ReopenAfterOperation(false);
    core::AskMessageDlg(
        "NOTE: The database records are kept sorted by path & filename. When you use the VCR buttons to go "
        "forwards/backwards in the database after fixing a record, you may feel that you are at the WRONG "
        "POSITION. This is because when you assigned the new filename to the orphaned record, the new record "
        "MAY "
        "not appear in the same location as the older record you overwrote.",
        core::mtInformation, core::mbOK);
}

void TFZarnellDataBaseSearch::ExploreClick() {
    const std::string folder = NotesKeyFolder(EFileName->Text());
    // Nothing happens when the shown name has no folder part or when no Explore function is set.
    if (!folder.empty() && Explore) Explore(folder);
}

void TFZarnellDataBaseSearch::CopyRecordClick() {
    // Takes the record as last read or saved, so edits not yet saved are left out of the copy.
    RecordClipboard().Record = RecordCopy;
    RecordClipboard().Full = true;
    SBPaste->SetEnabled(true);
}

void TFZarnellDataBaseSearch::PasteRecordClick() {
    if (!RecordClipboard().Full) {
        core::AskMessageDlg("There is no data record to paste on the clipboard." + CR + CR +
                                "You need to use the COPY function before you can use the PASTE function.",
                            core::mtInformation, core::mbOK);
        return;
    }
    // Starts from the shown record and takes over only the clipboard's data, so the result still
    // belongs to the shown file and not to the one copied from.
    TNotesRecord pasted = RecordCopy;
    PasteNotesRecordData(pasted, RecordClipboard().Record);
    ShowFoundRecord(pasted);
    // A paste is an unsaved edit: the database is untouched until SaveRecord. The state is set by
    // hand and after ShowFoundRecord, so that showing the record cannot undo it; without it the
    // paste would be lost on the next move without a question.
    SBUpdate->SetEnabled(true);
    SBUpdate->Font().SetStyle(fsBold);
    updateTag_ = 1;
}

void TFZarnellDataBaseSearch::KeywordsClick() {
    // ListsLoaded lets a later call reuse the lists until ReopenAfterOperation clears it.
    LoadFieldLists(ListsLoaded, [this](int panel, const std::string& text) { SetStatus(panel, text); });
    TFZarnellDatabaseKeywords window(this);
    std::vector<std::string> keywords;
    const TStringList& list = FieldValueLists().KeywordList;
    for (int i = 0; i < list.Count(); ++i) keywords.push_back(list[i]);
    window.SetKeywordList(keywords);
    window.KeywordOwner = this;
    // Adds the keyword to this window's Memo1 and not to the database, so it is stored with the
    // next save. The keyword window is a modal local of this method, which keeps the captured
    // `this` valid for as long as the callback can run.
    window.AddKeywordCallback = [this](const std::string& keyword, std::string& error) {
        return AddKeywordToRecord(*Memo1, keyword, error);
    };
    window.ShowModal();
}

void TFZarnellDataBaseSearch::PreviewDblClick() {
    // Shows the file of the record in the editor, whereas FoundListOpen takes the current row of
    // the list.
    if (OnHoldHooks.ShowImagePreview) OnHoldHooks.ShowImagePreview(EFileName->Text(), "");
}

}  // namespace database
