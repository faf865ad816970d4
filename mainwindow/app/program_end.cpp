// program_end.cpp — the termination signal through a self-pipe, and Qt's session and quit signals.
#include "mainwindow/app/program_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cerrno>

namespace app {

namespace {

// The write end of the pipe, for the signal handler: a handler can reach nothing else. -1 while
// no ProgramEnd is installed.
std::atomic<int> signalPipeWrite{-1};

extern "C" void OnTerminationSignal(int) {
    const int saved = errno;
    const int fd = signalPipeWrite.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Modal windows left open are closed one round at a time before the main window's close runs;
// a window that refuses to go does not hold the end up for longer than this many rounds.
constexpr int kModalRounds = 20;
// A close the window refuses while it is busy (its deferred start-up, a show) is asked again
// this often, this many times; the last time it closes even while busy.
constexpr int kBusyRetryMs = 100;
constexpr int kBusyTries = 30;

}  // namespace

struct ProgramEnd::Impl {
    ProgramEndActions actions;
    int pipe[2] = {-1, -1};
    struct sigaction previous {};
    bool handlerInstalled = false;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QObject> context;  // owns the connections to the application's signals
    int signalsSeen = 0;

    void CloseNow(int round, int tries = 0) {
        if (actions.closed && actions.closed()) return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && round < kModalRounds) {
            modal->close();
            QTimer::singleShot(0, context.get(), [this, round, tries] { CloseNow(round + 1, tries); });
            return;
        }
        const bool last = tries >= kBusyTries;
        if (actions.closeWithoutQuestions) actions.closeWithoutQuestions(last);
        // The window was busy (a question closed above may have been asked by its start-up,
        // which then goes on): ask again, closing what it opened meanwhile.
        if (!last && actions.closed && !actions.closed())
            QTimer::singleShot(kBusyRetryMs, context.get(), [this, tries] { CloseNow(0, tries + 1); });
    }
};

ProgramEnd::ProgramEnd(ProgramEndActions actions) : impl_(std::make_unique<Impl>()) {
    impl_->actions = std::move(actions);
    impl_->context = std::make_unique<QObject>();
    if (::pipe2(impl_->pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalPipeWrite.store(impl_->pipe[1]);
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        impl_->handlerInstalled = ::sigaction(SIGTERM, &action, &impl_->previous) == 0;
        impl_->notifier = std::make_unique<QSocketNotifier>(impl_->pipe[0], QSocketNotifier::Read);
        QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, impl_->context.get(), [this] {
            char buffer[64];
            while (::read(impl_->pipe[0], buffer, sizeof buffer) > 0) {
            }
            TerminationRequested();
        });
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, impl_->context.get(),
                         [this](QSessionManager&) { CommitData(); });
    }
    if (auto* core = QCoreApplication::instance())
        QObject::connect(core, &QCoreApplication::aboutToQuit, impl_->context.get(),
                         [this] { AboutToQuit(); });
}

ProgramEnd::~ProgramEnd() {
    if (impl_->handlerInstalled) ::sigaction(SIGTERM, &impl_->previous, nullptr);
    signalPipeWrite.store(-1);
    impl_->notifier.reset();
    for (int fd : impl_->pipe)
        if (fd >= 0) ::close(fd);
}

void ProgramEnd::TerminationRequested() {
    ++impl_->signalsSeen;
    impl_->CloseNow(0);
}

void ProgramEnd::CommitData() {
    if (impl_->actions.closed && impl_->actions.closed()) return;
    if (impl_->actions.writeBack) impl_->actions.writeBack();
}

void ProgramEnd::AboutToQuit() {
    if (impl_->actions.closed && impl_->actions.closed()) return;
    if (impl_->actions.closeWithoutQuestions) impl_->actions.closeWithoutQuestions(true);
}

int ProgramEnd::SignalsSeen() const {
    return impl_->signalsSeen;
}

}  // namespace app
