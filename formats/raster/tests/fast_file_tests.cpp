// fast_file_tests.cpp — buffered reading, writing and seeking of TFastFile and TFastFileIO.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/raster/fast_file.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace {

// Drives a buffered file class and a simpler block reader over small files whose bytes encode
// their own offset, so that a byte read back tells where it came from. The tests write a known
// file, move through it with reads, seeks and flushes, and compare the returned values with what
// lies on disk. Opening reports through the caller's error variable or flag, while later trouble
// shows in GetError or IsEof, so the order of reads and checks inside a test matters.
std::string Counting(std::size_t n) {
    std::string s(n, '\0');
    // The period 251 is prime, so the pattern does not line up with power-of-two buffers: offset
    // 1024 holds 20, not 0, and a block taken from the wrong place shows.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
    return s;
}

}  // namespace

TEST(FastFile, ReadsBytesAndBlocksAcrossBufferFills) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Counting(10000));
    // Starts away from zero, so the check for 0 proves that a successful open writes the code.
    std::int32_t error = 99;
    TFastFile f(path, kFastFileShareDenyWrite, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(f.GetSize(), 10000);
    EXPECT_EQ(f.ReadByte(), 0);
    EXPECT_EQ(f.ReadByte(), 1);
    std::vector<std::uint8_t> buf(5000);
    EXPECT_EQ(f.Read(buf.data(), 5000), 5000);
    // Two bytes were already taken singly, so buf[0] must be 2 and buf[249] wraps to 0.
    for (std::size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(buf[i], (i + 2) % 251) << i;
    EXPECT_EQ(f.GetPosition(), 5002);
    EXPECT_EQ(f.Read(buf.data(), 5000), 4998);  // only what is left
    // A short block still delivers its 4998 bytes, but it leaves the error code at -1.
    EXPECT_EQ(f.GetError(), -1);
    EXPECT_TRUE(f.IsEof());
}

TEST(FastFile, SeekInsideTheBufferAndOutside) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Counting(10000));
    std::int32_t error = 0;
    TFastFile f(path, kFastFileRead, error);
    std::vector<std::uint8_t> buf(100);
    f.Read(buf.data(), 100);
    const std::int64_t raw = f.GetRawPosition();
    // Origin 1 counts from the current position: 100 - 30 = 70.
    EXPECT_EQ(f.Seek(1, -30), 70);
    EXPECT_EQ(f.GetRawPosition(), raw);  // answered from the buffer
    EXPECT_EQ(f.ReadByte(), 70);
    EXPECT_EQ(f.Seek(0, -5), -5);  // computed target, landing at 0
    EXPECT_EQ(f.GetPosition(), 0);
    EXPECT_EQ(f.ReadByte(), 0);
    EXPECT_EQ(f.Seek(2, -1), 9999);
    EXPECT_EQ(f.ReadByte(), 9999 % 251);
    // A seek beyond the end succeeds; only the read after it fails.
    EXPECT_EQ(f.SeekTo(20000), 20000);
    f.ReadByte();
    EXPECT_EQ(f.GetError(), -1);
    EXPECT_TRUE(f.IsEof());
    EXPECT_EQ(f.Seek(7, 4096), 4096);  // unknown origin counts as the start
    EXPECT_EQ(f.ReadByte(), 4096 % 251);
}

TEST(FastFile, ThreeByteFileEndsOnTheFourthRead) {
    TempDir dir;
    const std::string path = dir.Write("three.bin", std::string("abc"));
    std::int32_t error = 0;
    TFastFile f(path, kFastFileRead, error);
    EXPECT_EQ(f.ReadByte(), 'a');
    EXPECT_EQ(f.ReadByte(), 'b');
    EXPECT_EQ(f.ReadByte(), 'c');
    // With the position at 3 of 3 bytes the end is reported before any read has failed, while the
    // error is still 0.
    EXPECT_TRUE(f.IsEof());  // by size
    EXPECT_EQ(f.GetError(), 0);
    f.ReadByte();
    EXPECT_EQ(f.GetError(), -1);
    EXPECT_TRUE(f.IsEof());

    // End by failed read: read-only whatever the access bits, and at the end only after a read failed.
    TFastFile g(path, kFastFileEndByFailedRead | kFastFileReadWrite, error);
    EXPECT_EQ(error, 0);
    // The count says 3 although nothing reaches the file, so the return value does not reveal a
    // read-only file.
    EXPECT_EQ(g.Write("xyz", 3), 3);
    g.Flush();
    EXPECT_EQ(ReadText(path), "abc");
    g.SeekTo(0);
    for (int i = 0; i < 3; ++i) g.ReadByte();
    EXPECT_FALSE(g.IsEof());
    g.ReadByte();
    EXPECT_TRUE(g.IsEof());
}

