// watch_roots_test.cpp — the watched roots of a drive list, and drives that come and go through
// injected mount tables.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>

#include "monitor/pairing/watch_roots.h"

namespace monitor {
namespace {

os::Drive D(const std::string& root, os::DriveKind kind) {
    os::Drive d;
    d.root = root;
    d.kind = kind;
    return d;
}

TEST(WatchRoots, HomeStandsForTheRootFileSystemAndOnlyReadyWritableDrivesOfTheRightKindsCount) {
    using K = os::DriveKind;
    const std::vector<os::Drive> drives = {
        D("/", K::Fixed),          D("/boot/", K::Fixed),          D("/media/u/CARD/", K::Removable),
        D("/mnt/nas/", K::Remote), D("/media/u/DVD/", K::CDRom),   D("/run/user/1000/", K::RamDisk),
        D("", K::Removable),       D("/media/u/DEAD/", K::Remote), D("/home/u/", K::Fixed),
    };
    RootFacts facts;
    facts.home = "/home/u";
    facts.ready = [](const os::Drive& d) { return d.root != "/media/u/DEAD/"; };
    facts.writable = [](const std::string& root) { return root != "/boot/"; };
    EXPECT_EQ(WatchRoots(drives, facts),
              (std::vector<std::string>{"/home/u/", "/media/u/CARD/", "/mnt/nas/"}));
}

// One disk reached at several mount points is watched once, where the user's folders are; a home
// in a temporary folder is not watched and says why.
TEST(WatchRoots, AFileSystemAtSeveralMountPointsIsWatchedOnceWhereTheHomeIs) {
    using K = os::DriveKind;
    struct Case {
        const char* name;
        std::vector<os::Drive> drives;
        std::string home;
        std::vector<std::string> roots;
        std::vector<SkippedRoot> skipped;
    };
    const std::string reason = "lies in a temporary folder, whose changes are never taken";
    const std::vector<Case> cases = {
        {"a bind mount of a folder of the home",
         {D("/", K::Fixed), D("/mnt/photos/", K::Fixed)},
         "/home/u",
         {"/home/u/"},
         {}},
        {"the bind mount listed first",
         {D("/mnt/photos/", K::Fixed), D("/", K::Fixed)},
         "/home/u",
         {"/home/u/"},
         {}},
        {"a card mounted twice: its first mount point",
         {D("/", K::Fixed), D("/media/u/CARD/", K::Removable), D("/mnt/card/", K::Removable)},
         "/home/u",
         {"/home/u/", "/media/u/CARD/"},
         {}},
        {"a home in a temporary folder",
         {D("/", K::Fixed), D("/media/u/CARD/", K::Removable)},
         "/tmp/u",
         {"/media/u/CARD/"},
         {{"/tmp/u/", reason}}},
        {"a temporary mount point of the card's disk",
         {D("/tmp/card/", K::Removable), D("/media/u/CARD/", K::Removable)},
         "/home/u",
         {"/media/u/CARD/"},
         {{"/tmp/card/", reason}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootFacts facts;
        facts.home = c.home;
        facts.deviceOf = [](const std::string& root) -> std::uint64_t {
            if (root.rfind("/media/", 0) == 0 || root.rfind("/mnt/card/", 0) == 0 ||
                root.rfind("/tmp/card/", 0) == 0)
                return 2;
            return 1;  // the root file system, its bind mounts and a home on it
        };
        facts.excluded = [](const std::string& root) { return root.rfind("/tmp/", 0) == 0; };
        std::vector<SkippedRoot> skipped;
        EXPECT_EQ(WatchRoots(c.drives, facts, &skipped), c.roots);
        EXPECT_EQ(skipped, c.skipped);
    }
}

TEST(WatchRoots, MountsThatComeAndGoAreReported) {
    std::vector<std::vector<std::string>> tables = {
        {"/home/u/"},
        {"/home/u/", "/media/u/CARD/"},
        {"/home/u/", "/media/u/CARD/"},
        {"/home/u/", "/mnt/nas/"},
    };
    std::size_t next = 0;
    std::vector<RootChanges> seen;
    MountTableWatcher watcher([&] { return tables[next++]; },
                              [&](const RootChanges& c) { seen.push_back(c); });
    ASSERT_TRUE(watcher.Start());  // the real table opens
    EXPECT_EQ(watcher.Roots(), tables[0]);
    watcher.Check();  // a card arrives
    watcher.Check();  // a change elsewhere: nothing to report
    watcher.Check();  // the card goes, a network share comes
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].added, (std::vector<std::string>{"/media/u/CARD/"}));
    EXPECT_TRUE(seen[0].removed.empty());
    EXPECT_EQ(seen[1].added, (std::vector<std::string>{"/mnt/nas/"}));
    EXPECT_EQ(seen[1].removed, (std::vector<std::string>{"/media/u/CARD/"}));
    EXPECT_FALSE(MountTableWatcher({}, {}).Start("/nonexistent/mountinfo"));
}

TEST(WatchRoots, AnUnchangedMountTableStaysQuiet) {
    // The table flags a change until it is read again; a watcher that did not read it would be
    // woken over and over.
    int reads = 0;
    MountTableWatcher watcher([&] { return ++reads, std::vector<std::string>{"/home/u/"}; }, {});
    ASSERT_TRUE(watcher.Start());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_LE(reads, 2);
}

}  // namespace
}  // namespace monitor
