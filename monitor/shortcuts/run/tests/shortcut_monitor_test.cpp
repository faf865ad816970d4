// shortcut_monitor_test.cpp — the monitor's shortcut keeping over real links in temporary trees:
// the scan of two roots (one skipped), the scan stopped from the splash, the repair cycle with the
// shortcut journal, a failing cycle, the removable-drive hint, the end of the run, auto-fix off,
// the skip list and the re-check.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>

#include "core/settings/settings_store.h"

#include "monitor/journal/rename_journal.h"
#include "monitor/shortcuts/run/shortcut_monitor.h"
#include "monitor/shortcuts/shortcut_status.h"
#include "monitor/shortcuts/tests/shortcut_links_fixture.h"

namespace monitor {
namespace {

using testing::Dos;
using testing::JournalLine;
using testing::OwnMTime;
using testing::ReadLink;

// Drives a TShortcutMonitor over real link files in two temporary roots, A and B, with services
// and window ports replaced by lambdas. The usual path is Scanned, which scans the roots, then
// MovePhotos, whose journal line a repair cycle applies, then checks on the links, the store and
// the log. The lambdas read now, network and removable when called, so a test can change these
// later, while s and p themselves are changed before the monitor is made. Ports append to lamps
// and log, so the order of calls can be compared.
class ShortcutMonitorTest : public ::testing::Test {
protected:
    ShortcutMonitorTest() : journals(tree.dir.MakeDir("journal")) {
        rootA = tree.dir.MakeDir("A");
        rootB = tree.dir.MakeDir("B");
        photo = tree.File("A/Photos/Trip/a.jpg");
        // linkA and linkB point to the same picture from different roots; docLink points to a file
        // that is not a picture, so the pictures-only rule shows in the results.
        linkA = tree.Link("A/links/deep/a.lnk", photo, linkDate);
        docLink = tree.Link("A/links/doc.lnk", tree.File("A/Photos/notes.odt"), linkDate);
        linkB = tree.Link("B/b.lnk", photo, linkDate);
        s.roots = [this] { return std::vector<std::string>{rootA, rootB}; };
        s.isNetwork = [this](const std::string& root) { return network.count(root) > 0; };
        s.isRemovable = [this](const std::string& root) { return removable.count(root) > 0; };
        s.driveReady = [](const std::string&) { return true; };
        s.settingsFolder = tree.dir.MakeDir("settings");
        s.journals = &journals;
        s.now = [this] { return now; };
        s.nowText = [] { return std::string("6/1/2025 9:30:00"); };
        s.autoFixAtEndChanged = [this](bool on) { log.push_back(on ? "end on" : "end off"); };
        p.setLamp = [this](int state) { lamps.push_back(state); };
        p.showSplash = [this](bool show) { log.push_back(show ? "splash" : "no splash"); };
        p.showRemovableHint = [this](const std::vector<std::string>& roots) {
            log.push_back("hint " + roots[0]);
        };
        p.playSound = [this](const std::string& name) { log.push_back(name); };
        p.startStopBlinking = [this] { log.push_back("stop blink"); };
    }
    std::unique_ptr<TShortcutMonitor> Make() {
        auto m = std::make_unique<TShortcutMonitor>(s, p);
        return m;
    }
    // Gives a monitor whose first scan has ended, so a test starts from a filled store and a log
    // of splash and no splash.
    std::unique_ptr<TShortcutMonitor> Scanned() {
        auto m = Make();
        m->Init(true);
        m->WaitForScan();
        EXPECT_EQ(m->ShortCutsStatus(), kScReady);
        return m;
    }
    std::string MovePhotos() {
        const std::string from = rootA + "Photos/", to = rootA + "Pics/";
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(std::rename(from.c_str(), to.c_str()), 0);
        // 1 April lies after the links' date of 1 March and before now, 1 June. The line therefore
        // applies to unrepaired links, but no longer to those dated now by a repair.
        return JournalLine(2025, 4, 1, from, to);
    }
    std::vector<std::string> Waiting() {
        std::vector<std::string> lines;
        // The lines stay in the journal: the failing-cycle test reads them here and still expects
        // the next cycle to apply them.
        journals.ReadShortCutJournal(false, lines);
        return lines;
    }

