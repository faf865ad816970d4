// png_chunks.cpp — chunk framing, the header with its image, palette, transparency,
// gamma and end chunks, and the chunk-class registry.
#include "formats/png/png_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include <sys/mman.h>

#include "formats/png/png_image_data.h"
#include "formats/png/png_object.h"
#include "formats/png/png_text_chunks.h"

namespace formats {

namespace {

// Turns the chunks of a PNG stream into objects and back into bytes. MakeChunkForType picks the
// class for a type, the base TChunk loads the bytes and checks their CRC before a derived class
// interprets them, and writing goes back through WriteChunk, which computes a fresh CRC. The
// header is the shared centre: it owns the pixels and the colour table that the palette and
// transparency code reach through OwnerHeader, so it has to be read before them. The gamma tables
// live in the owner and are applied while a palette is read, so a gamma chunk affects only a
// palette read after it.
struct CrcTables {
    // Slicing by four: four tables let the loop take four bytes a step.
    std::uint32_t t[4][256];
    CrcTables() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // One step per bit, lowest bit first. For n = 128 seven plain shifts bring c to 1, and
            // the eighth step shifts it to 0 and applies the polynomial, so t[0][128] is
            // 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::uint32_t n = 0; n < 256; ++n) {
            // t[k][n] is the effect of byte n followed by k zero bytes. It is built from t[k - 1],
            // so k has to rise, and t[0] must be complete before this loop starts.
            for (int k = 1; k < 4; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
        }
    }
};

const CrcTables& Tables() {
    // Built on the first call and shared afterwards; the language makes the initialisation of a
    // local static thread-safe.
    static const CrcTables tables;
    return tables;
}

}  // namespace

// Neither the start value nor the final complement is applied here, so a checksum can be carried
// over several buffers. ChunkCrc relies on this to run the type and the data as one sequence.
std::uint32_t CrcUpdate(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    const auto& t = Tables().t;
    while (count >= 4) {
        // Assembling the word byte by byte puts the first byte in the low bits on any machine and
        // needs no alignment of the input.
        crc ^= std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
               (std::uint32_t(bytes[3]) << 24);
        // The low byte came first and still has three bytes after it, so it uses t[3]; the high
        // byte is the last of the four and uses t[0]. The one to three bytes left over go through
        // t[0] singly below.
        crc = t[3][crc & 0xFF] ^ t[2][(crc >> 8) & 0xFF] ^ t[1][(crc >> 16) & 0xFF] ^ t[0][crc >> 24];
        bytes += 4;
        count -= 4;
    }
    while (count--) crc = t[0][(crc ^ *bytes++) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::uint32_t ChunkCrc(const ChunkName& type, const std::uint8_t* data, std::size_t count) {
    std::uint32_t crc = CrcUpdate(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(type.data()), 4);
    // An empty chunk such as IEND may pass a null data pointer; its CRC then covers the four type
    // bytes alone.
    if (count) crc = CrcUpdate(crc, data, count);
    return ~crc;
}

void ReadExactly(TStream& stream, void* buffer, std::size_t count) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        // Read takes a signed 32-bit count, so larger requests are split into pieces of at most 1
        // GiB.
        const std::int32_t want = std::int32_t(std::min<std::size_t>(count, 1 << 30));
        const std::int32_t got = stream.Read(p, want);
        // A short read is not an error, as the loop asks again for the remainder. Only a result of
        // zero or less counts as the end, which also keeps the loop from spinning forever.
        if (got <= 0) throw EPngUnexpectedEnd(pnglang::kPNGUnexpectedEnd);
        p += got;
        count -= std::size_t(got);
    }
}

void WriteChunk(TStream& stream, const ChunkName& type, const std::uint8_t* data, std::size_t count) {
    std::uint8_t head[8];
    // The length field counts the data alone, not the type or the CRC. A header with 13 data bytes
    // therefore takes 8 + 13 + 4 = 25 bytes in the stream.
    WriteBigEndian32(head, std::uint32_t(count));
    std::memcpy(head + 4, type.data(), 4);
    stream.WriteBuffer(head, 8);
    if (count) stream.WriteBuffer(data, std::int32_t(count));
    std::uint8_t crc[4];
    WriteBigEndian32(crc, ChunkCrc(type, data, count));
    stream.WriteBuffer(crc, 4);
}

