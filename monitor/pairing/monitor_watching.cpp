// monitor_watching.cpp — the watching of one monitor run.
#include "monitor/pairing/monitor_watching.h"

#include <QTimer>

#include "monitor/monitor_run.h"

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
    MonitorSlots.DriveList = nullptr;
    MonitorSlots.ToggleDrive = nullptr;
    MonitorSlots.StartAllDrives = nullptr;
    MonitorSlots.StopAllDrives = nullptr;
    MonitorSlots.HistoryLines = nullptr;
    MonitorSlots.ClearHistory = nullptr;
}

void TMonitorWatching::Start() {
    mounts_.Start();
    drives_.Init(mounts_.Roots());
    saveData_ = std::make_unique<QTimer>();
    QObject::connect(saveData_.get(), &QTimer::timeout, [this] { SaveDataTick(); });
    saveData_->start(s_.saveDataMs);
    shortenMemo_ = std::make_unique<QTimer>();
    QObject::connect(shortenMemo_.get(), &QTimer::timeout, [this] { pairing_.CleanUp(); });
    shortenMemo_->start(s_.shortenMemoMs);

    MonitorSlots.FlushData = [this] { pairing_.FlushData(); };
    MonitorSlots.WatchedRoots = [this] { return drives_.WatchedRoots(); };
    MonitorSlots.ProcessImportantRenameMessages = [this] {
        drives_.DispatchQueued();
        if (s_.processQueued) s_.processQueued();
    };
    MonitorSlots.DriveList = [this] {
        std::vector<std::pair<std::string, bool>> list;
        for (const auto& item : drives_.Items()) list.emplace_back(item.root, item.checked);
        return list;
    };
    MonitorSlots.ToggleDrive = [this](int index, bool checked) { drives_.UserToggled(index, checked); };
    MonitorSlots.StartAllDrives = [this] { drives_.StartAll(); };
    MonitorSlots.StopAllDrives = [this] { drives_.StopAll(); };
    MonitorSlots.HistoryLines = [this] { return pairing_.Memo(); };
    MonitorSlots.ClearHistory = [this] { pairing_.ClearMemo(); };
}

void TMonitorWatching::SaveDataTick() {
    if (pairing_.FlushDue()) pairing_.FlushData();
}

}  // namespace monitor
