// bitmap_helpers_test.cpp — conversions, turns, colour work and the disabled look, checked
// byte for byte on small bitmaps of every pixel format.
#include "core/base/bitmap_helpers.h"

#include "platform/vcl/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace core {
namespace {

// A picture class that is not a bitmap: a fixed 3 x 2 pattern drawn pixel by pixel.
class PatternGraphic : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(PatternGraphic)
    static TColor ColorAt(int x, int y) { return RGB(10 + 40 * x, 20 + 100 * y, 200 - 30 * x); }
    int Width() const override { return 3; }
    int Height() const override { return 2; }
    // The size setters do nothing, so the pattern stays 3 x 2 whatever a conversion asks for.
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Empty() const override { return false; }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}

protected:
    // Only the rectangle's left and top count: the pattern is placed there unscaled, one canvas
    // pixel for each of its own.
    void Draw(TCanvas& canvas, const TRect& rect) override {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) canvas.SetPixels(rect.Left + x, rect.Top + y, ColorAt(x, y));
    }
};
TOLVARO_DEFINE_GRAPHIC_CLASS(PatternGraphic, TGraphic)

using Bytes = std::vector<std::uint8_t>;

// Only for formats with whole bytes per pixel. Anything not named falls through to 4, so pf1bit
// and pf4bit must not be passed.
int BppOf(TPixelFormat f) {
    return f == pf8bit ? 1 : (f == pf15bit || f == pf16bit) ? 2 : f == pf24bit ? 3 : 4;
}

// Every pixel unit gets bytes of its own: byte k of pixel (x, y) is 16 y + 4 x + k + 1.
// 8-bit bitmaps keep the indexes as they are (the default table has 256 entries).
std::unique_ptr<TBitmap> Patterned(TPixelFormat format, int w, int h) {
    // In a 24-bit bitmap pixel (2, 1) gets 25, 26, 27. The values stay distinct while the width is
    // at most 4, because 4 x + k then stays below 16 and cannot run into the next row's values.
    auto b = std::make_unique<TBitmap>(w, h, format);
    const int bpp = BppOf(format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < bpp; ++k)
                b->ScanLine(y)[x * bpp + k] = static_cast<std::uint8_t>(16 * y + 4 * x + k + 1);
    return b;
}

// Gives the raw bytes, not a colour: for pf8bit that is the palette index, so a comparison also
// notices a changed index that happens to show the same colour.
Bytes Unit(const TBitmap& b, int x, int y) {
    const int bpp = BppOf(b.PixelFormat());
    const std::uint8_t* p = b.ScanLine(y) + x * bpp;
    return Bytes(p, p + bpp);
}

// The pixel bytes of a 24-bit bitmap, rows without padding.
Bytes Pixels24(const TBitmap& b) {
    Bytes out;
    // Each row is fetched through ScanLine and cut at 3 bytes per pixel, which leaves the row
    // padding out. The bytes come in the order blue, green, red, top row first.
    for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + 3 * b.Width());
    return out;
}

void Fill24(TBitmap& b, const Bytes& bgr) {
    // A fatal assertion leaves only this helper, not the test that called it, and needs a function
    // returning void.
    ASSERT_EQ(bgr.size(), std::size_t(3 * b.Width() * b.Height()));
    for (int y = 0; y < b.Height(); ++y)
        std::memcpy(b.ScanLine(y), bgr.data() + 3 * b.Width() * y, 3 * b.Width());
}

// The picture takes the graphic over; from here on the tests reach it only through the picture.
void Hold(TPicture& p, std::unique_ptr<TGraphic> g) {
    p.InstallGraphic(std::move(g), false);
}

// The picture must hold a TBitmap, or the null result of the cast would be dereferenced. Tests
// that expect the graphic to be replaced call this again after the operation instead of keeping an
// earlier reference.
TBitmap& BitmapOf(TPicture& p) {
    return *dynamic_cast<TBitmap*>(p.Graphic());
}

