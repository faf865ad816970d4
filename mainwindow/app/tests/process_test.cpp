// process_test.cpp — real zarnell processes (offscreen, the tests' private runtime folder)
// against a fake running viewer: this test process holding the viewer's lock and listening at
// its socket.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include "core/base/shared_requests.h"
#include "core/files/file_kinds.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/first_run.h"
#include "core/settings/settings_store.h"
#include "mainwindow/app/start_up.h"
#include "platform/os/file_queries.h"
#include "platform/os/named_mutex.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/registry.h"

#ifndef ZARNELL_PROGRAM
#define ZARNELL_PROGRAM "zarnell"
#endif

namespace app {
namespace {

std::string ZarnellPath() {
    return QFileInfo(QString::fromUtf8(ZARNELL_PROGRAM)).canonicalFilePath().toStdString();
}

// A running viewer: holds "VexorZarnellMutex", answers the ping and takes the request.
class FakeViewer {
public:
    FakeViewer() : listener_(core::kViewerBlockName) {
        EXPECT_TRUE(mutex_.TryLock());
        EXPECT_TRUE(listener_.Listen());
        listener_.OnMessage = [this](UINT, WPARAM wParam, LPARAM) {
            if (wParam == core::kSharedPing) core::SignalSharedFlag(core::kViewerBlockName);
            if (wParam == core::kSharedRequest) {
                core::SharedRequest request;
                if (core::AnswerSharedRequest(core::kViewerBlockName, request, ""))
                    requests.push_back(request);
            }
        };
    }
    void Poll(int ms) { listener_.Poll(ms); }
    std::vector<core::SharedRequest> requests;

private:
    os::NamedMutex mutex_{core::kViewerMutexName};
    core::SharedRequestListener listener_;
};

struct ProcessRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs zarnell, serving the fake viewer (when given) while it runs and, for a copy that
// relaunched itself, until `wantRequests` requests came or 20 s passed.
ProcessRun RunZarnell(const std::vector<std::string>& args, FakeViewer* viewer = nullptr,
                      const std::vector<std::pair<const char*, const char*>>& env = {},
                      std::size_t wantRequests = 0) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    process.start(QString::fromUtf8(ZARNELL_PROGRAM), list);
    ProcessRun run;
    if (!process.waitForStarted(10000)) return run;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        if (viewer) viewer->Poll(20);
        process.waitForFinished(viewer ? 5 : 100);
    }
    while (viewer && viewer->requests.size() < wantRequests && clock.elapsed() < 30000) viewer->Poll(50);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        ADD_FAILURE() << "zarnell did not end";
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(ZarnellProcess, WithoutARunningCopyTheViewerRunsAndHoldsTheViewerLock) {
    // Auto-loading off: the viewer starts no monitor, which would outlive this test.
    os::ForceDirectories(os::SettingsFolder());
    ASSERT_TRUE(core::IniWriteInteger(os::SettingsFolder(), "Monitor", "MonitorAutoLoadState", 2));
    QProcess process;
    process.start(QString::fromUtf8(ZARNELL_PROGRAM), {});
    ASSERT_TRUE(process.waitForStarted(10000));
    // The viewer holds "VexorZarnellMutex" while its window runs.
    bool held = false;
    QElapsedTimer clock;
    clock.start();
    while (!held && clock.elapsed() < 20000 && process.state() == QProcess::Running) {
        os::NamedMutex probe(core::kViewerMutexName);
        held = !probe.TryLock();
        if (!held) probe.Unlock();
        process.waitForFinished(100);
    }
    EXPECT_TRUE(held) << process.readAllStandardError().toStdString();
    process.waitForFinished(1000);
    EXPECT_EQ(process.state(), QProcess::Running) << "the viewer ended by itself";
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(2000);
}

TEST(ZarnellProcess, APathWithABlankArrivesAtTheRunningCopyAsOneArgument) {
    FakeViewer viewer;
    const ProcessRun r = RunZarnell({"/tmp/a b/c.jpg"}, &viewer);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(viewer.requests.size(), 1u);
    EXPECT_EQ(viewer.requests[0], (core::SharedRequest{ZarnellPath(), "/tmp/a b/c.jpg"}));
}

TEST(ZarnellProcess, ASecondMonitorEndsSilently) {
    os::NamedMutex running(core::kMonitorMutexName);
    ASSERT_TRUE(running.TryLock());
    const ProcessRun second = RunZarnell({"/MONITOR"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.err.find(core::kMonitorNotBuiltText), std::string::npos) << second.err;
}

TEST(ZarnellProcess, VistaClassRelaunchesOnceWithTheSameParameters) {
    {
        // The uninstall entry already carries the switch, so the start asks nothing.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(core::UninstallEntryKey(core::kUninstallEntryName), true));
        reg.WriteString(core::kUninstallCommandValue, ZarnellPath() + " " + core::kUninstallSwitch);
    }
    // Auto-loading off: no autostart entry to add (its message would wait for an answer).
    os::ForceDirectories(os::SettingsFolder());
    ASSERT_TRUE(core::IniWriteInteger(os::SettingsFolder(), "Monitor", "MonitorAutoLoadState", 2));
    FakeViewer viewer;
    const ProcessRun r = RunZarnell({"/tmp/a b/c.jpg"}, &viewer, {{"K7_WINDOWS_CLASS", "7"}}, 1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The relaunched copy hands the same parameters over, once.
    ASSERT_EQ(viewer.requests.size(), 1u);
    EXPECT_EQ(viewer.requests[0], (core::SharedRequest{ZarnellPath(), "/tmp/a b/c.jpg"}));
    for (int i = 0; i < 20; ++i) viewer.Poll(25);
    EXPECT_EQ(viewer.requests.size(), 1u);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kAppCompatLayersKey));
    EXPECT_EQ(reg.ReadString(ZarnellPath()), kElevateLayer);
}

TEST(ZarnellProcess, TheBuiltProgramHasTheVersionOfItsVersionFile) {
    int major = -1, minor = -1, release = -1, build = -1;
    ASSERT_TRUE(core::GetFileVersionNumbers(ZarnellPath(), major, minor, release, build));
    EXPECT_GE(major, 0);
    EXPECT_GE(build, 0);
    int m = -1;
    EXPECT_FALSE(core::GetFileVersionNumbers("/nonexistent/zarnell", m, m, m, m));
    EXPECT_EQ(m, 0);
}

}  // namespace
}  // namespace app
