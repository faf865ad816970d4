// Tests of the marking of cells: graded ring colours, the split rings of an item both selected
// and checked, the protected mark corners, the dotted overlay and the check box.
#include <gtest/gtest.h>

#include "browser/list/list_marking.h"

namespace browser {
namespace {

// A TColor holds red in its lowest byte, then green, then blue, the reverse of the usual web
// notation.
int Red(TColor c) {
    return static_cast<int>(c & 0xFF);
}
int Green(TColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(TColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Grey marks the pixels that nothing has drawn on, so the tests can tell untouched ones by
// comparing with 0x404040.
void FillGrey(TBitmap& b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.SetPixelColor(x, y, TColor(0x404040));
}

TEST(CellMarking, FourYellowRingsGradeFromDarkOutsideToFullInside) {
    // Yellow has full red and green and no blue, so one number serves both channels of each ring
    // and blue must stay 0.
    const int expected[4] = {130, 184, 239, 255};
    TBitmap b(40, 30, pf24bit);
    FillGrey(b);
    TclvMarkRings rings;
    rings.Rings = 4;
    rings.Color = clYellow;
    DrawMarkRings(b, rings);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        // The fixed numbers pin down RingColor, and the pixels are then compared with its result,
        // so a wrong shade and a wrong place fail in different lines.
        const TColor c = RingColor(clYellow, i, 4);
        EXPECT_EQ(Red(c), expected[i - 1]);
        EXPECT_EQ(Green(c), expected[i - 1]);
        EXPECT_EQ(Blue(c), 0);
        // Ring i lies i - 1 pixels inside on every side.
        for (TPoint p : {TPoint(20, i - 1), TPoint(i - 1, 15), TPoint(40 - i, 15), TPoint(20, 30 - i)})
            EXPECT_EQ(b.PixelColor(p.X, p.Y), c) << p.X << "," << p.Y;
    }
    EXPECT_EQ(b.PixelColor(20, 15), TColor(0x404040));  // the picture inside is untouched
}

TEST(CellMarking, SelectedAndCheckedSplitsEachRing) {
    TBitmap b(40, 30, pf24bit);
    FillGrey(b);
    TclvMarkRings rings;
    rings.Rings = 3;
    // With Split set, the colour pair below is used: the checked colour runs along the top and
    // left, the selected one along the bottom and right. The pixels are sampled at the middle of
    // each side, so the corners where the colours meet are left open.
    rings.Split = true;
    rings.Checked = clBlue;
    rings.Selected = clYellow;
    DrawMarkRings(b, rings);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const TColor checked = RingColor(clBlue, i, 3), selected = RingColor(clYellow, i, 3);
        EXPECT_EQ(b.PixelColor(20, i - 1), checked);    // top
        EXPECT_EQ(b.PixelColor(i - 1, 15), checked);    // left
        EXPECT_EQ(b.PixelColor(40 - i, 15), selected);  // right
        EXPECT_EQ(b.PixelColor(20, 30 - i), selected);  // bottom
    }
}

TEST(CellMarking, MarkCornersAreLeftAlone) {
    TBitmap b(30, 30, pf24bit);
    FillGrey(b);
    TclvMarkRings rings;
    rings.Rings = 2;
    // The rings are cut off only inside this rectangle: (5, 0) keeps its grey, while (15, 0) on
    // the same ring is drawn.
    rings.Protected = {Rect(0, 0, 10, 10)};
    DrawMarkRings(b, rings);
    EXPECT_EQ(b.PixelColor(0, 0), TColor(0x404040));
    EXPECT_EQ(b.PixelColor(5, 0), TColor(0x404040));
    // No ring colour was set, so the test only asks that the pixel is no longer grey.
    EXPECT_NE(b.PixelColor(15, 0), TColor(0x404040));
}

TEST(CellMarking, DottedOverlayWritesEveryOtherPixel) {
    TBitmap b(6, 4, pf24bit);
    FillGrey(b);
    DrawDottedOverlay(b, Rect(0, 0, 6, 4), TColor(0x808080));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // With y below 10 the number names the pixel: 32 is x = 3, y = 2.
            SCOPED_TRACE(x * 10 + y);
            // Pixels whose x + y is odd are written, so (0, 0) keeps the picture and (1, 0) takes
            // the colour. Half of what lies below stays visible.
            EXPECT_EQ(b.PixelColor(x, y), (x + y) % 2 ? TColor(0x808080) : TColor(0x404040));
        }
}

TEST(CellMarking, CheckedFramesAreSixGradedRings) {
    TBitmap b(30, 30, pf24bit);
    FillGrey(b);
    DrawCheckedFrames(b, clBlue);
    // Going down the middle column, row i - 1 belongs to ring i, so rows 0 to 5 are graded and row
    // 6 is picture again.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.PixelColor(15, i - 1), RingColor(clBlue, i, 6)) << i;
    EXPECT_EQ(b.PixelColor(15, 6), TColor(0x404040));
}

TEST(CellMarking, CheckBoxIsWhiteFramedBlackWithATickWhenChecked) {
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        TBitmap b(30, 30, pf24bit);
        FillGrey(b);
        // The right and bottom edges are exclusive, so the box covers pixels 10 to 19. Its black
        // frame is two pixels wide and lies outside, at 9 and 8.
        const TRect box = Rect(10, 10, 20, 20);
        DrawCheckBox(b.Canvas(), box, checked);
        EXPECT_EQ(b.PixelColor(9, 15), clBlack);
        EXPECT_EQ(b.PixelColor(8, 15), clBlack);
        EXPECT_EQ(b.PixelColor(7, 15), TColor(0x404040));
        EXPECT_EQ(b.PixelColor(11, 11), clWhite);
        // The frame lies outside the counted area, so black pixels in here can come only from the
        // tick. Its exact shape is not fixed.
        int black = 0;
        for (int y = box.Top; y < box.Bottom; ++y)
            for (int x = box.Left; x < box.Right; ++x) black += b.PixelColor(x, y) == clBlack;
        if (checked)
            EXPECT_GT(black, 10);
        else
            EXPECT_EQ(black, 0);
    }
}

}  // namespace
}  // namespace browser
