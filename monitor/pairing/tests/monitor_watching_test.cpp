// monitor_watching_test.cpp — the watching of one monitor run over fake watchers, as the debug
// page reaches it through the monitor slots: changes raised by hand, drives added and removed by
// hand, the list of what is not paired yet, and the two timers switched off and on.
#include <gtest/gtest.h>

#include "monitor/monitor_run.h"
#include "monitor/pairing/monitor_watching.h"
#include "platform/os/path_tools.h"

namespace monitor {
namespace {

struct FakeWatcher : IDirectoryWatcher {
    bool SetActive(bool on) override { return active = on, true; }
    bool Active() const override { return active; }
    bool active = false;
};

class WatchingTest : public ::testing::Test {
protected:
    WatchingServices Services() {
        WatchingServices s;
        s.pairing.now = [] { return 46000.5; };
        s.pairing.isWatchedFile = [](const std::string& p) { return os::EndsWithNoCase(p, ".jpg"); };
        s.pairing.writeJournal = [](const std::vector<std::string>&) { return true; };
        s.drives.makeWatcher = [](WatchKind, const std::string&, WatcherEvents) {
            return std::make_unique<FakeWatcher>();
        };
        s.drives.driveArrived = [this](const std::string& root) { arrived.push_back(root); };
        s.readRoots = [] { return std::vector<std::string>{"/home/u/"}; };
        return s;
    }
    void TearDown() override { MonitorSlots = {}; }
    std::vector<std::string> arrived;
};

TEST_F(WatchingTest, TheDebugSlotsReachThePairingAndTheDriveList) {
    auto watching = std::make_unique<TMonitorWatching>(Services());
    watching->Start();
    ASSERT_TRUE(MonitorSlots.RaiseWatcherChange);
    ASSERT_TRUE(MonitorSlots.MemoryList);

    MonitorSlots.RaiseWatcherChange(WatcherChange::FileRemoved, "/home/u/a/x.jpg");
    MonitorSlots.RaiseWatcherChange(WatcherChange::FileAdded, "/home/u/b/y.jpg");
    MonitorSlots.RaiseWatcherChange(WatcherChange::FolderRemoved, "/home/u/old");
    MonitorSlots.RaiseWatcherChange(WatcherChange::FileAdded, "");  // nothing typed: nothing happens
    EXPECT_EQ(MonitorSlots.MemoryList(),
              (std::vector<std::string>{"REMOVED FILES NOT PAIRED UP:", "/home/u/a/x.jpg", "/home/u/old",
                                        "ADDED FILES NOT PAIRED UP:", "/home/u/b/y.jpg"}));
    // The other half arrives: a file system unknown pairs with any, so the two become a move.
    MonitorSlots.RaiseWatcherChange(WatcherChange::FileAdded, "/home/u/c/x.jpg");
    EXPECT_EQ(watching->Pairing().Pairs(),
              (std::vector<RenamePair>{{"/home/u/a/x.jpg", "/home/u/c/x.jpg", WatchKind::File}}));
    MonitorSlots.RaiseWatcherChange(WatcherChange::FolderAdded, "/home/u/new/old");
    EXPECT_EQ(watching->Pairing().Pairs().back(),
              (RenamePair{"/home/u/old/", "/home/u/new/old/", WatchKind::Folder}));

    MonitorSlots.AddToList("/media/u/CARD");
    EXPECT_EQ(arrived, std::vector<std::string>{"/media/u/CARD/"});
    ASSERT_EQ(watching->Drives().Items().size(), 2u);
    EXPECT_TRUE(watching->Drives().Items()[1].checked);
    MonitorSlots.RemoveFromList("/media/u/CARD/");
    EXPECT_FALSE(watching->Drives().Items()[1].checked);
    MonitorSlots.AddToList("");
    EXPECT_EQ(watching->Drives().Items().size(), 2u);

    watching.reset();
    EXPECT_FALSE(MonitorSlots.RaiseWatcherChange);
    EXPECT_FALSE(MonitorSlots.AddToList);
    EXPECT_FALSE(MonitorSlots.RemoveFromList);
    EXPECT_FALSE(MonitorSlots.MemoryList);
    EXPECT_FALSE(MonitorSlots.EnableWatchTimer);
}

TEST_F(WatchingTest, TheTimersAreSwitchedOffAndOnAgain) {
    TMonitorWatching watching(Services());
    watching.EnableTimer(WatchTimer::SaveData, false);  // before the start: it does not start
    watching.Start();
    EXPECT_FALSE(watching.TimerEnabled(WatchTimer::SaveData));
    EXPECT_TRUE(watching.TimerEnabled(WatchTimer::ShortenMemo));
    MonitorSlots.EnableWatchTimer(WatchTimer::ShortenMemo, false);
    EXPECT_FALSE(watching.TimerEnabled(WatchTimer::ShortenMemo));
    MonitorSlots.EnableWatchTimer(WatchTimer::SaveData, true);
    EXPECT_TRUE(watching.TimerEnabled(WatchTimer::SaveData));
    EXPECT_FALSE(watching.TimerEnabled(WatchTimer::ShortenMemo));
}

}  // namespace
}  // namespace monitor
