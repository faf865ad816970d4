// header_info_test.cpp — header sizes and colour counts for every format, checked against what
// the full decoders give for files that ImageMagick (or our own writer) made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/files/header_info.h"
#include "core/files/tests/files_test_support.h"
#include "formats/exif/exif_writer.h"
#include "formats/gif/gif_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/pcx/pcx_graphic.h"
#include "formats/pic/pic_graphic.h"
#include "formats/png/png_object.h"
#include "formats/tga/tga_graphic.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

using namespace core;
using testing_support::TempDir;

namespace {

// Checks ReadImageHeaderInfo, which gets a picture's size, colour count and flags from its file
// header. Two tests load the same file with the full decoder and compare sizes, so the decoder is
// the yardstick there. The remaining tests write short byte strings by hand, or wrap a real JPEG,
// to reach block orders and damaged headers that a normal encoder would not produce. Files live in
// a TempDir per test, and the tests that need ImageMagick skip themselves when it is missing.
std::unique_ptr<TGraphic> DecoderFor(const std::string& ext) {
    if (ext == "gif") return std::make_unique<formats::TGIFGraphic>();
    if (ext == "bmp") return std::make_unique<TBitmap>();
    if (ext == "pcx") return std::make_unique<formats::TPCXGraphic>();
    if (ext == "pic") return std::make_unique<formats::TPICGraphic>();
    if (ext == "tga") return std::make_unique<formats::TTGAGraphic>();
    if (ext == "png") return std::make_unique<formats::TPNGObject>();
    return std::make_unique<formats::TJPEGImage>();
}

// Starts from a fresh TImageHeaderInfo on each call. That matters because a set HeaderRead flag
// makes the reader leave the fields alone, so a reused struct would show old values.
TImageHeaderInfo Read(const std::string& path, bool swap = false) {
    TImageHeaderInfo info;
    ReadImageHeaderInfo(path, info, swap);
    return info;
}

struct MadeCase {
    const char* name;               // file name; its extension picks the decoder
    // The last argument may be a format prefix such as "BMP3:", which the test moves onto the
    // output name.
    std::vector<const char*> args;  // ImageMagick arguments before the output name
    // Expected value of the Colors field, not a count of the colours used: the true-colour cases
    // expect 16000, except PNG, which expects 0.
    int colors;
    bool interlaced, compressed;
};

}  // namespace