    // Declared before journals, whose folder is made through tree.dir.
    testing::LinkTree tree;
    journal::RenameJournals journals;
    std::string rootA, rootB, photo, linkA, docLink, linkB;
    const std::int32_t linkDate = Dos(2025, 3, 1);
    std::int32_t now = Dos(2025, 6, 1, 9, 30, 0);
    std::set<std::string> network, removable;
    ShortcutMonitorServices s;
    ShortcutMonitorPorts p;
    std::vector<int> lamps;
    std::vector<std::string> log;
};

TEST_F(ShortcutMonitorTest, TheScanStoresTheLinksOfEveryRootThatIsNotSkippedWithTheirOwnDates) {
    // Set before the scan, which must leave B out from the start.
    core::IniWriteBool(s.settingsFolder, "Monitor", SkipDriveKey(rootB), true);
    auto m = Scanned();
    TMonShortCuts& store = m->Store();
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.GetReal(store.IndexOf(linkA)), photo);
    EXPECT_EQ(store.GetDateWord(store.IndexOf(linkA)), linkDate);
    EXPECT_GE(store.IndexOf(docLink), 0);
    EXPECT_EQ(store.IndexOf(linkB), -1);
    EXPECT_EQ(lamps, (std::vector<int>{kScScanning, kScReady}));
    EXPECT_EQ(log, (std::vector<std::string>{"splash", "no splash"}));
    EXPECT_TRUE(m->Skipped(rootB));

    // Unchecking B queues it and scans it at once, the status being ready.
    m->ToggleSkip(rootB, false);
    m->WaitForScan();
    EXPECT_GE(store.IndexOf(linkB), 0);
    // Starts true, so false can only come from the stored setting.
    bool skip = true;
    core::IniReadBool(s.settingsFolder, "Monitor", SkipDriveKey(rootB), skip);
    EXPECT_FALSE(skip);
    // Checking A drops its links.
    m->ToggleSkip(rootA, true);
    // Only linkB is left, as linkA and docLink lie on A.
    EXPECT_EQ(store.Count(), 1);
}

TEST_F(ShortcutMonitorTest, TheScanStoppedFromTheSplashLeavesStatusOneAndTheReCheckAsks) {
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    // Holds the scan thread at its first root until release is set, so the stop surely comes while
    // the scan runs.
    s.driveReady = [&](const std::string&) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
        return true;
    };
    int asked = 0;
    // Answers 2 to the first question and 3 after that, and asked also shows how often the tick
    // asked.
    p.askTurnAutoFixBackOn = [&asked] { return ++asked == 1 ? 2 : 3; };
    auto m = Make();
    m->Init(true);
    EXPECT_EQ(m->ShortCutsStatus(), kScScanning);
    m->StopThreadFolder();
    {
        // Changed under the mutex so that the waiting thread cannot miss the wake-up.
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    m->WaitForScan();
    EXPECT_EQ(m->ShortCutsStatus(), kScCancelled);
    EXPECT_EQ(lamps.back(), kScCancelled);
    EXPECT_EQ(m->Store().Count(), 0);
    m->RecheckTick();  // "Remind me in 30 minutes"
    EXPECT_EQ(m->ShortCutsStatus(), kScCancelled);
    m->RecheckTick();  // "Turn Off"
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(m->AutoFix());
    EXPECT_EQ(m->ShortCutsStatus(), kScOff);
    // With auto-fix off the tick no longer asks.
    m->RecheckTick();
    EXPECT_EQ(asked, 2);
}

TEST_F(ShortcutMonitorTest, AutoFixTurnedBackOnBeforeAStoppedScanEndedScansAgainAfterIt) {
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    s.driveReady = [&](const std::string&) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
        return true;
    };
    auto m = Make();
    m->Init(true);
    m->SetAutoFix(false);  // stops the scan, which has not ended yet
    // Comes while the stopped scan is still held, so a new scan has to follow its end. release
    // stays true once set, so the second scan is not held.
    m->SetAutoFix(true);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    m->WaitForScan();
    EXPECT_EQ(m->ShortCutsStatus(), kScReady);
    // All three links show that the second scan ran to its end.
    EXPECT_EQ(m->Store().Count(), 3);
    EXPECT_EQ(lamps.back(), kScReady);
}

