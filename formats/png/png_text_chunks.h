// png_text_chunks.h — text (tEXt), compressed text (zTXt) and time (tIME) chunks, and the
// bounded inflate and deflate of compressed text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/png/png_chunks.h"

namespace formats {

// A compressed text never inflates to more than this many bytes; a file that asks for
// more (a "zip bomb" of a few kilobytes) keeps the chunk undecoded.
inline constexpr std::size_t kMaxInflatedText = std::size_t(16) << 20;

// Inflates one complete zlib stream. False with zlib's message (or our own when the output
// would pass `limit` bytes) on failure.
bool InflateText(const std::uint8_t* bytes, std::size_t count, std::string& output, std::string& error,
                 std::size_t limit = kMaxInflatedText);
// Deflates the bytes at `level` into one complete zlib stream.
bool DeflateText(const std::uint8_t* bytes, std::size_t count, int level, std::string& output,
                 std::string& error);

// Keyword and text. The text is a counted byte string: any byte value, zero included (the
// "Properties" text carries a photo's EXIF block this way).
class TChunktEXt : public ChunkOf<TChunktEXt, TChunk> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "tEXt"; }

    void CopyFrom(const TChunk& source) override;
    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;
    bool WriteToStream(TStream& stream) override;

    const std::string& Keyword() const { return keyword_; }
    void SetKeyword(std::string keyword) {
        keyword_ = std::move(keyword);
        undecoded_ = false;
    }
    const std::string& Text() const { return text_; }
    void SetText(std::string text) {
        text_ = std::move(text);
        undecoded_ = false;
    }

protected:
    std::string keyword_;
    std::string text_;
    // A compressed text that could not be inflated: its data is written back as read
    // until keyword or text are set, so a re-save loses nothing.
    bool undecoded_ = false;
};

class TChunkzTXt : public ChunkOf<TChunkzTXt, TChunktEXt> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "zTXt"; }

    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;
    // False, with nothing written, when the text cannot be compressed.
    bool WriteToStream(TStream& stream) override;
    // True when the text was not inflated (damaged, unknown method or too large).
    bool Undecoded() const { return undecoded_; }
};

class TChunktIME : public ChunkOf<TChunktIME, TChunk> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "tIME"; }

    void CopyFrom(const TChunk& source) override;
    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;
    bool WriteToStream(TStream& stream) override;

    std::uint16_t Year = 0;
    std::uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

}  // namespace formats
