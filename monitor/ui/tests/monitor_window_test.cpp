// monitor_window_test.cpp — the monitor window offscreen: its controls, the private messages,
// the tray icon as the model says, and the tray menu reaching the monitor's run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <thread>

#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTimer>
#include <memory>

#include "controls/xp/xp_tabs.h"
#include "core/files/rename_monitor_slots.h"
#include "core/ui/check_list_box.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_settings.h"
#include "monitor/ui/monitor_window.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace monitor {
namespace {

// Drives the monitor window offscreen through its controls and messages, and checks what it shows
// and what it asks of the rest of the monitor. Each test gets a new MonitorRun and a new window
// built on it; the window fills some entries of the global MonitorSlots itself, and the tests put
// lambdas into others in place of the watchers. Effects are recorded as text in log, so one
// comparison checks both what happened and in which order. Menus and questions that run modally
// are answered by responder_, whose answers have to be queued before the message that opens them.
class MonitorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        responder_.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        MonitorSettingsServices s;
        s.settingsFolder = dir_.MakeDir("settings");
        s.programPath = "/opt/k7/bin/zarnell";
        s.broadcast = [this](WPARAM c) { log.push_back("broadcast " + std::to_string(c)); };
        SetMonitorSettingsServices(std::move(s));
        run_.onEnd = [this] { log.push_back("end"); };
        window_ = std::make_unique<TFZarnellMonitor>(nullptr, run_);
        // make_unique runs only the constructor, so the step that follows construction is called
        // by hand.
        window_->AfterConstruction();
    }
    void TearDown() override {
        // The window goes first, while the run, the slots and the settings services it was built
        // with are still there. The slots come next, because the tests' lambdas hold references to
        // locals of a test body that has already ended.
        window_.reset();
        MonitorSlots = {};
        SetMonitorSettingsServices({});
        ::unlink(MonitorStartupEntryFile().c_str());
    }
    testing_support::TempDir dir_;
    TModalResponder responder_;
    MonitorRun run_{true, false};
    std::unique_ptr<TFZarnellMonitor> window_;
    std::vector<std::string> log;
};

TEST_F(MonitorWindowTest, StartsHiddenWithTheProductWordAndTheDebugPageHidden) {
    EXPECT_FALSE(window_->Visible());
    EXPECT_EQ(window_->Caption(), "K7 - Tolvaro - Monitoring renamed & moved files/folders...");
    EXPECT_EQ(window_->xpStatusBar1->Caption(), "Ready...");
    EXPECT_FALSE(window_->PDebug->Visible());
    EXPECT_TRUE(window_->mnuShow->Default());
    EXPECT_TRUE(window_->mnuAutoLoad->Visible());

    // The plain letter must leave the page hidden. With Ctrl held, the key arrives as the letter's
    // low five bits: 'd' is 0x64, and 0x64 & 0x1F = 4, the value tried next.
    char key = 'd';
    window_->OnKeyPress(window_.get(), key);
    EXPECT_FALSE(window_->PDebug->Visible());
    key = 4;  // Ctrl+D
    window_->OnKeyPress(window_.get(), key);
    EXPECT_TRUE(window_->PDebug->Visible());
}