TEST_F(ShortcutMonitorTest, ARepairCycleRepointsTheMovedPictureAndEmptiesTheJournal) {
    auto m = Scanned();
    // Compared later to show that the repair changes the link's date, not the picture's.
    const std::int64_t photoTime = OwnMTime(photo, true);
    journals.WriteShortCutJournal(true, {MovePhotos()});
    m->XPUpdateShortCuts();
    const std::string moved = rootA + "Pics/Trip/a.jpg";
    EXPECT_EQ(ReadLink(linkA), moved);
    EXPECT_EQ(ReadLink(linkB), moved);  // a link on B to a photo on A follows it
    // The document moved as well, but it is not a picture, so its link keeps the old path.
    EXPECT_EQ(ReadLink(docLink), rootA + "Photos/notes.odt");
    EXPECT_EQ(OwnMTime(moved, true), photoTime);
    EXPECT_EQ(OwnMTime(linkA), FileDateToUnixTime(now));
    EXPECT_TRUE(Waiting().empty());
    const TMonShortCuts& store = m->Store();
    EXPECT_EQ(store.GetReal(store.IndexOf(linkA)), moved);
    // Being later than the journal stamp, this date keeps the same line from applying again.
    EXPECT_EQ(store.GetDateWord(store.IndexOf(linkA)), now);
    EXPECT_EQ(m->FixedHistory().size(), 2u);
    EXPECT_EQ(m->FixedHistory()[0].rfind("Fixed on : 6/1/2025 9:30:00 - ", 0), 0u);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "ShortCutsA") == log.end());  // nothing removable
}

TEST_F(ShortcutMonitorTest, AFailingCyclePutsItsEntriesBackIntoTheJournal) {
    auto m = Scanned();
    const std::string line = MovePhotos();
    journals.WriteShortCutJournal(true, {line});
    int calls = 0;
    ShortcutMonitorServices failing = s;
    failing.processImportant = [&calls] {
        // Only the first call throws, so the second cycle can succeed with the lines put back.
        if (++calls == 1) throw std::runtime_error("lost");
    };
    TShortcutMonitor f(failing, p);
    f.Init(true);
    f.WaitForScan();
    f.XPUpdateShortCuts();
    EXPECT_EQ(Waiting(), std::vector<std::string>{line});
    // The failed cycle has to clear the processing marks too.
    for (int i = 0; i < f.Store().Count(); ++i) EXPECT_FALSE(f.Store().GetProcessing(i));
    // The next cycle applies them.
    f.XPUpdateShortCuts();
    EXPECT_EQ(ReadLink(linkA), rootA + "Pics/Trip/a.jpg");
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(ShortcutMonitorTest, ChangesOnARemovableDriveShowTheHintWithTheFirstSoundThenTheSecond) {
    removable.insert(rootB);
    auto m = Scanned();
    journals.WriteShortCutJournal(true, {MovePhotos()});
    m->XPUpdateShortCuts();
    const std::string from = rootA + "Pics/", to = rootA + "Photos2/";
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0);
    // The first repair dated linkB 1 June 9:30, so the second entry needs a later stamp; now moves
    // along with it.
    now = Dos(2025, 6, 2);
    journals.WriteShortCutJournal(true, {JournalLine(2025, 6, 2, from, to)});
    m->XPUpdateShortCuts();
    const std::vector<std::string> expected{"splash",     "no splash",     "hint " + rootB,
                                            "ShortCutsA", "hint " + rootB, "ShortCutsB"};
    // linkB lies on B, so each of the two cycles gives one hint and one sound.
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ReadLink(linkB), to + "Trip/a.jpg");
}

