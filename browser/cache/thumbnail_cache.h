// thumbnail_cache.h — TCache_Thumbs, the persistent cache of small JPEG renderings of picture
// and movie files, keyed by the full file name: the blob file "ThumbsCache.thm", the sorted
// name list "ThumbsCache.dir" and the entry file "ThumbsCache.dat" in one folder.
//
// Names are kept and compared exactly, byte for byte, as the file system does: "A.JPG" and
// "a.jpg" are two files with two entries. The blob header's name checksum is still taken over
// the name with a..z upper-cased, so the files keep their layout.
//
// Every entry carries checksums and the file's date and size; an entry that does not check out
// is dropped and its user simply builds the thumbnail again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/cache/cache_records.h"
#include "core/base/change_entries.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/graphics/geometry.h"

class TFileStream;
class TPicture;
class TStrings;

namespace browser {

// Progress of long work: Caption is always "Thumbnails:", Percent 0..100, -1 when finished.
using TThumbCacheProgress = std::function<void(const std::string& caption, int percent)>;

// The questions and messages of the cache, filled in by the windows that own it. An unset
// question takes its default answer (noted at each).
struct TThumbCacheHooks {
    // The compaction question; true starts compacting. Unset: compact.
    std::function<bool(const std::string& shortText, const std::string& longText)> AskCompact;
    // A message the user should read (out of disk space while compacting, the orphan report).
    std::function<void(const std::string& text)> Inform;
    // Whether to remove orphaned thumbnails. Unset: yes.
    std::function<bool(const std::string& text)> AskRemoveOrphans;
    // Whether to drop the thumbnails of a drive that cannot be found. Unset: no (they are kept).
    std::function<bool(const std::string& text)> AskRemoveDrive;
    // Called once when a thumbnail could not be stored because the blob file is near the
    // 2 GiB that its 32-bit positions can address; compacting makes room again.
    std::function<void()> CompactionNeeded;
    // Asks the cache of the CD that holds `fileName` (AlsoCD of Contains). Unset: not found.
    std::function<bool(const std::string& fileName)> CDCacheContains;
    // Free bytes on the drive of the temporary folder. Unset: the file system's answer.
    std::function<std::int64_t()> TempFreeSpace;
    // The clock of the automatic save. Unset: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> Now;
};

// When an open cache writes itself back on its own (silently, without compaction), so that a
// crash loses at most the thumbnails stored since: after `everyStores` new thumbnails, or at the
// first store once `every` has passed since the last save. Zero turns a rule off.
struct TThumbCacheAutoSave {
    int everyStores = 500;
    std::chrono::seconds every{300};
};

// The raw form of a cached thumbnail, as Fetch gives it.
struct CachedThumbnail {
    std::vector<std::uint8_t> jpeg;  // quality 80, baseline
    TclvImageInfo info;
    formats::TExifSummary exif;
};

class TCache_Thumbs {
public:
    // The three files in `folder` (ending in "/"); an empty folder makes the main cache in
    // the program's thumbnail cache folder. The cache starts closed.
    explicit TCache_Thumbs(std::string folder);
    // Saves silently and releases.
    ~TCache_Thumbs();
    TCache_Thumbs(const TCache_Thumbs&) = delete;
    TCache_Thumbs& operator=(const TCache_Thumbs&) = delete;

    // Reads the name list and entries and opens the blob file. A cache whose files cannot be
    // read becomes a throw-away cache in a scratch file; its folder is never written.
    void Open();
    // Writes the entries and the name list back, offering compaction first when the blob
    // file has grown mostly dead. Silent asks nothing; Release frees the in-memory index.
    void Save(bool silent, bool release);
    // Writes the entries and the name list back and keeps the cache open (no questions, no
    // compaction); a cache built in a scratch file moves into its folder first. False when
    // nothing was written (closed, throw-away, read-only, or the write failed).
    bool Checkpoint();

