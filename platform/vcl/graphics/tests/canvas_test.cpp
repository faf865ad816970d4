// canvas_test.cpp — exact pixels of fills, frames, rectangles and lines on bitmaps of
// several depths; nearest-neighbour stretching and mirroring; raster copy modes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <limits>
#include <tuple>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/bitmaps.h"

using namespace testing_support;

namespace {

// The bitmap as text, one character a pixel: '.' for the background colour, '#' for
// `ink`, '?' for anything else. Rows are separated by '|'.
std::string Picture(const TBitmap& b, TColor ink, TColor background = clWhite) {
    // Background is tested before ink, so a pixel that matches both shows as '.'. Rows run from
    // the top down, and the separator goes before each row but the first, so a string never ends
    // in '|'.
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        if (y) s += '|';
        for (int x = 0; x < b.Width(); ++x) {
            const TColor c = b.PixelColor(x, y);
            s += c == background ? '.' : c == ink ? '#' : '?';
        }
    }
    return s;
}

// Fills `b` (resized to w x h) white.
TBitmap& White(TBitmap& b, int w, int h) {
    // The size is set first so that the fill covers the whole new area. The brush is left black,
    // and the pen is not touched: a pen style set by an earlier step of a test has to be put back
    // by that test.
    b.SetSize(w, h);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, w, h));
    b.Canvas().Brush().SetColor(clBlack);
    return b;
}

}  // namespace

TEST(CanvasShapes, FillRectCoversRightAndBottomExclusive) {
    // Black and white can be stored at each of these depths, even with one bit a pixel, so one
    // expected picture serves for all six.
    for (TPixelFormat f : {pf24bit, pf32bit, pf16bit, pf8bit, pf4bit, pf1bit}) {
        SCOPED_TRACE(BitsPerPixelOf(f));
        TBitmap b(1, 1, f);
        White(b, 5, 4);
        b.Canvas().Brush().SetColor(clBlack);
        // Left and top belong to the rectangle, right and bottom do not: (1, 1, 3, 3) colours
        // columns 1 and 2 of rows 1 and 2, four pixels in all.
        b.Canvas().FillRect(Rect(1, 1, 3, 3));
        EXPECT_EQ(Picture(b, clBlack), ".....|.##..|.##..|.....");
        b.Canvas().FillRect(Rect(3, 3, 3, 4));  // empty: nothing
        b.Canvas().FillRect(Rect(4, 0, 2, 2));  // inverted: nothing
        EXPECT_EQ(Picture(b, clBlack), ".....|.##..|.##..|.....");
    }
}

TEST(CanvasShapes, RectangleDrawsItsOutlineInsideAndFillsTheRest) {
    TBitmap b;
    White(b, 6, 5);
    TCanvas& c = b.Canvas();
    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(clRed);
    // The outline takes columns 0 and 4 and rows 0 and 3, so column 5 and row 4 stay white. The
    // red inside, 3 x 2 pixels, shows as '?' because Picture knows only the ink and the
    // background.
    c.Rectangle(0, 0, 5, 4);
    EXPECT_EQ(Picture(b, clBlack), "#####.|#???#.|#???#.|#####.|......");
    // No pen: the fill stops one pixel short on the right and at the bottom.
    White(b, 6, 5);
    b.Canvas().Pen().SetStyle(psClear);
    b.Canvas().Brush().SetColor(clBlack);
    // FillRect would colour 3 x 3 pixels for these bounds. Rectangle with a clear pen colours 2 x
    // 2, columns and rows 1 and 2.
    b.Canvas().Rectangle(1, 1, 4, 4);
    EXPECT_EQ(Picture(b, clBlack), "......|.##...|.##...|......|......");
    // A clear brush leaves the inside.
    White(b, 4, 4);
    // White changes only the brush colour, so the clear pen of the step before must be made solid
    // again or no outline would be drawn.
    b.Canvas().Pen().SetStyle(psSolid);
    b.Canvas().Brush().SetStyle(bsClear);
    b.Canvas().Rectangle(0, 0, 4, 4);
    EXPECT_EQ(Picture(b, clBlack), "####|#..#|#..#|####");
}

