// The cache file "~Tmp_FileInfo.dat": its records byte by byte, whole records only, and the files
// that count as no cache.
#include <gtest/gtest.h>

#include "platform/vcl/base/atomic_file.h"
#include "publishing/quilt/quilt_tile_info.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Checks the tile cache from single bytes up to whole files. Record makes entries that differ by
// n, so a mixed-up or shifted record shows when ExpectSame compares it. Encoding and decoding are
// tested on one record, then WriteQuiltTileCache and ReadQuiltTileCache on files of them. A reader
// gets either the whole records or an empty list, and an empty list stands for no cache.
TQuiltTileInfo Record(int n) {
    TQuiltTileInfo info;
    info.fileName = "/tmp/q/_1/SP_3/~Tmp_photo" + std::to_string(n) + ".jpg";
    info.width = 300 + n;
    info.height = 200;
    info.averageColor = {std::uint8_t(10 + n), 20, 30};
    for (std::size_t i = 0; i < info.samples.size(); ++i) info.samples[i] = std::uint8_t(i * 7 + n);
    return info;
}

// Comparing field by field makes a failure name the field that differs.
void ExpectSame(const TQuiltTileInfo& a, const TQuiltTileInfo& b) {
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.averageColor, b.averageColor);
    EXPECT_EQ(a.samples, b.samples);
}

// A record is 262 name bytes, 4 each for width, height and colour, then 768 samples: 262 + 12 +
// 768 = 1042. Files already written depend on these offsets.
TEST(QuiltTileInfo, FieldsLieAtTheirOffsets) {
    TQuiltTileInfo info = Record(1);
    // Four different bytes show the byte order; equal ones would pass either way.
    info.width = 0x01020304;
    info.height = -2;
    const auto bytes = EncodeQuiltTileInfo(info);
    ASSERT_EQ(bytes.size(), 1042u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), info.fileName);
    EXPECT_EQ(bytes[info.fileName.size()], 0);
    // The name field's last byte stays zero, which limits a name to 261 bytes.
    EXPECT_EQ(bytes[261], 0);
    EXPECT_EQ(bytes[262], 0x04);  // width, little-endian
    EXPECT_EQ(bytes[265], 0x01);
    EXPECT_EQ(bytes[266], 0xFE);  // height -2
    EXPECT_EQ(bytes[269], 0xFF);
    EXPECT_EQ(bytes[270], 11);  // red, green, blue, zero
    EXPECT_EQ(bytes[272], 30);
    EXPECT_EQ(bytes[273], 0);
    EXPECT_EQ(bytes[274], info.samples[0]);
    EXPECT_EQ(bytes[1041], info.samples[767]);
}

TEST(QuiltTileInfo, FileRoundTripAndWholeRecordsOnly) {
    TempDir dir;
    const std::string path = dir / "~Tmp_FileInfo.dat";
    std::vector<TQuiltTileInfo> records;
    for (int n = 0; n < 5; ++n) records.push_back(Record(n));
    ASSERT_TRUE(WriteQuiltTileCache(path, records));
    auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 5 * 1042u);
    auto back = ReadQuiltTileCache(path);
    ASSERT_EQ(back.size(), 5u);
    for (int n = 0; n < 5; ++n) ExpectSame(back[std::size_t(n)], records[std::size_t(n)]);

    // 1,042 x 5 + 100 bytes: the trailing fragment is ignored.
    bytes.insert(bytes.end(), 100, 0x55);
    WriteBytes(path, bytes);
    // 5310 / 1042 gives 5 whole records, so a short tail does not cost the good ones before it.
    EXPECT_EQ(ReadQuiltTileCache(path).size(), 5u);
}

TEST(QuiltTileInfo, FilesThatCountAsNoCache) {
    TempDir dir;
    const std::string path = dir / "cache.dat";
    EXPECT_TRUE(ReadQuiltTileCache(path).empty());  // missing

    // More records than a build ever writes: not ours, and never read into the 6,000 places.
    std::vector<std::uint8_t> big(6001 * 1042, 0);
    WriteBytes(path, big);
    EXPECT_TRUE(ReadQuiltTileCache(path).empty());
    big.resize(6000 * 1042);
    WriteBytes(path, big);
    EXPECT_EQ(ReadQuiltTileCache(path).size(), 6000u);  // unnamed records are harmless

    using Bytes = std::vector<std::uint8_t>;
    struct Damage {
        const char* what;
        void (*apply)(Bytes&);
    };
    // Each case changes one thing in an otherwise good record. The name there is 30 bytes long, so
    // byte 250 lies well past its zero.
    const Damage damages[] = {
        {"a name without its zero", [](Bytes& b) { std::fill(b.begin(), b.begin() + 262, 'x'); }},
        {"bytes after the name's zero", [](Bytes& b) { b[250] = 'x'; }},
        {"a named record of width 0", [](Bytes& b) { std::fill(b.begin() + 262, b.begin() + 266, 0); }},
        {"a fourth colour byte", [](Bytes& b) { b[273] = 7; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const auto good = EncodeQuiltTileInfo(Record(0));
        const auto second = EncodeQuiltTileInfo(Record(1));
        Bytes damaged(second.begin(), second.end());
        d.apply(damaged);
        // The good record comes first, so an empty result proves that one damaged record discards
        // the whole file.
        Bytes file(good.begin(), good.end());
        file.insert(file.end(), damaged.begin(), damaged.end());
        WriteBytes(path, file);
        EXPECT_TRUE(ReadQuiltTileCache(path).empty());
    }
}

TEST(QuiltTileInfo, NameLongerThanTheFieldIsNeverStored) {
    TQuiltTileInfo info = Record(2);
    // 262 characters would fill the field and leave no room for the closing zero.
    info.fileName = "/" + std::string(261, 'a');  // 262 bytes: would have to be cut
    EXPECT_FALSE(QuiltTileNameFits(info.fileName));
    const auto decoded = DecodeQuiltTileInfo(EncodeQuiltTileInfo(info).data());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->fileName, "");  // no cut name that another photo's path could equal
    // At 261 bytes the name and its zero fill the field exactly, and the name comes back
    // unchanged.
    info.fileName.resize(261);
    EXPECT_TRUE(QuiltTileNameFits(info.fileName));
    EXPECT_EQ(DecodeQuiltTileInfo(EncodeQuiltTileInfo(info).data())->fileName, info.fileName);
}

TEST(QuiltTileInfo, FailedWriteLeavesTheOldFileAndSaysSo) {
    TempDir dir;
    const std::string path = dir / "~Tmp_FileInfo.dat";
    ASSERT_TRUE(WriteQuiltTileCache(path, {Record(0)}));
    {
        // The fault lasts as long as this object, so the inner block ends it before the file is
        // read back.
        ReplaceFaultScope full(ReplaceStep::Write);
        EXPECT_FALSE(WriteQuiltTileCache(path, {Record(1), Record(2)}));
    }
    const auto back = ReadQuiltTileCache(path);
    ASSERT_EQ(back.size(), 1u);
    ExpectSame(back[0], Record(0));
}

}  // namespace
}  // namespace publishing
