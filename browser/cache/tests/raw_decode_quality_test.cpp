// raw_decode_quality_test.cpp — a camera RAW file through the decoded-picture cache at every
// loading quality: the developed sizes against LibRaw's own (dcraw_emu on the same file),
// and the automatic brightness, which clips no more than its white level allows.
#include <gtest/gtest.h>

#include <cstdio>

#include "browser/cache/decoded_picture_cache.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "formats/raw/raw_library.h"
#include "platform/vcl/graphics/bitmap.h"
#include "rawlib/tests/dng_writer.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

using namespace browser;
using testing_support::TempDir;

namespace {

constexpr int kSide = 256;

// A bright third on the left with a spread of highlights, a darker rest: the centre of the
// picture holds no highlight.
std::vector<std::uint8_t> SceneDng() {
    testing_raw::DngOptions o;
    o.width = o.height = kSide;
    o.scene = [](int x, int y, int) {
        return x < kSide / 3 ? 2000 + (x / 2 * 7 + y / 2 * 13) % 1600 : 500 + (y % 16) * 10;
    };
    return testing_raw::WriteDng(o);
}

// The share of pixels with a channel at 255.
double ClippedShare(const testing_support::RgbImage& image) {
    std::size_t clipped = 0;
    const std::size_t n = std::size_t(image.width) * image.height;
    for (std::size_t i = 0; i < n; ++i)
        if (image.rgb[3 * i] == 255 || image.rgb[3 * i + 1] == 255 || image.rgb[3 * i + 2] == 255) ++clipped;
    return n ? double(clipped) / double(n) : 0;
}

double Mean(const testing_support::RgbImage& image) {
    double sum = 0;
    for (std::uint8_t v : image.rgb) sum += v;
    return image.rgb.empty() ? 0 : sum / double(image.rgb.size());
}

// dcraw_emu's development of the file (automatic balance, as ours), or nullopt without it.
std::optional<testing_support::RgbImage> LibRawReference(const std::string& file, bool half) {
    if (!testing_support::ToolAvailable("dcraw_emu")) return std::nullopt;
    std::vector<std::string> args = {"-a", "-Z", "-"};
    if (half) args.insert(args.begin(), "-h");
    args.push_back(file);
    const auto r = testing_support::RunTool("dcraw_emu", args);
    if (r.exitCode != 0) return std::nullopt;
    return testing_support::ParsePpm(r.out);
}

class RawThroughTheCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(formats::LoadRawLibraryFrom(TOLVARO_RAW_LIBRARY_FILE)) << TOLVARO_RAW_LIBRARY_FILE;
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
        cache = std::make_unique<TCacheFile>();
        cache->SetCacheFolder(dir.Path() + "store");
        cache->MinPixels = 0;
        file = dir / "scene.dng";
        dir.Write("scene.dng", SceneDng());
    }
    void TearDown() override {
        cache.reset();
        formats::UnregisterPictureFormats(formats::AllPictureClasses());
        formats::ShutdownPictureLoader();
    }
    testing_support::RgbImage Develop(std::uint8_t mode, int box) {
        TCacheFile::PictureRequest rq;
        rq.file = file;
        rq.box = {box, box};
        rq.noStore = true;
        rq.options.RawMode = mode;
        TPicture picture;
        cache->GetPicture(rq, picture);
        return testing_support::BitmapToRgb(picture.Bitmap());
    }
    TempDir dir;
    std::string file;
    std::unique_ptr<TCacheFile> cache;
};

TEST(RawDecodeChoice, EachLoadingQualityAndBox) {
    struct Case {
        std::uint8_t mode;
        bool fullRequest;
        int reported, box;
        bool preview, reduced;
        int interpolation;
    };
    for (const Case& c : {Case{0, true, 128, 0, false, false, -1}, Case{1, true, 128, 0, false, false, 0},
                          Case{2, true, 128, 0, false, true, 0}, Case{3, true, 128, 0, true, false, -1},
                          Case{0, false, 128, 1000, false, false, -1},
                          Case{0, false, 128, 64, false, true, 0}, Case{1, false, 128, 64, false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << (c.fullRequest ? " full" : " box ") << c.box);
        const RawDecodeChoice d = ChooseRawDecode(c.mode, c.fullRequest, c.reported, c.box);
        EXPECT_EQ(d.preview, c.preview);
        EXPECT_EQ(d.reduced, c.reduced);
        if (!c.preview) EXPECT_EQ(d.interpolation, c.interpolation);
    }
}

TEST_F(RawThroughTheCache, EveryLoadingQualityDevelopsAtItsSize) {
    const auto full = LibRawReference(file, false), half = LibRawReference(file, true);
    const int fullW = full ? full->width : kSide, fullH = full ? full->height : kSide;
    const int halfW = half ? half->width : kSide / 2, halfH = half ? half->height : kSide / 2;
    struct Case {
        const char* name;
        std::uint8_t mode;
        int box;
        int width, height;
    };
    for (const Case& c : {Case{"Full Size - Best Quality", 0, 0, fullW, fullH},
                          Case{"Full Size - Good Quality", 1, 0, fullW, fullH},
                          Case{"Quarter Size - Decent Quality", 2, 0, halfW, halfH},
                          Case{"a box wider than the picture", 0, 1000, fullW, fullH}}) {
        SCOPED_TRACE(c.name);
        const testing_support::RgbImage b = Develop(c.mode, c.box);
        EXPECT_EQ(b.width, c.width);
        EXPECT_EQ(b.height, c.height);
    }
    if (!full || !half) GTEST_SKIP() << "dcraw_emu missing: sizes checked against the sensor's";
}

TEST_F(RawThroughTheCache, AutomaticBrightnessClipsNoMoreThanItsLimit) {
    const testing_support::RgbImage ours = Develop(0, 0);
    // The white level leaves 2 % of the pixels at or above the median above it; the curve's
    // last step into white and the demosaicing add a little. A level taken from the dark
    // centre alone burnt out the whole bright third (25 % and more).
    EXPECT_LE(ClippedShare(ours), 0.04);
    EXPECT_GT(Mean(ours), 40);  // still a developed picture, not a dark one
    if (const auto reference = LibRawReference(file, false)) {
        std::printf(
            "RAW auto brightness: ours mean %.1f clipped %.2f %%, dcraw_emu mean %.1f clipped %.2f %%\n",
            Mean(ours), 100 * ClippedShare(ours), Mean(*reference), 100 * ClippedShare(*reference));
        EXPECT_NEAR(Mean(ours), Mean(*reference), 20);
        EXPECT_NEAR(ClippedShare(ours), ClippedShare(*reference), 0.015);
    }
}

}  // namespace
