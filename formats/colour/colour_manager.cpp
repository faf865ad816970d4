// colour_manager.cpp — settings, routine selection, gamma and YCC tables, palettes.
#include "formats/colour/colour_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace formats {
namespace {

// Holds the settings of both sides of a conversion, picks one row routine for them and builds the
// gamma table, the YCC tables and the palettes. The setters store a value and raise changed_ when
// it differs; nothing is chosen until the next TranslateRow, which calls SelectRowConversion first
// and then hands the shared settings_ to the routine. The YCC tables are rebuilt as part of that
// selection, so the luma weights have to be set before it. The gamma table is filled only by
// SetGammaValues, from the bit depths in force at that moment. The palette builders read the same
// settings but do not need a selected routine.
const char kBadDepth[] = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
const char kBadCount[] = "Sample count per pixel does not correspond to the given color scheme.";
const char kNoMethod[] = "Color conversion failed. Could not find a proper method.";
const char kIndexedMix[] = "Conversion between indexed and non-indexed pixel formats is not supported.";
const char kBadSubsampling[] = "Subsampling value is invalid. Allowed are 1, 2 and 4.";
const char kSubsamplingOrder[] = "Vertical subsampling value must be <= horizontal subsampling value.";

bool IsOneOf(ColorScheme s, std::initializer_list<ColorScheme> list) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// The samples a pixel a scheme is made of: the conversion routines read (or write) that many per
// pixel, so a side set to fewer would be read or written past its row.
int SamplesOfScheme(ColorScheme s) {
    using CS = ColorScheme;
    switch (s) {
        case CS::Indexed:
        case CS::Gray:
            return 1;
        case CS::GrayAlpha:
            return 2;
        case CS::RGB:
        case CS::BGR:
        case CS::CMY:
        case CS::CIELab:
        case CS::YCbCr:
        case CS::PhotoYCC:
            return 3;
        case CS::RGBA:
        case CS::BGRA:
        case CS::CMYK:
            return 4;
        // Unknown needs no samples, so it passes the sample count check in SelectRowConversion and
        // fails later, when no routine is found for it.
        case CS::Unknown:
            break;
    }
    return 0;
}

}  // namespace

// Both depths still have their default of 8 bits here, so the table covers all 256 entries with
// results from 0 to 255.
TColorManager::TColorManager() {
    SetGammaValues(1.0f, 2.2f);
}

void TColorManager::SetSourceSampleBits(std::uint8_t bits) {
    if (bits == 0 || bits > 16) throw EColorConversionError(kBadDepth);
    // Only a real change asks for a new selection, so a reader may repeat the same setting for
    // each row without having the YCC tables rebuilt.
    if (bits != settings_.sourceBits) {
        settings_.sourceBits = bits;
        changed_ = true;
    }
}

void TColorManager::SetTargetSampleBits(std::uint8_t bits) {
    if (bits == 0 || bits > 16) throw EColorConversionError(kBadDepth);
    if (bits != settings_.targetBits) {
        settings_.targetBits = bits;
        changed_ = true;
    }
}

void TColorManager::SetSourceSampleCount(std::uint8_t count) {
    if (count == 0 || count > 4) throw EColorConversionError(kBadCount);
    if (count != settings_.sourceCount) {
        settings_.sourceCount = count;
        changed_ = true;
    }
}

void TColorManager::SetTargetSampleCount(std::uint8_t count) {
    if (count == 0 || count > 4) throw EColorConversionError(kBadCount);
    if (count != settings_.targetCount) {
        settings_.targetCount = count;
        changed_ = true;
    }
}

void TColorManager::SetSourceScheme(ColorScheme scheme) {
    if (scheme != sourceScheme_) {
        sourceScheme_ = scheme;
        changed_ = true;
    }
}

void TColorManager::SetTargetScheme(ColorScheme scheme) {
    if (scheme != targetScheme_) {
        targetScheme_ = scheme;
        changed_ = true;
    }
}

// Sums up a side as the nearest bitmap format: one sample of 8 to 16 bits gives pf8bit, because
// wider samples are narrowed for display formats. Combinations without a match, such as two
// samples per pixel or one sample of 6 bits, give pfCustom.
TPixelFormat TColorManager::PixelFormatOf(int side) const {
    const int bits = side == 0 ? settings_.sourceBits : settings_.targetBits;
    const int count = side == 0 ? settings_.sourceCount : settings_.targetCount;
    switch (count) {
        case 1:
            if (bits == 1) return pf1bit;
            if (bits >= 2 && bits <= 4) return pf4bit;
            if (bits >= 8 && bits <= 16) return pf8bit;
            break;
        case 3:
            if (bits >= 1 && bits <= 5) return pf15bit;
            if (bits == 0 || (bits >= 6 && bits <= 16)) return pf24bit;
            break;
        case 4:
            if (bits >= 8 && bits <= 16) return pf32bit;
            break;
        default:
            break;
    }
    return pfCustom;
}