TEST_F(MonitorWindowTest, TheDriveListAndTheHistoryShowWhatTheWatchersHave) {
    std::vector<std::pair<std::string, bool>> drives = {
        {"/home/u/", true}, {"/media/u/CARD/", false}, {"/mnt/nas/", false}};
    std::vector<std::string> history = {"RENAMED: /home/u/a.jpg TO: /home/u/b.jpg"};
    // The slot returns a copy of drives as it is at the call, so once ToggleDrive has written to
    // drives, the window's next reading shows the new state.
    MonitorSlots.DriveList = [&] { return drives; };
    MonitorSlots.ToggleDrive = [&](int i, bool on) {
        log.push_back("toggle " + std::to_string(i) + (on ? " on" : " off"));
        drives[static_cast<std::size_t>(i)].second = on;
    };
    MonitorSlots.StartAllDrives = [&] { log.push_back("start"); };
    MonitorSlots.StopAllDrives = [&] { log.push_back("stop"); };
    MonitorSlots.HistoryLines = [&] { return MonitorHistory{0, history}; };
    MonitorSlots.ClearHistory = [&] { log.push_back("clear"); };
    // The window filled these two slots when it was built. ASSERT stops the test here if it did
    // not, since the next lines call them as the watchers would.
    ASSERT_TRUE(MonitorSlots.DrivesChanged);
    ASSERT_TRUE(MonitorSlots.HistoryChanged);
    MonitorSlots.DrivesChanged();
    MonitorSlots.HistoryChanged();

    auto* list = window_->LBDrives;
    ASSERT_EQ(list->Items().Count(), 3);
    EXPECT_EQ(list->Items()[1], "/media/u/CARD/");
    EXPECT_TRUE(list->Checked(0));
    EXPECT_FALSE(list->Checked(1));
    // UpdateBadList: the roots that are not watched.
    EXPECT_EQ(window_->CBDrivesNotMonitored->Items().Count(), 2);
    EXPECT_EQ(window_->CBDrivesNotMonitored->ItemIndex(), 0);
    EXPECT_EQ(window_->CBDrivesNotMonitored->Hint(), "Drives NOT Monitored:/media/u/CARD/ /mnt/nas/ ");
    // The history is shown again once per batch of changes.
    QElapsedTimer clock;
    clock.start();
    // HistoryChanged does not have to fill the memo before it returns, so the event loop is run by
    // hand until a line appears. The 3000 ms limit makes a memo that stays empty fail at the count
    // below instead of hanging the test.
    while (window_->MXPMemo->Lines().Count() == 0 && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(window_->MXPMemo->Lines().Count(), 1);
    EXPECT_EQ(window_->MXPMemo->Lines()[0], history[0]);

    // Drive 1 is off, so the click must send it on through ToggleDrive. The test does not call
    // DrivesChanged here: the window has to refresh the list of unwatched roots itself, from two
    // entries to one.
    list->ToggleClickCheck(1);  // the user checks the card
    EXPECT_TRUE(list->Checked(1));
    EXPECT_EQ(window_->CBDrivesNotMonitored->Items().Count(), 1);
    window_->BStart->Click();
    window_->BStop->Click();
    window_->BXPClear->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"toggle 1 on", "start", "stop", "clear"}));
}

// The history memo follows the watchers' history line by line: lines that left the history's top
// leave the memo's, new ones are added, and nothing else of the memo is rewritten.
TEST_F(MonitorWindowTest, TheHistoryMemoTouchesOnlyTheLinesThatChanged) {
    MonitorHistory history;
    MonitorSlots.HistoryLines = [&] { return history; };
    auto line = [](std::size_t i) {
        return "RENAMED: /home/u/" + std::to_string(i) + ".jpg TO: /home/u/r.jpg";
    };
    auto shown = [&] { return window_->MXPMemo->Lines().ToVector(); };
    long long touched = 0;
    // contentsChange gives the characters removed and added by an edit of the document. Their sum
    // shows how much of the memo was really rewritten, which comparing the final text alone
    // cannot.
    QObject::connect(window_->MXPMemo->QtEdit()->document(), &QTextDocument::contentsChange,
                     [&touched](int, int removed, int added) { touched += removed + added; });
    for (std::size_t i = 0; i < 2000; ++i) history.lines.push_back(line(i));
    window_->ShowHistory();
    EXPECT_EQ(shown(), history.lines);

    // One more line, and the 1,000 oldest cut: the memo loses those and gains that one.
    history.lines.push_back(line(2000));
    history.lines.erase(history.lines.begin(), history.lines.begin() + 1000);
    history.dropped = 1000;
    touched = 0;
    window_->ShowHistory();
    EXPECT_EQ(shown(), history.lines);
    const long long cut = 1000 * static_cast<long long>(line(500).size() + 1);
    EXPECT_LE(touched, cut + 2 * static_cast<long long>(line(2000).size() + 1));
    touched = 0;
    history.lines.push_back(line(2001));
    window_->ShowHistory();
    EXPECT_EQ(shown(), history.lines);
    EXPECT_LE(touched, static_cast<long long>(line(2001).size() + 1));

    // Cleared, then new lines; then a history that is not the one shown (it starts again).
    history.dropped += history.lines.size();
    // The count goes on through a clear: 1000 + 1002 = 2002 lines have now left, which covers
    // every line the memo shows.
    history.lines.clear();
    window_->ShowHistory();
    EXPECT_EQ(window_->MXPMemo->Lines().Count(), 0);
    history.lines = {line(7)};
    window_->ShowHistory();
    EXPECT_EQ(shown(), history.lines);
    // dropped falls from 2002 back to 0, so these lines cannot continue the ones shown, and the
    // memo has to start over.
    history = MonitorHistory{0, {line(1), line(2)}};
    window_->ShowHistory();
    EXPECT_EQ(shown(), history.lines);
}

