// raster_rows_tests.cpp — row conversion between bit depths, the two colour scales, palette
// tables, exact copies and the icon bitmap's fallback.
#include <gtest/gtest.h>

#include <vector>

#include "formats/raster/raster_rows.h"

using namespace formats;

namespace {

// Feeds short hand-made rows, colour values and palettes to the conversion functions and compares
// the results byte by byte. Palette entries are taken as 6-bit values, 0 to 63, unless a call asks
// for the 8-bit scale, and 24-bit rows hold blue, green, red. Several expected rows are built with
// Scale6To8, which a test of its own ties to fixed numbers. Output buffers are often filled with a
// marker first, so that a write past the pixel count, or a missing write, is noticed.
PaletteTable NumberedPalette() {
    PaletteTable p{};
    // Different factors keep the channels apart: entry 200 is 8, 24, 56, so exchanged channels
    // change the result. The modulo keeps the values within 6 bits.
    for (int i = 0; i < 256; ++i)
        p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 64),
                                          static_cast<std::uint8_t>((i * 3) % 64),
                                          static_cast<std::uint8_t>((i * 7) % 64)};
    return p;
}

// Gives the three bytes a 6-bit entry should leave in a 24-bit row, blue first.
std::vector<std::uint8_t> Bgr(const RGBTriple& e6) {
    return {Scale6To8(e6.Blue), Scale6To8(e6.Green), Scale6To8(e6.Red)};
}

}  // namespace

TEST(ConvertPixelRow, OneBitToTrueColourIsBlackOrWhite) {
    // 0xA0 is 1010 0000 and the highest bit is the leftmost pixel, so the three pixels are white,
    // black, white.
    const std::uint8_t src[] = {0xA0};
    std::vector<std::uint8_t> dst(12, 0x55);
    // The palette plays no part here: its entry 1 is 1, 3, 7, yet a set bit must give 255 in each
    // channel. The fourth pixel's bytes lie beyond the count and keep 0x55.
    ConvertPixelRow(src, dst.data(), 1, 24, 3, NumberedPalette());
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255, 0x55, 0x55, 0x55}));
}

TEST(ConvertPixelRow, FourAndEightBitsTakeScaledPaletteEntriesInBlueGreenRedOrder) {
    const PaletteTable pal = NumberedPalette();
    // The high half of the byte is the first pixel: index 1, then index 15.
    const std::uint8_t nibbles[] = {0x1F};
    std::vector<std::uint8_t> dst(6);
    ConvertPixelRow(nibbles, dst.data(), 4, 24, 2, pal);
    std::vector<std::uint8_t> expected = Bgr(pal[1]);
    const auto e15 = Bgr(pal[15]);
    expected.insert(expected.end(), e15.begin(), e15.end());
    EXPECT_EQ(dst, expected);

    const std::uint8_t bytes[] = {200};
    std::vector<std::uint8_t> one(3);
    ConvertPixelRow(bytes, one.data(), 8, 24, 1, pal);
    EXPECT_EQ(one, Bgr(pal[200]));
}

TEST(ConvertPixelRow, EightBitEntriesGoToTrueColourAsTheyAre) {
    PaletteTable pal{};
    pal[1] = {1, 2, 3};
    // These values do not fit in 6 bits, so any scaling on the way would alter them.
    pal[15] = {253, 254, 255};
    pal[200] = {128, 65, 7};
    const std::uint8_t nibbles[] = {0x1F};
    std::vector<std::uint8_t> dst(6);
    ConvertPixelRow(nibbles, dst.data(), 4, 24, 2, pal, PaletteScale::EightBit);
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{3, 2, 1, 255, 254, 253}));

    const std::uint8_t bytes[] = {200, 1};
    ConvertPixelRow(bytes, dst.data(), 8, 24, 2, pal, PaletteScale::EightBit);
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{7, 65, 128, 3, 2, 1}));
}

