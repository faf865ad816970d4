// shortcut_page_test.cpp — the monitor window with its shortcut keeping, offscreen: the lamps and
// the skip list after a scan of real links, auto-fix switched through the monitor slot, the page
// of the early classes; and (disabled) pictures of every window for a look at them.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_tabs.h"
#include "core/ui/check_list_box.h"
#include "core/ui/window_controls.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_settings.h"
#include "monitor/shortcuts/shortcut_status.h"
#include "monitor/shortcuts/tests/shortcut_links_fixture.h"
#include "monitor/shortcuts/ui/monitor_notes.h"
#include "monitor/shortcuts/ui/shortcut_autofix_window.h"
#include "monitor/shortcuts/ui/shortcut_choice_window.h"
#include "monitor/shortcuts/ui/shortcut_page.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace monitor {
namespace {

using testing::Dos;
using testing::JournalLine;

class ShortcutPageTest : public ::testing::Test {
protected:
    ShortcutPageTest() : journals(tree.dir.MakeDir("journal")) {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        rootA = tree.dir.MakeDir("A");
        rootB = tree.dir.MakeDir("B");
        photo = tree.File("A/Photos/a.jpg");
        // Both links lead to the same photo in A. Only the one in A gets into the store, since B
        // is skipped as a network root.
        tree.Link("A/a.lnk", photo, Dos(2025, 1, 1));
        tree.Link("B/b.lnk", photo, Dos(2025, 1, 1));
        MonitorSettingsServices settings;
        settings.settingsFolder = tree.dir.MakeDir("settings");
        // Does nothing, so that a changed setting sends no message out of the test.
        settings.broadcast = [](WPARAM) {};
        SetMonitorSettingsServices(std::move(settings));
        s.roots = [this] { return std::vector<std::string>{rootA, rootB}; };
        s.isNetwork = [this](const std::string& root) { return root == rootB; };
        s.driveReady = [](const std::string&) { return true; };
        // The same folder as the one given to the settings services above, so both sides read and
        // write the same settings.
        s.settingsFolder = tree.dir / "settings/";
        s.journals = &journals;
        // A body that does nothing, so that the end of a run has something to call.
        run.onEnd = [] {};
    }
    ~ShortcutPageTest() override {
        // The window goes first: its destructor waits for a running scan, which still uses the
        // services and journals of this fixture. Clearing the slots afterwards also empties those
        // that the window's own destructor doesn't touch.
        window.reset();
        MonitorSlots = {};
        SetMonitorSettingsServices({});
        EXPECT_EQ(responder.Pending(), 0u);
    }
    TFZarnellMonitorWithShortcuts& Make() {
        window = std::make_unique<TFZarnellMonitorWithShortcuts>(nullptr, run, s);
        window->AfterConstruction();
        window->Shortcuts().WaitForScan();
        return *window;
    }

