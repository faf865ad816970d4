// pic_graphic_test.cpp — the PIC codec: round trips of every writer kind, the block and item
// layout, palettes, lines past the picture and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/pic/pic_graphic.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace {

using testing_support::AppendBytes;
using testing_support::BytesToString;

// Checks the codec from both sides: pictures are written and read back, files from the writer are
// compared byte by byte, and hand-built byte sequences are fed to the reader. The helpers supply
// bitmaps with a known pattern and headers to which each test appends its own blocks, so the
// expected pixels can be worked out by hand. Index comparison is kept apart from colour
// comparison, because some conversions keep one and not the other. Files go into a temporary
// folder made by each test.
void ExpectSameIndexes(const TBitmap& a, const TBitmap& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.PixelIndex(x, y), b.PixelIndex(x, y)) << x << "," << y;
}

// The shared pattern, with six colours in a 24-bit picture (the 8-bit file holds them all).
std::unique_ptr<TBitmap> Pattern(TPixelFormat format, int w, int h) {
    auto holder = PatternBitmap(format, w, h);
    if (format == pf24bit)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // v mod 3 and v mod 2 vary independently, which gives the six colours: three reds
                // (0, 120, 240) times two greens (0, 200).
                const int v = (x / 3 + y * 7 + (x * y) % 5) & 255;
                holder->SetPixelColor(x, y, RGB(v % 3 * 120, v % 2 * 200, 40));
            }
    return holder;
}

// A header of `w` x `h` with the plane byte and a palette of `palette` bytes.
std::vector<std::uint8_t> Header(int w, int h, int planeInfo, const std::vector<std::uint8_t>& palette = {}) {
    // The result is always 17 bytes plus the palette. The block count is left out, so a test must
    // append it before any block.
    std::vector<std::uint8_t> d{0x34,
                                0x12,
                                static_cast<std::uint8_t>(w & 0xFF),
                                static_cast<std::uint8_t>(w >> 8),
                                static_cast<std::uint8_t>(h & 0xFF),
                                static_cast<std::uint8_t>(h >> 8),
                                0,
                                0,
                                0,
                                0,
                                static_cast<std::uint8_t>(planeInfo),
                                0xFF,
                                'L',
                                0,
                                0,
                                static_cast<std::uint8_t>(palette.size() & 0xFF),
                                static_cast<std::uint8_t>(palette.size() >> 8)};
    for (std::uint8_t v : palette) d.push_back(v);
    return d;
}

// The grey palette of 8-bit files: entry i = i mod 64 in every channel.
std::vector<std::uint8_t> GreyPalette() {
    std::vector<std::uint8_t> p;
    // Repeats after 63 because palette channels hold 6 bits: entries 0 and 64 are both black.
    for (int i = 0; i < 256; ++i) p.insert(p.end(), 3, static_cast<std::uint8_t>(i & 63));
    return p;
}

}  // namespace

TEST(PicWriter, EveryKindRoundTrips) {
    TempDir dir;
    struct Case {
        TPixelFormat format;
        int kind;  // 0: the picture class chooses
        TPixelFormat loaded;
        bool sameIndexes;
        int tolerance;
    };
    // A tolerance of 4 leaves room for colours rounded to 6 bits and back; 255 switches the colour
    // comparison off, as EGA codes are too coarse for it. The 24-bit picture has no indexes to
    // compare.
    const Case cases[] = {
        {pf1bit, 0, pf1bit, true, 0},
        {pf4bit, 0, pf8bit, true, 4},
        {pf8bit, 0, pf8bit, true, 4},
        {pf24bit, 0, pf8bit, false, 4},
        {pf4bit, kPic16Colours, pf8bit, true, 255},
        {pf8bit, kPic16Colours, pf8bit, false, 255},  // only bits 0..3 of the indexes are written
        {pf1bit, kPic256Colours, pf8bit, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " kind " << c.kind);
        // 9000 bytes a line does not fit one block; odd widths leave unused bits.
        for (int width : {37, 9000}) {
            // With 5 rows of 9000 bytes each line is split over two blocks, so the reader has to
            // join them.
            const auto source = Pattern(c.format, width, 5);
            const std::string path = dir / "out.pic";
            if (c.kind == 0) {
                TPICGraphic out;
                out.Assign(source.get());
                out.SaveToFile(path);
            } else {
                TPICGraphics codec;
                // Calls the codec directly, because the picture class never chooses the 16-colour
                // kind, nor 256 colours for a 1-bit picture.
                codec.WritePIC(path, *source, c.kind);
            }
            TPICGraphic in;
            in.LoadFromFile(path);
            // Must stop the test here, since the checks below use the bitmap.
            ASSERT_NE(in.Bitmap(), nullptr);
            EXPECT_EQ(in.Bitmap()->PixelFormat(), c.loaded);
            if (c.sameIndexes) ExpectSameIndexes(*in.Bitmap(), *source);
            if (c.tolerance < 255) {
                EXPECT_TRUE(SameImage(BitmapToRgb(*source), *in.Bitmap(), c.tolerance));
            }
            if (c.kind == kPic16Colours && c.format == pf8bit) {
                // Shows that the four planes carry the low four bits unchanged, although the full
                // indexes differ.
                EXPECT_EQ(in.Bitmap()->PixelIndex(3, 0), source->PixelIndex(3, 0) & 15);
            }
        }
    }
}