void TColorManager::TranslateRow(std::span<const void* const> source, void* target, std::uint32_t count,
                                 std::uint8_t mask) {
    // A selection that fails raises from here, before the target row is touched.
    if (changed_) SelectRowConversion();
    if (routine_ == nullptr) throw EColorConversionError(kNoMethod);
    routine_(settings_, source, target, count, mask);
}

void TColorManager::SelectRowConversion() {
    using CS = ColorScheme;
    // Cleared first, so that every way out without a match leaves no routine of the previous
    // settings behind.
    routine_ = nullptr;
    // More samples than the scheme needs are accepted, such as RGB with a count of 4; fewer are
    // refused.
    if (settings_.sourceCount < SamplesOfScheme(sourceScheme_) ||
        settings_.targetCount < SamplesOfScheme(targetScheme_)) {
        // The flag is cleared before raising, so a second TranslateRow with unchanged settings
        // does not select again; it finds routine_ null and raises kNoMethod instead of this
        // message.
        changed_ = false;
        throw EColorConversionError(kBadCount);
    }
    // GrayAlpha counts as indexed on the source side only: its gray sample can go to a one-sample
    // target, but a GrayAlpha target gets no routine from any source.
    const bool sourceIndexed = IsOneOf(sourceScheme_, {CS::Indexed, CS::Gray, CS::GrayAlpha});
    const bool targetIndexed = IsOneOf(targetScheme_, {CS::Indexed, CS::Gray});
    if (sourceIndexed != targetIndexed) {
        changed_ = false;
        throw EColorConversionError(kIndexedMix);
    }
    // The alpha bit follows from the scheme and overrides what the caller stored for it; the other
    // flag bits are kept as they were set.
    auto setAlpha = [](ConvertFlags& flags, CS scheme) {
        if (IsOneOf(scheme, {CS::GrayAlpha, CS::RGBA, CS::BGRA}))
            flags |= AlphaPresent;
        else
            flags &= static_cast<ConvertFlags>(~AlphaPresent);
    };
    setAlpha(settings_.sourceFlags, sourceScheme_);
    setAlpha(settings_.targetFlags, targetScheme_);

    const int sb = settings_.sourceBits, tb = settings_.targetBits;
    const bool targetRGB = IsOneOf(targetScheme_, {CS::RGB, CS::RGBA});
    const bool targetBGR = IsOneOf(targetScheme_, {CS::BGR, CS::BGRA});
    switch (sourceScheme_) {
        case CS::Indexed:
            // The choice depends only on which side has 16-bit samples: 16 to 4 takes
            // ConvertIndexed16ToPacked, 4 to 8 takes ConvertPackedToPacked.
            if (sb == 16 && tb == 16)
                routine_ = ConvertIndexed16To16;
            else if (sb == 16)
                routine_ = ConvertIndexed16ToPacked;
            else if (tb == 16)
                routine_ = ConvertPackedToIndexed16;
            else
                routine_ = ConvertPackedToPacked;
            break;
        case CS::Gray:
            // With 16 bits on one side, the other needs at least 8. Gray from 16 to 4 bits
            // therefore leaves routine_ null and TranslateRow raises.
            if (sb != 16 && tb != 16)
                routine_ = ConvertPackedToPacked;
            else if (sb >= 8 && tb >= 8)
                routine_ = ConvertGray;
            break;
        case CS::GrayAlpha:
            if ((sb == 8 || sb == 16) && (tb == 8 || tb == 16)) routine_ = ConvertGray;
            break;
        case CS::RGB:
        case CS::RGBA:
            // At most one of the two tests holds, since a target scheme is either in red-first or
            // in blue-first order. If neither holds, as with a CMYK target, routine_ stays null.
            // The cases below work the same way.
            if (targetRGB) routine_ = ConvertSameOrder;
            if (targetBGR) routine_ = ConvertSwappedOrder;
            break;
        case CS::BGR:
        case CS::BGRA:
            if (targetRGB) routine_ = ConvertSwappedOrder;
            if (targetBGR) routine_ = ConvertSameOrder;
            break;
        case CS::CMYK:
            if (targetRGB) routine_ = ConvertCMYKToRGB;
            if (targetBGR) routine_ = ConvertCMYKToBGR;
            break;
        case CS::CIELab:
            if (targetRGB) routine_ = ConvertLabToRGB;
            if (targetBGR) routine_ = ConvertLabToBGR;
            break;
        case CS::YCbCr:
        case CS::PhotoYCC:
            // The two schemes share their routines and differ only in the sample values that stand
            // for zero chroma, which are built into the tables.
            if (sourceScheme_ == CS::YCbCr)
                BuildYCCTables(128, 128);
            else
                BuildYCCTables(137, 156);
            if (targetRGB) routine_ = ConvertYCCToRGB;
            if (targetBGR) routine_ = ConvertYCCToBGR;
            break;
        default:
            break;
    }
    changed_ = false;
}

