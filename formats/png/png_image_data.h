// png_image_data.h — the image data chunk: inflates the run of IDAT chunks of a file
// into the header's image (plain or Adam7), and deflates the image into IDAT chunks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/png/png_chunks.h"

namespace formats {

// Bytes of one filtered row (without its filter byte) and the filter distance for a row of
// `width` pixels; both 0 for colour types the format does not know.
struct RowLayoutInfo {
    std::size_t rowBytes = 0;
    int filterDistance = 0;
};
RowLayoutInfo ComputeRowLayout(std::uint8_t colorType, std::uint8_t bitDepth, std::uint32_t width);

// The filters the encoder may choose from: bit n stands for filter type n.
inline constexpr std::uint8_t pfNone = 1 << 0;
inline constexpr std::uint8_t pfSub = 1 << 1;
inline constexpr std::uint8_t pfUp = 1 << 2;
inline constexpr std::uint8_t pfAverage = 1 << 3;
inline constexpr std::uint8_t pfPaeth = 1 << 4;

class TChunkIDAT : public ChunkOf<TChunkIDAT, TChunk> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "IDAT"; }

    // Reads this chunk and every IDAT chunk that follows it, decoding the image. A stream
    // that ends before the image is complete keeps the rows read so far, marks the owner
    // incomplete and answers false; a compressed stream that ends early does the same but
    // answers true when the CRCs are right.
    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;
    // Writes the image as one or more IDAT chunks of at most the owner's IdatLimit bytes.
    bool WriteToStream(TStream& stream) override;
    // Nothing of its own to copy: the image comes with the header.
    void CopyFrom(const TChunk& source) override { SetType(source.Type()); }
};

// Writes one IDAT chunk.
void WriteIdatChunk(TStream& stream, const std::uint8_t* bytes, std::size_t count);

}  // namespace formats
