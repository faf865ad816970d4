// png_image_data.cpp — decoding and encoding of the image data: zlib through its stream
// interface, the row filters, the Adam7 passes and the copiers between file rows and the
// header's image.
#include "formats/png/png_image_data.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/colour/colour_conversion.h"
#include "formats/png/png_filters.h"
#include "formats/png/png_object.h"

namespace formats {

// Turns the image data of a PNG stream into the rows held by the header chunk and back again. On
// decode, IdatReader inflates the run of chunks, RowStager cuts the output into
// filter-byte-plus-row pieces, UnfilterRow restores each piece in place and DecodeCopy spreads its
// pixels over the image. On encode, EncodeCopy gathers a file row, filter candidates are computed
// against the row before, and IdatWriter deflates the chosen one. Both directions share the row
// sizes computed here and the Adam7 table. Rows must be handled in file order, since each may be
// predicted from its predecessor.
RowLayoutInfo ComputeRowLayout(std::uint8_t colorType, std::uint8_t bitDepth, std::uint32_t width) {
    const std::uint64_t w = width, d = bitDepth;
    RowLayoutInfo r;
    switch (colorType) {
        case COLOR_GRAYSCALE:
        case COLOR_PALETTE:
            // Samples below 8 bits are packed, so the bit count is rounded up to whole bytes: 9
            // pixels of 1 bit give (9 + 7) / 8 = 2. The product is 64-bit because a 32-bit width
            // times the depth can exceed 32 bits.
            r.rowBytes = std::size_t((w * d + 7) / 8);
            r.filterDistance = (colorType == COLOR_GRAYSCALE && bitDepth == 16) ? 2 : 1;
            break;
        case COLOR_RGB:
            r.rowBytes = std::size_t(w * d * 3 / 8);
            r.filterDistance = int(d * 3 / 8);
            break;
        case COLOR_GRAYSCALEALPHA:
            r.rowBytes = std::size_t(w * d * 2 / 8);
            r.filterDistance = int(d / 4);
            break;
        case COLOR_RGBALPHA:
            r.rowBytes = std::size_t(w * d * 4 / 8);
            r.filterDistance = int(d / 2);
            break;
        default:
            break;
    }
    // The divisions above can give 0 for a depth below 8; a distance of 0 would make a byte its
    // own left neighbour, so a row with bytes gets at least 1.
    if (r.filterDistance < 1 && r.rowBytes) r.filterDistance = 1;
    return r;
}

void WriteIdatChunk(TStream& stream, const std::uint8_t* bytes, std::size_t count) {
    WriteChunk(stream, ToChunkName("IDAT"), bytes, count);
}

namespace {

struct Adam7Pass {
    std::uint32_t rowStart, colStart, rowInc, colInc;
};
constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                 {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

// Rounds up the number of columns a pass touches: width 5 with colStart 4 and colInc 8 gives (5 -
// 4 + 7) / 8 = 1, width 4 gives 0. The comparison comes first because the unsigned subtraction
// would wrap for a narrow image.
std::uint32_t PassWidth(std::uint32_t width, const Adam7Pass& p) {
    return width > p.colStart ? (width - p.colStart + p.colInc - 1) / p.colInc : 0;
}

bool IsIdentity(const std::array<std::uint8_t, 256>& table) {
    for (int i = 0; i < 256; ++i)
        if (table[i] != i) return false;
    return true;
}

// Extracts packed sample k, the leftmost pixel being in the high bits. For depth 2 and k = 5, bit
// is 10, so byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
inline unsigned Sample(const std::uint8_t* row, std::uint32_t k, unsigned depth) {
    const std::uint32_t bit = k * depth;
    return (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1u << depth) - 1);
}
// Sets a packed sample by OR, so its target bits must be zero beforehand and v must fit in depth
// bits. In an interlaced image the OR also preserves neighbours that earlier passes left in the
// same byte.
inline void PutSample(std::uint8_t* row, std::uint32_t x, unsigned depth, unsigned v) {
    const std::uint32_t bit = x * depth;
    row[bit >> 3] |= std::uint8_t(v << (8 - depth - (bit & 7)));
}

// How the samples of one row of the file land in the image and alpha rows.
struct RowCopy {
    std::uint8_t colorType;
    unsigned depth;
    // Applied to RGB samples: the read table on decode, the write table on encode. Gray and
    // palette values bypass it.
    const std::uint8_t* gamma;
    bool identity;
};

// Copies `count` pixels of a file row into the image row, pixel k to column col0 + k * inc.
void DecodeCopy(const RowCopy& c, const std::uint8_t* src, std::size_t rowBytes, std::uint8_t* dst,
                std::uint8_t* alpha, std::uint32_t count, std::uint32_t col0, std::uint32_t inc) {
    const std::uint8_t* g = c.gamma;
    switch (c.colorType) {
        case COLOR_GRAYSCALE:
        case COLOR_PALETTE:
            // Packed rows that start at column 0 without gaps have the same layout in file and
            // image and are copied whole. This includes the last Adam7 pass: its rows are the odd
            // ones, which no other pass writes, so the copy destroys nothing.
            if (c.depth == 8 || ((c.depth == 1 || c.depth == 4) && inc == 1 && col0 == 0)) {
                if (inc == 1 && col0 == 0)
                    std::memcpy(dst, src, rowBytes);
                else
                    for (std::uint32_t k = 0; k < count; ++k) dst[col0 + k * inc] = src[k];
            } else if (c.depth == 1 || c.depth == 4) {
                for (std::uint32_t k = 0; k < count; ++k)
                    PutSample(dst, col0 + k * inc, c.depth, Sample(src, k, c.depth));
            } else if (c.depth == 2) {
                // The image stores 2-bit samples in 4 bits. Gray is stretched so that white stays
                // white, 0, 1, 2, 3 becoming 0, 5, 10, 15; palette values are indexes and must
                // keep their number.
                const unsigned scale = c.colorType == COLOR_GRAYSCALE ? 5 : 1;
                for (std::uint32_t k = 0; k < count; ++k)
                    PutSample(dst, col0 + k * inc, 4, Sample(src, k, 2) * scale);
            } else {  // 16-bit gray: the high byte
                for (std::uint32_t k = 0; k < count; ++k) dst[col0 + k * inc] = src[2 * k];
            }
            break;
        case COLOR_RGB:
            if (c.depth == 8) {
                std::uint8_t* d = dst + std::size_t(col0) * 3;
                const std::size_t step = std::size_t(inc) * 3;
                if (c.identity && inc == 1) {
                    SwapRedBlue(src, d, count);
                } else if (c.identity) {
                    for (std::uint32_t k = 0; k < count; ++k, src += 3, d += step) {
                        d[0] = src[2];
                        d[1] = src[1];
                        d[2] = src[0];
                    }
                } else {
                    for (std::uint32_t k = 0; k < count; ++k, src += 3, d += step) {
                        d[0] = g[src[2]];
                        d[1] = g[src[1]];
                        d[2] = g[src[0]];
                    }
                }
            } else {
                std::uint8_t* d = dst + std::size_t(col0) * 3;
                for (std::uint32_t k = 0; k < count; ++k, src += 6, d += std::size_t(inc) * 3) {
                    // Samples are big-endian, so bytes 0, 2 and 4 are the high halves of red,
                    // green and blue, and the low halves are dropped. A red of 0x80FF becomes
                    // g[0x80].
                    d[0] = g[src[4]];
                    d[1] = g[src[2]];
                    d[2] = g[src[0]];
                }
            }
            break;
        case COLOR_GRAYSCALEALPHA: {
            const unsigned s = c.depth == 8 ? 2 : 4;
            for (std::uint32_t k = 0; k < count; ++k, src += s) {
                const std::uint32_t x = col0 + k * inc;
                // Gray goes in unconverted because ReadFromStream puts the gamma into the colour
                // table instead. The offset s / 2 is that of the alpha sample's high byte: 1 at 8
                // bits, 2 at 16.
                dst[x] = src[0];
                alpha[x] = src[s / 2];
            }
            break;
        }
        case COLOR_RGBALPHA: {
            // s is the pixel size and o the sample size in bytes, so multiples of o address each
            // sample's high byte at both depths: alpha is at 3 for 8 bits and at 6 for 16. Alpha
            // is opacity, not colour, and skips the gamma table.
            const unsigned s = c.depth == 8 ? 4 : 8, o = s / 4;
            for (std::uint32_t k = 0; k < count; ++k, src += s) {
                const std::uint32_t x = col0 + k * inc;
                std::uint8_t* d = dst + std::size_t(x) * 3;
                d[0] = g[src[2 * o]];
                d[1] = g[src[o]];
                d[2] = g[src[0]];
                alpha[x] = src[3 * o];
            }
            break;
        }
        default:
            break;
    }
}

// The reverse: fills a file row (cleared by the caller) from the image columns
// col0 + k * inc. `depth` is the depth written (2-bit images are written as 4 bits).
void EncodeCopy(const RowCopy& c, const std::uint8_t* src, const std::uint8_t* alpha, std::size_t rowBytes,
                std::uint8_t* raw, std::uint32_t count, std::uint32_t col0, std::uint32_t inc) {
    const std::uint8_t* g = c.gamma;
    switch (c.colorType) {
        case COLOR_GRAYSCALE:
        case COLOR_PALETTE:
            if (c.depth == 16) {
                for (std::uint32_t k = 0; k < count; ++k) {
                    // The image keeps 8 bits per sample, so the value becomes the high byte over a
                    // zero low byte: 0xAB is written as 0xAB00. Decoding takes the high byte and
                    // gets the same value back.
                    raw[2 * k] = src[col0 + k * inc];
                    raw[2 * k + 1] = 0;
                }
            } else if (inc == 1 && col0 == 0) {
                std::memcpy(raw, src, rowBytes);
            } else if (c.depth == 8) {
                for (std::uint32_t k = 0; k < count; ++k) raw[k] = src[col0 + k * inc];
            } else {
                for (std::uint32_t k = 0; k < count; ++k)
                    PutSample(raw, k, c.depth, Sample(src, col0 + k * inc, c.depth));
            }
            break;
        case COLOR_RGB:
            if (c.depth == 8) {
                const std::uint8_t* s = src + std::size_t(col0) * 3;
                const std::size_t step = std::size_t(inc) * 3;
                if (c.identity && inc == 1) {
                    SwapRedBlue(s, raw, count);
                } else if (c.identity) {
                    for (std::uint32_t k = 0; k < count; ++k, raw += 3, s += step) {
                        raw[0] = s[2];
                        raw[1] = s[1];
                        raw[2] = s[0];
                    }
                } else {
                    for (std::uint32_t k = 0; k < count; ++k, raw += 3, s += step) {
                        raw[0] = g[s[2]];
                        raw[1] = g[s[1]];
                        raw[2] = g[s[0]];
                    }
                }
            } else {
                for (std::uint32_t k = 0; k < count; ++k, raw += 6) {
                    const std::uint8_t* s = src + std::size_t(col0 + k * inc) * 3;
                    raw[0] = g[s[2]];
                    raw[1] = 0;
                    raw[2] = g[s[1]];
                    raw[3] = 0;
                    raw[4] = g[s[0]];
                    raw[5] = 0;
                }
            }
            break;
        case COLOR_GRAYSCALEALPHA:
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint32_t x = col0 + k * inc;
                if (c.depth == 8) {
                    raw[2 * k] = src[x];
                    raw[2 * k + 1] = alpha[x];
                } else {
                    raw[4 * k] = src[x];
                    raw[4 * k + 1] = 0;
                    raw[4 * k + 2] = alpha[x];
                    raw[4 * k + 3] = 0;
                }
            }
            break;
        case COLOR_RGBALPHA: {
            const unsigned o = c.depth == 8 ? 1 : 2;
            for (std::uint32_t k = 0; k < count; ++k, raw += 4 * o) {
                const std::uint32_t x = col0 + k * inc;
                const std::uint8_t* s = src + std::size_t(x) * 3;
                raw[0] = g[s[2]];
                raw[o] = g[s[1]];
                raw[2 * o] = g[s[0]];
                raw[3 * o] = alpha[x];
                // With two bytes per sample the odd bytes are low halves; at 8 bits they hold real
                // samples and must be left alone.
                if (o == 2) raw[1] = raw[3] = raw[5] = raw[7] = 0;
            }
            break;
        }
        default:
            break;
    }
}

std::string ZlibFailure(int code) {
    return std::string(pnglang::kPNGZLIBError) + ZLibResultText(code);
}

// Inflates the run of IDAT chunks that starts with the chunk whose data begins at the
// stream's position, checking each chunk's CRC on the way.
class IdatReader {
public:
    // The caller has already consumed the chunk's length and type, so the CRC is seeded with the
    // type here and the stream must stand at the first data byte. From then on position_ is
    // advanced by hand with each read.
    IdatReader(TStream& stream, const ChunkName& type, std::uint32_t length)
        : stream_(stream), input_(65535) {
        crc_ = CrcUpdate(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(type.data()), 4);
        position_ = stream.Position();
        chunkEnd_ = position_ + length;
        const int r = inflateInit(&z_);
        if (r != Z_OK) throw EPNGZLIBError(ZlibFailure(r));
    }
    ~IdatReader() { inflateEnd(&z_); }
    IdatReader(const IdatReader&) = delete;
    IdatReader& operator=(const IdatReader&) = delete;

