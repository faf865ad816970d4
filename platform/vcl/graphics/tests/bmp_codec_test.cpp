// bmp_codec_test.cpp — BMP reading against ImageMagick's decode of the files it writes,
// hand-made files for the header forms it does not write, damaged files, and round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/bmp_codec.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

using namespace testing_support;

namespace {

// A PPM of the given size whose pixels take `colours` distinct values in a fixed
// pseudo-random pattern, so that every row and column differs.
std::string PatternPpm(int w, int h, int colours, unsigned seed = 7) {
    // The seed is fixed and the standard defines this generator's sequence, so the same arguments
    // give the same picture on every run.
    std::mt19937 rng(seed);
    std::vector<std::array<std::uint8_t, 3>> table;
    for (int i = 0; i < colours; ++i)
        table.push_back({static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                         static_cast<std::uint8_t>(rng())});
    // A two-colour picture uses pure black and white, so that turning it into a bilevel file loses
    // nothing.
    if (colours == 2) table = {{{0, 0, 0}}, {{255, 255, 255}}};
    // The binary PPM header: size, then the largest channel value, then one line break directly
    // before the red, green, blue bytes.
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int i = 0; i < w * h; ++i) {
        // The remainder needs at least one colour in the table; `colours` must not be 0.
        const auto& c = table[rng() % colours];
        s.append(reinterpret_cast<const char*>(c.data()), 3);
    }
    return s;
}

// Exceptions from the load reach the calling test. The caller has to hold the returned pointer for
// as long as it uses a reference to the bitmap.
std::unique_ptr<TBitmap> LoadBmp(const std::string& path) {
    auto b = std::make_unique<TBitmap>();
    b->LoadFromFile(path);
    return b;
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    return ReadBytes(path);
}

// Overwrites two bytes in little-endian order. The vector must already reach past at + 1, as
// nothing is appended or checked.
void PutU16(std::vector<std::uint8_t>& v, std::size_t at, unsigned x) {
    v[at] = static_cast<std::uint8_t>(x);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}
void PutU32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}
std::uint32_t GetU32(const std::vector<std::uint8_t>& v, std::size_t at) {
    // The top byte is widened to unsigned before the shift, because shifting an int by 24 could
    // run into its sign bit.
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (std::uint32_t(v[at + 3]) << 24);
}

// One file for ImageMagick to write and what must come of it: the first fields shape the generated
// source picture, the options and output prefix choose the BMP variant, and the last two give the
// expected pixel format and the difference allowed per comparison.
struct ImCase {
    const char* name;
    int width, height, colours;
    std::vector<std::string> options;  // before the output name
    const char* output;                // with its format prefix
    TPixelFormat format;
    int tolerance;
};

}  // namespace

TEST(BmpRead, MatchesImageMagickForEveryDepthItWrites) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    // The colour counts steer the depth: 40 colours need 8 bits, 12 fit into 4, and 2 into 1. The
    // prefix picks the header generation, BMP2 being the 12-byte OS/2 form.
    const ImCase cases[] = {
        {"24-bit odd width", 7, 5, 200, {"-type", "TrueColor"}, "BMP3:", pf24bit, 0},
        {"24-bit width 1", 1, 3, 3, {"-type", "TrueColor"}, "BMP3:", pf24bit, 0},
        {"8-bit palette", 13, 6, 40, {"-type", "Palette"}, "BMP3:", pf8bit, 0},
        {"8-bit RLE", 21, 9, 5, {"-type", "Palette", "-compress", "RLE"}, "BMP3:", pf8bit, 0},
        {"4-bit palette", 9, 7, 12, {"-type", "Palette"}, "BMP3:", pf4bit, 0},
        {"1-bit", 19, 4, 2, {"-type", "Bilevel"}, "BMP3:", pf1bit, 0},
        {"16-bit 5-6-5 V5 header", 11, 5, 50, {"-define", "bmp:subtype=RGB565"}, "BMP:", pf16bit, 0},
        {"32-bit with alpha V5 header",
         6,
         4,
         30,
         {"-alpha", "on", "-type", "TrueColorAlpha"},
         "BMP:",
         pf32bit,
         0},
        {"OS/2 1.x 24-bit", 5, 3, 30, {"-type", "TrueColor"}, "BMP2:", pf24bit, 0},
        {"OS/2 1.x 8-bit", 10, 3, 30, {"-type", "Palette"}, "BMP2:", pf8bit, 0},
    };
    TempDir dir;
    for (const ImCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ppm =
            dir.Write(std::string(c.name) + ".ppm", PatternPpm(c.width, c.height, c.colours));
        const std::string bmp = dir / (std::string(c.name) + ".bmp");
        std::vector<std::string> args = {ppm};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(std::string(c.output) + bmp);
        ASSERT_TRUE(MakeWithImageMagick(args));
        // The reference is decoded from the BMP, not from the PPM. What the 5-6-5 file lost when
        // it was written is then lost on both sides, and a tolerance of 0 still holds.
        const auto reference = ReferenceDecode(bmp);
        ASSERT_TRUE(reference.has_value());
        auto loaded = LoadBmp(bmp);
        TBitmap& b = *loaded;
        EXPECT_EQ(b.PixelFormat(), c.format);
        EXPECT_TRUE(SameImage(*reference, b, c.tolerance));
    }
}