TEST(CanvasShapes, FrameRectIsOnePixelInTheBrushColour) {
    TBitmap b;
    White(b, 5, 4);
    b.Canvas().Brush().SetColor(clBlue);
    // The frame lies inside the bounds, on columns 1 and 4 and rows 0 and 2, and leaves (2, 1) and
    // (3, 1) white. Its colour comes from the brush, not from the pen.
    b.Canvas().FrameRect(Rect(1, 0, 5, 3));
    EXPECT_EQ(Picture(b, clBlue), ".####|.#..#|.####|.....");
}

TEST(CanvasLines, LineToLeavesOutTheLastPixel) {
    struct Case {
        int x1, y1, x2, y2;
        const char* picture;
    };
    // The slanted case (0, 0) to (4, 2) climbs half a row per column and draws (0, 0), (1, 0), (2,
    // 1) and (3, 1): the exact halves at x 1 and x 3 stay on the upper row. The vertical case runs
    // upwards and leaves out its top pixel, since the end is what is dropped, whichever way the
    // line goes. A line that ends where it starts draws nothing.
    const Case cases[] = {
        {0, 0, 4, 0, "####.|.....|.....|....."}, {4, 3, 4, 0, ".....|....#|....#|....#"},
        {0, 0, 4, 4, "#....|.#...|..#..|...#."}, {0, 0, 4, 2, "##...|..##.|.....|....."},
        {2, 2, 2, 2, ".....|.....|.....|....."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.picture);
        TBitmap b;
        White(b, 5, 4);
        b.Canvas().MoveTo(k.x1, k.y1);
        b.Canvas().LineTo(k.x2, k.y2);
        EXPECT_EQ(Picture(b, clBlack), k.picture);
        // The pen moves to the end point although that pixel is not drawn, so a following LineTo
        // starts there and a chain of lines draws each joint once.
        EXPECT_EQ(b.Canvas().PenPos(), TPoint(k.x2, k.y2));
    }
}

TEST(CanvasLines, EndsFarOutsideAreClippedBeforeTheLineIsWalked) {
    // Ends anywhere in the int range (a metafile's records say what they like): only the part
    // over the bitmap is walked and drawn, the same pixels as a short line would give.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Case {
        int x1, y1, x2, y2;
        const char* picture;
    };
    // The span from kMin to kMax is 4294967295, more than an int holds, so a plain int subtraction
    // of the ends would overflow. Walking such a line pixel by pixel would also take billions of
    // steps for the five that show. The last case lies wholly at x kMin and must draw nothing.
    const Case cases[] = {
        {kMin, 2, kMax, 2, ".....|.....|#####|....."},    {kMax, 1, kMin, 1, ".....|#####|.....|....."},
        {3, kMin, 3, kMax, "...#.|...#.|...#.|...#."},    {kMin, kMin, kMax, kMax, "#....|.#...|..#..|...#."},
        {kMin, 0, kMin, kMax, ".....|.....|.....|....."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.picture);
        TBitmap b;
        White(b, 5, 4);
        b.Canvas().MoveTo(k.x1, k.y1);
        b.Canvas().LineTo(k.x2, k.y2);
        EXPECT_EQ(Picture(b, clBlack), k.picture);
    }
    // A line across the whole range of x rising by 100 passes the middle at y 50.
    TBitmap tall;
    White(tall, 5, 60);
    // At x 0 the line has covered 2147483648 of its 4294967295 columns, just over half, so y is
    // 50.00000001. Over the next four columns it hardly grows, so all five pixels fall on row 50.
    // The bitmap's 60 rows hold that row but not the line's end at y 100.
    tall.Canvas().MoveTo(kMin, 0);
    tall.Canvas().LineTo(kMax, 100);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(tall.PixelColor(x, y), y == 50 ? clBlack : clWhite) << x << "," << y;
}

