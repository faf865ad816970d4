// thumbnail_cache.cpp — TCache_Thumbs: opening, saving, compacting, looking up, storing,
// renaming and purging the thumbnail cache.
//
// Saving never rewrites a file in place. The entry file and the name list are written beside
// the old ones as "ThumbsCache.dat.Clone" and "ThumbsCache.dir.Clone" (a compaction adds
// "ThumbsCache.thm.Clone" first); the name list's clone is written last, so its presence says
// the new set is complete. Only then are the clones renamed over the old files. An interrupted
// save is finished (complete set) or thrown away (incomplete set) at the next Open, so a crash
// at any moment leaves either the old cache or the new one, never a mix.
#include "browser/cache/thumbnail_cache.h"

#include "core/base/size_fitting.h"
#include "core/services/file_kinds.h"

#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/record_checksum.h"
#include "core/base/system_helpers.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/file_queries.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace browser {

namespace {

constexpr const char* kCaption = "Thumbnails:";
// Get compares this with the free space of the temporary folder and, below it, sends still
// pictures past the cache; movies and raw-mode reads are not held to it.
constexpr std::int64_t kMinTempFree = 188743680;  // 180 MiB
// A picture with either known side below this is not looked up in the cache: 4000 x 299 is passed
// over, 300 x 300 is not.
constexpr int kMinCachedSide = 300;
constexpr const char* kClone = ".Clone";

// The callback may be empty, so callers report without checking. The renames and the purge send -1
// as their last report, which is no percentage but the mark that the work is over.
void Report(const TThumbCacheProgress& progress, int percent) {
    if (progress) progress(kCaption, percent);
}

int RoundPercent(double value) {
    // Under the default rounding mode halves go to the even neighbour, so 12.5 gives 12 and 25.5
    // gives 26.
    return static_cast<int>(std::nearbyint(value));
}

// The slash stays on the result: "/p/a.jpg" gives "/p/", and a name without a slash gives an empty
// string. RemoveFolder and PurgeOrphans compare and join these strings directly, so folders passed
// to them need the same ending.
std::string FolderPart(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Removes a file after giving it back its write permission (the class library's "clear the
// attributes"); true when it is gone.
bool DeleteCleared(const std::string& path) {
    // A missing file counts as deleted, which lets clean-up code call this without asking first
    // whether the file was ever made.
    if (!os::FileExists(path)) return true;
    os::FileSetAttr(path, 0);
    return os::DeleteFile(path);
}

bool PathExists(const std::string& path) {
    // access() follows symbolic links, so a link whose target is missing counts as absent.
    return ::access(path.c_str(), F_OK) == 0;
}

// Renames within one folder, replacing the target.
bool ReplaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The mount point that holds a name: the "drive" of the orphan purge.
std::string DriveOf(const std::vector<os::MountEntry>& mounts, const std::string& name) {
    if (const os::MountEntry* m = os::FindMountHolding(mounts, name)) {
        std::string root = m->mountPoint;
        if (root.empty() || root.back() != '/') root += '/';
        // The closing slash makes the result usable both as a folder name and as a key.
        // PurgeOrphans compares these strings across several passes, so it must call this with the
        // same mount table each time.
        return root;
    }
    return "/";
}

// The file whose date and size an entry was stored with: a "*.lnk" shortcut (a symbolic link
// here) stands for its target.
std::string DateCheckTarget(const std::string& fileName) {
    // The length test leaves a file named just ".lnk" alone. The ending matches in either case,
    // and a link that cannot be resolved falls through to its own name below.
    if (fileName.size() > 4 && os::AsciiUpper(fileName.substr(fileName.size() - 4)) == ".LNK") {
        std::error_code ec;
        const auto target = std::filesystem::canonical(fileName, ec);
        if (!ec) return target.string();
    }
    return fileName;
}

bool StoredDateAndSizeMatch(const TThumbCacheEntry& e, const std::string& fileName) {
    // Sizes are compared as 32-bit values, the width the entry keeps, so a file of 4 GiB plus 10
    // bytes compares as 10. The date has to match as well.
    const std::string file = DateCheckTarget(fileName);
    return e.Info.FileDate == core::FileAge(file) &&
           e.Info.FileSize == static_cast<std::int32_t>(core::GetFileSizeByName(file));
}

// The blob files in the temporary folder share their name's beginning with the lists' stores, and
// the sweep of leftover stores deletes every such file that nobody holds a shared lock on: an open
// blob file holds one, or the sweep would unlink it under the cache and lose every thumbnail.
void HoldAgainstSweep(TFileStream& stream) {
    ::flock(stream.Handle(), LOCK_SH | LOCK_NB);
}

}  // namespace

bool IsMovieName(const std::string& fileName) {
    return core::IsMovieFile(fileName);
}

bool IsCacheableName(const std::string& fileName) {
    // CommitIndexFiles ends each name with CR LF and ReadIndexFiles splits at LF and strips one
    // CR, so a name holding either character, or no characters, could not come back as one line.
    return !fileName.empty() && fileName.find_first_of("\r\n") == std::string::npos;
}

// ---- Life cycle -----------------------------------------------------------------------------

TCache_Thumbs::TCache_Thumbs(std::string folder) : folder_(std::move(folder)) {
    // An empty folder argument selects the main cache. That choice decides more than the path: the
    // main cache works directly in its blob file, checks name sums and file dates, and saves
    // itself after enough stores, while another folder's cache works on a temporary copy.
    isMain_ = folder_.empty();
    if (isMain_) folder_ = os::ThumbnailCacheFolder();
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

TCache_Thumbs::~TCache_Thumbs() {
    try {
        // Silent, so no question is put to the user during destruction. If the cache was already
        // saved and not opened again, Save returns at once.
        Save(true, true);
    } catch (...) {
        // A destructor must not throw: a failed save loses only the thumbnails added since the last one.
    }
}

// Starts an empty blob file in the temporary folder. On failure blob_ stays null, and the look-ups
// and Store then refuse quietly, so callers here need not act on the result.
bool TCache_Thumbs::BeginScratchBlob() {
    std::string name;
    core::MakeUniqueFileName(core::GetTempFolder(), "~ZN_CLV_All", ".TMP", 5, true, name);
    try {
        blob_ = std::make_unique<TFileStream>(name, fmCreate);
        HoldAgainstSweep(*blob_);
        blobFileName_ = name;
        return true;
    } catch (const std::exception&) {
        blob_.reset();
        blobFileName_.clear();
        return false;
    }
}

// Drops the index in memory without saving it, so a caller with changes to keep must save first.
// It ends in one of four states: the main blob file open in place, a temporary copy open, an empty
// scratch file, or, for a read-only cache with no blob file, no blob at all.
void TCache_Thumbs::Open() {
    closed_ = false;
    blob_.reset();
    index_.clear();
    unsavedStores_ = 0;
    // NoteStored measures its interval from this moment, so both must read the same clock: the
    // hook when it is set, the steady clock otherwise.
    lastSave_ = Hooks.Now ? Hooks.Now() : std::chrono::steady_clock::now();
    damagedCopies_.clear();
    // A failed read further down clears persistent_ and Open does not set it again, so later opens
    // of the same object also come straight here and leave the folder's files alone.
    if (!persistent_) {
        BeginScratchBlob();
        return;
    }
    // A CD's cache is only read: whatever a burn left half done there is not ours to finish.
    if (writeBack_) FinishInterruptedCommit();
    if (!core::DoesFileExist(ThmFile())) {
        // The scratch file becomes the folder's blob file at the first Checkpoint or Save. A cache
        // that is not written back gets no blob file, and each look-up misses.
        if (writeBack_) BeginScratchBlob();
        return;
    }
    bool ok = false;
    IndexDamage damage;
    try {
        if (isMain_) {
            os::FileSetAttr(ThmFile(), 0);
            blob_ = std::make_unique<TFileStream>(ThmFile(), fmOpenReadWrite | fmShareDenyWrite);
            blobFileName_ = ThmFile();
        } else {
            // The folder's file is copied because the blob is opened for writing and a rename
            // rewrites blob headers in place. When writeBack_ is set, Save later moves this copy
            // over the folder's file.
            std::string copy;
            core::MakeUniqueFileName(core::GetTempFolder(), "~ZN_CLV_Tmp", ".TMP", 5, true, copy);
            if (!os::CopyFile(ThmFile(), copy, false)) throw EFOpenError("Cannot copy the thumbnail cache");
            blobFileName_ = copy;
            os::FileSetAttr(copy, 0);
            blob_ = std::make_unique<TFileStream>(copy, fmOpenReadWrite);
            HoldAgainstSweep(*blob_);
        }
        // The blob file has to be open by now, since the read compares every entry's extent with
        // its size.
        ok = ReadIndexFiles(damage);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok && isMain_ && writeBack_ && (damage.indexFiles || damage.blob)) {
        // Cut or spoilt records were dropped, and entries that reach past the end of a cut blob
        // file fail their checks when asked for; the good ones stay in use. The next save
        // rewrites the index files, so the damaged ones are kept beside them first.
        damagedCopies_ = KeepDamaged({DatFile(), DirFile()}, false);
        // Each index file that exists needs its kept copy: with both present two copies are
        // required, with one present a single copy will do. One failed copy sends the cache to the
        // scratch file below.
        ok = damagedCopies_.size() == std::size_t(PathExists(DatFile())) + std::size_t(PathExists(DirFile()));
        // Lines and records of damaged files may have come apart: an entry whose blob was not
        // stored under its name goes now rather than stay as an orphan.
        if (ok) DropEntriesNotNamedInTheirBlobs();
    }
    if (!ok) {
        // Files that could not be read (or kept) are never overwritten: this object works in a
        // scratch file from now on and leaves the folder alone.
        const bool tempCopy = !isMain_ && !blobFileName_.empty() && blobFileName_ != ThmFile();
        blob_.reset();
        if (tempCopy) DeleteCleared(blobFileName_);
        index_.clear();
        persistent_ = false;
        BeginScratchBlob();
    }
}

// Reads just the header of each blob and compares name length and name sum. The picture data is
// not summed here, so opening stays quick; ReadBlob checks it at look-up. A short read or an
// exception counts as a mismatch and drops the entry.
void TCache_Thumbs::DropEntriesNotNamedInTheirBlobs() {
    if (!blob_) return;
    for (auto it = index_.begin(); it != index_.end();) {
        std::uint8_t head[kBlobHeaderSize];
        bool good = false;
        try {
            blob_->Seek(it->second.Position, soBeginning);
            if (blob_->Read(head, kBlobHeaderSize) == std::int32_t(kBlobHeaderSize)) {
                const TBlobHeader h = DecodeBlobHeader(head);
                good = h.NameLength == std::int32_t(it->first.size()) &&
                       h.NameSum == core::FileNameHash(it->first, false);
            }
        } catch (const std::exception&) {
            good = false;
        }
        it = good ? std::next(it) : index_.erase(it);
    }
}

// Returns the names of the copies that were made. Missing files are passed over and failed ones
// are left out, so the caller has to compare the count with the number of files present to notice
// a failure.
std::vector<std::string> TCache_Thumbs::KeepDamaged(const std::vector<std::string>& files, bool move) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::vector<std::string> kept;
    for (const std::string& file : files) {
        if (!PathExists(file)) continue;
        std::string target = file + ".damaged-" + stamp;
        // Two rounds within one second share a stamp, so a counter is added until the name is
        // free: first the plain stamp, then "-2", "-3" and so on.
        for (int n = 2; PathExists(target); ++n)
            target = file + ".damaged-" + stamp + "-" + std::to_string(n);
        const bool done = move ? os::RenameFile(file, target) : os::CopyFile(file, target, true);
        if (done) kept.push_back(target);
    }
    if (!kept.empty()) FlushFolder(folder_);
    return kept;
}

// Pairs line i of the name list with record i of the entry file and fills index_ with the pairs
// that decode. It returns false only when the name list cannot be read; a read error in the entry
// file leaves as an exception, which Open treats the same way. Damage that can be worked around is
// only noted in the damage argument.
bool TCache_Thumbs::ReadIndexFiles(IndexDamage& damage) {
    // A missing name list is an empty cache; one that exists but cannot be read is a failure,
    // or the save would write an empty entry file over records that may still be good.
    std::vector<std::string> lines;
    if (PathExists(DirFile())) {
        std::ifstream in(DirFile(), std::ios::binary);
        if (!in.is_open()) return false;
        std::string line;
        while (std::getline(in, line)) {
            // getline removes the LF, so the CR of the pair is still there. A list that ends in CR
            // LF yields no extra empty line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
        }
        if (in.bad()) return false;
    }
    // Without an entry file the old blobs are dead space, reclaimed by the next compaction. An
    // entry file that exists but cannot be read is a failure (see Open).
    std::vector<std::uint8_t> records;
    std::int64_t datSize = 0;
    if (PathExists(DatFile())) {
        TFileStream dat(DatFile(), fmOpenRead | fmShareDenyNone);
        datSize = dat.Size();
        // No more is read than the lines can use. With 10 lines and 12 records, 10 records are
        // loaded and the difference in datSize marks the damage; with 10 lines and 9 and a half
        // records, 9 entries are taken.
        const std::int64_t wanted =
            std::min<std::int64_t>(dat.Size(), std::int64_t(lines.size()) * std::int64_t(kDatRecordSize));
        records.resize(static_cast<std::size_t>(wanted));
        std::size_t done = 0;
        while (done < records.size()) {
            // ReadBuffer takes a 32-bit length, so the records are read in pieces of at most 16
            // MiB.
            const auto chunk =
                static_cast<std::int32_t>(std::min<std::size_t>(records.size() - done, 1 << 24));
            dat.ReadBuffer(records.data() + done, chunk);
            done += static_cast<std::size_t>(chunk);
        }
    }
    const std::size_t count = records.size() / kDatRecordSize;  // a cut-off last record is no record
    // The writer always puts one whole record beside each line: anything else is damage.
    if (records.size() != lines.size() * kDatRecordSize || datSize != std::int64_t(records.size()))
        damage.indexFiles = true;
    const std::int64_t blobSize = blob_ ? blob_->Size() : 0;
    for (std::size_t i = 0; i < lines.size() && i < count; ++i) {
        const std::uint8_t* record = records.data() + i * kDatRecordSize;
        // The writer puts the names in the index's order: a name out of it was not written so.
        if (i > 0 && !(lines[i - 1] < lines[i])) damage.indexFiles = true;
        if (!IsCacheableName(lines[i])) {
            damage.indexFiles = true;
            continue;
        }
        auto entry = DecodeDatRecord(record);
        if (!entry) {
            // An empty slot (all zero) is allowed; anything else failed its checksum.
            if (std::any_of(record, record + kDatRecordSize, [](std::uint8_t b) { return b != 0; }))
                damage.indexFiles = true;
            continue;
        }
        // The entry is still added; this only notes that the blob file is too short or the entry
        // makes no sense. The sum is made in 64 bits because a position near 2 GiB plus a length
        // would overflow 32.
        if (entry->Position < 0 || entry->Length < std::int32_t(kBlobHeaderSize) ||
            std::int64_t(entry->Position) + entry->Length > blobSize)
            damage.blob = true;
        index_.emplace(std::move(lines[i]), *entry);  // of two equal lines the first stays
    }
    return true;
}

// Serves both recovery at Open and the last step of an ordinary CommitIndexFiles, so both replace
// the files in the same order.
void TCache_Thumbs::FinishInterruptedCommit() {
    const std::string dirClone = DirFile() + kClone;
    if (!PathExists(dirClone)) {
        // An incomplete set: the old files are whole; the half-written clones go.
        if (PathExists(ThmFile() + kClone)) DeleteCleared(ThmFile() + kClone);
        if (PathExists(DatFile() + kClone)) DeleteCleared(DatFile() + kClone);
        return;
    }
    // Each rename first looks for its clone: a blob clone exists only after a compaction, and an
    // earlier interrupted run may have renamed some of the set already.
    if (PathExists(ThmFile() + kClone)) ReplaceFile(ThmFile() + kClone, ThmFile());
    if (PathExists(DatFile() + kClone)) ReplaceFile(DatFile() + kClone, DatFile());
    // The name list goes last: while its clone exists, the set is finished at the next open.
    ReplaceFile(dirClone, DirFile());
    FlushFolder(folder_);
}

// Writes the index as a new set of clones and then swaps them in. withBlobClone is true only when
// Compact has just succeeded, since its clone and the new positions must go in together. On a
// failed write the clones are removed and false is returned.
bool TCache_Thumbs::CommitIndexFiles(bool withBlobClone) {
    // Without a compaction, a blob clone found here is left over from an earlier attempt.
    // FinishInterruptedCommit would rename it over the live blob file, whose positions are the
    // ones about to be written.
    if (!withBlobClone && PathExists(ThmFile() + kClone)) DeleteCleared(ThmFile() + kClone);
    std::string dat, dir;
    dat.reserve(index_.size() * kDatRecordSize);
    // One pass builds both files, which keeps record n beside line n; the reader has nothing else
    // to pair them by.
    for (const auto& [name, entry] : index_) {
        const auto record = EncodeDatRecord(entry);
        dat.append(reinterpret_cast<const char*>(record.data()), record.size());
        dir += name;
        dir += "\r\n";
    }
    try {
        os::ForceDirectories(folder_);
        WriteFileAtomically(DatFile() + kClone, dat);
        WriteFileAtomically(DirFile() + kClone, dir);
    } catch (const std::exception&) {
        DeleteCleared(DatFile() + kClone);
        DeleteCleared(DirFile() + kClone);
        if (withBlobClone) DeleteCleared(ThmFile() + kClone);
        return false;
    }
    FinishInterruptedCommit();
    return true;
}

// Due when the rounded size is above 40 MiB and the file holds over 1.4 units of 10 KiB per entry.
// A 50 MiB file is 5120 units: with 3000 entries the limit is 4200 and it is due, with 4000
// entries the limit is 5600 and it is not.
bool TCache_Thumbs::CompactionDue(std::int64_t blobSize) const {
    const double mib = std::nearbyint(double(blobSize) / 1048576.0);
    const double units = std::nearbyint(double(blobSize) / 10240.0);
    return mib > 40 && units > 1.4 * double(index_.size());
}

// Saves the index while the cache stays open and in use; it neither compacts nor asks anything. A
// false result leaves the count of unsaved stores as it was, and NoteStored then resets it itself.
bool TCache_Thumbs::Checkpoint() {
    if (closed_ || !persistent_ || !writeBack_ || !blob_) return false;
    try {
        if (blobFileName_ != ThmFile()) {
            // A new cache built in a scratch file moves into the folder, as Save moves it.
            blob_.reset();
            os::ForceDirectories(folder_);
            DeleteCleared(ThmFile());
            const bool moved = os::RenameFile(blobFileName_, ThmFile());
            if (moved) blobFileName_ = ThmFile();
            // Reopens the file under whichever name it now has. After a failed rename that is
            // still the scratch name, so the cache goes on working even though this checkpoint
            // reports failure.
            blob_ = std::make_unique<TFileStream>(blobFileName_, fmOpenReadWrite | fmShareDenyWrite);
            if (!moved) return false;
        }
        // The blobs are on disk before any entry that points to them.
        if (::fdatasync(blob_->Handle()) != 0) return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!CommitIndexFiles(false)) return false;
    unsavedStores_ = 0;
    lastSave_ = Hooks.Now ? Hooks.Now() : std::chrono::steady_clock::now();
    return true;
}

// Called after each successful Store. The count goes up for any cache, but only the main one,
// while it is persistent, saves itself from here.
void TCache_Thumbs::NoteStored() {
    ++unsavedStores_;
    if (!isMain_ || !persistent_) return;
    const auto now = Hooks.Now ? Hooks.Now() : std::chrono::steady_clock::now();
    // Either limit triggers a checkpoint, and a value of zero or less switches that limit off.
    // With everyStores at 100 and no time limit, the hundredth store since the last save does it.
    const bool byCount = AutoSave.everyStores > 0 && unsavedStores_ >= AutoSave.everyStores;
    const bool byTime = AutoSave.every.count() > 0 && now - lastSave_ >= AutoSave.every;
    if (!byCount && !byTime) return;
    if (!Checkpoint()) {
        // Tried: the next try waits for the next round of stores.
        unsavedStores_ = 0;
        lastSave_ = now;
    }
}

// Closes the cache and writes what is worth keeping; further calls do nothing until Open. With
// release false the index stays in memory although the files are closed, which PurgeOrphans relies
// on. When silent, a due compaction runs without a question.
void TCache_Thumbs::Save(bool silent, bool release) {
    if (closed_) return;
    closed_ = true;
    // The file is closed before anything else because it may now be renamed, and because Compact
    // opens it again by name while denying other writers.
    blob_.reset();
    // A scratch cache of a non-persistent object has nothing to hand on, so its file is deleted
    // and no index is written.
    if (!persistent_) {
        if (release) index_.clear();
        if (!blobFileName_.empty()) DeleteCleared(blobFileName_);
        return;
    }
    bool compacted = false;
    bool blobInPlace = true;
    if (writeBack_ && !blobFileName_.empty()) {
        try {
            if (blobFileName_ != ThmFile()) {
                // A new cache was built in a scratch file: it moves into the folder now.
                os::ForceDirectories(folder_);
                DeleteCleared(ThmFile());
                if (!os::RenameFile(blobFileName_, ThmFile())) throw EWriteError("Stream write error");
                blobFileName_ = ThmFile();
            }
            const std::int64_t size = os::FileSizeOf(ThmFile());
            // Two things ask for compaction: the size rule, and a Store that was turned away
            // because the blob file had reached its limit.
            const bool due = CompactionDue(size) || compactionWanted_;
            bool go = due;
            if (due && !silent && Hooks.AskCompact) {
                const std::string cr2 = "\r\r";
                go = Hooks.AskCompact(
                    ProgramName + " - Thumbnail Cache Needs Compacting." + cr2 + "Do you wish to compact?",
                    "Your " + ProgramName +
                        "'s thumbnail cache needs compacting in order to keep the size of the file as small "
                        "as "
                        "possible." +
                        cr2 +
                        "If you compact the thumbnail cache file, it may take a few seconds. Usually under "
                        "10 "
                        "seconds is plenty of time." +
                        cr2 + "Do you wish to COMPACT the thumbnail cache?");
            }
            if (go) compacted = Compact(silent, {});
        } catch (const std::exception&) {
            // Only a failed move leaves the blob under another name. If a later step threw, the
            // file is already in the folder and its index is still written below.
            blobInPlace = blobFileName_ == ThmFile();
        }
    }
    // Entries that point into a blob file that is not in the folder would be dead on arrival.
    if ((isMain_ || writeBack_) && blobInPlace && !blobFileName_.empty()) {
        if (CommitIndexFiles(compacted)) {
            unsavedStores_ = 0;
            // The wish is cleared only once the compacted set has been committed. After a refusal
            // or a failure it stays, and the next save tries again.
            if (compacted) compactionWanted_ = false;
        }
    }
    if (release) index_.clear();
    // The temporary copy of a CD's blob file; the folder's own file is never deleted here.
    if (!writeBack_ && !blobFileName_.empty() && blobFileName_ != ThmFile()) DeleteCleared(blobFileName_);
    // A scratch blob that could not be moved has no saved entries pointing into it, so it is
    // removed.
    if (!blobInPlace) DeleteCleared(blobFileName_);
}

// Copies the blobs that entries still point to into a clone, packed together, and updates
// positions in memory. The old blob file is only read, so after a true result the caller must run
// CommitIndexFiles(true), or index and file would disagree. Space left behind by removed or
// replaced entries is simply not copied.
bool TCache_Thumbs::Compact(bool silent, const TThumbCacheProgress& progress) {
    const std::string clone = ThmFile() + kClone;
    std::vector<std::pair<std::int32_t, Index::iterator>> order;
    order.reserve(index_.size());
    for (auto it = index_.begin(); it != index_.end(); ++it) order.emplace_back(it->second.Position, it);
    // In position order the source is read from front to back and the blobs keep their order in
    // the new file.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Drops and new positions are only collected during the copy and applied after the clone is
    // complete, so a failure halfway leaves the index matching the old file.
    std::vector<Index::iterator> dropped;
    std::vector<std::pair<Index::iterator, std::int32_t>> moved;
    bool failed = false;
    try {
        TFileStream source(ThmFile(), fmOpenRead | fmShareDenyWrite);
        const std::int64_t size = source.Size();
        TFileStream target(clone, fmCreate);
        std::int64_t out = 0;
        std::vector<std::uint8_t> blob;
        const std::size_t total = order.size();
        for (std::size_t k = 0; k < total; ++k) {
            // The copy fills the first half of the scale: with 100 entries, entry 50 gives 25.5
            // and reports 26. Reports come once every 50 entries.
            if (k % 50 == 0 && total) Report(progress, RoundPercent((k * 50.0 + 50) / double(total)));
            auto it = order[k].second;
            const TThumbCacheEntry& e = it->second;
            const std::int64_t jpegLength = std::int64_t(e.Length) - std::int64_t(kBlobHeaderSize);
            if (e.Position < 0 || jpegLength < 1 || jpegLength > kMaxThumbnailBytes ||
                std::int64_t(e.Position) + e.Length > size) {
                dropped.push_back(it);
                continue;
            }
            blob.resize(static_cast<std::size_t>(e.Length));
            source.Seek(e.Position, soBeginning);
            source.ReadBuffer(blob.data(), e.Length);
            // Only blobs that still belong to their entry are worth carrying over.
            const TBlobHeader h = DecodeBlobHeader(blob.data());
            const std::uint8_t* jpeg = blob.data() + kBlobHeaderSize;
            // These are the tests ReadBlob makes, so an entry dropped here would have failed its
            // next look-up too. As there, the name sum counts only for the main cache.
            if (h.NameLength != std::int32_t(it->first.size()) ||
                (isMain_ && h.NameSum != core::FileNameHash(it->first, false)) ||
                h.DataSum != core::WeightedByteSum(jpeg, static_cast<std::size_t>(jpegLength))) {
                dropped.push_back(it);
                continue;
            }
            if (out + e.Length > kMaxBlobFileSize) throw EWriteError("Stream write error");
            target.WriteBuffer(blob.data(), e.Length);
            moved.emplace_back(it, static_cast<std::int32_t>(out));
            out += e.Length;
        }
        // The clone has to be on disk before the commit renames it over the only other copy of the
        // thumbnails.
        if (::fsync(target.Handle()) != 0) throw EWriteError("Stream write error");
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        DeleteCleared(clone);
        // The old files are whole: the cache stays as it was instead of starting from scratch.
        if (!silent && Hooks.Inform)
            Hooks.Inform("You ran out of disk space in \"" + folder_ +
                         "\" while compacting. Your thumbnail cache was left as it was.");
        return false;
    }
    // Blobs of 100 bytes at 0 and 50 bytes at 300 now lie at 0 and 100. Length and the rest of
    // each entry are unchanged.
    for (auto& [it, pos] : moved) it->second.Position = pos;
    for (auto it : dropped) index_.erase(it);
    return true;
}

// ---- Look-ups and stores ----------------------------------------------------------------------

std::int64_t TCache_Thumbs::TempFree() const {
    if (Hooks.TempFreeSpace) return Hooks.TempFreeSpace();
    struct statvfs st {};
    // A temporary folder that cannot be queried counts as having no space, which makes Get pass
    // over the cache for still pictures.
    if (::statvfs(core::GetTempFolder().c_str(), &st) != 0) return 0;
    return std::int64_t(st.f_bavail) * std::int64_t(st.f_frsize);
}

// Reads and checks one blob. False covers an impossible length, a short read, a wrong name and a
// wrong data sum; stream errors may throw, and both callers catch them. On failure the jpeg buffer
// may already hold data that must not be used.
bool TCache_Thumbs::ReadBlob(const TThumbCacheEntry& entry, const std::string& name,
                             std::vector<std::uint8_t>& jpeg) {
    if (!blob_) return false;
    const std::int64_t jpegLength = std::int64_t(entry.Length) - std::int64_t(kBlobHeaderSize);
    if (entry.Position < 0 || jpegLength < 1 || jpegLength > kMaxThumbnailBytes) return false;
    std::uint8_t head[kBlobHeaderSize];
    blob_->Seek(entry.Position, soBeginning);
    if (blob_->Read(head, kBlobHeaderSize) != std::int32_t(kBlobHeaderSize)) return false;
    const TBlobHeader h = DecodeBlobHeader(head);
    if (h.NameLength != std::int32_t(name.size())) return false;
    if (isMain_ && h.NameSum != core::FileNameHash(name, false)) return false;
    jpeg.resize(static_cast<std::size_t>(jpegLength));
    // No second seek is needed: reading the header left the stream at the first byte of the
    // picture data.
    if (blob_->Read(jpeg.data(), static_cast<std::int32_t>(jpegLength)) != jpegLength) return false;
    return h.DataSum == core::WeightedByteSum(jpeg.data(), jpeg.size());
}

// Looks a thumbnail up and hands it over as a picture or, in raw mode, as the stored bytes. A
// stale or unreadable entry is erased on the way, because Store refuses a name that is still
// present unless the quality improves. skipCache is meant to be passed on to Store, which then
// stores nothing.
bool TCache_Thumbs::Get(const std::string& fileName, TPicture* picture, int wantWidth, int wantHeight,
                        int boxWidth, int boxHeight, TclvImageInfo& imageInfo, formats::TExifSummary& exif,
                        bool rawMode, bool fullOnly, std::vector<std::uint8_t>* rawData, bool& skipCache,
                        bool& tooSmall) {
    skipCache = false;
    tooSmall = false;
    if (rawMode && rawData) rawData->clear();
    if (!IsMovieName(fileName)) {
        // Up to a quarter of enlargement is accepted: a box of 160 serves a wish of 200, while 201
        // is too small. Either direction can fail the test.
        tooSmall = boxWidth * 1.25 < wantWidth || boxHeight * 1.25 < wantHeight;
        // A side of zero means the size is not known yet, so such a picture goes on to the
        // look-up.
        if (imageInfo.Width > 0 && imageInfo.Height > 0 &&
            (imageInfo.Width < kMinCachedSide || imageInfo.Height < kMinCachedSide)) {
            skipCache = true;
            return false;
        }
        if (!rawMode && TempFree() < kMinTempFree) {
            skipCache = true;
            return false;
        }
    }
    if (!blob_) return false;
    auto it = index_.find(fileName);
    if (tooSmall) {
        // An entry that exists is still good for its own box size, so it stays and the caller is
        // told not to store over it. Without an entry skipCache stays false.
        if (it != index_.end()) skipCache = true;
        return false;
    }
    if (it == index_.end()) return false;
    TThumbCacheEntry& e = it->second;
    // Raw mode hands out the stored bytes without comparing date and size with the file.
    if (!rawMode) {
        if (!isMain_) {
            // A CD does not change.
            const std::string file = DateCheckTarget(fileName);
            // The entry takes the file's present date and size, so the comparison that follows
            // does not reject it and the caller receives current values.
            e.Info.FileDate = core::FileAge(file);
            e.Info.FileSize = static_cast<std::int32_t>(core::GetFileSizeByName(file));
        }
        if (!StoredDateAndSizeMatch(e, fileName)) {
            index_.erase(it);
            return false;
        }
    }
    // A caller that wants full quality cannot use a quality 0 entry. Erasing it lets the newly
    // made thumbnail be stored.
    if (fullOnly && e.Quality == 0) {
        index_.erase(it);
        return false;
    }
    // Filled before the blob is read, so both arguments have changed even if the read fails and
    // false comes back.
    imageInfo = e.Info;
    exif = e.Exif;
    bool ok = false;
    try {
        std::vector<std::uint8_t> jpeg;
        if (ReadBlob(e, fileName, jpeg)) {
            if (rawMode) {
                if (rawData) *rawData = std::move(jpeg);
                ok = true;
            } else if (picture) {
                TMemoryStream stream;
                stream.WriteBuffer(jpeg.data(), static_cast<std::int32_t>(jpeg.size()));
                stream.SetPosition(0);
                formats::TJPEGImage image;
                image.LoadFromStream(stream);
                image.SetPerformance(formats::jpBestQuality);
                // The width is taken at full size, because the choice of scale below depends on
                // it.
                image.SetScale(formats::jsFullSize);
                const std::int64_t w = image.Width(), want = std::max(wantWidth, 0);
                // Picks the strongest reduction that still leaves more than the wanted width. For
                // 100 wanted, a width of 1000 is above 800 and is decoded at one eighth, 125; a
                // width of 500 is above 400 and gets one quarter, also 125; 200 or less stays at
                // full size.
                std::uint8_t scale = formats::jsFullSize;
                if (w > 8 * want)
                    scale = formats::jsEighth;
                else if (w > 4 * want)
                    scale = formats::jsQuarter;
                else if (w > 2 * want)
                    scale = formats::jsHalf;
                image.SetScale(scale);
                auto bitmap = std::make_unique<TBitmap>();
                bitmap->Assign(image.GetBitmap());
                bitmap->SetPixelFormat(pf24bit);
                picture->TakeGraphic(std::move(bitmap));
                ok = true;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) index_.erase(fileName);
    // After a failed read the picture may have no size at all. A 2 x 2 bitmap gives the caller
    // something that can be drawn, while the result still says false.
    if (picture && !rawMode && (picture->Width() == 0 || picture->Height() == 0)) {
        auto bitmap = std::make_unique<TBitmap>(2, 2, pf24bit);
        picture->TakeGraphic(std::move(bitmap));
    }
    return ok;
}

// Returns the stored JPEG bytes with their details and decodes nothing. Only the main cache
// compares date and size here; another cache's entries are returned with the values they were
// stored with. Entries that fail a check are erased, as in Get.
std::optional<CachedThumbnail> TCache_Thumbs::Fetch(const std::string& fileName) {
    auto it = index_.find(fileName);
    if (it == index_.end() || !blob_) return std::nullopt;
    const TThumbCacheEntry& e = it->second;
    if (isMain_ && !StoredDateAndSizeMatch(e, fileName)) {
        index_.erase(it);
        return std::nullopt;
    }
    CachedThumbnail result;
    bool ok = false;
    try {
        ok = ReadBlob(e, fileName, result.jpeg);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        index_.erase(it);
        return std::nullopt;
    }
    result.info = e.Info;
    result.exif = e.Exif;
    return result;
}

// Appends one blob and then adds its index entry. False means nothing was added, whether the input
// was unsuitable, the name already present, the file full or the write failed.
bool TCache_Thumbs::Store(const std::string& fileName, TPicture* picture, int boxWidth, int boxHeight,
                          const TclvImageInfo& imageInfo, const formats::TExifSummary& exif,
                          std::uint8_t quality, bool rawMode, const std::vector<std::uint8_t>* rawData,
                          bool skipCache) {
    if (imageInfo.Width == 0 || imageInfo.Height == 0 || imageInfo.FileSize == 0 || imageInfo.FileDate == -1)
        return false;
    if (skipCache || !blob_) return false;
    // A line break would split the name list's line and pair every later record with the
    // wrong name.
    if (!IsCacheableName(fileName)) return false;
    auto found = index_.find(fileName);
    // A present entry gives way only when quality 1 replaces quality 0. The date is not looked at,
    // so a stale entry has to be removed by Get or Fetch first.
    if (found != index_.end() && !(quality == 1 && found->second.Quality == 0)) return false;

    std::vector<std::uint8_t> jpeg;
    try {
        if (rawMode) {
            if (!rawData || rawData->empty()) return false;
            // Raw bytes are stored as given, with neither scaling nor encoding.
            jpeg = *rawData;
        } else {
            if (!picture || !picture->Graphic() || boxWidth <= 0 || boxHeight <= 0) return false;
            const int w = std::abs(picture->Width()), h = std::abs(picture->Height());
            if (w == 0 || h == 0) return false;
            int fw = 0, fh = 0;
            std::uint32_t newW = 0, newH = 0;
            bool fits = false;
            core::FitSizeNoEnlarge(std::uint32_t(w), std::uint32_t(h), std::uint32_t(boxWidth),
                                   std::uint32_t(boxHeight), newW, newH, fits);
            fw = int(newW);
            fh = int(newH);
            // Since nothing is enlarged, a result smaller than the box both ways means the source
            // itself is small, and it is not cached. For a 200 x 200 box, 400 x 200 becomes 200 x
            // 100 and is kept; 150 x 100 stays as it is and is refused.
            if (fw < boxWidth && fh < boxHeight) return false;
            TPicture rendered;
            rendered.Bitmap().SetPixelFormat(pf24bit);
            rendered.Bitmap().SetSize(fw, fh);
            if (formats::SmoothDrawPicture(true, true, &rendered, *picture, nullptr, TRect(0, 0, fw, fh),
                                           2) != 0)
                return false;
            jpeg = formats::EncodeJpegBytes(rendered.Bitmap(), 80);
        }
    } catch (const std::exception&) {
        return false;
    }
    // Such a blob would fail every look-up.
    if (jpeg.empty() || jpeg.size() > std::size_t(kMaxThumbnailBytes)) return false;

    // New blobs go at the end. The space of a replaced or removed one is not reused and waits for
    // a compaction.
    const std::int64_t position = blob_->Size();
    const std::int64_t length = std::int64_t(kBlobHeaderSize) + std::int64_t(jpeg.size());
    if (position + length > kMaxBlobFileSize) {
        // Positions are 32-bit: a blob past 2 GiB could not be addressed. Compaction makes room.
        if (!compactionWanted_) {
            // The flag makes the hook fire once rather than for each refused store, and tells the
            // next Save to compact whatever the size rule says.
            compactionWanted_ = true;
            if (Hooks.CompactionNeeded) Hooks.CompactionNeeded();
        }
        return false;
    }
    std::vector<std::uint8_t> blob(static_cast<std::size_t>(length));
    const auto header = EncodeBlobHeader(MakeBlobHeader(fileName, jpeg.data(), jpeg.size()));
    std::copy(header.begin(), header.end(), blob.begin());
    std::copy(jpeg.begin(), jpeg.end(), blob.begin() + kBlobHeaderSize);
    try {
        blob_->Seek(position, soBeginning);
        blob_->WriteBuffer(blob.data(), static_cast<std::int32_t>(blob.size()));
    } catch (const std::exception&) {
        try {
            // Cuts off a partly written blob, so the next store starts where this one did. If that
            // fails too, the leftover bytes are dead space without an entry.
            blob_->SetSize(position);
        } catch (const std::exception&) {
        }
        return false;
    }
    TThumbCacheEntry entry;
    entry.Position = static_cast<std::int32_t>(position);
    entry.Length = static_cast<std::int32_t>(length);
    entry.Quality = quality;
    entry.Info = imageInfo;
    entry.Exif = exif;
    formats::FitExifSummary(entry.Exif);
    // The entry appears only after its blob was written, and on a quality upgrade it replaces the
    // old one.
    index_.insert_or_assign(fileName, entry);
    NoteStored();
    return true;
}

// Answers from the name alone: neither the file's date nor the blob is checked, so a later Get may
// still miss. With alsoCD set the disc cache is asked first.
bool TCache_Thumbs::Contains(const std::string& fileName, bool alsoCD) {
    if (!blob_) return false;
    if (alsoCD && Hooks.CDCacheContains) {
        try {
            if (Hooks.CDCacheContains(fileName)) return true;
        } catch (...) {
            // A disc cache that cannot be asked does not hold the file; the main cache decides.
        }
    }
    return index_.count(fileName) != 0;
}

// Changes the entry in memory only, and it reaches the disk with the next save. It does not count
// as a store, so it does not bring an automatic checkpoint closer.
bool TCache_Thumbs::RememberTurns(const std::string& fileName, int turns) {
    auto it = index_.find(fileName);
    if (it == index_.end()) return false;
    SetRememberedTurns(it->second.Info, turns);
    return true;
}

// ---- Removals ---------------------------------------------------------------------------------

void TCache_Thumbs::RemoveFile(const std::string& fileName) {
    // Only the index entry goes; the blob's bytes stay in the file until a compaction leaves them
    // out. The other removals work the same way.
    index_.erase(fileName);
}

// The folder must be given with its closing slash. For "/p/", the entry "/p/a.jpg" goes and
// "/p/s/b.jpg" stays; without the slash no folder part would match.
void TCache_Thumbs::RemoveFolder(const std::string& folder) {
    // The folder's own files follow it directly in byte order; its sub-folders' names are
    // among them and stay.
    for (auto it = index_.lower_bound(folder); it != index_.end() && it->first.starts_with(folder);) {
        if (FolderPart(it->first) == folder)
            it = index_.erase(it);
        else
            ++it;
    }
}

void TCache_Thumbs::RemoveCamera(const std::string& extensions, const std::string& make,
                                 const std::string& model) {
    const std::string masks = os::AsciiUpper(extensions), wantMake = os::AsciiUpper(make),
                      wantModel = os::AsciiUpper(model);
    for (auto it = index_.begin(); it != index_.end();) {
        const std::string& name = it->first;
        const auto slash = name.rfind('/');
        const auto dot = name.rfind('.');
        bool drop = false;
        // A dot that belongs to a folder name is not an extension, so "/a.b/c" has none and is
        // kept.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            // The extension list is expected as masks that each end in a semicolon, such as
            // "*.JPG;*.PNG;". The star and the semicolon force whole matches, so ".JP" does not
            // match "*.JPG;", and a last mask without its semicolon is not found.
            const std::string mask = "*" + os::AsciiUpper(name.substr(dot)) + ";";
            drop = masks.find(mask) != std::string::npos &&
                   os::AsciiUpper(it->second.Exif.Make) == wantMake &&
                   os::AsciiUpper(it->second.Exif.Model) == wantModel;
        }
        it = drop ? index_.erase(it) : std::next(it);
    }
}

// ---- Renames ----------------------------------------------------------------------------------

bool TCache_Thumbs::EnsureOpenFor(bool& wasOpen) {
    // Recorded before Open changes the state, so the rename methods can leave a cache closed if
    // they found it closed.
    wasOpen = !closed_ && blob_ != nullptr;
    if (!blob_) Open();
    return blob_ != nullptr;
}

// Rewrites only the name length and name sum in the header. The blob stays in place with its data
// sum and bytes, so position and length in the entry remain right.
bool TCache_Thumbs::RewriteBlobName(const TThumbCacheEntry& entry, const std::string& newName) {
    try {
        std::uint8_t head[kBlobHeaderSize];
        blob_->Seek(entry.Position, soBeginning);
        if (blob_->Read(head, kBlobHeaderSize) != std::int32_t(kBlobHeaderSize)) return false;
        TBlobHeader h = DecodeBlobHeader(head);
        h.NameLength = static_cast<std::int32_t>(newName.size());
        h.NameSum = core::FileNameHash(newName, false);
        const auto bytes = EncodeBlobHeader(h);
        blob_->Seek(entry.Position, soBeginning);
        blob_->WriteBuffer(bytes.data(), kBlobHeaderSize);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TCache_Thumbs::Rekey(Index::node_type node, const std::string& newName) {
    // The node is already out of the index, so returning here destroys the entry.
    if (!IsCacheableName(newName)) return;  // the entry goes
    RewriteBlobName(node.mapped(), newName);
    node.key() = newName;
    // A file moved over another takes its place.
    index_.erase(newName);
    index_.insert(std::move(node));
}

void TCache_Thumbs::RenameFolder(const std::string& oldFolder, const std::string& newFolder,
                                 const TThumbCacheProgress& progress) {
    bool wasOpen = false;
    if (!EnsureOpenFor(wasOpen) || oldFolder.empty()) return;
    Report(progress, 0);
    std::vector<Index::iterator> hits;
    // Names beginning with the folder lie together in the ordered index. Sub-folders are included
    // here, unlike in RemoveFolder, because they move along.
    for (auto it = index_.lower_bound(oldFolder); it != index_.end() && it->first.starts_with(oldFolder);
         ++it)
        hits.push_back(it);
    const std::size_t total = hits.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (i % 10 == 0) Report(progress, RoundPercent(double(i) * 100.0 / double(total)));
        auto node = index_.extract(hits[i]);
        // Only the leading part is exchanged: from "/a/" to "/b/", "/a/s/x.jpg" becomes
        // "/b/s/x.jpg". Both folders therefore need the same slash ending.
        const std::string newName = newFolder + node.key().substr(oldFolder.size());
        Rekey(std::move(node), newName);
    }
    Report(progress, -1);
    // The blob headers already carry the new names, so the name list has to be written as well;
    // until then a look-up under the old names would fail in the files on disk.
    Save(true, true);
    if (wasOpen) Open();
}

void TCache_Thumbs::RenameFiles(const TStrings& oldNames, const TStrings& newNames,
                                const TThumbCacheProgress& progress) {
    bool wasOpen = false;
    if (!EnsureOpenFor(wasOpen)) return;
    Report(progress, 0);
    // Names are paired by position and a surplus in the longer list is ignored. The pairs run in
    // list order, each one seeing the result of those before it.
    const int count = std::min(oldNames.Count(), newNames.Count());
    const std::size_t lines = index_.size();
    for (int k = 0; k < count; ++k) {
        if (lines && k % 50 == 0) Report(progress, static_cast<int>((std::int64_t(k) + 1) * 100 / count));
        auto it = index_.find(oldNames[k]);
        if (it == index_.end()) continue;
        Rekey(index_.extract(it), newNames[k]);
    }
    Report(progress, -1);
    Save(true, true);
    if (wasOpen) Open();
}

// ---- Orphans ----------------------------------------------------------------------------------

void TCache_Thumbs::PurgeOrphans(const TThumbCacheProgress& progress) {
    const bool hadIndex = !closed_;
    if (!hadIndex) Open();
    // Puts a scratch blob into the folder and closes it, because Compact reads the folder's file
    // by name. The index is kept for the passes below.
    Save(true, false);
    if (!persistent_ || !PathExists(ThmFile())) {
        index_.clear();
        Open();
        return;
    }
    const std::string question =
        "You have the option to REMOVE all thumbnails from the cache that are Orphaned.\r\rOrphaned "
        "thumbnails "
        "occur when you thumbnail a series of images and then delete those images. This means that you have "
        "thuumbnails in the cache that don't refer to any file that exists in your system. These of course "
        "should be removed from your cache.\r\rDo you wish to REMOVE orphans? (Select YES if unsure)";
    // With no hook set the answer counts as yes here. For a missing drive further down it is the
    // other way round: without a hook its entries are kept.
    if (!Hooks.AskRemoveOrphans || Hooks.AskRemoveOrphans(question)) {
        const auto mounts = os::ReadMountTable();
        std::vector<std::string> drives;
        for (const auto& [name, entry] : index_) {
            const std::string d = DriveOf(mounts, name);
            if (std::find(drives.begin(), drives.end(), d) == drives.end()) drives.push_back(d);
        }
        std::set<std::string> present, kept;
        const int count = static_cast<int>(drives.size());
        for (int k = count - 1; k >= 0; --k) {
            Report(progress, RoundPercent(double(count - k) * 50.0 / count));
            const std::string& d = drives[k];
            // A drive that can be reached goes into present, one that the user wants to keep goes
            // into kept. A drive in neither set loses all its entries in the next loop.
            if (!core::IsDriveNotReady(d) && core::DirectoryExists(d)) {
                present.insert(d);
                continue;
            }
            const std::string text =
                "You have thumbnails in the cache that refer to files on drive:\r\r           " + d + "\r\r" +
                "This drive can not be located, either it's a network drive that is not connected, or it's a "
                "CD-ROM drive with no disk in it, or you have changed your hard drive letters "
                "configuration." +
                "\r\r" + "Do you wish to remove thumbnails from cache that refer to this drive?";
            if (!(Hooks.AskRemoveDrive && Hooks.AskRemoveDrive(text))) kept.insert(d);
        }
        int removed = 0;
        for (auto it = index_.begin(); it != index_.end();) {
            const std::string d = DriveOf(mounts, it->first);
            if (!present.count(d) && !kept.count(d)) {
                it = index_.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        std::vector<std::string> folders;
        for (const auto& [name, entry] : index_) {
            std::string f = FolderPart(name);
            // Names are sorted, so comparing with the last folder catches most repeats. Sub-folder
            // names can split a run: "/p/a.jpg", "/p/b/c.jpg", "/p/d.jpg" list "/p/" twice, which
            // costs a second listing but gives the same result.
            if (folders.empty() || folders.back() != f) folders.push_back(std::move(f));
        }
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        const int folderCount = static_cast<int>(folders.size());
        for (int k = 0; k < folderCount; ++k) {
            Report(progress, RoundPercent((k * 50.0 + 50) / folderCount) + 50);
            const std::string& folder = folders[k];
            // The files of a missing drive cannot be listed, and without this test all the entries
            // just kept would look like orphans.
            if (kept.count(DriveOf(mounts, folder))) continue;
            // A folder that exists but cannot be listed keeps its entries: unreadable is not gone.
            bool listed = true;
            std::set<std::string> files;
            // A folder that no longer exists leaves the set of files empty with listed still true,
            // so all entries directly in it are removed.
            if (core::DirectoryExists(folder)) {
                core::TSearchRec rec;
                if (core::FindFirst(folder + "*", 0x27, rec) == 0) {
                    do {
                        files.insert(folder + rec.Name);
                    } while (os::FindNext(rec) == 0);
                    os::FindClose(rec);
                } else if (::access(folder.c_str(), R_OK | X_OK) != 0) {
                    listed = false;
                }
            }
            if (!listed) continue;
            for (auto it = index_.lower_bound(folder); it != index_.end() && it->first.starts_with(folder);) {
                // The range also holds names from sub-folders. They are left for the pass over
                // their own folder, since this listing says nothing about them.
                if (FolderPart(it->first) == folder && !files.count(it->first)) {
                    it = index_.erase(it);
                    ++removed;
                } else {
                    ++it;
                }
            }
        }
        if (removed > 0 && Hooks.Inform)
            Hooks.Inform("REPORT: " + std::to_string(removed) +
                         " Orphans have been removed from the thumbnail cache.");
    }
    // Runs even if the user declined the removal. It is not silent, so a failure is reported;
    // nothing is committed then, and the Open below reads the index as it was last saved.
    const bool compacted = Compact(false, progress);
    Report(progress, 0);
    if (compacted) CommitIndexFiles(true);
    Report(progress, -1);
    index_.clear();
    Open();
}

// ---- Sizes and clean-up -------------------------------------------------------------------------

std::int64_t TCache_Thumbs::GetSize() {
    std::int64_t sum = 0;
    for (const auto& f : {ThmFile(), DirFile(), DatFile()})
        if (PathExists(f)) sum += os::FileSizeOf(f);
    if (blob_) {
        std::int64_t text = 0;
        for (const auto& [name, entry] : index_) text += std::int64_t(name.size()) + 2;
        try {
            const std::int64_t estimate = text + blob_->Size() + 201 * std::int64_t(index_.size());
            sum = std::max(sum, estimate);
        } catch (const std::exception&) {
        }
    }
    return sum;
}

std::int32_t TCache_Thumbs::GetCount() {
    // While the cache is open the index is counted, unsaved stores included. Otherwise the number
    // comes from the entry file's size, so a non-persistent cache reports the folder's entries and
    // not those in its scratch file.
    if (blob_ && persistent_) return static_cast<std::int32_t>(index_.size());
    return static_cast<std::int32_t>(core::GetFileSizeByName(DatFile()) / std::int64_t(kDatRecordSize));
}

void TCache_Thumbs::DeleteFiles() {
    // The blob file goes first: if it cannot be deleted, the two index files stay and still
    // describe it.
    if (!DeleteCleared(ThmFile())) return;
    DeleteCleared(DirFile());
    DeleteCleared(DatFile());
}

void TCache_Thumbs::Clear() {
    // Saving first closes the blob file and moves or removes a scratch file, so that the deletion
    // finds everything in the folder.
    Save(true, true);
    DeleteFiles();
    compactionWanted_ = false;
    Open();
}

void TCache_Thumbs::DeleteScratchFile() {
    if (!persistent_ && !blobFileName_.empty()) DeleteCleared(blobFileName_);
}

std::vector<std::string> TCache_Thumbs::Names() const {
    std::vector<std::string> names;
    names.reserve(index_.size());
    for (const auto& [name, entry] : index_) names.push_back(name);
    return names;
}

std::optional<TThumbCacheEntry> TCache_Thumbs::EntryOf(const std::string& fileName) const {
    auto it = index_.find(fileName);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

TCache_Thumbs::ThumbResult TCache_Thumbs::Get(const ThumbRequest& request, TPicture* picture) {
    ThumbResult r;
    // The request is const, so the look-up gets a copy: it reads the known size from it and
    // overwrites it with the stored details.
    r.imageInfo = request.imageInfo;
    r.found = Get(request.file, picture, request.want.cx, request.want.cy, request.box.cx, request.box.cy,
                  r.imageInfo, r.exif, request.rawMode, request.fullOnly,
                  request.rawMode ? &r.rawData : nullptr, r.skipCache, r.tooSmall);
    return r;
}

bool TCache_Thumbs::Store(const StoreRequest& request) {
    return Store(request.file, request.picture, request.box.cx, request.box.cy, request.imageInfo,
                 request.exif, request.quality, request.rawMode, request.rawData, request.skipCache);
}

// Folder renames run at once in list order, while file renames are collected and run together
// afterwards, with one save for the whole batch. The file pairs are therefore looked up under the
// names that hold after the folder renames.
void TCache_Thumbs::Rename(const core::TRenameList& renames, const TThumbCacheProgress& progress) {
    TStringList oldNames, newNames;
    for (const auto& r : renames) {
        if (r.folder) {
            RenameFolder(r.from, r.to, progress);
        } else {
            oldNames.Add(r.from);
            newNames.Add(r.to);
        }
    }
    if (oldNames.Count() > 0) RenameFiles(oldNames, newNames, progress);
}

}  // namespace browser