TEST(BmpRead, RleRunsAndDeltasAgainstImageMagick) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    // Long single-colour runs and scattered pixels give encoded and absolute runs.
    TempDir dir;
    const std::string bmp = dir / "runs.bmp";
    // The red rectangle is 271 pixels wide and the white rows 300. A run's count is one byte, at
    // most 255, so one colour has to continue over several runs.
    ASSERT_TRUE(MakeWithImageMagick({"-size", "300x7", "xc:white", "-fill", "red", "-draw",
                                     "rectangle 10,1 280,3", "-fill", "blue", "-draw", "point 5,5", "-draw",
                                     "point 7,5", "-type", "Palette", "-compress", "RLE", "BMP3:" + bmp}));
    const auto bytes = Bytes(bmp);
    // Offset 30 is the compression field, 14 bytes of file header plus 16, and 1 means RLE8.
    // Without this check an uncompressed file would pass and test nothing of the run decoder.
    ASSERT_EQ(GetU32(bytes, 30), 1u) << "ImageMagick did not write RLE8";
    auto loaded = LoadBmp(bmp);
    TBitmap& b = *loaded;
    EXPECT_TRUE(SameImage(*ReferenceDecode(bmp), b));
}

namespace {

// A small bitmap file made by hand: header of `headerSize` bytes (12, 40, 64 or 108 …),
// `bits` per pixel, optional masks and palette, the pixel bytes given bottom-up unless
// topDown.
std::vector<std::uint8_t> MakeDib(int headerSize, int w, int h, int bits, std::uint32_t compression,
                                  const std::vector<std::uint32_t>& masksAfterHeader,
                                  const std::vector<std::uint32_t>& masksInHeader,
                                  const std::vector<TColor>& palette, const std::vector<std::uint8_t>& pixels,
                                  bool topDown = false) {
    // Everything starts as zero, so header fields not set below read as 0.
    std::vector<std::uint8_t> v(14 + headerSize, 0);
    v[0] = 'B';
    v[1] = 'M';
    PutU32(v, 14, headerSize);
    // The 12-byte header has only 16-bit sizes and no compression field, so compression,
    // masksInHeader and topDown have no effect in this form.
    if (headerSize == 12) {
        PutU16(v, 18, w);
        PutU16(v, 20, h);
        PutU16(v, 22, 1);
        PutU16(v, 24, bits);
    } else {
        PutU32(v, 18, w);
        // A negative height marks rows stored from the top down; the cast writes it in two's
        // complement, -2 as 0xFFFFFFFE.
        PutU32(v, 22, topDown ? static_cast<std::uint32_t>(-h) : h);
        PutU16(v, 26, 1);
        PutU16(v, 28, bits);
        PutU32(v, 30, compression);
        // The number of colours used, at 14 + 32. The reader needs it to know where a short colour
        // table ends.
        PutU32(v, 46, static_cast<std::uint32_t>(palette.size()));
        // Masks inside the header start right after its first 40 bytes, at offset 54, so
        // headerSize must leave room for them.
        for (std::size_t i = 0; i < masksInHeader.size(); ++i) PutU32(v, 14 + 40 + 4 * i, masksInHeader[i]);
    }
    for (std::uint32_t m : masksAfterHeader)
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(m >> (8 * i)));
    // Table entries run blue, green, red, with a fourth zero byte in all but the 12-byte header
    // form, whose entries are three bytes long.
    for (TColor c : palette) {
        v.push_back(GetBValue(c));
        v.push_back(GetGValue(c));
        v.push_back(GetRValue(c));
        if (headerSize != 12) v.push_back(0);
    }
    // The pixel offset is the size reached so far, so it has to be taken before the pixels are
    // appended; the total size at offset 2 has to be taken after.
    PutU32(v, 10, static_cast<std::uint32_t>(v.size()));
    v.insert(v.end(), pixels.begin(), pixels.end());
    PutU32(v, 2, static_cast<std::uint32_t>(v.size()));
    return v;
}

