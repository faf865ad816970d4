// reader_test_support.h — helpers of the extended readers' tests: running the reference
// tools, ImageMagick's own decoding of a file, and pixel comparison with a bitmap.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

namespace reader_tests {

// These helpers supply both sides of a reader test: reference pixels from an outside tool, and
// input files put together byte by byte. ReferenceRGB runs the tool through RunOk and returns raw
// bytes, which CountDifferences compares with a loaded bitmap. The Put functions append integers
// in a fixed byte order, whatever the host's own. PspBuilder uses the little-endian ones to write
// nested blocks, finishing the inner data first because each block states its length ahead of its
// data.
inline void RunOk(const std::string& program, const std::vector<std::string>& args) {
    const testing_support::ToolResult r = testing_support::RunTool(program, args);
    // A failed ASSERT returns from this helper only; the calling test is marked failed but carries
    // on with its next statement.
    ASSERT_EQ(r.exitCode, 0) << program << " failed: " << r.out << r.err;
}

// Repeated spaces give no empty items, so "a  b" becomes "a" and "b". There is no quoting, so an
// option cannot contain a space.
inline std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text) {
        if (c == ' ') {
            if (!item.empty()) out.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) out.push_back(item);
    return out;
}

// 8-bit red, green, blue of the file as ImageMagick decodes it.
inline std::vector<std::uint8_t> ReferenceRGB(const testing_support::TempDir& dir, const std::string& file) {
    const std::string out = dir / "reference.rgb";
    // Without alpha the output is three bytes a pixel and has no header, the layout
    // CountDifferences relies on. Each call with the same directory overwrites the previous
    // output.
    RunOk(testing_support::kImageMagick, {file, "-alpha", "off", "-depth", "8", "rgb:" + out});
    return testing_support::ReadBytes(out);
}

// Pixels farther apart than `tolerance` in any channel; `worst` gets the largest difference.
inline int CountDifferences(const TBitmap& bitmap, const std::vector<std::uint8_t>& rgb, int tolerance,
                            int& worst) {
    worst = 0;
    int wrong = 0;
    const int w = bitmap.Width(), h = bitmap.Height();
    // A size mismatch returns one more than the pixel count, 3221 for 70 x 46, so it cannot pass
    // for a match or a real count. `worst` stays 0 then.
    if (rgb.size() != std::size_t(w) * std::size_t(h) * 3) return w * h + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = bitmap.PixelColor(x, y);
            const std::uint8_t* e = &rgb[(std::size_t(y) * w + x) * 3];
            const int d = std::max({std::abs(GetRValue(c) - e[0]), std::abs(GetGValue(c) - e[1]),
                                    std::abs(GetBValue(c) - e[2])});
            worst = std::max(worst, d);
            if (d > tolerance) ++wrong;
        }
    return wrong;
}

// Only the low 16 bits are kept: 0x1234 is stored as 0x12, 0x34.
inline void PutBE16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(std::uint8_t(x >> 8));
    v.push_back(std::uint8_t(x));
}
inline void PutBE32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    PutBE16(v, x >> 16);
    PutBE16(v, x & 0xFFFF);
}
inline void PutLE16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(std::uint8_t(x));
    v.push_back(std::uint8_t(x >> 8));
}
// The low half goes first, so 0x11223344 is stored as 44 33 22 11.
inline void PutLE32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    PutLE16(v, x & 0xFFFF);
    PutLE16(v, x >> 16);
}

// Paint Shop Pro files from the format's block layout: a header, the general attributes,
// an optional palette and one layer bank.
struct PspLayer {
    std::uint8_t type;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> channels;  // channel type, pixels
    std::uint16_t bitmapTypeOfTransparency = 1;
};

// The major version picks the layout: above 3, chunks start with their own length; at 3, they do
// not and block headers carry the length twice. Build changes no member, so one builder can make
// many files.
class PspBuilder {
public:
    PspBuilder(std::uint16_t major, std::uint16_t compression) : major_(major), compression_(compression) {}