    // A thumbnail decoded small enough for a WantWidth x WantHeight cell (or, with RawMode,
    // the stored JPEG bytes into *rawData), with the stored image info and EXIF summary.
    // SkipCache: the picture should be read directly (small, or the temporary drive is short
    // of space); TooSmall: the stored thumbnail would have to be enlarged by more than 25 %.
    bool Get(const std::string& fileName, TPicture* picture, int wantWidth, int wantHeight, int boxWidth,
             int boxHeight, TclvImageInfo& imageInfo, formats::TExifSummary& exif, bool rawMode,
             bool fullOnly, std::vector<std::uint8_t>* rawData, bool& skipCache, bool& tooSmall);
    // The same look-up as a request with named fields:
    //   cache.Get({.file = f, .want = {w, h}, .box = {225, 225}, .imageInfo = info}, &picture)
    struct ThumbRequest {
        std::string file;
        TSize want{0, 0};         // the cell
        TSize box{0, 0};          // the box the thumbnails are stored for
        TclvImageInfo imageInfo;  // the file's current info, checked against the entry
        bool rawMode = false;     // the stored JPEG bytes instead of a decoded picture
        bool fullOnly = false;
    };
    struct ThumbResult {
        bool found = false;
        bool skipCache = false;
        bool tooSmall = false;
        TclvImageInfo imageInfo;
        formats::TExifSummary exif;
        std::vector<std::uint8_t> rawData;  // with rawMode
    };
    ThumbResult Get(const ThumbRequest& request, TPicture* picture);
    // Renders `picture` into the BoxWidth x BoxHeight box (or takes ready JPEG bytes with
    // RawMode), appends it to the blob file and adds the entry. Quality 1 full, 0 preview.
    bool Store(const std::string& fileName, TPicture* picture, int boxWidth, int boxHeight,
               const TclvImageInfo& imageInfo, const formats::TExifSummary& exif, std::uint8_t quality,
               bool rawMode, const std::vector<std::uint8_t>* rawData, bool skipCache);
    // The same store as a request with named fields:
    //   cache.Store({.file = f, .picture = &picture, .box = {225, 225}, .imageInfo = info, .exif = exif})
    struct StoreRequest {
        std::string file;
        TPicture* picture = nullptr;
        TSize box{0, 0};  // the box the thumbnail is rendered into
        TclvImageInfo imageInfo;
        formats::TExifSummary exif;
        std::uint8_t quality = 1;  // 1 full, 0 preview
        bool rawMode = false;      // rawData holds ready JPEG bytes
        const std::vector<std::uint8_t>* rawData = nullptr;
        bool skipCache = false;
    };
    bool Store(const StoreRequest& request);

    // Get in raw mode: the stored bytes when the entry checks out (without the file's date
    // and size check, as raw mode does).
    std::optional<CachedThumbnail> Fetch(const std::string& fileName);

    bool Contains(const std::string& fileName, bool alsoCD);
    // Keeps a file's remembered rotation in its entry (see RememberedTurns); false without one.
    bool RememberTurns(const std::string& fileName, int turns);
    void RemoveFile(const std::string& fileName);
    // Drops the entries of the files directly in `folder` (ending in "/"); sub-folders stay.
    void RemoveFolder(const std::string& folder);
    // Drops the entries of one camera's files: `extensions` is "*.EXT;*.EXT;…".
    void RemoveCamera(const std::string& extensions, const std::string& make, const std::string& model);
    // Renames every entry under `oldFolder` (ending in "/", sub-folders included).
    void RenameFolder(const std::string& oldFolder, const std::string& newFolder,
                      const TThumbCacheProgress& progress);
    void RenameFiles(const TStrings& oldNames, const TStrings& newNames, const TThumbCacheProgress& progress);
    // The renames of one change list: folders through RenameFolder, files through RenameFiles.
    void Rename(const core::TRenameList& renames, const TThumbCacheProgress& progress = {});
    // Removes the entries of files that are gone (asking first), then compacts.
    void PurgeOrphans(const TThumbCacheProgress& progress);

    std::int64_t GetSize();
    std::int32_t GetCount();
    // Deletes the three files; the name list and entries only when the blob file went.
    void DeleteFiles();
    void Clear();
    // Deletes the scratch blob file of a throw-away cache.
    void DeleteScratchFile();

