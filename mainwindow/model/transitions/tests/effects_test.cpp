// effects_test.cpp — names, the blend table and the steps of the effects, by hand-worked cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "mainwindow/model/transitions/blend_table.h"
#include "mainwindow/model/transitions/effects.h"
#include "mainwindow/model/transitions/tests/frames.h"

namespace transitions {
namespace {

using testing::GuardedFrame;
using testing::PixelAt;

// The generator is held by a shared pointer, so copies of the returned source go on with one
// sequence instead of each replaying it from the seed. `n` must be at least 1, since the draw is
// from 0 .. n - 1.
UniformSource Seeded(unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*rng); };
}

// The old and next frames of one area, and the area itself holding the old frame.
struct Scene {
    GuardedFrame old, next, area;
    Scene(int w, int h) : old(w, h), next(w, h), area(w, h) {
        old.Fill(testing::OldPattern);
        next.Fill(testing::NextPattern);
        area.Fill(testing::OldPattern);
    }
    // These are views into the scene's own frames, so they must not outlive it.
    EffectFrames Frames() const { return {old.View(), next.View()}; }
    // Compares with the next frame at the same position. A pixel of the next frame that was
    // shifted or stretched to another place therefore usually answers false here; `FromNext` is
    // the test for those.
    bool IsNext(int x, int y) const { return PixelAt(area.View(), x, y) == PixelAt(next.View(), x, y); }
    bool IsOld(int x, int y) const { return PixelAt(area.View(), x, y) == PixelAt(old.View(), x, y); }
    // Old pattern bytes are below 0x80, next pattern bytes 0x80 or above: drawn from the
    // next frame, wherever from.
    bool FromNext(int x, int y) const { return (area.View().Row(y)[x * 3] & 0x80) != 0; }
    // Counts pixels that hold the next frame at their own position, so it suits effects that
    // uncover the next frame in place, not those that move it.
    int CountNext() const {
        int n = 0;
        for (int y = 0; y < area.View().height; ++y)
            for (int x = 0; x < area.View().width; ++x) n += IsNext(x, y);
        return n;
    }
};

// 25 names, numbered 0 .. 24. A number on either side of that range gives an empty name instead of
// failing.
TEST(EffectNames, AreTheEffectListInOrder) {
    const auto names = EffectNames();
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[0], "None");
    EXPECT_EQ(names[6], "Fizzle");
    EXPECT_EQ(names[17], "SlideRule Horizontal");
    EXPECT_EQ(names[19], "Fizzled Grid");
    EXPECT_EQ(names[24], "Blend");
    EXPECT_EQ(EffectName(25), "");
    EXPECT_EQ(EffectName(-1), "");
}

// The first argument is the source's share in tenths and the destination gets the rest, the sum
// being cut, not rounded: 7 tenths of 9 and 3 tenths of 255 make 828, and 828 div 10 is 82.
TEST(BlendTableTest, MixesSourceAndDestinationInTenths) {
    const BlendTable t;
    EXPECT_EQ(t.At(10, 200, 17), 200);
    EXPECT_EQ(t.At(1, 255, 0), 25);  // 255 / 10
    EXPECT_EQ(t.At(2, 255, 0), 51);
    EXPECT_EQ(t.At(7, 9, 255), 82);  // (63 + 765) / 10 = 82.8
    EXPECT_EQ(t.At(5, 1, 0), 0);     // toward zero
    EXPECT_EQ(t.At(5, 9, 0), 4);     // 45 div 10
    EXPECT_EQ(t.At(3, 0, 255), 178);  // 1785 div 10
    // The source byte selects a run of 256 entries and the destination byte the entry in it. Here
    // 300 + 350 = 650 gives 65; swapped indexes would give 150 + 700 = 850, so 85.
    EXPECT_EQ(t.Step(3)[100 * 256 + 50], (3 * 100 + 7 * 50) / 10);
}

TEST(RoundHalfEvenTest, GoesToTheEvenNeighbourOnHalves) {
    EXPECT_EQ(RoundHalfEven(1, 2), 0);
    EXPECT_EQ(RoundHalfEven(3, 2), 2);
    // 2.5 goes down to 2 while 1.5 above goes up to 2. Rounding halves upwards would give 3 here.
    EXPECT_EQ(RoundHalfEven(5, 2), 2);
    EXPECT_EQ(RoundHalfEven(7, 4), 2);
    EXPECT_EQ(RoundHalfEven(9, 8), 1);
    EXPECT_EQ(RoundHalfEven(36, 8), 4);  // 4.5
}

