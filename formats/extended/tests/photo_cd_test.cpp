// photo_cd_test.cpp — Photo-CD packs: an ImageMagick pack against ImageMagick's decoding,
// hand-built packs for the resolutions, turns, overview packs and the residual decoder,
// and the plane doubling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "formats/extended/photo_cd_graphic.h"
#include "formats/extended/tests/reader_test_support.h"
#include "platform/vcl/base/streams.h"

using namespace formats;
using namespace testing_support;
using namespace reader_tests;

namespace {

constexpr std::size_t kSector = 2048;

// An image pack whose base image is luma 50 everywhere but `corner` at (0, 0), with
// neutral chroma (156, 137): it shows grey 70, the corner white when it is 200.
std::vector<std::uint8_t> Pack(std::uint8_t rotation = 0, std::uint8_t corner = 50) {
    std::vector<std::uint8_t> f(96 * kSector, 0);
    std::memcpy(&f[2048], "PCD_IPI", 7);
    f[3586] = rotation;
    for (int pair = 0; pair < 256; ++pair) {
        f.insert(f.end(), 2 * 768, 50);
        f.insert(f.end(), 384, 156);
        f.insert(f.end(), 384, 137);
    }
    f[96 * kSector] = corner;
    return f;
}

// Residuals for the 1536 x 1024 step: one code (a 0 bit, adding `delta`), the row header
// of luma row 0, eight codes, and the header of row 1024 that ends the step.
std::vector<std::uint8_t> WithResiduals(std::vector<std::uint8_t> pack, std::int8_t delta,
                                        std::uint8_t lengthByte = 0, std::uint8_t planeBits = 0) {
    pack.resize(pack.size() + 8192, 0);
    const std::uint8_t residuals[] = {
        0,    lengthByte, 0,    0,   std::uint8_t(delta), 0xFF, 0xFF, 0xFE, planeBits, 0, 0x00, 0xFF,
        0xFF, 0xFE,       0x08, 0x00};
    pack.insert(pack.end(), residuals, residuals + sizeof residuals);
    pack.resize(pack.size() + 4096, 0);
    return pack;
}

std::unique_ptr<TPCDGraphic> LoadPack(const std::vector<std::uint8_t>& bytes, std::uint8_t resolution = 2) {
    auto pcd = std::make_unique<TPCDGraphic>();
    pcd->SetResolution(resolution);
    TMemoryStream s;
    s.Write(bytes.data(), std::int32_t(bytes.size()));
    s.Seek(0, soBeginning);
    pcd->LoadFromStream(s);
    return pcd;
}

TEST(PhotoCdReader, ImageMagickPackMatchesReference) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    TempDir dir;
    const std::string file = dir / "a.pcd";
    RunOk(kImageMagick, {"rose:", "-resize", "768x512!", file});
    TPCDGraphic pcd;
    EXPECT_TRUE(pcd.CanLoadFile(file));
    pcd.LoadFromFile(file);
    ASSERT_EQ(pcd.Width(), 768);
    ASSERT_EQ(pcd.Height(), 512);
    // ImageMagick converts Photo YCC with a tone scale of its own, so the colours are
    // compared by how closely they follow each other, channel by channel: a misplaced row,
    // half row or chroma plane breaks that at once.
    const std::vector<std::uint8_t> reference = ReferenceRGB(dir, file);
    ASSERT_EQ(reference.size(), std::size_t(768 * 512 * 3));
    for (int channel = 0; channel < 3; ++channel) {
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        const double n = 768.0 * 512.0;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 768; ++x) {
                const TColor c = pcd.PixelColor(x, y);
                const double a = channel == 0 ? GetRValue(c) : channel == 1 ? GetGValue(c) : GetBValue(c);
                const double b = reference[(std::size_t(y) * 768 + x) * 3 + channel];
                sx += a, sy += b, sxx += a * a, syy += b * b, sxy += a * b;
            }
        const double r = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
        EXPECT_GT(r, 0.95) << "channel " << channel;
    }

    // The smaller sizes are stored images of their own.
    for (std::uint8_t r : {0, 1}) {
        pcd.SetResolution(r);
        pcd.ReloadImage();
        EXPECT_EQ(pcd.Width(), 192 << r);
        EXPECT_EQ(pcd.Height(), 128 << r);
        EXPECT_NE(pcd.PixelColor(pcd.Width() / 2, pcd.Height() / 2), RGB(0, 0, 0));
    }
}

TEST(PhotoCdReader, ResolutionsAndSizesBeforeDecoding) {
    auto pcd = LoadPack(Pack());
    EXPECT_EQ(pcd->Width(), 768);
    EXPECT_EQ(pcd->Height(), 512);
    EXPECT_EQ(pcd->PixelColor(100, 100), RGB(70, 70, 70));
    pcd->SetResolution(2);
    EXPECT_FALSE(pcd->NeedsDecoding());
    pcd->SetResolution(3);
    EXPECT_TRUE(pcd->NeedsDecoding());
    EXPECT_EQ(pcd->Width(), 1536);
    EXPECT_EQ(pcd->Height(), 1024);
    pcd->ReloadImage();
    EXPECT_FALSE(pcd->NeedsDecoding());
    EXPECT_EQ(pcd->PixelColor(1535, 1023), RGB(70, 70, 70));
    EXPECT_NE(pcd->Warnings(), "");  // no residuals in the pack: shown enlarged
    pcd->SetResolution(7);
    EXPECT_EQ(pcd->Width(), 768);

    // Assigning shares the data and the decoded picture.
    TPCDGraphic copy;
    copy.Assign(pcd.get());
    EXPECT_EQ(copy.Width(), 768);
    EXPECT_EQ(copy.PixelColor(10, 10), RGB(70, 70, 70));
    TBitmap bitmap;
    bitmap.Assign(&copy);
    EXPECT_EQ(bitmap.PixelColor(10, 10), RGB(70, 70, 70));
}

