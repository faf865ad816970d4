// monitor_watching.h — the monitor's watching as one object for the length of a monitor run: the
// pairing, the watchers of every root, the mount-table watcher, the timers TimerSaveData (the flush
// a second after the last rename) and TimerShortenMemo (the clean-up), and the monitor slots it
// fills while it lives (FlushData, WatchedRoots, ProcessImportantRenameMessages).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "monitor/monitor_run.h"
#include "monitor/pairing/drive_watchers.h"
#include "monitor/pairing/rename_pairing.h"
#include "monitor/pairing/watch_roots.h"

class QTimer;

namespace monitor {

struct WatchingServices {
    PairingServices pairing;
    DriveWatcherServices drives;
    // The roots of the current mount table (WatchRoots over the drive list).
    std::function<std::vector<std::string>()> readRoots;
    // The roots of the mount table that are left out, with their reasons.
    std::function<std::vector<SkippedRoot>()> readSkippedRoots;
    // Hands the change records the watcher threads queued already to the pairing (before a
    // drive reply). Empty: nothing is queued anywhere.
    std::function<void()> processQueued;
    int saveDataMs = 5000;
    int shortenMemoMs = 10000;
};

class TMonitorWatching {
public:
    explicit TMonitorWatching(WatchingServices services);
    ~TMonitorWatching();
    TMonitorWatching(const TMonitorWatching&) = delete;
    TMonitorWatching& operator=(const TMonitorWatching&) = delete;

    // Watches the roots of the mount table, starts the timers and the mount-table watcher, and
    // fills the monitor slots.
    void Start();
    // TimerSaveData: the flush when it is due; at the first tick with nothing waiting after a
    // flush, the heap's free memory goes back to the system.
    void SaveDataTick();
    // FlushData.
    void Flush();
    // TimerShortenMemo or TimerSaveData on or off (they run from Start on).
    void EnableTimer(WatchTimer timer, bool on);
    bool TimerEnabled(WatchTimer timer) const;
    // A change from the debug page, handled as the watchers' own (its file system unknown).
    void RaiseChange(WatcherChange change, const std::string& path);

    TRenamePairing& Pairing() { return pairing_; }
    TDriveWatchers& Drives() { return drives_; }

private:
    WatchingServices s_;
    TRenamePairing pairing_;
    TDriveWatchers drives_;
    MountTableWatcher mounts_;
    QTimer* TimerOf(WatchTimer timer) const;
    std::unique_ptr<QTimer> saveData_;
    std::unique_ptr<QTimer> shortenMemo_;
    bool saveDataOn_ = true;
    bool shortenMemoOn_ = true;
    bool trimDue_ = false;  // a flush wrote something since the heap was last trimmed
    // Reads what the watched trees hold at the start, so that a removal can be told from a move
    // to another file system (last: it stops before the pairing it fills goes).
    std::atomic<bool> scanned_{false};
    std::jthread scan_;
};

}  // namespace monitor
