// raw_image_test.cpp — the camera RAW picture class with the real RAW library on DNG
// files made here: loading, previews, full decodes with their size, orientation and
// settings, refused and cut files, the picture loader's road, and the fall-back without
// the library.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/extended/extended_graphic.h"
#include "formats/loader/picture_loader.h"
#include "formats/raw/raw_callbacks.h"
#include "formats/raw/raw_image.h"
#include "formats/raw/raw_library.h"
#include "platform/vcl/base/streams.h"
#include "rawlib/tests/dng_writer.h"
#include "tests/harness/fixtures.h"

#ifndef TOLVARO_RAW_LIBRARY_FILE
// A build that defines the macro itself chooses the library file under test; this bare name is the
// fallback.
#define TOLVARO_RAW_LIBRARY_FILE "libTolvaro.so"
#endif

namespace formats {
namespace {

using testing_raw::DngOptions;
using testing_raw::WriteDng;
using testing_support::RunTool;
using testing_support::TempDir;

// Mean of one channel (0 blue, 1 green, 2 red) of a 24-bit bitmap over a rectangle.
double Mean(const TBitmap& b, int channel, int x0, int y0, int x1, int y1) {
    // Pixels are three bytes wide, and x1 and y1 are exclusive, so adjoining rectangles share no
    // pixel. An empty rectangle leaves n at 0 and yields 0 instead of a division by zero.
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += b.ScanLine(y)[x * 3 + channel], ++n;
    return n ? sum / n : 0;
}

// Pipes a PPM picture, red over blue, through the external cjpeg tool. A failed run gives an empty
// vector rather than a test failure, so the caller has to check the result.
std::vector<std::uint8_t> MakeJpeg(int width, int height) {
    const auto ppm = testing_raw::MakePpm(width, height, testing_raw::RedOverBlue(width, height));
    const auto r = RunTool("cjpeg", {"-quality", "95"}, ppm);
    return r.exitCode == 0 ? std::vector<std::uint8_t>(r.out.begin(), r.out.end())
                           : std::vector<std::uint8_t>();
}

// Loads the library afresh for each test and unloads it afterwards. Pictures are locals of the
// test bodies, so they are destroyed before TearDown takes the library away.
class RawImage : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without the
        // library; TearDown still runs.
        ASSERT_TRUE(LoadRawLibraryFrom(TOLVARO_RAW_LIBRARY_FILE)) << TOLVARO_RAW_LIBRARY_FILE;
    }
    void TearDown() override { UnloadRawLibrary(); }

    TempDir dir;
};

// The unturned sensor picture is 96 x 64; orientation 6 is a quarter turn, so every size expected
// below is 64 x 96.
TEST_F(RawImage, FullModeAnswersTheLoadSizeAndDecodesUpright) {
    DngOptions o;
    o.orientation = 6;
    // Darker to the sensor's left, brighter to its right.
    o.scene = [](int x, int, int) { return 400 + x * 36; };
    const std::string file = dir.Write("turned.dng", WriteDng(o));
    TRAWImage picture;
    // Must come before the sizes are asked: in preview mode Width() would decode, and the checks
    // that nothing is decoded yet would fail.
    picture.SetPreviewMode(false);
    picture.LoadFromFile(file);
    EXPECT_EQ(picture.GetRawWidth(), 64);
    EXPECT_EQ(picture.GetRawHeight(), 96);
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 96);
    // The four size answers above came from the load alone; no bitmap exists until DecodeRawFile
    // is called.
    EXPECT_FALSE(picture.Decoded());
    EXPECT_EQ(picture.Bitmap(), nullptr);

    TBitmap* b = picture.DecodeRawFile();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 64);
    EXPECT_EQ(b->Height(), 96);
    EXPECT_EQ(b->PixelFormat(), pf24bit);
    EXPECT_FALSE(picture.FromPreview());
    // The sensor's left side is the top after the quarter turn.
    EXPECT_LT(Mean(*b, 1, 0, 0, 64, 24) + 50, Mean(*b, 1, 0, 72, 64, 96));
    EXPECT_EQ(picture.DecodeMake(), "Brontel");
    EXPECT_EQ(+picture.DecodeNumbers().IsoSpeed, 200);  // a packed field goes by value
    // The library turned it: nothing is left for the EXIF orientation to do.
    EXPECT_FALSE(picture.SwapsWidthHeight());
    EXPECT_EQ(picture.Orientation(), 1);
}