TEST(CanvasPixels, ReadAndWriteSinglePixels) {
    TBitmap b(1, 1, pf8bit);
    White(b, 3, 3);
    // The bitmap holds 8 bits a pixel, so red has to come back exactly from a palette entry and
    // not as a near colour.
    b.Canvas().SetPixels(1, 2, clRed);
    EXPECT_EQ(b.Canvas().Pixels(1, 2), clRed);
    // Reading outside the bitmap returns clNone; it does not throw.
    EXPECT_EQ(b.Canvas().Pixels(5, 5), clNone);
    b.Canvas().SetPixels(-1, 0, clRed);  // outside: ignored
}

TEST(CanvasStretch, NearestNeighbourPicksThePixelUnderEachCentre) {
    // Source: 3 columns red, lime, blue; stretched to 7 the centres fall on
    // columns 0,0,1,1,1,2,2 (floor((2i+1)*3/14)).
    TBitmap src(3, 1);
    src.SetPixelColor(0, 0, clRed);
    src.SetPixelColor(1, 0, clLime);
    src.SetPixelColor(2, 0, clBlue);
    TBitmap dst;
    White(dst, 7, 2);
    dst.Canvas().StretchDraw(Rect(0, 0, 7, 2), &src);
    const TColor expected[] = {clRed, clRed, clLime, clLime, clLime, clBlue, clBlue};
    // Both rows are compared with the same colours, because the single source row is stretched
    // over the two target rows.
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(dst.PixelColor(x, 0), expected[x]) << x;
        EXPECT_EQ(dst.PixelColor(x, 1), expected[x]) << x;
    }
    // Shrinking 7 -> 3 takes columns 1, 3, 5 of the result above.
    TBitmap small;
    White(small, 3, 1);
    small.Canvas().StretchDraw(Rect(0, 0, 3, 1), &dst);
    EXPECT_EQ(small.PixelColor(0, 0), clRed);
    EXPECT_EQ(small.PixelColor(1, 0), clLime);
    EXPECT_EQ(small.PixelColor(2, 0), clBlue);
}

TEST(CanvasStretch, NegativeWidthMirrorsAndClippingKeepsInside) {
    TBitmap src(3, 1);
    src.SetPixelColor(0, 0, clRed);
    src.SetPixelColor(1, 0, clLime);
    src.SetPixelColor(2, 0, clBlue);
    TBitmap dst;
    White(dst, 3, 1);
    // Left is 3 and right is 0, so the width is -3 and the columns are laid down from right to
    // left: source column 2, blue, lands at 0. FillRect treats such an inverted rectangle as
    // empty, StretchDraw as a mirror.
    dst.Canvas().StretchDraw(Rect(3, 0, 0, 1), &src);
    EXPECT_EQ(dst.PixelColor(0, 0), clBlue);
    EXPECT_EQ(dst.PixelColor(2, 0), clRed);
    // Partly outside the destination: no write out of bounds, the inside is right.
    TBitmap tiny;
    White(tiny, 2, 2);
    // The target is 6 wide, so each of the 3 source columns covers two pixels. Clipping must not
    // shift that scale: x 0 is the second target column and takes floor(3*3/12) = 0, red; x 1 is
    // the third and takes floor(5*3/12) = 1, lime.
    tiny.Canvas().StretchDraw(Rect(-1, -1, 5, 5), &src);
    EXPECT_EQ(tiny.PixelColor(0, 0), clRed);
    EXPECT_EQ(tiny.PixelColor(1, 1), clLime);
}

