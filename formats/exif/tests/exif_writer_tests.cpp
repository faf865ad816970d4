// exif_writer_tests.cpp — the orientation block inserted into JPEG files, the
// writability test and the block of pictures converted from RAW.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

#include "formats/exif/exif_writer.h"
#include "formats/exif/tests/exif_builder.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

using namespace formats;
using namespace testing_support;
using exif_test::BlockBuilder;

namespace {

// Tests the EXIF writer on files in temporary folders and, for the RAW block, purely in memory.
// FakeJpeg makes a start marker followed by counting filler bytes, which is enough because the
// insertion copies the rest without decoding it, and the pattern reveals bytes that were lost or
// shifted. Its size must be at least 2. Results are checked byte by byte and also read back
// through the EXIF reader, so writer and reader must agree on the layout.
std::string FakeJpeg(std::size_t size) {
    std::string bytes(size, '\0');
    bytes[0] = '\xFF', bytes[1] = '\xD8';
    for (std::size_t i = 2; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

// Counts each entry, subfolders too, so temporary files left behind raise the number. A folder
// that cannot be opened counts as 0.
std::size_t FilesIn(const std::string& folder) {
    std::size_t n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        closedir(d);
    }
    return n;
}

// Reads little-endian order, the one the writer uses. The top byte is widened to unsigned first,
// because shifting it as an int could reach the sign bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

}  // namespace

TEST(OrientationBlock, InsertedBehindTheStartMarker) {
    TempDir dir;
    const std::string src = dir.Write("plain.jpg", FakeJpeg(1000));
    const std::string dst = dir / "turned.jpg";
    ASSERT_TRUE(WriteJpegWithNewExif(src, dst, 6));
    const auto out = ReadBytes(dst);
    const auto in = ReadBytes(src);
    // The segment adds 78 bytes: marker 2, length 2, "Exif" 00 00 6 and the TIFF structure 68.
    ASSERT_EQ(out.size(), 1078u);
    // The length field 00 4C is 76 = 2 + 6 + 68: it counts itself but not the marker, and it is
    // big-endian although the block behind it is little-endian.
    const std::vector<std::uint8_t> head = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x4C, 'E', 'x', 'i', 'f', 0,
                                            0,    0x49, 0x49, 0x2A, 0,    8,    0,   0,   0,   2,   0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), out.begin()));
    // The TIFF structure starts at 2 + 4 + 6 = 12 in the file. Its offset 18 is the value field of
    // the first entry: 8 for the header, 2 for the count and 8 into the entry.
    EXPECT_EQ(out[12 + 18], 6);  // offset 18 of the TIFF structure
    // All that followed the start marker in the source must follow the new segment unchanged, from
    // 2 + 78 = 80 on.
    EXPECT_TRUE(std::equal(in.begin() + 2, in.end(), out.begin() + 80));

    // The block reads back as an orientation of 6.
    TExifBlock block;
    ASSERT_TRUE(ReadExifBlockFromFile(dst, block));
    ExifTagValues v;
    ASSERT_TRUE(ReadExifTag(block.Data, kExifTiffOffset, 274, v));
    EXPECT_EQ(v.FirstValue, 6);
    // This tag is the single entry of the Exif directory, so reading it also proves that the
    // pointer in IFD0 is right.
    ASSERT_TRUE(ReadExifTag(block.Data, kExifTiffOffset, 37383, v));
    EXPECT_EQ(v.FirstValue, 1);
    EXPECT_EQ(BuildOrientationExifBlock(3).size(), kOrientationExifBlockSize);
}

