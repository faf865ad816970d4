// picture_save_tests.cpp — saving pictures in every format, keeping EXIF data, fitting JPEG
// files to a size, and leaving the original intact when a write fails.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/pictures/picture_save.h"
#include "formats/gif/gif_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/png/png_object.h"
#include "formats/png/png_text_chunks.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

namespace core {
namespace {

using testing_support::FileSizeLimit;

using testing_support::ReadBytes;
using testing_support::TempDir;

// A busy picture (a gradient with a pattern), so the JPEG size depends clearly on quality.
std::unique_ptr<TPicture> MakePicture(int width = 96, int height = 64) {
    // The size must stay above zero on both axes, since each colour channel below divides by the
    // width or the height.
    auto bitmap = std::make_unique<TBitmap>(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The products come before the divisions, so integer arithmetic keeps the gradient. At
            // width 96 the last column gives 95 * 255 / 96 = 252, so red stays within a byte. The
            // pattern is a remainder of 0 to 16 times 15, at most 240, and changes sharply between
            // neighbouring pixels, which costs JPEG many bytes.
            const int r = (x * 255) / width, g = (y * 255) / height, b = ((x * 7 + y * 13) % 17) * 15;
            // TColor holds red in the lowest byte, then green, then blue.
            bitmap->SetPixelColor(x, y, TColor(r | (g << 8) | (b << 16)));
        }
    auto picture = std::make_unique<TPicture>();
    // The move hands the bitmap over, so the local pointer is empty afterwards and the picture is
    // reached through its own Bitmap().
    picture->TakeGraphic(std::move(bitmap));
    return picture;
}

// An EXIF block: "Exif", two zero bytes, a little-endian TIFF header and one IFD holding Make.
formats::TExifBlock MakeExif() {
    // Offsets inside the block count from the TIFF header at index 6, not from the start of the
    // vector. The text therefore sits at 8 header bytes + 2 for the count + 12 for the entry + 4
    // for the next IFD = 26, which is index 32 here. Adding an entry moves the text by 12 and
    // needs the count and the offset changed with it.
    std::vector<std::uint8_t> d = {
        'E',  'x',  'i', 'f', 0,   0,   'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,  // one entry
        0x0F, 0x01, 2,   0,   8,   0,   0,   0,   26, 0, 0, 0,              // Make, ASCII, 8 at 26
        0,    0,    0,   0,                                                 // no next IFD
        'T',  'o',  'l', 'v', 'a', 'r', 'o', 0};
    formats::TExifBlock block;
    block.Present = true;
    // Size repeats the length of Data, here 6 + 26 + 8 = 40, and has to follow any change to the
    // bytes above.
    block.Size = static_cast<std::int32_t>(d.size());
    block.Data = d;
    return block;
}

std::int64_t SizeOf(const std::string& path) {
    struct stat st {};
    // A missing file gives -1, which no real size can equal, so a comparison with an expected size
    // fails instead of passing by accident.
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(PictureSave, JpegKeepsExifAndPicture) {
    TempDir dir;
    auto picture = MakePicture();
    const auto exif = MakeExif();
    const std::string file = dir / "photo.JPG";
    // Mode is the JPEG quality here. The check is an ASSERT because everything below reads the
    // file back. The upper-case extension makes the test cover names spelled in capitals.
    ASSERT_EQ(SavePictureFile(95, 0, file, *picture, exif), kSaveWritten);

    formats::TJPEGImage jpeg;
    jpeg.LoadFromFile(file);
    ASSERT_TRUE(jpeg.HasExifBlock());
    // The metadata has to come back byte for byte, while the pixels below get a tolerance of 40
    // because JPEG is lossy. The PNG and BMP tests compare without one.
    EXPECT_EQ(jpeg.ExifBlock().Data, exif.Data);
    EXPECT_TRUE(
        testing_support::SameImage(testing_support::BitmapToRgb(picture->Bitmap()), *jpeg.GetBitmap(), 40));
}

// A phone photo stored sideways (Orientation 6, 120 x 80 pixels with a 48 x 32 thumbnail),
// turned upright by the JPEG class and saved: the saved file tells the upright picture.
TEST(PictureSave, ATurnedPhonePhotoSavesWithItsUprightSizeOrientationAndThumbnail) {
    using testing_support::RunTool;
    using testing_support::ToolAvailable;
    if (!ToolAvailable("exiftool") || !ToolAvailable(testing_support::kImageMagick))
        GTEST_SKIP() << "exiftool or ImageMagick missing";
    TempDir dir;
    const std::string photo = dir / "phone.jpg", thumb = dir / "thumb.jpg";
    ASSERT_TRUE(testing_support::MakeWithImageMagick({"-size", "120x80", "gradient:red-blue", photo}));
    ASSERT_TRUE(testing_support::MakeWithImageMagick({"-size", "48x32", "xc:green", thumb}));
    // The -n switch makes exiftool take 6 as the stored number rather than as a description, "<="
    // reads the thumbnail's bytes from a file, and -overwrite_original keeps exiftool from leaving
    // a backup copy in the folder.
    ASSERT_EQ(RunTool("exiftool",
                      {"-q", "-overwrite_original", "-JFIF:all=", "-n", "-Orientation=6",
                       "-ExifImageWidth=120", "-ExifImageHeight=80", "-ThumbnailImage<=" + thumb, photo})
                  .exitCode,
              0);
    formats::TJPEGImage jpeg;
    jpeg.LoadFromFile(photo);
    // The turn has to come before the bitmap and the EXIF block are taken from the object, because
    // both are saved below as the upright picture. 120 x 80 becomes 80 x 120, hence the width of
    // 80 checked next.
    ASSERT_TRUE(jpeg.ApplyExifOrientation());
    TPicture picture;
    picture.Bitmap().Assign(jpeg.GetBitmap());
    ASSERT_EQ(picture.Width(), 80);
    const std::string saved = dir / "saved.jpg";
    ASSERT_EQ(SavePictureFile(90, 0, saved, picture, jpeg.ExifBlock()), kSaveWritten);
    // With -n and -s3 exiftool prints the bare number without a tag name, so the answers compare
    // directly with texts such as "1" once the line end is cut off.
    auto value = [&](const std::string& file, const std::string& tag) {
        std::string out = RunTool("exiftool", {"-n", "-s3", "-" + tag, file}).out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    // Orientation 1 means no turn is needed. If 6 stayed in the file, a viewer would turn the
    // already upright pixels a second time.
    EXPECT_EQ(value(saved, "Orientation"), "1");
    EXPECT_EQ(value(saved, "ExifImageWidth"), "80");
    EXPECT_EQ(value(saved, "ExifImageHeight"), "120");
    const std::string extracted = dir / "extracted.jpg";
    // The -b switch writes the thumbnail as raw bytes, which are stored as a file of their own so
    // that a separate decoder can judge them.
    testing_support::WriteBytes(extracted, RunTool("exiftool", {"-b", "-ThumbnailImage", saved}).out);
    const auto shown = testing_support::ReferenceDecode(extracted);
    ASSERT_TRUE(shown.has_value()) << "no decodable thumbnail";
    EXPECT_LT(shown->width, shown->height);  // upright, like the picture
    EXPECT_LE(shown->height, 160);

    // Saved again unchanged, the block is the one the file had.
    formats::TJPEGImage again;
    again.LoadFromFile(saved);
    TPicture same;
    same.Bitmap().Assign(again.GetBitmap());
    const std::string twice = dir / "twice.jpg";
    // This picture is upright already, so saving has nothing to adjust. The comparison below is
    // with the block of the first saved file, not with the phone photo's, whose values were
    // rightly changed.
    ASSERT_EQ(SavePictureFile(90, 0, twice, same, again.ExifBlock()), kSaveWritten);
    formats::TJPEGImage reread;
    reread.LoadFromFile(twice);
    EXPECT_EQ(reread.ExifBlock().Data, again.ExifBlock().Data);
}

TEST(PictureSave, EachFailingReplaceStepLeavesThePhoto) {
    TempDir dir;
    auto picture = MakePicture();
    const auto exif = MakeExif();
    const std::string file = dir.Write("photo.jpg", "the photo as it was");
    // The helper gets the save as a callable that answers true only for kSaveWritten, so it can
    // run the save under its faults and compare the answer with what is left in the file.
    testing_support::ExpectReplaceFaultsKeepOldFile(
        file, [&] { return SavePictureFile(95, 0, file, *picture, exif) == kSaveWritten; });
    std::int32_t error = 0;
    const std::string other = dir.Write("other.jpg", "another photo");
    // The same check for the second entry point, which reports through its error parameter. The
    // callable therefore looks at error after the call and ignores the returned value.
    testing_support::ExpectReplaceFaultsKeepOldFile(other, [&] {
        SaveJpegAtQuality(80, error, *picture, exif, other);
        return error == kSaveWritten;
    });
}

TEST(PictureSave, PngCarriesExifInPropertiesChunkOnlyWhenPresent) {
    TempDir dir;
    auto picture = MakePicture();
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        // A default block stands for a picture without EXIF data; the second pass proves that no
        // empty chunk is written for it.
        const auto exif = present ? MakeExif() : formats::TExifBlock{};
        const std::string file = dir / (present ? "with.png" : "without.png");
        ASSERT_EQ(SavePictureFile(0, 0, file, *picture, exif), kSaveWritten);
        formats::TPNGObject png;
        png.LoadFromFile(file);
        auto* chunk = png.Chunks().FindChunk<formats::TChunktEXt>("Properties");
        if (present) {
            ASSERT_NE(chunk, nullptr);
            // The chunk's text is binary data with zero bytes in it, so it is compared by its full
            // length and not as a C string.
            EXPECT_EQ(std::vector<std::uint8_t>(chunk->Text().begin(), chunk->Text().end()), exif.Data);
        } else {
            EXPECT_EQ(chunk, nullptr);
        }
        TBitmap loaded;
        loaded.Assign(&png);
        EXPECT_TRUE(testing_support::SameImage(testing_support::BitmapToRgb(picture->Bitmap()), loaded));
    }
}

TEST(PictureSave, BmpAndGifRoundTrip) {
    TempDir dir;
    auto picture = MakePicture(40, 30);
    const auto original = testing_support::BitmapToRgb(picture->Bitmap());
    ASSERT_EQ(SavePictureFile(0, 0, dir / "a.bmp", *picture, {}), kSaveWritten);
    TPicture bmp;
    bmp.LoadByExtension(dir / "a.bmp");
    EXPECT_TRUE(testing_support::SameImage(original, bmp.Bitmap()));

    // Mode 5 keeps every colour; mode 4 reduces to at most 32.
    struct Case {
        int mode;
        int maxColours;
    };
    // A GIF palette holds at most 256 colours, so 256 is the natural bound for modes 5 and 1; only
    // mode 4 has a tighter one.
    for (const Case c : {Case{5, 256}, Case{4, 32}, Case{1, 256}}) {
        SCOPED_TRACE(c.mode);
        const std::string file = dir / ("m" + std::to_string(c.mode) + ".gif");
        ASSERT_EQ(SavePictureFile(c.mode, 0, file, *picture, {}), kSaveWritten);
        formats::TGIFGraphic gif;
        gif.LoadFromFile(file);
        ASSERT_NE(gif.Bitmap(), nullptr);
        EXPECT_EQ(gif.Width(), 40);
        EXPECT_EQ(gif.Height(), 30);
        const auto rgb = testing_support::BitmapToRgb(*gif.Bitmap());
        std::vector<std::uint32_t> colours;
        // Each pixel's three bytes are packed into one number so that whole colours can be
        // counted. The i + 2 bound keeps the last read inside the buffer.
        for (std::size_t i = 0; i + 2 < rgb.rgb.size(); i += 3)
            colours.push_back(rgb.rgb[i] | (rgb.rgb[i + 1] << 8) | (rgb.rgb[i + 2] << 16));
        // std::unique drops only equal neighbours, so without the sort a colour that returns later
        // in the picture would be counted again.
        std::sort(colours.begin(), colours.end());
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        EXPECT_LE(static_cast<int>(colours.size()), c.maxColours);
    }
}

TEST(PictureSave, ReadOnlyTargetIsReplaced) {
    TempDir dir;
    auto picture = MakePicture();
    const std::string file = dir.Write("ro.jpg", "old");
    ::chmod(file.c_str(), 0444);
    // Mode 0444 forbids writing into the file, yet it does not stop a new file from taking its
    // place in the folder. The old content is 3 bytes long, so any size above 3 shows that the
    // picture arrived.
    EXPECT_EQ(SavePictureFile(-1, 0, file, *picture, {}), kSaveWritten);
    EXPECT_GT(SizeOf(file), 3);
}

TEST(PictureSave, FailedWriteLeavesOriginalByteForByte) {
    TempDir dir;
    auto picture = MakePicture(300, 200);
    const std::string original(200, 'x');
    struct Case {
        const char* name;
        int mode;
    };
    // One case for each output format, plus the size search, which also ends in a write that must
    // fail cleanly. The original of 200 bytes is below the 1000-byte limit, while a 300 x 200
    // bitmap alone needs about 180,000.
    for (const Case c : {Case{"p.jpg", 90}, Case{"p.jpeg", kJpegFitToSize}, Case{"p.png", 0},
                         Case{"p.gif", 1}, Case{"p.bmp", 0}}) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write(c.name, original);
        std::int32_t result = 0;
        {
            // The limit lives only in this inner block, so the checks and the next round's
            // dir.Write run without it.
            FileSizeLimit limit(1000);
            result = SavePictureFile(c.mode, 0, file, *picture, MakeExif());
        }
        EXPECT_EQ(result, kSaveWriteFailed);
        const auto bytes = ReadBytes(file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), original);
    }
    // No temporary file is left behind.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before the comparison. Any
    // sixth name would be a leftover of a failed save.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p.bmp", "p.gif", "p.jpeg", "p.jpg", "p.png"}));
    // A target in a folder that does not exist.
    EXPECT_EQ(SavePictureFile(90, 0, dir / "missing/p.jpg", *picture, {}), kSaveWriteFailed);
    std::int32_t error = 0;
    EXPECT_EQ(SaveJpegAtQuality(90, error, *picture, {}, dir / "missing/p.jpg"), 0);
    EXPECT_EQ(error, kSaveWriteFailed);
}

TEST(PictureSave, SizeFitKeepsTheFinestQualityThatFits) {
    TempDir dir;
    auto picture = MakePicture(200, 150);
    const auto exif = MakeExif();
    std::int32_t error = 0;
    std::vector<std::int64_t> sizes(101, 0);
    // The reference sizes are measured with the same EXIF block that is saved below, because the
    // block counts towards the file size. The vector is indexed by quality, and qualities not
    // listed here stay 0.
    for (int q : {9, 10, 11, 50, 51, 52, 53, 97, 98})
        sizes[q] = MeasureJpegAtQuality(q, error, *picture, exif);

    struct Case {
        const char* what;
        std::int64_t limit;
        std::int64_t expectedSize;
    };
    const Case cases[] = {
        // No limit: 97 fits and 98 fits too.
        {"no limit", 0, sizes[98]},
        // A limit met by 51 but not by 52 or 53: the search stops at 51 (odd qualities), and 52
        // does not fit, so the 51 result stays.
        {"finer does not fit", sizes[51], sizes[51]},
        // A limit met by 52 exactly: the search stops at 51 and the finer 52 is kept.
        {"finer fits", sizes[52], sizes[52]},
        // Never met: the file ends at quality 9.
        {"cannot be met", 10, sizes[9]},
    };
    // The cases mean something only if the size really grows from 51 to 53. If 51 and 52 were
    // equally large, 52 would fit the limit meant to exclude it.
    ASSERT_LT(sizes[51], sizes[52]);
    ASSERT_LT(sizes[52], sizes[53]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir / "fit.jpg";
        ASSERT_EQ(SavePictureFile(kJpegFitToSize, static_cast<std::int32_t>(c.limit), file, *picture, exif),
                  kSaveWritten);
        EXPECT_EQ(SizeOf(file), c.expectedSize);
        // Leaves out the case with limit 10, which no quality can meet, and the one with limit 0,
        // which means no limit.
        if (c.limit > 10) {
            EXPECT_LE(SizeOf(file), c.limit);
        }
        formats::TJPEGImage jpeg;
        jpeg.LoadFromFile(file);
        EXPECT_EQ(jpeg.ExifBlock().Data, exif.Data);
    }
}

TEST(PictureSave, QualityEstimateMeasuresWithoutTouchingTheFile) {
    TempDir dir;
    auto picture = MakePicture(200, 150);
    const std::string file = dir.Write("source.jpg", "unchanged");
    ::chmod(file.c_str(), 0444);
    std::int32_t error = 0;
    const std::int64_t at60 = MeasureJpegAtQuality(60, error, *picture, {});

    struct Case {
        std::int64_t target;
        std::int32_t expected;
    };
    // The answers are odd qualities. The size measured at 60 gives 61, a target of one byte runs
    // down to 11, and a target far above any result stays at 99.
    for (const Case c : {Case{at60, 61}, Case{1, 11}, Case{1'000'000'000, 99}}) {
        SCOPED_TRACE(c.target);
        // Reset for each case, so a call that leaves the parameter alone cannot pass with the
        // answer of the case before.
        std::int32_t quality = 0;
        EXPECT_EQ(FindJpegQualityForSize(c.target, file, *picture, quality, {}), kSaveWritten);
        EXPECT_EQ(quality, c.expected);
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The search gets the path of a read-only file, and both its permission bits and its content
    // have to be as before.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    const auto bytes = ReadBytes(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "unchanged");
}

}  // namespace
}  // namespace core
