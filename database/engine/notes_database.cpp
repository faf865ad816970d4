// notes_database.cpp — the engine: files, the in-memory index, batches and their commits,
// the record operations and navigation.
#include "database/engine/notes_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/base/unique_fd.h"

namespace database {

// Stores notes as fixed-size records in ".NAM", with ".IDX" listing record numbers in key order. A
// change writes its record to ".NAM" at once and edits the index in memory; AfterChange then
// commits the batch or leaves it pending. A commit flushes ".NAM" before it replaces ".IDX", and a
// failed one takes both back to the last committed state. The operations find their record through
// FindNotesKey and pass position and record number on in the database object. The open descriptor
// of ".NAM" also holds the lock against other programs.
bool NotesDatabaseDisabled = false;

using Clock = std::chrono::steady_clock;

// The data file mapped read-only for the walks of the whole file, kept from one walk to the next:
// writes through the descriptor show in it at once; a file replaced under the same descriptor
// (another inode) or grown past it is mapped anew.
class TDataFileMapping {
public:
    TDataFileMapping() = default;
    TDataFileMapping(const TDataFileMapping&) = delete;
    TDataFileMapping& operator=(const TDataFileMapping&) = delete;
    ~TDataFileMapping() { Release(); }
    // The first `length` bytes of the file open as `fd`; nullptr when they cannot be mapped.
    const std::uint8_t* Map(int fd, std::size_t length) {
        struct stat st {};
        // Touching mapped pages beyond the end of a file raises SIGBUS, so a file shorter than
        // asked for is not mapped. The caller can then read it in blocks.
        if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < length) return nullptr;
        // A longer mapping also serves a shorter request: one made for 1,000 records is reused
        // when 900 are wanted.
        if (base_ && st.st_dev == dev_ && st.st_ino == ino_ && length <= length_) return base_;
        Release();
        void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED) return nullptr;
        base_ = static_cast<const std::uint8_t*>(mapped);
        length_ = length;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        return base_;
    }
    void Release() {
        if (base_) ::munmap(const_cast<std::uint8_t*>(base_), length_);
        base_ = nullptr;
        length_ = 0;
    }

private:
    const std::uint8_t* base_ = nullptr;
    std::size_t length_ = 0;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// Holds the working state beside the last committed one. Between a change and its commit the two
// differ, and Rollback copies the committed half back.
struct NotesDatabaseState {
    std::string basePath;
    UniqueFd dataFd;  // the data file, also holding its lock
    TDataFileMapping dataMapping;
    // Record numbers in the order of their keys; CurrentIndexPosition is a position in this
    // vector.
    std::vector<std::int32_t> index;
    // Whole records, the header included. Bytes of a partial record behind them are not counted,
    // and the readers below refuse numbers from here on.
    std::int32_t dataRecords = 0;
    // The state on disk after the last commit, to go back to when a commit fails.
    std::vector<std::int32_t> committedIndex;
    std::int32_t committedDataRecords = 0;
    // The first image of every committed record rewritten in this batch.
    std::map<std::int32_t, TNotesRecord> undo;
    // Records a re-key left behind, marked deleted once the index without them is on disk.
    std::vector<std::int32_t> retire;
    // A change waits for its commit. Commit looks at this flag first, so indexDirty alone does not
    // cause a write.
    bool pending = false;
    bool indexDirty = false;
    // Set once the owner was told of the waiting batch, so a run of changes brings one notice.
    bool pendingNotified = false;
    Clock::time_point lastCommit{};
    // Counts rollbacks, so an operation can tell that its batch was undone under it.
    std::uint64_t rollbacks = 0;
    // Size and date look-ups: a listing serves the second and later writes in one folder.
    core::TFolderFileCache folderCache;
    std::string lastWriteFolder;
    // Keys of records that the first probes of every search visit. A record's key never changes
    // in place, so an entry stays right until its record number is given up (".NAM" cut back).
    std::unordered_map<std::int32_t, std::string> keyCache;
};

namespace {

constexpr std::int32_t kRecordSize = static_cast<std::int32_t>(kNotesRecordSize);

std::string NamePath(const std::string& base) {
    return base + ".NAM";
}
std::string IdxPath(const std::string& base) {
    return base + ".IDX";
}
std::string IdxTempPath(const std::string& base) {
    return base + ".IDX.tmp";
}
std::string BaseName(const std::string& base) {
    const auto slash = base.rfind('/');
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

bool Fault(const TNotesDatabase& db, NotesWriteStep step) {
    return db.WriteFault && db.WriteFault(step);
}

// Repeats until all bytes are out, since pwrite may write fewer than asked. A signal just repeats
// the call; a write of 0 bytes counts as failure, or the loop could spin for ever.
bool WriteAllAt(int fd, const std::uint8_t* p, std::size_t n, off_t offset) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, offset);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
        offset += w;
    }
    return true;
}

bool ReadAllAt(int fd, std::uint8_t* p, std::size_t n, off_t offset) {
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, offset);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The file ended before all bytes were read. This is a failure, and the buffer may be
        // partly filled.
        if (r == 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += r;
    }
    return true;
}

off_t RecordOffset(std::int32_t recordNumber) {
    // Widened before the multiplication, because the product would overflow 32 bits for large
    // record numbers.
    return static_cast<off_t>(recordNumber) * kRecordSize;
}

// ---- Records in ".NAM" ------------------------------------------------------------------------

bool ReadRecordAt(const NotesDatabaseState& s, std::int32_t recordNumber, TNotesRecord& record) {
    if (!s.dataFd.Valid() || recordNumber < 0 || recordNumber >= s.dataRecords) return false;
    return ReadAllAt(s.dataFd.Get(), record.Bytes.data(), kNotesRecordSize, RecordOffset(recordNumber));
}

// The key of a record for the search; an unreadable record gives the sentinel.
std::string_view ReadKeyAt(const NotesDatabaseState& s, std::int32_t recordNumber,
                           std::array<char, kNotesKeyFieldSize>& buffer) {
    // Static, because the caller gets a view that must outlive this call. Its address also differs
    // from the buffer's, which is how FindNotesKey recognizes an unreadable record.
    static const std::string kSentinel(kNotesKeyMaxLength, '\xFF');
    if (!s.dataFd.Valid() || recordNumber < 0 || recordNumber >= s.dataRecords ||
        !ReadAllAt(s.dataFd.Get(), reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size(),
                   RecordOffset(recordNumber)))
        return kSentinel;
    // The key ends at the first zero byte; a field without one is taken whole. The view points
    // into the caller's buffer and holds until the next read into it.
    const void* zero = std::memchr(buffer.data(), 0, buffer.size());
    return std::string_view(
        buffer.data(),
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.data()) : buffer.size());
}

// Reads with the checks of a read: corrupted when the stored key differs from `expectedKey` (when
// given) or the checksum does not match.
bool ReadCheckedAt(const NotesDatabaseState& s, std::int32_t recordNumber, TNotesRecord& record,
                   const std::string* expectedKey, bool& corrupted) {
    // The return value says whether the bytes could be read, `corrupted` whether they can be
    // believed. A damaged record is still delivered, so callers must look at both.
    corrupted = false;
    if (!ReadRecordAt(s, recordNumber, record)) return false;
    // Catches an index entry that leads to another key's record, even when that record's checksum
    // is right.
    if (expectedKey && record.KeyView() != *expectedKey) corrupted = true;
    if (!NotesChecksumMatches(record)) corrupted = true;
    return true;
}

// One data write through the fault seam; a failing write leaves half its bytes, as a full disk may.
bool WriteRecordBytes(TNotesDatabase& db, std::int32_t recordNumber, const TNotesRecord& record) {
    auto& s = db.State();
    if (Fault(db, NotesWriteStep::DataWrite)) {
        WriteAllAt(s.dataFd.Get(), record.Bytes.data(), kNotesRecordSize / 2, RecordOffset(recordNumber));
        errno = ENOSPC;
        return false;
    }
    return WriteAllAt(s.dataFd.Get(), record.Bytes.data(), kNotesRecordSize, RecordOffset(recordNumber));
}