TEST(CanvasCopy, CopyModesCombineSourceAndDestination) {
    // The bits of the three colours overlap only in part, so that modes which differ in one
    // operand or one negation give different results.
    const TColor s = RGB(0xF0, 0x0F, 0xAA), d = RGB(0xCC, 0x33, 0x55), brush = RGB(0xFF, 0x00, 0x0F);
    struct Case {
        TCopyMode mode;
        const char* name;
        TColor expected;
    };
    // Each channel is combined bit by bit. For red, SrcErase is source and not destination, F0 &
    // 33 = 30; MergePaint is not source or destination, 0F | CC = CF; MergeCopy is source and
    // brush, F0 & FF = F0.
    const Case cases[] = {
        {cmSrcCopy, "SrcCopy", s},
        {cmSrcAnd, "SrcAnd", RGB(0xC0, 0x03, 0x00)},
        {cmSrcPaint, "SrcPaint", RGB(0xFC, 0x3F, 0xFF)},
        {cmSrcInvert, "SrcInvert", RGB(0x3C, 0x3C, 0xFF)},
        {cmNotSrcCopy, "NotSrcCopy", RGB(0x0F, 0xF0, 0x55)},
        {cmSrcErase, "SrcErase", RGB(0x30, 0x0C, 0xAA)},
        {cmNotSrcErase, "NotSrcErase", RGB(0x03, 0xC0, 0x00)},
        {cmMergeCopy, "MergeCopy", RGB(0xF0, 0x00, 0x0A)},
        {cmMergePaint, "MergePaint", RGB(0xCF, 0xF3, 0x55)},
        {cmPatCopy, "PatCopy", brush},
        {cmDstInvert, "DstInvert", RGB(0x33, 0xCC, 0xAA)},
        {cmBlackness, "Blackness", clBlack},
        {cmWhiteness, "Whiteness", clWhite},
    };
    TBitmap src(1, 1);
    src.SetPixelColor(0, 0, s);
    for (const Case& c : cases) {
        for (TPixelFormat f : {pf24bit, pf32bit}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(BitsPerPixelOf(f)));
            // The target has a second pixel of the same colour outside the copied rectangle; it
            // must still hold `d` after each mode, even those that ignore the source, such as
            // Blackness.
            TBitmap dst(2, 1, f);
            dst.SetPixelColor(0, 0, d);
            dst.SetPixelColor(1, 0, d);
            // Only MergeCopy and PatCopy take the brush into their result; for the other modes its
            // colour must make no difference.
            dst.Canvas().Brush().SetColor(brush);
            dst.Canvas().SetCopyMode(c.mode);
            dst.Canvas().CopyRect(Rect(0, 0, 1, 1), src.Canvas(), Rect(0, 0, 1, 1));
            EXPECT_EQ(ColorText(dst.PixelColor(0, 0)), ColorText(c.expected));
            EXPECT_EQ(dst.PixelColor(1, 0), d);
        }
    }
}