// Hands the bytes straight to the decoder without a stream. A decoding error passes through to the
// test.
std::unique_ptr<TBitmap> Decode(const std::vector<std::uint8_t>& file) {
    auto b = std::make_unique<TBitmap>();
    DecodeBmpFile(file.data(), file.size(), *b);
    return b;
}

}  // namespace

TEST(BmpRead, HandMadeHeaderForms) {
    // 2 x 2 pixels: top row red, green; bottom row blue, white. Bottom-up rows first.
    const std::vector<std::uint8_t> rgb24 = {255, 0, 0,   255, 255, 255, 0, 0,   // bottom: blue, white, pad
                                             0,   0, 255, 0,   255, 0,   0, 0};  // top: red, green, pad
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    std::vector<std::uint8_t> topDown24 = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    // 16 bits with 4-4-4 masks (0x0F00 red, 0x00F0 green, 0x000F blue).
    std::vector<std::uint8_t> px444 = {0x0F, 0x00, 0xFF, 0x0F,   // bottom: blue, white
                                       0x00, 0x0F, 0xF0, 0x00};  // top: red, green
    // 32 bits with masks in an unusual order: red 0xFF, green 0xFF00, blue 0xFF0000.
    std::vector<std::uint8_t> px32 = {0, 0, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0};
    // All forms describe the same four pixels, so one set of checks serves them all. In the 4-4-4
    // data the bytes 0x0F, 0x00 make the word 0x000F, full blue, and 0xFF, 0x0F make 0x0FFF,
    // white.
    const Case cases[] = {
        {"OS/2 1.x header", MakeDib(12, 2, 2, 24, 0, {}, {}, {}, rgb24)},
        {"OS/2 2.x 64-byte header", MakeDib(64, 2, 2, 24, 0, {}, {}, {}, rgb24)},
        {"V4 108-byte header", MakeDib(108, 2, 2, 24, 0, {}, {}, {}, rgb24)},
        {"top-down rows", MakeDib(40, 2, 2, 24, 0, {}, {}, {}, topDown24, true)},
        {"16-bit 4-4-4 bit fields", MakeDib(40, 2, 2, 16, 3, {0x0F00, 0x00F0, 0x000F}, {}, {}, px444)},
        {"32-bit swapped bit fields in a V4 header",
         MakeDib(108, 2, 2, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000}, {}, px32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bp = Decode(c.file);
        TBitmap& b = *bp;
        ASSERT_EQ(b.Width(), 2);
        ASSERT_EQ(b.Height(), 2);
        // Pure colours are expected from the 4-bit channels too, so their largest value, 15, must
        // widen to 255 and not to 240.
        EXPECT_EQ(b.PixelColor(0, 0), clRed);
        EXPECT_EQ(b.PixelColor(1, 0), clLime);
        EXPECT_EQ(b.PixelColor(0, 1), clBlue);
        EXPECT_EQ(b.PixelColor(1, 1), clWhite);
    }
}

TEST(BmpRead, PaletteSizeComesFromColoursUsed) {
    // An 8-bit file with a 3-entry colour table; the pixels follow it directly.
    const std::vector<std::uint8_t> px = {2, 1, 0, 0};  // one row of 3 + pad
    // The table takes 12 bytes, so the pixels begin at 14 + 40 + 12 = 66. A reader that assumed
    // 256 entries would run past the end of this file.
    auto bp = Decode(MakeDib(40, 3, 1, 8, 0, {}, {}, {clRed, clLime, clBlue}, px));
    TBitmap& b = *bp;
    EXPECT_EQ(b.Palette().size(), 3u);
    EXPECT_EQ(b.PixelColor(0, 0), clBlue);
    EXPECT_EQ(b.PixelColor(1, 0), clLime);
    EXPECT_EQ(b.PixelColor(2, 0), clRed);
}

TEST(BmpRead, RleRunsPastTheRowOrBitmapAreCutOff) {
    const std::vector<TColor> pal = {clBlack, clRed, clLime};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> rle;
        std::vector<TColor> expected;  // 4 x 2, top row first
    };
    const TColor K = clBlack, R = clRed, G = clLime;
    // Rows are filled from the bottom. In the first case 200 reds fill the four pixels of the
    // bottom row and the rest is dropped, not carried upwards; after the end of line two limes
    // open the top row. In the third, the delta moves 1 right and 9 up, so the five limes land
    // nowhere. Pixels not reached stay at index 0, black.
    const Case cases[] = {
        {"run longer than the row", {200, 1, 0, 0, 2, 2, 0, 1}, {G, G, K, K, R, R, R, R}},
        {"absolute run longer than the row", {0, 6, 1, 2, 1, 2, 1, 2, 0, 1}, {K, K, K, K, R, G, R, G}},
        {"delta beyond the bitmap then more data", {1, 1, 0, 2, 1, 9, 5, 2, 0, 1}, {K, K, K, K, R, K, K, K}},
        {"end of line past the last row", {0, 0, 0, 0, 0, 0, 4, 1}, {K, K, K, K, K, K, K, K}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bp = Decode(MakeDib(40, 4, 2, 8, 1, {}, {}, pal, c.rle));
        TBitmap& b = *bp;
        // Turns the flat index into column and row: pixel 5 is column 1 of row 1.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(b.PixelColor(i % 4, i / 4), c.expected[i]) << "pixel " << i;
    }
}

TEST(BmpRead, DamagedFilesRaiseInvalidGraphic) {
    const std::vector<std::uint8_t> px24(8 * 2, 0);
    // The sound file has 14 + 40 + 16 = 70 bytes. The cuts leave nothing, the signature alone, one
    // byte less than the file header, part of the info header, one byte less than both headers,
    // and all but the last pixel byte.
    const auto good = MakeDib(40, 2, 2, 24, 0, {}, {}, {}, px24);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    std::vector<Case> cases;
    for (std::size_t cut :
         {std::size_t(0), std::size_t(2), std::size_t(13), std::size_t(20), std::size_t(53), good.size() - 1})
        cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + cut)});
    {
        auto f = good;
        PutU32(f, 18, 0x7FFFFFFF);  // width
        PutU32(f, 22, 0x7FFFFFFF);  // height
        cases.push_back({"huge size", f});
    }
    {
        auto f = good;
        // Each side fits its field easily, but 70000 * 70000 is 4.9 billion, which wraps to about
        // 605 million in 32-bit arithmetic. The product has to be formed in a wider type to be
        // refused.
        PutU32(f, 18, 70000);
        PutU32(f, 22, 70000);
        cases.push_back({"size above the pixel cap but within 32 bits", f});
    }
    {
        auto f = good;
        // Only the height may be negative, where it means top-down rows; a negative width has no
        // meaning.
        PutU32(f, 18, static_cast<std::uint32_t>(-2));
        cases.push_back({"negative width", f});
    }
    {
        auto f = good;
        PutU16(f, 28, 7);
        cases.push_back({"7 bits per pixel", f});
    }
    {
        auto f = good;
        PutU32(f, 14, 0x10000);
        cases.push_back({"header longer than the file", f});
    }
    {
        // After a run of four pixels, the absolute run announces three indexes but only one byte
        // follows.
        auto f = MakeDib(40, 4, 2, 8, 1, {}, {}, {clRed}, {4, 0, 0, 3, 1});
        cases.push_back({"RLE absolute run cut short", f});
    }
    {
        // One run fills the bottom row, then the data stops with the top row still to come and no
        // end marker.
        auto f = MakeDib(40, 4, 2, 8, 1, {}, {}, {clRed}, {4, 0});
        cases.push_back({"RLE without end of bitmap", f});
    }
    {
        auto f = MakeDib(40, 2, 2, 8, 0, {}, {}, std::vector<TColor>(256, clRed), {});
        // 256 entries need 1024 bytes; 100 bytes hold only 25 of them.
        f.resize(14 + 40 + 100);
        cases.push_back({"colour table cut short", f});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream s;
        // An empty vector may return a null data pointer, so the empty file is left as an empty
        // stream.
        if (!c.file.empty()) s.WriteBuffer(c.file.data(), static_cast<std::int32_t>(c.file.size()));
        s.SetPosition(0);
        TBitmap b;
        try {
            b.LoadFromStream(s);
            // Records the failure and goes on, so the remaining damaged files are still tried. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()), "");
        }
    }
}

