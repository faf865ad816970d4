// png_test_support.h — helpers of the PNG tests: a builder of PNG files chunk by chunk,
// the reference decoder's output, and access to what an encoded file holds.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/png/png_object.h"
#include "tests/harness/fixtures.h"

namespace png_test {

using Bytes = std::vector<std::uint8_t>;

// Builds PNG files in memory, loads and saves them through TPNGObject, and gives the tests
// separate ways to look at what was written. PngBuilder appends chunks to one byte buffer, using
// zlib to compress the rows and compute the CRCs; ChunksOf cuts a saved file apart again, and
// ImageDataOf inflates its joined image data. DecodeWithImageMagick reads a file with an outside
// tool, so pixels can be compared with a second decoder, while AlphaAt reads the alpha straight
// from the loaded object.
inline void Put32(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v >> 24));
    b.push_back(std::uint8_t(v >> 16));
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}

// compressBound gives the worst-case size, so compress2 has room whatever the input; it then sets
// `size` to the bytes really written, and the resize drops the rest.
inline Bytes Deflate(const Bytes& raw, int level = 6) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), level);
    out.resize(size);
    return out;
}

inline Bytes Inflate(const Bytes& z) {
    z_stream s{};
    inflateInit(&s);
    s.next_in = const_cast<Bytes::value_type*>(z.data());
    s.avail_in = uInt(z.size());
    Bytes out;
    std::uint8_t buf[65536];
    int r;
    // Each round offers the whole 64 KiB buffer again and appends the part inflate filled.
    // Anything but Z_OK ends the loop, the normal end of the stream as well as an error, so a cut
    // stream yields the bytes decoded before the stop.
    do {
        s.next_out = buf;
        s.avail_out = sizeof buf;
        r = inflate(&s, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - s.avail_out));
    } while (r == Z_OK);
    inflateEnd(&s);
    return out;
}

// A PNG file put together chunk by chunk.
class PngBuilder {
public:
    PngBuilder() : bytes_{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} {}
    // The length counts the data alone while the CRC covers type and data, which is why both are
    // joined in `body` first. `type` must have four characters; nothing here checks it.
    PngBuilder& Chunk(const std::string& type, const Bytes& data, bool badCrc = false) {
        Put32(bytes_, std::uint32_t(data.size()));
        Bytes body(type.begin(), type.end());
        body.insert(body.end(), data.begin(), data.end());
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        std::uint32_t crc = std::uint32_t(crc32(0, body.data(), uInt(body.size())));
        // Flipping one bit is enough to make the stored CRC differ from the computed one.
        Put32(bytes_, badCrc ? crc ^ 1 : crc);
        return *this;
    }
    PngBuilder& Header(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colorType,
                       std::uint8_t interlace = 0) {
        Bytes d;
        Put32(d, w);
        Put32(d, h);
        d.insert(d.end(), {depth, colorType, 0, 0, interlace});
        return Chunk("IHDR", d);
    }
    // The filtered rows (each with its filter byte) as IDAT chunks of at most `split` bytes.
    PngBuilder& ImageData(const Bytes& filteredRows, std::size_t split = 0) {
        const Bytes z = Deflate(filteredRows);
        // A split of 0 means one chunk. A zlib stream has at least its header, so the step of the
        // loop below cannot be 0. A 25-byte stream with split 10 gives chunks of 10, 10 and 5
        // bytes.
        if (split == 0) split = z.size();
        for (std::size_t at = 0; at < z.size(); at += split)
            Chunk("IDAT", Bytes(z.begin() + std::ptrdiff_t(at),
                                z.begin() + std::ptrdiff_t(std::min(z.size(), at + split))));
        return *this;
    }
    PngBuilder& End() { return Chunk("IEND", {}); }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

struct ChunkView {
    std::string type;
    Bytes data;
};

// The chunks of a PNG file (after the signature), checked for framing only.
inline std::vector<ChunkView> ChunksOf(const Bytes& file) {
    std::vector<ChunkView> out;
    std::size_t at = 8;
    // Length, type and CRC take 12 bytes, the size of a chunk without data, so the eight header
    // bytes can be read inside the file.
    while (at + 12 <= file.size()) {
        const std::uint32_t n =
            (std::uint32_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
        // A length that reaches past the end of the file stops the walk; the chunks found so far
        // are still returned.
        if (at + 12 + n > file.size()) break;
        out.push_back(
            {std::string(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8)),
             Bytes(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + n))});
        at += 12 + n;
    }
    return out;
}