// The formats whose pixels fill whole bytes, as BppOf and Unit require. The 1-bit and 4-bit
// formats have tests of their own because their depth changes on the way.
const TPixelFormat kRowFormats[] = {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit};

TEST(RotatePicture90, TurnsA2x3BitmapClockwiseAndBack) {
    // 2 wide, 3 high; pixel (x, y) holds the bytes x y 0.
    TPicture picture;
    Hold(picture, std::make_unique<TBitmap>(2, 3, pf24bit));
    // Each triple is x, y and a constant 9. If single bytes moved instead of whole pixels, the 9
    // would turn up in the wrong place.
    Fill24(BitmapOf(picture), {0, 0, 9, 1, 0, 9, 0, 1, 9, 1, 1, 9, 0, 2, 9, 1, 2, 9});
    bool done = false;
    RotatePicture90(picture, true, done);
    ASSERT_TRUE(done);
    ASSERT_EQ(BitmapOf(picture).Width(), 3);
    ASSERT_EQ(BitmapOf(picture).Height(), 2);
    // The old bottom-left pixel (0, 2) is the new top-left one.
    EXPECT_EQ(Pixels24(BitmapOf(picture)), (Bytes{0, 2, 9, 0, 1, 9, 0, 0, 9, 1, 2, 9, 1, 1, 9, 1, 0, 9}));
    // The opposite turn undoes the first, so the exact bytes given to Fill24 must come back.
    RotatePicture90(picture, false, done);
    EXPECT_EQ(Pixels24(BitmapOf(picture)), (Bytes{0, 0, 9, 1, 0, 9, 0, 1, 9, 1, 1, 9, 0, 2, 9, 1, 2, 9}));
}

TEST(RotatePicture90, MovesWholePixelsOfEveryDepth) {
    for (TPixelFormat format : kRowFormats) {
        for (bool clockwise : {true, false}) {
            SCOPED_TRACE(std::to_string(format) + (clockwise ? " cw" : " ccw"));
            const int w = 3, h = 2;
            // A second, untouched copy serves as the reference, because the turn overwrites the
            // picture's own pixels.
            auto source = Patterned(format, w, h);
            TPicture picture;
            Hold(picture, Patterned(format, w, h));
            TBitmap* before = &BitmapOf(picture);
            bool done = false;
            RotatePicture90(picture, clockwise, done);
            ASSERT_TRUE(done);
            TBitmap& turned = BitmapOf(picture);
            // The turned pixels must be in the same bitmap object: a pointer taken before the turn
            // still points at the picture's graphic.
            EXPECT_EQ(&turned, before);
            EXPECT_EQ(turned.PixelFormat(), format);
            ASSERT_EQ(turned.Width(), h);
            ASSERT_EQ(turned.Height(), w);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // In the 3 x 2 source, a clockwise turn brings (0, 1) to row 0, column 0,
                    // while the other direction brings (2, 0) there.
                    const int row = clockwise ? x : w - 1 - x;
                    const int col = clockwise ? h - 1 - y : y;
                    EXPECT_EQ(Unit(turned, col, row), Unit(*source, x, y)) << x << "," << y;
                }
        }
    }
}

TEST(RotatePicture90, OneBitBecomesEightBitWithItsColours) {
    TPicture picture;
    Hold(picture, std::make_unique<TBitmap>(3, 1, pf1bit));
    TBitmap& b = BitmapOf(picture);
    // The middle pixel is left at its initial black, so the row reads white, black, white. Turned
    // clockwise, left to right becomes top to bottom.
    b.SetPixelColor(0, 0, clWhite);
    b.SetPixelColor(2, 0, clWhite);
    bool done = false;
    RotatePicture90(picture, true, done);
    ASSERT_TRUE(done);
    TBitmap& turned = BitmapOf(picture);
    EXPECT_EQ(turned.PixelFormat(), pf8bit);
    ASSERT_EQ(turned.Width(), 1);
    ASSERT_EQ(turned.Height(), 3);
    // Colours are compared here rather than bytes, since the depth has changed and an index need
    // not keep its number.
    EXPECT_EQ(turned.PixelColor(0, 0), clWhite);
    EXPECT_EQ(turned.PixelColor(0, 1), clBlack);
    EXPECT_EQ(turned.PixelColor(0, 2), clWhite);
}