// Size and date of the photo named by a live record's key, or from the override.
void RefreshSizeAndDate(NotesDatabaseState& s, TNotesRecord& record, const TNotesFileInfo& info) {
    // A deleted record keeps the size and date it had; its file may be gone or belong to another
    // record by now.
    if (!(record.Flags() & kNotesLive)) return;
    // Given values replace the look-up. A zero leaves that field of the record as it is, so size
    // and date can be overridden separately.
    if (info.Use) {
        if (info.Size != 0) record.SetFileSize(info.Size);
        if (info.Date != 0) record.SetFileDate(info.Date);
        return;
    }
    const std::string key = record.FileName();
    const std::string folder = NotesKeyFolder(key);
    std::int64_t size = 0;
    std::int32_t date = -1;
    bool known = false;
    // The listing is used from the second write in the same folder on. For a single write, asking
    // for one file costs less than listing the folder.
    if (!folder.empty() && folder == s.lastWriteFolder) {
        std::int32_t listedDate = 0;
        std::int64_t listedSize = 0;
        if (core::LookupFolderFileCache(s.folderCache, key, listedDate, listedSize)) {
            size = listedSize;
            date = listedDate;
            known = true;
        }
    }
    if (!known) {
        // Not listed (a file made since the listing, or the first write in this folder): ask directly.
        int attr = -1;
        core::GetFileSizeDateAttr(key, size, date, attr, 0);
    }
    s.lastWriteFolder = folder;
    // A file beyond 4 GiB keeps the largest size the field can hold.
    if (size != 0) record.SetFileSize(static_cast<std::uint32_t>(std::min<std::int64_t>(size, UINT32_MAX)));
    // Both 0 and the starting value -1 mean that no date was found, and the record's own date
    // stays.
    if (date != 0 && date != -1) record.SetFileDate(date);
}

// A damaged database is written only once its owner accepted the damage, and only after the
// owner's first-write hook kept a copy of the files.
bool WriteAllowed(TNotesDatabase& db) {
    if (!db.Damage.Damaged()) return true;
    if (!db.DamageAccepted) {
        db.LastError = "The notes database is damaged; nothing is written to it until a choice was made.";
        return false;
    }
    if (db.BeforeFirstWrite) {
        // Taken out before the call, so that a write made by the hook itself does not start it
        // again, and a hook that succeeds runs once.
        auto hook = std::move(db.BeforeFirstWrite);
        db.BeforeFirstWrite = nullptr;
        if (!hook()) {
            // A refusal puts the hook back: this write fails, and the next one asks again.
            db.BeforeFirstWrite = std::move(hook);
            return false;
        }
    }
    return true;
}

// Appends a record (size, date and checksum refreshed); on failure ".NAM" is cut back.
bool AppendRecordRaw(TNotesDatabase& db, TNotesRecord& record, const TNotesFileInfo& info,
                     std::int32_t& recordNumber) {
    auto& s = db.State();
    if (!WriteAllowed(db)) return false;
    // The next record number must fit in 32 bits.
    if (s.dataRecords >= INT32_MAX) return false;
    RefreshSizeAndDate(s, record, info);
    // Computed last, when flags, size and date have their final values; a change to the record
    // after this line would make it read as corrupted.
    record.SetChecksum(ComputeNotesChecksum(record));
    // The end is the last whole record: a partial record left by a crash is written over.
    recordNumber = s.dataRecords;
    if (!WriteRecordBytes(db, recordNumber, record)) {
        // Cuts off whatever the failed write left, so the file ends at a whole record again. The
        // loop repeats for an interrupted call and gives up on other errors.
        while (::ftruncate(s.dataFd.Get(), RecordOffset(recordNumber)) != 0 && errno == EINTR) {
        }
        s.keyCache.erase(recordNumber);
        return false;
    }
    // Raised after the whole record was written, so the readers' range checks keep a partial
    // record out.
    ++s.dataRecords;
    return true;
}

constexpr int kCachedProbeDepth = 14;          // about 16,000 keys
constexpr std::size_t kKeyCacheLimit = 32768;  // emptied when churn fills it

// Rewrites a record in place; its first image in this batch is kept for an undo, and a failed
// write puts the bytes it replaced back.
bool RewriteRecordRaw(TNotesDatabase& db, std::int32_t recordNumber, TNotesRecord& record,
                      const TNotesFileInfo& info) {
    auto& s = db.State();
    TNotesRecord before;
    // Number 0 is the header and is not rewritten here. The old bytes must be readable, since they
    // are what an undo puts back.
    if (recordNumber <= 0 || !ReadRecordAt(s, recordNumber, before)) return false;
    if (!WriteAllowed(db)) return false;
    RefreshSizeAndDate(s, record, info);
    record.SetChecksum(ComputeNotesChecksum(record));
    // emplace keeps an image that is already there. With 100 committed records, rewriting number
    // 40 twice saves its first image once, and rewriting number 100, appended in this batch, saves
    // none because a rollback cuts it off.
    if (recordNumber < s.committedDataRecords) s.undo.emplace(recordNumber, before);
    if (!WriteRecordBytes(db, recordNumber, record)) {
        WriteAllAt(s.dataFd.Get(), before.Bytes.data(), kNotesRecordSize, RecordOffset(recordNumber));
        return false;
    }
    return true;
}

// ---- Index ------------------------------------------------------------------------------------

void InsertIndexEntry(TNotesDatabase& db, std::int32_t position, std::int32_t recordNumber) {
    auto& s = db.State();
    s.index.insert(s.index.begin() + position, recordNumber);
    // The current position follows the new entry. The entries behind it have moved up by one, so
    // positions remembered from before may be off.
    db.CurrentIndexPosition = position;
    db.IndexModified = true;
    s.indexDirty = true;
}

// Leaves CurrentIndexPosition alone; after the removal it names the entry that followed. The
// record in ".NAM" is not touched.
void RemoveIndexEntry(TNotesDatabase& db, std::int32_t position) {
    auto& s = db.State();
    s.index.erase(s.index.begin() + position);
    db.IndexModified = true;
    s.indexDirty = true;
}

