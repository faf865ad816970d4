// pcx_graphic_test.cpp — the PCX codec against ImageMagick's files and decoder, round trips
// of every writer kind, the run-length rules and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/pcx/pcx_graphic.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace {

using testing_support::AppendBytes;
using testing_support::BytesToString;

// Tests the codec and picture class with files made by ImageMagick, files the writer made and
// files assembled byte by byte. This helper supplies the assembled ones with a 128-byte header
// whose minimum corner and palette are zero, so a width of 24 is stored as a maximum of 23; the
// tests append pixel data, patch single bytes or cut the result. Most assembled cases call the
// codec directly to see ErrorText and raw rows, while the picture class is used where loading,
// saving or exceptions matter.
std::vector<std::uint8_t> Header(int bits, int planes, int w, int h, int bpl, int version = 5) {
    std::vector<std::uint8_t> d(kPcxHeaderSize, 0);
    d[0] = 10;
    d[1] = static_cast<std::uint8_t>(version);
    d[2] = 1;
    d[3] = static_cast<std::uint8_t>(bits);
    d[8] = static_cast<std::uint8_t>((w - 1) & 0xFF), d[9] = static_cast<std::uint8_t>((w - 1) >> 8);
    d[10] = static_cast<std::uint8_t>((h - 1) & 0xFF), d[11] = static_cast<std::uint8_t>((h - 1) >> 8);
    d[65] = static_cast<std::uint8_t>(planes);
    d[66] = static_cast<std::uint8_t>(bpl & 0xFF), d[67] = static_cast<std::uint8_t>(bpl >> 8);
    return d;
}

}  // namespace

TEST(PcxReader, MatchesImageMagickOnItsOwnFiles) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    TempDir dir;
    const std::string src = dir / "src.ppm";
    // An odd width makes padding at the end of a line show up, since ImageMagick's lines may be
    // longer than the picture is wide.
    ASSERT_EQ(RunTool(kImageMagick, {"-size", "67x23", "gradient:red-blue", "-swirl", "120", src}).exitCode,
              0);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        TPixelFormat format;
        int tolerance;
    };
    // The tolerance is 0 throughout: the formats hold exact colours, so any difference is a
    // decoding error.
    const Case cases[] = {
        {"true.pcx", {"-type", "truecolor"}, pf24bit, 0},
        {"pal200.pcx", {"-colors", "200", "-type", "palette"}, pf8bit, 0},
        {"pal2.pcx", {"+dither", "-colors", "2", "-type", "palette"}, pf8bit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{src};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir / c.name);
        ASSERT_EQ(RunTool(kImageMagick, args).exitCode, 0);
        TPCXGraphic g;
        g.LoadFromFile(dir / c.name);
        ASSERT_NE(g.Bitmap(), nullptr);
        EXPECT_EQ(g.Bitmap()->PixelFormat(), c.format);
        EXPECT_TRUE(SameImage(*ReferenceDecode(dir / c.name), *g.Bitmap(), c.tolerance));
    }
}

TEST(PcxWriter, EveryKindRoundTripsAndImageMagickReadsIt) {
    TempDir dir;
    struct Case {
        TPixelFormat format;
        TPixelFormat loaded;
        int tolerance;
    };
    // Two formats change on the way: 4-bit pictures are stored as four planes, which the reader
    // expands to one byte a pixel, and 32-bit ones are written from a 24-bit copy.
    const Case cases[] = {
        {pf1bit, pf1bit, 0},   {pf4bit, pf8bit, 0},   {pf8bit, pf8bit, 0},
        {pf24bit, pf24bit, 0}, {pf32bit, pf24bit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // An odd width leaves unused bits in packed lines.
        const auto sourceHolder = PatternBitmap(c.format, 29, 11);
        const TBitmap& source = *sourceHolder;
        TPCXGraphic out;
        out.Assign(&source);
        const std::string path = dir / "out.pcx";
        out.SaveToFile(path);

        TPCXGraphic in;
        in.LoadFromFile(path);
        ASSERT_NE(in.Bitmap(), nullptr);
        EXPECT_EQ(in.Bitmap()->PixelFormat(), c.loaded);
        EXPECT_TRUE(SameImage(BitmapToRgb(source), *in.Bitmap(), c.tolerance));
        // Equal colours do not prove equal indexes, because a palette may hold one colour twice,
        // so the indexes are compared as well.
        if (c.format == pf8bit || c.format == pf1bit) {
            for (int y = 0; y < source.Height(); ++y)
                for (int x = 0; x < source.Width(); ++x)
                    ASSERT_EQ(in.Bitmap()->PixelIndex(x, y), source.PixelIndex(x, y));
        }
        // ImageMagick 6 takes a set bit of a monochrome file as black, against the format's
        // own convention (and every other reader); it is the reference for the others only.
        if (c.format != pf1bit && ToolAvailable(kImageMagick)) {
            EXPECT_TRUE(SameImage(*ReferenceDecode(path), *in.Bitmap(), c.tolerance));
        }
    }
}

TEST(PcxWriter, RunLengthItemsFollowTheFormat) {
    TempDir dir;
    TBitmap b(2, 1, pf8bit);
    b.SetPixelIndex(0, 0, 5);
    b.SetPixelIndex(1, 0, 200);
    TPCXGraphics codec;
    codec.WritePCX(dir / "a.pcx", b, kPcx256Colours);
    const auto bytes = ReadBytes(dir / "a.pcx");
    // The pixel data takes 3 bytes: 5 as it is, and 200 as a pair because it is not below 0xC0
    // (192). The 769 are the marker and 256 colours of 3 bytes.
    ASSERT_EQ(bytes.size(), kPcxHeaderSize + 3 + 769);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 128, bytes.begin() + 131),
              (std::vector<std::uint8_t>{5, 0xC1, 200}));
    EXPECT_EQ(bytes[131], 12);

    // A run longer than 63 is split; a run never crosses the end of a plane.
    TBitmap wide(70, 2, pf8bit);
    // Both lines hold equal bytes, 140 in all, yet each is coded apart as 63 + 7: 0xC0 + 63 is
    // 0xFF and 0xC0 + 7 is 0xC7.
    codec.WritePCX(dir / "b.pcx", wide, kPcx256Colours);
    const auto w = ReadBytes(dir / "b.pcx");
    EXPECT_EQ(std::vector<std::uint8_t>(w.begin() + 128, w.begin() + 136),
              (std::vector<std::uint8_t>{0xFF, 0, 0xC7, 0, 0xFF, 0, 0xC7, 0}));
}

