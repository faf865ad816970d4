// sharpen_settings.h — TSharpenSettings, one set of choices of the sharpen and smooth editor, with
// its defaults, its "asks for nothing" test and the program-wide settings of the last "Accept".
#pragma once

#include <cstdint>

namespace editing {

inline constexpr int kSharpenEdgeMin = 1, kSharpenEdgeMax = 8;
inline constexpr int kSharpenSensitivityMax = 60;
inline constexpr int kSharpenStrengthMin = 1, kSharpenStrengthMax = 40;

// Fields in their stored order; flags are 0 or 1.
struct TSharpenSettings {
    std::uint8_t UseSmoothing = 0;    // smoothing instead of sharpening
    std::uint8_t EqualSmoothing = 0;  // smoothing every pixel alike
    std::int32_t EdgeContrast = 1;    // 1..8: how strongly the comparison copy is blurred
    std::int32_t Sensitivity = 25;    // 0..60
    std::int32_t Strength = 12;       // 1..40
    std::uint8_t AdjustmentsOn = 0;   // the inverse of "Turn Adjustments OFF"

    bool operator==(const TSharpenSettings&) const = default;
};

void InitSharpenSettings(TSharpenSettings& s);
// True when the record asks for nothing (adjustments off).
bool IsSharpenSettingsOff(const TSharpenSettings& s);

// The settings of the last "Accept" in this run; the defaults with adjustments on at start.
extern TSharpenSettings PreviousSharpenSettings;

}  // namespace editing