// ---- Image memory ----------------------------------------------------------------------

bool ZeroedBytes::allocate(std::size_t size) {
    // The old block goes first, so a failed call leaves the object empty rather than holding its
    // former contents.
    reset();
    // calloc may return null for a size of zero, which would look like a failure. With one byte,
    // success always means a non-null pointer, and that is what operator bool tests.
    if (size == 0) size = 1;
    // 4 MiB, or 4194304 bytes. Blocks from this size up are mapped directly, smaller ones come
    // from calloc; both start out as zeros.
    constexpr std::size_t kMapFrom = std::size_t(4) << 20;
    if (size >= kMapFrom) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
        madvise(p, size, MADV_HUGEPAGE);  // only advice: without huge pages it works as before
#endif
        data_ = static_cast<std::uint8_t*>(p);
        // Records where the block came from, because reset must return it the same way: munmap for
        // a mapping, free for calloc memory.
        mapped_ = true;
    } else {
        data_ = static_cast<std::uint8_t*>(std::calloc(size, 1));
        if (!data_) return false;
        mapped_ = false;
    }
    // munmap needs the length again, so the size is stored after the adjustment for zero.
    size_ = size;
    return true;
}

// Can be called repeatedly: the pointer is cleared after the release, so a later call or the
// destructor does nothing.
void ZeroedBytes::reset() {
    if (!data_) return;
    if (mapped_)
        munmap(data_, size_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

// ---- TChunk ----------------------------------------------------------------------------

TChunk::TChunk(TPNGObject& owner) : owner_(&owner) {}

std::unique_ptr<TChunk> TChunk::NewOfSameClass(TPNGObject& owner) const {
    // A chunk made here still has a type of four zero bytes. CopyFrom supplies the real one, since
    // the base class has no type of its own.
    return std::make_unique<TChunk>(owner);
}

// The owner is left alone: a chunk copied from another picture keeps belonging to the object it
// was created for.
void TChunk::CopyFrom(const TChunk& source) {
    type_ = source.type_;
    data_ = source.data_;
}

bool TChunk::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    // The length comes from the file: never allocate more than the stream still holds.
    const std::int64_t left = stream.Size() - stream.Position();
    // The comparison is made in 64 bits so that a large length cannot wrap. It covers the data
    // only; a stream that stops within the CRC is caught by the second ReadExactly.
    if (length > 0x7FFFFFFFu || std::int64_t(length) > left)
        throw EPngUnexpectedEnd(pnglang::kPNGUnexpectedEnd);
    data_.resize(length);
    if (length) ReadExactly(stream, data_.data(), length);
    std::uint8_t crc[4];
    ReadExactly(stream, crc, 4);
    // The check uses the type passed in, not type_, which this method never sets. By now data_
    // already holds the new bytes, so a caller that catches the exception finds them in the chunk.
    if (ReadBigEndian32(crc) != ChunkCrc(type, data_.data(), data_.size()))
        throw EPngInvalidCRC(pnglang::kPNGInvalidCRC);
    return true;
}

bool TChunk::WriteToStream(TStream& stream) {
    // Derived classes first bring data_ up to date and then call this method, so the length and
    // CRC match what is written.
    WriteChunk(stream, type_, data_.data(), data_.size());
    return true;
}

int TChunk::IndexInList() const {
    const TPNGList& list = owner_->Chunks();
    // Compares addresses, not types, so two chunks of the same type are told apart.
    for (int i = 0; i < list.Count(); ++i)
        if (list.ItemAt(i) == this) return i;
    return -1;
}

TChunkIHDR& TChunk::OwnerHeader() const {
    return owner_->Header();
}

// ---- Header ----------------------------------------------------------------------------

bool ValidColorTypeAndDepth(std::uint8_t colorType, std::uint8_t bitDepth) {
    switch (colorType) {
        case COLOR_GRAYSCALE:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
        case COLOR_PALETTE:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case COLOR_RGB:
        case COLOR_GRAYSCALEALPHA:
        case COLOR_RGBALPHA:
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

int ImageBitsPerPixel(std::uint8_t colorType, std::uint8_t bitDepth, bool* hasColorTable) {
    // Set before any branch, so the caller gets a defined answer even for an unknown colour type.
    if (hasColorTable) *hasColorTable = false;
    switch (colorType) {
        case COLOR_GRAYSCALE:
        case COLOR_PALETTE:
        case COLOR_GRAYSCALEALPHA:
            if (hasColorTable) *hasColorTable = true;
            switch (bitDepth) {
                case 1:
                case 4:
                case 8:
                    return bitDepth;
                // There is no 2-bit image format, so such samples are held in 4 bits.
                // WriteToStream of the header changes the recorded depth to match.
                case 2:
                    return 4;
                // Only 8 bits of a 16-bit sample are kept in the image.
                case 16:
                    return 8;
                default:
                    if (hasColorTable) *hasColorTable = false;
                    return 0;
            }
        // The bit depth is not looked at here, so a result of 24 does not prove that the pair is
        // valid. ReadFromStream asks ValidColorTypeAndDepth separately for that reason. Alpha is
        // not part of the 24 bits; it has its own block.
        case COLOR_RGB:
        case COLOR_RGBALPHA:
            return 24;
        default:
            return 0;
    }
}

bool TChunkIHDR::PrepareImage() {
    colorTable_ = {};
    ReleaseImage();
    bool table = false;
    const int bpp = ImageBitsPerPixel(record_.colorType, record_.bitDepth, &table);
    if (bpp == 0 || record_.width == 0 || record_.height == 0) return false;
    // Widened before multiplying, since two 32-bit sides can overflow 32 bits: 65536 x 65536 would
    // come out as 0 and pass the limit.
    const std::uint64_t pixels = std::uint64_t(record_.width) * record_.height;
    if (pixels > kMaxPngPixels) return false;
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits; (120 + 31)
    // / 32 gives 4 words, so the row takes 16 bytes.
    const std::uint64_t rowBytes = ((std::uint64_t(bpp) * record_.width + 31) / 32) * 4;
    hasColorTable_ = table;
    bitsPerPixel_ = bpp;
    bytesPerRow_ = std::size_t(rowBytes);
    if (!image_.allocate(std::size_t(rowBytes * record_.height))) {
        // Clears the row size and format set just above, so a failed call does not leave a layout
        // without an image.
        ReleaseImage();
        return false;
    }
    // One byte a pixel without row padding, which is why AlphaScanline steps by the width and not
    // by bytesPerRow_.
    if (record_.colorType == COLOR_GRAYSCALEALPHA || record_.colorType == COLOR_RGBALPHA) {
        if (!alpha_.allocate(std::size_t(pixels))) {
            ReleaseImage();
            return false;
        }
    }
    Owner().DeletePalette();
    return true;
}

void TChunkIHDR::ReleaseImage() {
    // The header record and the colour table are kept; only the pixel memory and the values
    // derived for it are dropped.
    image_.reset();
    alpha_.reset();
    bytesPerRow_ = 0;
    bitsPerPixel_ = 0;
    hasColorTable_ = false;
}

bool TChunkIHDR::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TChunk::ReadFromStream(stream, type, length);
    // A longer chunk is accepted and only its first 13 bytes are used.
    if (data_.size() < 13) throw EPngInvalidIHDR(pnglang::kPNGInvalidIHDR);
    const std::uint8_t* d = data_.data();
    record_.width = ReadBigEndian32(d);
    record_.height = ReadBigEndian32(d + 4);
    record_.bitDepth = d[8];
    record_.colorType = d[9];
    record_.compressionMethod = d[10];
    record_.filterMethod = d[11];
    record_.interlaceMethod = d[12];
    if (record_.width > 65535 || record_.height > 65535) throw EPNGSizeExceeds(pnglang::kPNGSizeExceeds);
    // The pixel cap guards the allocation below against headers that ask for gigabytes.
    if (std::uint64_t(record_.width) * record_.height > kMaxPngPixels)
        throw EPNGSizeExceeds(pnglang::kPNGSizeExceeds);
    if (record_.width == 0 || record_.height == 0) throw EPngInvalidIHDR(pnglang::kPNGInvalidIHDR);
    if (record_.compressionMethod != 0) throw EPNGUnknownCompression(pnglang::kPNGUnknownCompression);
    if (record_.interlaceMethod > 1) throw EPNGUnknownInterlace(pnglang::kPNGUnknownInterlace);
    // Colour types the image has a format for, but whose bit depth the PNG format does not
    // allow (RGB at 4 bits, palette at 16 …), have no row decoder: refuse them here.
    const bool known = ImageBitsPerPixel(record_.colorType, record_.bitDepth) != 0;
    if (known && !ValidColorTypeAndDepth(record_.colorType, record_.bitDepth))
        throw EPngInvalidIHDR(pnglang::kPNGInvalidIHDR);
    // The rest of the file must be able to hold the picture at deflate's best ratio (about 1032
    // to 1) before the image is made: a few bytes that claim the size limit are refused here
    // instead of allocating hundreds of megabytes for rows that can never arrive.
    if (known) {
        constexpr std::uint64_t kBestDeflateRatio = 1032;
        // The extra byte in each row is its filter type. A picture of 1000 rows with 1000 bytes
        // each needs 1000 x 1001 = 1001000 raw bytes, so at least 970 bytes must remain in the
        // stream (970 x 1032 = 1001040).
        const std::uint64_t raw =
            std::uint64_t(record_.height) *
            (std::uint64_t(ComputeRowLayout(record_.colorType, record_.bitDepth, record_.width).rowBytes) +
             1);
        const std::int64_t rest = stream.Size() - stream.Position();
        // A negative remainder is raised to 0 before the cast; as an unsigned number it would be
        // huge and pass the test.
        if (std::uint64_t(std::max<std::int64_t>(rest, 0)) * kBestDeflateRatio < raw)
            throw EPngUnexpectedEnd(pnglang::kPNGUnexpectedEnd);
    }
    Owner().InterlaceMode = record_.interlaceMethod;
    if (!PrepareImage()) throw EPNGUnknownInterlace(pnglang::kPNGUnknownInterlace);
    return true;
}

bool TChunkIHDR::WriteToStream(TStream& stream) {
    if (record_.bitDepth == 2) record_.bitDepth = 4;  // the image holds 4 bits a pixel
    // The bytes are rebuilt from the record on each write, so changes made through Record() reach
    // the stream.
    data_.resize(13);
    std::uint8_t* d = data_.data();
    WriteBigEndian32(d, record_.width);
    WriteBigEndian32(d + 4, record_.height);
    d[8] = record_.bitDepth;
    d[9] = record_.colorType;
    d[10] = record_.compressionMethod;
    d[11] = record_.filterMethod;
    // Taken from the owner, not from the record, so the owner's current InterlaceMode decides what
    // the file says.
    d[12] = Owner().InterlaceMode;
    return TChunk::WriteToStream(stream);
}

void TChunkIHDR::CopyFrom(const TChunk& source) {
    const auto* src = dynamic_cast<const TChunkIHDR*>(&source);
    if (!src) throw EPngError(pnglang::kPNGCannotAssignChunk);
    // The record has to be in place first, because PrepareImage takes its sizes and format from
    // it.
    record_ = src->record_;
    if (!PrepareImage()) throw EPngError(pnglang::kPNGCannotAssignChunk);
    // A source without an image leaves this one as PrepareImage made it, filled with zeros.
    if (src->image_ && src->bytesPerRow_ == bytesPerRow_)
        std::memcpy(image_.get(), src->image_.get(), bytesPerRow_ * record_.height);
    if (alpha_ && src->alpha_)
        std::memcpy(alpha_.get(), src->alpha_.get(), std::size_t(record_.width) * record_.height);
    // Must come after PrepareImage, which clears the colour table.
    colorTable_ = src->colorTable_;
    SetType(src->Type());
}

// ---- Palette ---------------------------------------------------------------------------

bool TChunkPLTE::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TChunk::ReadFromStream(stream, type, length);
    // Each entry is three bytes, so 768 bytes is the largest palette and 4 bytes are refused. An
    // empty chunk passes and gives a count of 0.
    if (length % 3 != 0 || length / 3 > 256) throw EPNGInvalidPalette(pnglang::kPNGInvalidPalette);
    count_ = int(length / 3);
    TChunkIHDR& header = OwnerHeader();
    const auto& gamma = Owner().ReadGamma;
    for (int i = 0; i < count_; ++i) {
        RGBQuad& e = header.ColorTable()[i];
        // The table stores colours after gamma, ready for display; WriteToStream maps them back
        // through WriteGamma. Entries from count_ upward are not touched.
        e.red = gamma[data_[i * 3]];
        e.green = gamma[data_[i * 3 + 1]];
        e.blue = gamma[data_[i * 3 + 2]];
        e.reserved = 0;
    }
    return true;
}

bool TChunkPLTE::WriteToStream(TStream& stream) {
    const TChunkIHDR& header = OwnerHeader();
    const auto& gamma = Owner().WriteGamma;
    // SetCount accepts any int, so the count is limited here before it sizes the buffer and
    // indexes the 256-entry table.
    const int count = std::clamp(count_, 0, 256);
    data_.resize(std::size_t(count) * 3);
    for (int i = 0; i < count; ++i) {
        const RGBQuad& e = header.ColorTable()[i];
        data_[i * 3] = gamma[e.red];
        data_[i * 3 + 1] = gamma[e.green];
        data_[i * 3 + 2] = gamma[e.blue];
    }
    return TChunk::WriteToStream(stream);
}

void TChunkPLTE::CopyFrom(const TChunk& source) {
    const auto* src = dynamic_cast<const TChunkPLTE*>(&source);
    if (!src) throw EPngError(pnglang::kPNGCannotAssignChunk);
    // Only the count is copied. The colours belong to the header and travel with its own CopyFrom.
    count_ = src->count_;
    SetType(src->Type());
}

std::uint32_t TChunkPLTE::Entry(std::uint8_t index) const {
    // With a count of 0 this refuses index 0 as well.
    if (int(index) > count_ - 1) throw EPngError(pnglang::kPNGUnknownPalEntry);
    const RGBQuad& e = OwnerHeader().ColorTable()[index];
    // Red 0x11, green 0x22 and blue 0x33 give 0x112233. TColor has red in the low byte instead, so
    // TransparentColor takes the value apart and repacks it.
    return std::uint32_t(e.blue) | (std::uint32_t(e.green) << 8) | (std::uint32_t(e.red) << 16);
}

// ---- Transparency ----------------------------------------------------------------------

bool TChunktRNS::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TChunk::ReadFromStream(stream, type, length);
    if (length > 256) throw EPNGInvalidPalette(pnglang::kPNGInvalidPalette);
    // Palette entries beyond the end of the chunk count as opaque, so the table starts at 255 and
    // the copy replaces only the entries present.
    alphaTable_.fill(255);
    std::copy(data_.begin(), data_.end(), alphaTable_.begin());
    switch (OwnerHeader().ColorType()) {
        case COLOR_GRAYSCALE:
        case COLOR_RGB:
            // For these types the first bytes of alphaTable_ are not alpha values but the
            // transparent colour's samples, two bytes each with the high byte first.
            bitTransparency_ = true;
            break;
        case COLOR_PALETTE: {
            int notOpaque = 0;
            for (std::uint32_t i = 0; i < length; ++i)
                if (alphaTable_[i] != 255) ++notOpaque;
            // Bytes 255, 0, 255 give a count of 1 and set the flag; 255, 0, 128 give 2 and call
            // for real alpha values.
            bitTransparency_ = notOpaque == 1;
            break;
        }
        default:
            break;
    }
    return true;
}