TEST(ConvertPixelRow, IndexesToEightBitsAndWritesOnlyCountPixels) {
    struct Case {
        int bits;
        std::vector<std::uint8_t> src;
        int count;
        std::vector<std::uint8_t> expected;
    };
    // 0xA5 is 1010 0101, read from the highest bit. In the 4-bit row with three pixels the last
    // half byte is skipped, and a count of zero writes nothing at all.
    const Case cases[] = {
        {1, {0xA5}, 8, {1, 0, 1, 0, 0, 1, 0, 1}},
        {1, {0xFF}, 3, {1, 1, 1}},
        {4, {0x3C, 0x70}, 3, {3, 12, 7}},
        {8, {9, 8, 7}, 2, {9, 8}},
        {4, {0x12}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        std::vector<std::uint8_t> dst(10, 0xEE);
        ConvertPixelRow(c.src.data(), dst.data(), c.bits, 8, static_cast<std::uint16_t>(c.count),
                        NumberedPalette());
        std::vector<std::uint8_t> expected = c.expected;
        // Pads the expectation with the marker, so each byte after the counted pixels is checked
        // for being untouched.
        expected.resize(10, 0xEE);
        EXPECT_EQ(dst, expected);
    }
    // 24 to 8 bits is no conversion: nothing is written.
    const std::uint8_t rgb[] = {1, 2, 3};
    std::vector<std::uint8_t> dst(3, 0xEE);
    ConvertPixelRow(rgb, dst.data(), 24, 8, 1, NumberedPalette());
    EXPECT_EQ(dst, (std::vector<std::uint8_t>{0xEE, 0xEE, 0xEE}));
}

TEST(ColourScales, RoundToNearestBothWays) {
    // 32 * 255 / 63 is 129.5 and rounds up to 130; cutting off would give 129.
    EXPECT_EQ(Scale6To8(32), 130);
    EXPECT_EQ(Scale6To8(47), 190);
    EXPECT_EQ(Scale6To8(63), 255);
    EXPECT_EQ(Scale6To8(0), 0);
    EXPECT_EQ(Scale8To6(128), 32);
    EXPECT_EQ(Scale8To6(255), 63);
    // Going up to 8 bits and back loses nothing for each of the 64 values. The other direction
    // cannot promise that, since 256 values share 64.
    for (int c = 0; c < 64; ++c) EXPECT_EQ(Scale8To6(Scale6To8(c)), c);
    std::uint8_t cheap = 0;
    // Answers through its first argument, and agrees with Scale8To6 at the two values tried here.
    Scale8To6Bit(cheap, 255);
    EXPECT_EQ(cheap, 63);
    Scale8To6Bit(cheap, 130);
    EXPECT_EQ(cheap, 32);
}

TEST(PaletteTables, GreyUniformEgaAndTheTwoSixteenColourTables) {
    PaletteTable p{};
    MakeGrayPalette6Bit(p);
    EXPECT_EQ(p[0], (RGBTriple{0, 0, 0}));
    EXPECT_EQ(p[128], (RGBTriple{32, 32, 32}));
    EXPECT_EQ(p[255], (RGBTriple{63, 63, 63}));

    MakeUniformPalette6Bit(p);
    EXPECT_EQ(p[0], (RGBTriple{7, 7, 15}));
    // The index is red * 32 + green * 4 + blue, with 8, 8 and 4 steps. Red 1 gives 1 * 8 + 7 = 15,
    // green 2 gives 23, and blue 3 gives 3 * 16 + 15 = 63.
    EXPECT_EQ(p[1 * 32 + 2 * 4 + 3], (RGBTriple{15, 23, 63}));
    EXPECT_EQ(p[255], (RGBTriple{63, 63, 63}));

    std::uint8_t codes[17] = {};
    codes[0] = 0x3F;  // every bit: 48 in each channel
    codes[1] = 0x04;  // red high bit only
    // Each channel has a bit worth 32 and a bit worth 16. For blue these are 0x01 and 0x08, so
    // 0x09 gives 48.
    codes[2] = 0x09;  // blue both bits
    EgaPaletteTo6BitRGB(codes, p);
    EXPECT_EQ(p[0], (RGBTriple{48, 48, 48}));
    EXPECT_EQ(p[1], (RGBTriple{32, 0, 0}));
    EXPECT_EQ(p[2], (RGBTriple{0, 0, 48}));

    CopyStandardPalette16(p);
    EXPECT_EQ(p[1], (RGBTriple{32, 0, 0}));
    EXPECT_EQ(p[8], (RGBTriple{47, 47, 47}));
    EXPECT_EQ(p[15], (RGBTriple{63, 63, 63}));
    CopyAltPalette16(p);
    EXPECT_EQ(p[1], (RGBTriple{63, 63, 63}));
    EXPECT_EQ(p[8], (RGBTriple{42, 42, 42}));
    EXPECT_EQ(p[9], (RGBTriple{21, 21, 21}));
}

TEST(GrayFromRGB, WeightsTheChannels) {
    // White must stay at 255, so the weights lose nothing at the top; green counts about twice as
    // much as red.
    EXPECT_EQ(GrayFromRGB(255, 255, 255), 255);
    EXPECT_EQ(GrayFromRGB(255, 0, 0), 75);
    EXPECT_EQ(GrayFromRGB(0, 255, 0), 151);
}

TEST(BitmapPalettes, SixBitEntriesAreScaledAndMissingOnesReadBlack) {
    TBitmap b(4, 4, pf8bit);
    PaletteTable p{};
    p[0] = {63, 0, 32};
    p[1] = {47, 47, 47};
    // The count of 2 limits the bitmap's palette to two entries, however many the table holds.
    SetBitmapPalette6Bit(b, 2, p);
    ASSERT_EQ(b.Palette().size(), 2u);
    EXPECT_EQ(b.Palette()[0], RGB(255, 0, 130));
    EXPECT_EQ(b.Palette()[1], RGB(190, 190, 190));

    PaletteTable back{};
    // The filler shows that entries beyond the bitmap's two colours are overwritten with black and
    // not left alone.
    back.fill({9, 9, 9});
    PaletteTo6BitRGB(b.Palette(), back);
    EXPECT_EQ(back[0], (RGBTriple{63, 0, 32}));
    EXPECT_EQ(back[1], (RGBTriple{47, 47, 47}));
    EXPECT_EQ(back[2], (RGBTriple{0, 0, 0}));

    SetMonochromePalette(b);
    EXPECT_EQ(b.Palette(), (TPalette{clBlack, clWhite}));
}

TEST(BitDepths, OfBitmapsAndPictures) {
    struct Case {
        TPixelFormat format;
        int bits;
    };
    const Case cases[] = {{pf1bit, 1},   {pf4bit, 4},   {pf8bit, 8},  {pf15bit, 15},
                          {pf16bit, 16}, {pf24bit, 24}, {pf32bit, 32}};
    for (const Case& c : cases) {
        TBitmap b(2, 2, c.format);
        std::uint16_t bits = 0;
        GetBitmapBitsPerPixel(b, bits);
        EXPECT_EQ(bits, c.bits);
        TPicture picture;
        picture.Assign(&b);
        // Reset so that the picture function has to write the depth itself.
        bits = 0;
        GetImageBitsPerPixel(picture, bits);
        EXPECT_EQ(bits, c.bits);
    }
}

TEST(CopyBitmapExact, CopiesFormatPaletteAndEveryByteWithoutTouchingTheSource) {
    TBitmap src(5, 3, pf8bit);
    src.SetPalette({RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)});
    // The modulo keeps each index inside the three-colour palette.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) src.ScanLine(y)[x] = static_cast<std::uint8_t>((x + y) % 3);
    // Starts larger and deeper than the source, so nothing of its old shape may survive the copy.
    TBitmap dst(50, 50, pf24bit);
    CopyBitmapExact(&src, dst);
    EXPECT_EQ(dst.PixelFormat(), pf8bit);
    EXPECT_EQ(dst.Width(), 5);
    EXPECT_EQ(dst.Height(), 3);
    EXPECT_EQ(dst.Palette(), src.Palette());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.ScanLine(y)[x], src.ScanLine(y)[x]);

    TBitmap alpha(2, 1, pf32bit);
    // The fourth byte of a 32-bit pixel is no colour channel and would be lost in a copy by way of
    // 24 bits.
    alpha.ScanLine(0)[3] = 77;
    CopyBitmapExact(&alpha, dst);
    EXPECT_EQ(alpha.PixelFormat(), pf32bit);
    EXPECT_EQ(dst.PixelFormat(), pf32bit);
    EXPECT_EQ(dst.ScanLine(0)[3], 77);

    // A null source empties the target, so the previous picture does not remain.
    CopyBitmapExact(nullptr, dst);
    EXPECT_TRUE(dst.Empty());
}

TEST(CopyPictureExact, BitmapsExactlyOtherGraphicsByAssignment) {
    TPicture src, dst;
    TBitmap b(3, 2, pf4bit);
    b.SetPixelIndex(2, 1, 9);
    src.Assign(&b);
    EXPECT_TRUE(CopyPictureExact(src, dst));
    ASSERT_NE(dst.Graphic(), nullptr);
    EXPECT_EQ(dst.Bitmap().PixelFormat(), pf4bit);
    EXPECT_EQ(dst.Bitmap().PixelIndex(2, 1), 9);
}

TEST(DisplayDepth, AnswersTrueAndTwentyFourForDeepScreens) {
    // The outcome depends on the screen of the machine that runs the test, so both answers are
    // provided for: 24 on deep screens and 8 otherwise.
    std::uint16_t bits = 8;
    EXPECT_TRUE(GetDisplayColorDepth(bits));
    std::uint16_t screen = 0;
    GetScreenBitsPerPixel(screen);
    if (screen > 8)
        EXPECT_EQ(bits, 24);
    else
        EXPECT_EQ(bits, 8);
}
