// bitmap_test.cpp — TBitmap's row layout, pixel formats and their conversions, palettes,
// transparency, copying and the Qt image boundary.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/bitmaps.h"

using namespace testing_support;

// Drives TBitmap from both sides: a test writes through SetPixelColor or SetPixelIndex and reads
// the raw bytes from ScanLine, or changes the size, format or source and reads the colours back.
// Expected strides, bytes and colours are literals worked out by hand, so a change in rounding,
// padding or channel order shows as a wrong number. The tests build their own bitmaps and share no
// state, so they can run in any order.
TEST(BitmapLayout, RowsArePaddedToFourBytesForEveryFormat) {
    struct Case {
        TPixelFormat format;
        int width;
        int stride;
    };
    // A stride is the row's bits rounded up to whole 32-bit units. 33 pixels of 1 bit need two
    // units, so 8 bytes; 5 pixels of 24 bits are 15 bytes, so 16. pf15bit takes 16 bits a pixel: 3
    // pixels are 6 bytes, padded to 8.
    const Case cases[] = {
        {pf1bit, 1, 4},   {pf1bit, 33, 8},  {pf4bit, 7, 4},   {pf4bit, 9, 8},
        {pf8bit, 5, 8},   {pf15bit, 3, 8},  {pf16bit, 2, 4},  {pf24bit, 1, 4},
        {pf24bit, 5, 16}, {pf24bit, 7, 24}, {pf32bit, 3, 12}, {pf24bit, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(BitsPerPixelOf(c.format)) + " bits, width " + std::to_string(c.width));
        TBitmap b(c.width, 3, c.format);
        EXPECT_EQ(b.BytesPerLine(), c.stride);
        // The distance is positive, so rows lie top to bottom in memory, the reverse of the usual
        // order in a BMP file. The zero-width case has no row bytes to measure.
        if (b.Height() > 1 && c.width > 0) {
            EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), c.stride);
        }
    }
}

TEST(BitmapLayout, ScanLineZeroIsTheTopRowInBlueGreenRedOrder) {
    TBitmap b(3, 2, pf24bit);
    b.SetPixelColor(1, 0, RGB(10, 20, 30));
    const std::uint8_t* row = b.ScanLine(0);
    // Pixel 1 starts at byte 1 * 3 and holds blue 30, green 20, red 10.
    EXPECT_EQ(row[3], 30);
    EXPECT_EQ(row[4], 20);
    EXPECT_EQ(row[5], 10);
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(BitmapLayout, SixteenBitFormatsPackAsTheSystemDoes) {
    TBitmap b15(1, 1, pf15bit), b16(1, 1, pf16bit);
    b15.SetPixelColor(0, 0, RGB(255, 0, 8));
    b16.SetPixelColor(0, 0, RGB(255, 4, 8));
    // Channels lose their low bits and the bytes are little-endian. Red 255 becomes 31 and blue 8
    // becomes 1, giving 31 << 10 | 1 = 0x7C01. With 5-6-5, green 4 becomes 1 and the word is 31 <<
    // 11 | 1 << 5 | 1 = 0xF821.
    EXPECT_EQ(b15.ScanLine(0)[0] | (b15.ScanLine(0)[1] << 8), 0x7C01);
    EXPECT_EQ(b16.ScanLine(0)[0] | (b16.ScanLine(0)[1] << 8), 0xF821);
    EXPECT_EQ(b15.PixelColor(0, 0), RGB(255, 0, 8));
}

TEST(BitmapLayout, SubBytePixelsStartAtTheHighBits) {
    TBitmap b1(10, 1, pf1bit), b4(3, 1, pf4bit);
    b1.SetPixelColor(0, 0, clWhite);
    b1.SetPixelColor(9, 0, clWhite);
    // Pixel 0 is the top bit of byte 0. Pixel 9 is the second bit from the top of byte 1, hence
    // 0x40.
    EXPECT_EQ(b1.ScanLine(0)[0], 0x80);
    EXPECT_EQ(b1.ScanLine(0)[1], 0x40);
    b4.SetPixelColor(1, 0, clWhite);  // index 15 of the standard 16 colours
    b4.SetPixelColor(2, 0, clRed);    // index 9
    EXPECT_EQ(b4.ScanLine(0)[0], 0x0F);
    EXPECT_EQ(b4.ScanLine(0)[1], 0x90);
}

TEST(BitmapSize, ResizeKeepsTheTopLeftAndEmptySizesAreValid) {
    TBitmap b(4, 4, pf24bit);
    b.SetPixelColor(1, 1, clRed);
    b.SetPixelColor(3, 3, clBlue);
    // Shrinking to 2 x 3 drops the blue pixel at (3, 3) for good: growing again must expose black
    // there, not the old colour.
    b.SetSize(2, 3);
    EXPECT_EQ(b.PixelColor(1, 1), clRed);
    b.SetSize(5, 5);
    EXPECT_EQ(b.PixelColor(1, 1), clRed);
    EXPECT_EQ(b.PixelColor(3, 3), clBlack);
    b.SetWidth(0);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 5);
    b.SetSize(-3, 2);  // a negative size counts as 0
    EXPECT_EQ(b.Width(), 0);
}

