// rename_pairing.h — the monitor's bookkeeping of what the drive watchers report: renames
// recorded as pairs (old path, new path), removals and additions that are not paired yet, the
// pairing of a removal with a later addition of the same name (or the other way round) into a
// move, their clean-up, the history memo, and the flush of the pairs into the rename journal
// followed by the rename broadcast.
//
// Paths keep their spelling and compare exactly. A move within one file system always arrives
// as one rename (the kernel pairs it), so a removal and an addition are paired by name only when
// they lie on different file systems; otherwise deleting IMG_0001.JPG and later saving another
// IMG_0001.JPG elsewhere would re-key the first photo's notes to the second. Across file systems
// the name is not enough either (camera names repeat on every card): the two halves pair only
// when what the removed file was (its size and modification time; a folder's first entries)
// equals what the added one is. What a removed path was is known from the facts remembered
// for it before it went (a scan of the watched trees, and every addition and rename since).
//
// Times are TDateTime values (days) from the injected clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace monitor {

// Which watcher reported: the file watcher or the folder watcher of a root.
enum class WatchKind { File, Folder };

// What a removal and an addition on two file systems must share to be one move: a file's size
// and modification time (whole seconds); a folder's first entries in name order (names and sizes,
// a sub-folder with size -1). A folder with no entries has nothing to compare.
struct FileFacts {
    std::int64_t size = 0;
    std::int64_t mtime = 0;
    std::vector<std::pair<std::string, std::int64_t>> entries;
    bool operator==(const FileFacts&) const = default;
};
inline constexpr std::size_t kFolderFactEntries = 8;
// The facts of a file or folder as it is now; nothing when it is not there (or, for a folder,
// holds nothing).
std::optional<FileFacts> ReadFileFacts(const std::string& path, WatchKind kind);
// Every watched file (`isWatchedFile`) and folder below `root` on its file system, with its
// facts; stops when `stop` answers true. Folder paths end in "/". Excluded folders are scanned
// too: a file moved out of one into a watched folder is a move all the same.
std::vector<std::pair<std::string, FileFacts>> ScanFileFacts(
    const std::string& root, const std::function<bool(const std::string&)>& isWatchedFile,
    const std::function<bool()>& stop);

// One removal or addition that waits for its other half.
struct PendingChange {
    std::string path;
    double time = 0;           // when it was seen
    std::uint64_t device = 0;  // the file system it lies on (0: unknown, pairs with any)
    WatchKind kind = WatchKind::File;
    std::optional<FileFacts> facts;  // what it was (a removal) or is (an addition)
};

// One recorded rename or move; folder paths end in "/".
struct RenamePair {
    std::string oldPath;
    std::string newPath;
    WatchKind kind = WatchKind::File;
    bool operator==(const RenamePair&) const = default;
};

struct PairingServices {
    std::function<double()> now;
    // Whether a folder (ending in "/") is excluded (IsFolderIncluded over the exclusion lists).
    std::function<bool(const std::string& folder)> isFolderExcluded;
    // Whether a file name counts: a supported picture or a ".lnk" shortcut.
    std::function<bool(const std::string& path)> isWatchedFile;
    // A ".lnk" file was added (the shortcut store reads it).
    std::function<void(const std::string& path)> shortcutAdded;
    // Writes the lines to the rename journal in one go; true when written.
    std::function<bool(const std::vector<std::string>& lines)> writeJournal;
    // "QXBroadCastRename" to every copy.
    std::function<void()> broadcast;
    // The facts of a path as it is now. Empty: ReadFileFacts.
    std::function<std::optional<FileFacts>(const std::string& path, WatchKind kind)> factsOf;
    // Whether a path is there now. Empty: lstat.
    std::function<bool(const std::string& path)> exists;
    // The memo changed (the window shows it).
    std::function<void()> memoChanged;
};

class TRenamePairing {
public:
    static constexpr double kOneDay = 1.0;
    static constexpr double kOneSecond = 1.0 / 86400.0;
    static constexpr std::size_t kPendingCap = 1000;  // a list above this …
    static constexpr std::size_t kPendingCut = 500;   // … loses this many oldest entries
    static constexpr std::size_t kMemoCap = 2000;
    static constexpr std::size_t kMemoCut = 1000;
    // Pairs never wait longer than this for their flush, however the renames keep coming.
    static constexpr double kLongestWait = 4.0 / 86400.0;

