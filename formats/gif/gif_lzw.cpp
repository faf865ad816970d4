// gif_lzw.cpp — the GIF LZW decoder and encoder.
#include "formats/gif/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace formats {

// Maps the position of a row in the data to its row in the image by taking off the size of each
// pass in turn. With height 10 the passes hold 2, 1, 2 and 5 rows, so ordinal 4 leaves 2, then 1,
// and falls in the third pass as row 2 + 1 * 4 = 6.
std::uint32_t GifInterlacedRow(std::uint32_t ordinal, std::uint32_t height, bool interlaced) {
    if (!interlaced) return ordinal;
    // Pass sizes: rows 0, 8, 16 …; 4, 12 …; 2, 6 …; 1, 3 ….
    const std::uint32_t pass1 = (height + 7) / 8;
    if (ordinal < pass1) return ordinal * 8;
    ordinal -= pass1;
    const std::uint32_t pass2 = (height + 3) / 8;
    if (ordinal < pass2) return 4 + ordinal * 8;
    ordinal -= pass2;
    const std::uint32_t pass3 = (height + 1) / 4;
    if (ordinal < pass3) return 2 + ordinal * 4;
    ordinal -= pass3;
    return 1 + ordinal * 2;
}

// Expects minCodeSize of at most 8, since the root strings are single byte pixels. Rows go to the
// sink numbered in data order with interlacing left in place, and in one reused buffer, so a sink
// that needs the pixels later has to copy them.
GifLzwResult GifLzwDecoder::Decode(int minCodeSize, std::uint32_t width, std::uint32_t height,
                                   const BlockReader& reader, const RowSink& sink) {
    GifLzwResult result;
    if (width == 0 || height == 0) {
        result.end = GifLzwEnd::AllPixels;
        return result;
    }
    const int clear = 1 << minCodeSize;
    const int endCode = clear + 1;
    for (int c = 0; c < clear; ++c) {
        prefix_[c] = 0;
        suffix_[c] = first_[c] = static_cast<std::uint8_t>(c);
        length_[c] = 1;
    }
    length_[clear] = length_[endCode] = 0;

    row_.resize(width);
    std::uint8_t* const row = row_.data();
    std::uint32_t rowPos = 0;
    std::uint32_t rowsDone = 0;

    // Bit input: whole sub-blocks are read into `block`; codes come out of a 64-bit reservoir.
    std::uint8_t block[256];
    int blockLength = 0;
    int blockIndex = 0;
    bool dataEnded = false;
    std::uint64_t reservoir = 0;
    int reservoirBits = 0;

    // A new entry goes at nextFree, and limit is the first code that no longer fits codeSize bits.
    // old is the previous code, or -1 when the next code starts a fresh table.
    int codeSize = minCodeSize + 1;
    int limit = 1 << codeSize;
    int mask = limit - 1;
    int nextFree = clear + 2;
    int old = -1;

    // Copies a string of `length` indices (already in order) into the rows; false once the
    // image is full.
    auto put = [&](const std::uint8_t* s, std::uint32_t length) {
        while (length > 0) {
            const std::uint32_t n = std::min(length, width - rowPos);
            std::memcpy(row + rowPos, s, n);
            rowPos += n;
            s += n;
            length -= n;
            if (rowPos == width) {
                sink(rowsDone, row, width);
                result.pixels += width;
                rowPos = 0;
                if (++rowsDone == height) return false;
            }
        }
        return true;
    };

    for (;;) {
        while (reservoirBits < codeSize) {
            if (blockIndex < blockLength) {
                // Take up to 4 bytes at once while the block has them.
                while (blockIndex < blockLength && reservoirBits <= 56) {
                    // Codes are packed from the lowest bit up, so later bytes go above the bits
                    // still waiting. With 56 bits held, one more byte just fills the 64.
                    reservoir |= std::uint64_t(block[blockIndex++]) << reservoirBits;
                    reservoirBits += 8;
                }
            } else if (dataEnded) {
                break;
            } else {
                blockLength = reader(block);
                blockIndex = 0;
                // A length of zero or less ends the input for good. Codes already whole in the
                // reservoir are still decoded; a remainder shorter than one code is dropped.
                if (blockLength <= 0) {
                    blockLength = 0;
                    dataEnded = true;
                }
            }
        }
        if (reservoirBits < codeSize) {
            result.end = GifLzwEnd::DataEnded;
            break;
        }
        const int code = static_cast<int>(reservoir & static_cast<std::uint64_t>(mask));
        reservoir >>= codeSize;
        reservoirBits -= codeSize;

        if (code == clear) {
            codeSize = minCodeSize + 1;
            limit = 1 << codeSize;
            mask = limit - 1;
            // Old entries need no wiping: a code above nextFree is refused, and the slot at
            // nextFree is rewritten before it is expanded.
            nextFree = clear + 2;
            old = -1;
            continue;
        }
        if (code == endCode) {
            result.end = GifLzwEnd::EndCode;
            break;
        }
        if (old < 0) {
            // The first code of a table must be a pixel of its own.
            if (code >= clear) {
                result.end = GifLzwEnd::InvalidCode;
                break;
            }
            old = code;
            const std::uint8_t pixel = static_cast<std::uint8_t>(code);
            if (!put(&pixel, 1)) {
                result.end = GifLzwEnd::AllPixels;
                break;
            }
            continue;
        }
        // A code equal to nextFree names the entry this very step is about to add, which is valid
        // only while the table has room for it.
        if (code > nextFree || (code == nextFree && nextFree >= kMaxCodes)) {
            result.end = GifLzwEnd::InvalidCode;
            break;
        }
        if (nextFree < kMaxCodes) {
            prefix_[nextFree] = static_cast<std::uint16_t>(old);
            // The new string is the old one plus the first pixel of the current one. When the code
            // is the new entry itself, that pixel is the old string's own first: with minCodeSize
            // 2, codes 4, 1, 6 make entry 6 the string 1 1.
            suffix_[nextFree] = code == nextFree ? first_[old] : first_[code];
            first_[nextFree] = first_[old];
            length_[nextFree] = static_cast<std::uint16_t>(length_[old] + 1);
            ++nextFree;
            // With 3-bit codes, adding entry 7 brings nextFree to 8 and the next code is read with
            // 4 bits. At 12 bits the width stays put until a clear code.
            if (nextFree == limit && codeSize < 12) {
                ++codeSize;
                limit <<= 1;
                mask = limit - 1;
            }
        }
        old = code;

        // Expand `code`: straight into the row when it fits, else through the stack.
        const std::uint32_t length = length_[code];
        bool more = true;
        // The prefix chain yields the last pixel first, so the string is written backwards from
        // its end.
        if (rowPos + length <= width) {
            std::uint8_t* out = row + rowPos + length;
            int c = code;
            for (std::uint32_t i = 0; i < length; ++i) {
                *--out = suffix_[c];
                c = prefix_[c];
            }
            rowPos += length;
            if (rowPos == width) {
                sink(rowsDone, row, width);
                result.pixels += width;
                rowPos = 0;
                if (++rowsDone == height) more = false;
            }
        } else {
            std::uint8_t* out = stack_.data() + length;
            int c = code;
            for (std::uint32_t i = 0; i < length; ++i) {
                *--out = suffix_[c];
                c = prefix_[c];
            }
            more = put(stack_.data(), length);
        }
        if (!more) {
            result.end = GifLzwEnd::AllPixels;
            break;
        }
    }
    // An unfinished last row is still delivered, with only the pixels decoded so far as its
    // length.
    if (rowPos > 0 && rowsDone < height) {
        sink(rowsDone, row, rowPos);
        result.pixels += rowPos;
    }
    if (result.end == GifLzwEnd::EndCode && rowsDone == height) result.end = GifLzwEnd::AllPixels;
    return result;
}