TEST(BitmapSize, AbsurdSizesRaiseInsteadOfAllocating) {
    TBitmap b;
    // 100000 x 100000 is ten billion pixels, more than a 32-bit count can hold; the next size
    // overflows as soon as its width is multiplied by the bits per pixel. A refused size leaves
    // the bitmap as it was.
    EXPECT_THROW(b.SetSize(100000, 100000), EOutOfResources);
    EXPECT_THROW(b.SetSize(0x7FFFFFFF, 2), EOutOfResources);
    EXPECT_TRUE(b.Empty());
}

// A large picture's memory is kept for the next one of its size after it is freed: the next
// bitmap still starts black, and two live bitmaps never share it.
TEST(BitmapSize, ALargeBitmapMadeAfterAnotherWasFreedStartsBlack) {
    const int w = 2000, h = 1200;  // 7.2 MB, a buffer of its own
    {
        TBitmap dirty(w, h, pf24bit);
        // Fills the buffer with a non-zero byte before it is freed, so reused memory that was not
        // cleared would be seen below.
        for (int y = 0; y < h; ++y) std::memset(dirty.ScanLine(y), 0xAB, std::size_t(w) * 3);
    }
    TBitmap again(w, h, pf24bit);
    TBitmap other(w, h, pf24bit);
    EXPECT_NE(again.ScanLine(0), other.ScanLine(0));
    for (const TBitmap* b : {&again, &other})
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = b->ScanLine(y);
            ASSERT_EQ(std::count(row, row + std::size_t(w) * 3, 0), w * 3) << "row " << y;
        }
}

