// runner_test.cpp — every effect run end to end: the waits, the final frame, aborts, zoom mode.
#include <gtest/gtest.h>

#include <random>

#include "mainwindow/model/transitions/runner.h"
#include "mainwindow/model/transitions/tests/frames.h"

namespace transitions {
namespace {

using testing::GuardedFrame;
using testing::RecordingHost;

UniformSource Seeded(unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*rng); };
}

// The waits of one complete run, worked out by hand for each area (not counting the
// closing 1 ms wait): Fade 6 passes of (H - 1) div (H div 3 + 1) + 1 waits; wipes
// H div (H div 32 + 1) + 1 (W for the column wipes); Fizzle one per started 200 blocks.
struct WaitCase {
    int w, h;
    int fade, rowWipes, columnWipes, fizzle;
};
const WaitCase kWaitCases[] = {
    {1, 1, 6, 2, 2, 1},          // Fizzle: 2 x 2 blocks
    {7, 5, 18, 6, 8, 1},         // 8 x 6 blocks of 1 pixel
    {801, 601, 18, 32, 31, 25},  // strips of 19 rows, 26 columns; blocks of 10: 81 x 61
};

int ExpectedWaits(const WaitCase& c, int effect) {
    switch (static_cast<Effect>(effect)) {
        case Effect::Fade:
            return c.fade;
        case Effect::WipeDown:
        case Effect::WipeUp:
            return c.rowWipes;
        case Effect::WipeRight:
        case Effect::WipeLeft:
            return c.columnWipes;
        case Effect::Fizzle:
            return c.fizzle;
        case Effect::FizzledGrid:
            return 9;
        case Effect::Blend:
            return 3;
        default:
            return 21;
    }
}

int WaitLength(int effect) {
    switch (static_cast<Effect>(effect)) {
        case Effect::WipeDown:
        case Effect::WipeUp:
        case Effect::WipeRight:
        case Effect::WipeLeft:
            return 20;
        case Effect::SlideRuleHorizontal:
        case Effect::SlideRuleVertical:
            return 30;
        case Effect::FizzledGrid:
        case Effect::Blend:
            return 50;
        default:
            return 25;
    }
}

TEST(RunTransition, EveryEffectEndsOnTheComposedFrameWithItsWaitsAndWritesOnlyTheArea) {
    const BlendTable table;
    for (const auto& c : kWaitCases) {
        // A picture smaller than the area, centred on a tile.
        GuardedFrame tile(c.w + 3, c.h + 2), picture(std::max(1, c.w / 2), std::max(1, c.h / 3));
        tile.Fill(testing::OldPattern);
        picture.Fill(testing::NextPattern);
        for (int effect = 1; effect < kEffectCount; ++effect) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " " << EffectName(effect));
            GuardedFrame work(c.w, c.h), area(c.w, c.h);
            ComposeFrame(work.View(), {1, tile.View()}, picture.View());
            area.Fill([](int x, int y, int ch) { return static_cast<std::uint8_t>(x + y + ch); });
            RecordingHost host;
            const auto result = RunTransition({effect, area.View(), work.View(), &table, Seeded(1)}, host);
            EXPECT_EQ(result, TransitionResult::Completed);
            EXPECT_TRUE(SamePixels(area.View(), work.View()));
            EXPECT_TRUE(area.GuardsIntact());
            EXPECT_TRUE(work.GuardsIntact());
            ASSERT_EQ(static_cast<int>(host.waits.size()), ExpectedWaits(c, effect) + 1);
            for (std::size_t i = 0; i + 1 < host.waits.size(); ++i)
                ASSERT_EQ(host.waits[i], WaitLength(effect));
            EXPECT_EQ(host.waits.back(), 1);
        }
    }
}

TEST(ComposeFrame, CentresThePictureOnTheBackground) {
    GuardedFrame tile(12, 12), picture(4, 3), area(9, 7);
    tile.Fill(testing::OldPattern);
    picture.Fill(testing::NextPattern);
    ComposeFrame(area.View(), {0, tile.View()}, picture.View());
    // At ((9 - 4) div 2, (7 - 3) div 2) = (2, 2).
    EXPECT_EQ(testing::PixelAt(area.View(), 2, 2), testing::PixelAt(picture.View(), 0, 0));
    EXPECT_EQ(testing::PixelAt(area.View(), 5, 4), testing::PixelAt(picture.View(), 3, 2));
    EXPECT_EQ(testing::PixelAt(area.View(), 1, 2), testing::PixelAt(tile.View(), 1, 2));
    EXPECT_EQ(testing::PixelAt(area.View(), 6, 4), testing::PixelAt(tile.View(), 6, 4));
    ComposeFrame(area.View(), {2, tile.View()}, picture.View());  // black surround
    EXPECT_EQ(testing::PixelAt(area.View(), 1, 2), 0u);
    area.Fill(testing::NextPattern);
    const Frame before(area.View());
    FillViewBackground(area.View(), {7, tile.View()});  // an unknown value leaves the area
    EXPECT_TRUE(SamePixels(area.View(), before.View()));
    EXPECT_TRUE(area.GuardsIntact());
    // A picture larger than the area is cut at its edges.
    GuardedFrame big(20, 20), small(5, 5);
    big.Fill(testing::NextPattern);
    ComposeFrame(small.View(), {2, {}}, big.View());
    EXPECT_EQ(testing::PixelAt(small.View(), 0, 0), testing::PixelAt(big.View(), 7, 7));
    EXPECT_TRUE(small.GuardsIntact());
}