TEST_F(ShortcutMonitorTest, ALinkMissingDuringTheRepairIsSavedAtTheEndOnceItIsBack) {
    auto m = Scanned();
    const std::string away = tree.Root() + "away.lnk";
    ASSERT_EQ(std::rename(linkA.c_str(), away.c_str()), 0);
    journals.WriteShortCutJournal(true, {MovePhotos()});
    m->XPUpdateShortCuts();
    // The repair could not write the link while its file was away, so the entry stays dirty for
    // UpdateAtEnd to save.
    EXPECT_TRUE(m->Store().GetDirty(m->Store().IndexOf(linkA)));
    ASSERT_EQ(std::rename(away.c_str(), linkA.c_str()), 0);
    m->UpdateAtEnd();
    EXPECT_EQ(ReadLink(linkA), rootA + "Pics/Trip/a.jpg");
    EXPECT_EQ(OwnMTime(linkA), FileDateToUnixTime(now));
}

TEST_F(ShortcutMonitorTest, WithAutoFixOffTheJournalIsEmptiedUnread) {
    auto m = Scanned();
    const std::string line = MovePhotos();
    journals.WriteShortCutJournal(true, {line});
    EXPECT_TRUE(m->LoadMemo(true));
    EXPECT_EQ(m->WaitingHistory(),
              std::vector<std::string>{"RENAMED: " + rootA + "Photos/ TO: " + rootA + "Pics/"});
    m->SetAutoFix(false);
    EXPECT_EQ(lamps.back(), kScOff);
    m->RepairTick();
    // Emptied without a repair: the next line shows linkA still at the old path.
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(ReadLink(linkA), photo);
    m->SetAutoFix(true);
    EXPECT_EQ(m->ShortCutsStatus(), kScReady);
    // There is no second splash, so turning auto-fix back on reuses the finished scan.
    EXPECT_EQ(log, (std::vector<std::string>{"splash", "no splash", "end off", "stop blink", "end on"}));
    EXPECT_FALSE(m->LoadMemo(true));
}

TEST_F(ShortcutMonitorTest, TheRepairTimerSwitchedOffStaysOffThroughARepairCycle) {
    auto m = Scanned();
    EXPECT_TRUE(m->RepairTimerEnabled());
    m->EnableRepairTimer(false);
    EXPECT_FALSE(m->RepairTimerEnabled());
    journals.WriteShortCutJournal(true, {MovePhotos()});
    m->RepairTick();  // a tick already on its way still repairs, and leaves the timer off
    EXPECT_EQ(ReadLink(linkA), rootA + "Pics/Trip/a.jpg");
    EXPECT_FALSE(m->RepairTimerEnabled());
    m->EnableRepairTimer(true);
    EXPECT_TRUE(m->RepairTimerEnabled());
    // A tick keeps the timer as it was, here on.
    m->RepairTick();
    EXPECT_TRUE(m->RepairTimerEnabled());

    // Switched off before Init, it does not start there.
    auto later = Make();
    later->EnableRepairTimer(false);
    later->Init(false);
    EXPECT_FALSE(later->RepairTimerEnabled());
}

TEST_F(ShortcutMonitorTest, ANetworkRootIsAlwaysSkippedAndCannotBeUnchecked) {
    network.insert(rootB);
    std::vector<std::string> refused;
    p.refuseNetworkRoot = [&refused](const std::string& root) { refused.push_back(root); };
    auto m = Scanned();
    EXPECT_EQ(m->Store().IndexOf(linkB), -1);
    m->ToggleSkip(rootB, false);
    EXPECT_TRUE(m->Skipped(rootB));
    EXPECT_EQ(refused, std::vector<std::string>{rootB});
    // Starts false, so true can only come from the stored setting.
    bool skip = false;
    core::IniReadBool(s.settingsFolder, "Monitor", SkipDriveKey(rootB), skip);
    EXPECT_TRUE(skip);
    // A shortcut made there later is not stored either.
    m->ShortcutAdded(linkB);
    EXPECT_EQ(m->Store().IndexOf(linkB), -1);
    // The contrast to linkB: a new link on A, which is not skipped, does enter the store.
    m->ShortcutAdded(tree.Link("A/new.lnk", photo, linkDate));
    EXPECT_GE(m->Store().IndexOf(rootA + "new.lnk"), 0);
}

}  // namespace
}  // namespace monitor
