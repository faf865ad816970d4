// start_up_test.cpp — the start's driver in this process, with the world outside replaced: the
// second-copy question, the CD message, the hand-over's messages, "/autorun", the installed copy
// and the Vista relaunch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/base/program_globals.h"
#include "core/base/shared_requests.h"
#include "core/files/file_operation_hooks.h"
#include "core/settings/settings_store.h"
#include "database/engine/notes_database.h"
#include "mainwindow/app/hand_over.h"
#include "mainwindow/app/start_up.h"
#include "platform/os/file_queries.h"
#include "platform/os/named_mutex.h"
#include "platform/os/pending_deletions.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/registry.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

// Runs whole starts through RunStart while replaced services record what would have reached the
// outside world. A test first sets the facts, such as a held viewer mutex or an installed copy,
// and queues the answers to expected questions. Run then builds the command line and the program,
// and the test compares the returned StartResult with what the services left in the fixture. The
// hand-over without a block and the registry layer are tested by calling their functions directly.
struct Started {
    std::string program;
    std::vector<std::string> arguments;
};

// Googletest builds a new fixture object for each test, so the recorded lists and flags start
// fresh. Environment variables belong to the whole process instead, so a test that sets one has to
// put it back.
class StartTest : public ::testing::Test {
protected:
    StartTest() {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // Auto-loading off: the start neither adds the monitor's autostart entry nor starts a
        // monitor (which would be this test program).
        os::ForceDirectories(os::SettingsFolder());
        core::IniWriteInteger(os::SettingsFolder(), "Monitor", "MonitorAutoLoadState", 2);
    }

    // The services capture this fixture and read its members when they are called, so a test may
    // set a fact at any point before Run. They must not be used after the fixture is gone.
    StartServices Fakes() {
        StartServices s;
        s.setVistaLayer = [this](const std::string&) { return layerJustSet; };
        s.startProgram = [this](const std::string& p, const std::vector<std::string>& a, const std::string&) {
            started.push_back({p, a});
            return true;
        };
        s.openDocument = [this](const std::string& f) {
            opened.push_back(f);
            return true;
        };
        s.removableStart = [this] { return removable; };
        s.preferInstalledCopy = [this](const std::string&) { return installed; };
        s.runViewer = [this](TProgram&, const StartPlan& plan) {
            viewerParameters = plan.parameters;
            // The globals are copied while the viewer is running, because the start may change
            // them again before RunStart returns. A filled hook converts to true, an empty one to
            // false.
            databaseDuringViewer = static_cast<bool>(core::PhotoDatabaseHooks.OpenNotesDatabase);
            secondCopyDuringViewer = core::SecondCopyRunning;
            notesDisabledDuringViewer = database::NotesDatabaseDisabled;
            // A value other than 0 shows that the viewer's own result is passed on as the exit
            // code.
            return 7;
        };
        // The ping's ten seconds pass in a few calls.
        auto now = std::make_shared<std::uint32_t>(0);
        // The counter is shared so that it outlives this method and copies of the lambda advance
        // the same clock. It reads 1000, 2000, 3000 and so on, so ten seconds are over after about
        // ten readings, with no real waiting.
        s.handOverTiming.tickCount = [now] { return *now += 1000; };
        s.handOverTiming.delayWithMessages = [](int) {};
        s.handOverTiming.replyWaitMs = 10;
        return s;
    }

    // The program name goes first, as in a real command line, and does not appear among the
    // parameters the viewer receives. The program object is gone when this returns, so tests check
    // only the result and the fixture.
    StartResult Run(const std::vector<std::string>& parameters) {
        std::vector<std::string> commandLine{"zarnell"};
        commandLine.insert(commandLine.end(), parameters.begin(), parameters.end());
        TProgram program(commandLine);
        return RunStart(program, Fakes());
    }

    // Another viewer holds the mutex.
    void HoldViewerMutex() { ASSERT_TRUE(otherViewer.TryLock()); }