TEST(RotatePicture90, EmptyPictureLeavesDoneAlone) {
    TPicture picture;
    // A width of 0 is enough to make the picture empty, even with a height of 5.
    Hold(picture, std::make_unique<TBitmap>(0, 5, pf24bit));
    // Starting once from true and once from false shows that the flag is not written at all; a
    // single run could not tell that from a fixed answer.
    bool done = true;
    RotatePicture90(picture, true, done);
    EXPECT_TRUE(done);
    done = false;
    RotatePicture90(picture, true, done);
    EXPECT_FALSE(done);
}

TEST(RotatePicture90, ConvertsAnotherGraphicFirst) {
    TPicture picture;
    Hold(picture, std::make_unique<PatternGraphic>());
    bool done = false;
    RotatePicture90(picture, false, done);
    ASSERT_TRUE(done);
    // The cast inside BitmapOf succeeds only because the call has put a bitmap in the pattern's
    // place.
    TBitmap& b = BitmapOf(picture);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 3);
    // Counter-clockwise: source (x, y) lands at row W - 1 - x, column y.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b.PixelColor(y, 2 - x), PatternGraphic::ColorAt(x, y));
}

TEST(MirrorAndFlip, ReverseWholePixelsOfEveryDepth) {
    for (TPixelFormat format : kRowFormats) {
        SCOPED_TRACE(format);
        // With an odd side the middle column or row maps onto itself, so the test also covers the
        // pixels that have no partner to swap with.
        const int w = 3, h = 3;
        auto source = Patterned(format, w, h);
        TPicture mirrored;
        Hold(mirrored, Patterned(format, w, h));
        ASSERT_TRUE(MirrorPicture(mirrored));
        // Mirroring and flipping each work on a picture of their own, since both change the pixels
        // in place.
        TPicture flipped;
        Hold(flipped, Patterned(format, w, h));
        ASSERT_TRUE(FlipPicture(flipped));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(Unit(BitmapOf(mirrored), w - 1 - x, y), Unit(*source, x, y));
                EXPECT_EQ(Unit(BitmapOf(flipped), x, h - 1 - y), Unit(*source, x, y));
            }
    }
}

TEST(MirrorAndFlip, PartialRangesAndRangesPastTheEdge) {
    // Columns 1..3 of a 5-pixel row reversed: 1 2 3 4 5 -> 1 4 3 2 5.
    TBitmap row(5, 1, pf8bit);
    for (int x = 0; x < 5; ++x) row.ScanLine(0)[x] = static_cast<std::uint8_t>(x + 1);
    // Both ends of the range belong to it: columns 1 and 3 change places and column 2 stays.
    MirrorBitmapColumns(row, 1, 3);
    EXPECT_EQ(Bytes(row.ScanLine(0), row.ScanLine(0) + 5), (Bytes{1, 4, 3, 2, 5}));
    // A range reaching past the bitmap is limited to it, never written beyond it.
    MirrorBitmapColumns(row, -4, 99);
    // Limited to columns 0 to 4, the range covers the whole row, so 1 4 3 2 5 is reversed into 5 2
    // 3 4 1.
    EXPECT_EQ(Bytes(row.ScanLine(0), row.ScanLine(0) + 5), (Bytes{5, 2, 3, 4, 1}));

    TBitmap column(1, 4, pf8bit);
    for (int y = 0; y < 4; ++y) column.ScanLine(y)[0] = static_cast<std::uint8_t>(y + 1);
    // Rows 0 to 2 turn 1 2 3 4 into 3 2 1 4. The next call is limited to row 3 alone and so
    // changes nothing.
    FlipBitmapRows(column, 0, 2);
    FlipBitmapRows(column, 3, 10);
    Bytes got;
    for (int y = 0; y < 4; ++y) got.push_back(column.ScanLine(y)[0]);
    EXPECT_EQ(got, (Bytes{3, 2, 1, 4}));

    // Without any pixels there is no valid row or column to limit a range to; both calls must
    // return with the bitmap still empty.
    TBitmap empty(0, 0, pf24bit);
    MirrorBitmapColumns(empty, 0, 3);
    FlipBitmapRows(empty, 0, 3);
    EXPECT_TRUE(empty.Empty());
}