TEST_F(MonitorWindowTest, ClosingOnlyHidesAndTheShowMessageBringsItBack) {
    ASSERT_TRUE(MonitorSlots.ShowWindow);
    MonitorSlots.ShowWindow();  // "/SHOW"
    EXPECT_TRUE(window_->Visible());
    DeliverPostedMessages(window_.get());  // the first-show layout
    EXPECT_EQ(window_->Constraints().MinWidth, window_->Width());
    window_->Close();
    EXPECT_FALSE(window_->Visible());
    SendMessage(window_.get(), WM_SHOWMONITOR);
    EXPECT_TRUE(window_->Visible());
    window_->mnuHide1->Click();
    EXPECT_FALSE(window_->Visible());

    // A double click on the tray icon posts the show message.
    SendMessage(window_.get(), WM_ICONTRAY, 0, kTrayDoubleClick);
    // Still hidden: the double click only posts the show message, and the window appears once the
    // posted messages are delivered.
    EXPECT_FALSE(window_->Visible());
    DeliverPostedMessages(window_.get());
    EXPECT_TRUE(window_->Visible());
    // Other tray callbacks do nothing.
    SendMessage(window_.get(), WM_ICONTRAY, 0, 512);
    EXPECT_EQ(responder_.Asked().size(), 0u);
}

TEST_F(MonitorWindowTest, TheWindowLeavesTheSlotsEmptyWhenItGoes) {
    EXPECT_TRUE(MonitorSlots.RemoveTrayIcon);
    ASSERT_TRUE(MonitorSlots.ActivateWindow);
    MonitorSlots.ActivateWindow();  // another copy asks: a hidden monitor stays hidden
    EXPECT_FALSE(window_->Visible());
    // Destroyed here rather than in TearDown, whose own reset then finds an empty pointer. A slot
    // left filled would call into a window that is gone.
    window_.reset();
    EXPECT_FALSE(MonitorSlots.ActivateWindow);
    EXPECT_FALSE(MonitorSlots.ShowWindow);
    EXPECT_FALSE(MonitorSlots.RemoveTrayIcon);
    EXPECT_FALSE(MonitorSlots.DrivesChanged);
    EXPECT_FALSE(MonitorSlots.HistoryChanged);
}

TEST_F(MonitorWindowTest, WithoutATrayHostTheIconStateStillFollowsTheModel) {
    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(window_->TrayIconShown());
    EXPECT_EQ(window_->Tray().Icon(), TrayIcon::Main);
    EXPECT_EQ(window_->Tray().Tip(), window_->Tray().Tips().main);
    window_->SetIconWarn(std::string(70, 'w'));
    EXPECT_EQ(window_->Tray().Icon(), TrayIcon::Warn);
    EXPECT_EQ(window_->Tray().Tip(), std::string(63, 'w'));
    window_->SetIconStop("stop");
    EXPECT_EQ(window_->Tray().Icon(), TrayIcon::Stop);
    window_->SetIconMain("main");
    EXPECT_EQ(window_->Tray().Icon(), TrayIcon::Main);
    for (TrayIcon icon : {TrayIcon::Main, TrayIcon::Warn, TrayIcon::Stop})
        EXPECT_FALSE(window_->IconFor(icon).isNull());

    EXPECT_FALSE(window_->TimerWarn->isActive());
    EXPECT_EQ(window_->TimerWarn->interval(), kTrayBlinkMs);
    window_->SetWarnBlinking(true);
    EXPECT_TRUE(window_->TimerWarn->isActive());
    EXPECT_TRUE(window_->Tray().warnTimerEnabled);
    window_->SetWarnBlinking(false);
    EXPECT_FALSE(window_->TimerWarn->isActive());
    window_->StartStopBlinking();
    EXPECT_TRUE(window_->TimerStop->isActive());
    EXPECT_TRUE(window_->Tray().stopTimerEnabled);
    window_->RemoveTrayIcon();  // safe without an icon
}