// Covers the three sources of a preview picture: an embedded JPEG, an embedded bitmap and, when
// neither exists, a smaller decode of the sensor data. FromPreview() tells the first two from the
// last.
TEST_F(RawImage, PreviewsOfEveryKind) {
    if (!testing_support::ToolAvailable("cjpeg")) GTEST_SKIP() << "cjpeg missing";
    DngOptions jpeg;
    jpeg.jpegPreview = MakeJpeg(48, 32);
    // Stops at a failed cjpeg run here, where the cause is plain, instead of at a puzzling size or
    // colour later.
    ASSERT_FALSE(jpeg.jpegPreview.empty());
    jpeg.previewWidth = 48, jpeg.previewHeight = 32;
    DngOptions bitmap;
    bitmap.rgbPreview = testing_raw::RedOverBlue(40, 24);
    bitmap.previewWidth = 40, bitmap.previewHeight = 24;
    // The quarter turn makes the 40 x 24 preview 24 x 40 and carries its red upper half to the
    // right side, hence redRight and not redTop for this case.
    bitmap.orientation = 6;
    const DngOptions none;

    struct Case {
        const char* name;
        DngOptions options;
        int width, height;
        bool fromPreview;
        bool redTop, redRight;
    };
    // The last case expects 48 x 32, half the sensor's 96 x 64 each way. Its colours are not
    // checked, as its scene is not the red and blue picture.
    const Case cases[] = {
        {"jpeg", jpeg, 48, 32, true, true, false},
        // The bitmap preview lies as the sensor does: turned by the camera's rotation.
        {"bitmap turned", bitmap, 24, 40, true, false, true},
        // No preview: a reduced-size decode.
        {"none", none, 48, 32, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write(std::string(c.name) + ".dng", WriteDng(c.options));
        TRAWImage picture;
        // Preview mode is never set here, so this also pins down that a new picture starts in it.
        picture.LoadFromFile(file);
        // Asking the size in preview mode decodes.
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_TRUE(picture.Decoded());
        EXPECT_EQ(picture.Height(), c.height);
        EXPECT_EQ(picture.FromPreview(), c.fromPreview);
        const TBitmap& b = *picture.Bitmap();
        const int w = b.Width(), h = b.Height();
        if (c.redTop) {
            // The rows next to the colour border are left out because JPEG coding can smear it: at
            // height 32 red is measured over rows 0 to 13 and blue over rows 18 to 31.
            EXPECT_GT(Mean(b, 2, 0, 0, w, h / 2 - 2), 180);
            EXPECT_GT(Mean(b, 0, 0, h / 2 + 2, w, h), 180);
        }
        if (c.redRight) {
            EXPECT_GT(Mean(b, 2, w / 2 + 2, 0, w, h), 180);
            EXPECT_GT(Mean(b, 0, 0, 0, w / 2 - 2, h), 180);
        }
    }
}

// Each variant copies the plain settings and changes one aspect, so a difference in the measured
// means can be put down to that setting.
TEST_F(RawImage, DevelopmentSettingsReachTheDecode) {
    const std::string file = dir.Write("a.dng", WriteDng({}));
    auto develop = [&](const TRawColorSettings& s) {
        TRAWImage picture;
        picture.SetPreviewMode(false);
        ApplyRawColorSettings(picture, s);
        picture.LoadFromFile(file);
        // The picture ends with the lambda, so its result is copied into a bitmap that the caller
        // owns.
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(picture.DecodeRawFile());
        return copy;
    };
    // Automatic brightness and colour balance are switched off because they would adapt to the
    // scene and could hide the effect of the values under test.
    TRawColorSettings plain;
    plain.UseCustom = 1;
    plain.NoAutoBrightness = 1;
    plain.ColorBalance = 2;
    const double dark = Mean(*develop(plain), 1, 60, 0, 96, 64);

    TRawColorSettings bright = plain;
    bright.BrightValue = 3;
    EXPECT_GT(Mean(*develop(bright), 1, 60, 0, 96, 64), dark + 20);

    TRawColorSettings added = plain;
    added.BrightAddedValue = 0.2f;
    // The added brightness is a fraction of the full 8-bit range: 0.2 x 255 = 51 levels, with 3
    // levels of tolerance for rounding.
    EXPECT_NEAR(Mean(*develop(added), 1, 60, 0, 96, 64), dark + 51, 3);

    TRawColorSettings red = plain;
    // Balance 3 is the one that uses the four multipliers; with red at 4 and the others at 1, red
    // must stand clearly above blue.
    red.ColorBalance = 3;
    red.ScaleR = 4, red.ScaleG = 1, red.ScaleB = 1, red.ScaleG2 = 1;
    const auto reddish = develop(red);
    EXPECT_GT(Mean(*reddish, 2, 60, 0, 96, 64), Mean(*reddish, 0, 60, 0, 96, 64) + 30);

    // Without UseCustom nothing of the record applies.
    TRawColorSettings ignored = bright;
    // The copy still holds a brightness of 3, so equality with default conversion settings shows
    // that the flag alone blocks it. No file is needed for this check.
    ignored.UseCustom = 0;
    TRAWImage picture;
    ApplyRawColorSettings(picture, ignored);
    EXPECT_EQ(picture.ConversionSettings(), TRawConversionSettings{});
}

TEST_F(RawImage, RefusedAndCutFiles) {
    const std::string junk = dir.Write("junk.dng", std::string(4000, 'j'));
    TRAWImage byName;
    try {
        byName.LoadFromFile(junk);
        // FAIL returns from the test at once and is not an exception, so the handler below cannot
        // swallow it.
        FAIL() << "loaded";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message, "Invalid RAW file format");
    }
    // The EXIF block is built all the same.
    EXPECT_TRUE(byName.HasExifBlock());

    TRAWImage byStream;
    TFileStream stream(junk, fmOpenRead);
    try {
        byStream.LoadFromStream(stream);
        FAIL() << "loaded";
    } catch (const EInvalidGraphicOperation& e) {
        // Loading from a stream ends its message with an exclamation mark, loading by name does
        // not; the exact texts show which road refused the file.
        EXPECT_EQ(e.Message, "Invalid RAW file format!");
    }

    // Pixel data cut short: the load works, the decode fails with the class's error.
    const auto bytes = WriteDng({});
    const std::string cut =
        dir.Write("cut.dng", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 4000));
    TRAWImage picture;
    picture.SetPreviewMode(false);
    picture.LoadFromFile(cut);
    try {
        picture.DecodeRawFile();
        FAIL() << "decoded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "RAW image failed to load. Not enough GDI resources!");
    }
}

