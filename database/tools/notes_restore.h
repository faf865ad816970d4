// notes_restore.h — restoring a backup set so that the restore itself can be undone, the question
// that says what a restore replaces, and the start-up notice of a damaged database.
//
// A restore first copies the chosen set aside, then keeps the current files as a new backup set
// 1 (the older sets move down, the oldest drops out), and only then puts the copied set in place
// of the database. When the current files cannot be kept, nothing is replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "database/engine/notes_damage.h"
#include "database/tools/backup_sets.h"

namespace database {

// The current database as a restore or the damage notice shows it.
struct TNotesCurrentFiles {
    bool present = false;      // ".NAM" exists
    std::int64_t records = 0;  // ".NAM" size / 1,024 - 1
    std::string date;          // ".NAM"'s last-write time, "2005-07-04 - 10:15:00am"
};
TNotesCurrentFiles GetNotesCurrentFiles(const std::string& basePath);

// The question before set `set` replaces the current database: what is there now against what
// the set holds, and that the current files are kept as a new backup set first.
struct TNotesQuestion {
    std::string caption, shortText, longText;
};
TNotesQuestion NotesRestoreQuestion(const TNotesCurrentFiles& current, int set,
                                    const TNotesBackupSetInfo& info);

enum class NotesRestoreFailure { None, NoSet, Stage, KeepCurrent, Replace };

struct NotesRestoreOutcome {
    bool ok = false;
    NotesRestoreFailure failure = NotesRestoreFailure::None;
    std::string failedFile;
    std::string why;
    // The set 1 folder that now holds the files the restore replaced (empty when there were none).
    std::string keptFolder;
};

struct NotesRestoreRequest {
    std::string basePath;
    int set = 1;
    // Sends the set that drops out to the trash; os::MoveToTrash when empty.
    std::function<bool(const std::string& folder)> trash;
};
// The caller holds the database closed (TNotesFilesHold).
NotesRestoreOutcome RestoreNotesBackupSetKeepingCurrent(const NotesRestoreRequest& request);

// Keeps the current files as a new backup set 1 (the first write after a damage message, before
// compaction). True when the set was made.
bool KeepNotesFilesAsBackupSet(const std::string& basePath,
                               const std::function<bool(const std::string&)>& trash = {});

// The start-up notice of a damaged database. `restoreOffered` when set 1 is present.
struct TNotesDamageNotice {
    std::string caption, shortText, longText;
    bool restoreOffered = false;
};
TNotesDamageNotice NotesDamageNotice(const TNotesDamage& damage, const std::string& basePath,
                                     const TNotesBackupSetInfo& newestSet);
}  // namespace database