TEST(FastFile, WritesInBlocksAndKeepsTheRestPending) {
    TempDir dir;
    const std::string path = dir / "out.bin";
    std::int32_t error = -5;
    TFastFile f(path, kFastFileCreate | kFastFileReadWrite | kFastFileShareDenyNone, error);
    EXPECT_EQ(error, 0);
    // One byte more than a 1024-byte block, so both the written block and the held remainder can
    // be seen.
    const std::string data = Counting(1025);
    EXPECT_EQ(f.Write(data.data(), 1025), 1025);
    EXPECT_EQ(ReadBytes(path).size(), 1024u);  // one block written, one byte pending
    f.SeekTo(0);                               // a seek writes what is pending
    EXPECT_EQ(ReadBytes(path).size(), 1025u);
    // Moves the logical position to 1, which is where the two Z bytes must land however far the
    // buffer has read ahead.
    EXPECT_EQ(f.ReadByte(), 0);
    // Writing after a read overwrites from the logical position on.
    EXPECT_EQ(f.Write("ZZ", 2), 2);
    f.Close();
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 1025u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 'Z');
    EXPECT_EQ(bytes[2], 'Z');
    EXPECT_EQ(bytes[3], 3);

    // WriteRaw keeps the order of what was buffered before it.
    TFastFile g(path, kFastFileReadWrite, error);
    g.Write("ab", 2);
    EXPECT_EQ(g.WriteRaw("cd", 2), 2);
    g.Close();
    EXPECT_EQ(ReadText(path).substr(0, 4), "abcd");
}

TEST(FastFile, StreamsAndFailedOpens) {
    std::int32_t error = 1234;
    TFastFile m("", kFastFileRead, error);
    EXPECT_EQ(error, 1234);  // an in-memory stream leaves the caller's code alone
    EXPECT_EQ(m.Write("hello", 5), 5);
    m.SeekTo(1);
    EXPECT_EQ(m.ReadByte(), 'e');
    EXPECT_EQ(m.GetSize(), 5);

    auto stream = std::make_unique<TMemoryStream>();
    // Leaves the stream standing at 3, so position 0 after attaching shows that reading starts
    // from the front.
    stream->Write("xyz", 3);
    m.AttachStream(std::move(stream));
    EXPECT_EQ(m.GetPosition(), 0);
    EXPECT_EQ(m.ReadByte(), 'x');
    EXPECT_FALSE(m.IsEof());

    TempDir dir;
    TFastFile missing(dir / "none.bin", kFastFileRead, error);
    EXPECT_NE(error, 0);
    // A failed open still counts as open, so callers have to look at the error code.
    EXPECT_TRUE(missing.IsOpen());
    std::uint8_t b[4];
    EXPECT_EQ(missing.Read(b, 4), 0);
    EXPECT_EQ(missing.GetError(), -1);
}

TEST(FastFile, SerialsWrapToTen) {
    EXPECT_EQ(NextFastFileSerial(10), 11);
    // One more than the largest signed 32-bit value would overflow, so the count restarts at 10.
    EXPECT_EQ(NextFastFileSerial(2147483647), 10);
    std::int32_t error = 0;
    TFastFile a("", 0, error), b("", 0, error);
    EXPECT_EQ(b.Serial(), NextFastFileSerial(a.Serial()));
}

TEST(FastFileIO, ReadsWordsBlocksAndZerosPastTheEnd) {
    TempDir dir;
    const std::string path = dir.Write("io.bin", Counting(20000));
    bool ok = true;
    TFastFileIO f;
    f.OpenRead(path, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f.GetSize(), 20000);
    // Bytes 0 and 1 are 0x00 and 0x01, low byte first.
    EXPECT_EQ(f.ReadWord(), 0x0100);
    f.Seek(19996);
    f.ClearBuffer();
    std::uint8_t buf[10];
    // The filler shows that ReadBlock itself writes the six zeros after the last four bytes.
    std::memset(buf, 0xEE, sizeof buf);
    f.ReadBlock(buf, 10);
    const std::uint8_t expect[10] = {19996 % 251, 19997 % 251, 19998 % 251, 19999 % 251, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buf, expect, 10), 0);
    EXPECT_TRUE(f.IsEof());
    EXPECT_EQ(f.ReadByte(), 0);
    EXPECT_TRUE(f.IsEof());
    // A block that spans a buffer refill.
    f.Seek(16380);
    f.ClearBuffer();
    // The end state from the reads above must be gone after seeking back.
    EXPECT_FALSE(f.IsEof());
    std::vector<std::uint8_t> span(100);
    f.ReadBlock(span.data(), 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(span[i], (16380 + i) % 251);
    EXPECT_EQ(f.GetPosition(), 16480);

    TFastFileIO none;
    none.OpenRead(dir / "missing", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(none.ReadByte(), 0);
    EXPECT_TRUE(none.IsEof());
}