TEST_F(RawImage, FixedTextsAndCameraTexts) {
    DngOptions o;
    o.orientation = 6;
    const std::string file = dir.Write("a.dng", WriteDng(o));
    TRAWImage picture;
    picture.LoadFromFile(file);
    try {
        picture.SetWidth(10);
        FAIL();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message, "Cannot change the size of a RAW image");
    }
    EXPECT_THROW(picture.SetHeight(10), EInvalidGraphicOperation);
    std::string label, value;
    // The call fills both strings; the label is left unchecked and the value must be the maker's
    // name written into the DNG.
    picture.MakeText(label, value);
    EXPECT_EQ(value, "Brontel");
    picture.ModelText(label, value);
    EXPECT_EQ(value, "Testcam 1");
    picture.ExifIsoSpeed(label, value);
    EXPECT_NE(value.find("200"), std::string::npos);
    EXPECT_TRUE(picture.HasExifBlock());
    EXPECT_EQ(picture.GetExifBlockSize(), static_cast<std::int32_t>(picture.ExifBlock().Data.size()));
    // Orientation 6 recorded, yet the picture comes upright from the library.
    EXPECT_FALSE(picture.SwapsWidthHeight());

    // Switching the mode after the decode keeps the bitmap.
    ASSERT_EQ(picture.Width(), 32);  // the reduced decode, turned
    picture.SetPreviewMode(false);
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(picture.Height(), 48);
}