    // Fills `out` with up to `n` inflated bytes; fewer when the file or the compressed
    // stream ends.
    std::size_t Read(std::uint8_t* out, std::size_t n) {
        if (streamEnded_ || truncated_) return 0;
        z_.next_out = out;
        z_.avail_out = uInt(n);
        while (z_.avail_out > 0) {
            // FillInput overwrites the buffer zlib reads from, so it may run only once avail_in is
            // 0. A false answer means the file ended; the bytes inflated so far are still
            // returned.
            if (z_.avail_in == 0 && !FillInput()) break;
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                streamEnded_ = true;
                break;
            }
            if (r == Z_BUF_ERROR && z_.avail_in == 0) continue;  // wants more input
            // A preset dictionary cannot occur in PNG data; without this it would spin.
            if (r < 0 || r == Z_NEED_DICT) throw EPNGZLIBError(ZlibFailure(r));
        }
        return n - z_.avail_out;
    }

    // Reads what is left of the current chunk and checks its CRC. False when the file
    // ends first.
    bool Finish() {
        if (truncated_) return false;
        // Call this after the last Read: it reuses input_, so compressed bytes not yet inflated
        // are lost. On success the stream stands just past the CRC, where LoadFromStream expects
        // the next chunk header.
        while (position_ < chunkEnd_) {
            const std::int32_t want = std::int32_t(std::min<std::int64_t>(chunkEnd_ - position_, 65535));
            const std::int32_t got = stream_.Read(input_.data(), want);
            if (got <= 0) return false;
            crc_ = CrcUpdate(crc_, input_.data(), std::size_t(got));
            position_ += got;
        }
        std::uint8_t b[4];
        if (!TryRead(b, 4)) return false;
        // The running CRC is kept uninverted so it can be extended block by block; the file stores
        // its complement.
        if (ReadBigEndian32(b) != ~crc_) throw EPngInvalidCRC(pnglang::kPNGInvalidCRC);
        return true;
    }

