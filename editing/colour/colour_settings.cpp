// colour_settings.cpp — defaults, the is-default test and the stored form of TColorSettings.
#include "editing/colour/colour_settings.h"

#include "platform/vcl/base/byte_io.h"

namespace editing {

// Supplies the neutral colour settings, tests for them, and converts a settings record to and from
// its packed bytes. InitColorSettings and IsDefaultColorSettings hold the same neutral numbers
// separately, so a changed default must be changed in both. Encoding and decoding likewise list
// the fields in one shared order and must be edited together. The name table is indexed by step
// id, so its entries must stay in step with ColorStepId.
const std::array<const char*, kColorStepCount> AdjustmentStepNames = {
    "Hue",           "Color Balance",  "Saturation",         "Gamma",
    "Contrast",      "Brightness",     "Shadows/Highlights", "RGB Strength",
    "RGB Shuffling", "Negative Image", "Gray Scale Image",   "Sepia Effect",
};

TStepOrder DefaultStepOrder() {
    TStepOrder order{};
    for (int i = 0; i < kColorStepCount; ++i) order[i] = i;
    return order;
}

bool IsValidStepOrder(const TStepOrder& order) {
    std::array<bool, kColorStepCount> seen{};
    for (std::int32_t id : order) {
        // The range test comes first because id then indexes seen. Twelve entries that are in
        // range and without repeats must cover all twelve ids, so no separate test for a missing
        // id is needed.
        if (id < 0 || id >= kColorStepCount || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}

void InitColorSettings(TColorSettings& s) {
    // 40 is factor 40 / 40 = 1, which leaves contrast alone.
    s.Contrast = 40;
    s.Brightness = 0;
    s.BrightnessChannel = 0;
    // 9 gives the exponent 9 / 10 + 0.1 = 1, a straight line.
    s.Gamma = 9;
    s.ShadowStrength = 0;
    s.ShadowFirst = 0;
    s.ShadowLast = 100;
    s.HighlightStrength = 0;
    s.HighlightFirst = 150;
    s.HighlightLast = 255;
    s.StepOrder = DefaultStepOrder();
    s.Saturation = 50;
    s.Hue = 0;
    s.MoreLessRed = 0;
    s.MoreLessGreen = 0;
    s.MoreLessBlue = 0;
    // Pure blue, as the blue byte is the highest of the three.
    s.ColorRangeColor = static_cast<TColor>(0xFF0000);
    s.ColorSensitivity = 55;
    s.ShadeSensitivity = 45;
    s.ColorRangeOn = 0;
    s.ColorRangeReverse = 0;
    s.BalanceColor = static_cast<TColor>(0xFFFFFF);
    s.BalanceStrength = 0;
    s.AutoLevels = 0;
    s.AutoColorBalance = 0;
    s.Negative = 0;
    s.GrayScale = 0;
    s.Sepia = 0;
    s.RGBShuffle = 0;
}

bool IsDefaultColorSettings(const TColorSettings& s) {
    // White balances to factors of 1 at any strength, so it counts as neutral. The mask ignores
    // the top byte of the colour.
    const bool neutralBalance = s.BalanceStrength == 0 || (s.BalanceColor & 0xFFFFFF) == 0xFFFFFF;
    return s.Gamma == 9 && s.Hue == 0 && s.RGBShuffle == 0 && s.MoreLessRed == 0 && s.MoreLessGreen == 0 &&
           s.MoreLessBlue == 0 && s.ColorSensitivity == 55 && s.ShadeSensitivity == 45 && !s.ColorRangeOn &&
           !s.ColorRangeReverse && s.Contrast == 40 && s.Brightness == 0 && s.BrightnessChannel == 0 &&
           s.ShadowStrength == 0 && s.ShadowFirst == 0 && s.ShadowLast == 100 && s.HighlightStrength == 0 &&
           s.HighlightFirst == 150 && s.HighlightLast == 255 && s.StepOrder == DefaultStepOrder() &&
           s.Saturation == 50 && s.Negative != 1 && s.GrayScale != 1 && s.Sepia != 1 && !s.AutoLevels &&
           !s.AutoColorBalance && neutralBalance;
}

// Fields are written one by one because the single-byte flags leave later integers unaligned,
// unlike in the struct. The size adds up as 48 bytes for twelve integers, 48 for the order, 8, 1,
// 24, 2, 8, 5 and 4, which is 148.
std::array<std::uint8_t, kColorSettingsSize> EncodeColorSettings(const TColorSettings& s) {
    std::array<std::uint8_t, kColorSettingsSize> bytes{};
    ByteWriter w(bytes.data(), bytes.size());
    for (std::int32_t v : {s.Contrast, s.Brightness, s.BrightnessChannel, s.ContrastChannel, s.GammaChannel,
                           s.Gamma, s.ShadowStrength, s.ShadowFirst, s.ShadowLast, s.HighlightStrength,
                           s.HighlightFirst, s.HighlightLast})
        w.I32(v);
    for (std::int32_t id : s.StepOrder) w.I32(id);
    w.I32(s.Saturation);
    w.I32(s.Hue);
    w.U8(s.RGBByStrength);
    for (std::int32_t v : {s.MoreLessRed, s.MoreLessGreen, s.MoreLessBlue, s.ColorRangeColor,
                           s.ColorSensitivity, s.ShadeSensitivity})
        w.I32(v);
    w.U8(s.ColorRangeOn);
    w.U8(s.ColorRangeReverse);
    w.I32(s.BalanceColor);
    w.I32(s.BalanceStrength);
    for (std::uint8_t f : {s.AutoLevels, s.AutoColorBalance, s.Negative, s.GrayScale, s.Sepia}) w.U8(f);
    w.I32(s.RGBShuffle);
    return bytes;
}

// The caller must supply kColorSettingsSize readable bytes, as the pointer carries no length.
// Values are taken as stored, without range tests; IsValidStepOrder is the separate test for the
// order.
TColorSettings DecodeColorSettings(const std::uint8_t* bytes) {
    ByteReader r(bytes, kColorSettingsSize);
    TColorSettings s;
    for (std::int32_t* v : {&s.Contrast, &s.Brightness, &s.BrightnessChannel, &s.ContrastChannel,
                            &s.GammaChannel, &s.Gamma, &s.ShadowStrength, &s.ShadowFirst, &s.ShadowLast,
                            &s.HighlightStrength, &s.HighlightFirst, &s.HighlightLast})
        *v = r.I32();
    for (std::int32_t& id : s.StepOrder) id = r.I32();
    s.Saturation = r.I32();
    s.Hue = r.I32();
    s.RGBByStrength = r.U8();
    for (std::int32_t* v : {&s.MoreLessRed, &s.MoreLessGreen, &s.MoreLessBlue, &s.ColorRangeColor,
                            &s.ColorSensitivity, &s.ShadeSensitivity})
        *v = r.I32();
    s.ColorRangeOn = r.U8();
    s.ColorRangeReverse = r.U8();
    s.BalanceColor = r.I32();
    s.BalanceStrength = r.I32();
    for (std::uint8_t* f : {&s.AutoLevels, &s.AutoColorBalance, &s.Negative, &s.GrayScale, &s.Sepia})
        *f = r.U8();
    s.RGBShuffle = r.I32();
    return s;
}

}  // namespace editing
