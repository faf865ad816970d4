// raw_adjust_settings_test.cpp — the RAW development window's logic: records through the
// controls and back, lists that keep their item for values they lack, "Defaults", the enabling
// rules, labels and multiplier texts, what a development hands the picture, and the requests of
// a real-time run.
#include <gtest/gtest.h>

#include "editing/raw_adjust/raw_adjust_settings.h"

namespace editing {
namespace {

// Checks the window's logic through plain values, without creating a window. Record builds a
// complete custom record, which the round-trip test sends through ControlsFromSettings and
// SettingsFromControls and compares whole. Other tests start from control values and look at the
// record, the development or the enabling struct that results. Expected numbers are written out,
// so a changed slider scale, list order or default shows up as a failure. Each test builds its own
// objects, so their order does not matter; within the run test, however, each step depends on the
// state left by the one before.
TRawColorSettings Record(float gamma, float bright, float added, float contrast, int space, int nr,
                         int balance, bool noAuto, bool setBlack, int black, std::array<float, 4> scale) {
    TRawColorSettings s;
    s.UseCustom = 1;
    s.GammaValue = gamma, s.BrightValue = bright, s.BrightAddedValue = added, s.ContrastValue = contrast;
    s.RGB_ColorSpace = space, s.NR = nr, s.Highlights = 0;
    s.ColorBalance = balance, s.NoAutoBrightness = noAuto, s.SetBlackPoint = setBlack, s.BlackPoint = black;
    s.ScaleR = scale[0], s.ScaleG = scale[1], s.ScaleB = scale[2], s.ScaleG2 = scale[3];
    return s;
}

TEST(RawAdjustSettings, RecordsOnTheStepsComeBackFromTheControls) {
    // The second record puts all four sliders at their minimum and the third at their maximum. All
    // four balance codes appear. Code 3 needs a positive multiplier and code 2 needs zeros,
    // because the code is worked out again from the multipliers on the way back.
    const TRawColorSettings records[] = {
        Record(0.48f, 1.0f, 0.0f, 1.0f, 1, 0, 0, false, false, 0, {0, 0, 0, 0}),
        Record(0.05f, 0.05f, -1.0f, 0.0f, 0, 100, 1, true, true, 255, {0, 0, 0, 0}),
        Record(1.0f, 4.0f, 1.0f, 4.0f, 5, 1000, 3, false, true, 17, {2.5f, 1.0f, 1.25f, 1.0f}),
        Record(0.37f, 1.65f, 0.33f, 2.71f, 3, 750, 2, true, false, 0, {0, 0, 0, 0}),
    };
    for (const TRawColorSettings& s : records) {
        // Each record has a different gamma, so this value tells which one failed.
        SCOPED_TRACE(s.GammaValue);
        // Fresh controls for each record, so that an item left over from the previous one cannot
        // hide a value that was not carried across.
        TRawAdjustControls c;
        ControlsFromSettings(s, c);
        // Exact float equality holds because each value lies on a step: 1.65 becomes position 33,
        // and 33 / 20 in float is the same number as the literal 1.65f.
        EXPECT_EQ(SettingsFromControls(c), s);
    }
    // Highlights never travels: it is always written 0.
    TRawColorSettings withHighlights = records[0];
    // The controls have no field for Highlights, so the 4 is lost on the way in.
    withHighlights.Highlights = 4;
    TRawAdjustControls c;
    ControlsFromSettings(withHighlights, c);
    EXPECT_EQ(SettingsFromControls(c).Highlights, 0);
    // The record is filled from the controls alone.
    c.custom = false;
    EXPECT_EQ(SettingsFromControls(c).UseCustom, 0);
}

TEST(RawAdjustSettings, PositionsAreRoundedValuesTimesTheScale) {
    // 0.484 times 100 is about 48.4, which rounds down. The two values that follow are exact in
    // binary, so they test true halves.
    EXPECT_EQ(SliderPosition(kRawGammaSlider, 0.484f), 48);
    EXPECT_EQ(SliderPosition(kRawBrightSlider, 1.125f), 22);   // 22.5 goes to the even 22
    EXPECT_EQ(SliderPosition(kRawBrightSlider, 1.375f), 28);   // 27.5 goes to 28
    EXPECT_EQ(SliderPosition(kRawContrastSlider, 9.0f), 400);  // kept inside the range
    // Zero lies below the gamma slider's range, so the position is raised to its minimum of 5.
    EXPECT_EQ(SliderPosition(kRawGammaSlider, 0.0f), 5);
}

TEST(RawAdjustSettings, ValuesTheListsLackLeaveTheirItems) {
    TRawAdjustControls c;
    // These items differ from the struct's defaults, so a fallback to the default item would be
    // noticed as well.
    c.noise = 3, c.colorSpace = 2, c.balance = kRawBalanceAuto;
    TRawColorSettings s = SettingsFromControls(c);
    // 300 lies between two noise values, 9 is past the last colour space item, 5, and 7 is not a
    // known balance code.
    s.NR = 300, s.RGB_ColorSpace = 9, s.ColorBalance = 7;
    ControlsFromSettings(s, c);
    EXPECT_EQ(c.noise, 3);
    EXPECT_EQ(c.colorSpace, 2);
    EXPECT_EQ(c.balance, kRawBalanceAuto);
    s.NR = 500;
    ControlsFromSettings(s, c);
    EXPECT_EQ(c.noise, 3);  // 500 is item 3
    // The step before expects the item that was already set, so it cannot show that the list
    // moves. This one can: 250 has to change item 3 to 2.
    s.NR = 250;
    ControlsFromSettings(s, c);
    EXPECT_EQ(c.noise, 2);
}

TEST(RawAdjustSettings, TheBalanceItemsMeanWhatThePictureClassReads) {
    TRawAdjustControls c;
    c.balance = kRawBalanceAuto;
    EXPECT_TRUE(
        formats::RawConversionOf({.UseCustom = 1, .ColorBalance = SettingsFromControls(c).ColorBalance})
            .AutoBalance);
    c.balance = kRawBalanceCamera;
    EXPECT_TRUE(DevelopmentOf(c, false).conversion.CameraBalance);
    // Normal: no automatic balance; the multipliers when given.
    c.balance = kRawBalanceNormal;
    // The multiplier texts are still "0", so Normal is written as code 2 and none of the three
    // balance modes is on.
    const formats::TRawConversionSettings plain = DevelopmentOf(c, false).conversion;
    EXPECT_FALSE(plain.AutoBalance || plain.CameraBalance || plain.UseMultipliers);
    // With positive multipliers the same item is written as code 3, which turns UseMultipliers on.
    c.multipliers = {"2", "1", "1.5", "1"};
    const formats::TRawConversionSettings given = DevelopmentOf(c, false).conversion;
    EXPECT_TRUE(given.UseMultipliers);
    EXPECT_FLOAT_EQ(given.ScaleR, 2.0f);
    EXPECT_FLOAT_EQ(given.ScaleB, 1.5f);
}

TEST(RawAdjustSettings, DefaultsShowTheRawClassValues) {
    // Every field starts away from its default, so one that ResetToDefaults forgets will fail its
    // check. The custom flag is set because it has to survive the reset.
    TRawAdjustControls c = {.custom = true,
                            .gamma = 90,
                            .bright = 70,
                            .brightAdded = -30,
                            .contrast = 300,
                            .colorSpace = 4,
                            .noise = 5,
                            .balance = kRawBalanceNormal,
                            .brightness = 1,
                            .setBlackPoint = true,
                            .blackPoint = 40,
                            .multipliers = {"1", "2", "3", "4"}};
    ResetToDefaults(c);
    EXPECT_EQ(c.gamma, 48);
    EXPECT_EQ(c.bright, 20);
    EXPECT_EQ(c.brightAdded, 0);
    EXPECT_EQ(c.contrast, 100);
    EXPECT_EQ(SliderLabel(c.gamma, kRawGammaSlider.scale), "0.48");
    // Position 20 divided by the scale of 20 is exactly 1, and the shortest text has no decimal
    // point.
    EXPECT_EQ(SliderLabel(c.bright, kRawBrightSlider.scale), "1");
    EXPECT_EQ(SliderLabel(c.brightAdded, kRawBrightAddedSlider.scale), "0");
    EXPECT_EQ(SliderLabel(c.contrast, kRawContrastSlider.scale), "1");
    EXPECT_EQ(c.colorSpace, 1);
    EXPECT_EQ(c.noise, 0);
    EXPECT_EQ(c.brightness, 0);
    EXPECT_FALSE(c.setBlackPoint);
    EXPECT_EQ(c.blackPoint, 0);
    EXPECT_EQ(c.balance, kRawBalanceCamera);
    EXPECT_EQ(c.multipliers, (std::array<std::string, 4>{"0", "0", "0", "0"}));
    EXPECT_TRUE(c.custom);
}

TEST(RawAdjustSettings, LabelsAndMultiplierTexts) {
    EXPECT_EQ(SliderLabel(33, 20), "1.65");
    EXPECT_EQ(SliderLabel(-50, 100), "-0.5");
    EXPECT_EQ(SliderLabel(7, 100), "0.07");
    EXPECT_EQ(MultiplierText(2.5f), "2.5");
    EXPECT_EQ(MultiplierText(0), "0");
    // The first three texts are accepted after blanks and the plus sign are removed. "1.5x" and
    // "1,5" begin with a number but leave characters unread, and "nan" and "inf" are read but are
    // not finite, so they all count as 0.
    const std::pair<const char*, float> texts[] = {{"1.75", 1.75f}, {" 2 ", 2.0f}, {"+3", 3.0f},
                                                   {"", 0},         {"abc", 0},    {"1.5x", 0},
                                                   {"1,5", 0},      {"nan", 0},    {"inf", 0}};
    for (const auto& [text, value] : texts) EXPECT_FLOAT_EQ(ParseMultiplier(text), value) << text;
    // Bad text counts as 0 in the record too.
    TRawAdjustControls c;
    // Valid and invalid texts alternate, which shows that a bad one zeroes only its own channel.
    c.multipliers = {"x", "1", "?", "2"};
    const TRawColorSettings s = SettingsFromControls(c);
    EXPECT_EQ(s.ScaleR, 0.0f);
    EXPECT_EQ(s.ScaleG, 1.0f);
    EXPECT_EQ(s.ScaleB, 0.0f);
    EXPECT_EQ(s.ScaleG2, 2.0f);
}

TEST(RawAdjustSettings, EnablingRules) {
    // Here multipliers means that the camera has them, not that the edits are filled in.
    struct Case {
        bool custom, running, multipliers;
        int balance;
        bool setBlack;
        TRawAdjustEnabling expected;
    };
    TRawAdjustEnabling off;  // custom off: only the custom box and the window's buttons
    // The expected structs are built from one another, so each block names only what differs from
    // the state before.
    TRawAdjustEnabling offRunning = off;
    offRunning.custom = offRunning.apply = offRunning.close = false;
    TRawAdjustEnabling idle = off;
    idle.fastGroupOpaque = idle.defaults = idle.brightnessList = idle.blackPoint = idle.realTime = true;
    TRawAdjustEnabling idleBlack = idle;
    idleBlack.blackPointValue = true;
    TRawAdjustEnabling run = idle;
    // Starting a run turns off what could be changed while idle. The group's opaque look and the
    // "Defaults" button are not reset, so they stay on from the idle state.
    run.custom = run.apply = run.close = run.brightnessList = run.blackPoint = run.realTime = false;
    run.sliders = run.colorSpace = run.noise = run.balance = true;
    run.loadCamera = true;
    TRawAdjustEnabling runNormal = run;
    runNormal.multipliers = true;
    TRawAdjustEnabling runNoCamera = run;
    // Without camera multipliers the edits and the button are both disabled and hidden, though
    // only during a run.
    runNoCamera.loadCamera = false;
    runNoCamera.multipliersShown = runNoCamera.loadCameraShown = false;
    // The first case ticks the black point and picks Normal, yet expects neither to matter while
    // custom is off. The fourth has no camera multipliers but is idle, so the edits stay visible.
    // The fifth shows that a run locks the black point value even when it is ticked. The last two
    // show that hiding does not depend on the balance.
    const Case cases[] = {
        {false, false, true, kRawBalanceNormal, true, off},
        {false, true, true, kRawBalanceNormal, false, offRunning},
        {true, false, true, kRawBalanceNormal, false, idle},
        {true, false, false, kRawBalanceAuto, true, idleBlack},
        {true, true, true, kRawBalanceAuto, true, run},
        {true, true, true, kRawBalanceCamera, false, run},
        {true, true, true, kRawBalanceNormal, false, runNormal},
        {true, true, false, kRawBalanceNormal, false, runNoCamera},
        {true, true, false, kRawBalanceAuto, false, runNoCamera},
    };
    for (const Case& k : cases) {
        // The inputs are printed in the order of the struct's fields, so a failing row can be
        // found in the table.
        SCOPED_TRACE(::testing::Message()
                     << k.custom << k.running << k.multipliers << k.balance << k.setBlack);
        EXPECT_EQ(ComputeEnabling(k.custom, k.setBlack, k.balance, k.running, k.multipliers), k.expected);
    }
}

TEST(RawAdjustSettings, TheDefaultsDevelopmentIgnoresTheControls) {
    TRawAdjustControls c = {.custom = true,
                            .gamma = 90,
                            .bright = 70,
                            .brightAdded = -30,
                            .contrast = 300,
                            .colorSpace = 4,
                            .noise = 5,
                            .balance = kRawBalanceNormal,
                            .multipliers = {"2", "1", "1", "1"}};
    // The controls come through their scales: 90 / 100 is 0.9, 70 / 20 is 3.5 and -30 / 100 is
    // -0.3. Noise item 5 stands for 1000.
    const TRawDevelopment mine = DevelopmentOf(c, false);
    EXPECT_FLOAT_EQ(mine.gamma, 0.9f);
    EXPECT_FLOAT_EQ(mine.brightness, 3.5f);
    EXPECT_FLOAT_EQ(mine.adder, -0.3f);
    EXPECT_FLOAT_EQ(mine.contrast, 3.0f);
    EXPECT_EQ(mine.conversion.ColorSpace, 4);
    EXPECT_EQ(mine.conversion.NoiseReduction, 1000);
    // The same controls again, so every value that differs from the block above comes from the
    // defaults flag.
    const TRawDevelopment d = DevelopmentOf(c, true);
    EXPECT_FLOAT_EQ(d.gamma, 0.48f);
    EXPECT_FLOAT_EQ(d.brightness, 1.0f);
    EXPECT_FLOAT_EQ(d.adder, 0.0f);
    EXPECT_FLOAT_EQ(d.contrast, 1.0f);
    EXPECT_TRUE(d.conversion.CameraBalance);
    EXPECT_FALSE(d.conversion.AutoBalance || d.conversion.UseMultipliers);
    // The red multiplier text is "2", so a zero here proves that the defaults replace the parsed
    // value.
    EXPECT_EQ(d.conversion.ScaleR, 0.0f);
    EXPECT_EQ(d.conversion.ColorSpace, 1);
    EXPECT_EQ(d.conversion.NoiseReduction, 0);
}

TEST(RawAdjustSettings, RequestsOfARun) {
    TRealTimeRun run;
    EXPECT_FALSE(run.Request(TRealTimeState::Develop));  // outside a run
    run.Start();
    // During the first development a request waits for the hook.
    EXPECT_TRUE(run.Request(TRealTimeState::DevelopDefaults));
    // Start left the state at Develop, so the request was kept and becomes the state only now.
    EXPECT_EQ(run.Enter(), TRealTimeState::DevelopDefaults);
    // The kept request was used up by the previous call, so the run now waits.
    EXPECT_EQ(run.Enter(), TRealTimeState::Waiting);
    EXPECT_TRUE(run.Request(TRealTimeState::Develop));  // taken at once while waiting
    EXPECT_EQ(run.State(), TRealTimeState::Develop);
    // Later requests replace kept ones, but never a stop.
    run.Request(TRealTimeState::DevelopDefaults);
    // The run is in Develop again, so these requests are kept rather than taken. Stop replaces
    // DevelopDefaults, and the Develop after it is dropped.
    run.Request(TRealTimeState::Stop);
    run.Request(TRealTimeState::Develop);
    EXPECT_EQ(run.Enter(), TRealTimeState::Stop);
    run.End();
    EXPECT_FALSE(run.Running());
}

TEST(RawAdjustSettings, HintAndClosingTexts) {
    // Short numbers are padded with zeros to four digits for the position and three for the
    // colours.
    EXPECT_EQ(PixelHintText(7, 123, 255, 0, 9), "X: 0007,  Y: 0123\r\rRGB ( 255 : 000 : 009 )");
    const TRawClosingMessage m = RawClosingMessage("Canon - EOS 10D");
    EXPECT_EQ(m.caption, "RAW Image Adjustments...");
    EXPECT_EQ(m.shortText,
              "All image adjustments are remembered for this camera, until you exit K7 - Tolvaro");
    // Only the end of the long text is compared: the model's own indented paragraph and the note
    // that follows it.
    EXPECT_NE(m.longText.find("\r\r          Canon - EOS 10D\r\rNOTE: Once you quit K7 - Tolvaro, the image "
                              "adjustments will go back to default values."),
              std::string::npos);
    EXPECT_EQ(m.button, "-&Ok");
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins without fixing the rest.
    EXPECT_EQ(std::string(kRawAdjustHint73)
                  .rfind("You have made changes to the way RAW images will be displayed.", 0),
              0u);
}

}  // namespace
}  // namespace editing