    bool Truncated() const { return truncated_; }

private:
    bool TryRead(std::uint8_t* p, std::int32_t n) {
        while (n > 0) {
            const std::int32_t got = stream_.Read(p, n);
            if (got <= 0) return false;
            p += got;
            n -= got;
            position_ += got;
        }
        return true;
    }

    // Next block of compressed input, moving on to the next IDAT chunk at a chunk's end.
    bool FillInput() {
        // A loop rather than a single test because an IDAT chunk may be empty: with length 0
        // chunkEnd_ equals position_ again, so the next turn checks that chunk's CRC and opens the
        // one after it.
        while (position_ >= chunkEnd_) {
            std::uint8_t b[8];
            if (!TryRead(b, 4)) return Truncate();
            if (ReadBigEndian32(b) != ~crc_) throw EPngInvalidCRC(pnglang::kPNGInvalidCRC);
            if (!TryRead(b, 8)) return Truncate();
            // The eight bytes are the next chunk's length, then its type. inflate still wants
            // input at this point, so a chunk of another type means the compressed data stopped
            // too soon.
            if (std::memcmp(b + 4, "IDAT", 4) != 0)
                throw EPNGMissingMultipleIDAT(pnglang::kPNGMissingMultipleIDAT);
            crc_ = CrcUpdate(0xFFFFFFFFu, b + 4, 4);
            chunkEnd_ = position_ + ReadBigEndian32(b);
        }
        const std::int32_t want = std::int32_t(std::min<std::int64_t>(chunkEnd_ - position_, 65535));
        const std::int32_t got = stream_.Read(input_.data(), want);
        if (got <= 0) return Truncate();
        position_ += got;
        crc_ = CrcUpdate(crc_, input_.data(), std::size_t(got));
        z_.next_in = input_.data();
        z_.avail_in = uInt(got);
        return true;
    }

