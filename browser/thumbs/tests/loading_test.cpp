// loading_test.cpp — loading pictures for thumbnails, the temporary drive's room, the
// placeholder bitmaps and the fitted text.
#include <gtest/gtest.h>

#include "browser/thumbs/placeholders.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "core/base/drive_guard.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/drive_probe.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::TempDir;

// Feeds small generated files to LoadPictureForThumbnail and checks the return value, the picture
// and the size, preview and scale variables it fills in. WriteJpeg supplies the good JPEGs, which
// some tests then retag or cut short before loading. The drive and free-space tests swap in a
// process-wide replacement and take it out again before they end. The remaining tests call the
// smaller helpers directly with fixed inputs.
std::string WriteJpeg(const TempDir& dir, const std::string& relative, int w, int h) {
    auto bitmap = testing_support::PatternBitmap(pf24bit, w, h);
    return dir.Write(relative, formats::EncodeJpegBytes(*bitmap, 85));
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and file names
// may repeat between tests.
class LoadingTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(LoadingTest, LargeJpegIsDecodedAtTheScaleThatStillExceedsTheWantedWidth) {
    struct Case {
        int width, want, decoded;
    };
    // With 133 wanted, 4000 is decoded at one eighth (500). For 1000 an eighth would give 125, too
    // narrow, so a quarter (250) is taken. 300 stops at one half (150), and 200 stays whole
    // because its half is 100.
    const Case cases[] = {{4000, 133, 500}, {1000, 133, 250}, {300, 133, 150}, {200, 133, 200}};
    for (const auto& c : cases) {
        const std::string file = WriteJpeg(dir, "w" + std::to_string(c.width) + ".jpg", c.width, c.width / 2);
        TPicture picture;
        // Both flags start true, so the check on preview passes only if the loader itself clears
        // it, while scale must still be true afterwards.
        bool preview = true, scale = true;
        int fullW = 0, fullH = 0;
        formats::TExifSummary exif;
        // The full height comes before the full width in the argument list. Both are plain ints,
        // so a swap would compile; the two-to-one pictures make it show.
        ASSERT_TRUE(LoadPictureForThumbnail(file, picture, c.want, preview, exif, fullH, fullW, scale, {}));
        EXPECT_EQ(picture.Width(), c.decoded) << c.width;
        EXPECT_EQ(fullW, c.width);
        EXPECT_EQ(fullH, c.width / 2);
        EXPECT_FALSE(preview);
        EXPECT_TRUE(scale);
    }
}

TEST_F(LoadingTest, TurnedJpegIsUprightWithItsCameraTexts) {
    if (!testing_support::ToolAvailable("exiftool")) GTEST_SKIP() << "exiftool missing";
    const std::string file = WriteJpeg(dir, "turned.jpg", 400, 300);
    // Orientation 6 means the stored picture needs a quarter turn clockwise, and -n lets exiftool
    // take the value as a number.
    ASSERT_EQ(testing_support::RunTool("exiftool", {"-q", "-overwrite_original", "-Make=Olympus",
                                                    "-Model=E-1", "-Orientation=6", "-n", file})
                  .exitCode,
              0);
    TPicture picture;
    bool preview = false, scale = true;
    int fullW = 0, fullH = 0;
    formats::TExifSummary exif;
    ASSERT_TRUE(LoadPictureForThumbnail(file, picture, 133, preview, exif, fullH, fullW, scale, {}));
    // The full size is reported after the turn: 400 x 300 in the file becomes 300 x 400. One half
    // of that is 150 wide; a quarter would be 75, below the 133 wanted.
    EXPECT_EQ(fullW, 300);
    EXPECT_EQ(fullH, 400);
    EXPECT_EQ(picture.Width(), 150);  // decoded at one half, then turned upright
    EXPECT_EQ(picture.Height(), 200);
    EXPECT_EQ(exif.Make, "Olympus");
    EXPECT_EQ(exif.Model, "E-1");
}

// A 44-byte metafile whose window claims 16000 x 16000 (1 GB at 32 bits): the thumbnail's picture
// is the drawing at the thumbnail's size, on the light background of the smooth drawing, and
// the frame is the size the file gives.
TEST_F(LoadingTest, AMetafileIsDrawnAtTheThumbnailsSizeNotAtItsFrame) {
    const std::string file = dir.Write("drawing.wmf", testing_support::HugeFrameMetafile());
    TPicture picture;
    bool preview = true, scale = true;
    int fullW = 0, fullH = 0;
    formats::TExifSummary exif;
    ASSERT_TRUE(LoadPictureForThumbnail(file, picture, 133, preview, exif, fullH, fullW, scale, {}));
    EXPECT_EQ(picture.Width(), 133);
    EXPECT_EQ(picture.Height(), 133);
    EXPECT_EQ(fullW, 16000);
    EXPECT_EQ(fullH, 16000);
    // Unlike the JPEG cases, scale comes back false: the drawing already has the wanted width.
    EXPECT_FALSE(scale);
    // Stops the test before Bitmap() is used on a graphic of another kind.
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    // Pixel 66, 66 is the middle of the 133 x 133 picture.
    EXPECT_EQ(picture.Bitmap().PixelColor(66, 66), RGB(208, 192, 192));
}

TEST_F(LoadingTest, FailuresGiveAOnePixelPicture) {
    auto bytes = testing_support::ReadBytes(WriteJpeg(dir, "whole.jpg", 640, 480));
    bytes.resize(400);  // cut inside its tables
    const std::string damaged = dir.Write("damaged.jpg", bytes);
    const std::string png = dir.Write("fake.png", "not a png at all");
    // Three ways to fail: a JPEG that breaks off, text under a picture's extension, and a file
    // that does not exist.
    for (const std::string& file : {damaged, png, dir / "missing.jpg"}) {
        TPicture picture;
        bool preview = false, scale = true;
        int fullW = 0, fullH = 0;
        formats::TExifSummary exif;
        EXPECT_FALSE(LoadPictureForThumbnail(file, picture, 133, preview, exif, fullH, fullW, scale, {}))
            << file;
        EXPECT_EQ(picture.Width(), 1);
        EXPECT_EQ(picture.Height(), 1);
    }
}

TEST_F(LoadingTest, DriveNotReadyLoadsNothing) {
    const std::string file = WriteJpeg(dir, "a.jpg", 300, 200);
    // The file is a good JPEG, so the failing probe alone accounts for the refusal.
    os::DriveProbe dead([](const std::string&, os::DiskSpace&) { return false; });
    core::SetDriveProbe(&dead);
    TPicture picture;
    bool preview = false, scale = true;
    int fullW = 0, fullH = 0;
    formats::TExifSummary exif;
    const bool loaded = LoadPictureForThumbnail(file, picture, 133, preview, exif, fullH, fullW, scale, {});
    // The global setting holds a pointer to the local probe, so it is cleared before the probe
    // goes out of scope and before the checks run.
    core::SetDriveProbe(nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(picture.Width(), 1);
    // The width starts at 0, so -1 shows that the loader marks the size as unknown even when it
    // reads nothing.
    EXPECT_EQ(fullW, -1);
}

TEST(TempDrive, HasRoomFromEightyMebibytesOn) {
    // The limit is 80 * 1,048,576 = 83,886,080 bytes and is inclusive: one byte less has no room.
    // A negative reading counts as no room too.
    const std::pair<std::int64_t, bool> cases[] = {
        {79ll << 20, false}, {(80ll << 20) - 1, false}, {80ll << 20, true}, {81ll << 20, true}, {-1, false}};
    for (const auto& [free, room] : cases) {
        // The init-capture copies the value, since C++17 does not allow a structured binding to be
        // captured by its plain name.
        SetTempDriveFreeBytesForTesting([free = free] { return free; });
        EXPECT_EQ(TempDriveHasRoom(), room) << free;
    }
    SetTempDriveFreeBytesForTesting({});
}

TEST(Placeholders, FourKindsLoadAndOthersLeaveTheBitmap) {
    for (int kind = 0; kind < 4; ++kind) {
        TBitmap bitmap;
        LoadFileTypeBitmap(kind, bitmap);
        EXPECT_GT(bitmap.Width(), 8) << kind;
        EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    }
    TBitmap none;
    // Kind 4 lies just past the valid range 0 to 3, and the fresh bitmap must stay empty.
    LoadFileTypeBitmap(4, none);
    EXPECT_TRUE(none.Empty());
}

TEST(FittedText, TakesTheLargestSizeThatFitsAndStopsAtSix) {
    if (!testing_support::FontInstalled("Liberation Sans")) GTEST_SKIP() << "Liberation Sans missing";
    TBitmap cell(133, 100, pf24bit);
    TCanvas& canvas = cell.Canvas();
    // A known name and size are set first, so the checks at the end can tell that drawing put them
    // back.
    canvas.Font().SetName("Courier");
    canvas.Font().SetSize(9);
    const int big = FittedTextSize(canvas, TRect(0, 0, 133, 100), "  IMAGE  \r  PROBLEM!  ");
    EXPECT_GT(big, 6);
    EXPECT_LT(big, 40);
    // Nothing fits into 20 x 5, so the search ends at its floor of 6 instead of returning 0.
    EXPECT_EQ(FittedTextSize(canvas, TRect(0, 0, 20, 5), "A long text that never fits"), 6);

    // On a red ground, white pixels can come only from the text.
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(TRect(0, 0, 133, 100));
    DrawFittedText(canvas, TRect(0, 0, 133, 100), "  IMAGE  \r  PROBLEM!  ", false, false);
    int white = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 133; ++x) white += cell.PixelColor(x, y) == clWhite;
    EXPECT_GT(white, 50);
    EXPECT_EQ(canvas.Font().Name(), "Courier");  // the canvas's font comes back
    EXPECT_EQ(canvas.Font().Size(), 9);
}

TEST(NameTests, SoundFilesAndBaseNames) {
    EXPECT_TRUE(IsSoundFile("/a/b.WAV"));
    EXPECT_TRUE(IsSoundFile("/a/b.midi"));
    EXPECT_FALSE(IsSoundFile("/a/b.mp3"));
    // Only the last extension goes, and the dot in the folder name b.c does no harm.
    EXPECT_EQ(FileBaseName("/a/b.c/photo.tar.gz"), "photo.tar");
    EXPECT_TRUE(BothSmaller(1, 2, 3, 4));
    // The arguments pair up as first with second and third with fourth. Here 2 < 2 fails; pairing
    // first with third and second with fourth would give true.
    EXPECT_FALSE(BothSmaller(2, 2, 3, 4));
}

}  // namespace
}  // namespace browser
