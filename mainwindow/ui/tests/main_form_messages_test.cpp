// main_form_messages_test.cpp — the main window's message hook: queued rename broadcasts make
// one journal read, the ping of a second copy moves the window to 0,0 even with no request
// after it, a handed-over argument list becomes HandedOverPath and 0x40B, and a real second
// `zarnell PICTURE` reaches the running window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "controls/view/zoom_image.h"
#include "core/base/shared_requests.h"
#include "core/base/start_values.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/os/file_queries.h"
#include "platform/os/named_mutex.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

// Makes the folder below the temp directory and returns its path with a closing slash, so callers
// can append a file name directly. Each file holds the single byte "x", which is not a decodable
// picture. A folder left by an earlier run is reused and not emptied, so give each test its own
// name.
std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir().mkpath(QString::fromStdString(folder));
    for (const auto& f : files) std::ofstream(folder + f) << "x";
    return folder;
}

// Gathers what happens outside the form: failures of the dialog responder go to `failures`, which
// is judged in TearDown, and messages that get through the form's hook go to `seen`. Each test
// creates the form itself, because some need a second copy.
struct MainFormMessages : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    std::vector<TMsg> seen;  // every message the hook passed on to the handler before it
    TFZarnell1* form = nullptr;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        core::RegisterProgramMessages();
        // Must be set before the form is created, since the form's hook passes messages on to the
        // handler it finds in place.
        Application->OnMessage = [this](TMsg& m, bool&) { seen.push_back(m); };
    }
    void TearDown() override {
        // The form goes first, while the handlers it may still use exist; deleting null is fine
        // when a test stopped before creating one.
        delete form;
        Application->OnMessage = nullptr;
        // The tests install lambdas that refer to their own local counters, so the global hook
        // must not outlive the test.
        core::RenameMonitorHooks.CheckPendingRenames = nullptr;
        // The streamed text is evaluated only when the expectation fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    void Create(const std::string& folder) {
        form =
            CreateMainForm({.parameters = {folder}, .settingsFolder = MakeFolder("messages-settings", {})});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
    }
    // One turn of the window's loop: Qt's events first, then the messages posted to the form.
    void Pump() {
        QApplication::processEvents();
        DeliverPostedMessages(form);
    }
    std::size_t Seen(UINT message) const {
        return static_cast<std::size_t>(
            std::count_if(seen.begin(), seen.end(), [&](const TMsg& m) { return m.message == message; }));
    }
    // For a sender on the window's own thread. Its waits run Pump(), whatever the delay asked for,
    // because a plain sleep would keep the window from ever handling the request.
    core::SharedRequestTiming PumpingTiming() {
        core::SharedRequestTiming t;
        t.delayWithMessages = [this](int) { Pump(); };
        return t;
    }
};

}  // namespace

TEST_F(MainFormMessages, TenQueuedRenameBroadcastsMakeOneJournalRead) {
    Create(MakeFolder("messages-renames", {"a.jpg"}));
    int reads = 0;
    core::RenameMonitorHooks.CheckPendingRenames = [&](bool force) {
        EXPECT_TRUE(force);
        ++reads;
    };
    // All ten are queued before the first is delivered, which is the case where they have to fold
    // into one.
    for (int i = 0; i < 10; ++i) PostMessage(form, core::MsgBroadCastRename);
    // Several rounds, so that a message posted during one delivery is also handled before the
    // count is checked.
    for (int i = 0; i < 3; ++i) DeliverPostedMessages(form);
    EXPECT_EQ(reads, 1);
    // Only one of the ten gets past the hook to the earlier handler.
    EXPECT_EQ(Seen(core::MsgBroadCastRename), 1u);
    // A later broadcast is read again.
    PostMessage(form, core::MsgBroadCastRename);
    for (int i = 0; i < 3; ++i) DeliverPostedMessages(form);
    EXPECT_EQ(reads, 2);
}

TEST_F(MainFormMessages, ASecondCopyIgnoresRenameBroadcasts) {
    // The lock callback keeps answering false, so the form has no ground to take over as the only
    // copy during the test.
    form = CreateMainForm({.secondCopy = true,
                           .holdsProgramLock = [] { return false; },
                           .settingsFolder = MakeFolder("messages-settings", {})});
    int reads = 0;
    core::RenameMonitorHooks.CheckPendingRenames = [&](bool) { ++reads; };
    PostMessage(form, core::MsgBroadCastRename);
    for (int i = 0; i < 3; ++i) DeliverPostedMessages(form);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(form->HandOverListener(), nullptr);
}

TEST_F(MainFormMessages, APingAloneMovesTheWindowToTheCorner) {
    Create(MakeFolder("messages-ping", {"a.jpg"}));
    ASSERT_NE(form->HandOverListener(), nullptr);
    // Starts away from the corner, so that 0,0 afterwards proves a move.
    form->SetBounds(200, 150, 800, 600);
    core::SharedBlockView view;
    // The test plays the second copy here and creates the shared block itself, as no other process
    // takes part.
    ASSERT_TRUE(core::CreateSharedMemory(core::kViewerBlockName, core::kSharedBlockSize, view));
    const core::InstanceWindow window{form->HandOverListener()->SocketPath()};
    EXPECT_TRUE(core::PostAndWaitFlag(window, core::MsgVexorZarnell, view, 5, PumpingTiming()));
    core::FreeSharedMemory(view);
    for (int i = 0; i < 5; ++i) Pump();
    EXPECT_EQ(form->Left(), 0);
    EXPECT_EQ(form->Top(), 0);
    // No open message arrived, so the ping alone made the move.
    EXPECT_EQ(Seen(msg::OpenHandedOverPath), 0u);
}

