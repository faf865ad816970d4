// monitor_run_test.cpp — the monitor run in this process with recording slots, asked over its
// real socket: the command table, the drive query after the flush, the asker's failures, the
// start-up check and the end on SIGTERM.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <future>
#include <thread>

#include "core/base/change_entries.h"
#include "core/base/shared_requests.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/settings_store.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_settings.h"
#include "platform/os/shortcuts.h"
#include "tests/harness/fixtures.h"

namespace monitor {
namespace {

// Waits for the window messages and socket events of this thread, handling them, until `done`.
template <class F>
void PumpUntil(F done, int maxMs = 10000) {
    // Running out of time is silent here, so the caller's own expectation after the wait has to
    // notice that the condition never came.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < maxMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
// Pumps for the full time even when nothing is waiting. That suits checks that something does not
// happen, where no condition exists to wait for.
void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The asker's waits without window messages, for an asker on another thread.
core::SharedRequestTiming SleepingTiming() {
    // Only the wait is replaced. The clock keeps its default, so the asker's time limits still run
    // in real time.
    core::SharedRequestTiming t;
    t.delayWithMessages = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return t;
}

// Slots, broadcast and onEnd all append to one log, so a single comparison checks which effects
// came and in what order. The slots are global and their lambdas hold this fixture, so TearDown
// must clear them.
class MonitorRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        MonitorSettingsServices s;
        s.settingsFolder = dir_.MakeDir("settings");
        s.programPath = "/opt/k7/bin/zarnell";
        s.broadcast = [this](WPARAM c) { log.push_back("broadcast " + std::to_string(c)); };
        SetMonitorSettingsServices(std::move(s));
        MonitorMessage();  // registered on this thread before any asker thread looks it up
        auto& m = MonitorSlots;
        m.ProcessImportantRenameMessages = [this] { log.push_back("process"); };
        m.FlushData = [this] { log.push_back("flush"); };
        // One root lacks its closing slash and the other has it; the drive query must find paths
        // below both.
        m.WatchedRoots = [] { return std::vector<std::string>{"/media/u/Card", "/home/u/"}; };
        m.UpdateQX = [this] {
            log.push_back("updateqx");
            return true;
        };
        m.SetAutoFix = [this](bool on) { log.push_back(on ? "autofix on" : "autofix off"); };
        m.LoadMemo = [this] { log.push_back("loadmemo"); };
        m.UpdateShortcutsAtEnd = [this] { log.push_back("shortcuts"); };
        m.ShowCountdown = [this] { log.push_back("countdown"); };
        m.RemoveTrayIcon = [this] { log.push_back("tray"); };
    }
    void TearDown() override {
        // The run goes first, while the slots and services it was started with are still set.
        run_.reset();
        MonitorSlots = {};
        SetMonitorSettingsServices({});
        ::unlink(MonitorStartupEntryFile().c_str());
    }
    // Timings and onEnd are set before Start, because the start-up check may already end the run.
    // What that check logs is in the log on return, so most tests clear it before their own step.
    void StartRun(bool manualLoad = true) {
        run_ = std::make_unique<MonitorRun>(manualLoad, false);
        run_->driveReplyDelayMs = 0;
        // An hour is far longer than a test, so an "updateqx" in the log comes from the end of the
        // run and not from the timer.
        run_->updateQXMs = 3'600'000;  // TheJournalIsAppliedOnTheTimer runs it
        run_->onEnd = [this] { log.push_back("end"); };
        ASSERT_TRUE(run_->Start());
        Pump(30);  // the start-up check
    }
    static core::InstanceWindow Monitor() {
        return core::InstanceWindow{core::SharedSocketPath(core::kMonitorWindowClass)};
    }
    // Asks the drive question on another thread while this one serves the monitor.
    bool AskOnThread(std::vector<std::string> paths) {
        // The asker waits for its answer while the monitor is served by this thread's event loop.
        // Asked from here with a sleeping wait, it would hold up the very loop that has to reply.
        auto answer = std::async(std::launch::async,
                                 [paths] { return AskMonitorWatchesDrives(paths, SleepingTiming()); });
        // A wait of 0 ms only looks at the state. Going straight to get() would block this thread
        // and leave the monitor unserved.
        PumpUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
        return answer.get();
    }