    explicit TRenamePairing(PairingServices services);

    // ---- The watchers' events ----
    void RenameFile(const std::string& oldPath, const std::string& newPath);
    void RenameFolder(const std::string& oldPath, const std::string& newPath);
    void RemovedFile(const std::string& path, std::uint64_t device = 0);
    void AddedFile(const std::string& path, bool actionModified, std::uint64_t device = 0);
    void RemovedFolder(const std::string& path, std::uint64_t device = 0);
    void AddedFolder(const std::string& path, std::uint64_t device = 0);
    // The notify log: "[hh:nn:ss] action:\tpath".
    void Notify(const std::string& actionName, const std::string& path);

    // Facts of paths as they are before anything happens to them (the scan of a watched tree;
    // may be called from another thread). Folder paths end in "/".
    void Remember(const std::vector<std::pair<std::string, FileFacts>>& facts);
    std::optional<FileFacts> Remembered(const std::string& path, WatchKind kind) const;

    // The rename filters.
    bool IsValidFileToAdd(const std::string& oldPath, const std::string& newPath) const;
    bool IsValidFolderToAdd(const std::string& oldPath, const std::string& newPath) const;

    // TimerShortenMemo: the removals and additions older than a day go; a list above 1,000
    // entries loses its 500 oldest. (The memo needs no clean-up: each line it takes keeps it in
    // its limit, above 2,000 lines it loses its 1,000 oldest.)
    void CleanUp();
    // TimerSaveData's rule: pairs wait and more than a second passed since the last one (or
    // the first of them waits for kLongestWait).
    bool FlushDue() const;
    // Writes every pair (FILE lines, FOLDER lines, in the order of the events) and broadcasts.
    // A write that fails keeps the pairs for the next flush and broadcasts nothing. True when
    // something was written.
    bool FlushData();

    const std::vector<PendingChange>& Removals() const { return removals_; }
    const std::vector<PendingChange>& Additions() const { return additions_; }
    const std::vector<RenamePair>& Pairs() const { return pairs_; }
    const std::vector<std::string>& Memo() const { return memo_; }
    // How many lines have left the memo's top (cut or cleared) since the start.
    std::size_t MemoDropped() const { return memoDropped_; }
    // The removals and additions still waiting for their other half, as the debug page lists
    // them: "REMOVED FILES NOT PAIRED UP:", the removed paths, "ADDED FILES NOT PAIRED UP:", the
    // added paths.
    std::vector<std::string> MemoryList() const;
    void ClearMemo();
    double LastEventTime() const { return lastEvent_; }
    const std::string& LastAddedPath() const { return lastAdded_; }

private:
    enum class Pairing { Paired, Cancelled, None };
    // Looks for the other half among `list`, newest first: the same path cancels it, a
    // different path on another file system pairs with it.
    Pairing Match(std::vector<PendingChange>& list, const std::string& path, WatchKind kind,
                  std::uint64_t device, const std::optional<FileFacts>& facts, bool listIsAdditions,
                  std::string& partner);
    std::optional<FileFacts> FactsNow(const std::string& path, WatchKind kind) const;
    bool PathExists(const std::string& path) const;
    // The remembered facts follow what happened: an addition or a rename's new path is read
    // afresh, a removal's and a rename's old path are forgotten (a folder with all below it).
    void Learn(const std::string& path, WatchKind kind);
    void Forget(const std::string& path, WatchKind kind);
    void LearnRename(const std::string& oldPath, const std::string& newPath, WatchKind kind);
    void AddMemo(const std::string& line);
    double Now() const;

    PairingServices s_;
    std::vector<PendingChange> removals_;
    std::vector<PendingChange> additions_;
    std::vector<RenamePair> pairs_;
    std::vector<std::string> memo_;
    std::size_t memoDropped_ = 0;
    double lastEvent_ = 0;
    double firstPending_ = 0;  // when the oldest waiting pair was recorded
    std::string lastAdded_;
    mutable std::mutex knownMutex_;
    // Ordered, so that everything below a folder is the one range its path begins.
    std::map<std::string, FileFacts> known_;
};

// "hh:nn:ss" of a TDateTime.
std::string ClockText(double dateTime);

}  // namespace monitor
