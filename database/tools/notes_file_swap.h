// notes_file_swap.h — file-level work on the notes database's pair of files: holding the
// database closed and locked while its files are copied, and replacing the pair so that a
// complete pair exists at every moment (restore and compaction both go through it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os/path_tools.h"

namespace database {

// While it lives, the shared notes database is closed and its lock held, so no process (this one
// included) writes the files. On its end it lets go of the lock and opens the shared database
// again. A database whose ".NAM" does not exist yet needs no lock. A pair replacement that was
// cut short is recovered once the lock is held.
class TNotesFilesHold {
public:
    explicit TNotesFilesHold(std::string basePath);
    ~TNotesFilesHold();
    TNotesFilesHold(const TNotesFilesHold&) = delete;
    TNotesFilesHold& operator=(const TNotesFilesHold&) = delete;

    // False when another program has the database open; nothing may be touched then.
    bool Ok() const { return ok_; }
    const std::string& Why() const { return why_; }
    // Keeps one more lock until the end (a new ".NAM" swapped in).
    void Keep(os::UniqueFd lock) { locks_.push_back(std::move(lock)); }

private:
    std::string basePath_;
    bool ok_ = false;
    std::string why_;
    std::vector<os::UniqueFd> locks_;
};

// Steps of a pair replacement at which a test may make it fail.
enum class NotesSwapStep { StageNam, StageIdx, KeepOld, PlaceIdx, PlaceNam };

struct NotesPairReplacement {
    std::string basePath;   // folder + "QX_Database"
    std::string namSource;  // the new ".NAM" and ".IDX" (copied, never moved)
    std::string idxSource;
    // Answers true to make that step fail.
    std::function<bool(NotesSwapStep)> fault;
    // Receives the lock of the new ".NAM" before it goes live, when given.
    TNotesFilesHold* hold = nullptr;
};

struct NotesPairResult {
    bool ok = false;
    std::string failedFile;  // the source whose copy failed, when a copy failed
    std::string why;
};

// Copies the new pair beside the database (".NAM.swap", ".IDX.swap", flushed), keeps the old pair
// under ".NAM.old" / ".IDX.old", renames the new pair in (".IDX" first) and drops the old one.
// Any failure leaves the database as it was.
NotesPairResult ReplaceNotesDatabasePair(const NotesPairReplacement& request);
// After a replacement that was cut short by a crash: when the old pair is still kept, it is put
// back (the database as it was); leftovers of the replacement are removed. Call it before the
// database is opened. True when there was something to recover.
bool RecoverNotesDatabasePair(const std::string& basePath);

}  // namespace database