// The inflated image data of a PNG file.
inline Bytes ImageDataOf(const Bytes& file) {
    // The IDAT chunks are pieces of a single zlib stream, so they are joined before inflating.
    Bytes z;
    for (const auto& c : ChunksOf(file))
        if (c.type == "IDAT") z.insert(z.end(), c.data.begin(), c.data.end());
    return Inflate(z);
}

inline Bytes Save(formats::TPNGObject& png) {
    TMemoryStream m;
    png.SaveToStream(m);
    return m.Bytes();
}

inline void Load(formats::TPNGObject& png, const Bytes& bytes) {
    TMemoryStream m;
    m.Write(bytes.data(), std::int32_t(bytes.size()));
    m.SetPosition(0);
    png.LoadFromStream(m);
}

// A picture as the reference decoder sees it: 16-bit samples, gray expanded to RGB, alpha
// 65535 where the file has none.
struct Reference {
    // `ok` turns true only after all samples are read. A failure can leave width and height set
    // with `rgba` empty, so test `ok` first.
    int width = 0, height = 0;
    std::vector<std::uint16_t> rgba;  // 4 a pixel
    bool ok = false;
};

inline Reference DecodeWithImageMagick(const std::string& path) {
    Reference ref;
    const auto r = testing_support::RunTool(testing_support::kImageMagick, {path, "-depth", "16", "pam:-"});
    if (r.exitCode != 0) return ref;
    const std::string& s = r.out;
    const std::size_t end = s.find("ENDHDR\n");
    if (end == std::string::npos) return ref;
    const std::string head = s.substr(0, end);
    // Reads the number after "KEY " in the PAM header; a missing key gives 0.
    auto field = [&](const std::string& key) {
        const std::size_t at = head.find(key + " ");
        return at == std::string::npos ? 0 : std::stoi(head.substr(at + key.size() + 1));
    };
    ref.width = field("WIDTH");
    ref.height = field("HEIGHT");
    const int depth = field("DEPTH");
    const std::size_t data = end + 7;
    const std::size_t pixels = std::size_t(ref.width) * std::size_t(ref.height);
    // Two bytes a sample: a 2 x 2 picture with four channels needs 4 * 4 * 2 = 32 bytes after the
    // header.
    if (s.size() < data + pixels * std::size_t(depth) * 2) return ref;
    ref.rgba.resize(pixels * 4);
    auto sample = [&](std::size_t i) {
        return std::uint16_t((std::uint8_t(s[data + 2 * i]) << 8) | std::uint8_t(s[data + 2 * i + 1]));
    };
    for (std::size_t p = 0; p < pixels; ++p) {
        const std::size_t base = p * std::size_t(depth);
        std::uint16_t r, g, b, a = 65535;
        // One or two channels are gray and gray with alpha; from three on they are RGB, with alpha
        // as the fourth.
        if (depth <= 2) {
            r = g = b = sample(base);
            if (depth == 2) a = sample(base + 1);
        } else {
            r = sample(base);
            g = sample(base + 1);
            b = sample(base + 2);
            if (depth == 4) a = sample(base + 3);
        }
        ref.rgba[p * 4] = r;
        ref.rgba[p * 4 + 1] = g;
        ref.rgba[p * 4 + 2] = b;
        ref.rgba[p * 4 + 3] = a;
    }
    ref.ok = true;
    return ref;
}

// The alpha of a pixel as the picture holds it: the alpha buffer, the palette's alpha
// table, or opaque.
inline int AlphaAt(const formats::TPNGObject& png, int x, int y) {
    const auto& h = png.Header();
    if (h.AlphaData()) return h.AlphaScanline(std::uint32_t(y))[x];
    if (h.ColorType() == formats::COLOR_PALETTE) {
        if (const auto* t = png.Chunks().FirstOfClass<formats::TChunktRNS>()) {
            const int bits = h.BitsPerPixel();
            const std::uint8_t* row = h.ScanlineAt(std::uint32_t(y));
            // Pixels are packed from the high bits down. At 2 bits, x = 5 starts at bit 10: byte
            // 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
            const unsigned bit = unsigned(x * bits);
            const unsigned index = (row[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
            return t->AlphaTable()[index];
        }
    }
    return 255;
}

}  // namespace png_test
