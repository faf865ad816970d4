// tga_graphic_test.cpp — the TGA codec against ImageMagick's files in every type, depth and
// orientation, round trips, the header alone, packets and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/tga/tga_graphic.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace {

using testing_support::AppendBytes;
using testing_support::BytesToString;

// Builds the 18 header bytes. Two-byte fields are split low byte first, so a width of 640 (0x0280)
// becomes 0x80, 0x02. The ID length and both origins stay 0, so a test that wants an ID patches
// byte 0 afterwards; with no ID, the colour map or pixel data must follow directly.
std::vector<std::uint8_t> Header(int type, int depth, int w, int h, int descriptor, int mapType = 0,
                                 int mapLength = 0, int entrySize = 0, int first = 0) {
    return {0,
            static_cast<std::uint8_t>(mapType),
            static_cast<std::uint8_t>(type),
            static_cast<std::uint8_t>(first & 0xFF),
            static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(mapLength & 0xFF),
            static_cast<std::uint8_t>(mapLength >> 8),
            static_cast<std::uint8_t>(entrySize),
            0,
            0,
            0,
            0,
            static_cast<std::uint8_t>(w & 0xFF),
            static_cast<std::uint8_t>(w >> 8),
            static_cast<std::uint8_t>(h & 0xFF),
            static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(depth),
            static_cast<std::uint8_t>(descriptor)};
}

// Decodes bytes written to a ".tga" file; the bitmap is owned by the result.
std::unique_ptr<TBitmap> Decode(const TempDir& dir, const std::vector<std::uint8_t>& bytes,
                                bool expectOk = true) {
    // The codec is local, so a test that has to look at Palette or Descriptor after decoding
    // creates its own codec instead of calling this.
    auto b = std::make_unique<TBitmap>();
    TTGAGraphics codec;
    // ErrorText is streamed only when the comparison fails, which is after ReadTGA has filled it.
    // A mismatch does not stop the test: the bitmap still comes back, 1 x 1 if the read failed.
    EXPECT_EQ(codec.ReadTGA(dir.Write("t.tga", BytesToString(bytes)), *b), expectOk) << codec.ErrorText;
    return b;
}

}  // namespace

// ImageMagick writes each file and also decodes it for reference, so the test compares two
// decoders on the same bytes, not the reader with the original picture. Without the tool there is
// nothing to compare and the test is skipped.
TEST(TgaReader, MatchesImageMagickInEveryTypeDepthAndOrientation) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    TempDir dir;
    const std::string src = dir / "src.ppm";
    ASSERT_EQ(
        RunTool(kImageMagick, {"-size", "53x19", "gradient:orange-navy", "-swirl", "140", src}).exitCode, 0);
    // The options go between source and output name on the command line. The format is what the
    // reader must produce: 16, 24 and 32 bits a pixel all end as pf24bit, one-byte pixels as
    // pf8bit.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        TPixelFormat format;
        int tolerance;  // grey levels pass through the 6-bit scale; 5-bit channels are rounded alike
    };
    // The tolerances follow from the reader's arithmetic. Grey 128 comes out as 130 after the
    // 6-bit table, and Scale5To8 cuts the fraction, so level 16 gives 131 where rounding would
    // give 132.
    const Case cases[] = {
        {"raw24", {}, pf24bit, 0},
        {"rle24", {"-compress", "RLE"}, pf24bit, 0},
        {"raw32", {"-alpha", "on"}, pf24bit, 0},
        {"rle32", {"-alpha", "on", "-compress", "RLE"}, pf24bit, 0},
        {"raw16", {"-depth", "5"}, pf24bit, 1},
        {"rle16", {"-depth", "5", "-compress", "RLE"}, pf24bit, 1},
        {"mapped", {"-type", "palette"}, pf8bit, 0},
        {"mappedrle", {"-type", "palette", "-compress", "RLE"}, pf8bit, 0},
        {"gray", {"-type", "grayscale"}, pf8bit, 4},
        {"grayrle", {"-type", "grayscale", "-compress", "RLE"}, pf8bit, 4},
        {"topleft", {"-orient", "TopLeft"}, pf24bit, 0},
        {"topright", {"-orient", "TopRight", "-compress", "RLE"}, pf24bit, 0},
        {"bottomright", {"-orient", "BottomRight"}, pf24bit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".tga");
        std::vector<std::string> args{src};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path);
        ASSERT_EQ(RunTool(kImageMagick, args).exitCode, 0);
        TTGAGraphic g;
        g.LoadFromFile(path);
        ASSERT_NE(g.Bitmap(), nullptr);
        EXPECT_EQ(g.Bitmap()->PixelFormat(), c.format);
        // The reader turns the rows and columns upright while decoding, so the reference must have
        // its orientation applied too; otherwise the turned cases would compare differently placed
        // pixels.
        EXPECT_TRUE(SameImage(*ReferenceDecode(path, {"-auto-orient"}), *g.Bitmap(), c.tolerance));
    }
}