// 32 strips of 19 rows reach 608, 8 rows past the area, so the last strip has only 11 rows to draw
// (589 .. 599). The guard check shows that the cut rows are not written below the frame.
TEST(Wipes, UseNineteenRowStripsAtSixHundredRowsAndCutTheLast) {
    Scene s(20, 600);
    const EffectPlan plan(static_cast<int>(Effect::WipeDown), 20, 600, nullptr, {});
    ASSERT_EQ(plan.StepCount(), 32);
    EXPECT_EQ(plan.WaitCount(), 32);
    EXPECT_EQ(plan.Timing(0), (StepTiming{20, 0, true}));
    for (int j = 0; j < 31; ++j) plan.Draw(j, s.Frames(), s.area.View());
    EXPECT_TRUE(s.IsNext(0, 588));  // 31 strips of 19 rows
    EXPECT_TRUE(s.IsOld(0, 589));
    plan.Draw(31, s.Frames(), s.area.View());  // rows 589 .. 607, cut at 599
    EXPECT_TRUE(s.IsNext(19, 599));
    EXPECT_TRUE(s.area.GuardsIntact());

    // Wipe Up uses the same strips in reverse order, still counted from the top. Its first step is
    // thus the short strip from row 589; strips measured from the bottom would already have
    // covered row 588.
    Scene up(20, 600);
    const EffectPlan wipeUp(static_cast<int>(Effect::WipeUp), 20, 600, nullptr, {});
    wipeUp.Draw(0, up.Frames(), up.area.View());  // the last strip comes first
    EXPECT_TRUE(up.IsNext(0, 589));
    EXPECT_TRUE(up.IsOld(0, 588));
}

// An 800 x 600 area gives 800 / 10 + 1 = 81 columns and 61 rows of blocks. At 200 blocks a step,
// 4941 blocks need 25 steps, the last with 141.
TEST(Fizzle, DrawsEachOfTheBlocksOnceWithAWaitEveryTwoHundred) {
    Scene s(800, 600);
    const EffectPlan plan(static_cast<int>(Effect::Fizzle), 800, 600, nullptr, Seeded(42));
    ASSERT_EQ(plan.FizzleOrder().size(), 4941u);  // 61 rows of 81 blocks of 10 pixels
    EXPECT_EQ(plan.StepCount(), 25);
    EXPECT_EQ(plan.WaitCount(), 25);
    EXPECT_EQ(plan.Timing(24), (StepTiming{25, 0, true}));
    // Sorting a copy and comparing it with 0 .. 4940 shows that the order is a permutation: no
    // block is missing and none comes twice.
    std::vector<int> sorted = plan.FizzleOrder();
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(4941);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
    plan.Draw(0, s.Frames(), s.area.View());
    // Column 80 and row 60 lie wholly past the edges: their blocks draw nothing.
    const int inside =
        static_cast<int>(std::count_if(plan.FizzleOrder().begin(), plan.FizzleOrder().begin() + 200,
                                       [](int m) { return m % 81 < 80 && m / 81 < 60; }));
    // 81 + 61 - 1 = 141 blocks lie past the edges. At least one must be among the first 200, or
    // the count below would not show that such blocks draw nothing.
    EXPECT_LT(inside, 200);
    EXPECT_EQ(s.CountNext(), inside * 100);
    for (int step = 1; step < 25; ++step) plan.Draw(step, s.Frames(), s.area.View());
    EXPECT_EQ(s.CountNext(), 800 * 600);
    EXPECT_TRUE(s.area.GuardsIntact());
    // Another seed gives another order.
    const EffectPlan other(static_cast<int>(Effect::Fizzle), 800, 600, nullptr, Seeded(43));
    EXPECT_NE(other.FizzleOrder(), plan.FizzleOrder());
}

