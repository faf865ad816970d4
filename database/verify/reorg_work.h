// reorg_work.h — the work behind the database maintenance window: verifying the notes database
// (index against data, record order and damage, an index the search cannot use, orphans found by
// folder listings) and compacting it into a new database built beside it, keeping or removing
// deletions, with corrupted records kept under the corrupted prefix, orphans collected and
// offered for resolving, and a list of the entries that are dropped.
//
// No windows here: every message, question and repaint goes through TReorgHooks, so the window
// puts them on screen and tests record them.
//
// The new database replaces the old one as a pair (ReplaceNotesDatabasePair): one complete pair
// of files exists at every moment, and a compaction that is stopped or fails leaves the old
// database as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/engine/notes_database.h"
#include "database/tools/notes_file_swap.h"
#include "platform/os/mounts.h"

namespace database {

// The program-wide stop flag of long database work: set by the Stop button, cleared when a run
// starts.
extern bool DatabaseStopFlag;

// The three functions of the maintenance window.
inline constexpr int kReorgVerify = 0;
inline constexpr int kReorgCompactKeep = 1;
inline constexpr int kReorgCompactRemove = 2;

// A record whose picture file no longer exists. Keys are kept and compared exactly as stored.
struct TOrphan {
    std::string Key;
    std::uint32_t Size = 0;
    std::int32_t Date = 0;  // DOS date/time
    int Line = -1;          // its line in the removed list, -1 when none
    // Taken off once on a drive that is not always there: no longer matched by name.
    bool Special = false;
};
using TOrphanList = std::vector<TOrphan>;

// What a compaction hands to the orphan resolving: the two databases and the orphans (sorted by
// key); afterwards the orphans still open, those taken care of and the re-linked count.
struct TOrphanResolution {
    TNotesDatabase* Db = nullptr;
    TNotesDatabase* Temp = nullptr;
    TOrphanList Orphans;
    TOrphanList TakenCareOf;
    int Relinked = 0;
};

struct TReorgHooks {
    std::function<void(std::int32_t recordNumber)> Progress;
    // The first character counts: "-" one more removed, "<" one fewer removed and one more kept,
    // "+" one more kept.
    std::function<void(const std::string& text)> Log;
    std::function<void(const std::string& text)> Error;
    // The unusable-index message.
    std::function<void(const std::string& text)> IndexCorrupt;
    // A warning with one OK button (caption, short text, long text).
    std::function<void(const std::string&, const std::string&, const std::string&)> Warn;
    // Repaint and let pending events run.
    std::function<void()> Pump;
    // The status text of the window ("Searching for Orphans...").
    std::function<void(const std::string& text)> Status;
    // The total for the progress bar.
    std::function<void(std::int32_t total)> Total;
    // The verify's count of existing keys while the orphans are searched.
    std::function<void(std::int32_t count)> Number;
    // The progress bar directly (percent).
    std::function<void(int percent)> Bar;
    // The resolve offer and the resolving; empty: every orphan is added back.
    std::function<void(TOrphanResolution& resolution)> ResolveOrphans;
    // Sends the oldest backup set to the trash when a compaction makes a new one; os::MoveToTrash
    // when empty.
    std::function<bool(const std::string& folder)> TrashOldSet;
    // Test seam: makes a step of the pair replacement fail.
    std::function<bool(NotesSwapStep)> SwapFault;
};

struct TReorgOutcome {
    bool Ok = false;
    bool Stopped = false;
    bool Completed = false;  // a compaction went through to the new files
    int Relinked = 0;
    int Corrupted = 0;
    int OrphansFound = 0;
    int Removed = 0;  // "-" lines
    int Kept = 0;     // "+" lines
    // Records of the data file that could not be read back (cut away or unreadable).
    int Unreadable = 0;
    // A compaction copied the files as they were into a new backup set first.
    bool BackupMade = false;
    // The comma-delimited lines of the dropped records, without the header (still to be put on top
    // when the list is shown).
    std::vector<std::string> RemovedList;
    // Records whose keys the verify listed as missing from the index (at most 11).
    std::vector<std::string> MissingFromIndex;
};

// A compaction first keeps the files as they are as a new backup set (the oldest set dropped);
// when that copy fails nothing is changed.
// "Compact" etc. work over the database at `basePath` (the configured base path); the shared
// database must be closed by the caller before and is open again afterwards.
TReorgOutcome RunReorg(int mode, const std::string& basePath, const TReorgHooks& hooks);

// Verifies an open database.
TReorgOutcome VerifyNotesDatabase(TNotesDatabase& db, const std::string& basePath, const TReorgHooks& hooks);

// Copies each orphan's record from `db` into `temp`, from the last to the first, moving the
// entries from `source` to the end of `target`. Every 10th entry: progress(caption + file name,
// percent). A failed write goes to `error` and the entry still moves.
void AddOrphansBack(TNotesDatabase& db, TNotesDatabase& temp, TOrphanList& source, TOrphanList& target,
                    const std::function<void(const std::string&, int)>& progress,
                    const std::function<void(const std::string&)>& error,
                    const std::string& caption = "Adding Orphan back:");

// Whether an orphan's file lies on a drive that is always there (a fixed disk or RAM disk). A path
// under /media, /run/media or /mnt that no mount of its own holds belongs to removable media that
// is not plugged in: not fixed. Removable, optical and network mounts are not fixed.
bool IsOrphanOnFixedDrive(const std::string& path);
// The same over a given mount table and classifier (tests).
bool IsOrphanOnFixedDrive(const std::string& path, const std::vector<os::MountEntry>& mounts,
                          const std::function<os::DriveKind(const os::MountEntry&)>& classify);

// The temporary database's base path.
inline std::string TempNotesBasePath(const std::string& basePath) {
    return basePath + "_TMP";
}

}  // namespace database
