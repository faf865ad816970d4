// paint_program_test.cpp — Photoshop files made by ImageMagick in every colour mode it
// writes, raw and run-length, compared with ImageMagick's decoding of the merged image;
// Paint Shop Pro files built by hand from the format's block layout; damaged files.
#include <gtest/gtest.h>

#include "formats/extended/paint_program_graphics.h"
#include "formats/extended/tests/reader_test_support.h"
#include "platform/vcl/base/streams.h"

using namespace formats;
using namespace testing_support;
using namespace reader_tests;

namespace {

TEST(PsdReader, ImageMagickFilesMatchReference) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    struct Case {
        const char* name;
        const char* options;
        int bits;
        int tolerance;
        // ImageMagick cannot read back its own indexed files, and shows the merged colours
        // of files with alpha matted: those are compared with the picture they were made of.
        bool fromSource = false;
    };
    const Case cases[] = {
        {"rgb raw", "-compress None", 24, 0},
        {"rgb rle", "-compress RLE", 24, 0},
        {"rgb 16-bit raw", "-depth 16 -compress None", 24, 1},
        {"rgb 16-bit rle", "-depth 16 -compress RLE", 24, 1},
        {"grey raw", "-colorspace gray -compress None", 8, 0},
        {"grey rle", "-colorspace gray -compress RLE", 8, 0},
        {"grey 16-bit rle", "-colorspace gray -depth 16 -compress RLE", 8, 1},
        {"cmyk raw", "-colorspace cmyk -compress None", 24, 2},
        {"cmyk rle", "-colorspace cmyk -compress RLE", 24, 2},
        {"indexed raw", "-colors 16 -type palette -compress None", 8, 1, true},
        {"indexed rle", "-colors 200 -type palette -compress RLE", 8, 1, true},
        {"rgba rle", "-alpha set -channel A -fx 0.5 +channel -compress RLE", 32, 0, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / "a.psd";
        std::vector<std::string> args{"rose:"};
        for (auto& a : Split(c.options)) args.push_back(a);
        args.push_back(file);
        RunOk(kImageMagick, args);
        TPSDGraphic psd;
        EXPECT_TRUE(psd.CanLoadFile(file));
        ASSERT_NO_THROW(psd.LoadFromFile(file));
        ASSERT_EQ(psd.Width(), 70);
        ASSERT_EQ(psd.Height(), 46);
        EXPECT_EQ(psd.BitsPerPixel(), c.bits);
        std::string reference = file + "[0]";
        if (c.fromSource) {
            reference = dir / "source.png";
            args.back() = reference;
            RunOk(kImageMagick, args);
        }
        int worst = 0;
        EXPECT_EQ(CountDifferences(psd, ReferenceRGB(dir, reference), c.tolerance, worst), 0)
            << "largest difference " << worst;
    }
}

// A PSD by hand: 2 x 1 pixels, raw channels.
std::vector<std::uint8_t> Psd(std::uint16_t mode, std::uint16_t channels,
                              const std::vector<std::uint8_t>& data, const char* signature = "8BPS",
                              std::uint32_t width = 2, std::uint16_t bits = 8) {
    std::vector<std::uint8_t> f(signature, signature + 4);
    PutBE16(f, 1);
    f.insert(f.end(), 6, 0);
    PutBE16(f, channels);
    PutBE32(f, 1);  // height
    PutBE32(f, width);
    PutBE16(f, bits);
    PutBE16(f, mode);
    for (int section = 0; section < 3; ++section) PutBE32(f, 0);
    PutBE16(f, 0);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

std::unique_ptr<TPSDGraphic> LoadPsd(const std::vector<std::uint8_t>& bytes) {
    auto psd = std::make_unique<TPSDGraphic>();
    TMemoryStream s;
    s.Write(bytes.data(), std::int32_t(bytes.size()));
    s.Seek(0, soBeginning);
    psd->LoadFromStream(s);
    return psd;
}

TEST(PsdReader, HandBuiltModes) {
    // Five channels in RGB mode: the first four planes, as 32-bit with alpha.
    auto five = LoadPsd(Psd(3, 5, {10, 20, 30, 40, 50, 60, 255, 128, 1, 2}));
    EXPECT_EQ(five->PixelFormat(), pf32bit);
    EXPECT_EQ(five->PixelColor(0, 0), RGB(10, 30, 50));
    EXPECT_EQ(five->ScanLine(0)[3], 255);
    EXPECT_EQ(five->ScanLine(0)[7], 128);
    // CMYK planes of 0 (full ink, as stored inverted) show black.
    auto ink = LoadPsd(Psd(4, 4, std::vector<std::uint8_t>(8, 0)));
    EXPECT_EQ(ink->PixelColor(1, 0), RGB(0, 0, 0));
    // Duotone shows its first channel in grey.
    auto duotone = LoadPsd(Psd(8, 1, {7, 200}));
    EXPECT_EQ(duotone->PixelColor(1, 0), RGB(200, 200, 200));
    // Bitmap mode: 1 bit a pixel, rows of whole bytes, a set bit is black.
    auto bitmap = LoadPsd(Psd(0, 1, {0xB0, 0xC0}, "8BPS", 10, 1));
    ASSERT_EQ(bitmap->PixelFormat(), pf1bit);
    EXPECT_EQ(bitmap->PixelColor(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(bitmap->PixelColor(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(bitmap->PixelColor(9, 0), RGB(0, 0, 0));
    // Modes without a conversion are refused, whatever size they claim.
    EXPECT_THROW(LoadPsd(Psd(6, 3, std::vector<std::uint8_t>(6, 9))), EInvalidGraphic);
    EXPECT_THROW(LoadPsd(Psd(5, 3, {}, "8BPS", 7172718)), EInvalidGraphic);

    // A lower-case signature passes the quick test but not the header read.
    const std::vector<std::uint8_t> lower = Psd(3, 3, std::vector<std::uint8_t>(6, 0), "8bps");
    TMemoryStream s;
    s.Write(lower.data(), std::int32_t(lower.size()));
    s.Seek(0, soBeginning);
    TPSDGraphic psd;
    EXPECT_TRUE(psd.CanLoadStream(s));
    EXPECT_EQ(s.Position(), 0);
    EXPECT_FALSE(psd.ReadImageProperties(s, 0));
}

TEST(PsdReader, DamagedFilesFailCleanly) {
    std::vector<std::uint8_t> tooShort = Psd(3, 3, {1, 2, 3});  // planes missing
    EXPECT_THROW(LoadPsd(tooShort), EReadError);
    std::vector<std::uint8_t> bigSection = Psd(3, 3, std::vector<std::uint8_t>(6, 0));
    bigSection[26] = 0x7F;  // colour mode data far beyond the file
    EXPECT_THROW(LoadPsd(bigSection), EReadError);
    std::vector<std::uint8_t> huge = Psd(3, 3, std::vector<std::uint8_t>(6, 0));
    huge[14] = huge[18] = 0x40;  // 2^30 x 2^30 pixels
    EXPECT_THROW(LoadPsd(huge), EInvalidGraphic);
    EXPECT_THROW(LoadPsd(Psd(3, 2, std::vector<std::uint8_t>(4, 0))), EInvalidGraphic);  // too few channels
    EXPECT_THROW(LoadPsd({'8', 'B', 'P', 'S', 0, 1}), EInvalidGraphic);
    // Packed row counts that point beyond the file.
    std::vector<std::uint8_t> packed = Psd(1, 1, {0xFF, 0xFF});
    packed[packed.size() - 3] = 1;  // compression word: PackBits
    EXPECT_THROW(LoadPsd(packed), EReadError);
}

// ---- Paint Shop Pro, built from its block layout ----

std::unique_ptr<TPSPGraphic> LoadPsp(const std::vector<std::uint8_t>& bytes) {
    auto psp = std::make_unique<TPSPGraphic>();
    TMemoryStream s;
    s.Write(bytes.data(), std::int32_t(bytes.size()));
    s.Seek(0, soBeginning);
    psp->LoadFromStream(s);
    return psp;
}

TEST(PspReader, ColourLayersWithAndWithoutTransparency) {
    for (std::uint16_t compression : {0, 1, 2}) {
        SCOPED_TRACE(compression);
        const PspBuilder b(5, compression);
        const PspLayer rgb{1, {{1, {200, 10}}, {2, {100, 20}}, {3, {50, 30}}}};
        auto plain = LoadPsp(b.Build(2, 1, 24, false, {}, {rgb}));
        EXPECT_EQ(plain->PixelFormat(), pf24bit);
        EXPECT_EQ(plain->PixelColor(0, 0), RGB(200, 100, 50));
        EXPECT_EQ(plain->PixelColor(1, 0), RGB(10, 20, 30));

        PspLayer alpha = rgb;
        alpha.channels.insert(alpha.channels.begin(), {0, {255, 64}});
        auto withAlpha = LoadPsp(b.Build(2, 1, 24, false, {}, {alpha}));
        EXPECT_EQ(withAlpha->PixelFormat(), pf32bit);
        EXPECT_EQ(withAlpha->PixelColor(1, 0), RGB(10, 20, 30));
        EXPECT_EQ(withAlpha->ScanLine(0)[3], 255);
        EXPECT_EQ(withAlpha->ScanLine(0)[7], 64);
    }
}

TEST(PspReader, VersionThreeSkipsUnusableLayersAndUsesThePalette) {
    const PspBuilder b(3, 2);
    const std::vector<std::uint8_t> palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // red, green, blue
    const PspLayer skipped{1, {{0, {0, 0, 0, 0}}}};
    const PspLayer used{0, {{0, {2, 1, 0, 2}}}};
    auto psp = LoadPsp(b.Build(2, 2, 8, false, palette, {skipped, used}));
    EXPECT_EQ(psp->ImageProperties().Version, 3u);
    EXPECT_EQ(psp->PixelFormat(), pf8bit);
    EXPECT_EQ(psp->PixelColor(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(psp->PixelColor(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(psp->PixelColor(0, 1), RGB(255, 0, 0));
}

TEST(PspReader, FourBitRowsAndBadFiles) {
    // 4-bit rows of an even width are width / 2 bytes.
    const PspBuilder b(5, 0);
    const std::vector<std::uint8_t> palette = {0, 0, 0, 0, 255, 255, 255, 0};
    auto four = LoadPsp(b.Build(4, 2, 4, false, palette, {{1, {{0, {0x01, 0x10, 0x11, 0x00}}}}}));
    EXPECT_EQ(four->PixelFormat(), pf4bit);
    EXPECT_EQ(four->PixelColor(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(four->PixelColor(2, 0), RGB(255, 255, 255));
    EXPECT_EQ(four->PixelColor(0, 1), RGB(255, 255, 255));
    EXPECT_EQ(four->PixelColor(3, 1), RGB(0, 0, 0));

    try {
        LoadPsp(b.Build(2, 1, 16, false, {}, {}));
        ADD_FAILURE() << "16-bit depth accepted";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Invalid color format in PSP file.");
    }
    EXPECT_THROW(LoadPsp(b.Build(1 << 20, 1 << 20, 24, false, {}, {})), EInvalidGraphic);
    std::vector<std::uint8_t> cut =
        b.Build(2, 1, 24, false, {}, {{1, {{1, {1, 2}}, {2, {3, 4}}, {3, {5, 6}}}}});
    cut.resize(60);
    EXPECT_ANY_THROW(LoadPsp(cut));
    EXPECT_THROW(LoadPsp(std::vector<std::uint8_t>(40, 'x')), EInvalidGraphic);
}

}  // namespace
