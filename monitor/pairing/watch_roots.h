// watch_roots.h — which folders the monitor watches, and how the list follows drives that come
// and go.
//
// A root per ready drive of kind removable, fixed or remote that the user can write: its mount
// point, except for the root file system, whose root is the user's home folder (watching all of
// "/" would use up the kernel's watches, and the user's photos live in the home folder). Roots end
// in "/". The mount table (/proc/self/mountinfo) reports a change by POLLPRI; the roots are then
// worked out again and compared with the ones before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/mounts.h"
#include "platform/vcl/base/unique_fd.h"

class QSocketNotifier;

namespace monitor {

struct RootFacts {
    std::string home;  // the user's home folder
    // Whether a drive is ready (no medium, or a mount that does not answer, is not) and whether
    // this user can write its root. Empty: every drive counts.
    std::function<bool(const os::Drive&)> ready;
    std::function<bool(const std::string& root)> writable;
    // The file system a root lies on (st_dev; 0 unknown). Empty: every root is its own.
    std::function<std::uint64_t(const std::string& root)> deviceOf;
    // Whether a root lies in a folder whose changes are never taken (the temporary folders).
    // Empty: none.
    std::function<bool(const std::string& root)> excluded;
};

// A root that is not watched, and why (shown under "Drives NOT Monitored").
struct SkippedRoot {
    std::string root;
    std::string reason;
    bool operator==(const SkippedRoot&) const = default;
};

// The watched roots of these drives, in their order, each once. A file system mounted at several
// points (a bind mount) is watched once, under the root that holds the home folder, else the
// first that is not excluded; an excluded root (a home folder in a temporary folder) is not
// watched and is reported in `skipped` with its reason.
std::vector<std::string> WatchRoots(const std::vector<os::Drive>& drives, const RootFacts& facts,
                                    std::vector<SkippedRoot>* skipped = nullptr);

// The roots that came (in `after` but not `before`) and went (the other way round).
struct RootChanges {
    std::vector<std::string> added;
    std::vector<std::string> removed;
    bool Empty() const { return added.empty() && removed.empty(); }
};
RootChanges CompareRoots(const std::vector<std::string>& before, const std::vector<std::string>& after);

// Watches the mount table from the event loop and reports the roots that came and went.
class MountTableWatcher {
public:
    // `readRoots` works the roots out of the current mount table.
    MountTableWatcher(std::function<std::vector<std::string>()> readRoots,
                      std::function<void(const RootChanges&)> onChange);
    ~MountTableWatcher();
    MountTableWatcher(const MountTableWatcher&) = delete;
    MountTableWatcher& operator=(const MountTableWatcher&) = delete;

    // Opens /proc/self/mountinfo (or `path`) and starts listening; false when it cannot be opened.
    bool Start(const std::string& path = "/proc/self/mountinfo");
    // Works the roots out again and reports what changed (the notifier calls it).
    void Check();
    const std::vector<std::string>& Roots() const { return roots_; }

private:
    std::function<std::vector<std::string>()> readRoots_;
    std::function<void(const RootChanges&)> onChange_;
    std::vector<std::string> roots_;
    UniqueFd fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace monitor
