// colour_settings.h — TColorSettings, one complete set of the colour editor's choices, with its
// defaults, its "changes nothing" test, its stored byte form, the names of the twelve colour
// steps and the two luma measures of the colour engine.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/graphics/color.h"

namespace editing {

inline constexpr int kColorStepCount = 12;
using TStepOrder = std::array<std::int32_t, kColorStepCount>;

// Step ids, also the indexes of AdjustmentStepNames.
enum ColorStepId : int {
    csHue = 0,
    csColorBalance = 1,
    csSaturation = 2,
    csGamma = 3,
    csContrast = 4,
    csBrightness = 5,
    csShadowsHighlights = 6,
    csRGBStrength = 7,
    csRGBShuffle = 8,
    csNegative = 9,
    csGrayScale = 10,
    csSepia = 11,
};

// The twelve step names, indexed by step id (the default order).
extern const std::array<const char*, kColorStepCount> AdjustmentStepNames;

// The ids 0..11 in turn.
TStepOrder DefaultStepOrder();
// True when every id 0..11 occurs exactly once.
bool IsValidStepOrder(const TStepOrder& order);

// Fields in their stored order. Flags are 0 (off) or 1 (on); colours are $00BBGGRR values.
struct TColorSettings {
    std::int32_t Contrast = 0;           // 0..160, factor value / 40
    std::int32_t Brightness = 0;         // -100..100
    std::int32_t BrightnessChannel = 0;  // channel set 0..6
    std::int32_t ContrastChannel = 0;    // channel set 0..6
    std::int32_t GammaChannel = 0;       // channel set 0..6
    std::int32_t Gamma = 0;              // 0..80, exponent value / 10 + 0.1
    std::int32_t ShadowStrength = 0;     // -15..15
    std::int32_t ShadowFirst = 0;        // grey levels 0..255
    std::int32_t ShadowLast = 0;
    std::int32_t HighlightStrength = 0;  // -15..15
    std::int32_t HighlightFirst = 0;
    std::int32_t HighlightLast = 0;
    TStepOrder StepOrder{};
    std::int32_t Saturation = 0;  // 0..300, 50 unchanged
    std::int32_t Hue = 0;         // 0..239, 0 unchanged
    std::uint8_t RGBByStrength = 0;
    std::int32_t MoreLessRed = 0;  // -99..99
    std::int32_t MoreLessGreen = 0;
    std::int32_t MoreLessBlue = 0;
    TColor ColorRangeColor = 0;
    std::int32_t ColorSensitivity = 0;  // 4..80
    std::int32_t ShadeSensitivity = 0;  // 0..50
    std::uint8_t ColorRangeOn = 0;
    std::uint8_t ColorRangeReverse = 0;
    TColor BalanceColor = 0;
    std::int32_t BalanceStrength = 0;  // -100..100
    std::uint8_t AutoLevels = 0;
    std::uint8_t AutoColorBalance = 0;
    std::uint8_t Negative = 0;
    std::uint8_t GrayScale = 0;
    std::uint8_t Sepia = 0;
    std::int32_t RGBShuffle = 0;  // 0..5

    bool operator==(const TColorSettings&) const = default;
};

// The packed record as other records store it: 148 bytes, little-endian.
inline constexpr std::size_t kColorSettingsSize = 148;
std::array<std::uint8_t, kColorSettingsSize> EncodeColorSettings(const TColorSettings& s);
TColorSettings DecodeColorSettings(const std::uint8_t* bytes);

// Writes the defaults into every field but ContrastChannel, GammaChannel and RGBByStrength,
// which keep what they hold (callers pass a zero-filled record, so those read 0).
void InitColorSettings(TColorSettings& s);
// True when applying `s` changes nothing. The channel sets of contrast and gamma, the RGB
// strength switch and the colour-range colour are not looked at.
bool IsDefaultColorSettings(const TColorSettings& s);

// Channel sets: 0 all, 1 red, 2 green, 3 blue, 4 yellow (red, green), 5 magenta (red, blue),
// 6 cyan (green, blue); any other value changes no channel.
struct ChannelSet {
    bool red = false, green = false, blue = false;
};
constexpr ChannelSet ChannelsOf(int set) {
    switch (set) {
        case 0:
            return {true, true, true};
        case 1:
            return {true, false, false};
        case 2:
            return {false, true, false};
        case 3:
            return {false, false, true};
        case 4:
            return {true, true, false};
        case 5:
            return {true, false, true};
        case 6:
            return {false, true, true};
        default:
            return {};
    }
}

// (77 R + 151 G + 28 B) div 256, the division truncating toward zero.
constexpr int IntLuma(int R, int G, int B) {
    return (77 * R + 151 * G + 28 * B) / 256;
}
// round(0.3 R + 0.59 G + 0.11 B), halves to even.
inline int RealLuma(int R, int G, int B) {
    return static_cast<int>(std::nearbyint(0.3 * R + 0.59 * G + 0.11 * B));
}
// 255 above 255, round(x) from 0, else 0.
inline int ClampByte(double x) {
    if (x > 255) return 255;
    if (x >= 0) return static_cast<int>(std::nearbyint(x));
    return 0;
}

}  // namespace editing
