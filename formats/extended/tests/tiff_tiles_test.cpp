// tiff_tiles_test.cpp — PackBits tiles decoded a few rows at a time: the pieces give the bytes of
// one whole decode, in the decoder and in hand-made tiled files whose runs go on past the ends of
// rows, with tiles cut at the right and bottom edges and tiles whose data ends early.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "formats/extended/decoders.h"
#include "formats/extended/tiff_graphic.h"
#include "platform/vcl/base/streams.h"

using namespace formats;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// PackBits over the whole block, rows or not: runs of a repeated byte, literals between them.
Bytes PackBits(const Bytes& data) {
    Bytes out;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t run = 1;
        while (i + run < data.size() && run < 128 && data[i + run] == data[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(1 - int(run)));
            out.push_back(data[i]);
            i += run;
            continue;
        }
        std::size_t n = 0;
        while (i + n < data.size() && n < 128 &&
               !(i + n + 2 < data.size() && data[i + n] == data[i + n + 1] && data[i + n] == data[i + n + 2]))
            ++n;
        out.push_back(static_cast<std::uint8_t>(n - 1));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + n));
        i += n;
    }
    return out;
}

TEST(Decoders, PackBitsInPiecesGivesTheBytesOfOneDecode) {
    std::uint32_t seed = 7;
    for (int round = 0; round < 60; ++round) {
        // Random headers: literals, repeats, no-ops, and a stream that may end inside a run.
        Bytes in;
        const int headers = 1 + int(Next(seed) % 40);
        for (int h = 0; h < headers; ++h) {
            const int kind = int(Next(seed) % 5);
            if (kind == 0) {
                in.push_back(0x80);
            } else if (kind <= 2) {
                const int n = 1 + int(Next(seed) % 128);
                in.push_back(static_cast<std::uint8_t>(n - 1));
                for (int k = 0; k < n; ++k) in.push_back(static_cast<std::uint8_t>(Next(seed)));
            } else {
                in.push_back(static_cast<std::uint8_t>(1 - int(2 + Next(seed) % 127)));
                in.push_back(static_cast<std::uint8_t>(Next(seed)));
            }
        }
        if (round % 3 == 1) in.resize(in.size() - std::min<std::size_t>(in.size() - 1, 1 + Next(seed) % 60));
        if (round % 3 == 2) in.push_back(0xF0);  // a repeat without its byte
        const std::size_t size = 1 + Next(seed) % 3000;
        for (const std::size_t piece :
             {std::size_t(1), std::size_t(5), std::size_t(48), std::size_t(129), size}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", pieces of " << piece);
            TPackbitsRLEDecoder whole, pieces;
            Bytes a(size + 16, 0xEE), b(size + 16, 0xEE);
            const std::uint8_t* srcA = in.data();
            std::uint8_t* dstA = a.data();
            whole.Decode(srcA, dstA, in.size(), size);
            const std::uint8_t* srcB = in.data();
            const std::uint8_t* const end = in.data() + in.size();
            std::uint8_t* dstB = b.data();
            while (dstB < b.data() + size && srcB < end) {
                const std::uint8_t* before = srcB;
                std::uint8_t* beforeOut = dstB;
                pieces.DecodePiece(srcB, dstB, std::size_t(end - srcB), std::size_t(b.data() + size - dstB),
                                   piece);
                if (srcB == before && dstB == beforeOut) break;
            }
            EXPECT_EQ(srcA, srcB);
            EXPECT_EQ(dstA - a.data(), dstB - b.data());
            ASSERT_EQ(a, b);
        }
    }
}