// Precomputes what each chroma value adds to red, green and blue, so that a routine needs only
// lookups and additions per pixel. With the default weights cr is 2 - 2 * 0.299 = 1.402; at offset
// 128, entry 0 is 1.402 * -128, rounded to -179, and entry 255 is 1.402 * 127, rounded to 178.
void TColorManager::BuildYCCTables(int offsetRed, int offsetBlue) {
    crToRed_.assign(256, 0);
    cbToBlue_.assign(256, 0);
    crToGreen_.assign(256, 0);
    cbToGreen_.assign(256, 0);
    const float kr = luma_[0], kg = luma_[1], kb = luma_[2];
    const float cr = 2 - 2 * kr, cb = 2 - 2 * kb;
    const float gr = kr * cr / kg, gb = kb * cb / kg;
    for (int i = 0; i < 256; ++i) {
        crToRed_[i] = static_cast<std::int32_t>(std::nearbyint(cr * float(i - offsetRed)));
        cbToBlue_[i] = static_cast<std::int32_t>(std::nearbyint(cb * float(i - offsetBlue)));
        // The green tables are stored negated, so they are added like the others: entry 255 is
        // -(0.714 * 127), which gives -91.
        crToGreen_[i] = -static_cast<std::int32_t>(std::nearbyint(gr * float(i - offsetRed)));
        cbToGreen_[i] = -static_cast<std::int32_t>(std::nearbyint(gb * float(i - offsetBlue)));
    }
    // The settings hold bare pointers into the vectors, so they are taken again after every
    // rebuild, as assign may move the storage.
    settings_.crToRed = crToRed_.data();
    settings_.cbToBlue = cbToBlue_.data();
    settings_.crToGreen = crToGreen_.data();
    settings_.cbToGreen = cbToGreen_.data();
}

void TColorManager::SetGammaValues(float mainGamma, float displayGamma) {
    // Zero and negative values fall back to the defaults, which also keeps the exponent below from
    // dividing by zero.
    mainGamma_ = mainGamma > 0 ? mainGamma : 1.0f;
    displayGamma_ = displayGamma > 0 ? displayGamma : 2.2f;
    const int tb = settings_.targetBits;
    const int low = tb >= 8 ? 255 : (1 << tb) - 1;
    // The index range follows the source depth: 8 bits or more use all 256 entries, less uses the
    // range of the target. Results run up to the target maximum, so 8-bit input for a 4-bit target
    // maps 0-255 to 0-15. Entries above c keep their earlier content.
    const int c = settings_.sourceBits >= 8 ? 255 : low;
    const int m = low;
    if (c <= 0) return;
    const double exponent = 1.0 / (double(mainGamma_) * double(displayGamma_));
    for (int i = 0; i <= c; ++i)
        settings_.gamma[i] = static_cast<std::uint8_t>(std::nearbyint(m * std::pow(double(i) / c, exponent)));
}

void TColorManager::SetYCbCrSettings(std::initializer_list<float> coefficients, std::uint8_t horizontal,
                                     std::uint8_t vertical) {
    SetYCbCrSettings(std::span<const float>(coefficients.begin(), coefficients.size()), horizontal, vertical);
}

void TColorManager::SetYCbCrSettings(std::span<const float> coefficients, std::uint8_t horizontal,
                                     std::uint8_t vertical) {
    // A shorter list replaces only the leading weights, and values after the third are ignored.
    for (std::size_t i = 0; i < coefficients.size() && i < 3; ++i) luma_[i] = coefficients[i];
    auto valid = [](std::uint8_t v) { return v == 1 || v == 2 || v == 4; };
    if (!valid(horizontal) || !valid(vertical)) throw EColorConversionError(kBadSubsampling);
    if (horizontal < vertical) throw EColorConversionError(kSubsamplingOrder);
    subsamplingH_ = horizontal;
    subsamplingV_ = vertical;
}