    bool Truncate() {
        truncated_ = true;
        return false;
    }

    TStream& stream_;
    std::vector<std::uint8_t> input_;
    z_stream z_{};
    std::uint32_t crc_ = 0;
    std::int64_t position_ = 0;
    std::int64_t chunkEnd_ = 0;
    bool streamEnded_ = false;
    bool truncated_ = false;
};

// Hands out the inflated rows one after another from one large buffer, so zlib works in
// long runs and each row is unfiltered where it lies, against the row just before it.
class RowStager {
public:
    // After Compact, the previous row and part of the current one take less than half of four
    // rows, so a whole row still fits behind them. The minimum of 1 << 18 = 262144 bytes lets many
    // small rows share one inflate run.
    RowStager(IdatReader& reader, std::size_t maxRow)
        : reader_(reader), buffer_(std::max<std::size_t>(std::size_t(1) << 18, 4 * maxRow)) {}

    // The next `n` bytes (a filter byte and its row) in `row`, and the row before it in
    // `prev` (null at the start of a pass). Fewer bytes (the rest zeroed) or none at the end
    // of the data.
    std::size_t Next(std::size_t n, std::uint8_t*& row, std::uint8_t*& prev) {
        // The pointers handed out hold only until the next call, because Compact may move the
        // rows. The caller must unfilter a row in place before asking for another, as it then
        // serves as prev.
        if (end_ - pos_ < n) {
            // The row must fit the buffer whole, zero-filled tail included, even once the
            // data has run dry.
            if (buffer_.size() - pos_ < n || !dry_) Compact();
            if (!dry_) Refill();
        }
        const std::size_t got = std::min(n, end_ - pos_);
        row = buffer_.data() + pos_;
        prev = hasPrev_ ? buffer_.data() + prevPos_ : nullptr;
        if (got == 0) return 0;
        if (got < n) std::memset(row + got, 0, n - got);
        prevPos_ = pos_;
        hasPrev_ = true;
        pos_ += got;
        return got;
    }
    // The first row of a pass is predicted from zeros, not from the last row of the pass before,
    // which may also have another length.
    void StartPass() { hasPrev_ = false; }

private:
    // Keeps the previous row and what there is of the current one at the front.
    void Compact() {
        // The previous row must survive because the next unfilter reads it; without one, the
        // unread data starts the kept range. The offsets shift together: prevPos_ 900, pos_ 1000
        // and end_ 1050 become 0, 100 and 150.
        const std::size_t keep = hasPrev_ ? prevPos_ : pos_;
        std::memmove(buffer_.data(), buffer_.data() + keep, end_ - keep);
        end_ -= keep;
        pos_ -= keep;
        if (hasPrev_) prevPos_ -= keep;
    }
    void Refill() {
        const std::size_t space = buffer_.size() - end_;
        const std::size_t got = reader_.Read(buffer_.data() + end_, space);
        end_ += got;
        // Read fills the request unless the data has ended, so a short count is final and no
        // further refill is tried.
        if (got < space) dry_ = true;
    }

