// tone_curve_test.cpp — the tone curve: identity within one level when nothing is asked, for
// both kinds of range ends; the strength moving a range's midpoint; gaps of the read-back filled
// with 0 below and 255 above; the rasteriser drawing both ends; the range limits' rules.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editing/colour/line_raster.h"
#include "editing/colour/tone_curve.h"
#include "editing/colour/tone_range_rules.h"

namespace editing {
namespace {

// Checks curve building, line drawing and the range limit rules against worked numbers. The helper
// here follows the order a curve needs: InitToneCurve first, then the six inputs, then
// BuildToneCurve, which derives the ranges from those inputs and reads the drawn levels back. The
// curve tests then inspect the derived ranges, the control points or the levels, with some slack
// where drawing rounds. The limits test feeds a table of moves through JudgeToneLimitMove from one
// fixed set of limits.
TToneCurve Curve(int shadowFirst, int shadowLast, int highlightFirst, int highlightLast, int shadowStrength,
                 int highlightStrength) {
    TToneCurve t;
    InitToneCurve(t);
    t.ShadowFirst = shadowFirst;
    t.ShadowLast = shadowLast;
    t.HighlightFirst = highlightFirst;
    t.HighlightLast = highlightLast;
    t.ShadowStrength = shadowStrength;
    t.HighlightStrength = highlightStrength;
    BuildToneCurve(t);
    return t;
}

int WorstDistanceFromIdentity(const TToneCurve& t) {
    int worst = 0;
    for (int i = 0; i < 256; ++i) worst = std::max(worst, std::abs(t.Curve[i] - i));
    return worst;
}

TEST(ToneCurve, NoStrengthGivesTheIdentityForBothKindsOfRangeEnds) {
    const TToneCurve open = Curve(0, 100, 150, 255, 0, 0);
    const auto points = ToneControlPoints(open);
    // A fatal check, because points[3] is indexed below and must exist.
    ASSERT_EQ(points.size(), 4u);  // (355, 355), (354, 354), (-100, -100), closing (355, -100)
    EXPECT_EQ(points[1].x, 354);
    EXPECT_EQ(points[3].y, -100);
    EXPECT_LE(WorstDistanceFromIdentity(open), 1);

    // With ends at 10 and 240 the two extra points pin the curve just outside 0..255. Both lie on
    // the diagonal, so the result is still the identity.
    const TToneCurve closed = Curve(10, 100, 150, 240, 0, 0);
    EXPECT_EQ(ToneControlPoints(closed).size(), 6u);  // (256, 256) and (-1, -1) join
    EXPECT_LE(WorstDistanceFromIdentity(closed), 1);
}

TEST(ToneCurve, ShadowStrengthLowersTheShadowMidpoint) {
    const TToneCurve t = Curve(0, 100, 150, 255, 15, 0);
    // A first limit of 0 is widened to -400, so the range is 500 wide and its midpoint is 100 -
    // 250 = -150.
    EXPECT_DOUBLE_EQ(t.Shadow.first, -400);
    EXPECT_DOUBLE_EQ(t.Shadow.midpoint, -150);
    EXPECT_NEAR(t.Shadow.displacement, 208.33, 0.01);  // 250 · 15 / 18
    // -150 - 208.33 = -358.33, rounded to -358.
    EXPECT_EQ(ToneMidValue(t, -150), -358);
    EXPECT_EQ(ToneMidValue(t, 120), 120);  // between the ranges
    // The shadow change runs as a straight ramp through level 0 (unclamped there).
    EXPECT_NEAR(t.Curve[0], -83, 2);
    // Level 40 lies 190 / 250 = 0.76 of the way from midpoint to last: 0.24 · -358.33 + 0.76 · 100
    // = -10. The slack covers the drawing.
    EXPECT_NEAR(t.Curve[40], -11, 2);
    EXPECT_LE(std::abs(t.Curve[100] - 100), 6);
    EXPECT_LE(std::abs(t.Curve[200] - 200), 1);
    for (int i = 1; i < 256; ++i) EXPECT_GE(t.Curve[i], t.Curve[i - 1]) << i;
    // A longer range drives the lowest levels below the surface: those gaps become 0.
    const TToneCurve deep = Curve(0, 140, 150, 255, 15, 0);
    // Here the midpoint is -130 with output -355. Level 5 is half way to 140, so it maps to
    // -107.5, below -99, the lowest output that can be read back.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(deep.Curve[i], 0) << i;
    EXPECT_LT(deep.Curve[15], -80);
}

TEST(ToneCurve, HighlightStrengthRaisesItsMidpointAndSaturatesGapsTo255) {
    const TToneCurve t = Curve(0, 50, 60, 255, 0, 15);
    EXPECT_DOUBLE_EQ(t.Highlight.last, 655);
    EXPECT_GT(t.Highlight.midOutput, t.Highlight.midpoint);
    // Outputs above the surface leave gaps after a level above 253: they become 255.
    EXPECT_GT(t.Curve[220], 340);
    // The ramp climbs 545.4 over 297.5 levels from (60, 60), so level 225 would reach 362, above
    // the surface's top output of 355.
    for (int i = 225; i < 256; ++i) EXPECT_EQ(t.Curve[i], 255) << i;
    EXPECT_GT(t.Curve[150], 150);
    EXPECT_LE(std::abs(t.Curve[30] - 30), 1);
}

TEST(ToneCurve, SameSettingsNeedsAValidCopyWithEqualInputs) {
    TToneCurve t = Curve(0, 100, 150, 255, 5, 0), copy;
    EXPECT_FALSE(SameToneSettings(t, copy));
    RememberToneCurve(t, copy);
    EXPECT_TRUE(copy.Valid);
    EXPECT_TRUE(SameToneSettings(t, copy));
    EXPECT_EQ(copy.Curve, t.Curve);
    // Only an input changes and nothing is rebuilt: the comparison looks at the inputs, not at the
    // curves.
    t.HighlightFirst = 151;
    EXPECT_FALSE(SameToneSettings(t, copy));
}

TEST(LineRaster, LinesAndCurvesDrawBothEnds) {
    TLineSurface s(20, 20);
    s.Line(2, 3, 9, 5);
    EXPECT_TRUE(s.At(2, 3));
    EXPECT_TRUE(s.At(9, 5));
    s.Clear();
    // A line of no length must still set its one pixel.
    s.Line(4, 4, 4, 4);
    EXPECT_TRUE(s.At(4, 4));
    s.Clear();
    s.Bezier({1, 1}, {1, 10}, {10, 10}, {18, 2});
    EXPECT_TRUE(s.At(1, 1));
    EXPECT_TRUE(s.At(18, 2));
    // Connected: every column between the ends holds a pixel.
    for (int x = 1; x <= 18; ++x) {
        bool any = false;
        for (int y = 0; y < 20; ++y) any = any || s.At(x, y);
        EXPECT_TRUE(any) << x;
    }
    s.Line(-5, -5, 30, 30);  // clipped, no crash
    EXPECT_TRUE(s.At(19, 19));
}

TEST(ToneLimits, RangesKeepApartAndAskForTheirHints) {
    // Each case starts from these limits, so the cases don't depend on each other's order.
    const TToneLimits now{0, 100, 150, 255};
    struct Case {
        const char* what;
        ToneLimit limit;
        int position;
        bool accept;
        int hint;
    };
    // Acceptance and hint are checked separately, since a refused move can still carry a hint: 86
    // + 15 = 101 passes the last shadow at 100, yet hint 77 is due above 64. The pairs 85/86 and
    // 149/150 sit on either side of a rule's edge.
    const Case cases[] = {
        {"first shadow below last - width", ToneLimit::FirstShadow, 85, true, 77},
        {"first shadow too near last", ToneLimit::FirstShadow, 86, false, 77},
        {"first shadow at 0", ToneLimit::FirstShadow, 0, true, 79},
        {"first shadow at 30", ToneLimit::FirstShadow, 30, true, 0},
        {"last shadow into first highlight", ToneLimit::LastShadow, 150, false, 0},
        {"last shadow just below it", ToneLimit::LastShadow, 149, true, 0},
        {"last shadow too near first", ToneLimit::LastShadow, 14, false, 0},
        {"first highlight onto last shadow", ToneLimit::FirstHighlight, 100, false, 0},
        {"first highlight just above it", ToneLimit::FirstHighlight, 101, true, 0},
        {"first highlight too near last", ToneLimit::FirstHighlight, 241, false, 0},
        {"last highlight too near first", ToneLimit::LastHighlight, 164, false, 76},
        {"last highlight at 200", ToneLimit::LastHighlight, 200, true, 76},
        {"last highlight at 255", ToneLimit::LastHighlight, 255, true, 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TToneLimitMove m = JudgeToneLimitMove(c.limit, now, c.position, 15);
        EXPECT_EQ(m.accept, c.accept);
        EXPECT_EQ(m.hint, c.hint);
    }
    // First highlight is moved up to 250 so that 200 is a legal last shadow. The text quotes the
    // range before the move, hence (0-100).
    const TToneLimitMove bright = JudgeToneLimitMove(ToneLimit::LastShadow, {0, 100, 250, 255}, 200, 15);
    EXPECT_EQ(bright.hint, 74);
    EXPECT_NE(bright.hintText.find("unusually bright (0-100).\r\r"), std::string::npos);
}

}  // namespace
}  // namespace editing
