// database_commands.cpp — backup, restore, delete, export and their messages.
#include "database/tools_ui/database_commands.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cstdio>

#include "controls/help/help_tips_window.h"
#include "core/files/file_kinds.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools/notes_csv.h"
#include "database/tools/notes_file_swap.h"
#include "database/tools/notes_restore.h"
#include "platform/os/path_tools.h"
#include "platform/os/trash.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/forms.h"

namespace database {

namespace {

// Runs the user's commands on the notes database as a whole and shows the questions and messages
// around them. Backup, delete and the restore of a chosen set take a TNotesFilesHold on
// DatabasePath first, stop with a message when it is not Ok, and keep it until they return, so
// both the questions and the file work happen under it. Helpers from the tools layer do the file
// work, and the backup and restore helpers hand back an outcome that is turned into a message
// here. Export and the fingerprint reset need the shared database open instead, so they bracket
// their work with OpenNotesDatabase and ReleaseNotesDatabase.
constexpr const char* kProduct = "K7 - Tolvaro";

// Opens the message for a refused hold, a failed copy and a failed rotation alike, so a failed
// backup reads the same whichever step stopped it.
std::string BackupError() {
    return std::string("ERROR in creating backup set for ") + kProduct + " database.";
}

// A held database that could not be had: another program has it open.
void ReportHeld(const TNotesFilesHold& hold, const std::string& what) {
    // There is one button, so the answer is dropped. Nothing here ends the command: the caller has
    // to return after this call.
    core::ShowMultiAsk("ERROR...", what, hold.Why() + "\r\rClose the other program and try again.",
                       core::mtError, 1, "-&Ok");
}

// Pads with blanks to at least seven characters and keeps two decimals: 1.5 becomes "   1.50". A
// longer number widens the text and is not cut.
std::string Decimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%7.2f", value);
    return buffer;
}

// The folder and default name are only the dialog's proposal. ExportNotesDatabase takes an empty
// answer to mean that no file was chosen.
std::string AskExportFileName(TForm* owner, const std::string& initialFolder) {
    return RunFileDialog("SaveDialog", owner, "Export As...",
                         os::WithSlash(initialFolder) + kNotesExportDefaultName,
                         "Export File <comma delimted> (*.csv)", [](QFileDialog& dialog) {
                             // A QFileDialog starts in open mode, so it has to be told that it is
                             // saving.
                             dialog.setAcceptMode(QFileDialog::AcceptSave);
                             // Qt adds this only to a name typed without a suffix: "notes" becomes
                             // "notes.csv", while "notes.txt" stays as it is.
                             dialog.setDefaultSuffix("csv");
                         });
}

// The set that drops out of the rotation goes to the trash; where the trash cannot take it, it is
// deleted only when the user agrees.
bool TrashOldBackupSet(const std::string& folder) {
    // Backup and restore both pass this function on as their `trash` callback. True tells them
    // that the old set is out of the way, whether it went to the trash or was deleted.
    const os::TrashResult trashed = os::MoveToTrash(folder);
    if (trashed.ok) return true;
    const int answer = core::AskYesNo(
        false, "Backup set...", "The oldest backup set can't be moved to the trash.",
        "The oldest backup set (the one that drops out when a new set is made) could not be moved to the "
        "trash:\r\r" +
            folder + "\r\r" + trashed.error + "\r\rDelete it for good?",
        core::mtWarning);
    // The tree is removed only after a Yes. A No and a delete that failed both come back as false,
    // so the set still counts as being in the way.
    return answer == mrYes && os::RemoveTree(folder);
}

}  // namespace

