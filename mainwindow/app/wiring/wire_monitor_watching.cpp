// wire_monitor_watching.cpp — what the monitor's watching needs of the program while monitor mode
// runs: the clock, the picture test, the exclusions, the rename journal and the broadcast, the
// drives of the mount table and the inotify directory watchers.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "core/base/drive_guard.h"
#include "core/base/start_values.h"
#include "duplicates/exclusions/search_exclusions.h"
#include "mainwindow/app/wiring/wiring.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_run.h"
#include "monitor/pairing/dir_watch_adapter.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/datetime.h"

namespace app {

monitor::WatchingServices MonitorWatchingServices() {
    monitor::WatchingServices w;
    auto& p = w.pairing;
    p.now = [] { return Now(); };
    // The monitor's exclusions: the default search exclusions (the trash, the temporary folders,
    // the caches).
    auto exclusions = std::make_shared<duplicates::TDefaultExclusions>();
    p.isFolderExcluded = [exclusions](const std::string& folder) { return exclusions->Excluded(folder); };
    p.isWatchedFile = monitor::IsWatchedFileName;
    p.writeJournal = [](const std::vector<std::string>& lines) {
        return journal::Journals().AppendLines(lines, false) == journal::JournalStatus::Done;
    };
    p.broadcast = [] { monitor::PostToAllInstances(core::MsgBroadCastRename, 0, 0); };
    // The shortcut keeping hears of shortcut files added and of roots that came or went.
    p.shortcutAdded = [](const std::string& link) {
        if (monitor::MonitorSlots.ShortcutAdded) monitor::MonitorSlots.ShortcutAdded(link);
    };
    w.drives.driveArrived = [](const std::string& root) {
        if (monitor::MonitorSlots.ShortcutDriveArrived) monitor::MonitorSlots.ShortcutDriveArrived(root);
    };
    w.drives.driveRemoved = [](const std::string& root) {
        if (monitor::MonitorSlots.ShortcutDriveRemoved) monitor::MonitorSlots.ShortcutDriveRemoved(root);
    };
    w.drives.makeWatcher = monitor::MakeDirWatcher;
    w.drives.deviceOf = [](const std::string& root) -> std::uint64_t {
        struct stat st {};
        return ::stat(root.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
    };
    auto rootFacts = [exclusions, deviceOf = w.drives.deviceOf] {
        monitor::RootFacts facts;
        facts.home = os::HomeFolder();
        facts.ready = [](const os::Drive& d) { return !core::IsDriveNotReady(d.root); };
        facts.writable = [](const std::string& root) { return ::access(root.c_str(), W_OK) == 0; };
        facts.deviceOf = deviceOf;
        facts.excluded = [exclusions](const std::string& root) { return exclusions->Excluded(root); };
        return facts;
    };
    w.readRoots = [rootFacts] { return monitor::WatchRoots(os::ListDrives(), rootFacts()); };
    w.readSkippedRoots = [rootFacts] {
        std::vector<monitor::SkippedRoot> skipped;
        monitor::WatchRoots(os::ListDrives(), rootFacts(), &skipped);
        return skipped;
    };
    return w;
}

}  // namespace app