TEST(Grid, BlendDrawsAQuarterHalfAndThreeQuartersOfItsNineCells) {
    // 35 x 35: cells of 12 x 12.
    Scene s(35, 35);
    // The squares have sides of 3, 6 and 9 in cells of 12 and are centred, covering 4 .. 6, 3 .. 8
    // and 2 .. 10 of a cell. Each holds the one before, so the count after a step is that step's
    // squares alone: 81, 324, then 729. The third cell starts at 24 and its largest square ends at
    // 34, just inside the area.
    const EffectPlan plan(static_cast<int>(Effect::Blend), 35, 35, nullptr, {});
    ASSERT_EQ(plan.StepCount(), 3);
    EXPECT_EQ(plan.Timing(2), (StepTiming{0, 50, true}));
    const int kSides[] = {3, 6, 9};
    for (int t = 0; t < 3; ++t) {
        plan.Draw(t, s.Frames(), s.area.View());
        EXPECT_EQ(s.CountNext(), 9 * kSides[t] * kSides[t]) << "step " << t + 1;
    }
    // Step 1 at offset round(4.5) = 4 of the first cell, step 3 at round(1.5) = 2.
    Scene first(35, 35);
    plan.Draw(0, first.Frames(), first.area.View());
    EXPECT_TRUE(first.IsNext(4, 4));
    EXPECT_TRUE(first.IsNext(6, 6));
    EXPECT_TRUE(first.IsOld(3, 4));
    EXPECT_TRUE(first.IsOld(7, 6));
    EXPECT_TRUE(s.IsNext(2, 2));
    EXPECT_TRUE(s.IsOld(1, 2));
    // The rim of a cell is still old after the last step; `RunTransition` fills it in with its
    // closing copy of the next frame.
    EXPECT_TRUE(s.IsOld(11, 11));

    const EffectPlan fizzled(static_cast<int>(Effect::FizzledGrid), 35, 35, nullptr, {});
    EXPECT_EQ(fizzled.StepCount(), 9);
    EXPECT_EQ(fizzled.WaitCount(), 9);
}

// Six passes of three parts (rows 0-1, 2-3 and 4) make 18 steps. Only the last part of a pass is
// presented, so a half-blended pass is not shown.
TEST(Fade, BlendsSixPassesThroughTheTableAndShowsEachPassOnce) {
    const BlendTable table;
    Scene s(4, 5);  // s = 2: waits before rows 0, 2 and 4
    const EffectPlan plan(static_cast<int>(Effect::Fade), 4, 5, &table, {});
    ASSERT_EQ(plan.StepCount(), 18);
    EXPECT_EQ(plan.Timing(0), (StepTiming{25, 0, false}));
    EXPECT_EQ(plan.Timing(2), (StepTiming{25, 0, true}));
    // Byte 5 of row 3 is the red of pixel 1: 116 in the old frame, 226 in the next.
    int value = s.old.View().Row(3)[5];
    const int target = s.next.View().Row(3)[5];
    for (int step = 0; step < 18; ++step) {
        plan.Draw(step, s.Frames(), s.area.View());
        if (step % 3 == 1) {  // the part holding row 3
            // Each pass blends into the result of the pass before, with shares rising from 2 to 7
            // tenths. The value goes 116, 138, 164, 188, 207, 218, 223, which ends 3 short of 226.
            value = table.At(step / 3 + 2, target, value);
            EXPECT_EQ(s.area.View().Row(3)[5], value) << "pass " << step / 3;
        }
    }
    EXPECT_NE(value, target);  // a little of the old frame is left for the final copy
    EXPECT_LE(std::abs(value - target), 4);
    EXPECT_TRUE(s.area.GuardsIntact());
}

// Frame after step i, by hand: (effect, W, H, step, a pixel, whether it comes from the next frame).
struct PixelCase {
    Effect effect;
    int w, h, step, x, y;
    bool isNext;
};

// After step i a slide or shove has moved i x s pixels. At step 2 that is 6, so Slide Down has
// rows 0 .. 5 and row 6 is the first old one; Slide Up starts at row 34.
TEST(MovingEffects, PlaceTheFramesWhereTheTablesSay) {
    // 40 x 40: s = 3 for the slides, stretches and shoves; sx = sy = 2 for the zooms.
    const PixelCase kCases[] = {
        {Effect::SlideDown, 40, 40, 2, 0, 5, true},    {Effect::SlideDown, 40, 40, 2, 0, 6, false},
        {Effect::SlideUp, 40, 40, 2, 0, 34, true},     {Effect::SlideUp, 40, 40, 2, 0, 33, false},
        {Effect::SlideRight, 40, 40, 2, 5, 0, true},   {Effect::SlideLeft, 40, 40, 2, 33, 0, false},
        {Effect::StretchDown, 40, 40, 1, 9, 2, true},  {Effect::StretchDown, 40, 40, 1, 9, 3, false},
        {Effect::StretchLeft, 40, 40, 1, 37, 9, true}, {Effect::StretchLeft, 40, 40, 1, 36, 9, false},
        {Effect::ZoomIn, 40, 40, 1, 38, 38, true},     {Effect::ZoomIn, 40, 40, 1, 37, 38, false},
        {Effect::ZoomIn, 40, 40, 0, 20, 20, false},    {Effect::ShoveDown, 40, 40, 2, 0, 5, true},
        {Effect::ShoveDown, 40, 40, 2, 0, 6, false},   {Effect::ShoveLeft, 40, 40, 2, 34, 0, true},
        {Effect::ShoveLeft, 40, 40, 2, 33, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << EffectName(static_cast<int>(c.effect)) << " step " << c.step
                                          << " at " << c.x << "," << c.y);
        Scene s(c.w, c.h);
        const EffectPlan plan(static_cast<int>(c.effect), c.w, c.h, nullptr, {});
        // Steps run from 0 in order, as in `RunTransition`, because a step may build on what
        // earlier ones left in the area.
        for (int i = 0; i <= c.step; ++i) plan.Draw(i, s.Frames(), s.area.View());
        EXPECT_EQ(s.FromNext(c.x, c.y), c.isNext);
    }
}