// `silent` leaves out the opening question and the closing message only; errors are shown either
// way. False covers a No or Help in the question as well as a failure, so a caller can't read it
// as an error alone.
bool BackupNotesDatabase(bool silent) {
    // The hold is a local object, so each return below ends it, the early ones included.
    TNotesFilesHold hold(DatabasePath);
    if (!hold.Ok()) {
        ReportHeld(hold, BackupError());
        return false;
    }
    const std::string folder = NotesDatabaseFolder(DatabasePath);
    if (!silent) {
        // The sets are summed up only for the text of the question, so a silent run skips this
        // reading.
        const TNotesBackupSummary summary = SummariseNotesBackupSets(DatabasePath);
        const std::string longText =
            "The database currently has " + std::to_string(CountNotesRecords()) +
            " records stored in it.\r\rThis backup function keeps track of the LAST 3 sets of backups. The "
            "following list shows what's stored in the 3 backup sets:\r\r" +
            summary.text + "\r\rDo you wish to make a Backup Set at this time?";
        const int answer = core::ShowMultiAsk(
            "BACKUP DATABASE...",
            std::string("Do you wish to create a backup set for the ") + kProduct + " database.", longText,
            core::mtInformation, 3, "+&Yes", "-&No", "&Help");
        // Help shows its tip and then falls to the next test, where 3 is not 1, so the command
        // ends without a set. The user starts the backup again after reading.
        if (answer == 3) controls::ShowHelpTip(false, "DBBACKUP");
        if (answer != 1) return false;
    }
    // The old set that drops out is handled through TrashOldBackupSet, which may ask a question of
    // its own, even in a silent run.
    const NotesBackupOutcome outcome =
        MakeNotesBackupSet({.basePath = DatabasePath, .trash = TrashOldBackupSet});
    if (outcome.failure == NotesBackupFailure::Copy) {
        core::ShowMultiAsk("ERROR...", BackupError(),
                           "Could not create a backup for " + os::NameOf(outcome.failedFile) +
                               ". You may not have enough free disk space.",
                           core::mtError, 1, "-&Ok");
        return false;
    }
    if (outcome.failure == NotesBackupFailure::Rotate) {
        std::string what;
        // `rotateFrom` is the number of the set whose move failed: 2 stands for the step from set
        // 2 to set 3. The default takes what is left, the step that puts the fresh copy in place
        // as set 1.
        switch (outcome.rotateFrom) {
            case 3:
                what = "Couldn't move BACKUP SET #3 out of the way in the folder:";
                break;
            case 2:
                what = "Couldn't rename BACKUP SET #2 to BACKUP SET #3 in the folder:";
                break;
            case 1:
                what = "Couldn't rename BACKUP SET #1 to BACKUP SET #2 in the folder:";
                break;
            default:
                what = "Couldn't make the new backup BACKUP SET #1 in the folder:";
                break;
        }
        core::AskMessageDlg(BackupError() + "\r\r" + what + "\r\r" + folder +
                                "\r\rNo backup was made; the backup sets were left as they were.",
                            core::mtError, core::mbOK);
        return false;
    }
    if (!silent) {
        std::string longText = "Backup set has been saved in the folder:\r\r" + outcome.setFolder;
        // A set can be made and still come with a warning, so the text goes below the folder and
        // the backup counts as done.
        if (!outcome.warning.empty()) longText += "\r\r" + outcome.warning;
        core::ShowMultiAsk("Backup done...", "Backup completed.", longText, core::mtInformation, 1, "-&Ok");
    }
    return true;
}

// `recordCount` only fills the closing message. What is restored depends on `set` alone, so a
// wrong count would give a wrong text but not a wrong restore.
bool RestoreNotesBackupSet(int set, std::int64_t recordCount) {
    TNotesFilesHold hold(DatabasePath);
    if (!hold.Ok()) {
        ReportHeld(hold, "Error in restoring the database.");
        return false;
    }
    const std::string k = std::to_string(set);
    // The set is looked up again under this hold. RestoreNotesDatabase gave up its own hold before
    // it asked for a set, so what it listed may have changed since.
    const TNotesBackupSetInfo info = GetNotesBackupSetInfo(DatabasePath, set);
    if (!info.present) {
        core::ShowMultiAsk("ERROR...", "Error in restoring the database.",
                           "Could not restore from the backup set #" + k, core::mtError, 1, "-&Ok");
        return false;
    }
    // What the restore replaces, before anything is replaced.
    const TNotesQuestion question = NotesRestoreQuestion(GetNotesCurrentFiles(DatabasePath), set, info);
    // Only button 1 goes on. Any other answer leaves here, before a file has been touched.
    if (core::ShowMultiAsk(question.caption, question.shortText, question.longText, core::mtConfirmation, 2,
                           "&Yes", "-&No") != 1)
        return false;
    // The current database is saved as a new set first, which can push the oldest set out, hence
    // the same trash callback as in a backup. After restoring set 1, the replaced database is set
    // 1 and the restored set has moved to number 2.
    const NotesRestoreOutcome result = RestoreNotesBackupSetKeepingCurrent(
        {.basePath = DatabasePath, .set = set, .trash = TrashOldBackupSet});
    if (!result.ok) {
        // KeepCurrent is tested first because it names a failed file too; behind the next test it
        // would be reported as a failed restore copy, without saying that the database is
        // untouched. The last branch is for failures that name no file.
        if (result.failure == NotesRestoreFailure::KeepCurrent)
            core::ShowMultiAsk("ERROR...", "Error in restoring the database.",
                               "The current database could not be saved as a new backup set (" +
                                   os::NameOf(result.failedFile) +
                                   "). You may not have enough free disk space.\r\rNothing was restored; the "
                                   "database was left as it was.",
                               core::mtError, 1, "-&Ok");
        else if (!result.failedFile.empty())
            core::AskMessageDlg("Could not restore backup. You may not have enough free disk space.",
                                core::mtError, core::mbOK);
        else
            core::ShowMultiAsk("ERROR...", "Error in restoring the database.",
                               "Could not restore from the backup set #" + k, core::mtError, 1, "-&Ok");
        return false;
    }
    // The number is the one the set had when it was chosen; saving the current database may have
    // moved it on since.
    std::string longText =
        "You have restored the " + std::to_string(recordCount) + " database records from BACKUP SET #" + k;
    if (!result.keptFolder.empty())
        longText +=
            "\r\rThe database as it was before the restore is saved as BACKUP SET #1 in the folder:\r\r" +
            result.keptFolder;
    core::ShowMultiAsk("Restore completed...", "Database restore is complete.", longText, core::mtInformation,
                       1, "-&Ok");
    return true;
}

