// inotify_tree.h — one folder tree watched through inotify: a watch per folder, kept in step with
// the folders that are made, removed, renamed and moved in or out, and the kernel's events turned
// into the change records of the directory watcher (action codes 1 to 5, names below the root).
//
// The tree is the root and, when asked, every folder below it on the same mount that is not one
// of the unwatched folders (each of those with everything below it gets no watch). A folder that
// is made or moved into the tree gets its watches before it is listed, so nothing made inside it
// in between is missed; what a new folder already holds when it is listed is reported as added
// (it was made after the folder), while the contents of a folder moved in are not (they moved
// with it, as one change of the folder). Every watch's path follows the renames of its folders.
//
// IN_MOVED_FROM and IN_MOVED_TO with one cookie are one rename (action 4 then 5) whichever folders
// of the tree they are in; a lone half is a removal (2) or an addition (1). A full kernel queue is
// reported as one record with action kActionChangesLost, after which every watch is checked again.
//
// Not thread-safe: one thread (the watcher's worker) uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/os/mounts.h"
#include "platform/vcl/base/unique_fd.h"

namespace monitor {

// Change filter bits (the order of TDirWatchOption).
inline constexpr std::uint32_t kFilterFileName = 1;
inline constexpr std::uint32_t kFilterDirName = 2;
inline constexpr std::uint32_t kFilterAttributes = 4;
inline constexpr std::uint32_t kFilterSize = 8;
inline constexpr std::uint32_t kFilterLastWrite = 16;
inline constexpr std::uint32_t kFilterLastAccess = 32;
inline constexpr std::uint32_t kFilterCreation = 64;
inline constexpr std::uint32_t kFilterSecurity = 256;

// Action codes of the change records.
inline constexpr int kActionAdded = 1;
inline constexpr int kActionRemoved = 2;
inline constexpr int kActionModified = 3;
inline constexpr int kActionRenamedOldName = 4;
inline constexpr int kActionRenamedNewName = 5;
// Changes were lost (the kernel's queue ran full); the name is empty.
inline constexpr int kActionChangesLost = 0;

// The size of the read buffer of the worker.
inline constexpr std::size_t kChangeBufferSize = 106400;
// ReadChanges returns once it has this many changes, even when more are queued.
inline constexpr std::size_t kMaxChangesPerRead = 4096;

// One change: its action and the path below the root ("photos/a.jpg"; a folder without a final "/").
struct DirChange {
    int action = 0;
    std::string name;
    bool operator==(const DirChange&) const = default;
};

// The kernel calls the tree watch makes, with the real ones by default; tests put in stand-ins
// (a refused watch, a full queue, a folder on another mount).
struct InotifyCalls {
    std::function<int(int flags)> init;  // inotify_init1
    std::function<int(int fd, const std::string& path, std::uint32_t mask)> addWatch;
    std::function<int(int fd, int wd)> removeWatch;
    std::function<long(int fd, void* buffer, std::size_t size)> read;  // -1 with errno
    std::function<std::vector<os::MountEntry>()> mountTable;           // ReadMountTable
    std::function<int(int fd, int milliseconds)> waitReadable;         // poll: >0 readable, 0 time-out
    static InotifyCalls System();
};

struct TreeWatchSettings {
    std::string root;                    // the watched folder, ending in "/"
    bool subTree = true;                 // the folders below it too
    std::uint32_t filter = 0x17F;        // kFilter… bits
    std::vector<std::string> unwatched;  // full folder paths ending in "/"
};

// A failed kernel call: which and on what path, with its errno.
struct WatchFault {
    enum Kind { None, Init, RootWatch, FolderWatch, Read, Wait, RootGone };
    Kind kind = None;
    int error = 0;
    std::string path;
    explicit operator bool() const { return kind != None; }
};

class InotifyTree {
public:
    explicit InotifyTree(TreeWatchSettings settings, InotifyCalls calls = InotifyCalls::System());
    ~InotifyTree();
    InotifyTree(const InotifyTree&) = delete;
    InotifyTree& operator=(const InotifyTree&) = delete;

