// notes_database.h — the notes database engine: the data file of 1,024-byte records (".NAM"),
// its sorted index of record numbers (".IDX"), the record operations behind one dispatcher with
// their result codes and error texts, and navigation by index position.
//
// Safe on disk: records are appended or rewritten in place in ".NAM"; changes are gathered into
// short batches, and a batch is committed by flushing ".NAM" and then replacing ".IDX" whole
// (a temporary file beside it, flushed, renamed over it). The index on disk is therefore always
// one that was complete, and it only ever names records that are already on disk. A batch whose
// commit fails is undone in memory and in ".NAM", so the database stays as it was before it.
// A change of key never rewrites a record in place (that would put an indexed record out of
// order until the next commit): the re-keyed record is appended and the old one is marked
// deleted once the new index is on disk.
//
// What ".IDX" holds is the truth: an open never rebuilds or guesses an index, and it never
// replaces files that exist. A database held open by another process is refused (an advisory
// lock on ".NAM"), since two in-memory indexes would overwrite each other.
//
// The engine is synchronous and single-threaded; nothing raises to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/change_entries.h"
#include "database/engine/notes_damage.h"
#include "database/engine/notes_record.h"
#include "platform/os/path_tools.h"

namespace database {

// Result codes of every operation.
inline constexpr std::uint16_t kNotesOk = 0;
inline constexpr std::uint16_t kNotesFailed = 1;      // failure, not found or not open
inline constexpr std::uint16_t kNotesOutOfRange = 2;  // navigation; index memory missing at close
inline constexpr std::uint16_t kNotesReadError = 3;   // navigation
inline constexpr std::uint16_t kNotesFull = 4;        // update-or-add into a full database
inline constexpr std::uint16_t kNotesCorrupted = 5;   // checksum or stored key does not match

// Operations of NotesDatabaseOperation.
inline constexpr int kNotesOpAdd = 1;
inline constexpr int kNotesOpDelete = 2;
inline constexpr int kNotesOpUpdateOrAdd = 3;
inline constexpr int kNotesOpRead = 4;
inline constexpr int kNotesOpRekey = 5;
inline constexpr int kNotesOpExists = 6;

// Index capacity, and the record limit the program opens with.
inline constexpr std::int32_t kNotesIndexCapacity = 1000000;
inline constexpr std::int32_t kNotesRecordLimit = 1000000;

// Size/date override of a write (never stored).
struct TNotesFileInfo {
    bool Use = false;
    std::int32_t Date = 0;   // DOS date/time; 0 keeps the record's
    std::uint32_t Size = 0;  // 0 keeps the record's
};

// The points where the engine writes to disk; a test seam may make any of them fail.
enum class NotesWriteStep { DataWrite, DataSync, IndexWrite, IndexSync, IndexRename };
// Answers true to make that step fail (a data write then writes half its bytes first).
using NotesWriteFault = std::function<bool(NotesWriteStep)>;

struct NotesDatabaseState;

// One open (or closed) database.
class TNotesDatabase {
public:
    TNotesDatabase();
    // Commits what is pending and closes the files.
    ~TNotesDatabase();
    TNotesDatabase(const TNotesDatabase&) = delete;
    TNotesDatabase& operator=(const TNotesDatabase&) = delete;

    // Index entries, the header entry included.
    std::int32_t EntryCount() const;
    // Records in ".NAM" (header included), by its size when opened and the appends since.
    std::int32_t DataRecordCount() const;

    bool BlocksAllocated = false;           // the in-memory index exists
    std::int32_t CurrentRecordNumber = 0;   // the ".NAM" record last found, read or written
    std::int32_t CurrentIndexPosition = 0;  // the index position last searched, read or inserted
    bool IndexModified = false;             // since the open
    bool Open = false;
    std::int32_t RecordLimit = 0;
    std::string Version;