TEST(CanvasCopy, CopyWithinOneBitmapHandlesOverlap) {
    TBitmap b(4, 1);
    const TColor cs[] = {clRed, clLime, clBlue, clYellow};
    for (int x = 0; x < 4; ++x) b.SetPixelColor(x, 0, cs[x]);
    // Source and target share columns 1 and 2. A copy from left to right straight in place would
    // read column 1 after red was written there and spread red over columns 1 to 3.
    b.Canvas().CopyRect(Rect(1, 0, 4, 1), b.Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(b.PixelColor(1, 0), clRed);
    EXPECT_EQ(b.PixelColor(2, 0), clLime);
    EXPECT_EQ(b.PixelColor(3, 0), clBlue);
}

TEST(CanvasCopy, BlitsCopyTheSourceBlockAndKeepTheCanvasCopyMode) {
    TBitmap src(4, 1);
    const TColor cs[] = {clRed, clLime, clBlue, clYellow};
    for (int x = 0; x < 4; ++x) src.SetPixelColor(x, 0, cs[x]);
    TBitmap dst;
    White(dst, 4, 2);
    dst.Canvas().SetCopyMode(cmSrcAnd);
    // BitBlt takes the source's corner only: the block is the destination's size.
    BitBlt(dst.Canvas(), src.Canvas(), {.dest = Bounds(0, 0, 2, 1), .source = Bounds(1, 0, 1, 1)});
    // Two columns are copied from source column 1 on, lime and blue, although the given source is
    // 1 x 1. Stretching that one pixel would have made both lime.
    EXPECT_EQ(dst.PixelColor(0, 0), clLime);
    EXPECT_EQ(dst.PixelColor(1, 0), clBlue);
    EXPECT_EQ(dst.PixelColor(2, 0), clWhite);
    EXPECT_EQ(dst.Canvas().CopyMode(), cmSrcAnd);
    // The system's argument order gives the same copy; StretchBlt scales the block.
    BitBlt(dst.Canvas(), 2, 0, 2, 1, src.Canvas(), 1, 0, cmSrcCopy);
    // Here the numbers are target x, y, width and height, then source x and y: source columns 1
    // and 2 land on target columns 2 and 3.
    EXPECT_EQ(dst.PixelColor(2, 0), clLime);
    EXPECT_EQ(dst.PixelColor(3, 0), clBlue);
    StretchBlt(dst.Canvas(), src.Canvas(), {.dest = Bounds(0, 1, 4, 1), .source = Bounds(3, 0, 1, 1)});
    // Unlike BitBlt, StretchBlt does use the source's size: the one yellow pixel at column 3 is
    // spread over all four columns of row 1.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.PixelColor(x, 1), clYellow);
}

TEST(CanvasSurfaces, PainterCanvasDrawsOnTheDevice) {
    QImage img(4, 4, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn that leaves
    // part of it alone.
    img.fill(Qt::white);
    {
        // The block ends the painter before the image's pixels are read, and Detach makes the
        // canvas let go of the painter while it still exists.
        QPainter p(&img);
        TCanvas c(&p);
        c.Brush().SetColor(clRed);
        c.FillRect(Rect(0, 0, 2, 2));
        TBitmap src(1, 1);
        src.SetPixelColor(0, 0, clBlue);
        c.StretchDraw(Rect(2, 2, 4, 4), &src);
        c.Detach();
    }
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));
    // This pixel is right of the red square and above the blue one, so it must keep the white of
    // the first fill.
    EXPECT_EQ(img.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(3, 3), qRgb(0, 0, 255));
    // A canvas made without a painter has no surface; drawing on it throws and is not silently
    // dropped.
    TCanvas none;
    EXPECT_THROW(none.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(CanvasText, BackgroundFollowsTheBrush) {
    TBitmap b;
    White(b, 40, 20);
    b.Canvas().Brush().SetColor(clYellow);
    b.Canvas().Font().SetColor(clBlack);
    b.Canvas().TextOut(0, 0, "x");
    // The corner pixel lies in the character cell but off the strokes of the "x", so it shows the
    // background alone.
    EXPECT_EQ(b.PixelColor(0, 0), clYellow);  // the cell is painted
    TBitmap c;
    White(c, 40, 20);
    c.Canvas().Brush().SetStyle(bsClear);
    c.Canvas().TextOut(0, 0, "x");
    EXPECT_EQ(c.PixelColor(0, 0), clWhite);
    // TextOut moves the pen to the end of the text. It was drawn at x 0, so the pen's x equals the
    // text's width.
    EXPECT_EQ(c.Canvas().PenPos().X, c.Canvas().TextWidth("x"));
}

// An unstretched draw between bitmaps of one depth copies whole runs of bytes: every pixel
// lands at its place, what lies outside the source or the target (or the clip) is untouched,
// and 32-bit pixels keep their fourth byte.
TEST(CanvasStretch, UnstretchedDrawsCopyEachPixelToItsPlace) {
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        const int bytes = format == pf24bit ? 3 : 4;
        TBitmap src(7, 5, format);
        // Bytes within a row differ from each other, since the steps of 7 stay below 256, so a
        // copy that is off by one byte is noticed. Larger sums wrap in the cast: y 4 and i 27 in
        // the 32-bit case give 390, stored as 134. The value 0xEE, which marks untouched target
        // bytes below, does not occur in the source.
        for (int y = 0; y < 5; ++y)
            for (int i = 0; i < 7 * bytes; ++i)
                src.ScanLine(y)[i] = static_cast<std::uint8_t>(y * 50 + i * 7 + 1);
        // The offsets cut the source in different ways. At (0, 0) its last column is lost; at (-2,
        // -1) copying starts at source column 2, row 1; at (3, 2) only 3 columns and 4 rows fit;
        // at (-8, 0) the source lies wholly to the left and nothing is drawn. The last case draws
        // under a clip, which leaves columns 2 to 4 of rows 1 to 3.
        for (auto [ox, oy, clipped] :
             {std::tuple{0, 0, false}, std::tuple{-2, -1, false}, std::tuple{3, 2, false},
              std::tuple{-8, 0, false}, std::tuple{1, 1, true}}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes at " + std::to_string(ox) + "," +
                         std::to_string(oy));
            TBitmap dst(6, 6, format);
            // Each row is filled through its own ScanLine, so the test does not depend on row
            // order or on padding between rows.
            for (int y = 0; y < 6; ++y)
                std::memset(dst.ScanLine(y), 0xEE, static_cast<std::size_t>(6 * bytes));
            const TRect clip = Rect(2, 0, 5, 4);
            if (clipped) dst.Canvas().SetClipRect(clip);
            dst.Canvas().Draw(ox, oy, &src);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x) {
                    // The expected source position is worked out backwards from the target pixel,
                    // independently of how Draw clips. ScanLine(sy) is read only when `inside`
                    // holds, so a negative row is not asked for.
                    const int sx = x - ox, sy = y - oy;
                    const bool inside =
                        sx >= 0 && sx < 7 && sy >= 0 && sy < 5 &&
                        (!clipped || (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom));
                    for (int k = 0; k < bytes; ++k)
                        ASSERT_EQ(dst.ScanLine(y)[bytes * x + k],
                                  inside ? src.ScanLine(sy)[bytes * sx + k] : 0xEE)
                            << x << "," << y << " byte " << k;
                }
        }
    }
}

