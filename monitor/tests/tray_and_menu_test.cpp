// tray_and_menu_test.cpp — the tray icon's states as a model, and the tray menu's questions.
#include <gtest/gtest.h>

#include "core/files/rename_monitor_slots.h"
#include "monitor/monitor_menu.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_settings.h"
#include "monitor/tray_model.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace monitor {
namespace {

// The flag chooses between two wordings of the main tip, while the stop tip is the same for both.
// The cut applies to whatever text is set: 80 characters in, 63 out.
TEST(TrayModel, TipsAreCutAt63CharactersAndFollowTheVersionClass) {
    TrayIconModel tray(TrayTipsFor(true));
    EXPECT_EQ(tray.Icon(), TrayIcon::Main);
    EXPECT_EQ(tray.Tip(), "Tolvaro Monitor\r\nMonitors Renamed and Moved files.");
    tray.SetIcon(TrayIcon::Warn, std::string(80, 'x'));
    EXPECT_EQ(tray.Tip(), std::string(63, 'x'));
    EXPECT_EQ(TrayTipsFor(false).main, "Tolvaro - ShortCuts Monitor");
    EXPECT_EQ(TrayTipsFor(false).stop, TrayTipsFor(true).stop);
}

TEST(TrayModel, WarningBlinksWithTheWarningTipOnlyWhileEnabled) {
    TrayIconModel tray(TrayTipsFor(true));
    // With the timer disabled a tick must change nothing: the picture stays and the change count
    // remains at the 1 it had from the start.
    tray.WarnTick();
    EXPECT_EQ(tray.Icon(), TrayIcon::Main);
    EXPECT_EQ(tray.Changes(), 1);
    tray.warnTimerEnabled = true;
    const TrayIcon expected[] = {TrayIcon::Warn, TrayIcon::Main, TrayIcon::Warn, TrayIcon::Main};
    for (TrayIcon icon : expected) {
        tray.WarnTick();
        EXPECT_EQ(tray.Icon(), icon);
        // The tip does not alternate with the picture; it stays the warning even in the ticks that
        // show the main icon.
        EXPECT_EQ(tray.Tip(), tray.Tips().warn);
    }
}

TEST(TrayModel, StopBlinksTenTimesThenLeavesTheMainPicture) {
    TrayIconModel tray(TrayTipsFor(true));
    tray.StartStopBlink();
    std::string seen;
    int ticks = 0;
    // The limit of 100 keeps a model that never stops its timer from hanging the test.
    while (tray.stopTimerEnabled && ticks < 100) {
        tray.StopTick();
        ++ticks;
        // One letter for each tick, so the string shows both the alternation and the number of
        // ticks, twelve in all.
        seen += tray.Icon() == TrayIcon::Stop ? 'S' : 'M';
        EXPECT_EQ(tray.Tip(), tray.Tips().stop);
    }
    // Eleven counted ticks run the count from 10 below 0, the eleventh showing the stop picture;
    // the next tick restores the main picture and stops the timer.
    EXPECT_EQ(seen, "SMSMSMSMSMSM");
    EXPECT_EQ(tray.Icon(), TrayIcon::Main);
    EXPECT_FALSE(tray.stopTimerEnabled);
    EXPECT_LT(ticks, 20);
}

// Uses the real settings and entry file but records the broadcasts and auto-fix switches, so
// choosing a menu item has no effect on a running monitor.
class TrayMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        responder_.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        MonitorSettingsServices s;
        s.settingsFolder = dir_.MakeDir("settings");
        s.programPath = "/opt/k7/bin/zarnell";
        s.broadcast = [this](WPARAM c) { log.push_back("broadcast " + std::to_string(c)); };
        SetMonitorSettingsServices(std::move(s));
        MonitorSlots.SetAutoFix = [this](bool on) { log.push_back(on ? "autofix on" : "autofix off"); };
        ::unlink(MonitorStartupEntryFile().c_str());
    }
    void TearDown() override {
        MonitorSlots = {};
        SetMonitorSettingsServices({});
        ::unlink(MonitorStartupEntryFile().c_str());
    }
    testing_support::TempDir dir_;
    TModalResponder responder_;
    std::vector<std::string> log;
};

TEST_F(TrayMenuTest, ShortcutFixingStopsWithAnInformationAndStartsAgain) {
    // Answers are used up in the order they were queued, one for each box. Stopping opens two
    // boxes and starting again only one.
    responder_.Answer("TMultiAskMenu", 1);  // Stop ShortCut Monitoring
    responder_.Answer("TMultiAskMenu", 1);  // the information
    ChooseShortcutFixing();
    EXPECT_EQ(GetMonitorSC(), core::kMonitorStateOff);
    responder_.Answer("TMultiAskMenu", 2);
    ChooseShortcutFixing();
    EXPECT_EQ(GetMonitorSC(), core::kMonitorStateOn);
    EXPECT_EQ(log, (std::vector<std::string>{"autofix off", "autofix on"}));
    // No answer is left over, so every expected box did open.
    EXPECT_EQ(responder_.Pending(), 0u);
}

TEST_F(TrayMenuTest, AutoLoadingOffRemovesTheEntryAndTellsEveryMonitorToQuit) {
    responder_.Answer("TMultiAskMenu", 2);  // Auto-Load Monitor
    ChooseAutoLoading(nullptr);
    // Choosing to auto-load creates the entry immediately.
    EXPECT_TRUE(MonitorStartupEntryExists());
    responder_.Answer("TMultiAskMenu", 1);
    responder_.Answer("TMultiAskMenu", 1);
    ChooseAutoLoading(nullptr);
    EXPECT_FALSE(MonitorStartupEntryExists());
    EXPECT_EQ(GetMonitorAL(), core::kMonitorStateOff);
    // Only the switching off broadcasts; switching on before it left nothing in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"broadcast 1"}));
}

TEST_F(TrayMenuTest, ExitAsksAndKeepingTheMonitorLeavesItRunning) {
    // The run is never started, and onEnd must still be called before ExitMonitorFromMenu returns,
    // since nothing pumps events here. The slots used at the end are empty in this fixture, so the
    // end has to manage without them.
    MonitorRun run(true, false);
    bool ended = false;
    run.onEnd = [&ended] { ended = true; };
    responder_.Answer("TMultiAskMenu", 2);  // Keep Monitor Running
    ExitMonitorFromMenu(run);
    EXPECT_FALSE(ended);
    responder_.Answer("TMultiAskMenu", 1);
    ExitMonitorFromMenu(run);
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace monitor
