// exif_fitting_tests.cpp — a camera-like block (made by exiftool: Orientation, pixel
// dimensions and an embedded thumbnail) fitted to resized, cropped and turned pictures, read
// back with our reader and with exiftool from a JPEG that carries the fitted block.
#include <gtest/gtest.h>

#include "formats/jpeg/exif_fitting.h"
#include "formats/exif/exif_orientation.h"
#include "formats/exif/exif_reader.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace {

struct CameraPhoto {
    std::string file;  // 120 x 80 JPEG whose APP1 segment follows the start marker
    TExifBlock block;  // its block
    std::vector<std::uint8_t> bytes;
};

// A 120 x 80 photo with Orientation 6, PixelXDimension 120, PixelYDimension 80 and a 48 x 32
// thumbnail, as a camera writes it.
bool MakeCameraPhoto(const TempDir& dir, CameraPhoto& photo) {
    photo.file = dir / "camera.jpg";
    const std::string thumb = dir / "thumb.jpg";
    if (!MakeWithImageMagick({"-size", "120x80", "gradient:red-blue", "-quality", "90", photo.file}) ||
        !MakeWithImageMagick({"-size", "48x32", "xc:green", "-quality", "80", thumb}))
        return false;
    const ToolResult w = RunTool(
        "exiftool", {"-q", "-overwrite_original", "-JFIF:all=", "-Orientation=6", "-n", "-ExifImageWidth=120",
                     "-ExifImageHeight=80", "-Make=Brontel", "-ThumbnailImage<=" + thumb, photo.file});
    if (w.exitCode != 0) return false;
    photo.bytes = ReadBytes(photo.file);
    return ReadExifBlockFromFile(photo.file, photo.block);
}

// The photo's file with its APP1 payload replaced by `block`.
std::string WithBlock(const TempDir& dir, const CameraPhoto& photo, const TExifBlock& block) {
    const auto& b = photo.bytes;
    const std::size_t oldLength = std::size_t(b[4]) << 8 | b[5];
    std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1};
    const std::size_t length = block.Data.size() + 2;
    out.push_back(std::uint8_t(length >> 8));
    out.push_back(std::uint8_t(length));
    out.insert(out.end(), block.Data.begin(), block.Data.end());
    out.insert(out.end(), b.begin() + 4 + std::ptrdiff_t(oldLength), b.end());
    const std::string file = dir / "fitted.jpg";
    WriteBytes(file, out);
    return file;
}

double Tag(const TExifBlock& b, std::int32_t tag) {
    ExifTagValues v;
    return ReadExifTag(b.Data, kExifTiffOffset, tag, v) ? v.FirstValue : -1;
}

std::string ExiftoolValue(const std::string& file, const std::string& tag) {
    std::string out = RunTool("exiftool", {"-n", "-s3", "-" + tag, file}).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

class ExifFitting : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ToolAvailable("exiftool") || !ToolAvailable(kImageMagick))
            GTEST_SKIP() << "exiftool or ImageMagick missing";
        ASSERT_TRUE(MakeCameraPhoto(dir, photo));
    }
    TempDir dir;
    CameraPhoto photo;
};

TEST_F(ExifFitting, APictureThatMatchesKeepsTheBlockByteForByte) {
    TExifBlock block = photo.block;
    const TBitmap same(120, 80);
    const ExifPictureFit fit = FitExifBlockToPicture(block, same);
    EXPECT_FALSE(fit.Changed);
    EXPECT_EQ(block.Data, photo.block.Data);
    EXPECT_EQ(block.Size, photo.block.Size);
}

