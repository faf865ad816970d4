// byte_io_tests.cpp — the bounded reader and writer: fields in both byte orders, and a short
// buffer that gives error values instead of reading or writing past its end.
#include <gtest/gtest.h>

#include <array>

#include "platform/vcl/base/byte_io.h"

namespace {

TEST(ByteIo, FieldsInBothByteOrders) {
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x12, 0x34, 0x56, 0x78};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.U32(), 0x04030201u);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U16BE(), 0x1234);
    EXPECT_EQ(r.U16(), 0x7856);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(GetU32BE(bytes), 0x01020304u);
    EXPECT_EQ(GetU16LE(bytes + 4), 0xFFFE);
}

TEST(ByteIo, AShortBufferGivesErrorValues) {
    const std::uint8_t bytes[] = {0xAA, 0xBB, 0xCC};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.U16(), 0xBBAA);
    EXPECT_EQ(r.U32(), 0u);  // one byte left: nothing is read
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.U8(), 0);  // and it stays failed
    EXPECT_EQ(r.Take(1), nullptr);

    std::array<std::uint8_t, 5> out{};
    ByteWriter w(out.data(), out.size());
    w.U32(0x11223344);
    w.U16(0x5566);  // does not fit: nothing of it is written
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(out, (std::array<std::uint8_t, 5>{0x44, 0x33, 0x22, 0x11, 0x00}));
}

}  // namespace