    // Batching: a change commits at once when the last commit is at least this long ago, else it
    // waits for the next change past that time, FlushNotesDatabase or the close. 0 commits every
    // change before the operation returns.
    int CommitDelayMs = 200;
    // Called (with the time left) when a change stays uncommitted, so that the owner can arm a timer
    // that calls FlushNotesDatabase.
    std::function<void(int delayMs)> OnCommitPending;
    // Called when a commit fails and its batch was undone.
    std::function<void(const std::string& errorText)> OnCommitFailed;
    NotesWriteFault WriteFault;
    // Why the last open or commit failed.
    std::string LastError;

    // What the last open found wrong with the files (nothing for a sound pair).
    TNotesDamage Damage;
    // A damaged database takes no write until its owner accepted the damage (AcceptNotesDamage):
    // the user was told and chose to go on with it. Kept across reopens of the same damaged files;
    // an open that finds the files sound clears it.
    bool DamageAccepted = false;
    // Runs once before the first write into an accepted damaged database (the owner keeps a copy
    // of the files); false refuses that write and keeps the hook for the next one.
    std::function<bool()> BeforeFirstWrite;

    NotesDatabaseState& State() { return *state_; }
    const NotesDatabaseState& State() const { return *state_; }

private:
    std::unique_ptr<NotesDatabaseState> state_;
};

// ---- Database files --------------------------------------------------------------------------

// Writes a new ".NAM" holding only the header record and a new ".IDX" holding the entry 0, each
// replaced whole. Db is left closed.
void CreateNotesDatabase(const std::string& basePath, TNotesDatabase& db, std::uint16_t& result);
// Opens both existing files (result 0) or nothing (result 1, reason in LastError). What the open
// finds wrong with the pair is in db.Damage; the files are opened all the same, to be read.
void OpenNotesDatabaseFiles(const std::string& basePath, TNotesDatabase& db, std::int32_t limit,
                            std::uint16_t& result);
// Opens the database, making a new one when neither file exists (or when the only file there holds
// nothing but the header). Refused while NotesDatabaseDisabled is set. Never replaces stored records.
void OpenOrCreateNotesDatabase(const std::string& basePath, TNotesDatabase& db, std::int32_t limit,
                               std::uint16_t& result);
// Commits what is pending and closes. Errors: "Error: Closing <name>.NAM" / ".IDX" (1),
// "Error: DataBase memory was not allocated, so close not completed!" (2).
void CloseNotesDatabase(TNotesDatabase& db, std::uint16_t& result, std::string& errorText);
// Deletes ".NAM", then ".IDX"; 0 when both went.
void EraseNotesDatabase(TNotesDatabase& db, const std::string& basePath, std::uint16_t& result);
// Commits the pending batch now (0 also when nothing was pending). On failure the batch is undone.
void FlushNotesDatabase(TNotesDatabase& db, std::uint16_t& result, std::string& errorText);
// True when changes wait for their commit.
bool NotesCommitPending(const TNotesDatabase& db);

// A hold on the lock of the database at `basePath` that outlives a close: a second handle on the
// open database's own lock when `db` is open there, else the lock taken afresh. While the hold
// lives no other process can open the database (this one neither: let go before reopening).
// Invalid, with the reason in `why`, when the files cannot be opened or another process has them.
os::UniqueFd HoldNotesDatabaseLock(const TNotesDatabase& db, const std::string& basePath, std::string& why);

// The owner's answer to a damaged database: it takes writes from now on (BeforeFirstWrite runs
// before the first). Entries that name records beyond the end of a cut data file are left out of
// the index in memory, now and at every later open of these files, so that no append is named by
// an entry meant for a lost record; the index on disk keeps them until the first commit. An
// unreadable index is never accepted (false, nothing changes): writes would follow its garbage.
bool AcceptNotesDamage(TNotesDatabase& db);

// Set when this copy of the program runs beside another one: the database then refuses to open.
extern bool NotesDatabaseDisabled;

// ---- Index --------------------------------------------------------------------------------------

// The position of `key` among `count` keys in index order: found, or the insertion point.
// `keyAt(p)` gives the key at position p as a string_view valid until the next call.
template <class KeyAt>
void FindSortedNotesPosition(std::int32_t count, KeyAt&& keyAt, std::string_view key, bool& found,
                             std::int32_t& position) {
    std::int32_t low = 0, high = count;
    found = false;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        const int c = CompareNotesKeys(keyAt(middle), key);
        if (c == 0) {
            found = true;
            position = middle;
            return;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle;
    }
    position = low;
}

// Binary search of the index; each probe reads the probed record's key from ".NAM" (an unreadable
// record reads as the header's sentinel key). Not open: not found at 0.
void FindNotesKey(TNotesDatabase& db, std::string_view key, bool& found, std::int32_t& position);
// The entry at `position`; false (and 0) beyond the entry count.
bool GetIndexEntry(const TNotesDatabase& db, std::int32_t position, std::int32_t& entry);

// ---- Record operations ---------------------------------------------------------------------------

// Runs one operation on the key held in `record`. For the re-key operation `folderBuffer` holds
// the old file name and `newName` the new one; else `folderBuffer` receives the key's folder.
void NotesDatabaseOperation(TNotesDatabase& db, TNotesRecord& record, std::string& folderBuffer,
                            std::string_view newName, int operation, std::uint8_t flags,
                            const TNotesFileInfo& info, int& moved, std::uint16_t& result, bool showErrors,
                            std::string& errorText);

// The same operation as a request with named fields, the outcome as a value:
//   auto r = NotesDatabaseOperation(db, record, {.operation = kNotesOpRead});
struct TNotesOperationRequest {
    int operation = kNotesOpRead;
    std::string folderBuffer;  // the re-key operation: the old file name
    std::string newName;       // the re-key operation: the new file name
    std::uint8_t flags = 0;
    TNotesFileInfo info;
    bool showErrors = false;
};
struct TNotesOperationResult {
    std::uint16_t result = kNotesFailed;
    int moved = 0;
    std::string folder;  // the key's folder (what the positional form leaves in folderBuffer)
    std::string errorText;
    bool ok() const { return result == kNotesOk; }
};
TNotesOperationResult NotesDatabaseOperation(TNotesDatabase& db, TNotesRecord& record,
                                             const TNotesOperationRequest& request);

// Update or add; flags | kNotesReplaceFlags replaces the stored flags instead of adding to them.
// Without useInfo, size and date come from the photo's file (a folder listing serves runs of
// writes in one folder).
void WriteNotesRecord(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::uint8_t flags,
                      bool useInfo, std::int32_t date, std::uint32_t size, std::uint16_t& result,
                      std::string& errorText);
// The same write as a request: the result, moved count and key folder come back as for
// NotesDatabaseOperation.
struct TNotesWriteRequest {
    std::uint8_t flags = 0;
    bool useInfo = false;  // size and date below, instead of the photo file's
    std::int32_t date = 0;
    std::uint32_t size = 0;
};
TNotesOperationResult WriteNotesRecord(TNotesDatabase& db, TNotesRecord& record,
                                       const TNotesWriteRequest& request);
// Keeps the key, zeroes the rest, reads. A damaged record comes back with its bytes and result 5.
void ReadNotesRecord(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::string& errorText,
                     std::uint16_t& result);
// Clears the live bit of the stored record (data and index entry stay).
void DeleteNotesRecord(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::string& errorText,
                       std::uint16_t& result);
void DeleteNotesRecordOfFile(TNotesDatabase& db, std::string_view fileName, std::uint16_t& result,
                             std::string& errorText);
// 0 when the key has an index entry; the current position is left at it or at its insertion point.
void NotesRecordExists(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::string& errorText,
                       std::uint16_t& result);
// Direction: "D" when the entry moved to a later position (or merged into an existing record of
// the new name), "U" to an earlier one, "?" when it stayed or the rename failed.
void RenameNotesRecord(TNotesDatabase& db, std::string_view oldName, std::string_view newName,
                       std::string& errorText, std::uint16_t& result, std::string& direction);
// The file renames of one change list, in order (the database keeps no folder records: a folder
// entry renames the records of the files listed under it by the caller). The first failure's
// result and text; kNotesOk when every rename went in.
struct TNotesRenameResult {
    std::uint16_t result = kNotesOk;
    std::string errorText;
};
TNotesRenameResult RenameNotesRecords(TNotesDatabase& db, const core::TRenameList& renames);
// Copies a live record with notes or a fingerprint to another name (size and date from the target).
void CopyNotesRecord(TNotesDatabase& db, std::string_view sourceName, std::string_view targetName,
                     std::string& errorText, std::uint16_t& result);
// The record side of a file copied or moved onto `targetName` (CopyNotesRecord, RenameNotesRecord):
// the copy replaced the photo that had the name, so a record under it goes first, as a deleted
// one's does, whether or not the source has a record to take its place (unless the names are
// the same).
void CopyNotesRecordOver(TNotesDatabase& db, std::string_view sourceName, std::string_view targetName,
                         std::string& errorText, std::uint16_t& result);
void RenameNotesRecordOver(TNotesDatabase& db, std::string_view oldName, std::string_view newName,
                           std::string& errorText, std::uint16_t& result, std::string& direction);
// Rewrites the record at a ".NAM" record number in place; its key must stay the stored one.
void RewriteNotesRecordAt(TNotesDatabase& db, std::int32_t recordNumber, TNotesRecord& record,
                          const TNotesFileInfo& info, std::uint16_t& result);

// ---- Navigation ------------------------------------------------------------------------------------

// Reads the record at an index position (or, with byIndex false, a ".NAM" record number). Result 2
// for a position outside the records (the last index position, the header's, included), 3 for a
// read error, 5 for a damaged record (its bytes are returned). Folder: the key's folder, empty for
// the header.
void ReadNotesRecordAt(bool byIndex, std::int32_t position, TNotesDatabase& db, std::uint16_t& result,
                       std::int32_t& recordNumber, std::string& folder, TNotesRecord& record);
void ReadFirstNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result, std::int32_t& recordNumber,
                          std::string& folder, TNotesRecord& record);
void ReadNextNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result, std::int32_t& recordNumber,
                         std::string& folder, TNotesRecord& record);
void ReadPreviousNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result,
                             std::int32_t& recordNumber, std::string& folder, TNotesRecord& record);
void ReadLastNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result, std::int32_t& recordNumber,
                         std::string& folder, TNotesRecord& record);
// Reads ".NAM" record `recordNumber` (0 .. DataRecordCount() - 1) whether or not an index entry
// names it (a maintenance read of the whole data file): 0, 5 for a damaged record (its bytes are
// returned), 2 outside the data file, 3 for a read error.
void ReadNotesDataRecord(TNotesDatabase& db, std::int32_t recordNumber, std::uint16_t& result,
                         TNotesRecord& record);
// Every ".NAM" record in file order, read in large blocks (a walk of the whole data file for a
// search): `visit(recordNumber, record, corrupted)`. With `checkSums` false no checksum is computed
// and no record is taken as damaged. False when a block could not be read (what was visited
// stays visited).
bool ForEachNotesDataRecord(
    TNotesDatabase& db, bool checkSums,
    const std::function<void(std::int32_t recordNumber, const TNotesRecord& record, bool corrupted)>& visit);
// The ".NAM" record number the index names at `position` (0-based, as ReadNotesRecordAt takes it);
// -1 outside the index.
std::int32_t NotesIndexRecordNumber(const TNotesDatabase& db, std::int32_t position);
// Entry count - 1.
std::int32_t GetNotesRecordCount(const TNotesDatabase& db);
// One-based current position, and setting it.
std::int32_t GetNotesPosition(const TNotesDatabase& db);
void SetNotesPosition(TNotesDatabase& db, std::int32_t position);

}  // namespace database