// ---------------------------------------------------------------------------

void GifLzwEncoder::Begin(int minCodeSize, BlockWriter writer) {
    writer_ = std::move(writer);
    ok_ = true;
    minCodeSize_ = minCodeSize;
    initialSize_ = minCodeSize + 1;
    clearCode_ = 1 << minCodeSize;
    endCode_ = clearCode_ + 1;
    bits_ = 0;
    bitCount_ = 0;
    blockLength_ = 0;
    prefix_ = -1;
    // The table must be reset before the clear code goes out, because Output takes its code width
    // from it.
    ClearTable();
    Output(clearCode_);
}

void GifLzwEncoder::ClearTable() {
    codes_.fill(-1);
    nextFree_ = clearCode_ + 2;
    codeSize_ = initialSize_;
    largestCode_ = (1 << codeSize_) - 1;
}

// Grows the current string while string plus next pixel is in the table, and otherwise emits its
// code and restarts from that pixel. prefix_ carries the pending string between calls, so an image
// may be added in pieces of any size.
void GifLzwEncoder::Add(const std::uint8_t* pixels, std::size_t count) {
    std::size_t k = 0;
    if (prefix_ < 0) {
        if (count == 0) return;
        prefix_ = pixels[0];
        k = 1;
    }
    for (; k < count; ++k) {
        const int p = pixels[k];
        int i = p * 16 + prefix_;
        if (i >= kHashSize) i -= kHashSize;
        bool found = false;
        if (codes_[i] >= 0) {
            if (prefixes_[i] == prefix_ && pixels_[i] == p) {
                found = true;
            } else {
                // On a collision the probe steps back by a distance derived from the first slot,
                // until it meets the pair or an empty slot. That empty slot is where the new entry
                // is stored below.
                const int step = i == 0 ? 1 : kHashSize - i;
                for (;;) {
                    i -= step;
                    if (i < 0) i += kHashSize;
                    if (codes_[i] < 0) break;
                    if (prefixes_[i] == prefix_ && pixels_[i] == p) {
                        found = true;
                        break;
                    }
                }
            }
        }
        if (found) {
            prefix_ = codes_[i];
            continue;
        }
        Output(prefix_);
        if (nextFree_ > 4095) {
            // The clear code still goes out at the full table's width; only then does ClearTable
            // return to the initial one.
            Output(clearCode_);
            ClearTable();
        } else {
            codes_[i] = static_cast<std::int16_t>(nextFree_);
            prefixes_[i] = static_cast<std::uint16_t>(prefix_);
            pixels_[i] = static_cast<std::uint8_t>(p);
            ++nextFree_;
        }
        prefix_ = p;
    }
}