bool WriteIndexFile(TNotesDatabase& db, std::string& why) {
    auto& s = db.State();
    std::vector<std::uint8_t> bytes(s.index.size() * 4);
    // Written byte by byte with the lowest first, so the file is the same on any processor: record
    // number 258 becomes 02 01 00 00. OpenNotesDatabaseFiles reads it back the same way.
    for (std::size_t i = 0; i < s.index.size(); ++i) {
        const auto v = static_cast<std::uint32_t>(s.index[i]);
        bytes[4 * i] = static_cast<std::uint8_t>(v);
        bytes[4 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        bytes[4 * i + 2] = static_cast<std::uint8_t>(v >> 16);
        bytes[4 * i + 3] = static_cast<std::uint8_t>(v >> 24);
    }
    // The one atomic replace, with this database's own fault hook mapped onto its steps.
    ReplaceOptions options;
    options.followLink = false;
    options.fault = [&db](ReplaceStep step) {
        return step == ReplaceStep::Flush    ? Fault(db, NotesWriteStep::IndexSync)
               : step == ReplaceStep::Rename ? Fault(db, NotesWriteStep::IndexRename)
                                             : false;
    };
    try {
        ReplaceFileAtomically(
            IdxPath(s.basePath),
            [&](int fd) {
                if (Fault(db, NotesWriteStep::IndexWrite)) {
                    WriteAllAt(fd, bytes.data(), bytes.size() / 2, 0);
                    errno = ENOSPC;
                    throw EReplaceError(ReplaceStep::Write);
                }
                if (!WriteAllAt(fd, bytes.data(), bytes.size(), 0)) throw EReplaceError(ReplaceStep::Write);
            },
            options);
    } catch (const EStreamError& e) {
        // Taken before anything else in the handler can change errno.
        const int err = errno;
        // A failed replace step is explained by the system's error text, with a general I/O error
        // when errno is 0. Other stream errors bring their own message.
        why = dynamic_cast<const EReplaceError*>(&e) ? SystemErrorText(err ? err : EIO) : e.what();
        return false;
    }
    return true;
}

// Undoes the batch on disk and in memory. Old images go back first and the appended records are
// cut off after that; the images belong to numbers below the committed count, so the cut does not
// reach them.
void Rollback(TNotesDatabase& db) {
    auto& s = db.State();
    for (const auto& [recordNumber, image] : s.undo)
        WriteAllAt(s.dataFd.Get(), image.Bytes.data(), kNotesRecordSize, RecordOffset(recordNumber));
    if (s.dataRecords != s.committedDataRecords)
        while (::ftruncate(s.dataFd.Get(), RecordOffset(s.committedDataRecords)) != 0 && errno == EINTR) {
        }
    ::fdatasync(s.dataFd.Get());
    s.dataRecords = s.committedDataRecords;
    // Record numbers that were given up will be used again for other keys, and a remembered key
    // would then mislead the search.
    s.keyCache.clear();
    s.index = s.committedIndex;
    s.undo.clear();
    // The restored index names these records again, so they must not be marked deleted.
    s.retire.clear();
    s.pending = false;
    s.indexDirty = false;
    s.pendingNotified = false;
    // A re-key compares this count before and after its nested write, to see whether its first
    // steps still stand.
    ++s.rollbacks;
    const auto count = static_cast<std::int32_t>(s.index.size());
    // The restored index may be shorter than the one the position belonged to. An empty index
    // gives 0.
    db.CurrentIndexPosition = std::clamp(db.CurrentIndexPosition, 0, std::max(count - 1, 0));
}

// Flushes ".NAM", then replaces ".IDX" when it changed. On failure the batch is undone.
bool Commit(TNotesDatabase& db, std::string& errorText) {
    auto& s = db.State();
    if (!s.pending) return true;
    std::string why;
    bool ok = true;
    std::string file = ".NAM";
    // The data goes first: if the program stops between the two steps, the old index still stands
    // and names records that are there. The other way round, a new index could name records that
    // never reached the disk.
    if (Fault(db, NotesWriteStep::DataSync) || ::fdatasync(s.dataFd.Get()) != 0) {
        why = SystemErrorText(errno ? errno : EIO);
        ok = false;
    }
    // A batch that just rewrote records in place leaves the index as it was, and the flush above
    // is all it needs.
    if (ok && s.indexDirty) {
        file = ".IDX";
        ok = WriteIndexFile(db, why);
    }
    if (!ok) {
        // Undone before the owner hears of it, so OnCommitFailed sees the database as it was after
        // the last commit.
        Rollback(db);
        errorText =
            "Error: Saving " + BaseName(s.basePath) + file + " (Disk Full or Write Protected): " + why;
        db.LastError = errorText;
        if (db.OnCommitFailed) db.OnCommitFailed(errorText);
        return false;
    }
    // From here on this state is what a rollback returns to, so the old images can go.
    s.committedIndex = s.index;
    s.committedDataRecords = s.dataRecords;
    s.undo.clear();
    s.pending = false;
    s.indexDirty = false;
    s.pendingNotified = false;
    s.lastCommit = Clock::now();
    // Records a re-key left: no index names them any more, so they can be marked deleted now.
    for (const std::int32_t recordNumber : s.retire) {
        // Marking these earlier would leave the index on disk naming a deleted record if the
        // commit had failed. A record that can't be read or is deleted already is passed over.
        TNotesRecord old;
        if (!ReadRecordAt(s, recordNumber, old) || !(old.Flags() & kNotesLive)) continue;
        old.SetFlags(old.Flags() & ~kNotesLive);
        old.SetChecksum(ComputeNotesChecksum(old));
        // Not flushed here: the mark reaches the disk with the next commit's flush or the one in
        // CloseNotesDatabase.
        WriteAllAt(s.dataFd.Get(), old.Bytes.data(), kNotesRecordSize, RecordOffset(recordNumber));
    }
    s.retire.clear();
    // The next batch lists folders afresh, so no listing outlives a fraction of a second of writes.
    core::FreeFolderFileCache(s.folderCache);
    core::InitFolderFileCache(s.folderCache);
    s.lastWriteFolder.clear();
    return true;
}

// After every change: commit now when the last commit is long enough ago, else leave it pending.
bool AfterChange(TNotesDatabase& db, std::string& errorText) {
    auto& s = db.State();
    s.pending = true;
    // An open sets lastCommit back to the clock's zero point, so the first change afterwards
    // normally finds the delay long over and commits at once.
    const auto since = Clock::now() - s.lastCommit;
    const auto delay = std::chrono::milliseconds(std::max(db.CommitDelayMs, 0));
    // With a delay of 500 ms, a change 200 ms after the last commit stays pending and the owner is
    // told 300 ms; one after 500 ms commits. A delay of 0 or less commits each change. True for a
    // pending change means accepted, not yet on disk.
    if (db.CommitDelayMs <= 0 || since >= delay) return Commit(db, errorText);
    // No timer runs here. The waiting batch is committed by a later change, a flush or a close,
    // whichever comes first.
    if (!s.pendingNotified && db.OnCommitPending) {
        s.pendingNotified = true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(delay - since).count();
        db.OnCommitPending(static_cast<int>(std::max<long long>(left, 1)));
    }
    return true;
}

// The header's key is refused, so a note can't pass for the header record.
bool IsWritableKey(std::string_view key) {
    return !key.empty() && !IsNotesHeaderKey(key);
}

void LocateNotesKey(TNotesDatabase& db, std::string_view key, bool& found) {
    found = false;
    if (!db.Open) return;
    std::int32_t position = 0;
    FindNotesKey(db, key, found, position);
    // Set even when the key is missing: it is then the place where the key would go.
    // CurrentRecordNumber changes just for a key that was found.
    db.CurrentIndexPosition = position;
    if (found) db.CurrentRecordNumber = db.State().index[static_cast<std::size_t>(position)];
}

// Appends a live copy of `record` and indexes it unless its key is indexed already.
bool AppendNotesRecord(TNotesDatabase& db, const TNotesRecord& record, std::uint8_t flags,
                       const TNotesFileInfo& info, bool& full, std::string& errorText) {
    full = false;
    if (!db.Open) return false;
    // The smaller limit wins, and the entry count includes the header: a limit of 100 leaves room
    // for 99 notes.
    if (db.EntryCount() >= std::min(db.RecordLimit, kNotesIndexCapacity)) {
        full = true;
        return false;
    }
    if (!IsWritableKey(record.KeyView())) return false;
    // Flags, size, date and checksum are set in a copy, so the caller's record stays as it was
    // handed in.
    TNotesRecord copy = record;
    copy.SetFlags(static_cast<std::uint8_t>(flags | kNotesLive));
    std::int32_t recordNumber = 0;
    if (!AppendRecordRaw(db, copy, info, recordNumber)) return false;
    db.CurrentRecordNumber = recordNumber;
    bool found = false;
    std::int32_t position = 0;
    // Searched after the append. `position` is the insertion place when the key is missing, which
    // keeps the index in key order.
    FindNotesKey(db, copy.KeyView(), found, position);
    if (!found) InsertIndexEntry(db, position, recordNumber);
    return AfterChange(db, errorText);
}

// Throws the state away without committing, so a pending batch has to be committed before.
// CloseNotesDatabase does that.
void ResetState(TNotesDatabase& db) {
    auto& s = db.State();
    s.dataMapping.Release();
    s.dataFd.Reset();  // also lets go of the lock
    s.index.clear();
    s.index.shrink_to_fit();
    s.committedIndex.clear();
    s.committedIndex.shrink_to_fit();
    s.dataRecords = s.committedDataRecords = 0;
    s.undo.clear();
    s.retire.clear();
    s.pending = s.indexDirty = s.pendingNotified = false;
    s.lastCommit = {};
    core::FreeFolderFileCache(s.folderCache);
    s.lastWriteFolder.clear();
    s.keyCache.clear();
    db.BlocksAllocated = false;
    db.Open = false;
}

// What is wrong with the pair just opened: every index entry must name a record of the data file
// once, the header entry among them; a live record no entry names, whose key the index lacks,
// was left out of an older index.
TNotesDamage DiagnoseOpenedFiles(TNotesDatabase& db, std::int64_t namSize, std::int64_t idxSize) {
    auto& s = db.State();
    TNotesDamage d;
    d.DataRecords = s.dataRecords;
    d.IndexEntries = static_cast<std::int32_t>(s.index.size());
    d.PartialBytes = namSize % kRecordSize;
    d.CutAtRecord = s.dataRecords;
    std::vector<bool> named(static_cast<std::size_t>(s.dataRecords), false);
    std::int32_t negative = 0, repeated = 0, pastEnd = 0;
    // Sorts each entry into one of four cases. With 5 records, the entries 0, 3, 3, 7 and -1 give
    // two named records (0 and 3), one repeated, one past the end and one negative.
    for (const std::int32_t entry : s.index) {
        if (entry < 0) {
            ++negative;
        } else if (entry >= s.dataRecords) {
            ++pastEnd;
        } else if (named[static_cast<std::size_t>(entry)]) {
            ++repeated;
        } else {
            named[static_cast<std::size_t>(entry)] = true;
        }
    }
    const bool header = s.dataRecords > 0 && named[0];
    // Returns at once, because the search for missing keys further down relies on an index in
    // order. Leftover bytes behind the last whole entry count as damage too.
    if (idxSize % 4 != 0 || negative > 0 || repeated > 0 || !header) {
        d.IndexUnreadable = true;
        // A missing header adds one bad entry when the index is empty, so the count is not 0
        // there. With entries present it adds nothing.
        d.BadEntries = negative + repeated + pastEnd + (header ? 0 : (s.index.empty() ? 1 : 0));
        return d;
    }
    if (pastEnd > 0) {
        d.DataCut = true;
        d.EntriesPastEnd = pastEnd;
    }
    std::int32_t missing = 0;
    // Starts behind the header. Named records are skipped without a read, so a sound database
    // costs reads just for its unindexed records.
    for (std::int32_t n = 1; n < s.dataRecords; ++n) {
        if (named[static_cast<std::size_t>(n)]) continue;
        TNotesRecord record;
        // Unreadable, damaged and deleted records don't count as missing from the index, nor does
        // a further header record.
        if (!ReadRecordAt(s, n, record) || !NotesChecksumMatches(record) || !(record.Flags() & kNotesLive) ||
            IsNotesHeaderRecord(record))
            continue;
        bool found = false;
        std::int32_t position = 0;
        FindNotesKey(db, record.KeyView(), found, position);
        // A live record may go unnamed while another record with the same key is indexed; the key
        // can be found then, and nothing is missing.
        if (!found) ++missing;
    }
    if (missing > 0) {
        d.IndexStale = true;
        d.MissingFromIndex = missing;
    }
    return d;
}

// Leaves out of the index in memory the entries that name no record of the data file.
void DropEntriesPastEnd(TNotesDatabase& db) {
    auto& s = db.State();
    const std::int32_t records = s.dataRecords;
    std::erase_if(s.index, [records](std::int32_t entry) { return entry < 0 || entry >= records; });
    s.keyCache.clear();
    // Makes the next commit write the shortened index. It does not set `pending`, so the file
    // stays as it is until a real change is made.
    s.indexDirty = true;
    db.CurrentIndexPosition = 0;
}

bool FileSize(const std::string& path, std::int64_t& size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    size = st.st_size;
    return true;
}

}  // namespace

