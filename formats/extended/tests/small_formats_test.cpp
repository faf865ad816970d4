// small_formats_test.cpp — SGI and portable map files made by ImageMagick and netpbm,
// compared pixel for pixel with ImageMagick's decoding; hand-built CUT files with their
// palette file; EPS files around a TIFF preview; damaged and oversized headers.
#include <gtest/gtest.h>

#include "formats/extended/small_format_graphics.h"
#include "formats/extended/tests/reader_test_support.h"
#include "platform/vcl/base/streams.h"

using namespace formats;
using namespace testing_support;
using namespace reader_tests;

namespace {

struct Case {
    const char* name;
    const char* options;  // ImageMagick options after "rose:"
    const char* file;
    int bits;  // expected bitmap bits a pixel
    int tolerance;
    // ImageMagick reads its own 16-bit grey SGI files through a broken colour map: those
    // are compared with the picture they were written from.
    bool fromSource = false;
};

TEST(SgiReader, RunLengthAndVerbatimFilesMatchReference) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    const Case cases[] = {
        {"rgb rle", "-compress RLE", "a.sgi", 24, 0},
        {"rgb verbatim", "-compress None", "a.sgi", 24, 0},
        {"rgb 16-bit rle", "-depth 16 -compress RLE", "a.sgi", 24, 1},
        {"rgb 16-bit verbatim", "-depth 16 -compress None", "a.sgi", 24, 1},
        {"grey rle", "-colorspace gray -compress RLE", "a.bw", 8, 0},
        {"grey 16-bit verbatim", "-colorspace gray -depth 16 -compress None", "a.bw", 8, 1, true},
        {"grey 16-bit rle", "-colorspace gray -depth 16 -compress RLE", "a.bw", 8, 1, true},
        {"rgba rle", "-alpha set -channel A -fx 0.5 +channel -compress RLE", "a.rgba", 32, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / c.file;
        std::vector<std::string> args{"rose:"};
        for (auto& a : Split(c.options)) args.push_back(a);
        args.push_back("sgi:" + file);
        RunOk(kImageMagick, args);
        TSGIGraphic sgi;
        ASSERT_NO_THROW(sgi.LoadFromFile(file));
        EXPECT_EQ(sgi.Warnings(), "");
        ASSERT_EQ(sgi.Width(), 70);
        ASSERT_EQ(sgi.Height(), 46);
        EXPECT_EQ(sgi.BitsPerPixel(), c.bits);
        std::string reference = file;
        if (c.fromSource) {
            reference = dir / "source.png";
            args.back() = "png48:" + reference;
            RunOk(kImageMagick, args);
        }
        int worst = 0;
        EXPECT_EQ(CountDifferences(sgi, ReferenceRGB(dir, reference), c.tolerance, worst), 0)
            << "largest difference " << worst;
    }
}

// A 2 x 2 SGI file by hand: 2 channels, verbatim, 16 bits; only the first channel shows,
// rows bottom to top, each row addressed as width x 2 bytes.
TEST(SgiReader, TwoChannelsShowTheFirstInGreyBottomRowFirst) {
    std::vector<std::uint8_t> f(512, 0);
    f[0] = 0x01, f[1] = 0xDA, f[2] = 0, f[3] = 2, f[5] = 3, f[7] = 2, f[9] = 2, f[11] = 2;
    const std::uint16_t channel0[4] = {0x1000, 0x2000, 0xF000, 0xFFFF};  // rows bottom, top
    for (std::uint16_t v : channel0) PutBE16(f, v);
    for (int i = 0; i < 4; ++i) PutBE16(f, 0x8080);
    TMemoryStream s;
    s.Write(f.data(), std::int32_t(f.size()));
    s.Seek(0, soBeginning);
    TSGIGraphic sgi;
    EXPECT_TRUE(sgi.CanLoadStream(s));
    EXPECT_EQ(s.Position(), 0);
    sgi.LoadFromStream(s);
    ASSERT_EQ(sgi.PixelFormat(), pf8bit);
    EXPECT_EQ(GetRValue(sgi.PixelColor(0, 1)), 0x0F);  // first file row is the last bitmap row
    EXPECT_EQ(GetRValue(sgi.PixelColor(1, 0)), 0xFF);
    EXPECT_EQ(GetRValue(sgi.PixelColor(0, 0)), 0xEF);
}

TEST(SgiReader, DamagedFilesFailCleanly) {
    TSGIGraphic sgi;
    // Header shorter than 512 bytes.
    {
        TMemoryStream s;
        const std::uint8_t h[16] = {0x01, 0xDA, 1, 1, 0, 3, 0, 8, 0, 8, 0, 3};
        s.Write(h, sizeof h);
        s.Seek(0, soBeginning);
        EXPECT_FALSE(sgi.CanLoadStream(s));
        EXPECT_THROW(sgi.LoadFromStream(s), EInvalidGraphic);
    }
    // Run-length tables that do not fit in the file.
    {
        std::vector<std::uint8_t> f(512, 0);
        f[0] = 0x01, f[1] = 0xDA, f[2] = 1, f[3] = 1, f[5] = 3, f[6] = 0xFF, f[7] = 0xFF, f[8] = 0xFF,
        f[9] = 0xFF, f[11] = 3;
        TMemoryStream s;
        s.Write(f.data(), std::int32_t(f.size()));
        s.Seek(0, soBeginning);
        EXPECT_ANY_THROW(sgi.LoadFromStream(s));
    }
    // Verbatim planes missing, and rows pointing outside the file.
    {
        std::vector<std::uint8_t> f(512, 0);
        f[0] = 0x01, f[1] = 0xDA, f[2] = 0, f[3] = 1, f[5] = 3, f[7] = 100, f[9] = 100, f[11] = 3;
        f.resize(600);
        TMemoryStream s;
        s.Write(f.data(), std::int32_t(f.size()));
        s.Seek(0, soBeginning);
        EXPECT_THROW(sgi.LoadFromStream(s), EReadError);
    }
    {
        std::vector<std::uint8_t> f(512, 0);
        f[0] = 0x01, f[1] = 0xDA, f[2] = 1, f[3] = 1, f[5] = 2, f[7] = 2, f[9] = 1, f[11] = 1;
        PutBE32(f, 0x7FFFFFF0);  // start of the only row
        PutBE32(f, 0xFFFF);      // its length
        TMemoryStream s;
        s.Write(f.data(), std::int32_t(f.size()));
        s.Seek(0, soBeginning);
        ASSERT_NO_THROW(sgi.LoadFromStream(s));
        EXPECT_NE(sgi.Warnings(), "");
        EXPECT_EQ(sgi.Width(), 2);
    }
}

TEST(PortableMapReader, NetpbmFilesMatchReference) {
    if (!ToolAvailable(kImageMagick) || !ToolAvailable("pnmtoplainpnm")) GTEST_SKIP() << "tools missing";
    struct Map {
        const char* name;
        const char* options;
        const char* file;
        bool plain;
        int bits;
        int tolerance;
    };
    const Map maps[] = {
        {"ppm binary", "", "a.ppm", false, 24, 0},
        {"ppm plain", "", "a.ppm", true, 24, 0},
        {"ppm 16-bit binary", "-depth 16", "a.ppm", false, 24, 1},
        {"ppm 16-bit plain", "-depth 16", "a.ppm", true, 24, 1},
        {"pgm binary", "-colorspace gray", "a.pgm", false, 8, 0},
        {"pgm plain", "-colorspace gray", "a.pgm", true, 8, 0},
        {"pgm 16-bit binary", "-colorspace gray -depth 16", "a.pgm", false, 8, 1},
        {"pgm 4-bit maximum", "-colorspace gray -depth 4", "a.pgm", false, 8, 1},
        {"pbm binary", "-monochrome", "a.pbm", false, 1, 0},
        {"pbm plain", "-monochrome", "a.pbm", true, 1, 0},
    };
    TempDir dir;
    for (const Map& m : maps) {
        SCOPED_TRACE(m.name);
        std::string file = dir / m.file;
        std::vector<std::string> args{"rose:"};
        for (auto& a : Split(m.options)) args.push_back(a);
        args.push_back(file);
        RunOk(kImageMagick, args);
        if (m.plain) {
            const ToolResult r = RunTool("pnmtoplainpnm", {file});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            file = dir.Write(std::string("plain-") + m.file, r.out);
        }
        TPPMGraphic ppm;
        ASSERT_NO_THROW(ppm.LoadFromFile(file));
        ASSERT_EQ(ppm.Width(), 70);
        ASSERT_EQ(ppm.Height(), 46);
        EXPECT_EQ(ppm.BitsPerPixel(), m.bits);
        int worst = 0;
        EXPECT_EQ(CountDifferences(ppm, ReferenceRGB(dir, file), m.tolerance, worst), 0)
            << "largest difference " << worst;
    }
}

std::unique_ptr<TPPMGraphic> LoadText(const std::string& text) {
    auto ppm = std::make_unique<TPPMGraphic>();
    TMemoryStream s;
    s.Write(text.data(), std::int32_t(text.size()));
    s.Seek(0, soBeginning);
    ppm->LoadFromStream(s);
    return ppm;
}

TEST(PortableMapReader, HeaderFormsAndBitRows) {
    // Comments in the header, and numbers on the magic's own line, read the same.
    const std::string body = std::string("\xFF\x00\x00\x00\x80\x00", 6);
    auto a = LoadText("P6\n# made by hand\n2 # width\n1\n255\n" + body);
    auto b = LoadText("P6 2 1 255\n" + body);
    for (TPPMGraphic* p : {a.get(), b.get()}) {
        ASSERT_EQ(p->Width(), 2);
        EXPECT_EQ(p->PixelColor(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(p->PixelColor(1, 0), RGB(0, 128, 0));
    }
    // A P1 row of 10 pixels takes two bytes, the second holding 2 pixels in its top bits.
    auto bits = LoadText("P1\n10 1\n1 0 1 1 0 0 0 0 1 1\n");
    ASSERT_EQ(bits->PixelFormat(), pf1bit);
    EXPECT_EQ(bits->ScanLine(0)[0], 0xB0);
    EXPECT_EQ(bits->ScanLine(0)[1], 0xC0);
    EXPECT_EQ(bits->PixelColor(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(bits->PixelColor(1, 0), RGB(255, 255, 255));
    // Samples with a 16-bit maximum are scaled: 00 FF of 65535 is 1.
    auto wide = LoadText(std::string("P6\n1 1\n65535\n\x00\xFF\xFF\xFF\x80\x00", 13 + 6));
    EXPECT_EQ(wide->PixelColor(0, 0), RGB(1, 255, 128));
}

TEST(PortableMapReader, DamagedHeadersFailCleanly) {
    struct Bad {
        const char* name;
        std::string text;
    };
    const Bad bad[] = {
        {"no magic", "X6\n2 2\n255\n............"},
        {"unknown kind", "P7\n2 2\n255\n............"},
        {"data ends early", "P6\n20 20\n255\nabc"},
        {"plain data ends early", "P2\n3 3\n255\n1 2 3 4"},
        {"header ends early", "P6\n20"},
        {"zero maximum", "P5\n2 2\n0\nabcdefgh"},
        {"size beyond the pixel cap", "P5\n100000 100000\n255\nabcdefgh"},
        {"number overflows", "P5\n99999999999 2\n255\nabcdefgh"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_THROW(LoadText(b.text), EInvalidGraphic);
    }
    try {
        LoadText("P5\n4 4\n255\nab");
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Stream read error in PPM file.");
    }
}

// A CUT file: width, height, 2 reserved bytes, then per row a byte count and runs.
std::vector<std::uint8_t> CutFile() {
    std::vector<std::uint8_t> f;
    PutLE16(f, 4);
    PutLE16(f, 2);
    PutLE16(f, 0);
    const std::uint8_t rows[] = {6,    0, 0x84, 2, 0,     // row 0: four times index 2
                                 7,    0, 3,    1, 0, 3,  // row 1: copy 1, 0, 3 ...
                                 0x81, 1, 0};             // ... then once index 1
    f.insert(f.end(), rows, rows + sizeof rows);
    return f;
}

TEST(CutReader, PaletteFileOrGreyRamp) {
    TempDir dir;
    const std::string cut = dir.Write("PIC.cut", CutFile());
    {
        TCUTGraphic g;
        EXPECT_FALSE(g.CanLoadFile(cut));
        g.LoadFromFile(cut);
        ASSERT_EQ(g.Width(), 4);
        ASSERT_EQ(g.Height(), 2);
        EXPECT_EQ(g.PixelColor(0, 0), RGB(2, 2, 2));
        EXPECT_EQ(g.PixelColor(3, 1), RGB(1, 1, 1));
    }
    // Palette file: highest index 2 at offset 12, entries of three 16-bit values from 40.
    std::vector<std::uint8_t> pal(40, 0);
    pal[12] = 2;
    const std::uint16_t entries[3][3] = {{10, 20, 30}, {0x140, 0x50, 0x60}, {255, 0, 7}};
    for (auto& e : entries)
        for (std::uint16_t v : e) PutLE16(pal, v);
    dir.Write("PIC.pal", pal);
    TCUTGraphic g;
    g.LoadFromFile(cut);
    EXPECT_EQ(g.PixelColor(0, 0), RGB(255, 0, 7));
    EXPECT_EQ(g.PixelColor(0, 1), RGB(0x40, 0x50, 0x60));
    EXPECT_EQ(g.PixelColor(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(g.PixelColor(2, 1), RGB(0, 0, 0));  // index 3: beyond the file's palette
    EXPECT_EQ(g.Palette().size(), 256u);
}

TEST(CutReader, PaletteEntriesDoNotCrossBlocksAndCountIsCapped) {
    TempDir dir;
    std::vector<std::uint8_t> f;
    PutLE16(f, 1);
    PutLE16(f, 1);
    PutLE16(f, 0);
    const std::uint8_t row[] = {3, 0, 0x81, 78, 0};
    f.insert(f.end(), row, row + sizeof row);
    const std::string cut = dir.Write("b.cut", f);
    // Highest index 65535: only 256 entries are taken. Entry 77 is the last to start at
    // or before offset 506 of the first block; entry 78 starts the next block.
    std::vector<std::uint8_t> pal(1024, 0);
    pal[12] = 0xFF, pal[13] = 0xFF;
    pal[512] = 99, pal[514] = 98, pal[516] = 97;
    dir.Write("b.pal", pal);
    TCUTGraphic g;
    ASSERT_NO_THROW(g.LoadFromFile(cut));
    EXPECT_EQ(g.PixelColor(0, 0), RGB(99, 98, 97));
}

std::vector<std::uint8_t> EpsAround(const std::vector<std::uint8_t>& tiff, const std::string& postscript) {
    std::vector<std::uint8_t> f = {0xC5, 0xD0, 0xD3, 0xC6};
    PutLE32(f, 30);
    PutLE32(f, std::uint32_t(postscript.size()));
    PutLE32(f, 0);
    PutLE32(f, 0);
    PutLE32(f, std::uint32_t(30 + postscript.size()));
    PutLE32(f, std::uint32_t(tiff.size()));
    PutLE16(f, 0xFFFF);
    f.insert(f.end(), postscript.begin(), postscript.end());
    f.insert(f.end(), tiff.begin(), tiff.end());
    return f;
}

TEST(EpsReader, ShowsTheTiffPreview) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    TempDir dir;
    const std::string tif = dir / "preview.tif";
    RunOk(kImageMagick, {"rose:", "-compress", "lzw", tif});
    const std::string eps =
        dir.Write("a.eps", EpsAround(ReadBytes(tif), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 70 46\n"));
    TEPSGraphic g;
    EXPECT_TRUE(g.CanLoadFile(eps));
    ASSERT_NO_THROW(g.LoadFromFile(eps));
    int worst = 0;
    EXPECT_EQ(CountDifferences(g, ReferenceRGB(dir, tif), 0, worst), 0);

    // No binary header, or a preview offset outside the file.
    const std::string plain =
        dir.Write("b.eps", std::string("%!PS-Adobe-3.0 EPSF-3.0\n") + std::string(40, ' '));
    EXPECT_FALSE(g.CanLoadFile(plain));
    EXPECT_THROW(g.LoadFromFile(plain), EInvalidGraphic);
    std::vector<std::uint8_t> broken = EpsAround(ReadBytes(tif), "%!PS\n");
    broken[20] = 0xFF, broken[21] = 0xFF, broken[22] = 0xFF;
    EXPECT_THROW(g.LoadFromFile(dir.Write("c.eps", broken)), EInvalidGraphic);
}

}  // namespace
