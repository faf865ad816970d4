// ccitt_decoders.h — bilevel fax data of TIFF: modified Huffman rows (byte or word
// aligned), group 3 (T.4, one- and two-dimensional rows with end-of-line codes) and
// group 4 (T.6, two-dimensional rows against the previous row).
//
// Output: one bit a pixel, most significant bit first, 1 for black; every row starts on
// a byte boundary, (Width + 7) / 8 bytes a row. Bits no run covers stay 0 (white).
// Damaged data never raises and never shows as a valid row: the row is left white,
// the decoder re-synchronises where the coding allows it (group 3 end-of-line codes)
// and notes a warning.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/extended/decoders.h"

namespace formats {

class TCCITTDecoder : public TDecoder {
public:
    // Options: the T4Options or T6Options value of the file. ReverseBits: the packed
    // bytes hold their bits lowest first. WordAligned: modified Huffman rows start on
    // 16-bit boundaries. Width: pixels a row.
    TCCITTDecoder(std::uint32_t Options, bool ReverseBits, bool WordAligned, std::uint32_t Width);

protected:
    class BitReader;
    enum class RowResult { Ok, Damaged, EndOfData };

    // One row coded with run lengths; `changes` receives the row's changing elements.
    RowResult DecodeRow1D(BitReader& bits, std::vector<std::uint32_t>& changes);
    // One row coded against `reference` (the previous row's changing elements).
    RowResult DecodeRow2D(BitReader& bits, const std::vector<std::uint32_t>& reference,
                          std::vector<std::uint32_t>& changes);
    // Writes the black runs of a row given by its changing elements.
    void PutRow(std::uint8_t* row, const std::vector<std::uint32_t>& changes) const;
    std::size_t RowBytes() const { return (std::size_t(width_) + 7) / 8; }

    std::uint32_t options_;
    bool reverseBits_;
    bool wordAligned_;
    std::uint32_t width_;
};

// TIFF compression 2 (and 32771 with WordAligned).
class TCCITTMHDecoder : public TCCITTDecoder {
public:
    using TCCITTDecoder::TCCITTDecoder;
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
};

// TIFF compression 3. T4Options bit 0: two-dimensional rows may occur; bit 1:
// uncompressed mode (refused as damaged data); bit 2: fill bits before end-of-line codes.
class TCCITTFax3Decoder : public TCCITTDecoder {
public:
    using TCCITTDecoder::TCCITTDecoder;
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
};

// TIFF compression 4.
class TCCITTFax4Decoder : public TCCITTDecoder {
public:
    using TCCITTDecoder::TCCITTDecoder;
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
};

}  // namespace formats
