// step_wait_test.cpp — the step wait on a fake clock: slices, and how soon a request is seen.
#include <gtest/gtest.h>

#include "mainwindow/model/transitions/step_wait.h"

namespace transitions {
namespace {

// Time moves only by sleeping; a request "arrives" with the events processed after `requestAt`.
struct FakeLoop {
    std::int64_t now = 0;
    std::int64_t requestAt = -1;
    bool queued = false;
    std::int64_t seenAt = -1;
    int sleeps = 0;
    StepWaitPorts Ports() {
        return {[this] {
                    if (requestAt >= 0 && now >= requestAt) queued = true;
                },
                [this] {
                    if (queued && seenAt < 0) seenAt = now;
                    return queued;
                },
                [this](int ms) {
                    now += ms;
                    ++sleeps;
                },
                [this] { return now; }};
    }
};

TEST(WaitTransitionStep, SleepsInFiveMillisecondSlices) {
    FakeLoop loop;
    EXPECT_FALSE(WaitTransitionStep(25, loop.Ports()));
    EXPECT_EQ(loop.now, 25);
    EXPECT_EQ(loop.sleeps, 5);
    FakeLoop one;
    EXPECT_FALSE(WaitTransitionStep(1, one.Ports()));
    EXPECT_EQ(one.sleeps, 1);
}

TEST(WaitTransitionStep, ARequestMadeDuringTheWaitIsSeenWithinASlice) {
    for (std::int64_t at : {0, 3, 12, 24}) {
        SCOPED_TRACE(at);
        FakeLoop loop;
        loop.requestAt = at;
        EXPECT_TRUE(WaitTransitionStep(25, loop.Ports()));
        EXPECT_LE(loop.seenAt - at, kStepWaitSliceMs);
    }
}

}  // namespace
}  // namespace transitions
