// monitor_watching.cpp — the watching of one monitor run.
#include "monitor/pairing/monitor_watching.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <thread>

#include "monitor/monitor_run.h"
#include "platform/os/path_tools.h"

namespace monitor {

namespace {

// The window hears of every change of the drive list and the history.
WatchingServices TellingTheWindow(WatchingServices s) {
    auto listChanged = std::move(s.drives.listChanged);
    s.drives.listChanged = [listChanged] {
        if (listChanged) listChanged();
        if (MonitorSlots.DrivesChanged) MonitorSlots.DrivesChanged();
    };
    auto memoChanged = std::move(s.pairing.memoChanged);
    s.pairing.memoChanged = [memoChanged] {
        if (memoChanged) memoChanged();
        if (MonitorSlots.HistoryChanged) MonitorSlots.HistoryChanged();
    };
    return s;
}

// Hands the heap's free pages back to the system. A burst leaves much of what it used free but
// spread over the heap (and over the arenas of the watcher threads, which allocate the changes the
// main thread frees); the allocator keeps such memory for the process unless asked.
void ReturnFreeMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace

TMonitorWatching::TMonitorWatching(WatchingServices services)
    : s_(TellingTheWindow(std::move(services))),
      pairing_(s_.pairing),
      drives_(pairing_, s_.drives),
      mounts_(s_.readRoots, [this](const RootChanges& c) {
          if (!c.removed.empty()) drives_.RemoveFromList(c.removed);
          if (!c.added.empty()) drives_.AddToList(c.added);
      }) {}

TMonitorWatching::~TMonitorWatching() {
    MonitorSlots.FlushData = nullptr;
    MonitorSlots.WatchedRoots = nullptr;
    MonitorSlots.ProcessImportantRenameMessages = nullptr;
    MonitorSlots.TakeQueuedChanges = nullptr;
    MonitorSlots.DriveList = nullptr;
    MonitorSlots.ToggleDrive = nullptr;
    MonitorSlots.StartAllDrives = nullptr;
    MonitorSlots.StopAllDrives = nullptr;
    MonitorSlots.HistoryLines = nullptr;
    MonitorSlots.ClearHistory = nullptr;
    MonitorSlots.RaiseWatcherChange = nullptr;
    MonitorSlots.AddToList = nullptr;
    MonitorSlots.RemoveFromList = nullptr;
    MonitorSlots.MemoryList = nullptr;
    MonitorSlots.SkippedRoots = nullptr;
    MonitorSlots.EnableWatchTimer = nullptr;
}

void TMonitorWatching::Start() {
    mounts_.Start();
    drives_.Init(mounts_.Roots());
    // The facts of what the trees hold now are read beside the event loop; the facts of what
    // changes from now on come with the changes.
    scan_ = std::jthread(
        [this, roots = drives_.WatchedRoots(), isWatched = s_.pairing.isWatchedFile](std::stop_token stop) {
            for (const std::string& root : roots) {
                if (stop.stop_requested()) return;
                pairing_.Remember(ScanFileFacts(root, isWatched, [&stop] { return stop.stop_requested(); }));
            }
            scanned_ = true;
        });
    saveData_ = std::make_unique<QTimer>();
    QObject::connect(saveData_.get(), &QTimer::timeout, [this] { SaveDataTick(); });
    if (saveDataOn_) saveData_->start(s_.saveDataMs);
    shortenMemo_ = std::make_unique<QTimer>();
    QObject::connect(shortenMemo_.get(), &QTimer::timeout, [this] { pairing_.CleanUp(); });
    if (shortenMemoOn_) shortenMemo_->start(s_.shortenMemoMs);

    MonitorSlots.FlushData = [this] { Flush(); };
    MonitorSlots.WatchedRoots = [this] { return drives_.WatchedRoots(); };
    const auto takeQueuedChanges = [this] {
        drives_.DispatchQueued();
        if (s_.processQueued) s_.processQueued();
    };
    MonitorSlots.ProcessImportantRenameMessages = [this, takeQueuedChanges] {
        // A drive query answers with what the monitor knows of the trees: a move made right after
        // it is told from a deletion. A long first scan holds the answer back only briefly.
        for (int i = 0; i < 100 && !scanned_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        takeQueuedChanges();
    };
    MonitorSlots.TakeQueuedChanges = takeQueuedChanges;
    MonitorSlots.DriveList = [this] {
        std::vector<std::pair<std::string, bool>> list;
        for (const auto& item : drives_.Items()) list.emplace_back(item.root, item.checked);
        return list;
    };
    MonitorSlots.ToggleDrive = [this](int index, bool checked) { drives_.UserToggled(index, checked); };
    MonitorSlots.StartAllDrives = [this] { drives_.StartAll(); };
    MonitorSlots.StopAllDrives = [this] { drives_.StopAll(); };
    MonitorSlots.HistoryLines = [this] { return MonitorHistory{pairing_.MemoDropped(), pairing_.Memo()}; };
    MonitorSlots.ClearHistory = [this] { pairing_.ClearMemo(); };
    MonitorSlots.RaiseWatcherChange = [this](WatcherChange change, const std::string& path) {
        RaiseChange(change, path);
    };
    MonitorSlots.AddToList = [this](const std::string& root) {
        if (!root.empty()) drives_.AddToList({os::WithSlash(root)});
    };
    MonitorSlots.RemoveFromList = [this](const std::string& root) {
        if (!root.empty()) drives_.RemoveFromList({os::WithSlash(root)});
    };
    MonitorSlots.MemoryList = [this] { return pairing_.MemoryList(); };
    MonitorSlots.SkippedRoots = [this] {
        std::vector<std::pair<std::string, std::string>> list;
        if (s_.readSkippedRoots)
            for (const SkippedRoot& r : s_.readSkippedRoots()) list.emplace_back(r.root, r.reason);
        return list;
    };
    MonitorSlots.EnableWatchTimer = [this](WatchTimer timer, bool on) { EnableTimer(timer, on); };
}

QTimer* TMonitorWatching::TimerOf(WatchTimer timer) const {
    return timer == WatchTimer::SaveData ? saveData_.get() : shortenMemo_.get();
}

void TMonitorWatching::EnableTimer(WatchTimer timer, bool on) {
    (timer == WatchTimer::SaveData ? saveDataOn_ : shortenMemoOn_) = on;
    QTimer* t = TimerOf(timer);
    if (!t) return;  // Start starts it when it is on
    if (on)
        t->start(timer == WatchTimer::SaveData ? s_.saveDataMs : s_.shortenMemoMs);
    else
        t->stop();
}

bool TMonitorWatching::TimerEnabled(WatchTimer timer) const {
    const QTimer* t = TimerOf(timer);
    return t ? t->isActive() : (timer == WatchTimer::SaveData ? saveDataOn_ : shortenMemoOn_);
}

void TMonitorWatching::RaiseChange(WatcherChange change, const std::string& path) {
    if (path.empty()) return;
    switch (change) {
        case WatcherChange::FileAdded:
            pairing_.AddedFile(path, false);
            break;
        case WatcherChange::FileRemoved:
            pairing_.RemovedFile(path);
            break;
        case WatcherChange::FolderAdded:
            pairing_.AddedFolder(path);
            break;
        case WatcherChange::FolderRemoved:
            pairing_.RemovedFolder(path);
            break;
    }
}

void TMonitorWatching::Flush() {
    if (pairing_.FlushData()) trimDue_ = true;
}

void TMonitorWatching::SaveDataTick() {
    if (pairing_.FlushDue()) {
        Flush();
        return;
    }
    // A tick after the last flush of a burst (and the journal's apply, which follows within the
    // monitor's next few seconds): what the burst used goes back.
    if (trimDue_ && pairing_.Pairs().empty()) {
        trimDue_ = false;
        ReturnFreeMemory();
    }
}

}  // namespace monitor