TEST(BmpRead, TruncatedFileNamesTheClassLibraryText) {
    const auto good = MakeDib(40, 2, 2, 24, 0, {}, {}, {}, std::vector<std::uint8_t>(16, 0));
    const std::vector<std::uint8_t> cut(good.begin(), good.end() - 3);
    TBitmap b;
    try {
        DecodeBmpFile(cut.data(), cut.size(), b);
        FAIL();
    } catch (const EInvalidGraphic& e) {
        // Compares the whole message text, so rewording it in the decoder breaks this test.
        EXPECT_EQ(e.Message, "Bitmap image is not valid");
    }
}

TEST(BmpWrite, RoundTripsEveryFormatAndImageMagickReadsIt) {
    TempDir dir;
    // Without ImageMagick the test still runs and checks the library's own round trip; only the
    // outside comparison is left out.
    const bool haveIm = ToolAvailable(kImageMagick);
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        // The widths vary the row padding: at 24 bits, 3 pixels make 9 bytes and need 3 more,
        // while 5 pixels make 15 and need 1.
        for (int w : {1, 3, 5, 17}) {
            SCOPED_TRACE(std::to_string(BitsPerPixelOf(f)) + " bits, width " + std::to_string(w));
            TBitmap b(w, 3, f);
            std::mt19937 rng(w * 31 + f);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) b.SetPixelColor(x, y, RGB(rng() & 255, rng() & 255, rng() & 255));
            const std::string path = dir / ("rt" + std::to_string(f) + "_" + std::to_string(w) + ".bmp");
            b.SaveToFile(path);
            TBitmap back;
            back.LoadFromFile(path);
            EXPECT_EQ(back.PixelFormat(), f);
            // Compares with what b holds, not with the random colours, since the narrower formats
            // already changed those when the pixels were set.
            EXPECT_TRUE(SameImage(BitmapToRgb(b), back));
            if (haveIm) {
                const auto ref = ReferenceDecode(path);
                ASSERT_TRUE(ref.has_value());
                // Five bits can be widened to eight in more than one way, so the 15- and 16-bit
                // files are allowed a difference of 8, about one five-bit step.
                EXPECT_TRUE(SameImage(BitmapToRgb(b), *ref, f == pf15bit || f == pf16bit ? 8 : 0));
            }
        }
    }
}