// ---- TNotesDatabase ---------------------------------------------------------------------------

TNotesDatabase::TNotesDatabase() : state_(std::make_unique<NotesDatabaseState>()) {}

TNotesDatabase::~TNotesDatabase() {
    // Closing commits a batch that is still pending, so changes are not lost when the owner lets
    // the object go without a close.
    if (BlocksAllocated || state_->dataFd.Valid()) {
        std::uint16_t result = 0;
        std::string text;
        CloseNotesDatabase(*this, result, text);
    }
}

std::int32_t TNotesDatabase::EntryCount() const {
    return static_cast<std::int32_t>(state_->index.size());
}

std::int32_t TNotesDatabase::DataRecordCount() const {
    return state_->dataRecords;
}

// ---- Database files --------------------------------------------------------------------------

void CreateNotesDatabase(const std::string& basePath, TNotesDatabase& db, std::uint16_t& result) {
    // An open database would keep its descriptor on the replaced file, so it is closed before new
    // files take the names.
    if (db.BlocksAllocated || db.State().dataFd.Valid()) {
        std::uint16_t closeResult = 0;
        std::string text;
        CloseNotesDatabase(db, closeResult, text);
    }
    result = kNotesFailed;
    try {
        // The header record comes first, then an index whose single entry 0 names it. If the
        // second step fails, a ".NAM" with just the header remains, which
        // OpenOrCreateNotesDatabase takes for an unfinished creation.
        const TNotesRecord header = MakeNotesHeaderRecord();
        WriteFileAtomically(NamePath(basePath), header.Bytes.data(), header.Bytes.size());
        const std::uint8_t entry[4] = {0, 0, 0, 0};
        WriteFileAtomically(IdxPath(basePath), entry, sizeof entry);
        result = kNotesOk;
    } catch (const std::exception& e) {
        db.LastError = e.what();
    }
    // Creating does not open: the caller opens the new pair in a separate step.
    db.Open = false;
    db.CurrentIndexPosition = 0;
}

void OpenNotesDatabaseFiles(const std::string& basePath, TNotesDatabase& db, std::int32_t limit,
                            std::uint16_t& result) {
    if (db.BlocksAllocated || db.State().dataFd.Valid()) {
        std::uint16_t closeResult = 0;
        std::string text;
        CloseNotesDatabase(db, closeResult, text);
    }
    auto& s = db.State();
    ResetState(db);
    db.RecordLimit = limit;
    db.CurrentIndexPosition = 0;
    db.CurrentRecordNumber = 0;
    db.IndexModified = false;
    db.LastError.clear();
    db.Damage = {};
    result = kNotesFailed;
    s.basePath = basePath;
    // Set before anything can fail, so after a failed open CloseNotesDatabase still clears up.
    // Open is what tells whether the database can be used.
    db.BlocksAllocated = true;

    // Letting go of the descriptor also gives up the lock, so a failed open doesn't keep other
    // programs out.
    const auto fail = [&](const std::string& why) {
        db.LastError = why;
        s.dataFd.Reset();
        s.index.clear();
    };

    const std::string nam = NamePath(basePath);
    s.dataFd.Reset(::open(nam.c_str(), O_RDWR | O_CLOEXEC));
    if (!s.dataFd.Valid()) return fail("Cannot open " + nam + ": " + SystemErrorText(errno));
    const int fd = s.dataFd.Get();
    // Asks without waiting. The lock belongs to this open of the file, so a second separate open
    // is refused even within the same program.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail("The notes database " + nam + " is in use by another program.");
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail("Cannot read " + nam + ": " + SystemErrorText(errno));
    // Checked before the count is narrowed to 32 bits.
    if (st.st_size / kRecordSize > INT32_MAX) return fail(nam + " is too large.");
    // The division drops a partial record at the end: ten records and a few bytes count as ten,
    // and the next append writes over the rest.
    s.dataRecords = static_cast<std::int32_t>(st.st_size / kRecordSize);
    TNotesRecord header;
    // This also refuses a file too short for one whole record.
    if (!ReadRecordAt(s, 0, header)) return fail(nam + " holds no header record.");
    db.Version = NotesHeaderVersion(header);

    const std::string idx = IdxPath(basePath);
    UniqueFd indexFile(::open(idx.c_str(), O_RDONLY | O_CLOEXEC));
    const int ifd = indexFile.Get();
    if (ifd < 0) return fail("Cannot open " + idx + ": " + SystemErrorText(errno));
    struct stat ist {};
    if (::fstat(ifd, &ist) != 0) {
        return fail("Cannot read " + idx + ": " + SystemErrorText(errno));
    }
    // One to three leftover bytes are dropped here; DiagnoseOpenedFiles gets the real size and
    // reports them.
    const std::int64_t entries = ist.st_size / 4;
    // Tested before memory is taken for the entries.
    if (entries > kNotesIndexCapacity) {
        return fail(idx + " holds more entries than the index can take.");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entries) * 4);
    const bool read = bytes.empty() || ReadAllAt(ifd, bytes.data(), bytes.size(), 0);
    indexFile.Reset();
    if (!read) return fail("Cannot read " + idx + ".");
    s.index.resize(static_cast<std::size_t>(entries));
    for (std::size_t i = 0; i < s.index.size(); ++i)
        s.index[i] = static_cast<std::int32_t>(GetU32LE(&bytes[4 * i]));
    // A temporary index left by a process that died while writing it (we hold the lock now).
    ::unlink(IdxTempPath(basePath).c_str());

    // Taken before damaged entries are dropped, so it mirrors the file as it was read.
    s.committedIndex = s.index;
    s.committedDataRecords = s.dataRecords;
    core::InitFolderFileCache(s.folderCache);
    // Must be true before the diagnosis, because FindNotesKey finds nothing in a closed database
    // and each unindexed live record would look missing.
    db.Open = true;
    db.Damage = DiagnoseOpenedFiles(db, st.st_size, ist.st_size);
    // A sound database clears an earlier acceptance and its hook, so they don't carry over to
    // damage found by a later open.
    if (!db.Damage.Damaged()) {
        db.DamageAccepted = false;
        db.BeforeFirstWrite = nullptr;
    } else if (db.DamageAccepted && db.Damage.DataCut) {
        DropEntriesPastEnd(db);
    }
    result = kNotesOk;
}

