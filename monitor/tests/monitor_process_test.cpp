// monitor_process_test.cpp — real zarnell monitors under this test's private HOME and runtime
// folder: one monitor per user, the asker against it, the quit command, SIGTERM, and a monitor
// started while auto-loading is off.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include "core/base/shared_requests.h"
#include "core/settings/settings_store.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_settings.h"
#include "platform/os/file_queries.h"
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
    explicit Zarnell(const QStringList& args) { process_.start(QString::fromUtf8(ZARNELL_PROGRAM), args); }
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
