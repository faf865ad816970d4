// program_end_test.cpp — the roads into the one normal end: a SIGTERM reaches the close through the
// event loop (never inside the handler), the session's commit writes back and goes on, and the
// end of the message loop closes what is still open; a window left open by a question is closed
// before the close runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "mainwindow/app/program_end.h"

namespace app {
namespace {

struct Calls {
    int closes = 0;
    bool lastEvenWhileBusy = false;
    int writeBacks = 0;
    bool closed = false;
};

ProgramEndActions ActionsFor(Calls& calls) {
    return {.closeWithoutQuestions =
                [&calls](bool evenWhileBusy) {
                    ++calls.closes;
                    calls.lastEvenWhileBusy = evenWhileBusy;
                    calls.closed = true;
                },
            .writeBack = [&calls] { ++calls.writeBacks; },
            .closed = [&calls] { return calls.closed; }};
}

bool ProcessUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(ProgramEnd, ATerminationSignalRunsTheCloseFromTheEventLoop) {
    Calls calls;
    ProgramEnd end(ActionsFor(calls));
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(calls.closes, 0);  // the handler only wrote into the pipe
    ASSERT_TRUE(ProcessUntil([&] { return calls.closes > 0; }));
    EXPECT_FALSE(calls.lastEvenWhileBusy);
    EXPECT_EQ(end.SignalsSeen(), 1);
    // A second signal after the close finds nothing left to do.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessUntil([&] { return end.SignalsSeen() == 2; }));
    EXPECT_EQ(calls.closes, 1);
}

TEST(ProgramEnd, AQuestionLeftOpenIsClosedFirst) {
    Calls calls;
    ProgramEnd end(ActionsFor(calls));
    QDialog question;
    question.setModal(true);
    question.show();
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    end.TerminationRequested();
    EXPECT_EQ(calls.closes, 0);
    ASSERT_TRUE(ProcessUntil([&] { return calls.closes > 0; }));
    EXPECT_FALSE(question.isVisible());
}

TEST(ProgramEnd, ACloseRefusedWhileBusyIsAskedAgainAndAtLastClosesEvenWhileBusy) {
    for (const int refusals : {2, 1000}) {
        SCOPED_TRACE(refusals);
        Calls calls;
        ProgramEndActions actions = ActionsFor(calls);
        actions.closeWithoutQuestions = [&calls, refusals](bool evenWhileBusy) {
            ++calls.closes;
            calls.lastEvenWhileBusy = evenWhileBusy;
            calls.closed = evenWhileBusy || calls.closes > refusals;  // busy: the close is refused
        };
        ProgramEnd end(std::move(actions));
        end.TerminationRequested();
        ASSERT_TRUE(ProcessUntil([&] { return calls.closed; }));
        if (refusals == 2) {
            EXPECT_EQ(calls.closes, 3);
            EXPECT_FALSE(calls.lastEvenWhileBusy);
        } else {
            EXPECT_TRUE(calls.lastEvenWhileBusy);  // a window busy for good still ends
        }
    }
}

TEST(ProgramEnd, TheSessionsCommitWritesBackAndTheEndOfTheLoopCloses) {
    Calls calls;
    ProgramEnd end(ActionsFor(calls));
    end.CommitData();
    EXPECT_EQ(calls.writeBacks, 1);
    EXPECT_EQ(calls.closes, 0);
    // The session manager ends the loop without a close of the window: aboutToQuit closes it,
    // even while busy (the loop would never bring a refused close back).
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QApplication::exec();
    EXPECT_EQ(calls.closes, 1);
    EXPECT_TRUE(calls.lastEvenWhileBusy);
    // After the close, neither road does anything more.
    end.CommitData();
    end.AboutToQuit();
    EXPECT_EQ(calls.writeBacks, 1);
    EXPECT_EQ(calls.closes, 1);
}

}  // namespace
}  // namespace app