TEST(RunTransition, AnAbortKeepsTheOldFrameAndDrawsNoMore) {
    const BlendTable table;
    for (int effect = 2; effect < kEffectCount; ++effect) {
        SCOPED_TRACE(EffectName(effect));
        GuardedFrame work(30, 20), area(30, 20);
        work.Fill(testing::NextPattern);
        area.Fill(testing::OldPattern);
        const Frame old(area.View());
        RecordingHost host;
        host.abortAtWait = 1;  // the second wait
        EXPECT_EQ(RunTransition({effect, area.View(), work.View(), &table, Seeded(3)}, host),
                  TransitionResult::Aborted);
        EXPECT_TRUE(SamePixels(area.View(), old.View()));
        EXPECT_EQ(host.waits.size(), 3u);  // the two step waits and the closing one
        EXPECT_EQ(host.waits.back(), 1);
        // Wipes and Fizzle wait before drawing, the others after: one or two steps were shown.
        const bool waitsFirst = effect <= static_cast<int>(Effect::Fizzle);
        EXPECT_EQ(host.presents, waitsFirst ? 1 : 2);
    }
}

TEST(RunTransition, AnAbortedFadeStaysPartlyBlended) {
    const BlendTable table;
    GuardedFrame work(6, 9), area(6, 9);
    work.Fill(testing::NextPattern);
    area.Fill(testing::OldPattern);
    const Frame old(area.View());
    RecordingHost host;
    host.abortAtWait = 4;  // in the second pass, before its second part
    EXPECT_EQ(RunTransition({1, area.View(), work.View(), &table, {}}, host), TransitionResult::Aborted);
    EXPECT_FALSE(SamePixels(area.View(), old.View()));
    EXPECT_FALSE(SamePixels(area.View(), work.View()));
    // Rows 0-3 blended twice, the rest once (s = 4).
    const BlendTable& t = table;
    const int o = old.View().Row(5)[0], n = work.View().Row(5)[0];
    EXPECT_EQ(area.View().Row(5)[0], t.At(2, n, o));
    const int o0 = old.View().Row(0)[0], n0 = work.View().Row(0)[0];
    EXPECT_EQ(area.View().Row(0)[0], t.At(3, n0, t.At(2, n0, o0)));
    EXPECT_EQ(host.presents, 1);  // only the first pass was shown
}

TEST(RunTransition, ZoomModeDrawsNothing) {
    const BlendTable table;
    for (int effect = 0; effect < kEffectCount; ++effect) {
        GuardedFrame work(8, 8), area(8, 8);
        work.Fill(testing::NextPattern);
        area.Fill(testing::OldPattern);
        const Frame old(area.View());
        RecordingHost host;
        host.zoom = true;
        EXPECT_EQ(RunTransition({effect, area.View(), work.View(), &table, {}}, host),
                  TransitionResult::Skipped);
        EXPECT_TRUE(SamePixels(area.View(), old.View()));
        EXPECT_TRUE(host.waits.empty());
        EXPECT_EQ(host.presents, 0);
    }
}

TEST(RunTransition, NoneRedrawsAtOnceAndBadFramesFail) {
    GuardedFrame work(8, 8), area(8, 8), other(8, 7);
    work.Fill(testing::NextPattern);
    area.Fill(testing::OldPattern);
    RecordingHost host;
    EXPECT_EQ(RunTransition({0, area.View(), work.View(), nullptr, {}}, host), TransitionResult::Completed);
    EXPECT_TRUE(SamePixels(area.View(), work.View()));
    EXPECT_TRUE(host.waits.empty());
    EXPECT_EQ(host.presents, 1);
    EXPECT_EQ(RunTransition({3, area.View(), other.View(), nullptr, {}}, host), TransitionResult::Failed);
    EXPECT_EQ(RunTransition({1, other.View(), other.View(), nullptr, {}}, host), TransitionResult::Failed);
}

}  // namespace
}  // namespace transitions
