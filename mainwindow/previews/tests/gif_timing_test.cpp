// gif_timing_test.cpp — the GIF player's frame intervals, speed positions and closing steps.
#include <gtest/gtest.h>

#include "mainwindow/previews/gif_timing.h"

using namespace mainwindow;

namespace {

struct IntervalCase {
    int delay;
    bool userInput;
    double factor;
    int interval;
};
const IntervalCase kIntervals[] = {
    {100, false, 1.0, 100},
    {100, false, GifSpeedFactor(2), 25},    // the fastest position
    {100, false, GifSpeedFactor(-2), 400},  // the slowest position
    {0, true, 1.0, 5000},                   // waits for the user
    {0, true, kFastForwardFactor, 1},       // ... but not during fast-forward
    {0, false, 1.0, 1},
    {3, false, 0.25, 1},    // trunc(0.75) = 0 becomes 1
    {100, true, 1.0, 100},  // the flag alone changes nothing
    {250, false, kFastForwardFactor, 1},
    {-20, false, 1.0, 1},  // a negative delay from a bad file
};

TEST(GifTiming, FrameIntervalsFollowDelayFactorAndFlag) {
    for (const auto& c : kIntervals) {
        SCOPED_TRACE(std::to_string(c.delay) + " x " + std::to_string(c.factor));
        EXPECT_EQ(GifFrameInterval(c.delay, c.userInput, c.factor), c.interval);
    }
}

TEST(GifTiming, SpeedPositionsGiveTheirFactors) {
    const std::pair<int, double> kFactors[] = {{-2, 4.0}, {-1, 2.0}, {0, 1.0},
                                               {1, 0.5},  {2, 0.25}, {7, 0.25}};
    for (const auto& [position, factor] : kFactors)
        EXPECT_DOUBLE_EQ(GifSpeedFactor(position), factor) << position;
}

TEST(GifTiming, ASpeedChangeRescalesTheRunningInterval) {
    // 100 ms at normal speed, moved to position 2 and then to -1.
    const int delay = GifUnscaledDelay(100, 1.0);
    EXPECT_EQ(delay, 100);
    EXPECT_EQ(GifScaledInterval(delay, GifSpeedFactor(2)), 25);
    EXPECT_EQ(GifUnscaledDelay(25, GifSpeedFactor(2)), 100);
    EXPECT_EQ(GifScaledInterval(GifUnscaledDelay(25, 0.25), GifSpeedFactor(-1)), 200);
    // During fast-forward there is no delay to take back; the new interval is 1.
    EXPECT_EQ(GifUnscaledDelay(1, kFastForwardFactor), 0);
    EXPECT_EQ(GifScaledInterval(0, 4.0), 1);
}

TEST(GifTiming, KeysAndWheelGiveTheirSteps) {
    EXPECT_EQ(GifKeyStep(GifNavKey::Escape), 0);
    EXPECT_EQ(GifKeyStep(GifNavKey::Left), -1);
    EXPECT_EQ(GifKeyStep(GifNavKey::Up), -1);
    EXPECT_EQ(GifKeyStep(GifNavKey::Right), 1);
    EXPECT_EQ(GifKeyStep(GifNavKey::Down), 1);
    EXPECT_EQ(GifKeyStep(GifNavKey::PageUp), -5);
    EXPECT_EQ(GifKeyStep(GifNavKey::PageDown), 5);
    EXPECT_EQ(GifWheelStep(120), -1);
    EXPECT_EQ(GifWheelStep(360), -1);
    EXPECT_EQ(GifWheelStep(-120), 1);
    EXPECT_FALSE(GifWheelStep(60).has_value());
    EXPECT_FALSE(GifWheelStep(-119).has_value());
}

}  // namespace
