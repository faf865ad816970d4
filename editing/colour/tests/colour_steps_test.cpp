// colour_steps_test.cpp — the twelve colour steps on x10 values, worked by hand from their
// formulas: each table reaches the branches of its step (repairs and their tie rules, the luma
// contrast path, gamma's non-positive inputs, every channel set, the balance search), and the
// step order matters where steps do not commute.
#include <gtest/gtest.h>

#include "editing/colour/colour_settings.h"
#include "editing/colour/colour_steps.h"
#include "editing/colour/tone_curve.h"

namespace editing {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

template <class Step>
Rgb Apply(Rgb c, Step step) {
    step(c.r, c.g, c.b);
    return c;
}

TColorSettings Defaults() {
    TColorSettings s;
    InitColorSettings(s);
    return s;
}

Rgb RunSteps(const TColorSettings& s, Rgb c, const std::array<std::int32_t, 256>& curve = IdentityToneCurve(),
             const TMeanColor& means = {}) {
    const TColorStepContext ctx = PrepareColorSteps(s, curve, means);
    RunColorSteps(ctx, c.r, c.g, c.b);
    return c;
}

TEST(ColorLuma, IntLumaTruncatesTowardZeroAndRealLumaRoundsHalfToEven) {
    EXPECT_EQ(IntLuma(1000, 2000, 500), 1535);  // 393000 / 256 = 1535.2
    EXPECT_EQ(IntLuma(-1, 0, 0), 0);            // -77 / 256 stays 0, not -1
    EXPECT_EQ(IntLuma(-10, 0, 0), -3);          // -770 / 256 = -3.0
    EXPECT_EQ(RealLuma(1000, 1000, 1000), 1000);
    EXPECT_EQ(RealLuma(5, 0, 0), 2);   // 1.5 → 2
    EXPECT_EQ(RealLuma(0, 0, 50), 6);  // 5.5 → 6
    EXPECT_EQ(ClampByte(255.4), 255);
    EXPECT_EQ(ClampByte(2.5), 2);
    EXPECT_EQ(ClampByte(-0.2), 0);
}

TEST(SaturationStep, GreysAtZeroAndRepairsOutOfRangeChannelsAt300) {
    struct Case {
        const char* what;
        int saturation;
        Rgb in, out;
    };
    const Case cases[] = {
        {"0 gives the IntLuma grey", 0, {1000, 2000, 500}, {1535, 1535, 1535}},
        {"50 changes nothing", 50, {1000, 2000, 500}, {1000, 2000, 500}},
        // Y 766; green and blue tie at -3830: green is pinned to 0 and blue lands at 1.
        {"negative repair, green before blue", 300, {2550, 0, 0}, {2549, 0, 1}},
        // Y 1650; red 3750 is highest: red pinned to 2550.
        {"over-range repair, red highest", 300, {2000, 1500, 1500}, {2550, 1265, 1265}},
        // Y 1849; red -245 is pinned to 0, then green and blue tie at 2648: green is pinned.
        {"both repairs, green before blue", 300, {1500, 2000, 2000}, {224, 2550, 2549}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Apply(c.in, [&](int& r, int& g, int& b) { StepSaturation(r, g, b, c.saturation); }), c.out);
    }
}

TEST(GammaStep, RunsOnlyAwayFromOneAndScalesNonPositiveInputs) {
    EXPECT_EQ(GammaZeroFactor(GammaExponent(8)), 2);
    EXPECT_EQ(GammaZeroFactor(GammaExponent(10)), 0);
    EXPECT_EQ(GammaZeroFactor(GammaExponent(9)), 1);
    struct Case {
        int slider;
        Rgb in, out;
    };
    const Case cases[] = {
        {9, {1275, 100, -10}, {1275, 100, -10}},  // exponent 1.0: step skipped
        {8, {1275, 100, -10}, {1367, 138, -20}},  // 0.9: 2550 · 0.5^0.9 = 1366.5; z = 2
        {10, {1275, 0, -10}, {1190, 0, 0}},       // 1.1: 1189.6; z = 0
        {8, {2550, 0, 0}, {2550, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        TColorSettings s = Defaults();
        s.Gamma = c.slider;
        EXPECT_EQ(RunSteps(s, c.in), c.out);
    }
    // Only the channels of the set change.
    TColorSettings s = Defaults();
    s.Gamma = 8;
    s.GammaChannel = 5;  // magenta: red and blue
    EXPECT_EQ(RunSteps(s, {1275, 1275, 1275}), (Rgb{1367, 1275, 1367}));
}

TEST(ContrastStep, FortyChangesNothingAndFortyOneTakesTheLumaPath) {
    struct Case {
        const char* what;
        int contrast, channels;
        Rgb in, out;
    };
    const Case cases[] = {
        {"40 keeps every value", 40, 0, {1234, -50, 3000}, {1234, -50, 3000}},
        {"20 halves the distance from the middle", 20, 0, {0, 1275, 2550}, {638, 1275, 1912}},
        {"20 on red only", 20, 1, {0, 0, 0}, {638, 0, 0}},
        // Y 1000 → 993.125: every channel moves by -7.
        {"41 moves all by the luma change", 41, 0, {1000, 1000, 1000}, {993, 993, 993}},
        // Y 500 → 481: (-9, 581, 1281) is of mixed sign; red goes to 0 and the rest are
        // divided by IntLuma 482 / target 481.
        {"41 with a mixed-sign result", 41, 0, {10, 600, 1300}, {0, 580, 1278}},
        // All negative: left alone.
        {"41 with all results negative", 41, 0, {-100, -100, -100}, {-134, -134, -134}},
        // Only green is in the set: red and blue keep their luma difference of 0.
        {"41 on green only", 41, 2, {1000, 1000, 1000}, {1000, 993, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TColorSettings s = Defaults();
        s.Contrast = c.contrast;
        s.ContrastChannel = c.channels;
        EXPECT_EQ(RunSteps(s, c.in), c.out);
    }
}

TEST(BrightnessStep, ShiftsTheChannelsOfItsSet) {
    const Rgb in{100, 200, 300};
    const Rgb expected[] = {
        {355, 455, 555}, {355, 200, 300}, {100, 455, 300}, {100, 200, 555},
        {355, 455, 300}, {355, 200, 555}, {100, 455, 555}, {100, 200, 300},  // 7: no channel
    };
    for (int set = 0; set < 8; ++set) {
        SCOPED_TRACE(set);
        TColorSettings s = Defaults();
        s.Brightness = 10;
        s.BrightnessChannel = set;
        EXPECT_EQ(RunSteps(s, in), expected[set]);
    }
    EXPECT_EQ(BrightnessValue(1000, -1.0), -1550);
}

TEST(ColorBalanceStep, TurnsTheBalanceColourNeutral) {
    // (200, 100, 50): a = (1, 2, 4) / 4 → multipliers 0.25, 0.5, 1; no analysis keeps t at 1.
    const TColor orange = RGB(200, 100, 50);
    const TBalanceFactors k = BuildColorBalanceFactors(orange, 0, 0, 0);
    EXPECT_EQ(k.t, 1.0f);
    EXPECT_FLOAT_EQ(k.kR, 0.25f);
    EXPECT_FLOAT_EQ(k.kG, 0.5f);
    EXPECT_FLOAT_EQ(k.kB, 1.0f);
    struct Case {
        int strength;
        Rgb in, out;
    };
    const Case cases[] = {
        {100, {2000, 1000, 500}, {500, 500, 500}},
        {50, {2000, 1000, 500}, {1250, 750, 500}},
        // Channels below 1 count as 1: 0.25 and 0.5 round (half to even) to 0.
        {100, {0, -5, 0}, {0, 0, 1}},
        {-100, {1000, 1000, 1000}, {1750, 1500, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        EXPECT_EQ(Apply(c.in, [&](int& r, int& g, int& b) { StepColorBalance(r, g, b, k, c.strength); }),
                  c.out);
    }
    // White is neutral already.
    const TBalanceFactors white = BuildColorBalanceFactors(RGB(255, 255, 255), 0, 0, 0);
    EXPECT_EQ(Apply({1234, 567, 89}, [&](int& r, int& g, int& b) { StepColorBalance(r, g, b, white, 100); }),
              (Rgb{1234, 567, 89}));
}

TEST(ColorBalanceStep, TheSearchKeepsTheAnalysedMeanColoursLuminance) {
    // Grey means: M(t) = 0.48 t - 1, so t lies just above 2.0833 and the multipliers keep the
    // weighted sum 0.3 kR + 0.59 kG + 0.11 kB at 1.
    const TBalanceFactors k = BuildColorBalanceFactors(RGB(200, 100, 50), 100, 100, 100);
    EXPECT_GT(k.t, 2.0831f);
    EXPECT_LT(k.t, 2.0836f);
    EXPECT_NEAR(0.3 * k.kR + 0.59 * k.kG + 0.11 * k.kB, 1.0, 0.0002);
    // A balance colour without green or blue puts t out where single-precision steps stop
    // moving it; the search ends instead of hanging.
    const TBalanceFactors far = BuildColorBalanceFactors(RGB(255, 0, 0), 255, 0, 0);
    EXPECT_GT(far.t, 1.0f);
}

TEST(RGBStrengthStep, ByStrengthAndKeepingBrightness) {
    struct Case {
        const char* what;
        bool byStrength;
        int mr, mg, mb;
        Rgb in, out;
    };
    const Case cases[] = {
        {"by strength: 30 adds 0.4 of red", true, 30, -15, 0, {1000, 500, 700}, {1400, 400, 700}},
        {"by strength: nothing where a colour is absent", true, 99, 99, 99, {0, 0, 0}, {0, 0, 0}},
        // Y 1000 → w 20; red 10: +200 to red, 200 · 35/74 = 94.6 off green and blue.
        {"kept brightness: red", false, 10, 0, 0, {1000, 1000, 1000}, {1200, 905, 905}},
        {"kept brightness: green", false, 0, 10, 0, {1000, 1000, 1000}, {764, 1200, 764}},
        {"kept brightness: blue", false, 0, 0, 10, {1000, 1000, 1000}, {968, 968, 1200}},
        // r = 200 - 236 - 31.9149; g = -94.5946 + 200 - 31.9149; b = -94.5946 - 236 + 200.
        {"kept brightness: all three", false, 10, 10, 10, {1000, 1000, 1000}, {932, 1073, 869}},
        {"kept brightness: negative luma counts as 0",
         false,
         50,
         50,
         50,
         {-500, -500, -500},
         {-500, -500, -500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Apply(c.in, [&](int& r, int& g,
                                  int& b) { StepRGBStrength(r, g, b, c.byStrength, c.mr, c.mg, c.mb); }),
                  c.out);
    }
}

TEST(ShuffleNegativeGreySepia, Tables) {
    const Rgb shuffled[] = {{10, 20, 30}, {20, 30, 10}, {30, 10, 20},
                            {30, 20, 10}, {10, 30, 20}, {20, 10, 30}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Apply({10, 20, 30}, [&](int& r, int& g, int& b) { StepRGBShuffle(r, g, b, i); }),
                  shuffled[i]);
    }
    EXPECT_EQ(Apply({0, 1000, 2600}, StepNegative), (Rgb{2550, 1550, -50}));
    EXPECT_EQ(Apply({2550, 0, 0}, StepGrayScale), (Rgb{765, 765, 765}));
    EXPECT_EQ(Apply({1280, 1280, 1280}, StepSepia), (Rgb{1630, 1180, 780}));   // 163, 118, 78
    EXPECT_EQ(Apply({2550, 2550, 2550}, StepSepia), (Rgb{2900, 2450, 2050}));  // red 290, blue 205
}

TEST(HueStep, TurnsTheHueAndWrapsAFullTurn) {
    EXPECT_EQ(Apply({2550, 0, 0}, [](int& r, int& g, int& b) { StepHue(r, g, b, 80); }), (Rgb{0, 2550, 21}));
    EXPECT_EQ(Apply({2550, 0, 0}, [](int& r, int& g, int& b) { StepHue(r, g, b, 239); }), (Rgb{2550, 0, 0}));
    // From green (H 1/3) by 200/239 the hue passes 1 and wraps to about 0.17.
    EXPECT_EQ(Apply({0, 2550, 0}, [](int& r, int& g, int& b) { StepHue(r, g, b, 200); }),
              (Rgb{2497, 2550, 0}));
    TColorSettings s = Defaults();
    EXPECT_EQ(RunSteps(s, {2550, 0, 0}), (Rgb{2550, 0, 0}));  // hue 0: skipped
}

TEST(ShadowsStep, AddsTheCurvesChangeAndExtrapolatesBeyondItsEnds) {
    TShadowStep tone;
    for (int i = 0; i < 256; ++i) tone.curve[i] = i + 5;
    EXPECT_EQ(
        Apply({1000, 1000, 1000}, [&](int& r, int& g, int& b) { StepShadowsHighlights(r, g, b, tone); }),
        (Rgb{1050, 1050, 1050}));

    for (int i = 0; i < 256; ++i) tone.curve[i] = 2 * i;
    ToneExtrapolationSlopes(tone.curve, tone.lowSlope, tone.highSlope);
    EXPECT_DOUBLE_EQ(tone.lowSlope, 2.0);   // |0 - curve[5]| / 5
    EXPECT_DOUBLE_EQ(tone.highSlope, 2.0);  // (510 - curve[249]) / (256 - 250)
    // Y -20: a = round((-20 · 2 + 20) · 10); Y 300: a = round((45 · 2 - 300 + 510) · 10).
    EXPECT_EQ(
        Apply({-200, -200, -200}, [&](int& r, int& g, int& b) { StepShadowsHighlights(r, g, b, tone); }),
        (Rgb{-400, -400, -400}));
    EXPECT_EQ(
        Apply({3000, 3000, 3000}, [&](int& r, int& g, int& b) { StepShadowsHighlights(r, g, b, tone); }),
        (Rgb{6000, 6000, 6000}));
}

TEST(ShadowsStep, SlopeSearchesStopAtTheEndsOfACurveWithFewChanges) {
    std::array<std::int32_t, 256> steps{};
    for (int i = 0; i < 256; ++i) steps[i] = i < 10 ? 0 : i < 20 ? 10 : 20;
    double low = -1, high = -1;
    ToneExtrapolationSlopes(steps, low, high);
    EXPECT_DOUBLE_EQ(low, 10.0 / 19);    // two changes from the bottom, the farther at 19
    EXPECT_DOUBLE_EQ(high, 20.0 / 246);  // two from the top, the farther at 10
    std::array<std::int32_t, 256> flat{};
    flat.fill(7);
    ToneExtrapolationSlopes(flat, low, high);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 0.0);
    std::array<std::int32_t, 256> one{};
    one[0] = 3;  // a single change at index 0 (and so at 1 from the top)
    ToneExtrapolationSlopes(one, low, high);
    EXPECT_EQ(low, 0.0);
    EXPECT_DOUBLE_EQ(high, -3.0 / 255);
}

TEST(StepOrder, StepsThatDoNotCommuteGiveDifferentResults) {
    TColorSettings s = Defaults();
    s.Brightness = 10;
    s.Negative = 1;
    EXPECT_EQ(RunSteps(s, {1000, 1000, 1000}), (Rgb{1295, 1295, 1295}));  // brighter, then negative
    std::swap(s.StepOrder[csBrightness], s.StepOrder[csNegative]);
    EXPECT_EQ(RunSteps(s, {1000, 1000, 1000}), (Rgb{1805, 1805, 1805}));  // negative, then brighter

    TColorSettings t = Defaults();
    t.Sepia = 1;
    t.GrayScale = 1;
    EXPECT_EQ(RunSteps(t, {2550, 0, 0}), (Rgb{1115, 665, 265}));  // grey 765, then sepia
    std::swap(t.StepOrder[csGrayScale], t.StepOrder[csSepia]);
    EXPECT_EQ(RunSteps(t, {2550, 0, 0}), (Rgb{756, 756, 756}));  // sepia (1115, 665, 265), then grey
}

TEST(ChannelTables, AgreeWithTheFormulasInsideTheirSpan) {
    const ChannelFormula direct{ChannelFormula::Gamma, GammaExponent(11), GammaZeroFactor(GammaExponent(11)),
                                nullptr};
    std::vector<std::int32_t> table;
    FillChannelTable(direct, table);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kChannelTableSize));
    ChannelFormula looked = direct;
    looked.table = table.data();
    for (int v : {-4096, -2551, -2550, -1, 0, 1, 1275, 2550, 2551, 9000})
        EXPECT_EQ(looked(v), direct.Direct(v)) << v;
}

}  // namespace
}  // namespace editing
