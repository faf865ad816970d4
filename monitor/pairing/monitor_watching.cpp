// monitor_watching.cpp — the watching of one monitor run.
#include "monitor/pairing/monitor_watching.h"

#include <QTimer>

#include "monitor/monitor_run.h"

namespace monitor {

TMonitorWatching::TMonitorWatching(WatchingServices services)
    : s_(std::move(services)),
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
}

void TMonitorWatching::SaveDataTick() {
    if (pairing_.FlushDue()) pairing_.FlushData();
}

}  // namespace monitor
