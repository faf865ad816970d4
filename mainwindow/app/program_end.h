// program_end.h — the one road of a normal end of the viewer. Whatever ends it — File > Exit,
// the window's close box, a termination signal (SIGTERM, as a log-out or `kill` sends), or the
// session's end announced through Qt (commitDataRequest, then aboutToQuit) — goes through the
// main window's close, so that the settings, the recent lists and the thumbnail cache are
// written the same way each time.
//
// The signal is caught by a handler that only writes a byte into a pipe; the pipe's read end is
// watched by a QSocketNotifier, so the close itself runs in the event loop, never inside the
// signal handler.
#pragma once

#include <functional>
#include <memory>

namespace app {

struct ProgramEndActions {
    // A termination signal: the close of File > Exit without questions. `evenWhileBusy` when the
    // message loop is ending (aboutToQuit) and a refused close would never come back.
    std::function<void(bool evenWhileBusy)> closeWithoutQuestions;
    // The session is about to end: write back what a close writes, and go on running.
    std::function<void()> writeBack;
    // True once the close has run (aboutToQuit then has nothing left to do).
    std::function<bool()> closed;
};

class ProgramEnd {
public:
    // Installs the SIGTERM handler and connects to the application's session and quit signals.
    // One at a time per process.
    explicit ProgramEnd(ProgramEndActions actions);
    // Puts back the signal's earlier handling.
    ~ProgramEnd();
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    // What each way of ending runs (the signal's notifier and Qt's signals call these).
    void TerminationRequested();
    void CommitData();
    void AboutToQuit();

    // Signals received so far.
    int SignalsSeen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