void OpenOrCreateNotesDatabase(const std::string& basePath, TNotesDatabase& db, std::int32_t limit,
                               std::uint16_t& result) {
    // Leaves the files alone and sets the limit to 0.
    if (NotesDatabaseDisabled) {
        db.Open = false;
        db.RecordLimit = 0;
        result = kNotesFailed;
        return;
    }
    OpenNotesDatabaseFiles(basePath, db, limit, result);
    if (result != kNotesOk) {
        // Make a new pair only where no record can be lost: neither file exists, or the one that
        // does holds nothing but the header (a creation that was cut short).
        std::int64_t namSize = -1, idxSize = -1;
        const bool hasNam = FileSize(NamePath(basePath), namSize);
        const bool hasIdx = FileSize(IdxPath(basePath), idxSize);
        // When both files exist none of the three cases holds, so a pair that is locked,
        // unreadable or too large is left as it is.
        const bool fresh = (!hasNam && !hasIdx) || (hasNam && !hasIdx && namSize <= kRecordSize) ||
                           (!hasNam && hasIdx && idxSize <= 4);
        if (fresh) {
            const std::string why = db.LastError;
            std::uint16_t closeResult = 0;
            std::string text;
            CloseNotesDatabase(db, closeResult, text);
            CreateNotesDatabase(basePath, db, result);
            if (result == kNotesOk) OpenNotesDatabaseFiles(basePath, db, limit, result);
        }
    }
    db.IndexModified = false;
}

void CloseNotesDatabase(TNotesDatabase& db, std::uint16_t& result, std::string& errorText) {
    auto& s = db.State();
    errorText.clear();
    result = kNotesOk;
    // Nothing was opened, or the database was closed before. A second close ends here with an
    // error text and does no harm to the files.
    if (!db.BlocksAllocated) {
        s.dataFd.Reset();
        db.Open = false;
        result = kNotesOutOfRange;
        errorText = "Error: DataBase memory was not allocated, so close not completed!";
        return;
    }
    if (s.dataFd.Valid()) {
        std::string commitText;
        // A failed commit has already undone its batch, and the close goes on: the error is
        // reported, but the database does not stay open.
        if (!Commit(db, commitText)) {
            result = kNotesFailed;
            errorText = "Error: Closing " + BaseName(s.basePath) + ".IDX";
        }
        // Records a re-key retired after the last commit are still to reach the disk.
        if (::fdatasync(s.dataFd.Get()) != 0 && result == kNotesOk) {
            result = kNotesFailed;
            errorText = "Error: Closing " + BaseName(s.basePath) + ".NAM";
        }
    }
    // Reached after failures too, so the lock is given up in each case.
    ResetState(db);
}

void EraseNotesDatabase(TNotesDatabase& db, const std::string& basePath, std::uint16_t& result) {
    (void)db;
    result = kNotesFailed;
    // If the data file can't be removed, the index is left alone and the pair stays together.
    if (::unlink(NamePath(basePath).c_str()) != 0) return;
    if (::unlink(IdxPath(basePath).c_str()) != 0) return;
    result = kNotesOk;
}

bool AcceptNotesDamage(TNotesDatabase& db) {
    if (!db.Damage.Damaged()) return true;
    // An index with entries that make no sense can't be accepted, so writing stays barred.
    if (db.Damage.IndexUnreadable) return false;
    db.DamageAccepted = true;
    // On a closed database the entries are dropped by the next open, which finds the acceptance
    // still set.
    if (db.Damage.DataCut && db.Open) DropEntriesPastEnd(db);
    return true;
}

os::UniqueFd HoldNotesDatabaseLock(const TNotesDatabase& db, const std::string& basePath, std::string& why) {
    why.clear();
    const auto& s = db.State();
    if (s.dataFd.Valid() && s.basePath == basePath) {
        // A duplicate shares the open file and with it the lock: the lock lasts until both
        // descriptors are closed, so the caller may close the database and still keep others out.
        // Opening the file anew would run into the database's own lock.
        os::UniqueFd held(::fcntl(s.dataFd.Get(), F_DUPFD_CLOEXEC, 0));
        if (!held.Valid()) why = SystemErrorText(errno);
        return held;
    }
    const std::string nam = NamePath(basePath);
    os::UniqueFd fd(::open(nam.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.Valid()) {
        why = "Cannot open " + nam + ": " + SystemErrorText(errno);
        return {};
    }
    // A descriptor that didn't get the lock is closed on return, and the caller receives an
    // invalid one with the reason in `why`.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        why = "The notes database " + nam + " is in use by another program.";
        return {};
    }
    return fd;
}

void FlushNotesDatabase(TNotesDatabase& db, std::uint16_t& result, std::string& errorText) {
    errorText.clear();
    result = kNotesOk;
    // A closed database has nothing to save, which counts as success.
    if (!db.Open) return;
    if (!Commit(db, errorText)) result = kNotesFailed;
}

bool NotesCommitPending(const TNotesDatabase& db) {
    return db.State().pending;
}

// ---- Index --------------------------------------------------------------------------------------

void FindNotesKey(TNotesDatabase& db, std::string_view key, bool& found, std::int32_t& position) {
    found = false;
    position = 0;
    // In a closed database the answer is "not found, position 0", which callers can't tell from an
    // empty index.
    if (!db.Open) return;
    auto& s = db.State();
    std::array<char, kNotesKeyFieldSize> buffer{};
    int depth = 0;
    const auto keyAt = [&](std::int32_t p) -> std::string_view {
        const std::int32_t recordNumber = s.index[static_cast<std::size_t>(p)];
        // The first probes fall on the same few entries in search after search, so their keys are
        // worth keeping. Later probes spread over the whole index and are read from the file.
        if (depth++ >= kCachedProbeDepth || recordNumber < 0 || recordNumber >= s.dataRecords)
            return ReadKeyAt(s, recordNumber, buffer);
        if (const auto it = s.keyCache.find(recordNumber); it != s.keyCache.end()) return it->second;
        const std::string_view read = ReadKeyAt(s, recordNumber, buffer);
        // Emptied before the new entry goes in, so the view returned below does not point into a
        // cleared map.
        if (s.keyCache.size() >= kKeyCacheLimit) s.keyCache.clear();
        // An unreadable record is not remembered: it reads as the sentinel only while it fails.
        if (read.data() != buffer.data()) return read;
        // The map keeps its strings in place when it grows, so this view holds until the map is
        // cleared or the entry erased.
        return s.keyCache.emplace(recordNumber, std::string(read)).first->second;
    };
    // For a missing key `position` is where it has to be inserted.
    FindSortedNotesPosition(db.EntryCount(), keyAt, key, found, position);
}

bool GetIndexEntry(const TNotesDatabase& db, std::int32_t position, std::int32_t& entry) {
    entry = 0;
    // Takes in the last entry as well, unlike NotesIndexRecordNumber and the navigation, which
    // stop one short of it.
    if (position < 0 || position >= db.EntryCount()) return false;
    entry = db.State().index[static_cast<std::size_t>(position)];
    return true;
}

// ---- Record operations ---------------------------------------------------------------------------