bool TChunktRNS::WriteToStream(TStream& stream) {
    // The table is the master copy and may have been edited through AlphaTable(). The size of
    // data_ decides how many of its entries are written.
    if (data_.size() <= 256)
        std::copy(alphaTable_.begin(), alphaTable_.begin() + data_.size(), data_.begin());
    return TChunk::WriteToStream(stream);
}

void TChunktRNS::CopyFrom(const TChunk& source) {
    const auto* src = dynamic_cast<const TChunktRNS*>(&source);
    if (!src) throw EPngError(pnglang::kPNGCannotAssignChunk);
    alphaTable_ = src->alphaTable_;
    bitTransparency_ = src->bitTransparency_;
    // The base copy is needed for data_, whose size sets the length written and limits the search
    // in TransparentColor.
    TChunk::CopyFrom(source);
}

namespace {

// A sample of `depth` bits for a display level 0-255, and back. The image shows 16-bit
// samples by their high byte and samples below 8 bits scaled to 0-255.
std::uint16_t SampleForLevel(int level, int depth) {
    // Multiplying by 257 repeats the byte: 0xAB becomes 0xABAB and 255 becomes 65535. The high
    // byte gives the level back.
    if (depth == 16) return std::uint16_t(level * 257);
    // Adding 127 rounds to the nearest step. Level 136 at 4 bits gives (136 x 15 + 127) / 255 = 8,
    // and LevelForSample turns 8 into 8 x 255 / 15 = 136 again.
    if (depth < 8) return std::uint16_t((level * ((1 << depth) - 1) + 127) / 255);
    return std::uint16_t(level);
}
int LevelForSample(std::uint16_t sample, int depth) {
    if (depth == 16) return sample >> 8;
    if (depth < 8) {
        const int max = (1 << depth) - 1;
        // The sample comes from a 16-bit field and may exceed what the depth allows; limiting it
        // keeps the result within 0-255, as the gamma table index requires.
        return (std::min<int>(sample, max) * 255) / max;
    }
    return sample & 0xFF;
}

}  // namespace

