// monitor_run.cpp — the monitor's command hook, start-up check and termination check.
#include "monitor/monitor_run.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <thread>

#include "core/base/program_globals.h"
#include "core/base/shared_requests.h"
#include "core/base/windows_version.h"
#include "core/files/rename_monitor_slots.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_settings.h"
#include "platform/os/file_queries.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace monitor {

MonitorHooks MonitorSlots;

namespace {

volatile std::sig_atomic_t gSignalWrite = -1;

void OnEndSignal(int) {
    if (gSignalWrite < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalWrite, &byte, 1);
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// SIGTERM, SIGHUP and SIGINT become a byte on a pipe that the event loop reads, so the
// termination check runs on the user-interface thread.
struct MonitorRun::SignalPipe {
    UniqueFd reader, writer;  // the two ends of the socket pair
    struct sigaction previous[std::size(kEndSignals)]{};
    std::unique_ptr<QSocketNotifier> notifier;

    bool Open(std::function<void()> onSignal) {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return false;
        reader.Reset(fds[0]);
        writer.Reset(fds[1]);
        gSignalWrite = writer.Get();
        struct sigaction sa {};
        sa.sa_handler = OnEndSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
            ::sigaction(kEndSignals[i], &sa, &previous[i]);
        notifier = std::make_unique<QSocketNotifier>(reader.Get(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, onSignal] {
            char buf[16];
            while (::read(reader.Get(), buf, sizeof buf) > 0) {
            }
            onSignal();
        });
        return true;
    }
    ~SignalPipe() {
        if (!reader.Valid()) return;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
            ::sigaction(kEndSignals[i], &previous[i], nullptr);
        gSignalWrite = -1;
        notifier.reset();  // before the ends close with the members
    }
};

MonitorRun::MonitorRun(bool manualLoad, bool showWindow) : manualLoad_(manualLoad), showWindow_(showWindow) {}

MonitorRun::~MonitorRun() = default;

bool MonitorRun::Start() {
    listener_ = std::make_unique<core::SharedRequestListener>(core::kMonitorBlockName);
    if (!listener_->Listen()) return false;
    // "/SHOW" of a second monitor asks this one for its window.
    listener_->AcceptMessage(kShowMonitorMessage);
    listener_->OnMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        HandleMessage(msg, wParam, lParam);
    };
    listener_->OnActivate = [] {
        if (MonitorSlots.ActivateWindow) MonitorSlots.ActivateWindow();
    };
    listener_->WatchInEventLoop();

    socketTimer_ = std::make_unique<QTimer>();  // also the context of the connections below
    signals_ = std::make_unique<SignalPipe>();
    signals_->Open([this] { RequestEnd(); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::commitDataRequest, socketTimer_.get(),
                         [this](QSessionManager&) { RequestEnd(); });

    // A monitor whose session is gone ends: its socket was removed or replaced (the runtime
    // folder went, so no viewer can find it) or the user's home folder no longer exists.
    const std::string path = listener_->SocketPath();
    const ino_t inode = InodeOf(path);
    const std::string home = os::HomeFolder();
    QObject::connect(socketTimer_.get(), &QTimer::timeout, [this, path, inode, home] {
        if (!ending_ && (InodeOf(path) != inode || !os::DirectoryExists(home))) RequestEnd();
    });
    socketTimer_->start(sessionCheckMs);

    // TimerUpdateQX: while no viewer runs the monitor applies the journal itself.
    updateQXTimer_ = std::make_unique<QTimer>();
    QObject::connect(updateQXTimer_.get(), &QTimer::timeout, [this] {
        if (!ending_ && MonitorSlots.UpdateQX) MonitorSlots.UpdateQX();
    });
    if (updateQXOn_) updateQXTimer_->start(updateQXMs);

    if (showWindow_ && MonitorSlots.ShowWindow) MonitorSlots.ShowWindow();
    QTimer::singleShot(0, socketTimer_.get(), [this] {
        if (!os::DirectoryExists(os::HomeFolder()))
            RequestEnd();
        else
            StartUpCheck();
    });
    return true;
}

void MonitorRun::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kShowMonitorMessage) {
        if (MonitorSlots.ShowWindow) MonitorSlots.ShowWindow();
        return;
    }
    switch (DecodeMonitorCommand(msg, wParam, lParam, MonitorMessage(), core::IsBefore2000())) {
        case MonitorAction::Quit:
            RequestEnd();
            break;
        case MonitorAction::LoadMemo:
            if (MonitorSlots.LoadMemo) MonitorSlots.LoadMemo();
            break;
        case MonitorAction::AutoFixOn:
        case MonitorAction::AutoFixOff:
            if (MonitorSlots.SetAutoFix) MonitorSlots.SetAutoFix(lParam == 1);
            break;
        case MonitorAction::SignalFlag:
            core::SignalSharedFlag(core::kMonitorBlockName);
            break;
        case MonitorAction::AnswerDrives:
            AnswerDrives();
            break;
        case MonitorAction::None:
            break;
    }
}

