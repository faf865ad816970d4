// png_text_chunks.cpp — text, compressed text and time chunks.
#include "formats/png/png_text_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "formats/png/png_object.h"

namespace formats {

namespace {

// Text chunks keep their raw bytes and their decoded fields side by side: reading lets TChunk fill
// data_ and then splits it into keyword and text, while writing rebuilds data_ from the fields and
// hands it back to TChunk. Compressed text adds zlib in both directions through two helpers that
// work in a 4096-byte window and report failure by false and a message. When inflating fails,
// undecoded_ makes the write skip the rebuild, so the raw bytes go out unchanged. The time chunk
// follows the same read and write pattern with seven fixed bytes.
std::string ZlibMessage(const z_stream& z, int code) {
    if (z.msg) return z.msg;
    return ZLibResultText(code);
}

}  // namespace

// Succeeds only when zlib reports the end of the stream; on failure the output is emptied, so a
// caller never sees part of a text. Input after the end of the stream is ignored.
bool InflateText(const std::uint8_t* bytes, std::size_t count, std::string& output, std::string& error,
                 std::size_t limit) {
    output.clear();
    error.clear();
    z_stream z{};
    int r = inflateInit(&z);
    if (r != Z_OK) {
        error = ZlibMessage(z, r);
        return false;
    }
    z.next_in = const_cast<std::uint8_t*>(bytes);
    z.avail_in = uInt(count);
    std::uint8_t window[4096];
    bool ok = false;
    for (;;) {
        z.next_out = window;
        z.avail_out = sizeof window;
        r = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof window - z.avail_out;
        // Checked before the append, so output never grows past limit: a text of exactly limit
        // bytes passes, one byte more fails.
        if (output.size() + produced > limit) {
            error = "compressed text too large";
            break;
        }
        output.append(reinterpret_cast<const char*>(window), produced);
        if (r == Z_STREAM_END) {
            ok = true;
            break;
        }
        // The window is emptied on each turn, so Z_BUF_ERROR with no input left means the stream
        // was cut short. Without this exit the loop would never end, because the next test lets
        // Z_BUF_ERROR through.
        if (r == Z_BUF_ERROR && z.avail_in == 0) {
            error = "unexpected end of compressed text";
            break;
        }
        // Z_NEED_DICT is a positive code that the sign test would miss, and no dictionary is
        // supplied here, so the stream cannot go on.
        if ((r < 0 && r != Z_BUF_ERROR) || r == Z_NEED_DICT) {
            error = ZlibMessage(z, r);
            break;
        }
    }
    inflateEnd(&z);
    if (!ok) output.clear();
    return ok;
}

bool DeflateText(const std::uint8_t* bytes, std::size_t count, int level, std::string& output,
                 std::string& error) {
    output.clear();
    error.clear();
    z_stream z{};
    // The clamp turns zlib's -1 (default level) into 0, which stores without compressing.
    int r = deflateInit(&z, std::clamp(level, 0, 9));
    if (r != Z_OK) {
        error = ZlibMessage(z, r);
        return false;
    }
    z.next_in = const_cast<std::uint8_t*>(bytes);
    z.avail_in = uInt(count);
    std::uint8_t window[4096];
    bool ok = false;
    for (;;) {
        z.next_out = window;
        z.avail_out = sizeof window;
        // All input is present from the start, so Z_FINISH is right on the first call; Z_OK then
        // only means that the window filled up and another turn is needed.
        r = deflate(&z, Z_FINISH);
        output.append(reinterpret_cast<const char*>(window), sizeof window - z.avail_out);
        if (r == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (r != Z_OK && r != Z_BUF_ERROR) {
            error = ZlibMessage(z, r);
            break;
        }
    }
    deflateEnd(&z);
    if (!ok) output.clear();
    return ok;
}

// ---- tEXt ------------------------------------------------------------------------------

bool TChunktEXt::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TChunk::ReadFromStream(stream, type, length);
    undecoded_ = false;
    // Data of two bytes or fewer is not split, and keyword_ and text_ stay as they were.
    if (length > 2) {
        const auto* d = reinterpret_cast<const char*>(data_.data());
        const void* zero = std::memchr(d, 0, data_.size());
        // Without a zero byte, all the data becomes the keyword and the text is empty. For
        // "Comment", 0, "x" the size is 9 and k is 7, which leaves 9 - 7 - 1 = 1 byte of text.
        const std::size_t k = zero ? std::size_t(static_cast<const char*>(zero) - d) : data_.size();
        keyword_.assign(d, k);
        text_.assign(k < data_.size() ? d + k + 1 : d + k, k < data_.size() ? data_.size() - k - 1 : 0);
    }
    return true;
}

// The text's length follows from the chunk's size, so zeros inside the text survive a round trip;
// a zero inside the keyword would move the split on the next read.
bool TChunktEXt::WriteToStream(TStream& stream) {
    data_.resize(keyword_.size() + text_.size() + 1);
    std::memcpy(data_.data(), keyword_.data(), keyword_.size());
    data_[keyword_.size()] = 0;
    if (!text_.empty()) std::memcpy(data_.data() + keyword_.size() + 1, text_.data(), text_.size());
    return TChunk::WriteToStream(stream);
}

// Raw data and undecoded_ travel with the fields, so a copy of an undecoded text still writes the
// bytes that were read. The class check comes first and leaves this chunk untouched when it
// throws.
void TChunktEXt::CopyFrom(const TChunk& source) {
    const auto* src = dynamic_cast<const TChunktEXt*>(&source);
    if (!src) throw EPngError(pnglang::kPNGCannotAssignChunk);
    keyword_ = src->keyword_;
    text_ = src->text_;
    undecoded_ = src->undecoded_;
    data_ = src->data_;
    SetType(src->Type());
}

// ---- zTXt ------------------------------------------------------------------------------

bool TChunkzTXt::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TChunktEXt::ReadFromStream(stream, type, length);
    if (length >= 4) {
        const auto* d = data_.data();
        const void* zero = std::memchr(d, 0, data_.size());
        const std::size_t k = zero ? std::size_t(static_cast<const std::uint8_t*>(zero) - d) : data_.size();
        keyword_.assign(reinterpret_cast<const char*>(d), k);
        text_.clear();
        // Raised before the attempt, so a missing zero byte, another method byte or a failed
        // inflate all leave the raw data in force.
        undecoded_ = true;
        // The byte after the zero is the compression method, 0 for deflate. The size test must
        // come first to keep d[k + 1] in range: with k = 7, at least 9 bytes are needed.
        if (k + 2 <= data_.size() && d[k + 1] == 0) {
            std::string inflated, error;
            if (InflateText(d + k + 2, data_.size() - k - 2, inflated, error)) {
                text_ = std::move(inflated);
                undecoded_ = false;
            }
        }
    }
    return true;
}