TEST(PicWriter, LayoutOfTheFile) {
    TempDir dir;
    TPICGraphics codec;
    {
        // A 1 x 2 picture is stored bottom pixel first.
        TBitmap b(1, 2, pf8bit);
        b.SetPixelIndex(0, 0, 10);
        b.SetPixelIndex(0, 1, 20);
        codec.WritePIC(dir / "a.pic", b, kPic256Colours);
        const auto d = ReadBytes(dir / "a.pic");
        // Header, palette, block count, block header and two single bytes: 794 in all.
        ASSERT_EQ(d.size(), 17u + 768 + 2 + 5 + 2);
        EXPECT_EQ(d[10], 0x08);
        EXPECT_EQ(d[12], 'L');
        const std::size_t blocks = 17 + 768;
        EXPECT_EQ(d[blocks], 1);
        // The block size 7 counts its own 5 header bytes and the 2 items; then come the unpacked
        // count 2, the marker, and the bottom pixel 20 before the top pixel 10.
        EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + blocks + 2, d.end()),
                  (std::vector<std::uint8_t>{7, 0, 2, 0, 0x81, 20, 10}));
    }
    {
        // 7, 7, 7, 9: the run item holds two, the run's last byte stands alone; the marker
        // byte itself is written as a run of one.
        TBitmap b(5, 1, pf8bit);
        const int v[] = {7, 7, 7, 9, 0x81};
        for (int x = 0; x < 5; ++x) b.SetPixelIndex(x, 0, v[x]);
        codec.WritePIC(dir / "b.pic", b, kPic256Colours);
        const auto d = ReadBytes(dir / "b.pic");
        // Skips the header, the palette, the block count and the block header, so only the packed
        // items are compared.
        const std::size_t items = 17 + 768 + 2 + 5;
        EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + items, d.end()),
                  (std::vector<std::uint8_t>{0x81, 2, 7, 7, 9, 0x81, 1, 0x81}));
    }
    {
        // Kind 2: four bottom-up planes, each in its own block, and 16 EGA codes.
        TBitmap b(8, 1, pf4bit);
        b.SetPalette({clBlack, clWhite, RGB(128, 128, 128), RGB(200, 0, 90)});
        // The indexes 1, 2 and 3 are binary 01, 10 and 11, so the first two planes get different
        // bit patterns.
        b.SetPixelIndex(0, 0, 1);
        b.SetPixelIndex(1, 0, 2);
        b.SetPixelIndex(2, 0, 3);
        codec.WritePIC(dir / "c.pic", b, kPic16Colours);
        const auto d = ReadBytes(dir / "c.pic");
        EXPECT_EQ(d[10], 0x31);
        // White sets all six bits. The middle grey reaches only the two-thirds bits, 0x07. Red 200
        // sets both red bits, 0x24, and blue 90 the one-third bit, 0x08.
        EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + 17, d.begin() + 21),
                  (std::vector<std::uint8_t>{0, 0x3F, 0x07, 0x24 | 0x08}));
        // The count follows 17 header bytes and 16 codes. There is one block per plane, even for
        // planes without a set bit.
        EXPECT_EQ(d[33], 4);             // blocks
        EXPECT_EQ(d[35 + 5], 0xA0);      // plane 0: pixels 0 and 2
        // The first block takes 6 bytes, a 5-byte header and one line byte, so the second plane's
        // line byte lies 6 further on.
        EXPECT_EQ(d[35 + 6 + 5], 0x60);  // plane 1: pixels 1 and 2
    }
}