void RestoreNotesDatabase() {
    // Declared outside the block so that the summary outlives the hold. The hold has to end before
    // RestoreNotesBackupSet is called, because that function takes one of its own.
    TNotesBackupSummary summary;
    {
        // Closed while the sets are looked at, as while one is copied.
        TNotesFilesHold hold(DatabasePath);
        if (!hold.Ok()) {
            ReportHeld(hold, "Error in restoring the database.");
            return;
        }
        summary = SummariseNotesBackupSets(DatabasePath);
    }
    const std::string longText = "There are " + std::to_string(summary.presentCount) +
                                 " sets of BACKUPS found in the backup folder:\r\r" +
                                 NotesDatabaseFolder(DatabasePath) + kNotesBackupsFolder + "/\r\r" +
                                 summary.text + "\rPlease select backup set # to restore.";
    const int answer =
        core::ShowMultiAsk("Select Backup Set #...", "Please select a backup set to restore.", longText,
                           core::mtConfirmation, 5, "Set #1", "Set #2", "Set #3", "-&Cancel", "&Help");
    if (answer == 5) controls::ShowHelpTip(false, "DBRESTORE");
    // Buttons 1 to 3 carry the set numbers, so the answer serves as the set number from here on.
    // Cancel (4) and Help (5) end the command, Help after showing its tip.
    if (answer < 1 || answer > 3) return;
    // The sets are stored from index 0, so button 3 reads sets[2]. The range test above keeps the
    // index within 0 to 2.
    const auto& info = summary.sets[static_cast<std::size_t>(answer - 1)];
    const std::string k = std::to_string(answer);
    if (!info.present) {
        core::ShowMultiAsk(
            "Backup set not found.", "Backup set #" + k + " can't be found.",
            "BACKUP SET #" + k +
                " IS NOT AVAILABLE FOR RESTORING. Maybe you haven't backuped up enough times to "
                "produce set #" +
                k + " .",
            core::mtWarning, 1, "-&Ok");
        return;
    }
    // The result is dropped because the function has already told the user how the restore ended.
    RestoreNotesBackupSet(answer, info.records);
}

