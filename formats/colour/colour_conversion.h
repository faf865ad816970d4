// colour_conversion.h — colour schemes, conversion flags and the row routines that turn
// one row of file samples into one row of bitmap samples.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace formats {

// Colour layouts of pixel samples. The order is part of the interface: selection rules
// test ranges of it, and the readers store it as a byte.
enum class ColorScheme : std::uint8_t {
    Unknown,
    Indexed,
    Gray,
    GrayAlpha,
    RGB,
    RGBA,
    BGR,
    BGRA,
    CMY,
    CMYK,
    CIELab,
    YCbCr,
    PhotoYCC,
};

// Flags of one side of a conversion (a bit set in one byte).
enum ConvertFlag : std::uint8_t {
    AlphaPresent = 1 << 0,        // the side has an alpha sample (set from the scheme)
    GammaApplied = 1 << 1,        // target: colour samples pass through the gamma table
    ByteSwapped = 1 << 2,         // source: 16-bit samples have their bytes swapped
    LightnessByteRange = 1 << 3,  // source CIELab: L stored as 0-255 (divided by 2.55)
    ChromaOffset128 = 1 << 4,     // source CIELab: a and b stored unsigned with 128 added
};
using ConvertFlags = std::uint8_t;

// Red, green, blue to blue, green, red (the same swap serves both directions) of `count`
// pixels; src and dst are the same row or rows that do not overlap.
void SwapRedBlue(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t count);

// What the row routines read of their colour manager.
struct ColorConversionSettings {
    std::uint8_t sourceBits = 8;
    std::uint8_t targetBits = 8;
    std::uint8_t sourceCount = 3;
    std::uint8_t targetCount = 3;
    ConvertFlags sourceFlags = 0;
    ConvertFlags targetFlags = 0;
    std::array<std::uint8_t, 256> gamma{};
    // YCC lookup tables (valid while a YCC routine is selected).
    const std::int32_t* crToRed = nullptr;
    const std::int32_t* cbToBlue = nullptr;
    const std::int32_t* crToGreen = nullptr;
    const std::int32_t* cbToGreen = nullptr;
};

// One row routine. `source` holds one pointer for interleaved samples or one pointer per
// sample plane; `target` is the bitmap row; pixel i is converted when bit (7 - i mod 8)
// of `mask` is set (255 converts all). The routines neither allocate nor raise; callers
// size the buffers for `count` pixels of their layouts.
using RowConversion = void (*)(const ColorConversionSettings& settings, std::span<const void* const> source,
                               void* target, std::uint32_t count, std::uint8_t mask);

void ConvertIndexed16To16(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                          std::uint8_t);
void ConvertIndexed16ToPacked(const ColorConversionSettings&, std::span<const void* const>, void*,
                              std::uint32_t, std::uint8_t);
void ConvertPackedToIndexed16(const ColorConversionSettings&, std::span<const void* const>, void*,
                              std::uint32_t, std::uint8_t);
void ConvertPackedToPacked(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                           std::uint8_t);
void ConvertGray(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                 std::uint8_t);
void ConvertSameOrder(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                      std::uint8_t);
void ConvertSwappedOrder(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                         std::uint8_t);
void ConvertCMYKToRGB(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                      std::uint8_t);
void ConvertCMYKToBGR(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                      std::uint8_t);
void ConvertLabToRGB(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                     std::uint8_t);
void ConvertLabToBGR(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                     std::uint8_t);
void ConvertYCCToRGB(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                     std::uint8_t);
void ConvertYCCToBGR(const ColorConversionSettings&, std::span<const void* const>, void*, std::uint32_t,
                     std::uint8_t);

}  // namespace formats
