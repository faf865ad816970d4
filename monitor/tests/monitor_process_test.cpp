// monitor_process_test.cpp — real zarnell monitors under this test's private HOME and runtime
// folder: one monitor per user, the asker against it, the quit command, SIGTERM, and a monitor
// started while auto-loading is off.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/base/shared_requests.h"
#include "core/settings/settings_store.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_settings.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "platform/os/special_folders.h"

#ifndef ZARNELL_PROGRAM
#define ZARNELL_PROGRAM "zarnell"
#endif

namespace monitor {
namespace {

core::InstanceWindow MonitorWindow() {
    return core::InstanceWindow{core::SharedSocketPath(core::kMonitorWindowClass)};
}

// A zarnell process, ended (killed when it must be) at the end of the test.
class Zarnell {
public:
    explicit Zarnell(const QStringList& args, const std::string& home = {}) {
        if (!home.empty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", QString::fromStdString(home));
            process_.setProcessEnvironment(env);
        }
        process_.start(QString::fromUtf8(ZARNELL_PROGRAM), args);
    }
    ~Zarnell() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    // True once the monitor of this user listens at its socket (and this process runs).
    bool WaitListening(int ms = 15000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && process_.state() != QProcess::NotRunning) {
            if (core::InstanceListens(MonitorWindow().socketPath)) return true;
            process_.waitForFinished(50);
        }
        return false;
    }
    // The exit code once it ended by itself within `ms`; -1 when it did not (or crashed).
    int WaitEnd(int ms = 15000) {
        if (!process_.waitForFinished(ms)) return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    bool Running() { return !process_.waitForFinished(300); }
    void Terminate() { process_.terminate(); }
    std::string Err() { return process_.readAllStandardError().toStdString(); }

private:
    QProcess process_;
};

TEST(MonitorProcess, OneMonitorPerUserASecondEndsAndTheFirstQuitsOnCommandOne) {
    Zarnell first({"/MONITOR"});
    ASSERT_TRUE(first.WaitListening()) << first.Err();
    Zarnell second({"/Show", "/monitor"});
    EXPECT_EQ(second.WaitEnd(), 0);
    EXPECT_TRUE(first.Running());

    // The asker: the flag comes; no watcher runs yet, so no path counts as watched.
    EXPECT_TRUE(AskMonitorWatchesDrives(std::vector<std::string>{}));
    EXPECT_FALSE(AskMonitorWatchesDrives("/tmp/a.jpg", "/tmp/b.jpg"));
    EXPECT_TRUE(IsMonitorLoaded(false));

    ASSERT_TRUE(core::PostToInstance(MonitorWindow(), MonitorMessage(), kCommandQuit, 0));
    EXPECT_EQ(first.WaitEnd(), 0) << first.Err();
    EXPECT_FALSE(IsMonitorLoaded(false));
}

TEST(MonitorProcess, SigtermEndsTheMonitorThroughItsTerminationCheck) {
    Zarnell m({"/monitormanualload"});
    ASSERT_TRUE(m.WaitListening()) << m.Err();
    m.Terminate();
    // A normal end with code 0, not a death by the signal.
    EXPECT_EQ(m.WaitEnd(), 0) << m.Err();
}

// Without a viewer the monitor applies what it journalled itself: the applied rename reaches the
// shortcut journal and the rename journal is empty again.
TEST(MonitorProcess, AMonitorWatchesTheHomeFolderJournalsARenameAndAppliesIt) {
    // The test's own home lies in the temporary folder, which the monitor leaves out as every
    // search does; this monitor gets a home of its own elsewhere.
    char pattern[] = "/dev/shm/tolvaro-home-XXXXXX";
    if (!os::DirectoryExists("/dev/shm") || !::mkdtemp(pattern))
        GTEST_SKIP() << "no /dev/shm for a home folder";
    const std::string home = os::WithSlash(pattern);
    struct Cleanup {
        std::string folder;
        ~Cleanup() { os::RemoveTree(folder); }
    } cleanup{home};
    const std::string from = home + "Photos/a.jpg", to = home + "Photos/b.jpg";
    os::ForceDirectories(home + "Photos");
    {
        std::FILE* f = std::fopen(from.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("photo", f);
        std::fclose(f);
    }
    Zarnell m({"/MonitorManualLoad"}, home);
    ASSERT_TRUE(m.WaitListening()) << m.Err();
    QElapsedTimer clock;
    clock.start();
    bool watched = false;
    while (!watched && clock.elapsed() < 15000) watched = AskMonitorWatchesDrives(from, to);
    ASSERT_TRUE(watched) << m.Err();
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0);

    const std::string folder = os::WithSlash(os::DataHome()) + "Brontel/RenamedList/";
    const std::string line = "*R*" + from + "*" + to;
    std::string shortcuts;
    clock.restart();
    while (shortcuts.find(line) == std::string::npos && clock.elapsed() < 20000) {
        AskMonitorWatchesDrives(std::vector<std::string>{});  // the drive query flushes what waits
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        os::ReadWholeFile(folder + "ShortCuts.Txt", shortcuts);
    }
    EXPECT_NE(shortcuts.find(line + "\r\n"), std::string::npos) << shortcuts << m.Err();
    EXPECT_EQ(os::FileSizeOf(folder + "RenamedList.Txt"), 0);
    ASSERT_TRUE(core::PostToInstance(MonitorWindow(), MonitorMessage(), kCommandQuit, 0));
    EXPECT_EQ(m.WaitEnd(), 0) << m.Err();
}

TEST(MonitorProcess, WithAutoLoadingOffAStartedMonitorRemovesItsEntryAndEnds) {
    os::ForceDirectories(os::SettingsFolder());
    ASSERT_TRUE(core::IniWriteInteger(os::SettingsFolder(), kMonitorSection, kMonitorAutoLoadKey, 2));
    ASSERT_TRUE(
        os::CreateShortcut(ZARNELL_PROGRAM, {"/Monitor"}, MonitorStartupShortcut(), kStartupDescription));
    ASSERT_TRUE(MonitorStartupEntryExists());
    Zarnell m({"/Monitor"});
    EXPECT_EQ(m.WaitEnd(), 0) << m.Err();
    EXPECT_FALSE(MonitorStartupEntryExists());
}

}  // namespace
}  // namespace monitor
