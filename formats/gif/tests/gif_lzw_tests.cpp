// gif_lzw_tests.cpp — the LZW decoder and encoder on hand-made code streams.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "formats/gif/gif_lzw.h"
#include "gif_test_support.h"

using namespace formats;
using giftest::CodeWriter;

namespace {

struct Decoded {
    GifLzwResult result;
    std::vector<std::uint8_t> pixels;  // in decode order
    std::vector<std::uint32_t> rowCounts;
};

// Cuts the code bytes into length-prefixed sub-blocks and feeds them to the decoder one at a time,
// as a file would. The row number passed to the pixel callback is dropped, so the pixels are
// simply joined in the order they arrive.
Decoded DecodeBytes(const std::vector<std::uint8_t>& data, int minCodeSize, std::uint32_t width,
                    std::uint32_t height, int blockSize = 255) {
    const auto blocks = giftest::SubBlocks(data, blockSize, true);
    std::size_t at = 0;
    Decoded d;
    GifLzwDecoder decoder;
    d.result = decoder.Decode(
        minCodeSize, width, height,
        [&](std::uint8_t* block) -> int {
            // Zero is also what an empty closing block returns, so running off the end looks like
            // a normal end of data to the decoder.
            if (at >= blocks.size()) return 0;
            // The length byte is consumed first, then its data: for 2, 0x4C, 0x01 the call returns
            // 2 and moves on by three bytes.
            const int n = blocks[at++];
            for (int i = 0; i < n; ++i) block[i] = blocks[at++];
            return n;
        },
        [&](std::uint32_t, const std::uint8_t* p, std::uint32_t n) {
            d.pixels.insert(d.pixels.end(), p, p + n);
            d.rowCounts.push_back(n);
        });
    return d;
}

// Returns the bare code bytes without sub-block lengths; DecodeBytes adds those. Finish has to run
// before the result is used, since the end code is written only once no more pixels can follow.
std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& pixels, int minCodeSize) {
    std::vector<std::uint8_t> out;
    GifLzwEncoder encoder;
    encoder.Begin(minCodeSize, [&](const std::uint8_t* b, int n) {
        out.insert(out.end(), b, b + n);
        return true;
    });
    encoder.Add(pixels.data(), pixels.size());
    encoder.Finish();
    return out;
}

}  // namespace

TEST(GifLzwDecoder, ExpandsKwKwKAndCodesOfEveryKind) {
    // min size 2: clear 4, end 5, first free 6. Code 6 arrives while it is the next free one.
    CodeWriter w;
    w.Put(4, 3);
    w.Put(1, 3);
    w.Put(6, 3);  // KwKwK: "1" + "1"
    w.Put(2, 3);  // entry 7 = "1 1 2"… size grows to 4 when 8 is reached
    // Entry 6 is "1 1" by now, so the codes 1, 6, 2, 6 expand to 1, 1 1, 2, 1 1, exactly the six
    // pixels of the row.
    w.Put(6, 4);
    w.Put(5, 4);
    const Decoded d = DecodeBytes(w.Bytes(), 2, 6, 1);
    EXPECT_EQ(d.pixels, (std::vector<std::uint8_t>{1, 1, 1, 2, 1, 1}));
    EXPECT_FALSE(d.result.Damaged());
}

TEST(GifLzwDecoder, DamagedAndOddStreams) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;  // code, size
        std::uint32_t width, height;
        GifLzwEnd end;
        std::vector<std::uint8_t> pixels;
    };
    // Pixels decoded before the fault are kept in each case. After clear and 1 the next free code
    // is 6, so 6 would still be valid but 7 is not. Right after a clear even 6 is invalid, as
    // there is no previous string to extend. Without a leading clear the decoder starts as if one
    // had been read. The fifth code is 4 bits wide because the pixels 2 and 3 have added entries 6
    // and 7.
    const std::vector<Case> cases = {
        {"code beyond the table", {{4, 3}, {1, 3}, {7, 3}, {1, 3}}, 4, 1, GifLzwEnd::InvalidCode, {1}},
        {"first code is no pixel", {{4, 3}, {6, 3}}, 4, 1, GifLzwEnd::InvalidCode, {}},
        {"no end code, all pixels", {{4, 3}, {1, 3}, {2, 3}, {3, 3}}, 3, 1, GifLzwEnd::AllPixels, {1, 2, 3}},
        // 16 bits in all, so no padding bits can pose as codes.
        {"no end code, data ends early",
         {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}},
         3,
         2,
         GifLzwEnd::DataEnded,
         {1, 2, 3, 0}},
        {"extra pixels are dropped",
         {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}},
         2,
         1,
         GifLzwEnd::AllPixels,
         {1, 2}},
        {"clear in the middle", {{4, 3}, {3, 3}, {4, 3}, {2, 3}, {5, 3}}, 2, 1, GifLzwEnd::AllPixels, {3, 2}},
        {"stream without a leading clear", {{1, 3}, {6, 3}, {5, 3}}, 3, 1, GifLzwEnd::AllPixels, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        CodeWriter w;
        for (auto [code, size] : c.codes) w.Put(code, size);
        const Decoded d = DecodeBytes(w.Bytes(), 2, c.width, c.height);
        EXPECT_EQ(d.result.end, c.end) << c.name;
        EXPECT_EQ(d.pixels, c.pixels) << c.name;
    }
}

