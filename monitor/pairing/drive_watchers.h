// drive_watchers.h — the monitor's two directory watchers per watched root (one reporting file
// names, one folder names), the drive list LBDrives shows (a root is checked while it is
// watched), the user's control of it (check, uncheck with its question, Start, Stop), drives that
// arrive or leave, and the routing of the watchers' events into the pairing.
//
// The watchers themselves come from a factory, so this model is the same over the inotify
// watcher of the program and over the fakes of the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/pairing/rename_pairing.h"

namespace monitor {

// One directory watcher as the drive list drives it.
class IDirectoryWatcher {
public:
    virtual ~IDirectoryWatcher() = default;
    // Starts (true) or stops watching the root's tree; false when it could not start.
    virtual bool SetActive(bool on) = 0;
    virtual bool Active() const = 0;
    // Raises the events of the changes already queued by the watcher's thread, now.
    virtual void DispatchQueued() {}
    // Waits until the whole tree is watched (tests); false on failure or time-out.
    virtual bool WaitUntilWatching(int /*timeoutMs*/) { return Active(); }
};

// What a watcher reports (on the user-interface thread).
struct WatcherEvents {
    std::function<void(const std::string& oldPath, const std::string& newPath)> renamed;
    std::function<void(const std::string& path)> removed;
    std::function<void(const std::string& path, bool actionModified)> added;
    std::function<void(const std::string& actionName, const std::string& path)> notify;
    std::function<void()> error;  // the watch broke down (the root went, the kernel's limit)
};

// Makes the watcher of one kind for a root; nullptr when none can be made.
using WatcherFactory = std::function<std::unique_ptr<IDirectoryWatcher>(
    WatchKind kind, const std::string& root, WatcherEvents events)>;

struct DriveWatcherServices {
    WatcherFactory makeWatcher;
    // The file system a root lies on (st_dev), so the pairing knows which moves cross one.
    std::function<std::uint64_t(const std::string& root)> deviceOf;
    // The drive list changed (UpdateBadList follows).
    std::function<void()> listChanged;
    // A drive arrived or went: the shortcut store drops (and rescans) its shortcuts.
    std::function<void(const std::string& root)> driveArrived;
    std::function<void(const std::string& root)> driveRemoved;
    // The 50 ms pause between drives of Start and Stop (with the repaint). Empty: none.
    std::function<void()> pause;
};

class TDriveWatchers {
public:
    struct Item {
        std::string root;  // ends in "/"
        bool checked = false;
        std::uint64_t device = 0;
        std::unique_ptr<IDirectoryWatcher> files;
        std::unique_ptr<IDirectoryWatcher> folders;
    };

    TDriveWatchers(TRenamePairing& pairing, DriveWatcherServices services);
    ~TDriveWatchers();
    TDriveWatchers(const TDriveWatchers&) = delete;
    TDriveWatchers& operator=(const TDriveWatchers&) = delete;

    // The watcher part of Init_XP_Stuff: an item per root, watched when both watchers start.
    void Init(const std::vector<std::string>& roots);
    const std::vector<Item>& Items() const { return items_; }
    int IndexOf(const std::string& root) const;
    // The roots being watched (the drive reply carries them).
    std::vector<std::string> WatchedRoots() const;

    // Both watchers of an item on or off; when starting fails both stay off and the item is
    // unchecked. True when the item ends as asked.
    bool SetWatched(int index, bool on);
    // The user checked or unchecked an item: unchecking asks first ("Keep Monitoring" checks it
    // again); a drive that cannot be watched is reported with "Cannot monitor drive ...".
    void UserToggled(int index, bool checked);
    // BStart: every drive is watched again; BStop: after its question, none is.
    void StartAll();
    void StopAll();
    // A watcher of this root broke down: both stop, the item is unchecked.
    void WatchError(const std::string& root);
    // The changes every watcher has queued already, raised now (before a drive reply).
    void DispatchQueued();
    // Waits until every watched tree is watched through (tests).
    bool WaitUntilWatching(int timeoutMs);

    // Drives that arrived or went (roots ending in "/"); an arrived drive not yet listed is added.
    void AddToList(const std::vector<std::string>& roots);
    void RemoveFromList(const std::vector<std::string>& roots);

private:
    void Stop(Item& item);
    bool Start(Item& item);
    void Changed();
    Item& Make(const std::string& root);

    TRenamePairing& pairing_;
    DriveWatcherServices s_;
    std::vector<Item> items_;
};

}  // namespace monitor
