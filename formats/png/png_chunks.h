// png_chunks.h — the chunks of a PNG file: the framing every chunk shares (length, type,
// data, CRC-32), the header that owns the decoded image, palette, transparency, gamma and
// end chunks, and the registry that picks a chunk class by its four-letter type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/png/png_errors.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/color.h"

namespace formats {

class TPNGObject;
class TChunkIHDR;

using ChunkName = std::array<char, 4>;

// CRC-32 of the PNG format (reflected polynomial EDB88320). Start with 0xFFFFFFFF and
// complement the result, as the format does.
std::uint32_t CrcUpdate(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);
// The CRC-32 of a chunk: over the four type bytes, then the data.
std::uint32_t ChunkCrc(const ChunkName& type, const std::uint8_t* data, std::size_t count);

inline std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
inline void WriteBigEndian32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Base of every chunk. Keeps the data of chunk types the program does not interpret and
// writes it back unchanged.
class TChunk {
public:
    explicit TChunk(TPNGObject& owner);
    virtual ~TChunk() = default;
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    // The type this class stands for ("IHDR", "gAMA" …); empty for the base class.
    static std::string_view ClassType() { return {}; }
    virtual std::string_view ChunkType() const { return ClassType(); }
    // A new, empty chunk of the same class for `owner` (copying a picture uses it).
    virtual std::unique_ptr<TChunk> NewOfSameClass(TPNGObject& owner) const;

    virtual void CopyFrom(const TChunk& source);
    // Reads the data and CRC of a chunk whose length and type the owner has read.
    // A stream that ends inside the chunk raises EPngUnexpectedEnd.
    virtual bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length);
    virtual bool WriteToStream(TStream& stream);

    void SetDataSize(std::size_t size) { data_.resize(size); }
    std::size_t DataSize() const { return data_.size(); }
    std::uint8_t* Data() { return data_.data(); }
    const std::uint8_t* Data() const { return data_.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return data_; }

    const ChunkName& Type() const { return type_; }
    std::string TypeText() const { return std::string(type_.data(), 4); }
    void SetType(const ChunkName& type) { type_ = type; }
    TPNGObject& Owner() const { return *owner_; }
    // Position in the owner's list, -1 when absent.
    int IndexInList() const;
    // The owner's first chunk as header; EPNGHeaderNotPresent when it is not one.
    TChunkIHDR& OwnerHeader() const;

protected:
    std::vector<std::uint8_t> data_;

private:
    TPNGObject* owner_;
    ChunkName type_{};
};

inline ChunkName ToChunkName(std::string_view text) {
    ChunkName n{};
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) n[i] = text[i];
    return n;
}

// Helper that gives each chunk class its type and its "same class" factory.
template <class Self, class Base>
class ChunkOf : public Base {
public:
    explicit ChunkOf(TPNGObject& owner) : Base(owner) { this->SetType(ToChunkName(Self::ClassType())); }
    std::string_view ChunkType() const override { return Self::ClassType(); }
    std::unique_ptr<TChunk> NewOfSameClass(TPNGObject& owner) const override {
        return std::make_unique<Self>(owner);
    }
};

class TChunkIEND : public ChunkOf<TChunkIEND, TChunk> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "IEND"; }
};

// The fields of the IHDR chunk.
struct PngHeaderRecord {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
    std::uint8_t compressionMethod = 0;
    std::uint8_t filterMethod = 0;
    std::uint8_t interlaceMethod = 0;
};

// Colour types of the PNG format.
inline constexpr std::uint8_t COLOR_GRAYSCALE = 0;
inline constexpr std::uint8_t COLOR_RGB = 2;
inline constexpr std::uint8_t COLOR_PALETTE = 3;
inline constexpr std::uint8_t COLOR_GRAYSCALEALPHA = 4;
inline constexpr std::uint8_t COLOR_RGBALPHA = 6;

// More pixels than this are refused before anything is allocated.
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t(1) << 28;