    std::vector<std::uint8_t> Build(std::int32_t w, std::int32_t h, std::uint16_t depth, bool grey,
                                    const std::vector<std::uint8_t>& paletteBGRX,
                                    const std::vector<PspLayer>& layers) const {
        std::string signature = "Paint Shop Pro Image File\n\x1a";
        std::vector<std::uint8_t> f(signature.begin(), signature.end());
        // The 27 signature bytes are padded to 32, which puts the version words at 32 and 34 and
        // the first block at 36.
        f.resize(32, 0);
        PutLE16(f, major_);
        PutLE16(f, 0);
        std::vector<std::uint8_t> attributes;
        // The length counts itself: 4 bytes here plus the 42 that follow.
        if (major_ > 3) PutLE32(attributes, 46);
        PutLE32(attributes, std::uint32_t(w));
        PutLE32(attributes, std::uint32_t(h));
        const double dpi = 72;
        std::uint64_t bits;
        // The double is copied as raw bits and written low half first, which gives its
        // little-endian form.
        std::memcpy(&bits, &dpi, 8);
        PutLE32(attributes, std::uint32_t(bits));
        PutLE32(attributes, std::uint32_t(bits >> 32));
        attributes.push_back(1);
        PutLE16(attributes, compression_);
        PutLE16(attributes, depth);
        PutLE16(attributes, 1);
        PutLE32(attributes, 0);
        attributes.push_back(grey ? 1 : 0);
        attributes.resize(attributes.size() + 14, 0);
        Block(f, 0, attributes);
        if (!paletteBGRX.empty()) {
            std::vector<std::uint8_t> palette;
            if (major_ > 3) PutLE32(palette, 8);
            // An entry is four bytes, so 12 palette bytes make 3 colours. The chunk length 8 above
            // covers itself and this count, not the colours.
            PutLE32(palette, std::uint32_t(paletteBGRX.size() / 4));
            palette.insert(palette.end(), paletteBGRX.begin(), paletteBGRX.end());
            Block(f, 2, palette);
        }
        std::vector<std::uint8_t> bank;
        for (const PspLayer& layer : layers) {
            std::vector<std::uint8_t> l;
            const std::string name = "Layer";
            if (major_ > 3) {
                // The length covers itself, the name's size and text, the type byte and 114 zeros:
                // 126 for "Layer".
                PutLE32(l, std::uint32_t(4 + 2 + name.size() + 115));
                PutLE16(l, std::uint16_t(name.size()));
                l.insert(l.end(), name.begin(), name.end());
            } else {
                l.insert(l.end(), name.begin(), name.end());
                // Version 3 has no name length; the name sits in a fixed field of 256 bytes,
                // filled up with zeros.
                l.resize(256, 0);
            }
            l.push_back(layer.type);
            l.resize(l.size() + 114, 0);
            if (major_ > 3) PutLE32(l, 8);
            PutLE16(l, 1);
            PutLE16(l, std::uint16_t(layer.channels.size()));
            for (const auto& [type, pixels] : layer.channels) {
                const std::vector<std::uint8_t> packed = Pack(pixels);
                std::vector<std::uint8_t> c;
                // The 16 bytes are this field, the two sizes and the two type words; the packed
                // pixels after them are not counted.
                if (major_ > 3) PutLE32(c, 16);
                PutLE32(c, std::uint32_t(packed.size()));
                PutLE32(c, std::uint32_t(pixels.size()));
                // With channels 0 to 3, channel 0 gets the layer's value and the others 0. A
                // palette layer with a single channel of type 0 also gets 0.
                PutLE16(c, type == 0 && layer.channels.size() > 3 ? layer.bitmapTypeOfTransparency : 0);
                PutLE16(c, type);
                c.insert(c.end(), packed.begin(), packed.end());
                Block(l, 5, c);
            }
            Block(bank, 4, l);
        }
        // The bank is written even without layers, as a block of length 0.
        Block(f, 3, bank);
        return f;
    }

private:
    void Block(std::vector<std::uint8_t>& out, std::uint16_t id,
               const std::vector<std::uint8_t>& data) const {
        out.insert(out.end(), {'~', 'B', 'K', 0});
        PutLE16(out, id);
        // For version 3 both length fields hold the same size, which makes the block header 14
        // bytes instead of 10.
        if (major_ == 3) PutLE32(out, std::uint32_t(data.size()));
        PutLE32(out, std::uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& pixels) const {
        if (compression_ == 0) return pixels;
        if (compression_ == 2) {
            // `size` goes in as the buffer's capacity, enough for the worst case, and comes back
            // as the bytes used, so the buffer is cut to it afterwards.
            uLongf size = compressBound(uLong(pixels.size()));
            std::vector<std::uint8_t> out(size);
            compress(out.data(), &size, pixels.data(), uLong(pixels.size()));
            out.resize(size);
            return out;
        }
        std::vector<std::uint8_t> out;  // run-length: literal runs of up to 127 bytes
        // Each run is a count byte and its pixels: 300 bytes become runs of 127, 127 and 46, 303
        // bytes in all. Equal pixels are not merged.
        for (std::size_t i = 0; i < pixels.size(); i += 127) {
            const std::size_t n = std::min<std::size_t>(127, pixels.size() - i);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), pixels.begin() + std::ptrdiff_t(i), pixels.begin() + std::ptrdiff_t(i + n));
        }
        return out;
    }
    std::uint16_t major_, compression_;
};

}  // namespace reader_tests