    IdatReader& reader_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0, end_ = 0, prevPos_ = 0;
    bool hasPrev_ = false;
    bool dry_ = false;
};

// Deflates into a buffer of `limit` bytes and writes every full buffer as an IDAT chunk.
class IdatWriter {
public:
    IdatWriter(TStream& stream, int level, std::size_t limit) : stream_(stream), output_(limit) {
        const int r = deflateInit(&z_, std::clamp(level, 0, 9));
        if (r != Z_OK) throw EPngError(ZLibResultText(r));
        Reset();
    }
    ~IdatWriter() { deflateEnd(&z_); }
    IdatWriter(const IdatWriter&) = delete;
    IdatWriter& operator=(const IdatWriter&) = delete;

    void Deflate(const std::uint8_t* bytes, std::size_t count) {
        z_.next_in = const_cast<std::uint8_t*>(bytes);
        z_.avail_in = uInt(count);
        while (z_.avail_in > 0) {
            const int r = deflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR) throw EPngError(ZLibResultText(r));
            // A full buffer goes out at once, so the next deflate call has room to write. With a
            // limit of 100, 250 compressed bytes become chunks of 100, 100 and 50, the last
            // written by Finish.
            if (z_.avail_out == 0) Flush();
        }
    }

    void Finish() {
        z_.next_in = nullptr;
        z_.avail_in = 0;
        for (;;) {
            const int r = deflate(&z_, Z_FINISH);
            if (r == Z_STREAM_ERROR) throw EPngError(ZLibResultText(r));
            if (z_.avail_out == 0) Flush();
            if (r == Z_STREAM_END) break;
        }
        const std::size_t used = output_.size() - z_.avail_out;
        // Nothing is left when the end of the stream coincided with a full buffer that Flush
        // already wrote; the test avoids an empty chunk.
        if (used) WriteIdatChunk(stream_, output_.data(), used);
        Reset();
    }