namespace {

void RunNotesOperation(TNotesDatabase& db, TNotesRecord& record, std::string& folderBuffer,
                       std::string_view newName, int operation, std::uint8_t flags,
                       const TNotesFileInfo& info, int& moved, std::uint16_t& result, bool showErrors,
                       std::string& errorText) {
    errorText.clear();
    // Failure is the starting value, so a case that returns early without setting a result has
    // failed.
    result = kNotesFailed;
    auto& s = db.State();
    // A copy, because several cases overwrite `record` while the key is still needed for messages.
    const std::string key = record.FileName();
    bool found = false;

    switch (operation) {
        case kNotesOpAdd: {
            bool full = false;
            std::string commitText;
            if (AppendNotesRecord(db, record, flags, TNotesFileInfo{}, full, commitText))
                result = kNotesOk;
            else
                errorText = "Error: Adding record to Notes Database: (Disk Full or Write Protected)";
            return;
        }
        case kNotesOpDelete: {
            LocateNotesKey(db, key, found);
            if (!found) {
                errorText = "Error: Deleting record from Notes Database:  FileNameKey Not Found for " + key;
                return;
            }
            TNotesRecord stored;
            bool corrupted = false;
            if (!ReadCheckedAt(s, db.CurrentRecordNumber, stored, &key, corrupted)) {
                errorText = "Error: Deleting record from Notes Database: (Disk Full or Write Protected)";
                return;
            }
            if (corrupted) {
                // A damaged record is left as it is, for the verify window to find.
                record = stored;
                result = kNotesCorrupted;
                errorText =
                    "Error: Deleting record from Notes Database with " + key + ", data record is CORRUPTED!";
                return;
            }
            // Deleting clears the live flag and leaves the index entry. A later write of the same
            // key therefore finds this record and brings it back to life in place instead of
            // adding another.
            stored.SetFlags(stored.Flags() & ~kNotesLive);
            const TNotesFileInfo own{true, stored.FileDate(), stored.FileSize()};
            std::string commitText;
            if (!RewriteRecordRaw(db, db.CurrentRecordNumber, stored, own) || !AfterChange(db, commitText)) {
                errorText = "Error: Deleting record from Notes Database: (Disk Full or Write Protected)";
                return;
            }
            record = stored;
            result = kNotesOk;
            return;
        }
        case kNotesOpUpdateOrAdd: {
            const bool replace = flags & kNotesReplaceFlags;
            // Keeps the lower seven bits as the flags to store.
            const auto given = static_cast<std::uint8_t>(flags & 0x7F);
            const std::string failText = "Error: Updating Notes Database with " + key +
                                         ", should be IMMPOSSIBLE or " + "(Disk Full or Write Protected)";
            // Checked before the search, because the header's own entry could be found and then
            // written over.
            if (!IsWritableKey(key)) {
                errorText = failText;
                return;
            }
            LocateNotesKey(db, key, found);
            std::string commitText;
            if (found) {
                const std::int32_t recordNumber = db.CurrentRecordNumber;
                TNotesRecord stored;
                bool corrupted = false;
                if (!ReadCheckedAt(s, recordNumber, stored, &key, corrupted)) {
                    errorText = failText;
                    return;
                }
                if (corrupted) {
                    // Never write over a damaged record (nor over another key's record that a damaged
                    // index points at): the verify window keeps it for review.
                    result = kNotesCorrupted;
                    errorText = "Error: Updating Notes Database with " + key + ", data record is CORRUPTED!";
                    return;
                }
                // Without the replace flag old and new flags are joined: stored 2 and given 4 make
                // 6; with it the result is 4. The live bit is added either way.
                record.SetFlags(
                    static_cast<std::uint8_t>((replace ? given : (stored.Flags() | given)) | kNotesLive));
                if (!RewriteRecordRaw(db, recordNumber, record, info) || !AfterChange(db, commitText)) {
                    errorText = failText;
                    return;
                }
                db.CurrentRecordNumber = recordNumber;
                result = kNotesOk;
                return;
            }
            bool full = false;
            if (AppendNotesRecord(db, record, given, info, full, commitText)) {
                result = kNotesOk;
                return;
            }
            // A full database gets its own result code, though the text is the same as for a
            // failed write.
            result = full ? kNotesFull : kNotesFailed;
            errorText = failText;
            return;
        }
        case kNotesOpRead: {
            LocateNotesKey(db, key, found);
            bool corrupted = false;
            TNotesRecord stored;
            // The live flag is not looked at: a deleted record is read with success, and the
            // caller sees its state in the flags. A damaged one is handed over too, with its own
            // result.
            if (found && ReadCheckedAt(s, db.CurrentRecordNumber, stored, &key, corrupted)) {
                record = stored;
                if (corrupted) {
                    result = kNotesCorrupted;
                    if (showErrors)
                        errorText = "Error: Reading Record Notes Database with " + key +
                                    ", data record is CORRUPTED!";
                } else {
                    result = kNotesOk;
                }
                return;
            }
            if (showErrors)
                errorText =
                    "Error: Reading Record Notes Database with " + key + ", should be IMMPOSSIBLE[1]!";
            return;
        }
        case kNotesOpRekey: {
            moved = 0;
            // On entry the buffer carries the old name; MakeNotesKey further down puts the new
            // folder into it, so the name is saved now.
            const std::string oldName = folderBuffer;
            const std::string failText = "Error: Renaming Record:" + oldName;
            std::string folder, readText;
            std::uint16_t readResult = kNotesFailed;
            MakeNotesKey(folder, record, oldName);
            // This nested read also leaves the old entry's position and record number in the
            // database object, which the lines below pick up.
            ReadNotesRecord(db, record, folder, readText, readResult);
            if (readResult != kNotesOk) {
                errorText = failText;
                return;
            }
            // The whole old record is kept, because the next MakeNotesKey changes the key in
            // `record` and the failure paths need the original.
            const TNotesRecord old = record;
            const std::int32_t oldPosition = db.CurrentIndexPosition;
            const std::int32_t oldRecordNumber = db.CurrentRecordNumber;
            MakeNotesKey(folderBuffer, record, newName);
            const std::string newKey = record.FileName();
            if (!IsWritableKey(newKey)) {
                record = old;
                errorText = failText;
                return;
            }
            std::string commitText;
            if (newKey == old.KeyView()) {
                // The same key: only size and date are refreshed from the file.
                if (!RewriteRecordRaw(db, oldRecordNumber, record, TNotesFileInfo{}) ||
                    !AfterChange(db, commitText)) {
                    errorText = failText;
                    return;
                }
                result = kNotesOk;
                return;
            }
            // Remembered before the first change, to tell later whether a failed nested write has
            // undone this work as well.
            const std::uint64_t rollbacks = s.rollbacks;
            // Removed before the search, so that the new position is right for the index it goes
            // into. With keys A, B, C, D, renaming A to CC searches B, C, D and finds 2; with A
            // still in place it would be 3.
            RemoveIndexEntry(db, oldPosition);
            std::int32_t newPosition = 0;
            FindNotesKey(db, newKey, found, newPosition);
            if (!found) {
                // The re-keyed record goes to the end of ".NAM"; the old one is retired after the commit.
                std::int32_t newRecordNumber = 0;
                if (!AppendRecordRaw(db, record, TNotesFileInfo{}, newRecordNumber)) {
                    // Nothing was added, so the old entry goes back to the position it came from.
                    InsertIndexEntry(db, oldPosition, oldRecordNumber);
                    db.CurrentRecordNumber = oldRecordNumber;
                    errorText = failText;
                    return;
                }
                InsertIndexEntry(db, newPosition, newRecordNumber);
                db.CurrentRecordNumber = newRecordNumber;
                // Listed before AfterChange, because a commit made in that call works through the
                // list. The old record stays live until then.
                s.retire.push_back(oldRecordNumber);
                // Renaming A to CC among A, B, C, D goes from position 0 to 2 and gives -1, which
                // RenameNotesRecord reports as "D". Renaming B to BB stays at 1 and gives 0.
                moved = newPosition > oldPosition ? -1 : newPosition < oldPosition ? 1 : 0;
                // A failed commit has rolled back index and files by now, so nothing is put back
                // here.
                if (!AfterChange(db, commitText)) {
                    moved = 0;
                    errorText = failText;
                    return;
                }
                result = kNotesOk;
                return;
            }
            // The new name has a record already: the old record becomes a deleted, unindexed one and
            // its content is merged into the existing record.
            TNotesRecord retired = old;
            // The record is marked now, not through the retire list; its first image is kept for
            // the undo, so a failed commit makes it live again.
            retired.SetFlags(retired.Flags() & ~kNotesLive);
            const TNotesFileInfo own{true, retired.FileDate(), retired.FileSize()};
            if (!RewriteRecordRaw(db, oldRecordNumber, retired, own)) {
                InsertIndexEntry(db, oldPosition, oldRecordNumber);
                errorText = failText;
                return;
            }
            std::string writeFolder, writeText;
            std::uint16_t writeResult = kNotesFailed;
            // The new key is in the index, so this write replaces that record in place. The
            // AfterChange inside it also covers the removed entry and the retired record.
            WriteNotesRecord(db, record, writeFolder, record.Flags(), false, 0, 0, writeResult, writeText);
            if (writeResult != kNotesOk) {
                // An unchanged count means that no rollback happened and both earlier steps still
                // stand. After a rollback they are undone already, and putting them back again is
                // not needed.
                if (s.rollbacks == rollbacks) {
                    // The batch still stands: put the old record and its entry back.
                    TNotesRecord restored = old;
                    RewriteRecordRaw(db, oldRecordNumber, restored,
                                     TNotesFileInfo{true, old.FileDate(), old.FileSize()});
                    bool again = false;
                    std::int32_t position = 0;
                    // Searched anew instead of using the old position, and inserted just when the
                    // key is missing, so the entry can't appear twice.
                    FindNotesKey(db, old.KeyView(), again, position);
                    if (!again) InsertIndexEntry(db, position, oldRecordNumber);
                }
                result = writeResult;
                errorText = writeText.empty() ? failText : writeText;
                return;
            }
            moved = -1;
            result = kNotesOk;
            return;
        }
        case kNotesOpExists:
            LocateNotesKey(db, key, found);
            // The index alone answers; the record is not read. A deleted record whose entry is
            // still there counts as existing.
            if (found) result = kNotesOk;
            return;
        default:
            return;
    }
}

}  // namespace