TEST(MirrorAndFlip, FourBitBecomesEightBit) {
    TBitmap b(2, 1, pf4bit);
    b.SetPixelColor(0, 0, clRed);
    b.SetPixelColor(1, 0, clNavy);
    // Two 4-bit pixels share one byte, so they cannot be swapped as whole bytes; the depth goes up
    // to 8 bits and the colours must survive that.
    MirrorBitmapColumns(b, 0, 1);
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(b.PixelColor(0, 0), clNavy);
    EXPECT_EQ(b.PixelColor(1, 0), clRed);
}

TEST(ColourOperations, GreySepiaAndTwoToneGiveExactBytes) {
    // Pixels (b, g, r): (0, 0, 255), (0, 255, 0), (255, 0, 0), (10, 200, 100).
    const Bytes source = {0, 0, 255, 0, 255, 0, 255, 0, 0, 10, 200, 100};
    // Lumas: 76, 150, 27, (7700 + 30200 + 280) >> 8 = 149.
    TBitmap grey(2, 2, pf24bit);
    // The weights are 77 for red, 151 for green and 28 for blue, 256 together. Pure red gives 77 *
    // 255 = 19635, shifted right by 8 is 76.
    Fill24(grey, source);
    EXPECT_TRUE(GreyBitmap(grey));
    EXPECT_EQ(Pixels24(grey), (Bytes{76, 76, 76, 150, 150, 150, 27, 27, 27, 149, 149, 149}));

    TBitmap sepia(2, 2, pf24bit);
    Fill24(sepia, source);
    EXPECT_TRUE(SepiaBitmap(sepia));
    // Blue L - 40, green L - 10, red L + 35, clamped: 27 gives blue 0.
    EXPECT_EQ(Pixels24(sepia), (Bytes{36, 66, 111, 110, 140, 185, 0, 17, 62, 109, 139, 184}));

    // The other end of the clamping: the luma is 255, so blue is 215, green 245, and red would be
    // 290 but stops at 255.
    TBitmap white(1, 1, pf24bit);
    Fill24(white, {255, 255, 255});
    SepiaBitmap(white);
    EXPECT_EQ(Pixels24(white), (Bytes{215, 245, 255}));

    TBitmap tones(2, 2, pf24bit);
    Fill24(tones, source);
    // Keep the pure green pixel; luma 76 and 27 are dark, 149 is light.
    TwoToneBitmap(tones, RGB(0, 255, 0), RGB(1, 2, 3), RGB(7, 8, 9));
    // The dark pixels take the last colour, RGB(7, 8, 9), stored as 9 8 7, and the light one takes
    // the middle argument, stored as 3 2 1.
    EXPECT_EQ(Pixels24(tones), (Bytes{9, 8, 7, 0, 255, 0, 9, 8, 7, 3, 2, 1}));
}

TEST(ColourOperations, OtherDepthsKeepTheirPixels) {
    for (TPixelFormat format : {pf8bit, pf15bit, pf16bit, pf32bit}) {
        SCOPED_TRACE(format);
        auto b = Patterned(format, 2, 2);
        auto original = Patterned(format, 2, 2);
        // All three operations run on the same bitmap, one after the other, so a change by any of
        // them shows in the final byte comparison. Their answers are not checked here.
        GreyBitmap(*b);
        SepiaBitmap(*b);
        TwoToneBitmap(*b, clNone, clWhite, clBlack);
        EXPECT_EQ(b->PixelFormat(), format);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(Unit(*b, x, y), Unit(*original, x, y));
    }
}