TEST(TgaReader, OrientationBitsOfHandMadeFiles) {
    TempDir dir;
    // A 2 x 2 picture, stored rows: A B / C D with distinct grey levels.
    struct Case {
        int descriptor;
        int topLeft, topRight, bottomLeft, bottomRight;
    };
    // Bit 0x20 means the first stored row is the top one, bit 0x10 that rows run from right to
    // left. For 0x10 the second stored row, 3 4, goes on top and is reversed, giving 4 3 over 2 1.
    const Case cases[] = {
        {0x00, 3, 4, 1, 2},  // first stored row at the bottom
        {0x20, 1, 2, 3, 4},
        {0x10, 4, 3, 2, 1},
        {0x30, 2, 1, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        // With 8 bits and no map the stored byte stays the pixel index; only the palette colour
        // passes through the grey table. That is why indexes can be compared with the file's bytes
        // here.
        auto d = Header(3, 8, 2, 2, c.descriptor);
        AppendBytes(d, {1, 2, 3, 4});
        const auto b = Decode(dir, d);
        ASSERT_EQ(b->PixelFormat(), pf8bit);
        EXPECT_EQ(b->PixelIndex(0, 0), c.topLeft);
        EXPECT_EQ(b->PixelIndex(1, 0), c.topRight);
        EXPECT_EQ(b->PixelIndex(0, 1), c.bottomLeft);
        EXPECT_EQ(b->PixelIndex(1, 1), c.bottomRight);
    }
    // Packed 1-bit rows, mirrored bit by bit.
    auto d = Header(3, 1, 10, 1, 0x30);
    // 0xC0 is 1100 0000 and 0x40 is 0100 0000, the second byte starting at pixel 8. Ten pixels
    // leave six padding bits, so mirroring by whole bytes would bring padding into the picture.
    AppendBytes(d, {0xC0, 0x40});  // pixels 0, 1 and 9 set
    const auto b = Decode(dir, d);
    ASSERT_EQ(b->PixelFormat(), pf1bit);
    // Pixel x comes from stored pixel 9 - x, so the set pixels 0, 1 and 9 land on 9, 8 and 0.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(b->PixelIndex(x, 0), (x == 0 || x == 8 || x == 9) ? 1 : 0) << x;
}

TEST(TgaReader, PacketsAndPixelForms) {
    TempDir dir;
    {
        // $82: one pixel for three.
        auto d = Header(10, 24, 3, 1, 0x20);
        // In 0x82 the high bit marks a run and the low seven bits hold the count less one: 2 + 1 =
        // 3 pixels. The colour is stored blue, green, red, hence RGB(30, 20, 10).
        AppendBytes(d, {0x82, 10, 20, 30});
        const auto b = Decode(dir, d);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b->PixelColor(x, 0), RGB(30, 20, 10));
    }
    {
        // A packet of 5 at the end of a 3-pixel row: the extra pixels are dropped, the
        // next row starts with a new packet.
        auto d = Header(10, 24, 3, 2, 0x20);
        // 0x84 is a run of 5 of which 3 fit, 0x00 a literal packet of one pixel and 0x81 a run of
        // 2. If the two surplus pixels were carried over, the second row would begin with RGB(3,
        // 2, 1) instead of 9, 9, 9.
        AppendBytes(d, {0x84, 1, 2, 3, 0x00, 9, 9, 9, 0x81, 7, 7, 7});
        const auto b = Decode(dir, d);
        EXPECT_EQ(b->PixelColor(2, 0), RGB(3, 2, 1));
        EXPECT_EQ(b->PixelColor(0, 1), RGB(9, 9, 9));
        EXPECT_EQ(b->PixelColor(2, 1), RGB(7, 7, 7));
    }
    {
        // 16-bit pixel $7C00 is pure red; a 16-bit map entry $7C00 is red 255 as well.
        auto d = Header(2, 16, 2, 1, 0x20);
        // The words are stored low byte first: 0x7C00 has all five red bits set, 0x7FFF all
        // fifteen colour bits.
        AppendBytes(d, {0x00, 0x7C, 0xFF, 0x7F});
        const auto b = Decode(dir, d);
        EXPECT_EQ(b->PixelColor(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(b->PixelColor(1, 0), RGB(255, 255, 255));

        // A map of one 16-bit entry whose first index is 7. The pixel byte 7 finds it only if the
        // reader adds that first index when it fills the palette.
        auto m = Header(1, 8, 1, 1, 0x20, 1, 1, 16, 7);
        AppendBytes(m, {0x00, 0x7C, 7});
        TTGAGraphics codec;
        TBitmap mapped;
        ASSERT_TRUE(codec.ReadTGA(dir.Write("m.tga", BytesToString(m)), mapped));
        EXPECT_EQ(codec.Palette[7], (RGBTriple{255, 0, 0}));
        EXPECT_EQ(mapped.PixelColor(0, 0), RGB(255, 0, 0));
    }
    {
        // Depth 8 without a map: grey levels. Map entries past 255 are read and dropped.
        auto d = Header(3, 8, 2, 1, 0x20);
        // 128 shows the loss of the 6-bit grey table, coming out as 130, while 255 keeps full
        // white.
        AppendBytes(d, {128, 255});
        const auto b = Decode(dir, d);
        EXPECT_EQ(b->PixelColor(0, 0), RGB(130, 130, 130));
        EXPECT_EQ(b->PixelColor(1, 0), RGB(255, 255, 255));

        // Three entries from index 254 would fill 254, 255 and 256. The last lies past the
        // 256-entry table, yet its three bytes must be consumed to reach the pixel data. Pixel 255
        // then selects the second entry, green.
        auto m = Header(1, 8, 1, 1, 0x20, 1, 3, 24, 254);
        AppendBytes(m, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255});
        TTGAGraphics codec;
        TBitmap mapped;
        ASSERT_TRUE(codec.ReadTGA(dir.Write("m.tga", BytesToString(m)), mapped));
        EXPECT_EQ(mapped.PixelColor(0, 0), RGB(0, 255, 0));
    }
}

// Covers the raw and the packed grey type at 16 bits, where the first byte of a pixel is the grey
// and the second the alpha. Read as 5-5-5, the pair 10, 0x80 would be the word 0x800A and give
// blue 82 with no red or green.
TEST(TgaReader, GreyWithAlphaOfSixteenBitsIsGreyInEveryOrientationAndPacked) {
    TempDir dir;
    // A 2 x 2 grey picture of 8 bits grey and 8 bits alpha a pixel, stored rows A B / C D; the
    // alpha bytes (0x80, 0xFF …) must not change the grey, as a 5-5-5 reading would.
    struct Case {
        int descriptor;
        int topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {0x00, 30, 40, 10, 20},
        {0x20, 10, 20, 30, 40},
        {0x10, 40, 30, 20, 10},
        {0x30, 20, 10, 40, 30},
    };
    for (bool rle : {false, true}) {
        for (const Case& c : cases) {
            // Adding 1000 tells the packed cases from the raw ones in a failure trace: descriptor
            // 0x20 shows as 32 or 1032.
            SCOPED_TRACE(c.descriptor + (rle ? 1000 : 0));
            auto d = Header(rle ? 11 : 3, 16, 2, 2, c.descriptor);
            // Each 0x01 is a literal packet of two pixels, four bytes, which fills exactly one
            // row. Both branches therefore hold the same pixels and share the expected values.
            if (rle)
                AppendBytes(d, {0x01, 10, 0x80, 20, 0xFF, 0x01, 30, 0x00, 40, 0x7F});
            else
                AppendBytes(d, {10, 0x80, 20, 0xFF, 30, 0x00, 40, 0x7F});
            const auto b = Decode(dir, d);
            // These pictures are decoded to 24 bits, not to palette indexes, so the greys come
            // through exactly and need no tolerance.
            const auto grey = [](int v) { return RGB(v, v, v); };
            EXPECT_EQ(b->PixelColor(0, 0), grey(c.topLeft));
            EXPECT_EQ(b->PixelColor(1, 0), grey(c.topRight));
            EXPECT_EQ(b->PixelColor(0, 1), grey(c.bottomLeft));
            EXPECT_EQ(b->PixelColor(1, 1), grey(c.bottomRight));
        }
    }
}

TEST(TgaWriter, BothKindsRoundTripAndImageMagickReadsThem) {
    TempDir dir;
    // The format is that of the saved bitmap, loaded the one expected after reading back. Pictures
    // of 1 and 4 bits widen to 8 because the mapped kind is written with one byte a pixel; 32 bits
    // drop to 24.
    struct Case {
        TPixelFormat format;
        TPixelFormat loaded;
        int tolerance;
    };
    const Case cases[] = {
        {pf1bit, pf8bit, 0},   {pf4bit, pf8bit, 0},   {pf8bit, pf8bit, 0},
        {pf24bit, pf24bit, 0}, {pf32bit, pf24bit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // A width of 31 leaves the last byte of a 1-bit row (3 x 8 + 7) and of a 4-bit row only
        // partly used, so the widening to bytes is also tried at the row's end.
        const auto source = PatternBitmap(c.format, 31, 7);
        TTGAGraphic out;
        out.Assign(source.get());
        const std::string path = dir / "out.targa";
        out.SaveToFile(path);
        TTGAGraphic in;
        in.LoadFromFile(path);
        ASSERT_NE(in.Bitmap(), nullptr);
        EXPECT_EQ(in.Bitmap()->PixelFormat(), c.loaded);
        EXPECT_TRUE(SameImage(BitmapToRgb(*source), *in.Bitmap(), c.tolerance));
        if (ToolAvailable(kImageMagick)) {
            const std::string tga = dir / "copy.tga";
            // All cases share one directory, so from the second case on copy.tga already exists,
            // and copy_file would throw without the overwrite option.
            std::filesystem::copy_file(path, tga, std::filesystem::copy_options::overwrite_existing);
            EXPECT_TRUE(SameImage(*ReferenceDecode(tga, {"-auto-orient"}), *in.Bitmap(), c.tolerance));
        }
    }
    // The written layout: header, the 36-byte ID, rows of blue, green, red from the top.
    TBitmap two(2, 2, pf24bit);
    two.SetPixelColor(0, 0, RGB(1, 2, 3));
    TTGAGraphics codec;
    codec.WriteTGA(dir / "two.tga", two, kTgaTrueColour);
    const auto bytes = ReadBytes(dir / "two.tga");
    // 18 header bytes, 36 ID bytes and 2 x 2 x 3 pixel bytes. The total also shows that a
    // true-colour file carries no colour map.
    ASSERT_EQ(bytes.size(), 18u + 36 + 12);
    EXPECT_EQ(bytes[17], 0x20);
    // The text takes 35 of the 36 ID bytes; the last is 0x1A, checked below.
    EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 53), "VexorView produced this TARGA file!");
    EXPECT_EQ(bytes[53], 0x1A);
    // Pixel data starts at 18 + 36 = 54. The top-left pixel comes first because rows are written
    // from the top, and RGB(1, 2, 3) is stored as 3, 2, 1.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.begin() + 57),
              (std::vector<std::uint8_t>{3, 2, 1}));
}