TEST_F(RawImage, ProgressFramesTheDecodeAndACancelCanBeRepeated) {
    const std::string file = dir.Write("a.dng", WriteDng({}));
    TRAWImage picture;
    picture.SetPreviewMode(false);
    picture.LoadFromFile(file);
    bool cancel = true;
    std::vector<std::pair<TProgressStage, int>> seen;
    picture.OnProgress = [&](TGraphic*, TProgressStage stage, std::uint8_t percent, bool, const TRect&,
                             const std::string&) {
        // Throws before anything is recorded, so `seen` holds reports of the second, uncancelled
        // decode alone.
        if (cancel) throw EAbort("");
        seen.emplace_back(stage, percent);
    };
    // Cancelled: quietly nothing, and the RAW data stays for the next request.
    EXPECT_EQ(picture.DecodeRawFile(), nullptr);
    EXPECT_EQ(picture.Bitmap(), nullptr);
    cancel = false;
    TBitmap* b = picture.DecodeRawFile();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 96);
    // Guards front() and back(), which are undefined on an empty vector. The number of reports in
    // between is left open, because reports that follow too closely are dropped.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), std::make_pair(psStarting, 0));
    EXPECT_EQ(seen.back(), std::make_pair(psEnding, 100));
}

// Calls the wrapper directly, without a picture or a file-access table, to show that an exception
// from a callback reaches the caller and that the next call still works.
TEST_F(RawImage, ExceptionsOfTheSinkLeaveTheLibraryCall) {
    const std::string file = dir.Write("a.dng", WriteDng({}));
    TRawFileAccess access;
    InitRawFileAccess(access);
    TRawImageSink sink;
    InitRawImageSink(sink, nullptr);
    sink.Progress = [](std::int32_t, std::int32_t, std::int32_t, void*, const char*) { throw EAbort(""); };
    TRawDecodeSettings settings;
    InitRawDecodeSettings(settings);
    std::vector<std::uint8_t> pixels(96 * 64 * 3);
    std::vector<std::uint8_t*> rows;
    for (int y = 0; y < 64; ++y) rows.push_back(pixels.data() + y * 96 * 3);
    // Passed by reference, yet the adapter stores the returned size only after a normal return.
    // The throwing call therefore leaves 96 and 64 in place for the second call.
    std::int32_t w = 96, h = 64;
    TRawQuery query;
    EXPECT_THROW(CallFromRawToPSD(nullptr, &sink, file, "", settings, rows.data(), w, h, query), EAbort);
    // The library is fine afterwards.
    sink.Progress = RawSinkProgress;
    EXPECT_EQ(CallFromRawToPSD(nullptr, &sink, file, "", settings, rows.data(), w, h, query), 0);
}