bool TChunkzTXt::WriteToStream(TStream& stream) {
    if (undecoded_) return TChunk::WriteToStream(stream);  // the data as it was read
    // The substitute space stays in the object, so Text() returns it after a save.
    if (text_.empty()) text_ = " ";
    std::string compressed, error;
    // Compression runs before data_ is resized, so a failure leaves the old data intact.
    if (!DeflateText(reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size(), Owner().DeflateLevel,
                     compressed, error))
        return false;
    data_.resize(keyword_.size() + compressed.size() + 2);
    std::memcpy(data_.data(), keyword_.data(), keyword_.size());
    data_[keyword_.size()] = 0;
    data_[keyword_.size() + 1] = 0;
    std::memcpy(data_.data() + keyword_.size() + 2, compressed.data(), compressed.size());
    return TChunk::WriteToStream(stream);
}

// ---- tIME ------------------------------------------------------------------------------

bool TChunktIME::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TChunk::ReadFromStream(stream, type, length);
    if (length == 7) {
        const std::uint8_t* d = data_.data();
        // High byte first: 0x07, 0xE8 gives 7 * 256 + 232 = 2024.
        Year = std::uint16_t((d[0] << 8) | d[1]);
        Month = d[2];
        Day = d[3];
        Hour = d[4];
        Minute = d[5];
        Second = d[6];
    }
    return true;
}

bool TChunktIME::WriteToStream(TStream& stream) {
    // The second cast keeps only the low byte, so 2024 is stored as 7, 232. Field values are
    // written without a range check.
    data_ = {std::uint8_t(Year >> 8), std::uint8_t(Year), Month, Day, Hour, Minute, Second};
    return TChunk::WriteToStream(stream);
}

void TChunktIME::CopyFrom(const TChunk& source) {
    const auto* src = dynamic_cast<const TChunktIME*>(&source);
    if (!src) throw EPngError(pnglang::kPNGCannotAssignChunk);
    Year = src->Year;
    Month = src->Month;
    Day = src->Day;
    Hour = src->Hour;
    Minute = src->Minute;
    Second = src->Second;
    TChunk::CopyFrom(source);
}

}  // namespace formats