TEST(TgaHeader, ReadAloneGivesSizeAndDepth) {
    TempDir dir;
    auto d = Header(10, 32, 640, 480, 0x28);
    // Sets the ID length in the finished header, to match the three bytes appended next.
    d[0] = 3;
    AppendBytes(d, {'a', 'b', 'c'});  // the ID; no pixel data at all
    std::uint16_t w = 0, h = 0;
    std::int32_t depth = 0;
    // This succeeds without pixel data because the check of the file length against the picture
    // size is made in ReadTGA, not in ReadHeader.
    EXPECT_TRUE(ReadTgaHeaderInfo(dir.Write("h.tga", BytesToString(d)), w, h, depth));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(depth, 32);

    TFastFileIO reader;
    bool ok = true;
    reader.OpenRead(dir / "h.tga", ok);
    TTGAGraphics codec;
    std::string error;
    bool rle = false;
    // ReadHeader only ever clears ok, so it has to be true on entry. Afterwards the reader must
    // stand behind the ID, 18 + 3 = 21, since ReadTGA goes on reading pixels from there.
    codec.ReadHeader(reader, ok, error, 255, w, h, depth, rle);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(rle);
    EXPECT_EQ(codec.Descriptor, 0x28);
    EXPECT_EQ(reader.GetPosition(), 21);

    // Type 5 is not among the accepted types, so the header is refused although its size and depth
    // are still valid.
    d[2] = 5;
    EXPECT_FALSE(ReadTgaHeaderInfo(dir.Write("bad.tga", BytesToString(d)), w, h, depth));
    EXPECT_FALSE(ReadTgaHeaderInfo(dir / "missing.tga", w, h, depth));
}