// One colour-table entry, in the byte order of a bitmap's colour table.
struct RGBQuad {
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

// A zero-filled block of bytes. Large blocks are fresh zero pages from the system (no
// clearing pass), asked for as huge pages where the system offers them, so filling a big
// picture costs far fewer page faults.
class ZeroedBytes {
public:
    ZeroedBytes() = default;
    ~ZeroedBytes() { reset(); }
    ZeroedBytes(const ZeroedBytes&) = delete;
    ZeroedBytes& operator=(const ZeroedBytes&) = delete;
    // False when the memory cannot be had.
    bool allocate(std::size_t size);
    void reset();
    std::uint8_t* get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};

// The header. Owns the decoded image: rows of `BytesPerRow` bytes at 1, 4, 8 or 24 bits
// per pixel (24-bit pixels in blue, green, red order), a 256-entry colour table, and for
// colour types with alpha one alpha byte a pixel. Rows are kept top row first.
class TChunkIHDR : public ChunkOf<TChunkIHDR, TChunk> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "IHDR"; }

    void CopyFrom(const TChunk& source) override;
    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;
    bool WriteToStream(TStream& stream) override;

    // Builds a fresh, zeroed image for the header record; false when the colour type and
    // bit depth have no image format or the memory cannot be had.
    bool PrepareImage();
    void ReleaseImage();

    PngHeaderRecord& Record() { return record_; }
    const PngHeaderRecord& Record() const { return record_; }
    std::uint32_t Width() const { return record_.width; }
    std::uint32_t Height() const { return record_.height; }
    std::uint8_t BitDepth() const { return record_.bitDepth; }
    std::uint8_t ColorType() const { return record_.colorType; }

    bool HasImage() const { return bool(image_); }
    bool HasColorTable() const { return hasColorTable_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    std::size_t BytesPerRow() const { return bytesPerRow_; }
    std::uint8_t* ImageData() { return image_.get(); }
    const std::uint8_t* ImageData() const { return image_.get(); }
    std::uint8_t* ScanlineAt(std::uint32_t y) { return image_.get() + std::size_t(y) * bytesPerRow_; }
    const std::uint8_t* ScanlineAt(std::uint32_t y) const {
        return image_.get() + std::size_t(y) * bytesPerRow_;
    }
    // Alpha bytes (Width x Height, top row first); null for colour types without alpha.
    std::uint8_t* AlphaData() { return alpha_.get(); }
    const std::uint8_t* AlphaData() const { return alpha_.get(); }
    std::uint8_t* AlphaScanline(std::uint32_t y) {
        return alpha_ ? alpha_.get() + std::size_t(y) * record_.width : nullptr;
    }
    const std::uint8_t* AlphaScanline(std::uint32_t y) const {
        return alpha_ ? alpha_.get() + std::size_t(y) * record_.width : nullptr;
    }
    std::array<RGBQuad, 256>& ColorTable() { return colorTable_; }
    const std::array<RGBQuad, 256>& ColorTable() const { return colorTable_; }

private:
    PngHeaderRecord record_;
    bool hasColorTable_ = false;
    int bitsPerPixel_ = 0;
    std::size_t bytesPerRow_ = 0;
    ZeroedBytes image_;
    ZeroedBytes alpha_;
    std::array<RGBQuad, 256> colorTable_{};
};

// Bits per pixel of the image a header asks for (0 when there is no image format for it),
// and whether the image has a colour table.
int ImageBitsPerPixel(std::uint8_t colorType, std::uint8_t bitDepth, bool* hasColorTable = nullptr);
// True for the colour type and bit depth pairs the PNG format allows.
bool ValidColorTypeAndDepth(std::uint8_t colorType, std::uint8_t bitDepth);

// The palette. Its colours live in the header's colour table.
class TChunkPLTE : public ChunkOf<TChunkPLTE, TChunk> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "PLTE"; }

    void CopyFrom(const TChunk& source) override;
    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;
    bool WriteToStream(TStream& stream) override;

    // The colour-table entry (blue in the low byte, then green, red); EPngError beyond the count.
    std::uint32_t Entry(std::uint8_t index) const;
    int Count() const { return count_; }
    void SetCount(int count) { count_ = count; }

private:
    int count_ = 0;
};

// Transparency: one transparent colour for gray and RGB pictures, an alpha table for
// palette pictures.
class TChunktRNS : public ChunkOf<TChunktRNS, TChunk> {
public:
    using ChunkOf::ChunkOf;
    static std::string_view ClassType() { return "tRNS"; }

    void CopyFrom(const TChunk& source) override;
    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;
    bool WriteToStream(TStream& stream) override;

    void SetTransparentColor(TColor color);
    TColor TransparentColor() const;
    bool BitTransparency() const { return bitTransparency_; }
    std::array<std::uint8_t, 256>& AlphaTable() { return alphaTable_; }
    const std::array<std::uint8_t, 256>& AlphaTable() const { return alphaTable_; }

private:
    bool bitTransparency_ = false;
    std::array<std::uint8_t, 256> alphaTable_{};
};

// Gamma: reading it rebuilds the owner's gamma tables for the chunks that follow.
class TChunkgAMA : public ChunkOf<TChunkgAMA, TChunk> {
public:
    explicit TChunkgAMA(TPNGObject& owner);
    static std::string_view ClassType() { return "gAMA"; }

    void CopyFrom(const TChunk& source) override;
    bool ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) override;

    // The stored value (gamma x 100000); a data size other than 4 counts as 1.
    std::uint32_t Value();
    void SetValue(std::uint32_t value);
};

// The chunk-class registry: the first class whose type equals the four bytes exactly, the
// base TChunk for any other type. The new chunk's type is set to the bytes.
std::unique_ptr<TChunk> MakeChunkForType(TPNGObject& owner, const ChunkName& type);

// Reads exactly `count` bytes or raises EPngUnexpectedEnd.
void ReadExactly(TStream& stream, void* buffer, std::size_t count);
// Writes one chunk: length, type, data, CRC.
void WriteChunk(TStream& stream, const ChunkName& type, const std::uint8_t* data, std::size_t count);

}  // namespace formats
