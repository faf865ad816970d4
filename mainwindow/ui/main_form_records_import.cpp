// main_form_records_import.cpp — "Database Import": notes records from a comma-delimited file (an export
// of the program or the user's own) into the records of the photos, for the tagged files, the current
// folder or any folder; the fields mapped in "Import Fields Selection...", missing files imported or
// skipped, database errors asked about and counted, and the report. The rules are model/records_import's.
#include "core/files/operation_preparation.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/quick_ui/import_window.h"
#include "database/tools/notes_csv.h"
#include "database/tools_ui/database_commands.h"
#include "formats/raster/fast_file.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/application.h"

namespace mainwindow {

namespace {

// The progress window opens above 200 tagged files, above 1000 records, or for any scope other
// than tagged files.
constexpr int kProgressAboveChecked = 200;
// Also caps the records kept for the field window and triggers the warning about many records. The
// warning starts at exactly 1000, while the progress window needs 1001.
constexpr long long kProgressAboveRecords = 1000;
// Panel text, progress bar and message handling are refreshed once per 25 records, which keeps
// their cost low in long imports.
constexpr long long kEvery = 25;

// On failure the file object is dropped again, so the caller never reads from a file that did not
// open.
bool OpenImportFile(database::TImportTextFile& file, const std::string& name) {
    std::int32_t error = 0;
    file.File = std::make_unique<formats::TFastFile>(
        name, formats::kFastFileRead | formats::kFastFileShareDenyNone, error);
    if (error == 0) return true;
    file.File.reset();
    return false;
}

}  // namespace

// The database unit's field-assignment window over the first records, read back into a mapping.
bool AskRecordFieldsInWindow(TForm* owner, std::vector<std::string>& records, const std::string& header,
                             RecordImportMapping& mapping) {
    const auto& names = RecordImportFieldNames();
    const std::vector<std::string> targets(names.begin(), names.end());
    database::TFZarnellImport window(owner);
    window.AfterConstruction();
    window.LoadImportFields(targets, records, header);
    // A cancelled window leaves `mapping` as it was.
    if (window.ShowModal() != mrOk) return false;
    std::vector<std::pair<std::string, int>> assigned;
    std::vector<database::TImportRow> rows;
    std::vector<int> cases;
    window.GetFieldAssignments(assigned, rows, cases);
    // The first SpecialCount entries of the window's list are not columns, so this count is
    // subtracted to get a column index.
    const int special = window.Mapping().SpecialCount;
    for (std::size_t f = 0; f < assigned.size() && f < kImportFieldCount; ++f) {
        // A row outside the list becomes object 0, meaning no value. With three special entries
        // object 2 keeps the original and object 5 is column 2; with two there is no keep entry,
        // and object 2 is column 0.
        const int row = assigned[f].second;
        const int object =
            row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].Object : 0;
        // Objects 0 and 1 are the two empty entries, 2 the record's own value, the rest the columns.
        mapping.column[f] = object == 2 && special > 2 ? kImportKeepOriginal
                            : object < special         ? kImportNoValue
                                                       : object - special;
        // A field without a case entry gets rule 0.
        mapping.caseRule[f] = f < cases.size() ? cases[f] : 0;
    }
    return true;
}

