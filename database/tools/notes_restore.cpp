// notes_restore.cpp — restore that keeps the current files, its question, the damage notice.
#include "database/tools/notes_restore.h"

#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "database/engine/notes_record.h"
#include "database/tools/notes_file_swap.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"

namespace database {

namespace {

constexpr const char* kProduct = "K7 - Tolvaro";

std::string SetLine(int set, const TNotesBackupSetInfo& info) {
    return "Backup set #" + std::to_string(set) + ", made " + info.date + ", holds " +
           std::to_string(info.records) + " records.";
}

}  // namespace

// Reads only the file system, so it works while the database is closed. A negative size from
// FileSizeOf stands for a missing ".NAM"; the result then keeps its defaults: not present, 0
// records, empty date.
TNotesCurrentFiles GetNotesCurrentFiles(const std::string& basePath) {
    TNotesCurrentFiles current;
    const std::int64_t size = os::FileSizeOf(basePath + ".NAM");
    current.present = size >= 0;
    if (!current.present) return current;
    // One record's worth of bytes is not counted: 3,072 bytes give 3 - 1 = 2 records. The
    // whole-number division also drops a partial record at the end. A file shorter than one record
    // would give -1, which the next line turns into 0.
    current.records = size / static_cast<std::int64_t>(kNotesRecordSize) - 1;
    if (current.records < 0) current.records = 0;
    const std::int32_t date = core::GetFileModifiedDosDate(basePath + ".NAM");
    current.date = core::DosDateToIsoText(date) + " - " + core::DosDateToTimeText(date);
    return current;
}

// Builds text only and changes nothing on disk. Line breaks are bare "\r" throughout, so text
// added here should use the same.
TNotesQuestion NotesRestoreQuestion(const TNotesCurrentFiles& current, int set,
                                    const TNotesBackupSetInfo& info) {
    TNotesQuestion q;
    const std::string k = std::to_string(set);
    q.caption = "Restore Backup Set #" + k + "...";
    q.shortText = "Replace the current database with backup set #" + k + "?";
    // A missing database has an empty date and no meaningful count, so it gets a sentence of its
    // own.
    const std::string now = current.present ? "The database now holds " + std::to_string(current.records) +
                                                  " records, last changed " + current.date + "."
                                            : std::string("There is no current database.");
    std::string warning;
    // Only a set with fewer records adds the warning: 120 now against 117 in the set reads "3
    // records fewer", and 120 against 119 reads "1 record fewer". An absent database, or an equal
    // or larger set, leaves it empty.
    if (current.present && current.records > info.records)
        warning = "\r\rThe backup set holds " + std::to_string(current.records - info.records) +
                  (current.records - info.records == 1 ? " record" : " records") +
                  " fewer than the current database: records and changes made since the backup "
                  "would no longer be in the database.";
    q.longText = now + "\r" + SetLine(set, info) + warning +
                 "\r\rBefore the restore, the current files are saved as a new backup set #1 (the other sets "
                 "move down one place), so this restore can itself be undone by restoring that set."
                 "\r\rDo you want to restore backup set #" +
                 k + " now?";
    return q;
}

// Passes on only whether the set was made; the failed file and the kind of failure are dropped
// here.
bool KeepNotesFilesAsBackupSet(const std::string& basePath,
                               const std::function<bool(const std::string&)>& trash) {
    return MakeNotesBackupSet({.basePath = basePath, .trash = trash}).ok;
}

// The order of the three steps is what makes the restore undoable: the live pair is touched only
// in step 3, after the chosen set is copied aside and the current files are kept. Reordering them
// could lose either the set or the files being replaced.
NotesRestoreOutcome RestoreNotesBackupSetKeepingCurrent(const NotesRestoreRequest& r) {
    NotesRestoreOutcome out;
    // Refused before anything is created, so this return needs no cleanup through `fail`.
    if (!GetNotesBackupSetInfo(r.basePath, r.set).present) {
        out.failure = NotesRestoreFailure::NoSet;
        return out;
    }
    const std::string name = NotesDatabaseName(r.basePath);
    // This path goes by number and is good only until step 2. After the rotation, folder 1 holds
    // the files that were current, so step 3 must read from the staging folder instead.
    const std::string setFolder = NotesBackupSetFolder(r.basePath, r.set);
    // 1. The chosen set aside: the rotation below moves (and may drop) the set folders.
    const std::string staging = NotesDatabaseFolder(r.basePath) + kNotesBackupsFolder + "/restoring/";
    // Leftovers of an interrupted restore go first, so the staging folder holds nothing but this
    // set.
    os::RemoveTree(os::WithoutSlash(staging));
    // Each failure from here on leaves through this, so the staging folder does not stay behind.
    // Fields already filled in `out`, such as keptFolder and why, are returned with it.
    const auto fail = [&](NotesRestoreFailure failure, const std::string& file) {
        os::RemoveTree(os::WithoutSlash(staging));
        out.failure = failure;
        out.failedFile = file;
        return out;
    };
    if (!os::ForceDirectories(staging)) return fail(NotesRestoreFailure::Stage, staging);
    for (const char* ext : {".NAM", ".IDX"})
        if (!os::CopyFile(setFolder + name + ext, staging + name + ext, false))
            return fail(NotesRestoreFailure::Stage, setFolder + name + ext);
    // 2. The current files become the newest set.
    if (os::FileExists(r.basePath + ".NAM")) {
        // Without a ".NAM" there is nothing to keep, so this step is skipped and keptFolder stays
        // empty. A failed backup ends the restore while the live files are still untouched.
        const NotesBackupOutcome kept = MakeNotesBackupSet({.basePath = r.basePath, .trash = r.trash});
        if (!kept.ok) return fail(NotesRestoreFailure::KeepCurrent, kept.failedFile);
        out.keptFolder = kept.setFolder;
    }
    // 3. The set in place of the database, as one pair.
    const NotesPairResult placed = ReplaceNotesDatabasePair(
        {.basePath = r.basePath, .namSource = staging + name + ".NAM", .idxSource = staging + name + ".IDX"});
    // The new set 1 stays even when the replacement fails, and keptFolder still names it. The
    // failed file may be empty here, since a failed rename gives only a reason.
    if (!placed.ok) {
        out.why = placed.why;
        return fail(NotesRestoreFailure::Replace, placed.failedFile);
    }
    // The replacement copied its sources rather than moving them, so both staged files are still
    // here to remove.
    os::RemoveTree(os::WithoutSlash(staging));
    out.ok = true;
    return out;
}

// Only composes the notice; the caller acts on the choice. The set passed in must be set 1,
// because the text names that number outright.
TNotesDamageNotice NotesDamageNotice(const TNotesDamage& damage, const std::string& basePath,
                                     const TNotesBackupSetInfo& newestSet) {
    TNotesDamageNotice n;
    n.caption = "Database damaged...";
    n.shortText = std::string("The ") + kProduct +
                  " database is damaged. Nothing has been written to it; please choose what to do.";
    n.restoreOffered = newestSet.present;
    std::string choices =
        "Verify: checks every record and shows what is wrong, changing nothing.\r"
        "Fix: opens the Verify / Compact window ready to compact: every record that can be read is kept and "
        "a "
        "new index is built. The files as they are now are saved as a backup set first.\r";
    if (n.restoreOffered)
        choices += "Restore: puts back backup set #1 (made " + newestSet.date + ", " +
                   std::to_string(newestSet.records) +
                   " records). The files as they are now are saved as a backup set first.\r";
    else
        choices += "There is no backup set to restore.\r";
    // An unreadable index changes what going on means: the text then promises no writes at all,
    // otherwise a backup before the first change.
    if (damage.IndexUnreadable)
        choices +=
            "Go on: reads the database as it is but writes nothing to it, since its index can't be trusted; "
            "notes and changes made now are not stored until it is fixed or restored.";
    else
        choices +=
            "Go on: uses the database as it is; the files are saved as a backup set before the first change.";
    n.longText = DescribeNotesDamage(damage, NotesDatabaseName(basePath)) +
                 "\r\rDatabase files: " + basePath + ".NAM and .IDX\r\r" + choices;
    return n;
}

}  // namespace database