TEST(PhotoCdReader, LumaRowsArePlacedInPairs) {
    std::vector<std::uint8_t> f = Pack();
    const auto luma = [](int row, int col) { return std::uint8_t((row * 7 + col) % 180); };
    std::size_t at = 96 * kSector;
    for (int pair = 0; pair < 256; ++pair, at += 768) {
        for (int r = 0; r < 2; ++r, at += 768)
            for (int x = 0; x < 768; ++x) f[at + std::size_t(x)] = luma(2 * pair + r, x);
    }
    auto pcd = LoadPack(f);
    for (auto [x, y] : {std::pair{0, 0}, {5, 3}, {700, 511}, {767, 1}, {1, 2}, {333, 256}}) {
        const int grey = int(std::nearbyint(luma(y, x) * 1.407488));
        EXPECT_EQ(pcd->PixelColor(x, y), RGB(grey, grey, grey)) << x << "," << y;
    }
}

TEST(PhotoCdReader, RotationsTurnThePicture) {
    struct Turn {
        std::uint8_t rotation;
        int width, height, x, y;  // where the stored corner lands
    };
    const Turn turns[] = {
        {0, 768, 512, 0, 0}, {1, 512, 768, 0, 767}, {2, 768, 512, 0, 0}, {3, 512, 768, 511, 0}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(int(t.rotation));
        auto pcd = LoadPack(Pack(t.rotation, 200));
        ASSERT_EQ(pcd->Width(), t.width);
        ASSERT_EQ(pcd->Height(), t.height);
        EXPECT_EQ(pcd->PixelColor(t.x, t.y), RGB(255, 255, 255));
        EXPECT_EQ(pcd->PixelColor(t.width / 2, t.height / 2), RGB(70, 70, 70));
    }
}

TEST(PhotoCdReader, OverviewPackDecodesTheSmallestImage) {
    std::vector<std::uint8_t> f(5 * kSector, 0);
    std::memcpy(f.data(), "PCD_OPA", 7);
    f[11] = 12;  // twelve images
    for (int pair = 0; pair < 64; ++pair) {
        f.insert(f.end(), 2 * 192, 50);
        f.insert(f.end(), 96, 156);
        f.insert(f.end(), 96, 137);
    }
    auto pcd = LoadPack(f, 4);
    EXPECT_TRUE(pcd->ImageProperties().Overview);
    EXPECT_EQ(pcd->ImageProperties().ImageCount, 12);
    EXPECT_EQ(pcd->Width(), 192);
    EXPECT_EQ(pcd->Height(), 128);
    EXPECT_EQ(pcd->PixelColor(191, 127), RGB(70, 70, 70));
}

TEST(PhotoCdReader, ResidualsRefineTheDoubledImage) {
    // Luma 50 minus 100 is limited to 0 (black), not wrapped; the ninth sample stays.
    auto pcd = LoadPack(WithResiduals(Pack(), -100), 3);
    ASSERT_EQ(pcd->Width(), 1536);
    EXPECT_EQ(pcd->Warnings(), "");
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pcd->PixelColor(x, 0), RGB(0, 0, 0)) << x;
    EXPECT_EQ(pcd->PixelColor(8, 0), RGB(70, 70, 70));
    EXPECT_EQ(pcd->PixelColor(0, 1), RGB(70, 70, 70));

    // Above 255 stays 255 (luma 250 + 100).
    std::vector<std::uint8_t> bright = Pack();
    for (std::size_t i = 96 * kSector; i < bright.size(); i += 1536 + 768) std::fill_n(&bright[i], 1536, 250);
    auto high = LoadPack(WithResiduals(bright, 100), 3);
    EXPECT_EQ(high->PixelColor(0, 0), RGB(255, 255, 255));

    // A code longer than 16 bits ends the step: the doubled image stays.
    auto longCode = LoadPack(WithResiduals(Pack(), -100, 16), 3);
    EXPECT_EQ(longCode->PixelColor(0, 0), RGB(70, 70, 70));
    // A header naming plane 1 ends the load quietly before any row is converted.
    auto plane1 = LoadPack(WithResiduals(Pack(), -100, 0, 0x40), 3);
    EXPECT_EQ(plane1->Width(), 1536);
    EXPECT_EQ(plane1->PixelColor(700, 700), RGB(0, 0, 0));
}

TEST(PhotoCdReader, DoublingAndBadPacks) {
    std::uint8_t plane[8] = {10, 20};
    TPCDGraphic::DoublePlane(plane, 2, 1, 4);
    const std::uint8_t doubled[8] = {10, 15, 20, 20, 10, 15, 20, 20};
    EXPECT_EQ(std::memcmp(plane, doubled, 8), 0);

    // Not a pack: no error, an empty picture.
    auto none = LoadPack(std::vector<std::uint8_t>(8000, 1));
    EXPECT_TRUE(none->Empty());
    EXPECT_EQ(none->Width(), 0);
    // Cut inside the base image: the stream read error.
    std::vector<std::uint8_t> cut = Pack();
    cut.resize(100 * kSector);
    EXPECT_THROW(LoadPack(cut), EReadError);

    TMemoryStream s;
    const std::vector<std::uint8_t> pack = Pack();
    s.Write(pack.data(), std::int32_t(pack.size()));
    s.Seek(5, soBeginning);
    TPCDGraphic pcd;
    EXPECT_FALSE(pcd.CanLoadStream(s));
    EXPECT_EQ(s.Position(), 5);
    s.Seek(0, soBeginning);
    EXPECT_TRUE(pcd.CanLoadStream(s));
    EXPECT_EQ(s.Position(), 0);
}

}  // namespace
