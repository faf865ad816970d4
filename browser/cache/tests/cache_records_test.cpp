// cache_records_test.cpp — the byte layouts of the thumbnail cache's records.
#include <gtest/gtest.h>

#include "browser/cache/cache_records.h"
#include "core/base/record_checksum.h"

namespace browser {
namespace {

// Pins the byte layouts of the thumbnail cache's two records by encoding known values, checking
// fixed offsets and decoding the bytes again. The sample entry built here feeds both tests of the
// 206-byte record; its negative and multi-byte values show sign handling and little-endian order.
// The last two tests cover the header of a picture blob and the bounds checks of the reader and
// writer.
TThumbCacheEntry SampleEntry() {
    TThumbCacheEntry e;
    e.Position = 0x01020304;
    e.Length = 16 + 900;
    e.Quality = 1;
    e.Info.IsFolder = 0;
    e.Info.Animated = 1;
    e.Info.PointX = -2;
    e.Info.PointY = 7;
    e.Info.ListByte = 9;
    e.Info.Width = 4000;
    e.Info.Height = 3000;
    e.Info.FileDate = 0x5A2B3C4D;
    e.Info.FileSize = 123456;
    e.Info.ListWords = {1, -1, 300, -300};
    e.Exif.Make = "Canon";
    e.Exif.Model = "EOS 5D";
    e.Exif.DateTime = "2004:05:06 07:08:09";
    return e;
}

TEST(CacheRecords, DatRecordPutsEveryFieldAtItsOffset) {
    const auto r = EncodeDatRecord(SampleEntry());
    ASSERT_EQ(r.size(), 206u);
    // The checksum covers 201 bytes from offset 5 to 205, so it leaves out itself and the flag at
    // offset 4.
    EXPECT_EQ(GetU32(r.data()), core::WeightedByteSum(r.data() + 5, 201));
    EXPECT_EQ(r[4], 1);
    EXPECT_EQ(GetU32(r.data() + 5), 0x01020304u);       // position
    EXPECT_EQ(GetU32(r.data() + 9), 916u);              // length
    EXPECT_EQ(r[13], 1);                                // quality
    EXPECT_EQ(r[14 + 1], 1);                            // animated flag
    EXPECT_EQ(GetU32(r.data() + 14 + 2), 0xFFFFFFFEu);  // point X
    EXPECT_EQ(r[14 + 10], 9);
    EXPECT_EQ(GetU32(r.data() + 14 + 11), 4000u);  // width
    EXPECT_EQ(GetU32(r.data() + 14 + 15), 3000u);  // height
    EXPECT_EQ(GetU32(r.data() + 14 + 19), 0x5A2B3C4Du);
    EXPECT_EQ(GetU32(r.data() + 14 + 23), 123456u);
    EXPECT_EQ(r[14 + 29], 0xFF);  // second int16, -1, little-endian
    EXPECT_EQ(r[14 + 30], 0xFF);
    // The EXIF part starts at record offset 49. Make has its length at 2 and its text from 3, and
    // model's length follows at 18, which leaves 15 bytes for the make.
    const std::uint8_t* exif = r.data() + 5 + 44;
    EXPECT_EQ(exif[2], 5);  // make's length byte
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(exif + 3), 5), "Canon");
    EXPECT_EQ(exif[18], 6);   // model's
    EXPECT_EQ(exif[49], 19);  // date's
    EXPECT_EQ(r[205], 0);     // reserved
}

TEST(CacheRecords, DatRecordRoundTripsAndRejectsDamage) {
    const auto e = SampleEntry();
    auto r = EncodeDatRecord(e);
    auto back = DecodeDatRecord(r.data());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, e);

    auto flipped = r;
    flipped[100] ^= 0x01;
    EXPECT_FALSE(DecodeDatRecord(flipped.data()));
    auto reserved = r;  // the reserved byte is covered by the checksum too
    reserved[205] = 1;
    EXPECT_FALSE(DecodeDatRecord(reserved.data()));
    // Byte 4 lies outside the checksum, so this record still sums correctly and is refused for its
    // flag alone.
    auto invalid = r;
    invalid[4] = 0;
    EXPECT_FALSE(DecodeDatRecord(invalid.data()));
    std::array<std::uint8_t, kDatRecordSize> zero{};
    EXPECT_FALSE(DecodeDatRecord(zero.data()));
}

TEST(CacheRecords, BlobHeaderChecksumsTheUpperCasedName) {
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
    const auto h = MakeBlobHeader("/pics/a.jpg", jpeg, sizeof jpeg);
    // Four picture bytes, eleven name characters and eight more bytes give 23.
    EXPECT_EQ(h.TotalLength, 4 + 11 + 8);
    EXPECT_EQ(h.NameLength, 11);
    EXPECT_EQ(h.NameSum, core::WeightedByteSum(std::string_view("/PICS/A.JPG")));
    EXPECT_EQ(h.DataSum, core::WeightedByteSum(jpeg, sizeof jpeg));
    const auto bytes = EncodeBlobHeader(h);
    EXPECT_EQ(GetU32(bytes.data() + 8), 11u);
    const auto back = DecodeBlobHeader(bytes.data());
    EXPECT_EQ(back.NameSum, h.NameSum);
    EXPECT_EQ(back.TotalLength, h.TotalLength);
}

TEST(CacheRecords, ReaderStopsAtItsEnd) {
    const std::uint8_t three[] = {1, 2, 3};
    ByteReader r(three, sizeof three);
    EXPECT_EQ(r.I16(), 0x0201);
    // One byte is left after I16, too few for four: the read gives 0 and clears Ok.
    EXPECT_EQ(r.I32(), 0);
    EXPECT_FALSE(r.Ok());
    std::uint8_t out[3] = {};
    ByteWriter w(out, sizeof out);
    // A value that does not fit is not written in part, so out[0] stays 0.
    w.I32(7);
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace browser
