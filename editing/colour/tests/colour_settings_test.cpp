// colour_settings_test.cpp — the settings record's defaults, its is-default test, its stored
// form, and the HSL conversion the hue step rests on.
#include <gtest/gtest.h>

#include <cmath>

#include "editing/colour/colour_settings.h"
#include "editing/colour/hsl.h"

namespace editing {
namespace {

// Checks the values that InitColorSettings writes, then that it leaves three fields as it found
// them.
TEST(ColorSettings, InitLeavesTheThreeUnsetFieldsAndIsDefault) {
    TColorSettings zero;
    InitColorSettings(zero);
    EXPECT_TRUE(IsDefaultColorSettings(zero));
    EXPECT_EQ(zero.Contrast, 40);
    EXPECT_EQ(zero.Gamma, 9);
    EXPECT_EQ(zero.ShadowLast, 100);
    EXPECT_EQ(zero.HighlightFirst, 150);
    // The low byte of a TColor is red, so this value is pure blue.
    EXPECT_EQ(zero.ColorRangeColor, 0xFF0000);
    EXPECT_EQ(zero.BalanceColor, 0xFFFFFF);
    EXPECT_EQ(zero.StepOrder, DefaultStepOrder());

    // Non-zero values set beforehand show that the call does not write these fields. Code that
    // needs them at a known value has to set them itself.
    TColorSettings kept;
    kept.ContrastChannel = 3;
    kept.GammaChannel = 6;
    kept.RGBByStrength = 1;
    InitColorSettings(kept);
    EXPECT_EQ(kept.ContrastChannel, 3);
    EXPECT_EQ(kept.GammaChannel, 6);
    EXPECT_EQ(kept.RGBByStrength, 1);
}

// Each row starts from fresh defaults and applies its own change, so a failure points at one field
// or one combination.
TEST(ColorSettings, IsDefaultCases) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        void (*change)(TColorSettings&);
        bool isDefault;
    };
    // The rows expecting true cover fields the test ignores and settings without effect. Colour
    // balance counts as changed only when a non-zero strength meets a colour other than white;
    // either alone is still default.
    const Case cases[] = {
        {"contrast channel", [](TColorSettings& s) { s.ContrastChannel = 2; }, true},
        {"gamma channel", [](TColorSettings& s) { s.GammaChannel = 4; }, true},
        {"RGB by strength", [](TColorSettings& s) { s.RGBByStrength = 1; }, true},
        {"colour range colour", [](TColorSettings& s) { s.ColorRangeColor = 0x123456; }, true},
        {"balance 30 with white", [](TColorSettings& s) { s.BalanceStrength = 30; }, true},
        {"balance 0 with any colour", [](TColorSettings& s) { s.BalanceColor = 0x0000FF; }, true},
        {"balance 30 with red", [](TColorSettings& s) { s.BalanceStrength = 30, s.BalanceColor = 0x0000FF; },
         false},
        {"negative 2 is not on", [](TColorSettings& s) { s.Negative = 2; }, true},
        {"negative", [](TColorSettings& s) { s.Negative = 1; }, false},
        {"gamma 8", [](TColorSettings& s) { s.Gamma = 8; }, false},
        {"brightness channel", [](TColorSettings& s) { s.BrightnessChannel = 1; }, false},
        {"shadow range", [](TColorSettings& s) { s.ShadowLast = 99; }, false},
        {"colour range on", [](TColorSettings& s) { s.ColorRangeOn = 1; }, false},
        {"sensitivity", [](TColorSettings& s) { s.ColorSensitivity = 54; }, false},
        {"auto levels", [](TColorSettings& s) { s.AutoLevels = 1; }, false},
        {"order", [](TColorSettings& s) { std::swap(s.StepOrder[0], s.StepOrder[11]); }, false},
        {"shuffle", [](TColorSettings& s) { s.RGBShuffle = 3; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TColorSettings s;
        InitColorSettings(s);
        c.change(s);
        EXPECT_EQ(IsDefaultColorSettings(s), c.isDefault);
    }
}

// Pins the byte offsets, so reordering or resizing a field breaks this test before it breaks
// records already stored.
TEST(ColorSettings, StoredFormIs148BytesInFieldOrder) {
    TColorSettings s;
    InitColorSettings(s);
    // Four different bytes reveal the byte order: the lowest, 0x04, must come first.
    s.Contrast = 0x01020304;
    s.RGBByStrength = 1;
    s.MoreLessRed = -2;
    s.RGBShuffle = 5;
    const auto bytes = EncodeColorSettings(s);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    // The twelve order entries take four bytes each, so the last starts at 48 + 11 * 4 = 92 and
    // Saturation follows at 96.
    EXPECT_EQ(bytes[48], 0);      // StepOrder[0]
    EXPECT_EQ(bytes[92], 11);     // StepOrder[11]
    EXPECT_EQ(bytes[96], 50);     // Saturation
    EXPECT_EQ(bytes[104], 1);     // RGBByStrength, a single byte
    // The single byte at 104 is followed without padding, so the next field starts at the odd
    // offset 105. Its low byte is 0xFE because -2 is stored in two's complement.
    EXPECT_EQ(bytes[105], 0xFE);  // MoreLessRed = -2
    EXPECT_EQ(bytes[144], 5);     // RGBShuffle last
    // Decoding must restore the whole record, including the sign of MoreLessRed.
    EXPECT_EQ(DecodeColorSettings(bytes.data()), s);
}

TEST(StepNames, TwelveInDefaultOrder) {
    EXPECT_STREQ(AdjustmentStepNames[0], "Hue");
    EXPECT_STREQ(AdjustmentStepNames[6], "Shadows/Highlights");
    EXPECT_STREQ(AdjustmentStepNames[11], "Sepia Effect");
    EXPECT_TRUE(IsValidStepOrder(DefaultStepOrder()));
    // Overwriting one entry makes step 4 appear twice and drops another step; a valid order holds
    // each step exactly once.
    TStepOrder twice = DefaultStepOrder();
    twice[3] = 4;
    EXPECT_FALSE(IsValidStepOrder(twice));
}

TEST(Hsl, KnownColours) {
    double H, S, L;
    RGBToHSL(2550, 0, 0, H, S, L);
    EXPECT_DOUBLE_EQ(H, 0);
    EXPECT_DOUBLE_EQ(S, 1);
    EXPECT_DOUBLE_EQ(L, 0.5);
    RGBToHSL(0, 2550, 0, H, S, L);
    EXPECT_DOUBLE_EQ(H, 1.0 / 3);
    // A grey has no meaningful hue, so only saturation and lightness are checked.
    RGBToHSL(1275, 1275, 1275, H, S, L);
    EXPECT_DOUBLE_EQ(S, 0);
    EXPECT_DOUBLE_EQ(L, 0.5);
    RGBToHSL(0, 0, 2550, H, S, L);
    EXPECT_DOUBLE_EQ(H, 2.0 / 3);
    RGBToHSL(2550, 0, 1275, H, S, L);  // hue below 0 wraps: (0 - 0.5) / 6 + 1
    EXPECT_NEAR(H, 1 - 0.5 / 6, 1e-12);
    int r, g, b;
    // Without saturation the hue must not matter: lightness 1 is white for every one of them.
    for (double h : {0.0, 0.3, 0.99}) {
        HSLToRGB(h, 0, 1, r, g, b);
        EXPECT_EQ(r, 2550);
        EXPECT_EQ(g, 2550);
        EXPECT_EQ(b, 2550);
    }
    HSLToRGB(2.0 / 3, 1, 0.5, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 2550);
}

// Steps of 85 give 31 values per channel, 29791 colours in all, including both ends, the middle
// value 1275 and all the greys between.
TEST(Hsl, RoundTripOverAGridStaysWithinOneUnit) {
    int worst = 0;
    for (int R = 0; R <= 2550; R += 85)
        for (int G = 0; G <= 2550; G += 85)
            for (int B = 0; B <= 2550; B += 85) {
                double H, S, L;
                RGBToHSL(R, G, B, H, S, L);
                int r, g, b;
                HSLToRGB(H, S, L, r, g, b);
                worst = std::max({worst, std::abs(r - R), std::abs(g - G), std::abs(b - B)});
            }
    // HSLToRGB rounds to whole units, so a difference of 1 is tolerated, a tenth of an 8-bit
    // level. Checking only the worst case gives one failure instead of thousands.
    EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace editing