TEST_F(MainFormMessages, AHandedOverArgumentListOpensItsLastArgumentWhole) {
    // Both the folder and the file name contain a space, as does the program path below. Splitting
    // the handed-over text at spaces would leave just "picture.jpg" as the last argument.
    const std::string folder = MakeFolder("messages-hand over", {"a.jpg", "my picture.jpg"});
    Create(folder);
    ASSERT_NE(form->HandOverListener(), nullptr);
    const core::InstanceWindow window{form->HandOverListener()->SocketPath()};
    // The second copy's side runs beside the window's loop, as another process would.
    core::SharedRequestTiming quiet;
    // This wait runs on the second thread, which must not pump the form's messages; it sleeps
    // while the main thread answers.
    quiet.delayWithMessages = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    std::atomic<bool> done = false;
    core::SharedRequestResult result;
    std::thread second([&] {
        result =
            core::HandOverCommandLine(window, {"/opt/my programs/zarnell", folder + "my picture.jpg"}, quiet);
        // Set after `result` is stored; the main thread reads `result` only after join().
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 20000) Pump();
    second.join();
    EXPECT_TRUE(result.Answered());
    for (int i = 0; i < 5; ++i) Pump();
    EXPECT_EQ(form->Viewer.HandedOverPath, folder + "my picture.jpg");
    EXPECT_EQ(Seen(msg::OpenHandedOverPath), 1u);
    // The whole path is divided after its last slash: the folder keeps the slash and the name
    // keeps its space.
    EXPECT_EQ(form->HandedOverOpenArguments(), (HandedOverOpen{folder, "my picture.jpg"}));
    EXPECT_EQ(form->FileShownAfterLoad, folder + "my picture.jpg");
}

#ifdef ZARNELL_PROGRAM
TEST_F(MainFormMessages, ASecondZarnellWithAPictureHandsItToTheRunningWindow) {
    const std::string folder = MakeFolder("messages-process", {"a.jpg", "b.jpg"});
    Create(folder);
    ASSERT_NE(form->HandOverListener(), nullptr);
    // This process is the running viewer: it holds the viewer's lock.
    os::NamedMutex running(core::kViewerMutexName);
    // Held before the program is started, so that the new process finds the lock taken and acts as
    // the second copy.
    ASSERT_TRUE(running.TryLock());
    // Auto-loading off: the second copy starts no monitor, which would outlive the test and keep
    // the monitor's socket of this test's home for itself.
    os::ForceDirectories(os::SettingsFolder());
    ASSERT_TRUE(core::IniWriteInteger(os::SettingsFolder(), "Monitor", "MonitorAutoLoadState", 2));
    QProcess second;
    second.start(QString::fromUtf8(ZARNELL_PROGRAM), {QString::fromStdString(folder + "b.jpg")});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    // Short waits alternate with Pump(), because the second copy needs answers from this window
    // before it can end; one long waitForFinished() would block both.
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        Pump();
        second.waitForFinished(5);
    }
    for (int i = 0; i < 5; ++i) Pump();
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(form->Viewer.HandedOverPath, folder + "b.jpg");
    EXPECT_EQ(Seen(msg::OpenHandedOverPath), 1u);
    EXPECT_EQ(form->HandedOverOpenArguments(), (HandedOverOpen{folder, "b.jpg"}));
    // The running window opened the picture's folder with the picture selected and shown.
    EXPECT_EQ(form->Startup.CurrentFolder, folder);
    EXPECT_EQ(form->FileShownAfterLoad, folder + "b.jpg");
    const int selected = form->LBFileNames->ItemIndex();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(form->LBFileNames->Items()[selected], "b.jpg");
}
#endif

TEST_F(MainFormMessages, SelectAndShowCutsToTheLastEntry) {
    const std::string folder = MakeFolder("messages-select", {"a.jpg", "b.jpg", "c.jpg"});
    Create(folder);
    form->Show();
    // Startup goes on through posted messages, so they are delivered until it reports its end, for
    // five rounds at most.
    for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    // Entry 99 of a list of three is cut to the last index, 2, and the list, the last clicked
    // index and the viewer must all agree on it.
    PostMessage(form, msg::SelectAndShowEntry, 99);
    DeliverPostedMessages(form);
    EXPECT_EQ(form->LBFileNames->ItemIndex(), 2);
    EXPECT_EQ(form->LastClickedIndex, 2);
    EXPECT_EQ(form->Viewer.CurrentIndex, 2);
}

TEST_F(MainFormMessages, TheWheelOverAZoomedPictureThatScrollsIsSwallowed) {
    Create(MakeFolder("messages-wheel", {"a.jpg"}));
    form->Show();
    for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    TMsg wheel{form->ScrollBox1, WM_MOUSEWHEEL, 0, 0};
    bool handled = false;
    // The fitted picture: the wheel goes on to normal dispatch.
    form->AppMessageHook(wheel, handled);
    EXPECT_FALSE(handled);
    // Zoomed, taller than the view: the scroll box shows its vertical bar and keeps the wheel.
    form->PScrollBox1->SetVisible(true);
    form->ZoomImage1->SetBounds(0, 0, 400, 5000);
    form->ScrollBox1->UpdateScrollRange();
    // Qt shows the scroll bar while handling events, so these must run before its visibility is
    // checked.
    QApplication::processEvents();
    ASSERT_TRUE(form->ScrollBox1->QtScrollArea()->verticalScrollBar()->isVisible());
    // `handled` is still false from the first call, so a true value can only come from this one.
    form->AppMessageHook(wheel, handled);
    EXPECT_TRUE(handled);
}