// Reads the import file twice: first to count the records and collect samples for the field
// assignment, then to import them row by row. The questions about scope, file, fields and missing
// files come before the first record is written.
void TFZarnell1::ImportDatabaseRecords() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    // 1.
    core::TBusyState busy;
    // Saved before the window is made busy, so `finish` can restore it on the early exits too.
    SaveWindowBusyState(*this, busy);
    database::TNotesDatabaseUse use;
    use.CloseOnRelease = true;
    database::OpenNotesDatabase(use);
    StopButtonBar();
    auto progress = std::make_unique<core::TFZarnellCancel>(this);
    const TCursor savedScreenCursor = Screen->Cursor();
    const TCursor savedCursor = Cursor();
    Screen->SetCursor(crAppStart);
    SetCursor(crHourGlass);
    // Has to run once on each way out after the database is opened: it restores the window and
    // both cursors and releases the database. It precedes the report, so that message appears with
    // the normal cursor.
    const auto finish = [&] {
        RestoreBusyState(*this, busy);
        progress->Close();
        Screen->SetCursor(savedScreenCursor);
        SetCursor(savedCursor);
        database::ReleaseNotesDatabase(use);
    };
    int itemIndex = -1, lastChecked = -1;
    bool proceed = false, currentOnly = false;
    std::vector<bool> checked;
    const int checkedCount =
        core::AskCurrentOrCheckedFiles(LBFileNames, itemIndex, lastChecked, "Import Database Records",
                                       proceed, checked, core::kAskSilent, currentOnly);
    const int filesInList = LBFileNames->Items().Count();
    int scope = kScopeAnyFolder;  // the long report also after a Cancel
    RecordImportCounts counts;
    // Captures by reference, so it uses the scope and counts as they stand when it is called.
    const auto report = [&] {
        core::AskMessageDlg(RecordImportReport(scope, counts, filesInList, checkedCount), core::mtInformation,
                            core::mbOK);
    };

    // 2.
    const int answer = core::ShowMultiAsk(
        "Select Files To Import...", "Select what files are involved in the import process.",
        "You can import records using 3 different methods:\r\rTAGGED ONLY: This imports records only for "
        "tagged "
        "files in the current folder.\rALL Files in current folder: This imports records for all files in "
        "the "
        "current folder.\rAll Files in ANY folder: This imports records for files that are in the current "
        "folder AND in other folders on your system. \r\rChoose what files you want to import records for",
        core::mtInformation, 4, "+&Tagged Only|Only tagged files in the current folder",
        "&All Files in current folder|Process all files referenced in the import file that are in the "
        "current "
        "viewing folder",
        "&All Files in any folder|Process all files referenced in the import file no matter where they are "
        "on "
        "your system",
        "-&Cancel|Don't import at this time");
    // The first three buttons return 1 to 3, and the answer becomes the scope unchanged, so their
    // order must match the scope constants. Anything else cancels.
    if (answer < 1 || answer > 3) {
        finish();
        return report();
    }
    scope = answer;

    // 3.
    core::AskMessageDlg(
        "Please select a filename for this import process to use.\r\rThe file should contain a list of "
        "filenames and (notes or categories etc...)",
        core::mtInformation, core::mbOK);
    std::string importFile;
    // An unset file slot is treated like a cancelled file choice: clean up and leave without a
    // report.
    if (!AskCommentImportFile || !AskCommentImportFile(importFile)) return finish();

    // A return inside the callback leaves just the callback, so this flag carries the cancel out
    // to the end of the method.
    bool fieldsCancelled = false;
    database::RunWithImportFieldTable([&](database::TImportTextFile& file, database::TDBFieldsTable&) {
        // 4. The first records for the field assignment, the header and the count.
        std::vector<std::string> kept;
        std::string header;
        bool headerFound = false;
        long long recordCount = 0;
        // If the file does not open, the count stays 0 and the field window still appears, without
        // samples or a header.
        if (OpenImportFile(file, importFile)) {
            for (std::string record; database::ReadCsvRecord(*file.File, record);) {
                // With 5000 records the first 1000 are kept for the field window, but all 5000 are
                // counted.
                if (kept.size() < kProgressAboveRecords) kept.push_back(record);
                // The first record that is not empty is the header; blank ones before it are
                // passed over but still counted.
                if (!headerFound && !record.empty()) {
                    header = record;
                    headerFound = true;
                }
                // Header and blank records count too. The second pass counts the same way, so its
                // progress ends at the full total.
                ++recordCount;
            }
        }
        // Closed so that the second pass can open the file again and read from the start.
        file.Close();
        if (recordCount >= kProgressAboveRecords) database::WarnManyImportRecords();
        RecordImportMapping mapping;
        // An installed slot replaces the built-in field window; both fill the same mapping and
        // return false on cancel.
        const bool assigned = AskRecordImportFields ? AskRecordImportFields(kept, header, mapping)
                                                    : AskRecordFieldsInWindow(this, kept, header, mapping);
        if (!assigned) {
            fieldsCancelled = true;
            return;
        }

        // 5. and 6.
        if (checkedCount > kProgressAboveChecked || recordCount > kProgressAboveRecords ||
            scope != kScopeTagged) {
            progress->ShowProgressWindow("Importing Records...", "Stop Importing", this);
            progress->CenterOver(this);
        }
        // Added even when the window stays hidden, since the loop writes the current path to panel
        // 1 in either case.
        progress->AddPanel();
        // Answer 2 skips files that do not exist; any other result imports their records as well.
        const int missing = core::ShowMultiAsk(
            "How to handle files that don't exist...",
            "How do you want to handle filenames, that are referenced in the import data, that do not exist "
            "in "
            "your system?",
            "It's possible that there are filenames that exist in the database you are importing that DO NOT "
            "EXIST on your system.\r\rYou can choose to still import them, or you can choose to SKIP non "
            "existing files\r\rPlease choose how to handle filenames...",
            core::mtConfirmation, 2,
            "&Import All Filenames|Imports all records even if the filenames do not exist on your system",
            "&Skip Non-Existing Filenames|Import all records, EXCEPT those that do not exist on your system");

        // 7. and 8.
        core::SetBusyState(*this, busy, false);
        std::vector<CommentListEntry> list;
        // The tags were read before the questions; a row beyond the end of `checked` counts as
        // untagged.
        for (int i = 0; i < filesInList; ++i)
            list.push_back({LBFileNames->Items()[i], i < static_cast<int>(checked.size()) && checked[i]});
        RecordImportPorts ports = SharedDatabaseImportPorts();
        // Must come before the importer is made: `ports` is moved into it on the next line, and
        // its resolver would be gone.
        ImportFileScope files(Startup.CurrentFolder, std::move(list), scope, ports.resolve);
        RecordImporter importer(std::move(files), mapping, missing == 2, std::move(ports));
        // Set before the first Row call, because the second pass meets the header record again.
        importer.SetHeaderLine(header);
        bool showErrors = true;
        long long number = 0;
        if (OpenImportFile(file, importFile)) {
            for (std::string record; database::ReadCsvRecord(*file.File, record);) {
                ++number;
                if (number % kEvery == 0) {
                    const RecordImportCounts& c = importer.Counts();
                    // Shows the record in work: with 10 passed over and 13 updated the text reads
                    // 24.
                    progress->SetPanelText(
                        0, "Processing:[" + std::to_string(c.passedOver + c.updated + 1) + "]");
                    if (recordCount > 0) progress->SetProgress(number, recordCount);
                    progress->ProcessOwnMessages();
                }
                // Tested before the record is handed over, so a stop leaves this one out while
                // those already imported stay. Messages of the progress window are handled at each
                // 25th record, so a click may take that long to act.
                if (progress->Cancelled) {
                    core::AskMessageDlg(
                        "Import operation has been stopped! The records were NOT all imported!",
                        core::mtInformation, core::mbOK);
                    break;
                }
                std::string errorText, path;
                const RecordImportRow row = importer.Row(record, errorText, path);
                // The path is shown for records that reached the database, imported or failed, not
                // for those passed over.
                if (row == RecordImportRow::Imported || row == RecordImportRow::DatabaseError)
                    progress->SetPanelText(1, path);
                // Once the user chooses to stop the error messages, they stay off for the rest of
                // the run, while the import itself goes on.
                if (row == RecordImportRow::DatabaseError && showErrors)
                    showErrors =
                        core::ShowMultiAsk(
                            "ERROR...", "Problem with adding record for \"" + path + "\" to database...",
                            errorText +
                                "\r\rDo you want to keep seeing error messages for "
                                "records not able to update?",
                            core::mtError, 2, "+&Stop showing errors", "-&Keep Showing Errors") != 1;
            }
        }
        // Copied out before the importer goes away with the callback. This line is also reached
        // after a stop, so the report then covers the part that was done.
        counts = importer.Counts();
    });
    // 9. to 11.
    finish();
    // A stopped import is still reported; cancelling the field assignment is not, as no record was
    // processed.
    if (!fieldsCancelled) report();
}

}  // namespace mainwindow