TEST_F(RawImage, TheDevelopmentHookDevelopsAgainWithWhatItChose) {
    const std::string file = dir.Write("hook.dng", WriteDng({}));
    TRAWImage picture;
    picture.LoadFromFile(file);
    picture.SetPreviewMode(false);
    TRawConversionSettings start;
    // With both automatic adjustments off, the changes measured between the rounds come from the
    // hook's own choices.
    start.NoAutoBrightness = true, start.AutoBalance = false;
    picture.SetConversionSettings(start);
    const TRawCurveParameters before = RawCurveParameters();
    std::vector<double> dark, redOverBlue;
    std::vector<float> cameraRed;
    // Runs after each development with the fresh bitmap at hand: true asks for another round,
    // false accepts the picture. It can change the values through its reference parameters or
    // through the picture's conversion settings, and both ways are tried.
    picture.SetDevelopHook([&](TRAWImage& p, const float* camera, float& brightness, float&, float&, float&) {
        const TBitmap& b = *p.Bitmap();
        dark.push_back(Mean(b, 1, 60, 0, 96, 64));
        redOverBlue.push_back(Mean(b, 2, 60, 0, 96, 64) - Mean(b, 0, 60, 0, 96, 64));
        cameraRed.push_back(camera[0]);
        if (dark.size() == 1) {
            EXPECT_FLOAT_EQ(brightness, 1.0f);
            brightness = 3.0f;
            return true;
        }
        if (dark.size() == 2) {
            // Starts from the picture's current settings rather than from new ones, so the
            // brightness of 3 chosen in the first round carries over into this one.
            TRawConversionSettings s = p.ConversionSettings();
            s.AutoBalance = false, s.UseMultipliers = true;
            s.ScaleR = 4, s.ScaleG = 1, s.ScaleB = 1, s.ScaleG2 = 1;
            p.SetConversionSettings(s);
            return true;
        }
        return false;
    });
    picture.EnsureDecoded();
    // One first development and two repeats. The check is fatal because the lines below index up
    // to element 2.
    ASSERT_EQ(dark.size(), 3u);
    EXPECT_GT(dark[1], dark[0] + 10);
    EXPECT_GT(redOverBlue[2], redOverBlue[1] + 30);
    EXPECT_GT(cameraRed[0], 0.0f);
    // The DNG writer's default file carries camera multipliers; the file made with asShotNeutral
    // off, further down, is the opposite case.
    EXPECT_FALSE(picture.NoCameraMultipliers());
    EXPECT_FLOAT_EQ(picture.ConversionSettings().Brightness, 3.0f);
    EXPECT_EQ(RawCurveParameters().Gamma, before.Gamma);  // the decode's curve is put back
    EXPECT_EQ(picture.Bitmap()->Width(), 96);

    // Without a hook a decode develops once and still learns about the camera's multipliers.
    TRAWImage plain;
    plain.LoadFromFile(dir.Write("plain.dng", WriteDng({.asShotNeutral = false})));
    plain.SetPreviewMode(false);
    plain.EnsureDecoded();
    EXPECT_TRUE(plain.NoCameraMultipliers());
}

TEST_F(RawImage, ThroughThePictureLoader) {
    // The list is kept in a variable because the same classes have to be unregistered at the end.
    std::vector<TGraphicClass> classes = LoaderOwnPictureClasses();
    for (TGraphicClass c : ExtendedPictureClasses()) classes.push_back(c);
    for (TGraphicClass c : RawPictureClasses()) classes.push_back(c);
    RegisterPictureFormats(classes);
    InstallPictureLoader();
    const auto bytes = WriteDng({});
    // The same DNG bytes under three extensions: even as a.tif the file must end up in the RAW
    // class, so the extension alone does not decide.
    for (const char* name : {"a.dng", "a.nef", "a.tif"}) {
        SCOPED_TRACE(name);
        TPicture picture;
        int changes = 0;
        picture.OnChange = [&](TPicture*) { ++changes; };
        picture.LoadFromFile(dir.Write(name, bytes));
        auto* raw = dynamic_cast<TRAWImage*>(picture.Graphic());
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->FileName(), dir / name);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(picture.Width(), 48);  // the reduced decode: the file has no preview
    }
    // Without the library: a RAW file fails with the class's own error, a TIFF still loads.
    UnloadRawLibrary();
    // A path that does not exist must be reported as false, and the library stays unloaded for the
    // checks that follow.
    EXPECT_FALSE(LoadRawLibraryFrom(dir / "nowhere/libTolvaro.so"));
    TPicture picture;
    try {
        // Reads the a.dng that the loop above left in the folder, so the bytes are known to load
        // when the library is there.
        picture.LoadFromFile(dir / "a.dng");
        FAIL() << "loaded";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message, "Invalid RAW file format");
    }
    if (testing_support::ToolAvailable(testing_support::kImageMagick)) {
        const std::string tif = dir / "plain.tif";
        ASSERT_EQ(
            RunTool(testing_support::kImageMagick, {"-size", "8x6", "xc:red", "-depth", "8", tif}).exitCode,
            0);
        picture.LoadFromFile(tif);
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_EQ(picture.Graphic()->ClassName(), "TTIFFGraphic");
        EXPECT_EQ(picture.Width(), 8);
    }
    // Undoes the registration and the installed loader, which would otherwise outlast this test
    // and reach later ones in the same process.
    UnregisterPictureFormats(classes);
    ShutdownPictureLoader();
}