void MonitorRun::AnswerDrives() {
    std::vector<std::string> roots =
        MonitorSlots.WatchedRoots ? MonitorSlots.WatchedRoots() : std::vector<std::string>{};
    // A plain wait: handling other messages here would let a second asker's message replace the
    // block being answered.
    if (driveReplyDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(driveReplyDelayMs));
    if (MonitorSlots.ProcessImportantRenameMessages) MonitorSlots.ProcessImportantRenameMessages();
    if (MonitorSlots.FlushData) MonitorSlots.FlushData();
    core::SharedRequest request;
    core::AnswerSharedRequest(core::kMonitorBlockName, request, FormatDriveReply(std::move(roots)));
}

void MonitorRun::StartUpCheck() {
    if (ending_) return;
    const int sc = GetMonitorSC();
    const int al = GetMonitorAL();
    if (core::IsWin2000OrLater()) {
        if (al == core::kMonitorStateOff) {
            bool quit = false;
            DeleteFromStartUp(nullptr, quit);
            RequestEnd();
            return;
        }
        if (sc == core::kMonitorStateOff && MonitorSlots.SetAutoFix) MonitorSlots.SetAutoFix(false);
    } else if (sc == core::kMonitorStateOff) {
        RequestEnd();
        return;
    }
    if (!manualLoad_ && MonitorSlots.ShowCountdown) MonitorSlots.ShowCountdown();
}

void MonitorRun::EnableUpdateQX(bool on) {
    updateQXOn_ = on;
    if (!updateQXTimer_) return;  // Start starts it when it is on
    if (on)
        updateQXTimer_->start(updateQXMs);
    else
        updateQXTimer_->stop();
}

bool MonitorRun::UpdateQXEnabled() const {
    return updateQXOn_;
}

void MonitorRun::RequestEnd() {
    if (ending_) return;
    ending_ = true;
    // The termination check: renames seen so far into the journal (those the watcher threads
    // still queue among them), the journal applied when no viewer runs, the tray icon away, the
    // shortcut store brought up to date.
    if (MonitorSlots.TakeQueuedChanges) MonitorSlots.TakeQueuedChanges();
    if (MonitorSlots.FlushData) MonitorSlots.FlushData();
    if (MonitorSlots.UpdateQX) MonitorSlots.UpdateQX();
    if (MonitorSlots.RemoveTrayIcon) MonitorSlots.RemoveTrayIcon();
    if (autoFixAtEnd && MonitorSlots.UpdateShortcutsAtEnd) MonitorSlots.UpdateShortcutsAtEnd();
    if (onEnd)
        onEnd();
    else
        Application->Terminate();
}

int RunMonitor(bool manualLoad, bool showWindow, const MonitorWindowMaker& makeWindow) {
    // The monitor runs for the whole session: it keeps no folder of a drive busy.
    if (!core::TempFolder.empty() && ::chdir(core::TempFolder.c_str()) != 0) {
        // it stays in the folder it was started in
    }
    MonitorRun run(manualLoad, showWindow);
    const std::unique_ptr<TForm> window = makeWindow ? makeWindow(run, manualLoad) : nullptr;
    if (!run.Start()) return 0;  // another monitor took the socket: it is the one
    Application->Run();
    return 0;
}

}  // namespace monitor