void NotesDatabaseOperation(TNotesDatabase& db, TNotesRecord& record, std::string& folderBuffer,
                            std::string_view newName, int operation, std::uint8_t flags,
                            const TNotesFileInfo& info, int& moved, std::uint16_t& result, bool showErrors,
                            std::string& errorText) {
    RunNotesOperation(db, record, folderBuffer, newName, operation, flags, info, moved, result, showErrors,
                      errorText);
    // The reading operations work on a damaged database too, so their errors get no such addition.
    const bool writes = operation == kNotesOpAdd || operation == kNotesOpDelete ||
                        operation == kNotesOpUpdateOrAdd || operation == kNotesOpRekey;
    // A refusal of a damaged database says why, not "disk full".
    if (writes && result != kNotesOk && db.Damage.Damaged() && !db.DamageAccepted && !errorText.empty() &&
        errorText.find("The database is damaged") == std::string::npos)
        errorText +=
            "\r\rThe database is damaged: nothing is written to it until it is fixed or restored "
            "(Database > Verify / Compact / Fix Database, or Database RESTORE).";
}

void WriteNotesRecord(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::uint8_t flags,
                      bool useInfo, std::int32_t date, std::uint32_t size, std::uint16_t& result,
                      std::string& errorText) {
    // The key field is made clean (cut, zero-filled) before it is stored.
    record.SetFileName(record.KeyView());
    int moved = 0;
    // An existing key is updated in place, a new one appended; the caller need not know which.
    NotesDatabaseOperation(db, record, folder, {}, kNotesOpUpdateOrAdd, flags,
                           TNotesFileInfo{useInfo, date, size}, moved, result, false, errorText);
}

TNotesOperationResult WriteNotesRecord(TNotesDatabase& db, TNotesRecord& record,
                                       const TNotesWriteRequest& request) {
    record.SetFileName(record.KeyView());
    return NotesDatabaseOperation(db, record,
                                  {.operation = kNotesOpUpdateOrAdd,
                                   .flags = request.flags,
                                   .info = TNotesFileInfo{request.useInfo, request.date, request.size}});
}

void ReadNotesRecord(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::string& errorText,
                     std::uint16_t& result) {
    const std::string key = record.FileName();
    // Cleared before the read, so a failed one leaves just the key and no content of an earlier
    // record. That is why the key was saved first.
    ClearNotesRecord(record);
    record.SetFileName(key);
    folder = NotesKeyFolder(key);
    int moved = 0;
    NotesDatabaseOperation(db, record, folder, {}, kNotesOpRead, 0, TNotesFileInfo{}, moved, result, true,
                           errorText);
}

void DeleteNotesRecord(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::string& errorText,
                       std::uint16_t& result) {
    int moved = 0;
    NotesDatabaseOperation(db, record, folder, {}, kNotesOpDelete, 0, TNotesFileInfo{}, moved, result, true,
                           errorText);
}

void DeleteNotesRecordOfFile(TNotesDatabase& db, std::string_view fileName, std::uint16_t& result,
                             std::string& errorText) {
    // An empty record with just the key is enough here, since the deletion loads the stored one
    // itself.
    TNotesRecord record;
    std::string folder;
    MakeNotesKey(folder, record, fileName);
    DeleteNotesRecord(db, record, folder, errorText, result);
}

void NotesRecordExists(TNotesDatabase& db, TNotesRecord& record, std::string& folder, std::string& errorText,
                       std::uint16_t& result) {
    int moved = 0;
    NotesDatabaseOperation(db, record, folder, {}, kNotesOpExists, 0, TNotesFileInfo{}, moved, result, false,
                           errorText);
}

void RenameNotesRecord(TNotesDatabase& db, std::string_view oldName, std::string_view newName,
                       std::string& errorText, std::uint16_t& result, std::string& direction) {
    // Stays "?" when the rename fails or the position doesn't change.
    direction = "?";
    TNotesRecord record;
    std::string folder;
    MakeNotesKey(folder, record, oldName);
    ReadNotesRecord(db, record, folder, errorText, result);
    if (result != kNotesOk) return;
    // The re-key takes the old name from the folder buffer, so it is handed the name instead of
    // the folder.
    std::string buffer(oldName);
    int moved = 0;
    NotesDatabaseOperation(db, record, buffer, newName, kNotesOpRekey, 0, TNotesFileInfo{}, moved, result,
                           true, errorText);
    if (result == kNotesOk) direction = moved < 0 ? "D" : moved > 0 ? "U" : "?";
}

void CopyNotesRecord(TNotesDatabase& db, std::string_view sourceName, std::string_view targetName,
                     std::string& errorText, std::uint16_t& result) {
    TNotesRecord record;
    std::string folder;
    MakeNotesKey(folder, record, sourceName);
    ReadNotesRecord(db, record, folder, errorText, result);
    // A source without content ends the copy with the read's success: nothing is written, and the
    // target stays as it was.
    if (result != kNotesOk || NotesRecordLacksContent(record)) return;
    // Gives the loaded record the target's key; from here on it is written as the target's record.
    MakeNotesKey(folder, record, targetName);
    WriteNotesRecord(db, record, folder, static_cast<std::uint8_t>(record.Flags() & 0x7F), false, 0, 0,
                     result, errorText);
}

void CopyNotesRecordOver(TNotesDatabase& db, std::string_view sourceName, std::string_view targetName,
                         std::string& errorText, std::uint16_t& result) {
    // With equal names the deletion would hit the source itself. Its outcome is overwritten by the
    // copy's, so a target that had no record is no failure.
    if (sourceName != targetName) DeleteNotesRecordOfFile(db, targetName, result, errorText);
    CopyNotesRecord(db, sourceName, targetName, errorText, result);
}

void RenameNotesRecordOver(TNotesDatabase& db, std::string_view oldName, std::string_view newName,
                           std::string& errorText, std::uint16_t& result, std::string& direction) {
    // The deletion leaves the target's index entry in place, so the rename that follows finds the
    // key taken and goes the merging way.
    if (oldName != newName) DeleteNotesRecordOfFile(db, newName, result, errorText);
    RenameNotesRecord(db, oldName, newName, errorText, result, direction);
}