    TModalResponder responder;
    // Declared before `journals`, whose initializer already makes a folder in this tree. Members
    // are built in the order of their declaration.
    testing::LinkTree tree;
    journal::RenameJournals journals;
    std::string rootA, rootB, photo;
    ShortcutMonitorServices s;
    MonitorRun run{true, false};
    std::unique_ptr<TFZarnellMonitorWithShortcuts> window;
};

TEST_F(ShortcutPageTest, AfterTheScanTheGreenLampShowsAndTheNetworkRootStaysChecked) {
    auto& w = Make();
    EXPECT_TRUE(w.IGreen->Visible());
    EXPECT_FALSE(w.IRed->Visible());
    EXPECT_EQ(w.LXPStatus->Caption(), "Scanning Complete (Ready to Auto-Fix ShortCuts)");
    // One stored link out of the two on disk, as root B is skipped.
    EXPECT_EQ(w.SCListCount->Caption(), "1");
    ASSERT_EQ(w.LBNoSCDrives->Items().Count(), 2);
    EXPECT_FALSE(w.LBNoSCDrives->Checked(0));
    EXPECT_TRUE(w.LBNoSCDrives->Checked(1));
    EXPECT_TRUE(MonitorSlots.ShortcutsSkipped(rootB));
    EXPECT_FALSE(w.Splash().Visible());

    // Unchecking the network root is refused with an information, and it is checked again.
    responder.Answer("TMultiAskMenu", 1);
    // SetChecked and the handler call together act as the user's click: the box has already
    // changed when OnClickCheck runs.
    w.LBNoSCDrives->SetChecked(1, false);
    w.LBNoSCDrives->OnClickCheck(w.LBNoSCDrives, 1);
    EXPECT_TRUE(w.LBNoSCDrives->Checked(1));

    // The monitor command "auto-fix off" clears the check box, the lamp turns red, the end flag follows.
    MonitorSlots.SetAutoFix(false);
    EXPECT_FALSE(w.CBAutoFix->Checked());
    EXPECT_TRUE(w.IRed->Visible());
    EXPECT_EQ(w.LXPStatus->Caption(), "NO Auto-Fixing of ShortCuts");
    // The value comes from the callback that the window's constructor puts into the services, so
    // this covers the way from the slot through the monitor to the run.
    EXPECT_FALSE(run.autoFixAtEnd);
    // Setting the box is enough here: it fires OnClick, which calls SetAutoFix(true).
    w.CBAutoFix->SetChecked(true);
    EXPECT_TRUE(w.IGreen->Visible());
    EXPECT_TRUE(run.autoFixAtEnd);
}

// The debug page's shortcut buttons work on the window's own shortcut store.
TEST_F(ShortcutPageTest, TheDebugPageListsRepairsAndReadsTheStoredShortcuts) {
    auto& w = Make();
    TMonShortCuts& store = w.Shortcuts().Store();
    const std::string link = rootA + "a.lnk";
    ASSERT_EQ(store.Count(), 1);

    EXPECT_EQ(w.SpeedButton1->Caption(), "Show SC");
    // The answer carries a typed text besides mrOk; rootA is what the user would enter as the
    // drive.
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {rootA}));
    w.SpeedButton1->Click();
    // Each stored shortcut takes three lines: link, target and date.
    EXPECT_EQ(w.Memo1->Lines().ToVector(),
              (std::vector<std::string>{"LNK=" + link, "Real=" + photo, "Date=" + store.GetDate(0)}));
    responder.Answer("InputQuery", mrCancel);
    w.SpeedButton1->Click();
    EXPECT_EQ(w.Memo1->Lines().Count(), 3);  // cancelled: the list stays

    // "Fix_SCnotthere" reads a link again whose target could not be read.
    store.DeleteSC(0);
    // Puts the link back with kNotThere as its target, the state that SpeedButton2 is to repair.
    // The link on disk is still good, so reading it again finds the photo.
    store.AddReplace(link, kNotThere, 0);
    ASSERT_EQ(store.GetReal(0), kNotThere);
    w.SpeedButton2->Click();
    EXPECT_EQ(store.GetReal(0), photo);

    // "XPUpdate" runs a repair cycle over the waiting journal lines.
    const std::string from = rootA + "Photos/", to = rootA + "Pics/";
    // The folder is renamed on disk as well as in the journal, so the repaired link leads to an
    // existing file.
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0);
    journals.WriteShortCutJournal(true, {JournalLine(2025, 2, 1, from, to)});
    w.BitBtn1->Click();
    // Read from the link file itself and right after the click, so the repair has to be finished
    // when the click returns.
    EXPECT_EQ(testing::ReadLink(link), to + "a.jpg");

    EXPECT_TRUE(w.Shortcuts().RepairTimerEnabled());
    w.CBTimerSCOn->SetChecked(false);
    EXPECT_FALSE(w.Shortcuts().RepairTimerEnabled());
    w.CBTimerSCOn->SetChecked(true);
    EXPECT_TRUE(w.Shortcuts().RepairTimerEnabled());
}

TEST_F(ShortcutPageTest, TheEarlyClassesShowTheWaitingEntriesAndFixThemByHand) {
    // Set before Make, because the constructor chooses between scan and waiting entries by the
    // Windows class.
    setenv("K7_WINDOWS_CLASS", "2", 1);
    journals.WriteShortCutJournal(true, {JournalLine(2025, 2, 1, rootA + "Photos/", rootA + "Pics/")});
    auto& w = Make();
    unsetenv("K7_WINDOWS_CLASS");
    EXPECT_TRUE(w.P98->Visible() || !w.PXP->Visible());
    EXPECT_FALSE(w.Shortcuts().ScanRunning());
    EXPECT_EQ(w.M98Memo->Lines().Count(), 1);
    // The journal line appears as old and new path, without its date.
    EXPECT_EQ(w.M98Memo->Lines()[0], "RENAMED: " + rootA + "Photos/ TO: " + rootA + "Pics/");
    // "Auto-Fix ShortCuts" opens the auto-fix window over the waiting lines; cancelled, they stay.
    setenv("K7_WINDOWS_CLASS", "2", 1);
    // Cancel in the window and then the second button: the waiting line goes back to the journal,
    // so the memo still counts one.
    responder.Answer("TFZarnellShortCuts2", mrCancel);
    responder.Answer("TMultiAskMenu", 2);
    w.B98Update->Click();
    EXPECT_EQ(w.M98Memo->Lines().Count(), 1);
    // "Cancel Fixing ShortCuts" drops them; then there is nothing to process.
    w.DsFancyButton1->Click();
    EXPECT_EQ(w.M98Memo->Lines().Count(), 0);
    responder.Answer("TMultiAskMenu", 1);  // "Nothing to process..."
    w.B98Update->Click();
    unsetenv("K7_WINDOWS_CLASS");
    // The last window was the message, not the auto-fix window: with no lines waiting, the latter
    // isn't opened.
    EXPECT_EQ(responder.Asked().back(), "TMultiAskMenu");
}