TEST(OrientationBlock, RefusalsAndFailuresLeaveNoTarget) {
    TempDir dir;
    const std::string src = dir.Write("plain.jpg", FakeJpeg(500));
    const std::string dst = dir / "turned.jpg";
    ASSERT_TRUE(WriteJpegWithNewExif(src, dst, 8));
    // The result already has a block: refused, no second target.
    EXPECT_FALSE(WriteJpegWithNewExif(dst, dir / "again.jpg", 6));
    EXPECT_FALSE(std::ifstream(dir / "again.jpg").good());
    // Not a JPEG file, or a missing source.
    const std::string text = dir.Write("notes.jpg", std::string("hello world"));
    EXPECT_FALSE(WriteJpegWithNewExif(text, dir / "t2.jpg", 6));
    EXPECT_FALSE(WriteJpegWithNewExif(dir / "missing.jpg", dir / "t3.jpg", 6));
    // A target in a folder that does not exist.
    EXPECT_FALSE(WriteJpegWithNewExif(src, dir / "no/such/folder/t.jpg", 6));
    // No temporary files stay behind: plain, turned and notes only.
    EXPECT_EQ(FilesIn(dir.Path()), 3u);

    // An existing target is replaced whole, or not at all.
    const std::string keep = dir.Write("keep.jpg", std::string("old contents"));
    // The refusal comes from the source, and the existing target has to survive it.
    EXPECT_FALSE(WriteJpegWithNewExif(text, keep, 6));
    EXPECT_EQ(ReadText(keep), "old contents");
    EXPECT_TRUE(WriteJpegWithNewExif(src, keep, 6));
    EXPECT_EQ(ReadBytes(keep).size(), 578u);

    // In place: the source is its own target.
    const std::string self = dir.Write("self.jpg", FakeJpeg(300));
    // Works because the target is replaced only after the new file is complete, so the source can
    // still be read to its end.
    EXPECT_TRUE(WriteJpegWithNewExif(self, self, 5));
    EXPECT_EQ(ReadBytes(self).size(), 378u);
}

