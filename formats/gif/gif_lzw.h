// gif_lzw.h — the LZW code of GIF image data: GifLzwDecoder, which expands the codes of
// one image into rows of palette indices, and GifLzwEncoder, the classic hashed compressor
// that writes them. Both are plain logic with fixed tables and no file access of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace formats {

// How a decode ended.
enum class GifLzwEnd {
    EndCode,      // the end code came
    AllPixels,    // every pixel of the image came before any end code (extra data is ignored)
    DataEnded,    // the sub-blocks ended before the image was complete
    InvalidCode,  // a code beyond the table, or a first code that is no pixel
};

struct GifLzwResult {
    GifLzwEnd end = GifLzwEnd::EndCode;
    std::uint64_t pixels = 0;  // pixels handed to the row sink
    // True when the decode stopped on damage (the caller gives up the rest of the file).
    bool Damaged() const { return end == GifLzwEnd::DataEnded || end == GifLzwEnd::InvalidCode; }
};

// The row of the image that the n-th decoded row lands on: in order, or in the four
// interlace passes (every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
std::uint32_t GifInterlacedRow(std::uint32_t ordinal, std::uint32_t height, bool interlaced);

class GifLzwDecoder {
public:
    // Fills `block` (255 bytes room) with the next data sub-block and answers its length;
    // 0 at the block terminator or when the file ended.
    using BlockReader = std::function<int(std::uint8_t* block)>;
    // Receives decoded row number `ordinal` (0 = first row decoded): `count` indices, all of
    // the row except for a last, short row of a stream that ended early.
    using RowSink =
        std::function<void(std::uint32_t ordinal, const std::uint8_t* indices, std::uint32_t count)>;

    // Decodes one image of width x height (the caller checked the size) with the minimum
    // code size (1..8). Codes are read least significant bit first. A code equal to the next
    // free one expands to the previous string plus its first character; once the table is
    // full (4,096 codes) it stays as it is until a clear code. The sub-blocks are read only
    // as far as the codes need: the caller skips the rest to the terminator.
    GifLzwResult Decode(int minCodeSize, std::uint32_t width, std::uint32_t height, const BlockReader& reader,
                        const RowSink& sink);

private:
    static constexpr int kMaxCodes = 4096;
    std::array<std::uint16_t, kMaxCodes> prefix_{};
    std::array<std::uint8_t, kMaxCodes> suffix_{};
    std::array<std::uint8_t, kMaxCodes> first_{};
    std::array<std::uint16_t, kMaxCodes> length_{};
    std::array<std::uint8_t, kMaxCodes + 1> stack_{};
    std::vector<std::uint8_t> row_;
};

class GifLzwEncoder {
public:
    // Receives each full data sub-block (1..255 bytes) as it is made; false stops the output.
    using BlockWriter = std::function<bool(const std::uint8_t* bytes, int count)>;

    // Starts an image with the minimum code size (2..8): the clear code goes out first.
    void Begin(int minCodeSize, BlockWriter writer);
    // Feeds pixels (each below 2^minCodeSize).
    void Add(const std::uint8_t* pixels, std::size_t count);
    // Outputs the last prefix and the end code and writes the pending bytes. Does not write
    // the block terminator.
    void Finish();
    // False once the block writer refused a block.
    bool Ok() const { return ok_; }

private:
    static constexpr int kHashSize = 5003;
    void Output(int code);
    void FlushBlock();
    void ClearTable();

    BlockWriter writer_;
    bool ok_ = true;
    int minCodeSize_ = 2;
    int initialSize_ = 3;
    int codeSize_ = 3;
    int clearCode_ = 4;
    int endCode_ = 5;
    int nextFree_ = 6;
    int largestCode_ = 7;
    int prefix_ = -1;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::array<std::int16_t, kHashSize> codes_{};  // -1 empty
    std::array<std::uint16_t, kHashSize> prefixes_{};
    std::array<std::uint8_t, kHashSize> pixels_{};
    std::array<std::uint8_t, 255> block_{};
    int blockLength_ = 0;
};

}  // namespace formats