TEST(PicReader, ItemsPalettesAndPlanes) {
    TempDir dir;
    TPICGraphics codec;
    {
        // A 16-bit count of 300 runs over many lines of a narrow picture.
        auto d = Header(4, 100, 0x08, GreyPalette());
        // One block of 0x0130 = 304 bytes with marker 0x55: a long item of 0x012C = 300 nines,
        // then a short item of four 40s. The block size is 0, as the reader does not use it.
        AppendBytes(d, {1, 0, 0, 0, 0x30, 0x01, 0x55, 0x55, 0, 0x2C, 0x01, 9, 0x55, 4, 40});
        TBitmap b;
        ASSERT_TRUE(codec.ReadPIC(dir.Write("a.pic", BytesToString(d)), b)) << codec.ErrorText;
        EXPECT_EQ(b.PixelIndex(0, 99), 9);   // bottom line first
        // 300 bytes fill 75 lines of 4, from row 99 up to row 25.
        EXPECT_EQ(b.PixelIndex(3, 25), 9);   // the 300th byte
        EXPECT_EQ(b.PixelIndex(0, 24), 40);  // the next item
        // The data ends after row 24, so the rows above are never placed and read as 0.
        EXPECT_EQ(b.PixelIndex(0, 23), 0);
        // 40 of 63 corresponds to 161.9 of 255.
        EXPECT_EQ(b.PixelColor(0, 24), RGB(162, 162, 162));  // 40 of the 6-bit scale
    }
    {
        // 16 colours with EGA codes: $3F is 48 in each channel, $07 is 32.
        std::vector<std::uint8_t> codes(16, 0);
        codes[1] = 0x3F;
        codes[2] = 0x07;
        auto d = Header(8, 1, 0x31, codes);
        // The plane bytes are binary 11000000 and 01000000, then two of zeros: pixel 0 has only
        // bit 0 and gives index 1, pixel 1 has bits 0 and 1 and gives 3.
        AppendBytes(d, {1, 0, 9, 0, 4, 0, 0x81, 0xC0, 0x40, 0, 0});  // planes 0..3 of one line
        TBitmap b;
        ASSERT_TRUE(codec.ReadPIC(dir.Write("e.pic", BytesToString(d)), b)) << codec.ErrorText;
        EXPECT_EQ(b.PixelIndex(0, 0), 1);
        EXPECT_EQ(b.PixelIndex(1, 0), 3);
        // The codec keeps the 6-bit values, while the bitmap's colours are scaled to 0..255, so 48
        // shows up as 194 below.
        EXPECT_EQ(codec.Palette[1], (RGBTriple{48, 48, 48}));
        EXPECT_EQ(codec.Palette[2], (RGBTriple{32, 32, 32}));
        EXPECT_EQ(b.PixelColor(0, 0), RGB(194, 194, 194));
    }
}