TEST(ColourOperations, GreyOfAOneBitBitmapIsEightBitWithTheSameColours) {
    TBitmap b(3, 1, pf1bit);
    b.SetPixelColor(1, 0, clWhite);
    EXPECT_TRUE(GreyBitmap(b));
    // Black and white are grey already, so the depth is the only thing that changes.
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(b.PixelColor(0, 0), clBlack);
    EXPECT_EQ(b.PixelColor(1, 0), clWhite);
    EXPECT_EQ(b.PixelColor(2, 0), clBlack);
}

TEST(ColourOperations, InvertConvertsToTwentyFourBitsFirst) {
    TPicture picture;
    Hold(picture, std::make_unique<TBitmap>(2, 1, pf24bit));
    Fill24(BitmapOf(picture), {0, 10, 255, 128, 1, 254});
    EXPECT_TRUE(InvertPicture(picture));
    // Each byte becomes 255 minus itself: 10 gives 245 and 128 gives 127.
    EXPECT_EQ(Pixels24(BitmapOf(picture)), (Bytes{255, 245, 0, 127, 254, 1}));

    TPicture paletted;
    Hold(paletted, std::make_unique<TBitmap>(2, 1, pf8bit));
    // The second pixel keeps index 0, which is black. The bytes of a paletted bitmap are indexes,
    // not colours, so the inversion needs the 24-bit form to give black and white.
    BitmapOf(paletted).SetPixelColor(0, 0, clWhite);
    EXPECT_TRUE(InvertPicture(paletted));
    EXPECT_EQ(BitmapOf(paletted).PixelFormat(), pf24bit);
    EXPECT_EQ(Pixels24(BitmapOf(paletted)), (Bytes{0, 0, 0, 255, 255, 255}));
}

TEST(ColourOperations, BlendRoundsHalfToEven) {
    struct Case {
        TColor a, b;
        int percent;
        TColor blended;
    };
    // Each channel is a + (b - a) * percent / 100: 100 towards 255 by 40 percent is 162. In the
    // last case the channels come to 370, 275 and -15 before they are limited to 0..255.
    const Case cases[] = {
        {RGB(0, 1, 3), RGB(255, 2, 4), 50, RGB(128, 2, 4)},  // 127.5, 1.5, 3.5
        {RGB(0, 0, 1), RGB(1, 5, 2), 50, RGB(0, 2, 2)},      // 0.5, 2.5, 1.5
        {RGB(100, 150, 200), clWhite, 40, RGB(162, 192, 222)},
        {RGB(100, 150, 200), clBlack, 25, RGB(75, 112, 150)},  // 112.5 rounds to 112
        {RGB(10, 20, 30), RGB(40, 50, 60), 0, RGB(10, 20, 30)},
        {RGB(10, 20, 30), RGB(40, 50, 60), 100, RGB(40, 50, 60)},
        {RGB(10, 200, 30), RGB(250, 250, 0), 150, RGB(255, 255, 0)},  // clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(BlendColors(c.a, c.b, c.percent), c.blended);
    }
}