TEST(OrientationBlock, WritabilityTestDoesNotTouchThePhoto) {
    TempDir dir;
    const std::string src = dir.Write("plain.jpg", FakeJpeg(400));
    const std::string photo = dir / "photo.jpg";
    ASSERT_TRUE(WriteJpegWithNewExif(src, photo, 1));
    // A modification time far in the past makes any write visible, even one that puts back the
    // same bytes.
    SetModificationTime(photo, 1000000000);
    const auto before = ReadBytes(photo);
    EXPECT_TRUE(CheckExifFileWritable(photo));
    struct stat st {};
    ASSERT_EQ(stat(photo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);
    EXPECT_EQ(ReadBytes(photo), before);
    EXPECT_FALSE(CheckExifFileWritable(src));  // no block
    // Root may write despite the permission bits, so the read-only case would prove nothing there.
    if (geteuid() != 0) {
        chmod(photo.c_str(), 0444);
        EXPECT_FALSE(CheckExifFileWritable(photo));
    }
}

TEST(RawExifBlock, CameraValuesWithoutASourceStructure) {
    RawExifValues cam;
    cam.Make = "Canon";
    cam.Model = "EOS 40D";
    cam.DateTime = "2008:01:02 03:04:05";
    cam.IsoSpeed = 200;
    cam.ExposureTime = 1.0 / 250;
    cam.FNumber = 2.8;
    cam.FocalLength = 6.3;
    const auto b = BuildRawExifBlock({}, -1, cam);
    ASSERT_GE(b.size(), 16u);
    EXPECT_TRUE(std::equal(std::begin(kExifHeaderText), std::end(kExifHeaderText), b.begin()));
    // The entry count follows "Exif" 00 00 and the 8-byte TIFF header, at 6 + 8 = 14.
    const std::size_t n = b[14] | (b[15] << 8);
    ASSERT_EQ(n, 7u);
    // TIFF wants entries in ascending tag order. Camera and exposure tags share one directory
    // here, without a pointer to a second one.
    const std::uint16_t order[] = {271, 272, 306, 33434, 33437, 34855, 37386};
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(b[16 + 12 * i] | (b[17 + 12 * i] << 8), order[i]);
    // Counted from the TIFF header: 8 + 2 + 12 * 7 + 4 = 98.
    const std::size_t dataStart = 14 + 12 * n;
    // The texts are stored without a closing zero and without padding, so the total is 104 + 31 +
    // 24 = 159 bytes.
    EXPECT_EQ(b.size(), 6 + 8 + 2 + 12 * n + 4 + (5 + 7 + 19) + 3 * 8);
    // Texts of up to 4 bytes stand in the entry; longer ones and all rationals go to the data area.
    EXPECT_EQ(U32At(b, 6 + 10 + 8), dataStart);  // "Canon", 5 bytes, first in the data area
    // Rationals read back with their denominators.
    auto rational = [&](std::size_t entry) {
        // The entry holds an offset from the TIFF header, so 6 is added to get the position in the
        // block.
        const std::size_t off = 6 + U32At(b, 6 + 10 + 12 * entry + 8);
        return std::pair(U32At(b, off), U32At(b, off + 4));
    };
    // Each kind of value has its own fixed denominator: 0.004 s becomes 400/100000, 2.8 becomes
    // 280/100 and 6.3 becomes 63/10.
    EXPECT_EQ(rational(3), std::pair(400u, 100000u));
    EXPECT_EQ(rational(4), std::pair(280u, 100u));
    EXPECT_EQ(rational(6), std::pair(63u, 10u));
    EXPECT_EQ(U32At(b, 6 + 10 + 12 * 5 + 8), 200u);  // ISO, a LONG in its entry

    const TExifSummary s = SummariseExifBlock(b);
    EXPECT_EQ(s.Make, "Canon");
    EXPECT_EQ(s.Model, "EOS 40D");
    EXPECT_EQ(s.DateTime, "2008:01:02 03:04:05");
    EXPECT_EQ(s.ExposureTime, "1/250th second");
    EXPECT_EQ(s.FNumber, "2.8");
    EXPECT_EQ(s.FocalLength, "6.30mm");
    EXPECT_EQ(s.IsoSpeed, "200");
}

// The source wins wherever it has a value. Its maker and aperture stay, the ISO speed comes from
// the camera values, and the original date at 36867 is enough to keep the camera's date from being
// added as tag 306.
TEST(RawExifBlock, SourceTagsAreCopiedAndOnlyMissingValuesAdded) {
    for (bool le : {true, false}) {
        SCOPED_TRACE(le ? "II" : "MM");
        BlockBuilder src(le);
        src.Ifd0(src.Ascii(271, "Nikon"));
        src.Ifd0(src.Short(274, 8));
        src.Ifd0({37500, 7, 600, std::vector<std::uint8_t>(600, 1)});  // maker notes above 512 values
        src.Exif(src.Ascii(36867, "2010:10:10 10:10:10"));
        src.Exif(src.Rational(33437, 40, 10));
        const auto source = src.Build();
        RawExifValues cam;
        cam.Make = "Other";
        cam.DateTime = "2000:01:01 00:00:00";
        cam.FNumber = 2.0;
        cam.IsoSpeed = 800;
        // The source block still carries its "Exif" prefix, so its TIFF header is at 6.
        const auto b = BuildRawExifBlock(source, 6, cam);
        const std::size_t n = b[14] | (b[15] << 8);
        std::vector<int> tags;
        for (std::size_t i = 0; i < n; ++i) tags.push_back(b[16 + 12 * i] | (b[17 + 12 * i] << 8));
        // Tags from both source directories end up sorted in one, and the large maker notes at
        // 37500 are not carried over.
        EXPECT_EQ(tags, (std::vector<int>{271, 274, 33437, 34855, 36867}));
        const TExifSummary s = SummariseExifBlock(b);
        EXPECT_EQ(s.Make, "Nikon");
        EXPECT_EQ(s.DateTime, "2010:10:10 10:10:10");
        EXPECT_EQ(s.FNumber, "4");
        EXPECT_EQ(s.IsoSpeed, "800");
        ExifTagValues v;
        // The output is little-endian for either source, so this value must have been converted
        // and not copied as raw bytes.
        ASSERT_TRUE(ReadExifTag(b, 6, 274, v));
        EXPECT_EQ(v.FirstValue, 8);
    }
}

TEST(OrientationBlock, EachFailingReplaceStepLeavesThePhoto) {
    TempDir dir;
    const std::string src = dir.Write("plain.jpg", FakeJpeg(700));
    const std::string dst = dir.Write("turned.jpg", "the old photo");
    // The helper gets the write as a callback so that it can run it under failing steps and check
    // the old contents of the target.
    ExpectReplaceFaultsKeepOldFile(dst, [&] { return WriteJpegWithNewExif(src, dst, 3); });
    // 700 + 78 bytes: after the failures, the same write has gone through and replaced the old
    // contents.
    EXPECT_EQ(ReadBytes(dst).size(), 778u);
}