TEST(BitmapFormat, ConversionsUpAreExactAndDownTakeTheNearestColour) {
    const TColor colours[] = {clRed, clLime, clBlue, clWhite, clBlack, RGB(200, 100, 50), RGB(1, 2, 3)};
    TBitmap src(7, 1, pf24bit);
    for (int x = 0; x < 7; ++x) src.SetPixelColor(x, 0, colours[x]);
    struct Case {
        TPixelFormat format;
        std::vector<TColor> expected;
    };
    // Hand-worked losses for RGB(200, 100, 50): the 8-bit table offers (204, 102, 51), olive is
    // the closest of the 16 colours, and black is nearer than white. At 15 bits 200 keeps its top
    // five bits, 25, which widen to 25 << 3 | 25 >> 2 = 206.
    const Case cases[] = {
        {pf32bit, {clRed, clLime, clBlue, clWhite, clBlack, RGB(200, 100, 50), RGB(1, 2, 3)}},
        {pf8bit, {clRed, clLime, clBlue, clWhite, clBlack, RGB(204, 102, 51), clBlack}},
        {pf4bit, {clRed, clLime, clBlue, clWhite, clBlack, clOlive, clBlack}},
        {pf1bit, {clBlack, clBlack, clBlack, clWhite, clBlack, clBlack, clBlack}},
        {pf15bit, {clRed, clLime, clBlue, clWhite, clBlack, RGB(206, 99, 49), RGB(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BitsPerPixelOf(c.format));
        // A fresh copy of the source for each case keeps the loss of one format out of the next.
        TBitmap b;
        b.Assign(&src);
        b.SetPixelFormat(c.format);
        ASSERT_EQ(b.PixelFormat(), c.format);
        for (int x = 0; x < 7; ++x) EXPECT_EQ(b.PixelColor(x, 0), c.expected[x]) << "x=" << x;
        // Back up to 24 bits nothing changes any more.
        const RgbImage before = BitmapToRgb(b);
        b.SetPixelFormat(pf24bit);
        EXPECT_TRUE(SameImage(before, b));
    }
}

TEST(BitmapFormat, DeeperPaletteKeepsIndexesAndColours) {
    TBitmap b(2, 1, pf1bit);
    // Two entries are fewer than an 8-bit bitmap can index. The conversion must keep this short
    // table rather than swap in the 256 default colours, or index 1 would change its meaning.
    b.SetPalette({clRed, clBlue});
    b.SetPixelIndex(1, 0, 1);
    b.SetPixelFormat(pf8bit);
    EXPECT_EQ(b.Palette().size(), 2u);
    EXPECT_EQ(b.PixelIndex(1, 0), 1);
    EXPECT_EQ(b.PixelColor(0, 0), clRed);
    EXPECT_EQ(b.PixelColor(1, 0), clBlue);
}

TEST(BitmapFormat, DeviceFormatIsTwentyFourBits) {
    TBitmap b(2, 2);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    // Leaves 24 bits first, so that asking for pfDevice has to convert something.
    b.SetPixelFormat(pf8bit);
    b.SetPixelFormat(pfDevice);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
}

TEST(BitmapPalette, DefaultTablesAndMonochrome) {
    EXPECT_EQ(DefaultPalette(1), (TPalette{clBlack, clWhite}));
    EXPECT_EQ(DefaultPalette(4).size(), 16u);
    EXPECT_EQ(DefaultPalette(4)[9], clRed);
    EXPECT_EQ(DefaultPalette(8).size(), 256u);
    TBitmap b(2, 1, pf24bit);
    // The two greys lie on either side of the middle, so the nearest of black and white differs
    // between them.
    b.SetPixelColor(0, 0, RGB(200, 200, 200));
    b.SetPixelColor(1, 0, RGB(40, 40, 40));
    b.SetMonochrome(true);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(b.PixelColor(0, 0), clWhite);
    EXPECT_EQ(b.PixelColor(1, 0), clBlack);
    TBitmap t(1, 1, pf24bit);
    t.SetPalette({clRed});  // a true-colour bitmap has no palette to set
    EXPECT_TRUE(t.Palette().empty());
}

TEST(BitmapTransparency, AutoModeUsesTheBottomLeftPixel) {
    TBitmap b(3, 3);
    b.SetPixelColor(0, 2, clFuchsia);
    EXPECT_EQ(b.TransparentMode(), tmAuto);
    EXPECT_EQ(b.TransparentColor(), clFuchsia);
    // Setting a colour also switches the mode to tmFixed. Going back to tmAuto reads the corner
    // pixel again and the lime is forgotten.
    b.SetTransparentColor(clLime);
    EXPECT_EQ(b.TransparentMode(), tmFixed);
    EXPECT_EQ(b.TransparentColor(), clLime);
    b.SetTransparentMode(tmAuto);
    EXPECT_EQ(b.TransparentColor(), clFuchsia);
    TBitmap empty;
    EXPECT_EQ(empty.TransparentColor(), clDefault);
}

TEST(BitmapTransparency, TransparentPixelsAreNotDrawn) {
    TBitmap sprite(2, 1);
    sprite.SetPixelColor(0, 0, clFuchsia);
    sprite.SetPixelColor(1, 0, clBlue);
    sprite.SetTransparentColor(clFuchsia);
    sprite.SetTransparent(true);
    TBitmap dest(2, 1);
    // The yellow ground tells a skipped pixel from one painted with the sprite's fuchsia.
    dest.Canvas().Brush().SetColor(clYellow);
    dest.Canvas().FillRect(Rect(0, 0, 2, 1));
    dest.Canvas().Draw(0, 0, &sprite);
    EXPECT_EQ(dest.PixelColor(0, 0), clYellow);
    EXPECT_EQ(dest.PixelColor(1, 0), clBlue);
}

TEST(BitmapCopy, AssignIsDeepAndFiresChange) {
    TBitmap a(2, 2, pf8bit);
    a.SetPixelColor(0, 0, clRed);
    a.SetTransparentColor(clRed);
    TBitmap b;
    int changes = 0;
    b.OnChange = [&](TGraphic*) { ++changes; };
    b.Assign(&a);
    // At least one notification is required; the exact number is left open, since a copy may
    // report more than one step.
    EXPECT_GE(changes, 1);
    // Changing the source after the copy would show through in b if the two shared their pixels.
    a.SetPixelColor(0, 0, clBlue);
    EXPECT_EQ(b.PixelColor(0, 0), clRed);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(b.TransparentColor(), clRed);
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
}

TEST(BitmapQt, ImageBoundaryKeepsColoursAndAlpha) {
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    img.setPixel(2, 1, qRgb(250, 128, 7));
    TBitmap b;
    b.fromQImage(img);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    EXPECT_EQ(b.PixelColor(2, 1), RGB(250, 128, 7));
    // Pixel 2 starts at byte 6, and its first byte is the blue value 7.
    EXPECT_EQ(b.ScanLine(1)[6], 7);
    EXPECT_EQ(b.toQImage().pixel(2, 1), qRgb(250, 128, 7));

    QImage alpha(1, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(10, 20, 30, 40));
    b.fromQImage(alpha);
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    EXPECT_EQ(b.AlphaFormat(), afDefined);
    // The fourth byte of a 32-bit pixel is its alpha. The colours come back as 10, 20, 30 and not
    // scaled by 40/255, so they are stored unmultiplied.
    EXPECT_EQ(b.ScanLine(0)[3], 40);
    EXPECT_EQ(b.toQImage().pixel(0, 0), qRgba(10, 20, 30, 40));
}