TEST_F(ExifFitting, ResizedCroppedAndTurnedPicturesGetTheirSizeOrientationAndThumbnail) {
    struct Case {
        const char* name;
        int width, height;
        bool turned;
        int orientation;  // read back
    };
    for (const Case& c : {Case{"resized", 60, 40, false, 6}, Case{"cropped", 50, 50, false, 6},
                          Case{"turned upright", 80, 120, true, 1}}) {
        SCOPED_TRACE(c.name);
        TExifBlock block = photo.block;
        if (c.turned) ASSERT_TRUE(ZeroExifOrientation(block));  // what turning the pixels upright leaves
        TBitmap picture(c.width, c.height);
        const ExifPictureFit fit = FitExifBlockToPicture(block, picture);
        EXPECT_TRUE(fit.Changed);
        EXPECT_TRUE(fit.ThumbnailRebuilt);
        EXPECT_EQ(block.Size, std::int32_t(block.Data.size()));
        EXPECT_LE(block.Data.size(), std::size_t(kExifMaxBlockSize));
        // Our reader.
        EXPECT_EQ(Tag(block, 40962), c.width);
        EXPECT_EQ(Tag(block, 40963), c.height);
        EXPECT_EQ(Tag(block, 274), c.orientation);
        std::string name, make;
        ExifGetMake(block.Data, kExifTiffOffset, name, make);
        EXPECT_EQ(make, "Brontel");
        // exiftool on a JPEG that carries the block, and the thumbnail decoded by ImageMagick.
        const std::string file = WithBlock(dir, photo, block);
        EXPECT_EQ(ExiftoolValue(file, "ExifImageWidth"), std::to_string(c.width));
        EXPECT_EQ(ExiftoolValue(file, "ExifImageHeight"), std::to_string(c.height));
        EXPECT_EQ(ExiftoolValue(file, "Orientation"), std::to_string(c.orientation));
        const ToolResult thumb = RunTool("exiftool", {"-b", "-ThumbnailImage", file});
        ASSERT_FALSE(thumb.out.empty());
        const std::string thumbFile = dir / "extracted.jpg";
        WriteBytes(thumbFile, thumb.out);
        const auto decoded = ReferenceDecode(thumbFile);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_LE(std::max(decoded->width, decoded->height), kExifThumbnailMaxSide);
        // The thumbnail shows the saved picture's shape, not the old one's.
        EXPECT_EQ(decoded->width > decoded->height, c.width > c.height);
        EXPECT_NEAR(double(decoded->width) / decoded->height, double(c.width) / c.height, 0.1);
        // Black pixels saved: the thumbnail is made from them, not the old green one.
        EXPECT_LT(decoded->rgb[1], 40);  // green channel of the first pixel
    }
}

TEST_F(ExifFitting, AThumbnailWithoutRoomInTheSegmentIsDroppedNotLeftStale) {
    // A picture too large for the segment's room still fits by dropping the thumbnail when the
    // block is nearly full: pad the block so no new thumbnail fits.
    TExifBlock block = photo.block;
    TBitmap picture(60, 40);
    block.Data.resize(std::size_t(kExifMaxBlockSize) - 10, 0);  // the thumbnail no longer closes it
    block.Size = std::int32_t(block.Data.size());
    const ExifPictureFit fit = FitExifBlockToPicture(block, picture);
    EXPECT_TRUE(fit.ThumbnailDropped);
    EXPECT_FALSE(fit.ThumbnailRebuilt);
    EXPECT_EQ(Tag(block, 40962), 60);
    const std::string file = WithBlock(dir, photo, block);
    EXPECT_TRUE(RunTool("exiftool", {"-b", "-ThumbnailImage", file}).out.empty());
    EXPECT_EQ(ExiftoolValue(file, "ExifImageWidth"), "60");
}

TEST(ExifFittingBlocks, AbsentOrBrokenBlocksAreLeftAlone) {
    TBitmap picture(10, 10);
    TExifBlock absent;
    EXPECT_FALSE(FitExifBlockToPicture(absent, picture).Changed);
    TExifBlock broken;
    broken.Present = true;
    broken.Data = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    broken.Size = std::int32_t(broken.Data.size());
    const auto before = broken.Data;
    EXPECT_FALSE(FitExifBlockToPicture(broken, picture, true).Changed);
    EXPECT_EQ(broken.Data, before);
}

}  // namespace