TEST(BmpWrite, EmptyBitmapRoundTrips) {
    TBitmap b(0, 4, pf8bit);
    TMemoryStream s;
    b.SaveToStream(s);
    s.SetPosition(0);
    // Starts as a 3 x 3 picture of 24 bits, so that both the empty size and the 8-bit format must
    // come from the file.
    TBitmap back(3, 3);
    back.LoadFromStream(s);
    EXPECT_TRUE(back.Empty());
    EXPECT_EQ(back.PixelFormat(), pf8bit);
}

TEST(BmpRead, StreamStopsAtTheFilesOwnSize) {
    TBitmap b(2, 2);
    b.SetPixelColor(0, 0, clRed);
    TMemoryStream s;
    b.SaveToStream(s);
    const std::int64_t first = s.Size();
    const char tail[] = "more data";
    s.WriteBuffer(tail, sizeof tail);
    s.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(s);
    // The stream has to stand at the first byte after the picture, so that whatever follows it in
    // the same stream can be read next.
    EXPECT_EQ(s.Position(), first);
    EXPECT_EQ(back.PixelColor(0, 0), clRed);
}

TEST(BmpRead, MutatedFilesNeverCrash) {
    // Every depth and compression, each file with bytes of its header and data changed at
    // random: a decode either succeeds or raises EInvalidGraphic.
    std::vector<std::vector<std::uint8_t>> seeds;
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap b(5, 3, f);
        TMemoryStream s;
        b.SaveToStream(s);
        seeds.push_back(s.Bytes());
    }
    // Three pixels of index 1, then an absolute run of four, which goes past the row of 4. Indexes
    // 2 and 3 have no entry in the two-colour table, so the seed strains the reader even before it
    // is changed.
    seeds.push_back(MakeDib(40, 4, 2, 8, 1, {}, {}, {clRed, clBlue}, {3, 1, 0, 4, 1, 2, 3, 0, 0, 0, 0, 1}));
    // The 4-bit run form, compression 2: 3, 0x12 paints indexes 1, 2, 1, and the absolute run
    // unpacks four indexes from the two bytes 0x12 and 0x30.
    seeds.push_back(
        MakeDib(40, 4, 2, 4, 2, {}, {}, {clRed, clBlue}, {3, 0x12, 0, 4, 0x12, 0x30, 0, 0, 0, 1}));
    seeds.push_back(MakeDib(12, 3, 2, 8, 0, {}, {}, {clRed, clBlue}, std::vector<std::uint8_t>(8, 1)));
    std::mt19937 rng(1234);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        // Works on a copy, so that changes do not pile up in the seeds from round to round.
        auto f = seeds[round % seeds.size()];
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = rng() % f.size();
            // About a third of the changes write 0xFF, which turns size fields negative or very
            // large far more often than random bytes would.
            f[at] = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
        }
        // Shortening comes after the changes, because it can leave an empty file and the remainder
        // above needs a size over 0.
        if (rng() % 5 == 0) f.resize(rng() % f.size());
        TBitmap b;
        try {
            DecodeBmpFile(f.data(), f.size(), b);
            ++decoded;
        } catch (const EInvalidGraphic&) {
        }
    }
    // Proves that some changed files still decode; a reader that refused everything would
    // otherwise pass.
    EXPECT_GT(decoded, 0);
}

