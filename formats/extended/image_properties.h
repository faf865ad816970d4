// image_properties.h — TImageProperties, what a header read of an extended reader found,
// and the compression codes the readers and decoders share.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/colour/colour_conversion.h"

namespace formats {

// Compression of the pixel data, as the readers record it.
enum TCompressionType : std::uint8_t {
    ctUnknown = 0,
    ctNone = 1,
    ctRLE = 2,  // SGI, CUT, PSP run-length
    ctPackedBits = 3,
    ctLZW = 4,
    ctFax3 = 5,
    ctFaxRLE = 6,
    ctFax4 = 7,
    ctFaxRLEW = 8,
    ctLZ77 = 9,
    ctJPEG = 10,
    ctOJPEG = 11,
    ctThunderscan = 12,
    ctNext = 13,
    ctIT8CTPAD = 14,
    ctIT8LW = 15,
    ctIT8MP = 16,
    ctIT8BL = 17,
    ctPixarFilm = 18,
    ctPixarLog = 19,
    ctDCS = 20,
    ctJBIG = 21,
    ctPCDHuffmann = 22,
};

// Bits of TImageProperties::Options.
enum TImageOption : std::uint8_t {
    ioTiled = 1 << 0,
    ioBigEndian = 1 << 1,
    ioMinIsWhite = 1 << 2,
    ioReversed = 1 << 3,  // bits of each byte stored lowest first
};

struct TImageProperties {
    std::uint32_t Version = 0;
    std::uint8_t Options = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    ColorScheme Scheme = ColorScheme::Unknown;
    std::uint8_t BitsPerSample = 0;
    std::uint8_t SamplesPerPixel = 0;
    std::uint8_t BitsPerPixel = 0;  // BitsPerSample * SamplesPerPixel, modulo 256
    std::uint8_t Compression = ctUnknown;
    float XResolution = 0;
    float YResolution = 0;
    bool HasAlpha = false;
    std::uint32_t FirstIFD = 0;
    std::uint32_t PlanarConfig = 0;
    std::uint32_t CurrentRow = 0;
    std::uint32_t TileWidth = 0;
    std::uint32_t TileLength = 0;
    std::uint32_t BytesPerLine = 0;
    std::vector<std::uint32_t> RowsPerStrip;
    std::vector<std::uint8_t> YCbCrSubsampling;
    std::vector<std::uint8_t> JPEGTables;
    std::uint32_t CurrentStrip = 0;
    std::uint32_t StripCount = 0;
    std::uint32_t Predictor = 0;
    bool Overview = false;
    std::uint8_t Rotation = 0;
    std::uint16_t ImageCount = 0;
    std::uint8_t Channels = 0;
};

}  // namespace formats