TEST(RawExifSource, StaysInsideTheFileAndRecordsWhatItRead) {
    TempDir dir;
    std::string bytes(1000, 'b');
    const std::string file = dir.Write("f.raw", bytes);
    struct Case {
        std::uint32_t size, offset;
        std::size_t expected;
    };
    // The file has 1,000 bytes and a found block gets a 6-byte prefix. For size 500 at offset 100,
    // the block and the 64 KB behind it would pass the end, so the 900 bytes that remain are kept:
    // 906 in all. At offset 990 ten remain, giving 16.
    const Case cases[] = {
        {500, 100, 6 + 900},                             // the 64 KB behind it are not in the file
        {10, 990, 6 + 10},   {10, 1000, 0},              // at the end: nothing
        {10, 5000, 0},                                   // outside
        {0, 0, 0},           {0xFFFFFFFF, 0, 6 + 1000},  // a silly size does not allocate it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::int32_t error = 0;
        TFastFile f(file, kFastFileRead, error);
        ASSERT_EQ(error, 0);
        const auto block = ReadRawExifSource(f, {c.size, c.offset});
        EXPECT_EQ(block.size(), c.expected);
        // back() is undefined on an empty vector, and three of the cases expect one.
        if (!block.empty()) {
            EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "Exif");
            EXPECT_EQ(block.back(), 'b');
        }
    }
}

TEST(RawPreviewScale, FollowsThePreviewWidth) {
    // The pairs sit at the steps: 1279 gives 0 and 1280 gives 1, 2560 gives 2 and 5119 still does.
    // From 6000 up the answer stays 3, even at 20480.
    const std::pair<int, std::uint8_t> cases[] = {{1279, 0}, {1280, 1},  {2560, 2}, {5119, 2},
                                                  {6000, 3}, {10240, 3}, {20480, 3}};
    for (auto [width, scale] : cases) EXPECT_EQ(RawPreviewJpegScale(width), scale) << width;
}

TEST(RawTurn, RotationsOfTheLibrary) {
    // A 3 x 2 bitmap with one marked pixel at the top left.
    struct Case {
        int rotation, width, height, x, y;
    };
    // The marked corner shows the direction: 90 moves it to the top right, 270 to the bottom left
    // and 180 to the bottom right. An angle that is no quarter turn, such as 45, leaves the bitmap
    // as it was.
    const Case cases[] = {
        {0, 3, 2, 0, 0}, {90, 2, 3, 1, 0}, {270, 2, 3, 0, 2}, {180, 3, 2, 2, 1}, {45, 3, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        TBitmap b(3, 2, pf24bit);
        // Clears the nine pixel bytes of each row, so that the marked red byte is the sole
        // non-zero one.
        for (int y = 0; y < 2; ++y) std::fill(b.ScanLine(y), b.ScanLine(y) + 9, 0);
        b.ScanLine(0)[2] = 255;
        TurnBitmapByRotation(b, c.rotation);
        // The size checks are fatal because the last check reads at a position that exists only in
        // a bitmap of the expected size.
        ASSERT_EQ(b.Width(), c.width);
        ASSERT_EQ(b.Height(), c.height);
        EXPECT_EQ(b.ScanLine(c.y)[c.x * 3 + 2], 255);
    }
}

}  // namespace
}  // namespace formats
