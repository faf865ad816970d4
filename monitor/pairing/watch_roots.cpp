// watch_roots.cpp — the watched roots and the mount-table watcher.
#include "monitor/pairing/watch_roots.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>

#include "platform/os/path_tools.h"

namespace monitor {

// Works out which folders to watch from a list of drives, and reports when that set changes.
// WatchRoots first filters the drives into candidates and then keeps one for each file system.
// MountTableWatcher gets its roots from the readRoots callback: Start stores the first set, and
// each change of the mount table runs Check, which reads the set again, compares it through
// CompareRoots and hands on a difference. Notifications need a running Qt event loop, though Check
// can also be called directly.
std::vector<std::string> WatchRoots(const std::vector<os::Drive>& drives, const RootFacts& facts,
                                    std::vector<SkippedRoot>* skipped) {
    struct Candidate {
        std::string root;
        std::uint64_t device = 0;
        bool excluded = false;
        bool holdsHome = false;
    };
    const std::string home = os::WithSlash(facts.home);
    std::vector<Candidate> candidates;
    for (const os::Drive& d : drives) {
        if (d.root.empty()) continue;  // a device without a medium
        if (d.kind != os::DriveKind::Removable && d.kind != os::DriveKind::Fixed &&
            d.kind != os::DriveKind::Remote)
            continue;
        if (facts.ready && !facts.ready(d)) continue;
        const std::string root = d.root == "/" ? home : os::WithSlash(d.root);
        // The root file system is replaced by the home folder; with no usable home it is left out,
        // so "/" itself is never watched.
        if (root.empty() || root == "/") continue;
        if (facts.writable && !facts.writable(root)) continue;
        if (std::any_of(candidates.begin(), candidates.end(),
                        [&](const Candidate& c) { return c.root == root; }))
            continue;
        // Both paths end in a slash, so /home/u/ does not count as holding /home/user/. Device 0
        // means unknown.
        Candidate c{root, facts.deviceOf ? facts.deviceOf(root) : 0, facts.excluded && facts.excluded(root),
                    home.size() > 1 && home.compare(0, root.size(), root) == 0};
        if (c.excluded && skipped)
            skipped->push_back({root, "lies in a temporary folder, whose changes are never taken"});
        // An excluded root is kept as a candidate too, so a second drive entry for it is caught as
        // a duplicate and not reported again.
        candidates.push_back(std::move(c));
    }
    // One root per file system: the one that holds the home folder, else the first one.
    std::vector<std::string> roots;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (c.excluded) continue;
        bool other = false;
        for (std::size_t j = 0; j < candidates.size() && !other; ++j) {
            const Candidate& o = candidates[j];
            // Roots of unknown device are never merged, and an excluded root cannot push out a
            // usable one.
            if (j == i || o.excluded || c.device == 0 || o.device != c.device) continue;
            // With /mnt/photos/ listed before /home/u/ on one device, photos gives way because
            // only the other holds the home; between equals the earlier wins.
            other = (o.holdsHome && !c.holdsHome) || (o.holdsHome == c.holdsHome && j < i);
        }
        if (!other) roots.push_back(c.root);
    }
    return roots;
}

// Order plays no part: the same roots in another order give no change.
RootChanges CompareRoots(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    RootChanges changes;
    for (const auto& r : after)
        if (std::find(before.begin(), before.end(), r) == before.end()) changes.added.push_back(r);
    for (const auto& r : before)
        if (std::find(after.begin(), after.end(), r) == after.end()) changes.removed.push_back(r);
    return changes;
}

MountTableWatcher::MountTableWatcher(std::function<std::vector<std::string>()> readRoots,
                                     std::function<void(const RootChanges&)> onChange)
    : readRoots_(std::move(readRoots)), onChange_(std::move(onChange)) {}

MountTableWatcher::~MountTableWatcher() {
    // The notifier watches the descriptor, so it has to go before the descriptor is closed.
    notifier_.reset();
    fd_.Reset();
}

bool MountTableWatcher::Start(const std::string& path) {
    // The first set is stored without a call to onChange_, and it is stored even if opening the
    // table then fails.
    roots_ = readRoots_ ? readRoots_() : std::vector<std::string>{};
    fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd_.Valid()) return false;
    // The kernel flags a change of the table with POLLPRI, which Qt reports as an exception.
    notifier_ = std::make_unique<QSocketNotifier>(fd_.Get(), QSocketNotifier::Exception);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Check(); });
    return true;
}

void MountTableWatcher::Check() {
    // The change stays flagged until the table is read again through this descriptor.
    if (fd_.Valid() && ::lseek(fd_.Get(), 0, SEEK_SET) == 0) {
        char buf[4096];
        while (::read(fd_.Get(), buf, sizeof buf) > 0) {
        }
    }
    std::vector<std::string> now = readRoots_ ? readRoots_() : std::vector<std::string>{};
    const RootChanges changes = CompareRoots(roots_, now);
    // Stored before the callback runs, so a callback that asks for the roots already gets the new
    // set.
    roots_ = std::move(now);
    if (!changes.Empty() && onChange_) onChange_(changes);
}

}  // namespace monitor
