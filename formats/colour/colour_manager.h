// colour_manager.h — TColorManager, which converts rows of picture-file samples into
// bitmap rows: the reader describes both sides, the manager picks the row routine.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "formats/colour/colour_conversion.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/graphics/bitmap.h"

namespace formats {

TOLVARO_EXCEPTION(EColorConversionError, Exception);

class TColorManager {
public:
    TColorManager();

    std::uint8_t SourceSampleBits() const { return settings_.sourceBits; }
    std::uint8_t TargetSampleBits() const { return settings_.targetBits; }
    std::uint8_t SourceSampleCount() const { return settings_.sourceCount; }
    std::uint8_t TargetSampleCount() const { return settings_.targetCount; }
    ColorScheme SourceScheme() const { return sourceScheme_; }
    ColorScheme TargetScheme() const { return targetScheme_; }
    ConvertFlags SourceFlags() const { return settings_.sourceFlags; }
    ConvertFlags TargetFlags() const { return settings_.targetFlags; }

    // Bits 0 and above 16 raise; every other value (also 3 or 12) is stored.
    void SetSourceSampleBits(std::uint8_t bits);
    void SetTargetSampleBits(std::uint8_t bits);
    // 0 and above 4 raise.
    void SetSourceSampleCount(std::uint8_t count);
    void SetTargetSampleCount(std::uint8_t count);
    void SetSourceScheme(ColorScheme scheme);
    void SetTargetScheme(ColorScheme scheme);
    // Plain fields: writing them does not make the manager choose its routine again.
    void SetSourceFlags(ConvertFlags flags) { settings_.sourceFlags = flags; }
    void SetTargetFlags(ConvertFlags flags) { settings_.targetFlags = flags; }

    // Bitmap pixel format of a side (0 source, 1 target) from its bits and sample count.
    TPixelFormat PixelFormatOf(int side) const;

    // Converts `count` pixels: one source pointer for interleaved samples, or one pointer
    // per sample plane. Chooses the routine first when a setting changed; raises
    // EColorConversionError when there is none for the settings.
    void TranslateRow(std::span<const void* const> source, void* target, std::uint32_t count,
                      std::uint8_t mask = 0xFF);
    // Interleaved samples (typed as bytes so that an array of plane pointers never lands here).
    void TranslateRow(const std::uint8_t* source, void* target, std::uint32_t count,
                      std::uint8_t mask = 0xFF) {
        const void* one[1] = {source};
        TranslateRow(std::span<const void* const>(one, 1), target, count, mask);
    }

    void SelectRowConversion();
    void SetGammaValues(float mainGamma, float displayGamma);
    // One to three luma weights (red, green, blue) and the chroma subsampling.
    void SetYCbCrSettings(std::initializer_list<float> coefficients, std::uint8_t horizontal,
                          std::uint8_t vertical);
    void SetYCbCrSettings(std::span<const float> coefficients, std::uint8_t horizontal,
                          std::uint8_t vertical);

    // Palette from colour data: layout 0 interleaved 8-bit 3 bytes an entry, 1 the same
    // with 4 bytes, 2 and 3 three 8-bit planes, 4 interleaved 16-bit 6 bytes, 5 the same
    // with 8 bytes, 6 and 7 three 16-bit planes. `data` holds one pointer, or three
    // (red, green, blue) for planes; `byteCount` bounds every plane (or the one buffer),
    // so a short colour map never reads past its end (missing entries stay black).
    TPalette BuildColorPalette(std::span<const void* const> data, std::size_t byteCount, int layout,
                               std::uint32_t count, bool blueFirst) const;
    TPalette BuildGrayPalette(bool minimumIsWhite) const;

    const std::array<std::uint8_t, 256>& GammaTable() const { return settings_.gamma; }
    std::uint8_t HorizontalSubsampling() const { return subsamplingH_; }
    std::uint8_t VerticalSubsampling() const { return subsamplingV_; }
    const ColorConversionSettings& Settings() const { return settings_; }
    // The YCC tables (empty before a YCC scheme is first selected).
    const std::vector<std::int32_t>& CrToRed() const { return crToRed_; }
    const std::vector<std::int32_t>& CbToBlue() const { return cbToBlue_; }
    const std::vector<std::int32_t>& CrToGreen() const { return crToGreen_; }
    const std::vector<std::int32_t>& CbToGreen() const { return cbToGreen_; }

private:
    void BuildYCCTables(int offsetRed, int offsetBlue);

    bool changed_ = true;
    ColorConversionSettings settings_;
    float mainGamma_ = 1.0f;
    float displayGamma_ = 2.2f;
    std::array<float, 3> luma_{0.299f, 0.587f, 0.114f};
    std::uint8_t subsamplingH_ = 1;
    std::uint8_t subsamplingV_ = 1;
    std::vector<std::int32_t> crToRed_, cbToBlue_, crToGreen_, cbToGreen_;
    ColorScheme sourceScheme_ = ColorScheme::RGB;
    ColorScheme targetScheme_ = ColorScheme::BGR;
    RowConversion routine_ = nullptr;
};

}  // namespace formats