TEST(ColourOperations, ColourCastKeepsTheAverage) {
    struct Case {
        int c[3];
        int cast[3];
        int percent;
        int expected[3];
    };
    // In the first case 151, 100, 100 averages 117; times 218 and shifted right by 8, that gives
    // 128, 85, 85. Cutting off fractions makes the new average slightly lower than the old one.
    // The all-zero case guards the division by the new average, and the last one shows that a sum
    // of 265 is scaled before any limit of 255 applies.
    const Case cases[] = {
        // before 100; red + 51; after 117; factor 25600 / 117 = 218.
        {{100, 100, 100}, {255, 0, 0}, 20, {128, 85, 85}},
        // negative: towards the complement (0, 255, 255); after 134; factor 191.
        {{100, 100, 100}, {255, 0, 0}, -20, {74, 112, 112}},
        {{0, 0, 0}, {0, 0, 0}, 50, {0, 0, 0}},  // after 0: nothing is scaled
        // before 250, after 265: factor 241 brings 265 back to 249.
        {{250, 250, 250}, {15, 15, 15}, 100, {249, 249, 249}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // The first three arguments are changed in place, so the constant table's values are
        // copied first.
        int c1 = c.c[0], c2 = c.c[1], c3 = c.c[2];
        AddColorCast(c1, c2, c3, c.cast[0], c.cast[1], c.cast[2], c.percent);
        EXPECT_EQ(c1, c.expected[0]);
        EXPECT_EQ(c2, c.expected[1]);
        EXPECT_EQ(c3, c.expected[2]);
    }
    // The same amount is added to every channel and each is limited on its own: 200 + 80 stops at
    // 255, and below 10 - 80 stops at 0.
    EXPECT_EQ(ShiftColorChannels(RGB(10, 100, 200), 80), RGB(90, 180, 255));
    EXPECT_EQ(ShiftColorChannels(RGB(10, 100, 200), -80), RGB(0, 20, 120));
}

TEST(ColourOperations, TransparencyHelpersWorkFromTheBottomLeftPixel) {
    // Bottom-left (x 0, y 1) is (b, g, r) = (30, 20, 10).
    const Bytes source = {33, 22, 11, 40, 20, 10, 30, 20, 10, 26, 16, 6};
    TBitmap replaced(2, 2, pf24bit);
    Fill24(replaced, source);
    // The colour looked for is not passed in: it is read from the bitmap. The arguments are the
    // replacement and the tolerance, which is inclusive and must hold in every channel.
    ReplaceTransparentColor(replaced, RGB(1, 2, 3), 4);
    // (33, 22, 11) is within 4; (40, 20, 10) is 10 off in blue; (26, 16, 6) is 4 off in each.
    EXPECT_EQ(Pixels24(replaced), (Bytes{3, 2, 1, 40, 20, 10, 3, 2, 1, 3, 2, 1}));

    TBitmap snapped(2, 2, pf24bit);
    Fill24(snapped, source);
    // With tolerance 3 the first pixel, 3 off in blue, just snaps to the bottom-left colour, while
    // the last one, 4 off, stays.
    SnapToTransparentColor(snapped, 3);
    EXPECT_EQ(Pixels24(snapped), (Bytes{30, 20, 10, 40, 20, 10, 30, 20, 10, 26, 16, 6}));

    auto paletted = Patterned(pf8bit, 2, 2);
    // Even the widest tolerance must leave a paletted bitmap alone; the pixel checked would
    // otherwise have matched.
    ReplaceTransparentColor(*paletted, clWhite, 255);
    EXPECT_EQ(Unit(*paletted, 1, 0), Unit(*Patterned(pf8bit, 2, 2), 1, 0));
}

TEST(ConvertPictureTo24Bit, KeepsASoundBitmapObject) {
    TPicture picture;
    Hold(picture, Patterned(pf24bit, 3, 2));
    // The address and the bytes are both noted before the check and the conversion, to prove that
    // a bitmap already in 24 bits is neither replaced nor altered.
    TBitmap* before = &BitmapOf(picture);
    const Bytes bytes = Pixels24(*before);
    EXPECT_FALSE(BitmapNeedsRebuild(picture));
    EXPECT_TRUE(ConvertPictureTo24Bit(picture));
    EXPECT_EQ(&BitmapOf(picture), before);
    EXPECT_EQ(Pixels24(BitmapOf(picture)), bytes);  // the probe put the first pixel back
}

TEST(ConvertPictureTo24Bit, ConvertsOtherDepthsAndOtherGraphics) {
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf32bit}) {
        SCOPED_TRACE(format);
        auto source = std::make_unique<TBitmap>(2, 2, format);
        // White and red lie on one diagonal; the other two pixels keep their initial black.
        source->SetPixelColor(0, 0, clWhite);
        source->SetPixelColor(1, 1, clRed);
        TPicture picture;
        Hold(picture, std::move(source));
        ASSERT_TRUE(ConvertPictureTo24Bit(picture));
        TBitmap& b = BitmapOf(picture);
        EXPECT_EQ(b.PixelFormat(), pf24bit);
        // Red has no entry of its own in the 1-bit table: it was stored as black there.
        const std::uint8_t red = format == pf1bit ? 0 : 255;
        // The pixels run top-left, top-right, bottom-left, bottom-right, so red is the last byte.
        // For the 15-bit and 16-bit formats this also demands that a full 5-bit red widens to 255
        // and not to 248.
        EXPECT_EQ(Pixels24(b), (Bytes{255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, red}));
    }

    TPicture pattern;
    Hold(pattern, std::make_unique<PatternGraphic>());
    ASSERT_TRUE(ConvertPictureTo24Bit(pattern));
    TBitmap& b = BitmapOf(pattern);
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b.PixelColor(x, y), PatternGraphic::ColorAt(x, y));

    // This picture was never given a graphic. The conversion still succeeds and leaves an empty
    // bitmap in it, which the cast checks before anything is read.
    TPicture empty;
    EXPECT_TRUE(ConvertPictureTo24Bit(empty));
    ASSERT_NE(dynamic_cast<TBitmap*>(empty.Graphic()), nullptr);
    EXPECT_TRUE(empty.Graphic()->Empty());
}