// Each broken file is made by one change to a sound header or by data that ends too early. The
// codec must report an error and leave a small valid bitmap, and the picture class must turn the
// same failure into its exception.
TEST(TgaReader, DamagedFilesFailCleanly) {
    TempDir dir;
    auto good = Header(2, 24, 2, 2, 0x20);
    // 2 x 2 pixels of 3 bytes need exactly 12 bytes, so removing a single one makes rawCut too
    // short.
    good.resize(good.size() + 12, 7);
    auto badType = good;
    badType[2] = 4;
    auto badDepth = good;
    badDepth[16] = 12;
    // 65535 x 65535 is 4,294,836,225 pixels, while the four data bytes hold one packet, good for
    // at most 128. The reader has to refuse this before it sizes the bitmap.
    auto huge = Header(10, 24, 65535, 65535, 0);
    AppendBytes(huge, {0xFF, 1, 2, 3});
    auto rawCut = good;
    rawCut.resize(rawCut.size() - 1);
    auto rleCut = Header(10, 24, 4, 1, 0);
    // A run packet of 24-bit pixels takes 4 bytes and only 3 are left, so the estimate finds room
    // for 0 packets and the file is refused before the first row.
    AppendBytes(rleCut, {0x83, 1, 2});
    // 256 entries of 3 bytes need 768 bytes, but 3 follow the header.
    auto mapCut = Header(1, 8, 1, 1, 0, 1, 256, 24);
    AppendBytes(mapCut, {1, 2, 3});
    auto idCut = good;
    idCut[0] = 200;
    // Depth 4 passes ReadHeader and is turned down later by ReadTGA, so its error text differs
    // from that of a bad header.
    auto depth4 = Header(3, 4, 2, 2, 0);
    AppendBytes(depth4, {0, 0, 0, 0});
    auto zero = Header(2, 24, 0, 5, 0);

    // The flag is true where opening or the header check refuses the file, which gives one fixed
    // text. For refusals later in ReadTGA the test asks only that some text is set.
    struct Case {
        const char* name;
        std::string bytes;
        bool invalidText;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"header cut", BytesToString(good).substr(0, 17), true},
        {"type", BytesToString(badType), true},
        {"depth", BytesToString(badDepth), true},
        {"oversized", BytesToString(huge), false},
        {"raw cut", BytesToString(rawCut), false},
        {"packets cut", BytesToString(rleCut), false},
        {"map past the end", BytesToString(mapCut), true},
        {"id past the end", BytesToString(idCut), true},
        {"depth 4", BytesToString(depth4), false},
        {"no width", BytesToString(zero), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("bad.tga", c.bytes);
        TTGAGraphics codec;
        // Starting at 4 x 4 and 24 bits makes the checks below meaningful: 1 x 1 and pf8bit can
        // come only from the failing read.
        TBitmap b(4, 4, pf24bit);
        EXPECT_FALSE(codec.ReadTGA(path, b));
        EXPECT_EQ(b.Width(), 1);
        EXPECT_EQ(b.Height(), 1);
        EXPECT_EQ(b.PixelFormat(), pf8bit);
        if (c.invalidText) {
            EXPECT_EQ(codec.ErrorText, "Invalid TGA file!");
        } else {
            EXPECT_FALSE(codec.ErrorText.empty());
        }
        // The picture class reports its own fixed message whatever the codec's ErrorText says, so
        // one expected string serves all cases.
        TTGAGraphic g;
        try {
            g.LoadFromFile(path);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Cannot load a TGA File");
        }
    }
    // Decoding the undamaged base shows that its variants were refused for their damage and not
    // for something they share with it.
    const auto b = Decode(dir, good);
    EXPECT_EQ(b->PixelColor(1, 1), RGB(7, 7, 7));
}