// Packs the code above the waiting bits: 3-bit codes 4, 1, 5 give 4 + 8 + 320 = 332, so byte 76
// leaves and one bit stays. The width is checked after the code is written, so a change applies
// from the next code, in step with the decoder, whose table runs one entry behind.
void GifLzwEncoder::Output(int code) {
    bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += codeSize_;
    while (bitCount_ >= 8) {
        block_[blockLength_++] = static_cast<std::uint8_t>(bits_);
        bits_ >>= 8;
        bitCount_ -= 8;
        if (blockLength_ == 255) FlushBlock();
    }
    if (nextFree_ > largestCode_) {
        ++codeSize_;
        // nextFree_ stops at 4096, so this bound keeps the width from reaching 13 bits before the
        // clear code is out.
        largestCode_ = codeSize_ >= 12 ? 4096 : (1 << codeSize_) - 1;
    }
}

void GifLzwEncoder::FlushBlock() {
    // After a failed write later blocks are discarded, yet the length is still reset so that
    // encoding can run on within the buffer.
    if (blockLength_ > 0 && ok_) ok_ = writer_(block_.data(), blockLength_);
    blockLength_ = 0;
}

// Must follow the last Add: it emits the pending string, the end code and the last bits padded
// with zeros. An empty block is not passed to the writer, so the zero-length block that closes GIF
// image data does not come from here.
void GifLzwEncoder::Finish() {
    if (prefix_ >= 0) Output(prefix_);
    Output(endCode_);
    if (bitCount_ > 0) {
        block_[blockLength_++] = static_cast<std::uint8_t>(bits_);
        bits_ = 0;
        bitCount_ = 0;
        if (blockLength_ == 255) FlushBlock();
    }
    FlushBlock();
}

}  // namespace formats