TEST_F(ShortcutPageTest, TheSplashsButtonStopsTheScanAndTheRedLampShows) {
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    // Holds the scan thread at its first drive until `release` is set, so that the splash and the
    // yellow lamp can be checked without a race. It refers to locals of this test, which is sound
    // only because WaitForScan returns before they go.
    s.driveReady = [&](const std::string&) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
        return true;
    };
    // Built by hand: Make would wait for a scan that is still held here, and the test would hang.
    window = std::make_unique<TFZarnellMonitorWithShortcuts>(nullptr, run, s);
    window->AfterConstruction();
    auto& w = *window;
    EXPECT_TRUE(w.Splash().Visible());
    EXPECT_TRUE(w.IYellow->Visible());
    EXPECT_EQ(w.Splash().Caption(), "K7 - Tolvaro ShortCuts Monitor");
    responder.Answer("TMultiAskMenu", 1);  // "Don't Auto-Fix ShortCuts"
    // The click has to return while the scan is still held, as `release` is set only afterwards.
    // Stopping may therefore only request the end of the scan, not wait for it.
    w.Splash().DsFancyButton1->Click();
    {
        std::lock_guard lock(mutex);
        // Changed under the mutex, so the waiting thread can't miss it between testing the
        // condition and going to sleep.
        release = true;
    }
    cv.notify_all();
    w.Shortcuts().WaitForScan();
    EXPECT_EQ(w.Shortcuts().ShortCutsStatus(), kScCancelled);
    EXPECT_TRUE(w.IRed->Visible());
    EXPECT_EQ(w.LXPStatus->Caption(), "Scanning Canceled (NO Auto-Fixing of ShortCuts)");
    EXPECT_FALSE(w.Splash().Visible());
    // A cancelled scan leaves nothing in the store, though both roots hold a link.
    EXPECT_EQ(w.Shortcuts().Store().Count(), 0);
}

void Save(TControl& control, const std::string& name) {
    // Several rounds of events, so that layout and painting are done before the picture is taken.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* dir = std::getenv("K7_SHOT_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/" + name + ".png";
    EXPECT_TRUE(control.grab().save(QString::fromStdString(path)));
}

// Not a test: pictures of the windows (run with --gtest_also_run_disabled_tests; the files go to
// $K7_SHOT_DIR, default /tmp).
TEST_F(ShortcutPageTest, DISABLED_Look) {
    auto& w = Make();
    // Empties the history first, so that the picture shows just the sample line.
    w.Shortcuts().ClearFixedHistory();
    w.MemoSC->Lines().Add("Fixed on : 6/1/2025 9:30:00 - " + rootA + "a.lnk");
    w.PC1->SetActivePage(w.PMonitorSC);
    w.Show();
    Save(w, "monitor_shortcut_page");
    w.PC1->SetActivePage(w.PMonitorQX);
    Save(w, "monitor_watch_page");
    // Ctrl+D arrives as character 4. It is kept in a variable because a key handler may change the
    // key it is given.
    char ctrlD = 4;
    w.OnKeyPress(&w, ctrlD);
    w.Edit1->SetText(rootA + "Photos/new.jpg");
    w.ShowDebugLines(DescribeShortcutsUnder(w.Shortcuts().Store(), rootA));
    Save(w, "monitor_debug_page");
    // The two pages are swapped by hand, so the page of the early classes can be pictured without
    // changing the Windows class.
    w.PXP->SetVisible(false);
    w.P98->SetVisible(true);
    w.M98Memo->Lines().Add("RENAMED: " + rootA + "Photos/ TO: " + rootA + "Pics/");
    Save(w, "monitor_page98");
    w.Hide();

    w.Splash().Show();
    // A path far longer than usual, to see how the splash fits it in.
    w.Splash().ShowStatus(rootA + "Photos/Trip/some/very/long/folder/name/below/the/root/a.lnk", 40);
    Save(w.Splash(), "monitor_splash");
    w.Splash().Hide();

    TFZarnellMonitor3 note(nullptr);
    note.AfterConstruction();
    note.Show();
    Save(note, "monitor_countdown");

    TFZarnellShortCuts3 choice(nullptr);
    choice.AfterConstruction();
    choice.SetShortcutText(rootA + "links/holiday/a.lnk");
    choice.Show();
    Save(choice, "shortcut_choice");

    TFZarnellShortCuts2 fix(nullptr);
    fix.AfterConstruction();
    fix.Show();
    Save(fix, "shortcut_autofix");
    // The window isn't really running: it is made taller and the controls of a running fix are
    // shown by hand for the second picture.
    fix.SetClientHeight(480);
    for (TControl* c :
         std::initializer_list<TControl*>{fix.GStatus, fix.LAction, fix.LStatus, fix.BCancelPath})
        c->SetVisible(true);
    Save(fix, "shortcut_autofix_running");
    fix.SetModalResult(mrOk);
}

}  // namespace
}  // namespace monitor