    TThumbCacheHooks Hooks;
    TThumbCacheAutoSave AutoSave;
    // The program name shown in the compaction question.
    std::string ProgramName = "Zarnell";

    // State, for the front end and tests.
    bool Closed() const { return closed_; }
    bool IsMain() const { return isMain_; }
    bool Persistent() const { return persistent_; }
    bool WriteBack() const { return writeBack_; }
    void SetWriteBack(bool value) { writeBack_ = value; }
    bool HasBlob() const { return blob_ != nullptr; }
    const std::string& Folder() const { return folder_; }
    const std::string& BlobFileName() const { return blobFileName_; }
    // The names in index order.
    std::vector<std::string> Names() const;
    // The entry of a name, or nothing.
    std::optional<TThumbCacheEntry> EntryOf(const std::string& fileName) const;
    // True after a store was refused for want of room in the blob file.
    bool CompactionWanted() const { return compactionWanted_; }
    // Thumbnails stored since the cache was opened or last written back.
    int UnsavedStores() const { return unsavedStores_; }
    // The files the last Open found damaged and kept beside the cache ("….damaged-<date>").
    const std::vector<std::string>& DamagedCopies() const { return damagedCopies_; }

    // The file names of the cache, with the base "ThumbsCache".
    std::string ThmFile() const { return folder_ + "ThumbsCache.thm"; }
    std::string DirFile() const { return folder_ + "ThumbsCache.dir"; }
    std::string DatFile() const { return folder_ + "ThumbsCache.dat"; }

private:
    using Index = std::map<std::string, TThumbCacheEntry, std::less<>>;

    bool BeginScratchBlob();
    // What ReadIndexFiles found besides the good entries.
    struct IndexDamage {
        bool indexFiles = false;  // cut, mismatched or bad records in the entry file / name list
        bool blob = false;        // entries that reach past the end of the blob file
    };
    bool ReadIndexFiles(IndexDamage& damage);
    // Keeps damaged files beside the cache under "<file>.damaged-<date and time>", copied (the
    // good entries stay in use) or moved. The names kept.
    std::vector<std::string> KeepDamaged(const std::vector<std::string>& files, bool move);
    void NoteStored();
    void DropEntriesNotNamedInTheirBlobs();
    void FinishInterruptedCommit();
    bool CommitIndexFiles(bool withBlobClone);
    bool CompactionDue(std::int64_t blobSize) const;
    // Copies the live blobs into the clone; false (clone deleted) when that failed.
    bool Compact(bool silent, const TThumbCacheProgress& progress);
    bool ReadBlob(const TThumbCacheEntry& entry, const std::string& name, std::vector<std::uint8_t>& jpeg);
    bool RewriteBlobName(const TThumbCacheEntry& entry, const std::string& newName);
    // Puts a taken-out entry back under its new name (blob header renamed too); an entry whose
    // new name cannot be listed is dropped.
    void Rekey(Index::node_type node, const std::string& newName);
    bool EnsureOpenFor(bool& wasOpen);
    std::int64_t TempFree() const;

    Index index_;
    std::unique_ptr<TFileStream> blob_;
    std::string blobFileName_;
    bool closed_ = true;
    std::string folder_;
    bool isMain_ = false;
    bool writeBack_ = true;
    bool persistent_ = true;
    bool compactionWanted_ = false;
    int unsavedStores_ = 0;
    std::chrono::steady_clock::time_point lastSave_{};
    std::vector<std::string> damagedCopies_;
};

// True for the movie extensions whose grabbed frames the cache holds (every movie kind, any case).
bool IsMovieName(const std::string& fileName);
// True when a name can stand on one line of the name list (no line break in it).
bool IsCacheableName(const std::string& fileName);
// The largest blob file whose every position and length fits the records' 32-bit fields.
inline constexpr std::int64_t kMaxBlobFileSize = 0x7FFFFFFF;
// Thumbnails above this many JPEG bytes are not trusted.
inline constexpr std::int32_t kMaxThumbnailBytes = 100000;

}  // namespace browser
