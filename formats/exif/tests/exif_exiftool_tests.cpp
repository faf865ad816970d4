// exif_exiftool_tests.cpp — blocks written by exiftool into a small JPEG, read back and
// compared with exiftool's own numbers, in both byte orders.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "formats/exif/exif_reader.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace {

// exiftool -n -s output as tag name -> value.
std::map<std::string, std::string> ExiftoolNumbers(const std::string& file) {
    // Three -s options print bare values, one per line, and -f prints a placeholder line for a
    // missing tag. Line and name therefore stay in step, as long as the options and the names
    // array below keep the same order.
    const ToolResult r =
        RunTool("exiftool", {"-n", "-s", "-s", "-s", "-f", "-Make", "-Model", "-DateTimeOriginal",
                             "-ExposureTime", "-FNumber", "-FocalLength", "-ISO", "-ExposureCompensation",
                             "-EXIF:Flash", "-Orientation", file});
    std::map<std::string, std::string> out;
    std::istringstream lines(r.out);
    const char* names[] = {"Make",        "Model", "DateTimeOriginal",     "ExposureTime", "FNumber",
                           "FocalLength", "ISO",   "ExposureCompensation", "Flash",        "Orientation"};
    std::string line;
    for (const char* n : names)
        if (std::getline(lines, line)) out[n] = line;
    return out;
}

// A missing tag is recorded as a failure with its number, but the test goes on, so one run reports
// each tag that cannot be read.
double FirstValue(const TExifBlock& b, std::int32_t tag) {
    ExifTagValues v;
    EXPECT_TRUE(ReadExifTag(b.Data, kExifTiffOffset, tag, v)) << tag;
    return v.FirstValue;
}

}  // namespace

// For each byte order a small JPEG is made, tagged by exiftool and read back twice: tag by tag as
// numbers against exiftool's own output, then as summary texts against fixed strings.
TEST(ExifWithExiftool, BlocksWrittenByExiftoolReadTheSame) {
    if (!ToolAvailable("exiftool") || !ToolAvailable(kImageMagick))
        GTEST_SKIP() << "exiftool or ImageMagick missing";
    TempDir dir;
    for (const char* order : {"II", "MM"}) {
        SCOPED_TRACE(order);
        const std::string file = dir / (std::string(order) + ".jpg");
        // A failed ASSERT leaves the whole test, so the second byte order is not tried after it.
        ASSERT_EQ(RunTool(kImageMagick, {"-size", "16x8", "plasma:", "-quality", "80", file}).exitCode, 0);
        // Without the JFIF segment exiftool puts the APP1 segment right behind the start marker.
        const ToolResult w = RunTool(
            "exiftool", {"-q", "-overwrite_original", "-JFIF:all=", std::string("-ExifByteOrder=") + order,
                         "-Make=Pentax", "-Model=K-5 II", "-DateTimeOriginal=2021:07:08 09:10:11",
                         "-ExposureTime=1/125", "-FNumber=5.6", "-FocalLength=35", "-ISO=400",
                         "-ExposureCompensation=-1", "-EXIF:Flash=25", "-Orientation=6", "-n", file});
        ASSERT_EQ(w.exitCode, 0) << w.err;

        TExifBlock block;
        ASSERT_TRUE(ReadExifBlockFromFile(file, block));
        // The first six bytes are "Exif" 00 00; the byte order mark follows them.
        EXPECT_EQ(IsLittleEndianTiff(ExifBytes(block.Data).subspan(6)), std::string(order) == "II");

        const auto ref = ExiftoolNumbers(file);
        EXPECT_EQ(ref.at("Make"), "Pentax");
        // exiftool prints decimals while the block holds fractions such as 1/125, so the
        // comparison allows the few last-place units of EXPECT_DOUBLE_EQ.
        EXPECT_DOUBLE_EQ(FirstValue(block, 33434), std::stod(ref.at("ExposureTime")));
        EXPECT_DOUBLE_EQ(FirstValue(block, 33437), std::stod(ref.at("FNumber")));
        EXPECT_DOUBLE_EQ(FirstValue(block, 37386), std::stod(ref.at("FocalLength")));
        EXPECT_DOUBLE_EQ(FirstValue(block, 34855), std::stod(ref.at("ISO")));
        // The one negative number of the set: it fails if the signed rational is read as unsigned.
        EXPECT_DOUBLE_EQ(FirstValue(block, 37380), std::stod(ref.at("ExposureCompensation")));
        EXPECT_DOUBLE_EQ(FirstValue(block, 37385), std::stod(ref.at("Flash")));
        EXPECT_DOUBLE_EQ(FirstValue(block, 274), std::stod(ref.at("Orientation")));

        const TExifSummary s = SummariseExifBlock(block.Data);
        EXPECT_EQ(s.Make, ref.at("Make"));
        EXPECT_EQ(s.Model, ref.at("Model"));
        EXPECT_EQ(s.DateTime, ref.at("DateTimeOriginal"));
        EXPECT_EQ(s.ExposureTime, "1/125th second");
        EXPECT_EQ(s.FNumber, "5.6");
        EXPECT_EQ(s.FocalLength, "35.00mm");
        EXPECT_EQ(s.IsoSpeed, "400");
        EXPECT_EQ(s.ExposureBias, "-1.00");
        EXPECT_EQ(s.Flash, "Flash fired");
        // The listing puts the tag name on one line and its indented text on the next, both ended
        // by CR LF. The value 6 was written as a number because of -n.
        EXPECT_NE(ExifDescribeAll(block).find("Orientation\r\n     Rotated Left\r\n"), std::string::npos);
    }
}

// Here the JFIF segment stays, so exiftool's block does not directly follow the start marker. The
// reader looks only at that place and must report no block, although the file does contain one.
TEST(ExifWithExiftool, BlockBehindAnotherSegmentIsNotReadFromTheFile) {
    if (!ToolAvailable("exiftool") || !ToolAvailable(kImageMagick))
        GTEST_SKIP() << "exiftool or ImageMagick missing";
    TempDir dir;
    const std::string file = dir / "jfif.jpg";
    ASSERT_EQ(RunTool(kImageMagick, {"-size", "16x8", "plasma:", file}).exitCode, 0);
    ASSERT_EQ(RunTool("exiftool", {"-q", "-overwrite_original", "-Make=Pentax", file}).exitCode, 0);
    TExifBlock block;
    EXPECT_FALSE(ReadExifBlockFromFile(file, block));
    EXPECT_FALSE(block.Present);
    // A file that cannot be opened gives the same plain false as a file without a block.
    EXPECT_FALSE(ReadExifBlockFromFile(dir / "missing.jpg", block));
}