// Both bring in the next frame bottom edge first, but treat the old one differently. The slide
// covers it, so row 6 stays row 6; the shove pushes it along, so row 39 shows old row 39 - 6 = 33.
TEST(MovingEffects, SlidesAndShovesMoveWholeRows) {
    Scene slide(4, 40), shove(4, 40);
    const EffectPlan down(static_cast<int>(Effect::SlideDown), 4, 40, nullptr, {});
    const EffectPlan push(static_cast<int>(Effect::ShoveDown), 4, 40, nullptr, {});
    for (int i = 0; i <= 2; ++i) {
        down.Draw(i, slide.Frames(), slide.area.View());
        push.Draw(i, shove.Frames(), shove.area.View());
    }
    // d = 6: the bottom six rows of the next frame on top.
    EXPECT_EQ(PixelAt(slide.area.View(), 1, 0), PixelAt(slide.next.View(), 1, 34));
    EXPECT_EQ(PixelAt(slide.area.View(), 1, 6), PixelAt(slide.old.View(), 1, 6));
    EXPECT_EQ(PixelAt(shove.area.View(), 1, 0), PixelAt(shove.next.View(), 1, 34));
    EXPECT_EQ(PixelAt(shove.area.View(), 1, 6), PixelAt(shove.old.View(), 1, 0));  // pushed down
    EXPECT_EQ(PixelAt(shove.area.View(), 1, 39), PixelAt(shove.old.View(), 1, 33));
}

// At step i the old frame is squeezed into a square of side 40 - 4i: 36 at step 1, 4 at step 9,
// and empty from step 10 on.
TEST(MovingEffects, ZoomOutStartsWithTheOldFrameAndShrinksIt) {
    Scene s(40, 40);
    const EffectPlan plan(static_cast<int>(Effect::ZoomOut), 40, 40, nullptr, {});
    plan.Draw(0, s.Frames(), s.area.View());
    EXPECT_TRUE(SamePixels(s.area.View(), s.old.View()));
    plan.Draw(1, s.Frames(), s.area.View());  // old frame in (2, 2, 36, 36)
    EXPECT_TRUE(s.IsNext(1, 1));
    // Not `IsOld`, because the stretched old frame puts its pixel (0, 0) here.
    EXPECT_FALSE(s.IsNext(2, 2));
    EXPECT_TRUE(s.IsNext(38, 38));
    for (int i = 2; i < 21; ++i) plan.Draw(i, s.Frames(), s.area.View());
    EXPECT_TRUE(SamePixels(s.area.View(), s.next.View()));  // 40 - 2 x 20 x 2 < 0: nothing of the old
}

TEST(SlideRules, EvenBandsFromOneSideOddBandsFromTheOther) {
    // 40 x 300: s = 3, bands of 3 rows.
    Scene s(40, 300);
    const EffectPlan plan(static_cast<int>(Effect::SlideRuleHorizontal), 40, 300, nullptr, {});
    EXPECT_EQ(plan.StepCount(), 21);
    EXPECT_EQ(plan.Timing(0), (StepTiming{0, 30, true}));
    for (int i = 0; i <= 2; ++i) plan.Draw(i, s.Frames(), s.area.View());
    // d = 6. Band 0 (rows 0-2): next columns 34..39 at 0..5; band 1 (rows 3-5): next columns 0..5 at 34..39.
    EXPECT_EQ(PixelAt(s.area.View(), 0, 1), PixelAt(s.next.View(), 34, 1));
    EXPECT_TRUE(s.IsOld(6, 1));
    EXPECT_EQ(PixelAt(s.area.View(), 34, 4), PixelAt(s.next.View(), 0, 4));
    EXPECT_TRUE(s.IsOld(33, 4));
    EXPECT_TRUE(s.area.GuardsIntact());
}

}  // namespace
}  // namespace transitions