private:
    void Flush() {
        WriteIdatChunk(stream_, output_.data(), output_.size());
        Reset();
    }
    void Reset() {
        z_.next_out = output_.data();
        z_.avail_out = uInt(output_.size());
    }

    TStream& stream_;
    std::vector<std::uint8_t> output_;
    z_stream z_{};
};

}  // namespace

bool TChunkIDAT::ReadFromStream(TStream& stream, const ChunkName& type, std::uint32_t length) {
    TPNGObject& owner = Owner();
    TChunkIHDR& header = OwnerHeader();
    if (!header.HasImage()) throw EPNGUnknownInterlace(pnglang::kPNGUnknownInterlace);
    const auto& record = header.Record();

    // Gray pixels are stored as table indexes, so gamma goes into the table rather than into each
    // pixel. Levels are spread over 0 to 255 with rounding: at 4 bits per pixel, index 5 gives (5
    // * 255 + 7) / 15 = 85.
    if (header.HasColorTable() &&
        (record.colorType == COLOR_GRAYSCALE || record.colorType == COLOR_GRAYSCALEALPHA)) {
        const int max = (1 << header.BitsPerPixel()) - 1;
        for (int n = 0; n <= max; ++n) {
            const int level = (n * 255 + max / 2) / max;
            const std::uint8_t v = owner.ReadGamma[std::size_t(level)];
            header.ColorTable()[std::size_t(n)] = RGBQuad{v, v, v, 0};
        }
    }

    const RowCopy copy{record.colorType, record.bitDepth, owner.ReadGamma.data(),
                       IsIdentity(owner.ReadGamma)};
    const RowLayoutInfo full = ComputeRowLayout(record.colorType, record.bitDepth, record.width);
    const int distance = full.filterDistance;
    IdatReader reader(stream, type, length);
    RowStager rows(reader, full.rowBytes + 1);
    // Stands in for the row above the first one. It has room for a filter byte too, so above + 1
    // works for it and for real rows alike.
    const std::vector<std::uint8_t> zeroRow(full.rowBytes + 1, 0);
    bool complete = true;

    // Reads, unfilters and places one row; false when the data ran out.
    auto decodeRow = [&](std::size_t rowBytes, std::uint32_t y, std::uint32_t width, std::uint32_t col0,
                         std::uint32_t inc) {
        std::uint8_t *cur, *prev;
        const std::size_t got = rows.Next(rowBytes + 1, cur, prev);
        // With no bytes left nothing is placed. A partly read row is still unfiltered and copied,
        // its missing bytes taken as zeros, and then the false result stops the loops.
        if (got == 0) return false;
        const std::uint8_t* above = prev ? prev : zeroRow.data();
        UnfilterRow(cur[0], cur + 1, above + 1, rowBytes, distance);
        DecodeCopy(copy, cur + 1, rowBytes, header.ScanlineAt(y), header.AlphaScanline(y), width, col0, inc);
        return got == rowBytes + 1;
    };

    if (owner.InterlaceMode == 0) {
        for (std::uint32_t y = 0; y < record.height && complete; ++y)
            complete = decodeRow(full.rowBytes, y, record.width, 0, 1);
    } else {
        for (const Adam7Pass& pass : kAdam7) {
            const std::uint32_t width = PassWidth(record.width, pass);
            const std::size_t rowBytes = ComputeRowLayout(record.colorType, record.bitDepth, width).rowBytes;
            rows.StartPass();
            // A pass without pixels has no bytes in the file, not even filter bytes, so reading a
            // row for it would shift what follows. An image 4 wide skips the second pass, which
            // starts at column 4.
            if (rowBytes == 0 || pass.rowStart >= record.height) continue;
            for (std::uint32_t y = pass.rowStart; y < record.height && complete; y += pass.rowInc)
                complete = decodeRow(rowBytes, y, width, pass.colStart, pass.colInc);
        }
    }

    // Runs even after a short decode, to check the CRC and move the stream to the next chunk.
    // Missing rows only mark the owner incomplete; a file that ended also returns false, which
    // makes LoadFromStream stop.
    const bool crcRead = reader.Finish();
    if (!complete || !crcRead) owner.MarkIncomplete();
    return crcRead;
}