TEST(HeaderInfo, SizesMatchTheDecodersForEveryFormat) {
    if (!testing_support::ToolAvailable(testing_support::kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    const MadeCase cases[] = {
        {"plain.gif", {"-size", "37x23", "xc:red"}, 2, false, false},
        {"interlaced.gif",
         {"-size", "41x19", "plasma:", "-colors", "200", "-interlace", "GIF"},
         256,
         true,
         false},
        {"win.bmp", {"-size", "37x23", "plasma:", "BMP3:"}, 16000, false, false},
        {"v5.bmp", {"-size", "300x200", "plasma:"}, 16000, false, false},
        {"rle.bmp",
         {"-size", "33x17", "plasma:", "-colors", "16", "-type", "Palette", "-compress", "RLE", "BMP3:"},
         256,
         false,
         true},
        {"true.pcx", {"-size", "29x31", "plasma:"}, 16000, false, false},
        {"palette.pcx", {"-size", "29x31", "plasma:", "-colors", "4", "-type", "Palette"}, 256, false, false},
        {"true.tga", {"-size", "45x12", "plasma:"}, 16000, false, false},
        {"rle.tga", {"-size", "45x12", "plasma:", "-compress", "RLE"}, 16000, false, true},
        {"rgb.png", {"-size", "301x7", "plasma:"}, 0, false, false},
        {"rgb.jpg", {"-size", "123x45", "plasma:"}, 16000, false, false},
        {"gray.jpg", {"-size", "64x48", "plasma:", "-colorspace", "Gray"}, 256, false, false},
        {"progressive.jfif",
         {"-size", "99x77", "plasma:", "-interlace", "JPEG", "JPEG:"},
         16000,
         false,
         false},
    };
    TempDir t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args(c.args.begin(), c.args.end());
        std::string out = t / c.name;
        // A format prefix ("BMP3:") belongs in front of the output name.
        if (!args.empty() && args.back().back() == ':' && args.back().size() <= 5 &&
            args.back() != "plasma:") {
            // With args ending in "BMP3:" the output becomes "BMP3:<folder>/win.bmp". The length
            // limit of 5 lets "BMP3:" and "JPEG:" through, while "plasma:" is a picture source and
            // must stay an argument.
            out = args.back() + out;
            args.pop_back();
        }
        args.push_back(out);
        const auto r = testing_support::RunTool(testing_support::kImageMagick, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Built again without the prefix, since out may now start with "BMP3:" and would not name
        // a file on disk.
        const std::string path = t / c.name;
        std::string ext = path.substr(path.rfind('.') + 1);
        auto decoder = DecoderFor(ext);
        decoder->LoadFromFile(path);
        const auto info = Read(path);
        EXPECT_TRUE(info.HeaderRead);
        EXPECT_EQ(info.Width, decoder->Width());
        EXPECT_EQ(info.Height, decoder->Height());
        // Colours and the two flags come from the table, because only the sizes are compared with
        // the decoder.
        EXPECT_EQ(info.Colors, c.colors);
        EXPECT_EQ(info.Interlaced, c.interlaced);
        EXPECT_EQ(info.Compressed, c.compressed);
        EXPECT_EQ(info.Size, static_cast<std::int32_t>(testing_support::ReadBytes(path).size()));
        EXPECT_NE(info.Date, 0);
    }
}

TEST(HeaderInfo, PicFilesFromOurWriter) {
    TempDir t;
    // Width and height differ, so exchanged sides would show up.
    TBitmap b(21, 13, pf8bit);
    b.SetPalette(DefaultPalette(8));
    formats::TPICGraphics writer;
    const std::string path = t / "a.pic";
    writer.WritePIC(path, b, formats::kPic256Colours);
    formats::TPICGraphic decoder;
    decoder.LoadFromFile(path);
    const auto info = Read(path);
    EXPECT_EQ(info.Width, decoder.Width());
    EXPECT_EQ(info.Height, decoder.Height());
    EXPECT_EQ(info.Colors, 256);
}

namespace {

// Low byte first: 20 becomes the bytes 14 00 in hex. The masks also make negative values come out
// in two's complement.
std::string Le16(int v) {
    return std::string{char(v & 255), char((v >> 8) & 255)};
}
// Takes 64 bits and sends the low half first, so -17 gives EF FF FF FF, as the top-down BMP height
// below needs.
std::string Le32(std::int64_t v) {
    return Le16(int(v & 0xFFFF)) + Le16(int((v >> 16) & 0xFFFF));
}

// Builds 13 bytes: the six-byte signature, screen width and height, the packed flags and two zero
// bytes. Bit 7 of packed announces a global colour table, and its low three bits n give 2^(n+1)
// entries, so 0x80 means 2 colours and 6 table bytes.
std::string GifHead(int w, int h, std::uint8_t packed) {
    return "GIF89a" + Le16(w) + Le16(h) + std::string{char(packed), 0, 0};
}

}  // namespace

TEST(HeaderInfo, GifBlockSequences) {
    TempDir t;
    // Only the trailer behind the header.
    auto a = Read(t.Write("trailer.gif", GifHead(5, 5, 0) + ";"));
    // With no frame in the file the reader answers 80 x 25, not the 5 x 5 of the screen
    // descriptor.
    EXPECT_EQ(a.Width, 80);
    EXPECT_EQ(a.Height, 25);
    // An unknown introducer.
    auto b = Read(t.Write("bad.gif",
                          GifHead(5, 5, 0) + "!\xF9\x04" + std::string(4, 'x') + std::string(1, '\0') + "?"));
    // The "?" stands where the next block should start, after a complete graphic control
    // extension. Sizes and colours end as zero, yet HeaderRead is still set, so that flag alone
    // does not prove a usable size.
    EXPECT_EQ(b.Width, 0);
    EXPECT_EQ(b.Height, 0);
    EXPECT_EQ(b.Colors, 0);
    EXPECT_TRUE(b.HeaderRead);
    // A frame that reaches beyond the screen, behind a 128-byte leading header.
    auto c =
        Read(t.Write("big.gif", std::string(128, 'm') + GifHead(10, 10, 0x80) + std::string(6, '\0') + "," +
                                    Le16(4) + Le16(2) + Le16(20) + Le16(5) + std::string(1, '\x40')));
    // The frame starts at (4, 2) and measures 20 x 5. Its right edge, 4 + 20 = 24, passes the
    // screen width of 10 and wins; its bottom edge, 2 + 5 = 7, does not, so the height stays 10.
    // The flag byte 0x40 is the interlace bit.
    EXPECT_EQ(c.Width, 24);
    EXPECT_EQ(c.Height, 10);
    EXPECT_TRUE(c.Interlaced);
    EXPECT_EQ(c.Colors, 2);
    // A truncated file reads nothing and never runs past its end.
    auto d = Read(t.Write("cut.gif", GifHead(10, 10, 0x87).substr(0, 11)));
    // Eleven bytes end just after the packed byte, two short of a full header.
    EXPECT_EQ(d.Width, 0);
}

TEST(HeaderInfo, BmpTopDownAndPcxPlanes) {
    TempDir t;
    // A 14-byte file header and a 40-byte info header, 54 in all, without pixels. The negative
    // height marks rows stored from the top down, and the reader must report it as 17.
    std::string bmp = "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(31) + Le32(-17) + Le16(1) +
                      Le16(24) + Le32(0) + std::string(20, '\0');
    auto a = Read(t.Write("topdown.bmp", bmp));
    EXPECT_EQ(a.Width, 31);
    EXPECT_EQ(a.Height, 17);
    EXPECT_EQ(a.Colors, 16000);

    // Makes a 128-byte PCX header. The planes byte must land at offset 65, which is why exactly 49
    // zero bytes follow the first 16. The window bounds are inclusive, so 0..15 by 0..9 is 16 x
    // 10.
    auto pcx = [](int bits, int planes) {
        return std::string{10, 5, 1, char(bits)} + Le16(0) + Le16(0) + Le16(15) + Le16(9) + Le16(72) +
               Le16(72) + std::string(49, '\0') + std::string(1, char(planes)) + Le16(16) + Le16(1) +
               std::string(58, '\0');
    };
    auto b = Read(t.Write("ega.pcx", pcx(1, 4)));
    EXPECT_EQ(b.Width, 16);
    EXPECT_EQ(b.Height, 10);
    // One bit in each of four planes gives 2^4 = 16 colours.
    EXPECT_EQ(b.Colors, 16);
    EXPECT_EQ(Read(t.Write("true.pcx", pcx(8, 3))).Colors, 16000);
    // Three bits per pixel is not an accepted depth, so no size is reported.
    EXPECT_EQ(Read(t.Write("bad.pcx", pcx(3, 1))).Width, 0);
}

TEST(HeaderInfo, JpegBehindAHeaderAndTurnedByExif) {
    if (!testing_support::ToolAvailable(testing_support::kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    TempDir t;
    const std::string plain = t / "p.jpg";
    ASSERT_EQ(testing_support::RunTool(testing_support::kImageMagick, {"-size", "120x40", "xc:blue", plain})
                  .exitCode,
              0);
    const std::string bytes = testing_support::ReadText(plain);
    auto a = Read(t.Write("mac.jpg", std::string(128, 'h') + bytes));
    EXPECT_EQ(a.Width, 120);
    EXPECT_EQ(a.Height, 40);

    const std::string turned = t / "turned.jpg";
    // Orientation 6 asks for a quarter turn on display; the stored pixels remain 120 x 40. Only a
    // read with swap set exchanges the sides.
    ASSERT_TRUE(formats::WriteJpegWithNewExif(plain, turned, 6));
    auto b = Read(turned, false);
    EXPECT_EQ(b.Width, 120);
    EXPECT_EQ(b.Height, 40);
    auto c = Read(turned, true);
    EXPECT_EQ(c.Width, 40);
    EXPECT_EQ(c.Height, 120);
}

TEST(HeaderInfo, FoldersMissingFilesAndTheReadFlag) {
    TempDir t;
    auto f = Read(t.Path());
    EXPECT_TRUE(f.IsFolder);
    EXPECT_EQ(f.Width, 16);
    EXPECT_EQ(f.Height, 16);

    TImageHeaderInfo missing;
    ReadImageHeaderInfo(t / "gone.png", missing, false);
    EXPECT_FALSE(missing.HeaderRead);

    TImageHeaderInfo done;
    // A set flag means the header is known already. The call must return without touching Width,
    // which would otherwise become 80 as in the trailer-only case.
    done.HeaderRead = true;
    done.Width = 7;
    ReadImageHeaderInfo(t.Write("x.gif", GifHead(5, 5, 0) + ";"), done, false);
    EXPECT_EQ(done.Width, 7);

    // Bad PNG signatures and a segment length of zero end without reading on.
    EXPECT_EQ(Read(t.Write("bad.png", "\x89PNX\r\n\x1A\n" + std::string(20, '\1'))).Width, 0);
    // The explicit length of 6 keeps the two zero bytes; without it the string would stop after
    // four bytes and the zero segment length would not be tested.
    EXPECT_EQ(Read(t.Write("loop.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x00", 6))).Width, 0);
}