TEST(CanvasStretch, UnstretchedDrawsOnAPainterSurfaceCopyEachPixelAndLeaveTheRest) {
    // Onto a painter's device: an opaque block copied row by row; where the source rectangle
    // reaches past the bitmap, the device keeps what it had.
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        const int bytes = format == pf24bit ? 3 : 4;
        TBitmap src(7, 5, format);
        for (int y = 0; y < 5; ++y)
            for (int i = 0; i < 7 * bytes; ++i)
                src.ScanLine(y)[i] = static_cast<std::uint8_t>(y * 50 + i * 7 + 1);
        for (auto [ox, oy] : {std::pair{0, 0}, std::pair{-2, -1}, std::pair{3, 2}}) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes at " + std::to_string(ox) + "," +
                         std::to_string(oy));
            QImage img(6, 6, QImage::Format_RGB32);
            // An unusual colour marks the untouched pixels of the device.
            img.fill(qRgb(1, 2, 3));
            {
                QPainter p(&img);
                TCanvas c(&p);
                c.Draw(ox, oy, &src);
                c.Detach();
            }
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x) {
                    const int sx = x - ox, sy = y - oy;
                    const bool inside = sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
                    // The pointer stays null outside the source and is then not read, because the
                    // comparison below picks the fill colour.
                    const std::uint8_t* px = inside ? src.ScanLine(sy) + bytes * sx : nullptr;
                    // The bitmap's bytes are in blue, green, red order: source pixel (0, 0) holds
                    // 1, 8, 15 and must read as qRgb(15, 8, 1). In the 32-bit case its fourth byte
                    // is 22; treated as alpha, it would mix the pixel with the device's colour.
                    ASSERT_EQ(img.pixel(x, y), inside ? qRgb(px[2], px[1], px[0]) : qRgb(1, 2, 3))
                        << x << "," << y;
                }
        }
        // A source rectangle two columns wider than the bitmap: those columns are not drawn.
        QImage img(9, 5, QImage::Format_RGB32);
        img.fill(qRgb(1, 2, 3));
        {
            QPainter p(&img);
            TCanvas c(&p);
            // Both rectangles are 9 x 5, so this is no stretch. Cutting only the source to 7
            // columns would turn it into one and shift the pixels.
            c.CopyRect(Rect(0, 0, 9, 5), src.Canvas(), Rect(0, 0, 9, 5));
            c.Detach();
        }
        const std::uint8_t* last = src.ScanLine(4) + bytes * 6;
        // Source column 6 must land on column 6. Stretched from 7 to 9 columns, that place would
        // show source column 5 instead.
        EXPECT_EQ(img.pixel(6, 4), qRgb(last[2], last[1], last[0]));
        EXPECT_EQ(img.pixel(7, 4), qRgb(1, 2, 3));
        EXPECT_EQ(img.pixel(8, 0), qRgb(1, 2, 3));
    }
}