bool TChunkIDAT::WriteToStream(TStream& stream) {
    TPNGObject& owner = Owner();
    TChunkIHDR& header = OwnerHeader();
    if (!header.HasImage()) return true;
    const auto& record = header.Record();
    const std::uint8_t depth = record.bitDepth == 2 ? 4 : record.bitDepth;
    const RowCopy copy{record.colorType, depth, owner.WriteGamma.data(), IsIdentity(owner.WriteGamma)};
    const RowLayoutInfo full = ComputeRowLayout(record.colorType, depth, record.width);
    const int distance = full.filterDistance;
    const std::uint8_t filters = owner.FilterSet & 0x1F;

    // Each candidate carries its filter byte in front, so a row goes to zlib in one call.
    std::vector<std::uint8_t> raw(full.rowBytes);
    std::vector<std::uint8_t> candidates[5];
    // Slot 0 exists even when type 0 is not in the set, because its bytes after the filter byte
    // double as the previous raw row. Starting at zero, it is the row above the first one.
    candidates[0].assign(full.rowBytes + 1, 0);
    for (int t = 1; t <= 4; ++t)
        if (filters & (1 << t)) candidates[t].assign(full.rowBytes + 1, 0);
    int single = -1, count = 0;
    for (int t = 0; t <= 4; ++t)
        if (filters & (1 << t)) {
            single = t;
            ++count;
        }
    // One allowed filter is used without scoring, an empty set means type 0, and -1 means compare.
    // A FilterSet of pfSub | pfUp = 6 has two bits, so single is -1.
    if (count != 1) single = count == 0 ? 0 : -1;

    // The PNG format allows chunk lengths up to 2^31 - 1, and deflate needs at least 1 byte of
    // output room to make progress.
    const std::size_t limit = std::clamp<std::size_t>(owner.IdatLimit(), 1, 0x7FFFFFFF);
    IdatWriter writer(stream, owner.DeflateLevel, limit);

    auto encodeRow = [&](std::size_t rowBytes) {
        // prev still holds the row above while the candidates are computed; raw replaces it
        // afterwards. Copying first would predict the row from itself. The copy also makes slot 0
        // the unfiltered candidate.
        std::uint8_t* prev = candidates[0].data() + 1;
        for (int t = 1; t <= 4; ++t)
            if (!candidates[t].empty())
                FilterRow(std::uint8_t(t), raw.data(), prev, candidates[t].data() + 1, rowBytes, distance);
        std::memcpy(prev, raw.data(), rowBytes);
        int chosen = 0;
        if (single >= 0) {
            chosen = single;
        } else {
            std::size_t best = 0;
            for (int t = 0; t <= 4; ++t) {
                if (candidates[t].empty() || !(filters & (1 << t))) continue;
                const std::size_t score = rowBytes >= 3 ? FilterScore(candidates[t].data() + 1, rowBytes) : 0;
                // A higher score wins, and on a tie the lower type stays. If no score exceeds 0,
                // as in rows under 3 bytes, type 0 is used, whose slot is always filled.
                if (score > best) {
                    best = score;
                    chosen = t;
                }
            }
        }
        candidates[chosen][0] = std::uint8_t(chosen);
        writer.Deflate(candidates[chosen].data(), rowBytes + 1);
    };

    if (owner.InterlaceMode == 0) {
        for (std::uint32_t y = 0; y < record.height; ++y) {
            // raw needs no clearing in this loop: with column 0 and step 1, EncodeCopy overwrites
            // the whole row, using memcpy where samples are packed.
            EncodeCopy(copy, header.ScanlineAt(y), header.AlphaScanline(y), full.rowBytes, raw.data(),
                       record.width, 0, 1);
            encodeRow(full.rowBytes);
        }
    } else {
        for (const Adam7Pass& pass : kAdam7) {
            const std::uint32_t width = PassWidth(record.width, pass);
            const std::size_t rowBytes = ComputeRowLayout(record.colorType, depth, width).rowBytes;
            // A new pass has no row above, so the previous-row slot goes back to zero, the
            // counterpart of StartPass on decode.
            std::fill(candidates[0].begin(), candidates[0].end(), 0);
            if (rowBytes == 0) continue;
            for (std::uint32_t y = pass.rowStart; y < record.height; y += pass.rowInc) {
                // PutSample only sets bits, so leftovers of the row before would mix into packed
                // samples.
                std::fill(raw.begin(), raw.begin() + std::ptrdiff_t(rowBytes), 0);
                EncodeCopy(copy, header.ScanlineAt(y), header.AlphaScanline(y), rowBytes, raw.data(), width,
                           pass.colStart, pass.colInc);
                encodeRow(rowBytes);
            }
        }
    }
    writer.Finish();
    return true;
}

}  // namespace formats