// Loading from a stream reads plain files (24 or 32 bits, uncompressed, no colour table)
// straight into the rows; it must give what the full reader gives for every such file, damaged
// ones included, and leave the stream where the full reader would.
TEST(BmpRead, StreamLoadOfPlainFilesEqualsTheFullReader) {
    std::vector<std::vector<std::uint8_t>> seeds;
    for (TPixelFormat f : {pf24bit, pf32bit}) {
        // 701 x 1600 at 24 bits spans several of the pieces the rows are read in.
        for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{701, 1600}}) {
            TBitmap b(w, h, f);
            std::mt19937 rng(static_cast<unsigned>(w * 7 + f));
            for (int y = 0; y < h; ++y) {
                auto* row = b.ScanLine(y);
                // Fills whole rows, padding bytes included, because the comparisons below cover
                // the full stride.
                for (int i = 0; i < b.BytesPerLine(); ++i) row[i] = static_cast<std::uint8_t>(rng());
            }
            TMemoryStream s;
            b.SaveToStream(s);
            auto bytes = s.Bytes();
            // Saving to a stream and encoding into memory must give identical bytes.
            EXPECT_EQ(bytes, EncodeBmpFile(b));
            seeds.push_back(bytes);
            // The same rows top-down (negative height, rows in order).
            auto topDown = bytes;
            // Offset 22 is the height field. The rows are then rewritten from offset 54, directly
            // after the 14-byte and 40-byte headers, as these formats have no colour table.
            const std::int32_t negative = -h;
            std::memcpy(&topDown[22], &negative, 4);
            const std::size_t stride = static_cast<std::size_t>(b.BytesPerLine());
            for (int y = 0; y < h; ++y) std::memcpy(&topDown[54 + stride * y], b.ScanLine(y), stride);
            seeds.push_back(topDown);
        }
    }
    // Runs both readers over the same bytes and returns true when they agree on success or
    // failure, on size, format and palette, and on every row byte. It reads the size field of
    // `file`, so that must hold at least 6 bytes.
    auto same = [](const std::vector<std::uint8_t>& file, std::size_t tail) {
        // The stream holds the file and `tail` bytes more, and the full reader is given the same.
        std::vector<std::uint8_t> bytes = file;
        bytes.insert(bytes.end(), tail, 0xAB);
        TBitmap full;
        bool fullOk = true;
        try {
            DecodeBmpFile(bytes.data(), bytes.size(), full);
        } catch (const EInvalidGraphic&) {
            fullOk = false;
        }
        TMemoryStream s;
        s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        s.SetPosition(0);
        TBitmap streamed;
        bool streamOk = true;
        try {
            streamed.LoadFromStream(s);
        } catch (const EInvalidGraphic&) {
            streamOk = false;
        }
        if (fullOk != streamOk) return false;
        // Both readers refusing the file counts as agreement; there is no picture to compare then.
        if (!fullOk) return true;
        if (streamed.Width() != full.Width() || streamed.Height() != full.Height() ||
            streamed.PixelFormat() != full.PixelFormat() || streamed.Palette() != full.Palette())
            return false;
        for (int y = 0; y < full.Height(); ++y)
            if (std::memcmp(streamed.ScanLine(y), full.ScanLine(y),
                            static_cast<std::size_t>(full.BytesPerLine())))
                return false;
        // Behind a file of a right size the stream stops at its end.
        const std::uint32_t declared =
            file[2] | (file[3] << 8) | (file[4] << 16) | (std::uint32_t(file[5]) << 24);
        // The position is checked only when bytes follow and the size field equals the real
        // length; a damaged size field says nothing about where the file ends.
        if (tail && declared == file.size() && s.Position() != static_cast<std::int64_t>(file.size()))
            return false;
        return true;
    };
    for (const auto& seed : seeds) {
        EXPECT_TRUE(same(seed, 0));
        EXPECT_TRUE(same(seed, 9));
        // Lacks just the last byte of the last stored row, which the reader that works in pieces
        // meets only at its very end.
        const std::vector<std::uint8_t> cut(seed.begin(), seed.end() - 1);
        EXPECT_TRUE(same(cut, 0));
    }
    std::mt19937 rng(99);
    for (int round = 0; round < 1500; ++round) {
        constexpr std::size_t kSmall[] = {0, 1, 2, 3, 6, 7, 8, 9};  // the 1 x 1 and 5 x 3 files
        // Seeds go in as bottom-up and top-down pairs, three sizes per format. Indexes 4, 5, 10
        // and 11 are the 701 x 1600 files of over 3 MB each, left out to keep 1500 rounds quick.
        auto f = seeds[kSmall[round % 8]];
        const int changes = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = rng() % std::min<std::size_t>(f.size(), 60);  // mostly the headers
            f[at] = static_cast<std::uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
        }
        // Keeps at least the 14 bytes of the file header, since the comparison reads the size
        // field in it.
        if (rng() % 6 == 0) f.resize(14 + rng() % (f.size() - 14));
        // Stops at the first disagreement; with the fixed seed, the round number is enough to meet
        // the same file again.
        ASSERT_TRUE(same(f, rng() % 2 ? 5 : 0)) << "round " << round;
    }
}