// A little-endian tiled RGB file of PackBits tiles; `cut` per cent of the last tile's data is
// taken off its end (its byte count says so too).
Bytes TiledFile(int width, int height, int tile, const Bytes& rgb, std::size_t cut, Bytes* lastTile) {
    const int across = (width + tile - 1) / tile, down = (height + tile - 1) / tile;
    std::vector<Bytes> tiles;
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            // Outside the picture the tile holds a grey of its own, which must not show.
            Bytes raw(std::size_t(tile) * tile * 3, 0x55);
            for (int r = 0; r < tile && ty * tile + r < height; ++r)
                for (int c = 0; c < tile && tx * tile + c < width; ++c)
                    std::memcpy(&raw[(std::size_t(r) * tile + c) * 3],
                                &rgb[(std::size_t(ty * tile + r) * width + (tx * tile + c)) * 3], 3);
            tiles.push_back(PackBits(raw));
        }
    tiles.back().resize(tiles.back().size() - tiles.back().size() * cut / 100);
    if (lastTile) *lastTile = tiles.back();
    Bytes f{'I', 'I', 42, 0, 0, 0, 0, 0};
    auto u16 = [&](std::uint32_t v) {
        f.push_back(std::uint8_t(v));
        f.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    std::vector<std::uint32_t> offsets, counts;
    for (const Bytes& t : tiles) {
        offsets.push_back(std::uint32_t(f.size()));
        counts.push_back(std::uint32_t(t.size()));
        f.insert(f.end(), t.begin(), t.end());
    }
    const std::uint32_t offsetList = std::uint32_t(f.size());
    for (std::uint32_t o : offsets) u32(o);
    const std::uint32_t countList = std::uint32_t(f.size());
    for (std::uint32_t c : counts) u32(c);
    const std::uint32_t ifd = std::uint32_t(f.size());
    f[4] = std::uint8_t(ifd);
    f[5] = std::uint8_t(ifd >> 8);
    f[6] = std::uint8_t(ifd >> 16);
    struct Field {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    const std::uint32_t n = std::uint32_t(tiles.size());
    const Field fields[] = {{256, 3, 1, std::uint32_t(width)},
                            {257, 3, 1, std::uint32_t(height)},
                            {258, 3, 1, 8},
                            {259, 3, 1, 32773},
                            {262, 3, 1, 2},
                            {277, 3, 1, 3},
                            {322, 3, 1, std::uint32_t(tile)},
                            {323, 3, 1, std::uint32_t(tile)},
                            {324, 4, n, n == 1 ? offsets[0] : offsetList},
                            {325, 4, n, n == 1 ? counts[0] : countList}};
    u16(std::uint32_t(std::size(fields)));
    for (const Field& x : fields) {
        u16(x.tag);
        u16(x.type);
        u32(x.count);
        u32(x.value);
    }
    u32(0);
    return f;
}

TEST(TiffTiles, PackBitsRunsPastRowEndsAndCutTilesDecodeWhole) {
    struct Case {
        int width, height, tile;
        std::size_t cut;
    };
    // Edge tiles on the right and at the bottom; rows of 48 bytes under runs of up to 128; a last
    // tile whose data stops part of the way (its rows from there on are black).
    const Case cases[] = {{37, 21, 16, 0},  {37, 21, 16, 40}, {16, 16, 16, 0},
                          {16, 16, 16, 70}, {70, 46, 32, 0},  {70, 46, 32, 50}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.width << " x " << k.height << ", tiles of " << k.tile << ", cut % " << k.cut);
        std::uint32_t seed = 99;
        Bytes rgb(std::size_t(k.width) * k.height * 3);
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x) {
                std::uint8_t* p = &rgb[(std::size_t(y) * k.width + x) * 3];
                if ((y / 3) % 2 == 1) {
                    p[0] = p[1] = p[2] = std::uint8_t(40 + y);  // grey rows: repeats across row ends
                } else {
                    for (int s = 0; s < 3; ++s) p[s] = static_cast<std::uint8_t>(Next(seed));
                }
            }
        Bytes lastTile;
        const Bytes file = TiledFile(k.width, k.height, k.tile, rgb, k.cut, &lastTile);
        // The last tile as one decode gives it, zeros after what its data holds.
        Bytes last(std::size_t(k.tile) * k.tile * 3, 0);
        {
            TPackbitsRLEDecoder d;
            const std::uint8_t* src = lastTile.data();
            std::uint8_t* dst = last.data();
            d.Decode(src, dst, lastTile.size(), last.size());
        }
        TMemoryStream stream;
        stream.Write(file.data(), std::int32_t(file.size()));
        stream.Seek(0, soBeginning);
        TTIFFGraphic tiff;
        ASSERT_NO_THROW(tiff.LoadFromStream(stream));
        ASSERT_EQ(tiff.Width(), k.width);
        ASSERT_EQ(tiff.Height(), k.height);
        ASSERT_EQ(tiff.PixelFormat(), pf24bit);
        const int lastX = (k.width - 1) / k.tile * k.tile, lastY = (k.height - 1) / k.tile * k.tile;
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x) {
                const std::uint8_t* p = &rgb[(std::size_t(y) * k.width + x) * 3];
                if (x >= lastX && y >= lastY) p = &last[(std::size_t(y - lastY) * k.tile + (x - lastX)) * 3];
                ASSERT_EQ(tiff.PixelColor(x, y), RGB(p[0], p[1], p[2])) << x << ", " << y;
            }
    }
}

}  // namespace