TPalette TColorManager::BuildColorPalette(std::span<const void* const> data, std::size_t byteCount,
                                          int layout, std::uint32_t count, bool blueFirst) const {
    const std::uint32_t entries = std::min<std::uint32_t>(count, 256);
    TPalette palette(entries, RGB(0, 0, 0));
    // Unusable input returns the black palette at once, with `entries` colours and without the
    // spreading step at the end.
    if (data.empty() || layout < 0 || layout > 7) return palette;
    const bool planar = layout == 2 || layout == 3 || layout == 6 || layout == 7;
    if (planar && data.size() < 3) return palette;
    const bool wide = layout >= 4;
    const int sampleBytes = wide ? 2 : 1;
    const int entryBytes = planar ? sampleBytes : (layout == 0 ? 3 : layout == 1 ? 4 : layout == 4 ? 6 : 8);
    const bool gamma = (settings_.targetFlags & GammaApplied) != 0;
    const bool swapped = (settings_.sourceFlags & ByteSwapped) != 0;

    // Fetches one channel (0 red, 1 green, 2 blue) as a value from 0 to 255, or returns false when
    // it lies outside the data. blueFirst matters for interleaved data only, as planes already
    // come in red, green, blue order.
    auto sample = [&](std::uint32_t entry, int channel, int& out) -> bool {
        const std::uint8_t* base;
        std::size_t offset;
        if (planar) {
            base = static_cast<const std::uint8_t*>(data[channel]);
            offset = std::size_t(entry) * sampleBytes;
        } else {
            base = static_cast<const std::uint8_t*>(data[0]);
            const int c = blueFirst ? 2 - channel : channel;
            offset = std::size_t(entry) * entryBytes + std::size_t(c) * sampleBytes;
        }
        // The end of the sample is compared, not its start: a 16-bit sample at offset 4 needs a
        // byteCount of at least 6.
        if (base == nullptr || offset + sampleBytes > byteCount) return false;
        if (!wide) {
            out = base[offset];
            if (gamma) out = settings_.gamma[out];
        } else {
            std::uint16_t v;
            // memcpy is used because a 16-bit sample in a byte buffer need not be aligned.
            std::memcpy(&v, base + offset, 2);
            if (swapped) v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
            // Swapping has to come before this scaling, and scaling before the gamma lookup, whose
            // index must stay within 0-255. The division truncates: 0x1234 (4660) becomes 18.
            out = v * 255 / 65535;
            if (gamma) out = settings_.gamma[out];
        }
        return true;
    };
    for (std::uint32_t n = 0; n < entries; ++n) {
        int rgb[3] = {0, 0, 0};
        bool ok = true;
        for (int c = 0; c < 3 && ok; ++c) ok = sample(n, c, rgb[c]);
        // An entry is set only when all three channels were read; a partly present one stays
        // black.
        if (ok) palette[n] = RGB(rgb[0], rgb[1], rgb[2]);
    }

    const int sb = settings_.sourceBits, tb = settings_.targetBits;
    // When the depths differ, the palette is resampled to one colour per target value. From 4 to 8
    // bits, n = 100 takes entry 100 * 15 / 255 = 5; from 8 to 4 bits, n = 2 takes entry 34.
    // Sources beyond the palette stay black.
    if (tb <= 8 && tb != sb && sb >= 1 && sb <= 16) {
        const std::uint32_t s = (1u << sb) - 1, t = (1u << tb) - 1;
        TPalette spread(t + 1, RGB(0, 0, 0));
        for (std::uint32_t n = 0; n <= t; ++n) {
            const std::uint32_t from = std::uint32_t(std::uint64_t(n) * s / t);
            if (from < palette.size()) spread[n] = palette[from];
        }
        palette = std::move(spread);
    }
    return palette;
}

TPalette TColorManager::BuildGrayPalette(bool minimumIsWhite) const {
    // All bits of a target pixel count, up to 8, so the palette has 2 to 256 entries.
    const int bits = std::min(settings_.targetBits * settings_.targetCount, 8);
    const int n = 1 << bits;
    // The integer step gives 255 for 1 bit, 85 for 2 and 17 for 4. For 3 bits it is 36, so the
    // brightest entry is 252.
    const int step = n > 1 ? 255 / (n - 1) : 255;
    const bool gamma = (settings_.targetFlags & GammaApplied) != 0;
    TPalette palette(n, RGB(0, 0, 0));
    for (int i = 0; i < n; ++i) {
        int g = step * i;
        if (gamma) g = settings_.gamma[g];
        // For minimumIsWhite the same grays are stored from the far end, so entry 0 gets the
        // brightest.
        palette[minimumIsWhite ? n - 1 - i : i] = RGB(g, g, g);
    }
    return palette;
}

}  // namespace formats