TEST(GifLzwDecoder, FullTableWithoutClearKeepsDecoding) {
    // Single-pixel codes fill the table to 4,095; encoders may go on without a clear code
    // (a "deferred clear"), and the codes then stay at 12 bits.
    CodeWriter w;
    const int minCodeSize = 2;
    w.Put(4, 3);
    // This loop keeps the same count as the decoder, so that each code is written at the width the
    // decoder will read. The first free code is 6, after clear 4 and end 5.
    int size = 3, nextFree = 6, count = 0;
    bool first = true;
    for (int i = 0; i < 6000; ++i) {
        w.Put(i % 2 ? 3 : 1, size);
        ++count;
        // The first code after a clear has no predecessor to combine with, so it adds no entry.
        if (first) {
            first = false;
            continue;
        }
        // Entries 6 to 4,095 are used up after 4,091 codes; the remaining 1,909 are read with a
        // full table.
        if (nextFree < 4096) {
            ++nextFree;
            // Reaching 8 widens the codes to 4 bits, and reaching 2,048 widens them to 12. At
            // 4,096 the size test stops a thirteenth bit.
            if (nextFree == (1 << size) && size < 12) ++size;
        }
    }
    w.Put(5, size);
    const Decoded d = DecodeBytes(w.Bytes(), minCodeSize, static_cast<std::uint32_t>(count), 1);
    EXPECT_EQ(d.result.end, GifLzwEnd::AllPixels);
    ASSERT_EQ(d.pixels.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(d.pixels[static_cast<std::size_t>(i)], i % 2 ? 3 : 1) << i;
}

TEST(GifLzwDecoder, InterlaceOrder) {
    std::vector<std::uint32_t> rows;
    // The four passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. With 10 rows they
    // give 0 8, then 4, then 2 6, then the odd rows.
    for (std::uint32_t i = 0; i < 10; ++i) rows.push_back(GifInterlacedRow(i, 10, true));
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    // Every row exactly once for all small heights.
    for (std::uint32_t h = 1; h < 40; ++h) {
        std::vector<int> seen(h, 0);
        // In small pictures some passes are empty: 3 rows have no row 4, so the order must be 0,
        // 2, 1.
        for (std::uint32_t i = 0; i < h; ++i) ++seen[GifInterlacedRow(i, h, true)];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(h)) << h;
    }
}

TEST(GifLzwEncoder, RoundTripsThroughTheDecoder) {
    std::mt19937 random(7);
    struct Case {
        int minCodeSize;
        std::uint32_t width, height;
        bool noisy;
    };
    // The 300,000 noisy pixels need far more codes than the 4,096 the table can hold, so the
    // encoder has to cope with a full table. The 1 x 1 case is the shortest stream.
    for (const Case c : {Case{2, 1, 1, false}, Case{2, 300, 200, true}, Case{8, 1000, 300, true},
                         Case{8, 640, 480, false}, Case{4, 17, 3, true}, Case{8, 4000, 30, false}}) {
        std::vector<std::uint8_t> pixels(std::size_t(c.width) * c.height);
        // The mask keeps pixels below the clear code: at size 2 they stay within 0 to 3 and clear
        // is 4. The smooth pattern gives short runs of equal values, which build longer strings
        // than noise does.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((c.noisy ? random() : (i / 7 + (i % c.width) / 13)) &
                                                  ((1u << c.minCodeSize) - 1));
        const auto data = Encode(pixels, c.minCodeSize);
        // The block size follows the width, 46 bytes for 300 and 236 for 1000, so codes also get
        // split across sub-block borders.
        const Decoded d = DecodeBytes(data, c.minCodeSize, c.width, c.height, 1 + c.width % 255);
        EXPECT_EQ(d.result.end, GifLzwEnd::AllPixels) << c.width;
        EXPECT_EQ(d.pixels, pixels) << c.width;
    }
}

TEST(GifLzwEncoder, OnePixelIsClearPixelEnd) {
    // 2 colours use minimum size 2: clear 4, the pixel, end 5, all at 3 bits.
    const auto data = Encode({1}, 2);
    CodeWriter w;
    w.Put(4, 3);
    w.Put(1, 3);
    w.Put(5, 3);
    // Nine bits spill into a second byte, so the zero padding must match too: 0x4C, 0x01.
    EXPECT_EQ(data, w.Bytes());
}