TEST(PcxReader, RunsStopAtTheEndOfTheLine) {
    TempDir dir;
    // Monochrome, 3 bytes a line: $C3 $FF fills line 0; the run $C5 $00 of line 1 gives
    // only 3 bytes and line 2 starts with a fresh byte.
    auto d = Header(1, 1, 24, 3, 3);
    AppendBytes(d, {0xC3, 0xFF, 0xC5, 0x00, 0x81, 0x42, 0x18});
    TPCXGraphics codec;
    TBitmap b;
    ASSERT_TRUE(codec.ReadPCX(dir.Write("m.pcx", BytesToString(d)), b));
    ASSERT_EQ(b.PixelFormat(), pf1bit);
    // The file ends on its last pixel byte, so this also covers a reader that must not report the
    // end before a read goes past it.
    EXPECT_EQ(b.ScanLine(0)[0], 0xFF);
    EXPECT_EQ(b.ScanLine(0)[2], 0xFF);
    EXPECT_EQ(b.ScanLine(1)[0], 0x00);
    EXPECT_EQ(b.ScanLine(1)[2], 0x00);
    EXPECT_EQ(b.ScanLine(2)[0], 0x81);
    EXPECT_EQ(b.ScanLine(2)[1], 0x42);
    EXPECT_EQ(b.ScanLine(2)[2], 0x18);
    // 0x81 has its top bit set and the next one clear; a set bit is white.
    EXPECT_EQ(b.PixelColor(0, 2), clWhite);
    EXPECT_EQ(b.PixelColor(1, 2), clBlack);
}

TEST(PcxReader, PaletteChoices) {
    TempDir dir;
    TPCXGraphics codec;
    {
        // 256 colours with bytes after the palette: the palette right after the pixels holds.
        auto d = Header(8, 1, 2, 1, 2);
        // Two literal pixels, indexes 1 and 2, then the marker byte 12.
        AppendBytes(d, {1, 2, 12});
        for (int i = 0; i < 256; ++i) AppendBytes(d, {i == 1 ? 252 : 0, i == 2 ? 128 : 0, 0});
        // More than 769 bytes of filler, so the place where the palette is first looked for holds
        // 0x77 and no marker. The reader must then go on from the end of the pixels.
        for (int i = 0; i < 800; ++i) AppendBytes(d, {0x77});
        TBitmap b;
        ASSERT_TRUE(codec.ReadPCX(dir.Write("t.pcx", BytesToString(d)), b));
        EXPECT_EQ(b.PixelColor(0, 0), RGB(252, 0, 0)) << "the palette's own bytes, all 8 bits";
        EXPECT_EQ(b.PixelColor(1, 0), RGB(0, 128, 0));
    }
    {
        // Version 3 takes the standard 16 colours whatever the header says (2 planes of 1 bit).
        auto d = Header(1, 2, 8, 1, 1, 3);
        // Fills the whole header palette with one grey, which would show in the colours below if
        // it were used.
        for (int i = 16; i < 64; ++i) d[std::size_t(i)] = 0x55;
        AppendBytes(d, {0x80, 0x40});  // pixel 0 index 1 (maroon), pixel 1 index 2 (green)
        TBitmap b;
        ASSERT_TRUE(codec.ReadPCX(dir.Write("v3.pcx", BytesToString(d)), b));
        EXPECT_EQ(b.PixelColor(0, 0), RGB(130, 0, 0));
        EXPECT_EQ(b.PixelColor(1, 0), RGB(0, 130, 0));
        EXPECT_EQ(b.PixelColor(2, 0), RGB(0, 0, 0));
    }
}