    // Opens the inotify instance and watches the root folder.
    WatchFault OpenRoot();
    // Watches every folder of the tree below the root (nothing when the sub-tree is not watched).
    // `stop` is asked between folders; a stop leaves the tree half watched and answers no fault.
    WatchFault WatchTree(const std::function<bool()>& stop = {});
    // The descriptor to wait on for events.
    int Fd() const { return fd_.Get(); }

    // Asked between folders by every walk of the tree (the worker's stop flag).
    void SetStopQuery(std::function<bool()> stop) { stop_ = std::move(stop); }

    // Reads every event queued now (or the first kMaxChangesPerRead changes) and appends its
    // changes in the kernel's order. A rename whose second half is not queued yet is waited for
    // up to `moveGraceMs`.
    WatchFault ReadChanges(std::vector<DirChange>& out, int moveGraceMs = 10);
    // Turns one buffer of events into changes (what ReadChanges does with each read); a record
    // that does not fit the buffer ends it.
    WatchFault TakeEvents(const std::uint8_t* buffer, std::size_t size, std::vector<DirChange>& out);
    // The held first half of a rename, reported as a removal (its second half did not come).
    void FlushHeldMove(std::vector<DirChange>& out);
    bool HoldsMove() const { return held_.has_value(); }

    // Folders watched now, and the watched path of a folder (below the root, ending in "/"; ""
    // for the root itself).
    std::size_t WatchCount() const { return paths_.size(); }
    bool IsWatched(const std::string& relativeFolder) const { return byPath_.count(relativeFolder) != 0; }
    std::vector<std::string> WatchedFolders() const;

    const TreeWatchSettings& Settings() const { return settings_; }

private:
    struct HeldMove {
        std::uint32_t cookie = 0;
        std::string name;  // below the root
        bool isDir = false;
    };
    WatchFault WatchFolder(const std::string& relative, bool reportContents, std::vector<DirChange>* out,
                           const std::function<bool()>& stop);
    void Forget(int wd);
    void UnwatchBelow(const std::string& relativeFolder);
    void MoveWatches(const std::string& fromFolder, const std::string& toFolder);
    // True when a folder at or below `relativeFolder` was listed as new and its creations may
    // still be on their way (the queue has not been empty since), or could not be listed.
    bool ListedAtOrBelow(const std::string& relativeFolder) const;
    // Watches the folders at or below `relativeFolder` that have no watch yet (their watch came
    // too late: the folder had been renamed away) or were never listed, and reports what each
    // of them holds.
    WatchFault WatchUnwatchedBelow(const std::string& relativeFolder, std::vector<DirChange>& out);
    bool Watchable(const std::string& relativeFolder) const;
    bool Wants(bool isDir) const;
    void Emit(std::vector<DirChange>& out, int action, const std::string& name) const;
    WatchFault Recheck();
    // The mount points below the root (from the mount table), which the tree does not enter.
    void ReadMountPoints();
    WatchFault TakeOne(int wd, std::uint32_t mask, std::uint32_t cookie, const std::string& name,
                       std::vector<DirChange>& out);
    std::uint32_t Mask() const;

    TreeWatchSettings settings_;
    InotifyCalls calls_;
    UniqueFd fd_;
    int rootWd_ = -1;
    std::vector<std::string> mountPoints_;        // mounts below the root, ending in "/"
    std::unordered_map<int, std::string> paths_;  // wd -> folder below the root, ending in "/"
    std::map<std::string, int> byPath_;           // the same, by folder
    // Names a new folder's listing reported, so the creation events still queued for them are
    // not reported twice; emptied whenever the queue has been read empty.
    std::unordered_map<int, std::unordered_set<std::string>> listed_;
    // Folders that got their watch but could not be listed (renamed away in between): what
    // they hold is told once their new path is known.
    std::unordered_set<int> unlisted_;
    std::optional<HeldMove> held_;
    std::vector<std::uint8_t> buffer_;
    std::function<bool()> stop_;
};

}  // namespace monitor