TEST(TgaPicture, EmptyAndOtherNames) {
    TempDir dir;
    TTGAGraphic g;
    EXPECT_TRUE(g.Empty());
    EXPECT_EQ(g.Width(), 0);
    // Saving a picture without a bitmap returns quietly: no exception and no file.
    g.SaveToFile(dir / "none.tga");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.tga"));
    TBitmap b(3, 3, pf24bit);
    TTGAGraphics codec;
    codec.WriteTGA(dir / "a.tga", b, kTgaTrueColour);
    std::filesystem::copy_file(dir / "a.tga", dir / "a.dat");
    // The content is a valid TGA file, but LoadFromFile goes by the extension and returns without
    // reading it, so the picture stays empty and nothing is thrown.
    g.LoadFromFile(dir / "a.dat");
    EXPECT_EQ(g.Width(), 0);
    // An upper-case extension is accepted, so here the load is attempted, and the missing file
    // leads to an exception instead of a quiet return.
    EXPECT_THROW(g.LoadFromFile(dir / "missing.TGA"), EInvalidGraphic);
    EXPECT_EQ(g.Width(), 0);
    std::filesystem::copy_file(dir / "a.tga", dir / "b.TARGA");
    g.LoadFromFile(dir / "b.TARGA");
    EXPECT_EQ(g.Width(), 3);
}

TEST(TgaPicture, LoadsThroughTheRegistry) {
    TempDir dir;
    TBitmap b(3, 2, pf24bit);
    // Marks the last pixel of a 3 x 2 picture in pure red: a flipped row order would move it and
    // swapped channels would turn it blue.
    b.SetPixelColor(2, 1, clRed);
    TTGAGraphics codec;
    codec.WriteTGA(dir / "r.tga", b, kTgaTrueColour);
    for (TGraphicClass c : TgaPictureClasses()) TPicture::RegisterFileFormat("tga", "Targa Image File", c);
    TPicture picture;
    picture.LoadByExtension(dir / "r.tga");
    // Registration outlives the test, so the classes are removed before the assertions; a failing
    // ASSERT returns at once and would otherwise leave them registered for later tests.
    for (TGraphicClass c : TgaPictureClasses()) TPicture::UnregisterGraphicClass(c);
    ASSERT_NE(dynamic_cast<TTGAGraphic*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Bitmap().PixelColor(2, 1), clRed);
}