    TModalResponder responder;
    os::NamedMutex otherViewer{core::kViewerMutexName};
    bool layerJustSet = false;
    bool removable = false;
    std::string installed;
    std::vector<Started> started;
    std::vector<std::string> opened;
    std::vector<std::string> viewerParameters;
    bool databaseDuringViewer = false;
    // Stays -1 if the viewer never ran, so a check for 0 or 1 cannot pass by accident.
    int secondCopyDuringViewer = -1;
    bool notesDisabledDuringViewer = false;
};

TEST_F(StartTest, WithoutARunningCopyTheViewerGetsTheParameters) {
    const StartResult r = Run({"/tmp/a b/c.jpg"});
    EXPECT_TRUE(r.viewerRan);
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(viewerParameters, std::vector<std::string>{"/tmp/a b/c.jpg"});
    EXPECT_TRUE(databaseDuringViewer);
    EXPECT_EQ(secondCopyDuringViewer, 0);
    EXPECT_FALSE(notesDisabledDuringViewer);
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(StartTest, SecondCopyQuestionExitEnds) {
    HoldViewerMutex();
    responder.Answer("TMultiAskMenu", 2);  // -&Exit
    const StartResult r = Run({});
    EXPECT_EQ(r.mode, RunMode::AskSecondCopy);
    EXPECT_FALSE(r.viewerRan);
    EXPECT_FALSE(r.secondCopy);
    // Pending counts the queued answers nobody took, so 0 proves that the question was really
    // shown.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(StartTest, SecondCopyQuestionContinueRunsAViewerWithoutTheDatabase) {
    HoldViewerMutex();
    responder.Answer("TMultiAskMenu", 1);  // +&Continue
    const StartResult r = Run({});
    EXPECT_TRUE(r.secondCopy);
    EXPECT_TRUE(r.viewerRan);
    // The second copy is marked in three ways: the database hook is empty, SecondCopyRunning is 1
    // and the notes database is disabled. A first copy shows the opposite of each.
    EXPECT_FALSE(databaseDuringViewer);
    EXPECT_EQ(secondCopyDuringViewer, 1);
    EXPECT_TRUE(notesDisabledDuringViewer);
}

TEST_F(StartTest, FromACdARunningCopyGivesTheCdMessageAndNeverAsks) {
    HoldViewerMutex();
    removable = true;
    responder.Answer("TMultiAskMenu", 1);
    const StartResult r = Run({});
    EXPECT_EQ(r.mode, RunMode::CdAlreadyRunning);
    EXPECT_FALSE(r.viewerRan);
    // Exactly one menu appeared, the CD message, so the second-copy question did not follow it.
    EXPECT_EQ(responder.Asked().size(), 1u);
}

TEST_F(StartTest, ASilentRunningCopyGivesNotResponding) {
    HoldViewerMutex();
    // Must stay alive until Run returns: the hand-over needs a listener under this name to wait
    // for, and its silence is what leads to NotResponding.
    core::SharedRequestListener silent(core::kViewerBlockName);
    ASSERT_TRUE(silent.Listen());  // listens, never answers
    responder.Answer("TMultiAskMenu", 1);
    const StartResult r = Run({"/tmp/x.jpg"});
    EXPECT_EQ(r.mode, RunMode::HandOver);
    EXPECT_EQ(r.handOver, HandOverResult::NotResponding);
    EXPECT_FALSE(r.viewerRan);
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(StartTest, ACommandLineTooLongForTheBlockIsNotWrittenAndTheUserIsTold) {
    HoldViewerMutex();
    responder.Answer("TMultiAskMenu", 1);
    // The path has 5 + 2100 + 4 = 2109 characters. No listener is opened in this test, so the
    // result has to come from the length alone.
    const StartResult r = Run({"/tmp/" + std::string(2100, 'x') + ".jpg"});
    EXPECT_EQ(r.handOver, HandOverResult::TooLong);
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(StartTest, NoHandOverBlockIsReportedNotSwallowed) {
    testing_support::TempDir dir;
    const std::string notAFolder = dir.Write("runtime", "x");
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder now names a regular file, so nothing can be created beneath it.
    setenv("XDG_RUNTIME_DIR", notAFolder.c_str(), 1);
    responder.Answer("TMultiAskMenu", 1);
    const HandOverResult r =
        HandOverToRunningViewer({.socketPath = dir / "viewer.sock"}, {"zarnell", "/tmp/x.jpg"}, {});
    // Put back right after the call, because later tests in this process use the same environment.
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    EXPECT_EQ(r, HandOverResult::NoBlock);
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(StartTest, AutorunOpensTheFileAsADocumentAndEnds) {
    const StartResult r = Run({"/autorun", "/media/cd/a b.jpg"});
    EXPECT_EQ(r.mode, RunMode::Autorun);
    EXPECT_EQ(opened, std::vector<std::string>{"/media/cd/a b.jpg"});
    EXPECT_FALSE(r.viewerRan);
}

TEST_F(StartTest, TheInstalledCopyGetsThisRunsParameters) {
    installed = "/opt/k7/zarnell";
    const StartResult r = Run({"/tmp/a b/c.jpg", "/tmp/d.png"});
    EXPECT_TRUE(r.installedCopy);
    EXPECT_FALSE(r.viewerRan);
    // Stops the test here if nothing was started, since the next lines read the first entry.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/opt/k7/zarnell");
    EXPECT_EQ(started[0].arguments, (std::vector<std::string>{"/tmp/a b/c.jpg", "/tmp/d.png"}));
}

TEST_F(StartTest, VistaClassRelaunchesItselfWithTheSameParameters) {
    setenv("K7_WINDOWS_CLASS", "7", 1);
    // Stands for a layer written just now, the case in which the start launches itself again.
    layerJustSet = true;
    const StartResult r = Run({"/tmp/a b/c.jpg"});
    // Cleared before the checks, because a failing ASSERT leaves the test at once and would keep
    // the class set for later tests.
    unsetenv("K7_WINDOWS_CLASS");
    EXPECT_TRUE(r.relaunched);
    EXPECT_FALSE(r.viewerRan);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{"/tmp/a b/c.jpg"});
}

TEST_F(StartTest, UninstallForceSchedulesTheDatabaseAndThumbnailCacheFilesAndAsksNothing) {
    const std::string base = os::CommonDataFolder() + "DatabaseV1/QX_Database";
    const std::string thumbs = os::ThumbnailCacheFolder() + "ThumbsCache.thm";
    for (const std::string& f : {base + ".NAM", base + ".IDX", thumbs}) {
        std::filesystem::create_directories(std::filesystem::path(f).parent_path());
        testing_support::WriteBytes(f, "data");
    }
    const StartResult r = Run({"/UNINSTALLFORCE"});
    EXPECT_EQ(r.mode, RunMode::UninstallForce);
    EXPECT_FALSE(r.viewerRan);
    EXPECT_TRUE(responder.Asked().empty());
    const auto pending = os::ReadPendingDeletions();
    for (const std::string& f : {base + ".NAM", base + ".IDX", thumbs}) {
        SCOPED_TRACE(f);
        // Either outcome will do: the file is already gone, or it still exists and is listed for
        // later deletion.
        EXPECT_TRUE(!std::filesystem::exists(f) ||
                    std::find(pending.begin(), pending.end(), f) != pending.end());
    }
}

// The return value tells a first write from a layer already present: the first call gives true and
// stores the layer under the program's path as the value name, the second gives false.
TEST(VistaLayer, IsWrittenOnceAndThenFoundSet) {
    const std::string path = "/opt/k7/zarnell";
    EXPECT_TRUE(SetVistaElevationLayer(path));
    EXPECT_FALSE(SetVistaElevationLayer(path));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kAppCompatLayersKey));
    EXPECT_EQ(reg.ReadString(path), kElevateLayer);
}

}  // namespace
}  // namespace app