// Three questions stand in a row, and any answer other than Yes returns false with the files as
// they were. The hold is taken before the first one, so the database stays closed while the user
// decides.
bool DeleteNotesDatabase(const std::string& databaseName) {
    TNotesFilesHold hold(DatabasePath);
    if (!hold.Ok()) {
        ReportHeld(hold, "The " + databaseName + " database was not deleted.");
        return false;
    }
    // Reads the size anew at each call and writes it in both units: 3145728 bytes give "3072.00"
    // KB and "   3.00" MB.
    const auto sizes = [](std::string& kb, std::string& mb) {
        const double s = static_cast<double>(GetNotesDatabaseSize());
        kb = Decimals(s / 1024.0);
        mb = Decimals(s / 1048576.0);
    };
    std::string kb, mb;
    sizes(kb, mb);
    const std::string folder = NotesDatabaseFolder(DatabasePath);
    const std::string name = NotesDatabaseName(DatabasePath);
    const std::string first =
        "You should do this only if you want to regain the space used by the database. (" + kb + "KB or " +
        mb + "MB)\r\r    Location:   " + folder + "\r    MainFile:   " + name +
        ".NAM\r    IndexFile1: " + name + ".IDX\r\rAfter you delete the " + databaseName +
        " database, duplicate image searches by image appearance will cause the fingerprints to be "
        "re-generated "
        "which is much slower than reading the fingerprints from the database.\r\rNOTE: Also any notes, "
        "keywords "
        "and categories that you have entered for your images WILL BE GONE TOO!\r\rNOTE: If you suspect the "
        "database is corrupted, you don't need to delete the database, just \"Compact\" the database. Any "
        "corrupted entries will be removed.\r\rARE YOU SURE you want to clear the " +
        databaseName + " database?";
    if (core::AskYesNo(
            false, "WARNING...",
            "You are about to delete your " + databaseName +
                " database. This contains all your notes & keywords etc...\r\rAre you sure you want "
                "to delete?",
            first, core::mtWarning) != mrYes)
        return false;
    if (core::AskYesNo(
            false, "WARNING...", "VERIFY DATABASE DELETION...\r\rARE YOU SURE YOU WANT TO DELETE?",
            "When you delete the database, you will NO LONGER have keywords, categories or notes "
            "stored anywhere. They will ALL be lost forever, unless you have backups of it.\r\rARE YOU "
            "SURE you want to delete the " +
                databaseName + " database?",
            core::mtWarning) != mrYes)
        return false;
    // Measured again, so the last question shows the size at this moment and not the one from
    // before the first two questions.
    sizes(kb, mb);
    if (core::AskYesNo(false, "WARNING...",
                       "LAST CHANCE TO ESCAPE OUT...\r\rAre you STILL SURE you want to delete?",
                       "You will only regain " + kb + "KB or " + mb +
                           "MB of disk space by deleting.\r\rARE YOU "
                           "STILL SURE you want to delete the " +
                           databaseName + " database?",
                       core::mtWarning) != mrYes)
        return false;
    std::uint16_t result = 0;
    EraseNotesDatabase(SharedNotesDatabase(), DatabasePath, result);
    return true;  // the hold's end opens the database again: a new, empty one
}

int AskCommentLineBreakHandling() {
    const int answer = core::ShowMultiAsk(
        "Special Carriage Return handling...", "How should CR/LFs be handled from the text comments?",
        "Some of your Text Comments may contain several lines of text. Each line ends with a CRLF. This is a "
        "carriage return and line feed marker. Some applications that may import this data may not handle "
        "them "
        "properly. If this occurs, then try the non-standard way.\r\rNOTE: If you don't plan to import this "
        "data "
        "into other applications, then choose standard.\r\rHow do you want to handle CRLF?",
        core::mtConfirmation, 2, "+Standard|Use embedded CRLFs in the exported file",
        "Non-Standard|Use the text " + std::string(kNotesCsvLineBreakMarker) + " in the exported file");
    // Anything but button 2 counts as Standard, so callers get 1 or 2 and nothing else.
    return answer == 2 ? 2 : 1;
}

// Tests no count itself. The 1000 stands only in the text, so the caller decides when the notice
// is due and the two have to agree.
void WarnManyImportRecords() {
    core::ShowMultiAsk(
        "Lots of records...", "You have a lot of import records to analyze.",
        "It appears that you have more than 1000 records to import.\r\rIt may take a few seconds to "
        "analyze how many records are in the importing database. If you just have a few thousand "
        "records it should only take a couple of seconds. If can take about 10 seconds per 100,000 "
        "records to analyze.",
        core::mtInformation, 1, "-&Ok");
}

