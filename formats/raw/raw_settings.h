// raw_settings.h — TRawSettings, the RAW development settings of one camera (as the RAW
// development window edits them, the settings store keeps them in "Tolvaro_RAW.ini"
// and the camera RAW picture class reads them), and the program-wide defaults.
#pragma once

#include <cstdint>

namespace core {

// Sixteen 32-bit values in this order; the flags are 32-bit too, so that the record
// keeps its layout wherever it is handed on.
struct TRawSettings {
    std::int32_t UseCustom = 0;  // flag: the values below apply
    float GammaValue = 0.48f;
    float BrightValue = 1.0f;
    float BrightAddedValue = 0.0f;
    float ContrastValue = 1.0f;
    std::int32_t RGB_ColorSpace = 1;  // 0 raw, 1 sRGB, 2 Adobe, 3 wide gamut, 4 ProPhoto, 5 XYZ
    std::int32_t NR = 0;              // noise reduction threshold, 0 off
    std::int32_t Highlights = 0;      // 0 clip, 1 unclip, 2 blend, 3..9 rebuild
    std::int32_t SetBlackPoint = 0;   // flag: BlackPoint applies
    std::int32_t BlackPoint = -1;
    std::int32_t ColorBalance = 1;      // 0 camera, 1 automatic, 2 none, 3 automatic with multipliers
    std::int32_t NoAutoBrightness = 0;  // flag
    float ScaleR = 0.0f;
    float ScaleG = 0.0f;
    float ScaleB = 0.0f;
    float ScaleG2 = 0.0f;

    bool operator==(const TRawSettings&) const = default;
};
static_assert(sizeof(TRawSettings) == 64);

// The defaults of a camera without stored settings.
inline constexpr TRawSettings kFactoryRawSettings{};

// The program-wide defaults: the settings store takes the values of missing keys from here
// (gamma, brightness, added brightness, contrast, colour space, noise reduction,
// highlights, no-auto-brightness and black point).
extern TRawSettings DefaultRawSettings;

}  // namespace core
