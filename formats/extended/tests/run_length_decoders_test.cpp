// run_length_decoders_test.cpp — the SGI, CUT and Paint Shop Pro run-length decoders:
// runs and copies, the ends of rows, and data that asks for more than either buffer holds.
#include <gtest/gtest.h>

#include <vector>

#include "formats/extended/decoders.h"

using namespace formats;

namespace {

struct Result {
    std::vector<std::uint8_t> out;
    std::size_t consumed;
};

Result Unpack(TDecoder& d, const std::vector<std::uint8_t>& in, std::size_t unpacked, std::size_t outBytes) {
    Result r{std::vector<std::uint8_t>(outBytes, 0xEE), 0};
    const std::uint8_t* source = in.data();
    std::uint8_t* dest = r.out.data();
    d.Decode(source, dest, in.size(), unpacked);
    r.consumed = std::size_t(source - in.data());
    return r;
}

TEST(RunLengthDecoders, SgiEightAndSixteenBits) {
    TSGIRLEDecoder eight(8);
    // Copy 2, run of 3, end.
    Result a = Unpack(eight, {0x82, 1, 2, 0x03, 9, 0x00}, 5, 5);
    EXPECT_EQ(a.out, (std::vector<std::uint8_t>{1, 2, 9, 9, 9}));
    // A run longer than the row stops at the row's end.
    Result b = Unpack(eight, {0x7F, 4}, 3, 4);
    EXPECT_EQ(b.out, (std::vector<std::uint8_t>{4, 4, 4, 0xEE}));
    // A copy that runs past the packed bytes takes only what is there.
    Result c = Unpack(eight, {0x85, 1, 2}, 5, 5);
    EXPECT_EQ(c.out, (std::vector<std::uint8_t>{1, 2, 0xEE, 0xEE, 0xEE}));

    // 16-bit values keep the file's byte order; the row counts samples.
    TSGIRLEDecoder sixteen(16);
    Result d = Unpack(sixteen, {0x00, 0x81, 0x12, 0x34, 0x00, 0x02, 0xAB, 0xCD, 0x00, 0x00}, 3, 7);
    EXPECT_EQ(d.out, (std::vector<std::uint8_t>{0x12, 0x34, 0xAB, 0xCD, 0xAB, 0xCD, 0xEE}));
    // An odd packed byte count never reads half a value.
    Result e = Unpack(sixteen, {0x00, 0x01, 0x12}, 4, 8);
    EXPECT_EQ(e.out, std::vector<std::uint8_t>(8, 0xEE));
}

TEST(RunLengthDecoders, CutRowsFollowOneAnother) {
    TCUTRLEDecoder cut;
    const std::vector<std::uint8_t> rows = {5, 0, 0x83, 7, 0, 6, 0, 2, 1, 2, 0x81, 3, 0};
    std::vector<std::uint8_t> out(8, 0);
    const std::uint8_t* source = rows.data();
    std::uint8_t* dest = out.data();
    cut.Decode(source, dest, rows.size(), 4);
    EXPECT_EQ(source - rows.data(), 5);  // after the first row's ending 0
    dest = out.data() + 4;
    cut.Decode(source, dest, rows.size() - 5, 4);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{7, 7, 7, 0, 1, 2, 3, 0}));
    // A run larger than the row is cut at its end.
    Result big = Unpack(cut, {3, 0, 0xFF, 5, 0}, 2, 3);
    EXPECT_EQ(big.out, (std::vector<std::uint8_t>{5, 5, 0xEE}));
}

TEST(RunLengthDecoders, PaintShopProRunsAndCopies) {
    TPSPRLEDecoder psp;
    Result a = Unpack(psp, {0x83, 4, 2, 8, 9}, 5, 6);
    EXPECT_EQ(a.out, (std::vector<std::uint8_t>{4, 4, 4, 8, 9, 0xEE}));
    Result b = Unpack(psp, {0xFF, 1, 0x7F, 2}, 4, 5);  // 127 ones, then a copy past the input
    EXPECT_EQ(b.out, (std::vector<std::uint8_t>{1, 1, 1, 1, 0xEE}));
    Result c = Unpack(psp, {0x05, 1, 2}, 8, 8);
    EXPECT_EQ(c.out, (std::vector<std::uint8_t>{1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

}  // namespace