void TChunktRNS::SetTransparentColor(TColor color) {
    const TChunkIHDR& header = OwnerHeader();
    const TColor rgb = ColorToRGB(color);
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    alphaTable_.fill(0);
    bitTransparency_ = true;
    const int depth = header.BitDepth();
    auto put16 = [this](int at, std::uint16_t v) {
        alphaTable_[at] = std::uint8_t(v >> 8);
        alphaTable_[at + 1] = std::uint8_t(v);
    };
    switch (header.ColorType()) {
        case COLOR_GRAYSCALE:
            data_.resize(2);
            // A gray picture has one sample, so only the red part of the colour is used.
            put16(0, SampleForLevel(r, depth));
            break;
        case COLOR_RGB:
            data_.resize(6);
            put16(0, SampleForLevel(r, depth));
            put16(2, SampleForLevel(g, depth));
            put16(4, SampleForLevel(b, depth));
            break;
        case COLOR_PALETTE: {
            int index = 0;
            for (int i = 0; i < 256; ++i) {
                const RGBQuad& e = header.ColorTable()[i];
                // The first match wins when the table has duplicates. Without a match index stays
                // 0.
                if (e.blue == b && e.green == g && e.red == r) {
                    index = i;
                    break;
                }
            }
            // Entry index keeps the 0 from the fill above. For index 3 the chunk becomes the four
            // bytes 255, 255, 255, 0.
            for (int i = 0; i < index; ++i) alphaTable_[i] = 255;
            data_.resize(std::size_t(index) + 1);
            break;
        }
        default:
            break;
    }
}