TEST(PcxReader, DamagedFilesFailCleanly) {
    TempDir dir;
    // A valid 4 x 2 picture of index 3, one run a line. The cases below change one thing each, so
    // a failure can be traced to that change.
    auto good = Header(8, 1, 4, 2, 4);
    AppendBytes(good, {0xC4, 3, 0xC4, 3});
    good.push_back(12);
    good.resize(good.size() + 768, 0);

    auto badMaker = good;
    badMaker[0] = 9;
    auto badBits = good;
    badBits[3] = 3;
    // The two data bytes unpack to at most 63, far below 65535 * 65535 pixels, so this has to fail
    // before a bitmap of that size is made.
    auto huge = Header(8, 1, 65535, 65535, 65535);
    AppendBytes(huge, {0xFF, 0});
    // Needs 120 * 40 = 4800 bytes, while its 4 bytes can give 126.
    auto shortData = Header(8, 3, 40, 40, 40);
    AppendBytes(shortData, {0xFF, 1, 0xFF, 2});
    // Padded to 2000 bytes so that the file is not too short and the zero line length is what
    // fails.
    auto zeroLine = Header(8, 1, 4, 2, 0);
    zeroLine.resize(2000, 0);
    auto inverted = Header(8, 1, 4, 2, 4);
    // The width becomes 3 - 9 + 1 = -5.
    inverted[4] = 9;  // x min above x max

    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // nullptr: any text
    };
    // The run cut after its count byte fails on the size estimate, before unpacking: one byte can
    // give 1 byte, and the picture needs 8.
    const Case cases[] = {
        {"empty", "", "Not a PCX file, or header read error."},
        {"header cut", BytesToString(good).substr(0, 100), "Not a PCX file, or header read error."},
        {"maker", BytesToString(badMaker), "Not a PCX file, or header read error."},
        {"bits", BytesToString(badBits), "Not a valid PCX file!"},
        {"oversized", BytesToString(huge), nullptr},
        {"data cut", BytesToString(shortData), nullptr},
        {"data cut in a run", BytesToString(good).substr(0, 129), nullptr},
        {"zero bytes per line", BytesToString(zeroLine), nullptr},
        {"inverted", BytesToString(inverted), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("bad.pcx", c.bytes);
        TPCXGraphics codec;
        // Starts with another size and format, so the 1 x 1 at 8 bits checked below can only come
        // from the failed read.
        TBitmap b(5, 5, pf24bit);
        EXPECT_FALSE(codec.ReadPCX(path, b));
        EXPECT_EQ(b.Width(), 1);
        EXPECT_EQ(b.Height(), 1);
        EXPECT_EQ(b.PixelFormat(), pf8bit);
        EXPECT_FALSE(codec.ErrorText.empty());
        if (c.error) {
            EXPECT_EQ(codec.ErrorText, c.error);
        }

        // The picture class reports the failure and keeps what it held.
        TPCXGraphic g;
        g.SetWidth(3);
        g.SetHeight(2);
        try {
            g.LoadFromFile(path);
            // Without this line a load that raised nothing would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Cannot load a PCX File");
        }
        EXPECT_EQ(g.Width(), 3);
    }
    TPCXGraphics codec;
    TBitmap b;
    // The control case: the unchanged bytes load, so the failures above come from the damage and
    // not from the test data.
    EXPECT_TRUE(codec.ReadPCX(dir.Write("good.pcx", BytesToString(good)), b));
    EXPECT_EQ(b.PixelIndex(3, 1), 3);
}

TEST(PcxPicture, EmptyAndOtherNames) {
    TempDir dir;
    TPCXGraphic g;
    EXPECT_TRUE(g.Empty());
    EXPECT_EQ(g.Width(), 0);
    EXPECT_EQ(g.Height(), 0);
    g.SaveToFile(dir / "none.pcx");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pcx"));

    const auto b = PatternBitmap(pf24bit, 4, 4);
    TPCXGraphics codec;
    codec.WritePCX(dir / "real.pcx", *b, kPcxTrueColour);
    // The same valid bytes under another extension, so only the name can make the difference.
    const std::string other = dir.Write("real.bin", BytesToString(ReadBytes(dir / "real.pcx")));
    TPCXGraphic h;
    h.LoadFromFile(other);  // not a ".pcx" name: left as it was
    EXPECT_EQ(h.Width(), 0);
    h.LoadFromFile(dir / "real.pcx");
    EXPECT_EQ(h.Width(), 4);
    TMemoryStream stream;
    EXPECT_THROW(h.SaveToStream(stream), EInvalidGraphic);
    EXPECT_THROW(h.LoadFromStream(stream), EInvalidGraphic);

    TPCXGraphic copy;
    copy.Assign(&h);
    EXPECT_TRUE(SameImage(BitmapToRgb(*b), *copy.Bitmap(), 0));
    // Assigning an empty picture must clear the one `copy` has just taken over, not leave it in
    // place.
    copy.Assign(&g);
    EXPECT_TRUE(copy.Empty());
}
