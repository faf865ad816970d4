// wire_monitor_shortcuts.cpp — what the monitor's shortcut keeping needs of the program while
// monitor mode runs: the roots of the drive list, what kind of drive holds each, the exclusions
// of its scan (the default search exclusions, a fresh copy per scan thread) and the clock.
#include <memory>

#include "core/base/drive_guard.h"
#include "duplicates/exclusions/search_exclusions.h"
#include "mainwindow/app/wiring/wiring.h"
#include "monitor/monitor_run.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/sysutils.h"

namespace app {

namespace {

// The kind of drive that holds a root, from the mount table now.
bool RootIsKind(const std::string& root, os::DriveKind kind) {
    const auto mounts = os::ReadMountTable();
    const os::MountEntry* m = os::FindMountHolding(mounts, root);
    return m && os::ClassifyMount(*m) == kind;
}

}  // namespace

monitor::ShortcutMonitorServices MonitorShortcutServices() {
    monitor::ShortcutMonitorServices s;
    s.roots = [] {
        std::vector<std::string> roots;
        if (monitor::MonitorSlots.DriveList)
            for (const auto& [root, watched] : monitor::MonitorSlots.DriveList()) roots.push_back(root);
        return roots;
    };
    s.isNetwork = [](const std::string& root) { return RootIsKind(root, os::DriveKind::Remote); };
    s.isRemovable = [](const std::string& root) { return RootIsKind(root, os::DriveKind::Removable); };
    s.driveReady = [](const std::string& root) { return core::DirectoryExists(root); };
    s.makeExclusionTest = [] {
        // Each scan thread gets its own lists with their caches.
        auto e = std::make_shared<duplicates::TDefaultExclusions>();
        return std::function<bool(const std::string&)>(
            [e](const std::string& path) { return e->Excluded(path); });
    };
    s.now = [] { return DateTimeToFileDate(Now()); };
    s.nowText = [] { return DateTimeToStr(Now()); };
    s.processImportant = [] {
        if (monitor::MonitorSlots.ProcessImportantRenameMessages)
            monitor::MonitorSlots.ProcessImportantRenameMessages();
    };
    return s;
}

}  // namespace app