TColor TChunktRNS::TransparentColor() const {
    const TChunkIHDR& header = OwnerHeader();
    const int depth = header.BitDepth();
    const auto& gamma = Owner().ReadGamma;
    auto get16 = [this](int at) { return std::uint16_t((alphaTable_[at] << 8) | alphaTable_[at + 1]); };
    switch (header.ColorType()) {
        case COLOR_GRAYSCALE: {
            // The colour the image shows for the sample: its level through the gray ramp.
            const int v = gamma[LevelForSample(get16(0), depth)];
            return RGB(v, v, v);
        }
        case COLOR_RGB:
            return RGB(gamma[LevelForSample(get16(0), depth)], gamma[LevelForSample(get16(2), depth)],
                       gamma[LevelForSample(get16(4), depth)]);
        case COLOR_PALETTE: {
            const TChunkPLTE* plte = Owner().Chunks().FirstOfClass<TChunkPLTE>();
            // Stops at the size of data_, so only entries that the chunk holds are considered, and
            // the first fully transparent one gives the colour.
            for (std::size_t i = 0; i < data_.size() && i < 256; ++i) {
                if (alphaTable_[i] == 0) {
                    if (!plte) throw EPngError(pnglang::kPNGUnknownPalEntry);
                    const std::uint32_t e = plte->Entry(std::uint8_t(i));
                    // No gamma is applied here, unlike the cases above: palette colours went
                    // through ReadGamma when the palette was read.
                    return RGB((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF);
                }
            }
            return clBlack;
        }
        default:
            return clBlack;
    }
}

// ---- Gamma -----------------------------------------------------------------------------

TChunkgAMA::TChunkgAMA(TPNGObject& owner) : ChunkOf(owner) {
    SetValue(1);
}

std::uint32_t TChunkgAMA::Value() {
    if (data_.size() != 4) {
        data_.assign(4, 0);
        return 1;
    }
    return ReadBigEndian32(data_.data());
}

void TChunkgAMA::SetValue(std::uint32_t value) {
    data_.resize(4);
    WriteBigEndian32(data_.data(), value);
}

bool TChunkgAMA::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TChunk::ReadFromStream(stream, type, length);
    const std::uint32_t v = Value();
    // Zero would divide by zero in the exponent, so the owner's tables stay as they were.
    if (v != 0) {
        // The stored value is gamma x 100000, and 2.2 stands for the display. A value of 45455
        // gives an exponent of about 1 and leaves levels unchanged; 100000 gives 1 / 2.2, about
        // 0.4545, and brightens the middle tones.
        const double e = 1.0 / ((double(v) / 100000.0) * 2.2);
        auto& read = Owner().ReadGamma;
        auto& write = Owner().WriteGamma;
        for (int i = 0; i < 256; ++i) {
            const double b = i / 255.0;
            // Black is handled apart because the logarithm of 0 is minus infinity.
            const double p = e == 0 ? 1.0 : (b == 0 ? 0.0 : std::exp(e * std::log(b)));
            const double g = std::clamp(std::nearbyint(255.0 * p), 0.0, 255.0);
            read[i] = std::uint8_t(g);
            // Several levels can land on the same result, and the last one wins. With a value of
            // 100000 both 127 and 128 become 186, so write[186] ends up as 128. Results that no
            // level reaches keep their previous entry.
            write[std::size_t(g)] = std::uint8_t(i);
        }
    }
    return true;
}