TEST(PicReader, LinesBeyondThePictureAreNotWritten) {
    TempDir dir;
    TPICGraphics codec;
    // 2 x 2 at 8 bits, but the block unpacks to 5 lines.
    auto d = Header(2, 2, 0x08, GreyPalette());
    // Bytes 1 and 2 fill the bottom row and 3 and 4 the top one; decoding then stops before 5 is
    // read.
    AppendBytes(d, {1, 0, 0, 0, 10, 0, 0x81, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TBitmap b;
    ASSERT_TRUE(codec.ReadPIC(dir.Write("a.pic", BytesToString(d)), b)) << codec.ErrorText;
    EXPECT_EQ(b.PixelIndex(0, 1), 1);
    EXPECT_EQ(b.PixelIndex(1, 0), 4);

    // Four planes of 1 x 1 followed by a fifth and a long run in a second block.
    auto p = Header(8, 1, 0x31, std::vector<std::uint8_t>(16, 0));
    AppendBytes(p, {2,    0, 0, 0,    5,    0,    0x81, 0x80, 0x00, 0x80, 0x00,
                    0xFF, 0, 0, 0xE8, 0x03, 0x81, 0,    0xE8, 0x03, 0xFF});
    TBitmap q;
    ASSERT_TRUE(codec.ReadPIC(dir.Write("p.pic", BytesToString(p)), q)) << codec.ErrorText;
    // The first and third plane bytes are 0x80, which sets bits 0 and 2 of the leftmost pixel: 1 +
    // 4 = 5. The fifth byte and the second block change nothing.
    EXPECT_EQ(q.PixelIndex(0, 0), 5);
}

TEST(PicReader, DamagedFilesFailCleanly) {
    TempDir dir;
    auto good = Header(2, 1, 0x08, GreyPalette());
    // One block of two bytes made by a single run item, 0x81, 2, 9. The damaged versions below are
    // cut or altered copies of this file, or have headers of their own.
    AppendBytes(good, {1, 0, 0, 0, 2, 0, 0x81, 0x81, 2, 9});
    auto badMagic = good;
    badMagic[0] = 0x35;
    // 771 bytes are 257 whole triples, one more than a palette may have.
    auto bigPalette = Header(2, 1, 0x08, std::vector<std::uint8_t>(771, 0));
    auto palettePastEnd = Header(2, 1, 0x08);
    // Claims 0x0300 = 768 palette bytes, an allowed size, in a file that ends right after the
    // header.
    palettePastEnd[15] = 0x00, palettePastEnd[16] = 0x03;
    auto huge = Header(65535, 65535, 0x08);
    AppendBytes(huge, {1, 0, 0, 0, 0xFF, 0xFF, 0x81, 0x81, 0, 0xFF, 0xFF, 1});
    auto cutItem = good;
    // Removes the run's count and value, so the file ends on the item's marker byte.
    cutItem.resize(cutItem.size() - 2);
    auto cutBlock = good;
    // Leaves the block count and the block size but takes away the unpacked count and everything
    // after it.
    cutBlock.resize(cutBlock.size() - 6);
    // 0x24 means 3 planes of 4 bits, a combination that matches none of the reader's layouts.
    auto layout = Header(2, 1, 0x24);
    AppendBytes(layout, {0, 0});
    auto noWidth = Header(0, 1, 0x08);
    AppendBytes(noWidth, {0, 0});

    // A null error means that the exact wording is not fixed; the test then asks only for some
    // text.
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "Not a PIC file, or header read error."},
        {"header cut", BytesToString(good).substr(0, 16), "Not a PIC file, or header read error."},
        {"magic", BytesToString(badMagic), "Not a PIC file, or header read error."},
        {"palette above 768", BytesToString(bigPalette), "PIC file palette invalid."},
        {"palette past the end", BytesToString(palettePastEnd), "PIC file palette invalid."},
        {"oversized", BytesToString(huge), nullptr},
        {"item cut", BytesToString(cutItem), nullptr},
        {"block header cut", BytesToString(cutBlock), nullptr},
        {"layout", BytesToString(layout), nullptr},
        {"no width", BytesToString(noWidth), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("bad.pic", c.bytes);
        TPICGraphics codec;
        // Starts with another size and format, so the checks below prove that a failed read really
        // resets the target.
        TBitmap b(3, 3, pf24bit);
        EXPECT_FALSE(codec.ReadPIC(path, b));
        EXPECT_EQ(b.Width(), 1);
        EXPECT_EQ(b.PixelFormat(), pf8bit);
        if (c.error) {
            EXPECT_EQ(codec.ErrorText, c.error);
        } else {
            EXPECT_FALSE(codec.ErrorText.empty());
        }
        TPICGraphic g;
        // The same file must also fail through the picture class, which raises an exception where
        // the codec returns false.
        EXPECT_THROW(g.LoadFromFile(path), EInvalidGraphic);
    }
    TPICGraphics codec;
    TBitmap b;
    // The undamaged file has to decode, otherwise the failures above could come from the shared
    // bytes and not from the damage.
    ASSERT_TRUE(codec.ReadPIC(dir.Write("good.pic", BytesToString(good)), b));
    EXPECT_EQ(b.PixelIndex(0, 0), 9);
    EXPECT_EQ(b.PixelIndex(1, 0), 9);
}

TEST(PicPicture, EmptyAndOtherNames) {
    TempDir dir;
    TPICGraphic g;
    EXPECT_TRUE(g.Empty());
    EXPECT_EQ(g.Height(), 0);
    // Saving without a picture neither throws nor creates a file.
    g.SaveToFile(dir / "none.pic");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pic"));
    TBitmap b(2, 2, pf8bit);
    TPICGraphics codec;
    codec.WritePIC(dir / "a.PIC", b, kPic256Colours);
    std::filesystem::copy_file(dir / "a.PIC", dir / "a.pcx");
    // The bytes are a valid PIC file, so only the extension can be the reason that the width stays
    // 0. The same content then loads under its upper-case name.
    g.LoadFromFile(dir / "a.pcx");
    EXPECT_EQ(g.Width(), 0);
    g.LoadFromFile(dir / "a.PIC");
    EXPECT_EQ(g.Width(), 2);
    TMemoryStream stream;
    EXPECT_THROW(g.SaveToStream(stream), EInvalidGraphic);
}