TEST_F(MonitorWindowTest, CtrlDShowsTheDebugPageAsATabOfItsOwn) {
    EXPECT_FALSE(window_->PDebug->TabVisible());
    EXPECT_EQ(window_->PC1->ActivePage(), window_->PMonitorQX);
    char key = 4;
    window_->OnKeyPress(window_.get(), key);
    EXPECT_TRUE(window_->PDebug->TabVisible());
    EXPECT_EQ(window_->PC1->ActivePage(), window_->PDebug);
    EXPECT_EQ(window_->PDebug->Parent(), window_->PC1);
    EXPECT_EQ(window_->Memo1->Parent(), window_->PDebug);
}

// Each debug control reaches the monitor's own operation with the text of its edit field.
TEST_F(MonitorWindowTest, TheDebugPageRunsTheWatchersOperations) {
    MonitorSlots.RaiseWatcherChange = [this](WatcherChange change, const std::string& path) {
        // Indexed by the number of the enumerator, so the order of these texts has to match that
        // of WatcherChange.
        const char* kinds[] = {"file added", "file removed", "folder added", "folder removed"};
        log.push_back(std::string(kinds[static_cast<int>(change)]) + " " + path);
    };
    MonitorSlots.AddToList = [this](const std::string& root) { log.push_back("drive added " + root); };
    MonitorSlots.RemoveFromList = [this](const std::string& root) { log.push_back("drive removed " + root); };
    // Two different paths show which field a button reads: the three that add take Edit1, the
    // three that remove take Edit2.
    window_->Edit1->SetText("/home/u/new/x.jpg");
    window_->Edit2->SetText("/home/u/old/x.jpg");
    struct Case {
        TButton* button;
        const char* caption;
        const char* effect;
    };
    const Case cases[] = {
        {window_->Button3, "Add Filename", "file added /home/u/new/x.jpg"},
        {window_->Button6, "Remove Filename", "file removed /home/u/old/x.jpg"},
        {window_->Button2, "Add Folder", "folder added /home/u/new/x.jpg"},
        {window_->Button1, "Remove Folder", "folder removed /home/u/old/x.jpg"},
        {window_->Button4, "Add Drive", "drive added /home/u/new/x.jpg"},
        {window_->Button5, "Remove Drive", "drive removed /home/u/old/x.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        log.clear();
        EXPECT_EQ(c.button->Caption(), c.caption);
        c.button->Click();
        EXPECT_EQ(log, std::vector<std::string>{c.effect});
    }

    MonitorSlots.MemoryList = [] {
        return std::vector<std::string>{"REMOVED FILES NOT PAIRED UP:", "/a/x.jpg",
                                        "ADDED FILES NOT PAIRED UP:"};
    };
    // Put in first so that the comparison shows the list replacing the memo's text, not being
    // added after it.
    window_->Memo1->Lines().Add("old text");
    EXPECT_EQ(window_->BitBtn2->Caption(), "Shiow Memory List");
    window_->BitBtn2->Click();
    EXPECT_EQ(window_->Memo1->Lines().ToVector(), MonitorSlots.MemoryList());

    // Without the watching's slots the buttons do nothing.
    MonitorSlots = {};
    window_->Button3->Click();
    window_->BitBtn2->Click();
    // Button3 has nothing to call, but BitBtn2 still empties the memo: the three lines shown
    // before are gone.
    EXPECT_EQ(window_->Memo1->Lines().Count(), 0);
}

TEST_F(MonitorWindowTest, TheDebugBoxesSwitchTheTimersAndSetIconPutsTheMainIconBack) {
    std::vector<std::string> timers;
    MonitorSlots.EnableWatchTimer = [&](WatchTimer timer, bool on) {
        timers.push_back(std::string(timer == WatchTimer::ShortenMemo ? "ShortenMemo" : "SaveData") +
                         (on ? " on" : " off"));
    };
    EXPECT_TRUE(window_->CBTimerSCOn->Checked());
    EXPECT_EQ(window_->CBTimerSCOn->Caption(), "Timer SC On");
    EXPECT_EQ(window_->CheckBox1->Caption(), "ShortenMemo");
    EXPECT_EQ(window_->CheckBox2->Caption(), "SaveData");
    EXPECT_EQ(window_->CheckBox3->Caption(), "UpdateQX");
    // The boxes are switched in nested order, CheckBox2 on and off while CheckBox1 is on, so a box
    // wired to the wrong timer or the wrong state changes the recorded list.
    window_->CheckBox1->SetChecked(true);
    window_->CheckBox2->SetChecked(true);
    window_->CheckBox2->SetChecked(false);
    window_->CheckBox1->SetChecked(false);
    EXPECT_EQ(timers,
              (std::vector<std::string>{"ShortenMemo on", "SaveData on", "SaveData off", "ShortenMemo off"}));

    EXPECT_TRUE(run_.UpdateQXEnabled());
    window_->CheckBox3->SetChecked(true);
    EXPECT_TRUE(run_.UpdateQXEnabled());
    window_->CheckBox3->SetChecked(false);
    EXPECT_FALSE(run_.UpdateQXEnabled());

    window_->SetIconStop("stop");
    EXPECT_EQ(window_->SpeedButton3->Caption(), "Set Icon");
    window_->SpeedButton3->Click();
    EXPECT_EQ(window_->Tray().Icon(), TrayIcon::Main);
    EXPECT_EQ(window_->Tray().Tip(), window_->Tray().Tips().main);
}

TEST_F(MonitorWindowTest, TrayClickOpensTheMenuAndExitAsksBeforeTheEnd) {
    // Both answers are queued before the message, because the menu and then the question run
    // inside SendMessage. The entry is named here with its & and further down without it.
    responder_.Answer("PopupMenu", TModalAnswer(0, {}, {"E&xit Monitor Program"}));
    responder_.Answer("TMultiAskMenu", 2);  // Keep Monitor Running
    SendMessage(window_.get(), WM_ICONTRAY, 0, kTrayLeftDown);
    EXPECT_TRUE(log.empty());

    responder_.Answer("PopupMenu", TModalAnswer(0, {}, {"Exit Monitor Program"}));
    responder_.Answer("TMultiAskMenu", 1);  // Exit Monitor
    SendMessage(window_.get(), WM_ICONTRAY, 0, kTrayRightDown);
    EXPECT_EQ(log, (std::vector<std::string>{"end"}));
    EXPECT_TRUE(run_.Ending());
    // All four queued answers were used, so both menus and both questions really came up. Without
    // this, the empty log after the first click could also mean that no menu had opened.
    EXPECT_EQ(responder_.Pending(), 0u);
}

TEST_F(MonitorWindowTest, TheStartUpCheckMessageEndsAMonitorWhoseAutoLoadingIsOff) {
    SendMessage(window_.get(), WM_MONITORSC);
    EXPECT_TRUE(log.empty());
    // The log is emptied after this call, so that the final comparison holds only what the
    // start-up check itself does.
    SetMonitorAL(core::kMonitorStateOff, nullptr);
    log.clear();
    SendMessage(window_.get(), WM_MONITORSC);
    EXPECT_EQ(log, (std::vector<std::string>{"broadcast 1", "end"}));
}

}  // namespace
}  // namespace monitor