    testing_support::TempDir dir_;
    std::vector<std::string> log;
    std::unique_ptr<MonitorRun> run_;
};

// Command 3 is steered by lParam: 1 switches auto-fix on, 2 switches it off, and 0 or 7 do
// nothing. An empty effect means the command must leave no trace in the log.
TEST_F(MonitorRunTest, CommandsOfTheTable) {
    StartRun();
    const UINT mz = MonitorMessage();
    struct Row {
        WPARAM w;
        LPARAM l;
        std::vector<std::string> effect;
    };
    const std::vector<Row> rows = {
        {3, 0, {}}, {3, 1, {"autofix on"}}, {3, 2, {"autofix off"}}, {3, 7, {}},
        {2, 0, {}},  // the shortcut journal's note matters only before 2000
        {4, 0, {}},  // the main window's options broadcast
        {5, 0, {}},
    };
    for (const Row& r : rows) {
        // Drops the entries of the start-up check and of the row before, so each row is compared
        // alone.
        log.clear();
        ASSERT_TRUE(core::PostToInstance(Monitor(), mz, r.w, r.l));
        // A fixed time, since rows with an empty effect offer nothing to wait for.
        Pump(60);
        EXPECT_EQ(log, r.effect) << "command " << r.w << " lParam " << r.l;
    }
    // Another message with wParam 96 is not answered.
    core::SharedRequestTiming fast;
    // Each reading moves the clock on by 500 ms, so the request gives up after a few readings.
    // Every delay still pumps this thread, so the monitor gets its chance to answer and the
    // missing reply is its own decision.
    std::uint32_t tick = 0;
    fast.tickCount = [&tick] { return tick += 500; };
    fast.delayWithMessages = [](int) { Pump(5); };
    EXPECT_EQ(core::RunSharedRequest(core::kMonitorBlockName, Monitor(), mz + 1, 2,
                                     {core::kMonitorDrivesRequest}, fast)
                  .outcome,
              core::SharedRequestOutcome::NotAnswering);
    // Quit runs the termination check in its order, once.
    log.clear();
    // The log is not cleared between the two quits, so a termination check that ran twice would
    // show its entries twice.
    ASSERT_TRUE(core::PostToInstance(Monitor(), mz, 1, 0));
    Pump(60);
    ASSERT_TRUE(core::PostToInstance(Monitor(), mz, 1, 0));
    Pump(60);
    EXPECT_EQ(log, (std::vector<std::string>{"flush", "updateqx", "tray", "shortcuts", "end"}));
}

TEST_F(MonitorRunTest, TheShowRequestOfASecondMonitorShowsTheWindowAndNoOtherPrivateMessagePasses) {
    int shown = 0;
    // Set before the run starts and counted apart from the log, which must stay empty for the
    // dropped messages below.
    MonitorSlots.ShowWindow = [&shown] { ++shown; };
    StartRun();
    ASSERT_TRUE(core::PostToInstance(Monitor(), kShowMonitorMessage, 0, 0));
    PumpUntil([&] { return shown == 1; });
    EXPECT_EQ(shown, 1);
    // The window system's own messages and other private numbers are still dropped.
    log.clear();
    // All three carry wParam 1, which is quit under the monitor's own message number. If the
    // number were ignored, the termination entries would appear in the log.
    for (const UINT other : {UINT(0x0010) /* close */, UINT(0x0400 + 6), UINT(0x0400 + 1)})
        ASSERT_TRUE(core::PostToInstance(Monitor(), other, 1, 0));
    Pump(60);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(log.empty());
}

// When the answer arrives both steps are in the log, processing ahead of flushing, so changes
// still waiting are handled before the flush.
TEST_F(MonitorRunTest, TheDriveQueryIsAnsweredAfterQueuedEventsAndTheFlush) {
    StartRun();
    log.clear();
    EXPECT_TRUE(AskOnThread({"/home/u/Photos/a.jpg", "/media/u/Card/DCIM/b.jpg"}));
    EXPECT_EQ(log, (std::vector<std::string>{"process", "flush"}));
    log.clear();
    // One unwatched path is enough for a no: "/home/u/a.jpg" is below a root, but "/home/uu"
    // merely begins with the same letters as "/home/u/".
    EXPECT_FALSE(AskOnThread({"/home/u/a.jpg", "/home/uu/b.jpg"}));
    // Without paths the question is only whether a monitor answers at all.
    EXPECT_TRUE(AskOnThread({}));
    MonitorSlots.WatchedRoots = nullptr;  // no enabled watcher: every path is unwatched
    EXPECT_FALSE(AskOnThread({"/home/u/a.jpg"}));
}

TEST_F(MonitorRunTest, TheAskerAnswersFalseWithoutAMonitorAndWhenTheFlagNeverComes) {
    // No run was started in this test, so nobody listens at the socket yet.
    EXPECT_FALSE(AskMonitorWatchesDrives(std::vector<std::string>{}));
    // A listener at the monitor's socket that never raises the flag; the clock runs fast.
    core::SharedRequestListener silent(core::kMonitorBlockName);
    ASSERT_TRUE(silent.Listen());
    core::SharedRequestTiming t;
    std::uint32_t tick = 0;
    int pauses = 0;
    // At 250 ms a reading, 5 s pass after 20 readings. One reading per pause gives about 20 pauses
    // and two give about 10, both well inside the bounds of 5 and 40.
    t.tickCount = [&tick] { return tick += 250; };
    t.delayWithMessages = [&pauses](int) { ++pauses; };
    EXPECT_FALSE(AskMonitorWatchesDrives({"/home/u/a.jpg"}, t));
    EXPECT_GT(pauses, 5);  // it waited its (injected) 5 s in slices
    EXPECT_LT(pauses, 40);
}

TEST_F(MonitorRunTest, StartUpCheckFollowsTheSettings) {
    // Shortcut fixing off clears the auto-fix; without a manual load the countdown comes.
    core::IniWriteInteger(dir_ / "settings", kMonitorSection, kMonitorSCKey, 2);
    // The log is compared without clearing, because the entries made during the start are the ones
    // under test.
    StartRun(false);
    EXPECT_EQ(log, (std::vector<std::string>{"autofix off", "countdown"}));
    // Both runs use the same socket, so the first must be gone before the second starts.
    run_.reset();
    log.clear();
    // Auto-loading off: the entry goes, every monitor is told to quit, this one ends.
    os::CreateShortcut("/opt/k7/bin/zarnell", {"/Monitor"}, MonitorStartupShortcut(), kStartupDescription);
    ASSERT_TRUE(MonitorStartupEntryExists());
    core::IniWriteInteger(dir_ / "settings", kMonitorSection, kMonitorAutoLoadKey, 2);
    // The manual load does not override the setting. Shortcut fixing is still off in the file, yet
    // no "autofix off" is expected: the run ends before it gets to that step.
    StartRun(true);
    EXPECT_FALSE(MonitorStartupEntryExists());
    EXPECT_EQ(log,
              (std::vector<std::string>{"broadcast 1", "flush", "updateqx", "tray", "shortcuts", "end"}));
}

TEST_F(MonitorRunTest, SigtermRunsTheTerminationCheckFirst) {
    StartRun();
    log.clear();
    // Changed after the start and still honoured, since the value counts at the end: the
    // "shortcuts" step drops out of the expected list.
    run_->autoFixAtEnd = false;
    // The signal goes to the test program itself. Only the handling set up by the run keeps it
    // from ending the whole program.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    PumpUntil([this] { return !log.empty() && log.back() == "end"; }, 3000);
    EXPECT_EQ(log, (std::vector<std::string>{"flush", "updateqx", "tray", "end"}));
}

TEST_F(MonitorRunTest, TheEndTakesTheWatchersQueuedChangesBeforeItsFlush) {
    // SetUp leaves this slot empty, which is why the other tests see no "take". Taking must come
    // before the flush, or changes still queued in the watchers would miss it.
    MonitorSlots.TakeQueuedChanges = [this] { log.push_back("take"); };
    StartRun();
    log.clear();
    ASSERT_TRUE(core::PostToInstance(Monitor(), MonitorMessage(), 1, 0));  // quit
    Pump(60);
    EXPECT_EQ(log, (std::vector<std::string>{"take", "flush", "updateqx", "tray", "shortcuts", "end"}));
}

TEST_F(MonitorRunTest, AMonitorWhoseSessionIsGoneEnds) {
    run_ = std::make_unique<MonitorRun>(true, false);
    // Set before Start and therefore not through StartRun, which leaves this interval at its
    // default.
    run_->sessionCheckMs = 20;
    run_->updateQXMs = 3'600'000;
    run_->onEnd = [this] { log.push_back("end"); };
    ASSERT_TRUE(run_->Start());
    // Several checks pass while the socket is still there. A run that ended now would lose its
    // "end" to the clearing below, and the later wait would run out.
    Pump(100);
    log.clear();
    // The socket is removed (the runtime folder went): no viewer can find this monitor any more.
    ASSERT_EQ(::unlink(core::SharedSocketPath(core::kMonitorWindowClass).c_str()), 0);
    PumpUntil([this] { return !log.empty() && log.back() == "end"; }, 3000);
    EXPECT_EQ(log, (std::vector<std::string>{"flush", "updateqx", "tray", "shortcuts", "end"}));
}

TEST_F(MonitorRunTest, TheJournalIsAppliedOnTheTimer) {
    run_ = std::make_unique<MonitorRun>(true, false);
    run_->updateQXMs = 20;
    run_->onEnd = [this] { log.push_back("end"); };
    ASSERT_TRUE(run_->Start());
    // Two entries show that the timer repeats and does not fire just once.
    PumpUntil([this] { return std::count(log.begin(), log.end(), "updateqx") >= 2; }, 3000);
    EXPECT_GE(std::count(log.begin(), log.end(), "updateqx"), 2);
    // Not after the end was decided.
    run_->RequestEnd();
    log.clear();
    Pump(100);
    EXPECT_TRUE(log.empty());
}

TEST(MonitorProtocol, CommandTable) {
    const UINT mz = 0xC123;
    struct Row {
        UINT msg;
        WPARAM w;
        LPARAM l;
        bool before2000;
        MonitorAction action;
    };
    const Row rows[] = {
        {mz, 1, 0, false, MonitorAction::Quit},        {mz, 2, 0, false, MonitorAction::None},
        {mz, 2, 0, true, MonitorAction::LoadMemo},     {mz, 3, 0, false, MonitorAction::None},
        {mz, 3, 1, false, MonitorAction::AutoFixOn},   {mz, 3, 2, false, MonitorAction::AutoFixOff},
        {mz, 3, 7, false, MonitorAction::None},        {mz, 4, 0, false, MonitorAction::None},
        {mz, 96, 0, false, MonitorAction::SignalFlag}, {mz, 69, 0, false, MonitorAction::AnswerDrives},
        {mz + 1, 96, 0, false, MonitorAction::None},   {mz + 1, 69, 0, false, MonitorAction::None},
        {0, 1, 0, false, MonitorAction::None},
    };
    // The row with message 0 also passes 0 as the monitor's number, as when none was registered.
    // The two are equal and wParam is 1, yet the result must be None and not Quit.
    for (const Row& r : rows)
        EXPECT_EQ(DecodeMonitorCommand(r.msg, r.w, r.l, r.msg == 0 ? 0 : mz, r.before2000), r.action)
            << r.msg << " " << r.w << " " << r.l;
}

TEST(MonitorProtocol, DriveReplyRoundTripAndExactRoots) {
    // Four roots give three lines: each gets a closing slash, which makes "/home/u" and "/home/u/"
    // one, and the result is sorted. A newline separates the roots, so one inside a name is
    // written as %0A, and the star as %2A.
    const std::string reply = FormatDriveReply({"/media/b", "/home/u/", "/media/a*b\nc", "/home/u"});
    EXPECT_EQ(reply, "/home/u/\n/media/a%2Ab%0Ac/\n/media/b/\n");
    const auto roots = ParseDriveReply(reply);
    EXPECT_EQ(roots, (std::vector<std::string>{"/home/u/", "/media/a*b\nc/", "/media/b/"}));
    EXPECT_TRUE(PathIsBelowRoots("/home/u/x.jpg", roots));
    // The root folder itself counts as below the root, even without the closing slash.
    EXPECT_TRUE(PathIsBelowRoots("/home/u", roots));
    EXPECT_FALSE(PathIsBelowRoots("/home/uu/x.jpg", roots));
    EXPECT_FALSE(PathIsBelowRoots("/Home/u/x.jpg", roots));  // exact comparison
    EXPECT_TRUE(ParseDriveReply("").empty());
}

TEST(MonitorProtocol, PostToAllInstancesReachesEveryListeningCopy) {
    core::SharedRequestListener viewer(core::kViewerBlockName), monitorEnd(core::kMonitorBlockName);
    ASSERT_TRUE(viewer.Listen());
    ASSERT_TRUE(monitorEnd.Listen());
    std::vector<std::string> got;
    viewer.OnMessage = [&](UINT, WPARAM w, LPARAM) { got.push_back("viewer " + std::to_string(w)); };
    monitorEnd.OnMessage = [&](UINT, WPARAM w, LPARAM) { got.push_back("monitor " + std::to_string(w)); };
    // The result is the number of copies reached, here the viewer's listener and the monitor's.
    EXPECT_EQ(PostToAllInstances(MonitorMessage(), 2, 0), 2);
    // Both listeners live on this thread and are polled in turn. Ten rounds of two 20 ms polls
    // bound the wait to roughly 400 ms.
    for (int i = 0; i < 10 && got.size() < 2; ++i) {
        viewer.Poll(20);
        monitorEnd.Poll(20);
    }
    // The order of arrival is not part of the check.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"monitor 2", "viewer 2"}));
}

}  // namespace
}  // namespace monitor

namespace monitor {
namespace {

// The copy and the entry cut short add no paths. When no complete rename is left, the two paths
// given by the caller are asked about instead, and an empty one among them is left out.
TEST(MonitorProtocol, TheQueryAsksAboutBothPathsOfEveryCompleteRename) {
    std::string rename, copy, cut;
    core::MakeChangeEntry("/a/1.jpg", "/b/1.jpg", 0, rename);
    core::MakeChangeEntry("/c/2.jpg", "/d/2.jpg", 1, copy);
    cut = "*R*/e/3.jpg";  // cut short: no second path
    EXPECT_EQ(PathsToAskAbout({rename, copy, cut}, "/x", "/y"),
              (std::vector<std::string>{"/a/1.jpg", "/b/1.jpg"}));
    EXPECT_EQ(PathsToAskAbout({copy, cut}, "/x", "/y"), (std::vector<std::string>{"/x", "/y"}));
    EXPECT_EQ(PathsToAskAbout({}, "/x", ""), (std::vector<std::string>{"/x"}));
}

}  // namespace
}  // namespace monitor