void RewriteNotesRecordAt(TNotesDatabase& db, std::int32_t recordNumber, TNotesRecord& record,
                          const TNotesFileInfo& info, std::uint16_t& result) {
    result = kNotesFailed;
    if (!db.Open) return;
    TNotesRecord stored;
    // The record is addressed by its number, not its key, so unindexed records can be rewritten
    // too. The header is refused.
    if (!ReadRecordAt(db.State(), recordNumber, stored) || IsNotesHeaderRecord(stored)) return;
    // A key change in place would leave the index out of order.
    if (stored.KeyView() != record.KeyView()) return;
    std::string commitText;
    if (!RewriteRecordRaw(db, recordNumber, record, info) || !AfterChange(db, commitText)) return;
    db.CurrentRecordNumber = recordNumber;
    result = kNotesOk;
}

// ---- Navigation ------------------------------------------------------------------------------------

void ReadNotesRecordAt(bool byIndex, std::int32_t position, TNotesDatabase& db, std::uint16_t& result,
                       std::int32_t& recordNumber, std::string& folder, TNotesRecord& record) {
    ClearNotesRecord(record);
    recordNumber = 0;
    folder.clear();
    if (!db.BlocksAllocated) {
        result = kNotesFailed;
        return;
    }
    // The last index entry is outside the range: with 11 entries the positions run from 0 to 9. A
    // refused position leaves the current one unchanged.
    if (position < 0 || position + 1 >= db.EntryCount()) {
        result = kNotesOutOfRange;
        return;
    }
    // Moved before the read, so a walk with ReadNextNotesRecord gets past a record that can't be
    // read instead of meeting it again.
    db.CurrentIndexPosition = position;
    const std::int32_t number = byIndex ? db.State().index[static_cast<std::size_t>(position)] : position;
    bool corrupted = false;
    if (!ReadCheckedAt(db.State(), number, record, nullptr, corrupted)) {
        ClearNotesRecord(record);
        result = kNotesReadError;
        return;
    }
    // A damaged record is delivered with its own result code, and the position and number are set
    // as for a sound one.
    result = corrupted ? kNotesCorrupted : kNotesOk;
    recordNumber = number;
    db.CurrentRecordNumber = number;
    if (!IsNotesHeaderRecord(record)) folder = NotesKeyFolder(record.KeyView());
}

void ReadNotesDataRecord(TNotesDatabase& db, std::int32_t recordNumber, std::uint16_t& result,
                         TNotesRecord& record) {
    ClearNotesRecord(record);
    if (!db.BlocksAllocated) {
        result = kNotesFailed;
        return;
    }
    // Goes by the record count of the data file, so the header and unindexed records can be read
    // as well. The current position does not change.
    if (recordNumber < 0 || recordNumber >= db.DataRecordCount()) {
        result = kNotesOutOfRange;
        return;
    }
    bool corrupted = false;
    if (!ReadCheckedAt(db.State(), recordNumber, record, nullptr, corrupted)) {
        ClearNotesRecord(record);
        result = kNotesReadError;
        return;
    }
    result = corrupted ? kNotesCorrupted : kNotesOk;
}

void ReadFirstNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result, std::int32_t& recordNumber,
                          std::string& folder, TNotesRecord& record) {
    ReadNotesRecordAt(byIndex, 0, db, result, recordNumber, folder, record);
}

void ReadNextNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result, std::int32_t& recordNumber,
                         std::string& folder, TNotesRecord& record) {
    ReadNotesRecordAt(byIndex, db.CurrentIndexPosition + 1, db, result, recordNumber, folder, record);
}

void ReadPreviousNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result,
                             std::int32_t& recordNumber, std::string& folder, TNotesRecord& record) {
    // At position 0 this asks for -1 and gets "out of range", and the position stays at 0.
    ReadNotesRecordAt(byIndex, db.CurrentIndexPosition - 1, db, result, recordNumber, folder, record);
}

void ReadLastNotesRecord(bool byIndex, TNotesDatabase& db, std::uint16_t& result, std::int32_t& recordNumber,
                         std::string& folder, TNotesRecord& record) {
    // The entry before the last: 11 entries give position 9. With the header entry alone it is -1,
    // which is out of range.
    ReadNotesRecordAt(byIndex, db.EntryCount() - 2, db, result, recordNumber, folder, record);
}

bool ForEachNotesDataRecord(TNotesDatabase& db, bool checkSums,
                            const std::function<void(std::int32_t, const TNotesRecord&, bool)>& visit) {
    static_assert(sizeof(TNotesRecord) == kNotesRecordSize && std::is_trivially_copyable_v<TNotesRecord>,
                  "records are used where they lie");
    if (!db.BlocksAllocated) return false;
    auto& s = db.State();
    if (!s.dataFd.Valid()) return false;
    // No records is a completed walk without a visit, not a failure.
    if (s.dataRecords <= 0) return true;
    // The data file mapped: a search reads a few fields of each record, not all of its bytes. Only
    // this process changes the file (the database is locked to it), and never during the walk.
    const std::size_t length = std::size_t(s.dataRecords) * kNotesRecordSize;
    if (const std::uint8_t* mapped = s.dataMapping.Map(s.dataFd.Get(), length)) {
        const auto* records = reinterpret_cast<const TNotesRecord*>(mapped);
        for (std::int32_t i = 0; i < s.dataRecords; ++i) {
            // Refers straight into the mapping. In the block way below the memory is filled again,
            // so a visitor must copy what it wants to keep.
            const TNotesRecord& record = records[i];
            // The checksum is computed just on request, because it needs more of the record than a
            // search of a few fields does.
            visit(i, record, checkSums && !NotesChecksumMatches(record));
        }
        return true;
    }
    constexpr std::int32_t kBlockRecords = 256;
    std::vector<TNotesRecord> block(kBlockRecords);
    // The fallback reads 256 records at a time: 600 records come as 256, 256 and 88.
    for (std::int32_t first = 0; first < s.dataRecords; first += kBlockRecords) {
        const std::int32_t n = std::min(kBlockRecords, s.dataRecords - first);
        // A failed read ends the walk with false, but the records of earlier blocks have been
        // visited by then.
        if (!ReadAllAt(s.dataFd.Get(), block.front().Bytes.data(), std::size_t(n) * kNotesRecordSize,
                       RecordOffset(first)))
            return false;
        for (std::int32_t i = 0; i < n; ++i) {
            const TNotesRecord& record = block[std::size_t(i)];
            visit(first + i, record, checkSums && !NotesChecksumMatches(record));
        }
    }
    return true;
}

std::int32_t NotesIndexRecordNumber(const TNotesDatabase& db, std::int32_t position) {
    if (!db.BlocksAllocated || position < 0 || position + 1 >= db.EntryCount()) return -1;
    return db.State().index[static_cast<std::size_t>(position)];
}

std::int32_t GetNotesRecordCount(const TNotesDatabase& db) {
    // The header entry is not a note and is taken off. Without an index the result is -1.
    return db.EntryCount() - 1;
}

std::int32_t GetNotesPosition(const TNotesDatabase& db) {
    // Counts from 1 for display: the entry at position 0 is number 1. SetNotesPosition is the
    // reverse.
    return db.CurrentIndexPosition + 1;
}

void SetNotesPosition(TNotesDatabase& db, std::int32_t position) {
    // Not checked here; a number out of range shows when the next record is read.
    db.CurrentIndexPosition = position - 1;
}

TNotesOperationResult NotesDatabaseOperation(TNotesDatabase& db, TNotesRecord& record,
                                             const TNotesOperationRequest& request) {
    TNotesOperationResult r;
    // The buffer goes in and comes out through the result: for a re-key it carries the old name in
    // and the new folder out.
    r.folder = request.folderBuffer;
    NotesDatabaseOperation(db, record, r.folder, request.newName, request.operation, request.flags,
                           request.info, r.moved, r.result, request.showErrors, r.errorText);
    return r;
}

TNotesRenameResult RenameNotesRecords(TNotesDatabase& db, const core::TRenameList& renames) {
    TNotesRenameResult out;
    for (const auto& r : renames) {
        // Entries for folders are passed over; no record is looked up for them.
        if (r.folder) continue;
        std::string text, direction;
        std::uint16_t result = kNotesOk;
        RenameNotesRecord(db, r.from, r.to, text, result, direction);
        // The renames go on after a failure, and the first one is reported: when the second and
        // third of three fail, the result and text are the second's.
        if (result != kNotesOk && out.result == kNotesOk) {
            out.result = result;
            out.errorText = text;
        }
    }
    return out;
}

}  // namespace database