// Asks for the scope, the file and the line break handling in that order, then runs the export and
// reports how it ended. The path comes back even when the export failed or was stopped, so a
// filled answer means that a file was chosen, not that it is complete.
std::string ExportNotesDatabase(TForm* owner, const std::vector<NotesExportEntry>& files,
                                const std::string& initialFolder) {
    std::int64_t tagged = 0;
    for (const auto& e : files) tagged += e.tagged ? 1 : 0;
    // This first use only reads the record count for the question. It is released before the
    // question appears, so Cancel can return with nothing left open by this function.
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    const std::int32_t records = GetNotesRecordCount(SharedNotesDatabase());
    ReleaseNotesDatabase(use);
    const int choice = core::ShowMultiAsk(
        "Select what entries to Export...", "Please select which records in the database to Export.",
        std::string("Export the ") + kProduct +
            " Database using one of the following methods:\r\r"
            "1. All TAGGED files in the current Files List ( Up to " +
            std::to_string(tagged) +
            " files) that have records in the Database\r\r2. All files in the current Files List ( Up to " +
            std::to_string(files.size()) +
            " files) that have records in the Database\r\r3. All records in the "
            "Database (" +
            std::to_string(records) + ")\r\rPlease select option:",
        core::mtConfirmation, 4, "&1. Tagged Files List", "&2. Files List", "+&3. ALL Entries", "-&Cancel");
    // Leaves before the owner is disabled and the database opened again, so there is nothing to
    // undo.
    if (choice < 1 || choice > 3) return {};

    // From here the owner must be enabled again and the use released, so the code below has no
    // early return: a cancelled save dialog only skips the block and still reaches the end.
    if (owner) owner->SetEnabled(false);
    core::TFZarnellCancel progress(nullptr);
    OpenNotesDatabase(use);
    const std::string target = AskExportFileName(owner, initialFolder);
    if (!target.empty()) {
        NotesExportRequest request;
        // The button number is cast straight to the scope, so the order of the buttons and the
        // values of NotesExportScope have to agree. Moving a button alone would export a different
        // selection.
        request.scope = static_cast<NotesExportScope>(choice);
        request.files = files;
        request.target = target;
        request.keepLineBreaks = AskCommentLineBreakHandling() == 1;
        progress.ShowProgressWindow("Exporting Database...", "Stop Exporting", owner);
        // Handling the window's messages here is what lets a click on the stop button arrive while
        // the export is running. The flag is cleared as it is read, so one click answers true
        // once. The callbacks hold references to `progress`, which outlives the request.
        request.cancelled = [&] {
            progress.ProcessOwnMessages();
            if (!progress.Cancelled) return false;
            progress.Cancelled = false;
            return true;
        };
        request.status = [&](const std::string& text) { progress.SetPanelText(0, text); };
        request.progress = [&](std::int64_t done, std::int64_t total) { progress.SetProgress(done, total); };
        core::ClearFileAttributes(target);
        const NotesExportOutcome outcome = ExportNotesRecords(SharedNotesDatabase(), request);
        progress.Hide();
        const std::string count = std::to_string(outcome.written);
        // Failure is tested before cancelling, so a run that has both marks is reported as an
        // incomplete file caused by an error.
        if (outcome.failed)
            core::AskMessageDlg(
                "ERROR: DISK FULL or READ/ONLY Export file while Exporting DataBase. Export file is NOT "
                "complete!",
                core::mtError, core::mbOK);
        else if (outcome.cancelled)
            core::ShowMultiAsk(
                "Export canceled", "EXPORT process canceled.",
                "You have canceled the export process. Not all records have been saved into the "
                "export file.",
                core::mtWarning, 1, "-&Ok");
        else
            core::ShowMultiAsk("Export finished...", "Export of " + count + " records complete.",
                               "Exporting of " + count +
                                   " dataBase records to your (comma delimited) text file has completed.",
                               core::mtInformation, 1, "-&Ok");
    }
    if (owner) owner->SetEnabled(true);
    // Set only for this last release, so that the shared database is closed after the export
    // instead of staying open.
    use.CloseOnRelease = true;
    ReleaseNotesDatabase(use);
    return target;
}

void ClearAllFingerprints(const NotesProgressFn& progress, void* owner) {
    // The cursors are saved before the hourglass is set, so the end puts back what was there and
    // not simply the default.
    const TCursor screenCursor = Screen->Cursor();
    // There may be no active form; then only the screen cursor changes, and the form steps below
    // are skipped.
    TForm* active = Screen->ActiveForm();
    const TCursor activeCursor = active ? active->Cursor() : crDefault;
    // Nothing here disables the form, but the progress callback runs in between, so the state from
    // before the run is put back as well.
    const bool activeEnabled = active ? active->Enabled() : true;
    Screen->SetCursor(crHourGlass);
    if (active) active->SetCursor(crHourGlass);
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    ClearFingerprintsOf(SharedNotesDatabase(), progress, owner);
    std::uint16_t result = 0;
    std::string text;
    // Flushed while the use still keeps the database open, before the release at the end.
    FlushNotesDatabase(SharedNotesDatabase(), result, text);
    Screen->SetCursor(screenCursor);
    if (active) {
        active->SetCursor(activeCursor);
        active->SetEnabled(activeEnabled);
    }
    ReleaseNotesDatabase(use);
}

}  // namespace database