TEST(ConvertPictureTo8Bit, KeepsColoursTheTableHolds) {
    TPicture picture;
    Hold(picture, std::make_unique<PatternGraphic>());
    ASSERT_TRUE(ConvertPictureTo8Bit(picture));
    // For the pattern only the depth and the width are checked, as its colours need not be in the
    // 8-bit table; exact colours are tested with the palette below.
    EXPECT_EQ(BitmapOf(picture).PixelFormat(), pf8bit);
    EXPECT_EQ(BitmapOf(picture).Width(), 3);

    auto four = std::make_unique<TBitmap>(2, 1, pf4bit);
    // Two colours picked for this palette alone: they come through only if the source's own table
    // is carried over to the 8-bit bitmap. Pixel 0 is not set and uses entry 0.
    four->SetPalette({RGB(1, 2, 3), RGB(250, 9, 70)});
    four->SetPixelIndex(1, 0, 1);
    TPicture paletted;
    Hold(paletted, std::move(four));
    ASSERT_TRUE(ConvertPictureTo8Bit(paletted));
    EXPECT_EQ(BitmapOf(paletted).PixelFormat(), pf8bit);
    EXPECT_EQ(BitmapOf(paletted).PixelColor(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(BitmapOf(paletted).PixelColor(1, 0), RGB(250, 9, 70));
}

TEST(PictureToBitmap24, ReusesAMatchingBitmapAndFillsWhite) {
    TPicture picture;
    Hold(picture, std::make_unique<PatternGraphic>());
    TBitmap target(3, 2, pf24bit);
    // The buffer's address is kept so that a recreated bitmap would be noticed, even one with the
    // same size and format.
    const std::uint8_t* buffer = target.Bits();
    ASSERT_TRUE(PictureToBitmap24(picture, target, true));
    EXPECT_EQ(target.Bits(), buffer);  // same size and format: not recreated
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(target.PixelColor(x, y), PatternGraphic::ColorAt(x, y));

    // Here size and format both differ from the source, so the target has to take on 2 x 1 and 24
    // bits.
    TBitmap other(7, 7, pf8bit);
    auto source = std::make_unique<TBitmap>(2, 1, pf8bit);
    source->SetPixelColor(1, 0, clLime);
    TPicture small;
    Hold(small, std::move(source));
    ASSERT_TRUE(PictureToBitmap24(small, other, false));
    EXPECT_EQ(other.PixelFormat(), pf24bit);
    EXPECT_EQ(other.Width(), 2);
    EXPECT_EQ(other.Height(), 1);
    EXPECT_EQ(Pixels24(other), (Bytes{0, 0, 0, 0, 255, 0}));

    TBitmap copy;
    // White filling is asked for, but the source is not transparent, so its black pixel must stay
    // black.
    ASSERT_TRUE(BitmapToBitmap24(BitmapOf(small), copy, true));
    EXPECT_EQ(Pixels24(copy), (Bytes{0, 0, 0, 0, 255, 0}));
}

TEST(PictureToBitmap24, TransparentPartsShowWhite) {
    auto source = std::make_unique<TBitmap>(2, 2, pf24bit);
    source->SetPixelColor(1, 0, clBlue);  // the other three are black, the bottom-left colour
    // The flag makes the bottom-left pixel's colour the see-through one, so the three black pixels
    // let the white filling show and only the blue one is drawn.
    source->SetTransparent(true);
    TPicture picture;
    Hold(picture, std::move(source));
    TBitmap target;
    ASSERT_TRUE(PictureToBitmap24(picture, target, true));
    EXPECT_EQ(Pixels24(target), (Bytes{255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

TEST(MakeDisabledBitmap, DarkShapeWithALightHighlight) {
    // White 3 x 3 with one black pixel in the middle; the base colour (100, 150, 200) gives
    // light (162, 192, 222) and dark (75, 112, 150). Row 0 and column 0 keep the key colour.
    TBitmap b(3, 3, pf24bit);
    // 27 bytes are 3 x 3 pixels of 3 bytes each, all white.
    Fill24(b, Bytes(27, 255));
    b.SetPixelColor(1, 1, clBlack);
    TBitmap work;
    MakeDisabledBitmap(b, work, RGB(100, 150, 200));
    const TColor key = RGB(193, 193, 193), base = RGB(100, 150, 200);
    const TColor light = RGB(162, 192, 222), dark = RGB(75, 112, 150);
    // Indexed by row first, so it reads like the picture. The black pixel (1, 1) turns dark, and
    // its highlight falls one step right and down, at (2, 2).
    const TColor expected[3][3] = {{key, key, key}, {key, dark, base}, {key, base, light}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b.PixelColor(x, y), expected[y][x]) << x << "," << y;
    // The key colour is left in the pixels, but the bitmap itself is not switched to transparent
    // drawing.
    EXPECT_FALSE(b.Transparent());
}

TEST(MakeDisabledBitmap, StripHoldsEveryImageSideBySide) {
    // clBtnFace names a system colour; it is resolved first because pixels are read back as plain
    // RGB values.
    const TColor face = ColorToRGB(clBtnFace);
    // Three images, each 2 wide and 3 high, make a strip of 6 x 3. The callback draws one image at
    // a time in that image's own coordinates, so (0, 1) of image 1 lands in strip column 1 * 2 + 0
    // = 2.
    auto strip = MakeDisabledStrip(2, 3, 3, [](TCanvas& tile, int index) {
        if (index == 1) tile.SetPixels(0, 1, clBlack);
    });
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Width(), 6);
    EXPECT_EQ(strip->Height(), 3);
    EXPECT_EQ(strip->PixelFormat(), pf24bit);
    // White turns the button face; the black pixel of image 1 (strip column 2) the dark shade,
    // with the light highlight below and right of it; row 0 and column 0 keep the key colour.
    EXPECT_EQ(strip->PixelColor(0, 0), RGB(193, 193, 193));
    // The last column belongs to image 2, on which the callback draws nothing.
    EXPECT_EQ(strip->PixelColor(5, 1), face);
    EXPECT_EQ(strip->PixelColor(2, 1), BlendColors(face, clBlack, 25));
    // One step right and down from the dark pixel at (2, 1), as in the single-bitmap test.
    EXPECT_EQ(strip->PixelColor(3, 2), BlendColors(face, clWhite, 40));
    // A size of 0 gives no strip, and the null callback shows that nothing is drawn before that is
    // decided.
    EXPECT_EQ(MakeDisabledStrip(0, 2, 3, nullptr), nullptr);
}

}  // namespace
}  // namespace core