void TChunkgAMA::CopyFrom(const TChunk& source) {
    const auto* src = dynamic_cast<const TChunkgAMA*>(&source);
    if (!src) throw EPngError(pnglang::kPNGCannotAssignChunk);
    // Copies the stored value only; the owner's gamma tables are not rebuilt here.
    data_ = src->data_;
    SetType(src->Type());
}

// ---- Registry --------------------------------------------------------------------------

namespace {

struct ChunkClassEntry {
    std::string_view type;
    // A plain function pointer, so the table can be a compile-time constant.
    std::unique_ptr<TChunk> (*make)(TPNGObject&);
};

template <class T>
std::unique_ptr<TChunk> Make(TPNGObject& owner) {
    return std::make_unique<T>(owner);
}

// In the order the classes have always been registered.
constexpr ChunkClassEntry kChunkClasses[] = {
    {"IEND", Make<TChunkIEND>}, {"IHDR", Make<TChunkIHDR>}, {"IDAT", Make<TChunkIDAT>},
    {"PLTE", Make<TChunkPLTE>}, {"gAMA", Make<TChunkgAMA>}, {"tRNS", Make<TChunktRNS>},
    {"tIME", Make<TChunktIME>}, {"tEXt", Make<TChunktEXt>}, {"zTXt", Make<TChunkzTXt>},
};

}  // namespace

std::unique_ptr<TChunk> MakeChunkForType(TPNGObject& owner, const ChunkName& type) {
    // The four characters have no terminating zero, so the length is given. The comparison is
    // case-sensitive, as the case of the letters is part of a PNG type.
    const std::string_view name(type.data(), 4);
    std::unique_ptr<TChunk> chunk;
    for (const auto& entry : kChunkClasses) {
        if (entry.type == name) {
            chunk = entry.make(owner);
            break;
        }
    }
    if (!chunk) chunk = std::make_unique<TChunk>(owner);
    // Necessary for the base class, whose type would otherwise remain zero and be written that
    // way.
    chunk->SetType(type);
    return chunk;
}

}  // namespace formats
