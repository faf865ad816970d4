// rotate_image_test.cpp — turning by any angle: bounds, identity at 0, quarter turns,
// equivalent angles, background corners, the grid's rows and columns, and the control's
// square canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "controls/view/rotate_image.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

void FillCoded(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    // The colour encodes the position, so a misplaced pixel shows up. Pixel (199, 99) becomes red
    // 199, green 198 and blue 298 & 255 = 42.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixelColor(x, y, RGB(x & 0xFF, (y * 2) & 0xFF, (x + y) & 0xFF));
}

bool SameBitmap(const TBitmap& a, const TBitmap& b) {
    // Comparing the sizes first keeps the pixel reads below inside both bitmaps.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelColor(x, y) != b.PixelColor(x, y)) return false;
    return true;
}

}  // namespace

TEST(RotatedSize, IsTheBoundingBoxOfTheTurnedPicture) {
    struct Case {
        double angle;
        TSize size;
    };
    // 30 and 135 degrees exercise the two sign branches of the size formula, while -90, 270 and
    // 630 are one and the same angle. At 90 the cosine is not quite zero, and rounding absorbs the
    // remainder.
    const Case cases[] = {{0, {200, 100}},   {90, {100, 200}},  {45, {212, 212}},
                          {180, {200, 100}}, {-90, {100, 200}}, {270, {100, 200}},
                          {630, {100, 200}}, {135, {212, 212}}, {30, {223, 187}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(RotatedSize(200, 100, c.angle), c.size);
    }
    EXPECT_EQ(UniqueSquareSide(200, 100), 226);
}

TEST(RotateBitmap, AngleZeroGivesThePictureItself) {
    TBitmap src;
    FillCoded(src, 200, 100);
    auto out = RotateBitmapBilinear(src, clWhite, 0);
    // Exact equality is possible because both centres coincide at angle 0: each sample point falls
    // on a whole pixel, which takes the full weight.
    EXPECT_TRUE(SameBitmap(*out, src));
}

TEST(RotateBitmap, AQuarterTurnMovesEveryPixelCounterClockwise) {
    TBitmap src;
    FillCoded(src, 20, 10);
    // The sides 20 and 10 differ, so swapped dimensions or a turn the wrong way cannot pass
    // unnoticed.
    auto out = RotateBitmapBilinear(src, clWhite, 90);
    ASSERT_EQ(out->Width(), 10);
    ASSERT_EQ(out->Height(), 20);
    // Counter-clockwise: the source's top-right corner lands at the top-left, its
    // bottom-left at the bottom-right.
    EXPECT_EQ(out->PixelColor(0, 0), src.PixelColor(19, 0));
    EXPECT_EQ(out->PixelColor(9, 19), src.PixelColor(0, 9));
    // Checks the whole mapping: result (x, y) comes from source (19 - y, x), so moving down the
    // result walks leftwards through a source row.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(out->PixelColor(x, y), src.PixelColor(19 - y, x)) << x << "," << y;
}

TEST(RotateBitmap, EquivalentAnglesGiveTheSameResult) {
    TBitmap src;
    FillCoded(src, 31, 17);
    auto a = RotateBitmapBilinear(src, clBlack, -90);
    auto b = RotateBitmapBilinear(src, clBlack, 270);
    auto c = RotateBitmapBilinear(src, clBlack, 630);
    EXPECT_TRUE(SameBitmap(*a, *b));
    EXPECT_TRUE(SameBitmap(*a, *c));
    auto d = RotateBitmapBilinear(src, clBlack, 33.3);
    // 33.3 - 720 is -686.7, which reduces to -326.7 and then to 33.3. The last binary digits may
    // differ, but the blended bytes must still round alike.
    auto e = RotateBitmapBilinear(src, clBlack, 33.3 - 720);
    EXPECT_TRUE(SameBitmap(*d, *e));
}

TEST(RotateBitmap, CornersTakeTheBackgroundAndEdgesBlendWithIt) {
    TBitmap src(60, 40, pf24bit);
    src.Canvas().Brush().SetColor(clWhite);
    src.Canvas().FillRect(Rect(0, 0, 60, 40));
    // The turned bounds are 72 x 65, and their corners lie well outside the tilted 60 x 40
    // rectangle.
    auto out = RotateBitmapBilinear(src, clBlack, 30);
    const int w = out->Width(), h = out->Height();
    for (TPoint p : {TPoint(0, 0), TPoint(w - 1, 0), TPoint(0, h - 1), TPoint(w - 1, h - 1)})
        EXPECT_EQ(out->PixelColor(p.X, p.Y), clBlack) << p.X << "," << p.Y;
    // Deep inside the picture all four neighbours are white and their weights sum to 1, so
    // blending must not darken the pixel.
    EXPECT_EQ(out->PixelColor(w / 2, h / 2), clWhite);
    // Along the picture's edges the white blends into black: grey levels, no stray colours.
    int greys = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = out->PixelColor(x, y);
            // Black and white each have three equal channels and share one set of weights, so
            // every blend must be a neutral grey.
            ASSERT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c));
            if (c != clBlack && c != clWhite) ++greys;
        }
    // Without this count a turn with hard, unblended edges would pass as well.
    EXPECT_GT(greys, 0);
}

TEST(RotateBitmap, TheGridLiesOnItsRowsAndColumnsSquareToTheScreen) {
    struct Case {
        int baseY, baseX;
        std::vector<int> rows, cols;
    };
    const Case cases[] = {
        {0, 0, {0, 20, 40}, {0, 20, 40, 60}},
        {5, 3, {5, 25, 45}, {3, 23, 43, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseY);
        TBitmap src(70, 50, pf24bit);
        src.Canvas().Brush().SetColor(clRed);
        src.Canvas().FillRect(Rect(0, 0, 70, 50));
        // Angle 0 keeps the size at 70 x 50, so the expected lines can be given as plain source
        // coordinates.
        auto out = RotateBitmapWithGrid(src, clRed, true, c.baseY, c.baseX, 20, 0);
        EXPECT_EQ(GridLines(50, c.baseY, 20), c.rows);
        EXPECT_EQ(GridLines(70, c.baseX, 20), c.cols);
        // Away from the columns, a grid row is black and the row below it white.
        const int x = c.baseX + 10;
        for (int r : c.rows) {
            EXPECT_EQ(out->PixelColor(x, r), clBlack) << r;
            // The white partner of a line on the last row would lie outside the bitmap, so it is
            // read only when it exists.
            if (r + 1 < 50) {
                EXPECT_EQ(out->PixelColor(x, r + 1), clWhite) << r;
            }
        }
        for (int col : c.cols) {
            // Ten pixels below the base is midway between two grid rows, so only the column can
            // have coloured this pixel.
            EXPECT_EQ(out->PixelColor(col, c.baseY + 10), clBlack) << col;
            if (col + 1 < 70) {
                EXPECT_EQ(out->PixelColor(col + 1, c.baseY + 10), clWhite) << col;
            }
        }
        // Columns are drawn after rows: where they cross, the column wins.
        EXPECT_EQ(out->PixelColor(c.cols[0] + 1, c.rows[0]), clWhite);
        EXPECT_EQ(out->PixelColor(c.baseX + 10, c.baseY + 10), clRed);
    }
    // A spacing below 1 draws no grid instead of dividing by zero.
    TBitmap src(10, 10, pf24bit);
    // The red passed here never shows, because a picture at angle 0 has no empty corners to fill.
    auto out = RotateBitmapWithGrid(src, clRed, true, 0, 0, 0, 0);
    EXPECT_EQ(out->PixelColor(0, 0), clBlack);  // the source's own black, no white line below
    EXPECT_EQ(out->PixelColor(0, 1), clBlack);
}

TEST(RotateImage, UniqueSizeHoldsThePictureInAFixedSquare) {
    TForm form(nullptr);
    auto* rot = NewControl<TRotateImage>(&form, &form, "Rot", 0, 0, 105, 105);
    EXPECT_EQ(rot->Width(), 105);
    rot->SetColor(clBlue);
    rot->SetCenter(true);
    FillCoded(rot->Picture().Bitmap(), 200, 100);
    // The pixels were written straight into the picture's bitmap; this call announces them and so
    // triggers the rebuild.
    rot->Picture().Changed();
    const TBitmap& shown = rot->DisplayedBitmap();
    ASSERT_EQ(shown.Width(), 226);
    ASSERT_EQ(shown.Height(), 226);
    // The unturned picture sits centred at (13, 63), the rest is the colour.
    EXPECT_EQ(shown.PixelColor(13, 63), RGB(0, 0, 0));
    // The last pixel of the 200 x 100 picture, at source (199, 99), keeps its coded colour, which
    // proves it is drawn unscaled.
    EXPECT_EQ(shown.PixelColor(13 + 199, 63 + 99), RGB(199, 198, 42));
    EXPECT_EQ(shown.PixelColor(12, 63), clBlue);
    EXPECT_EQ(shown.PixelColor(13, 62), clBlue);
    // Turning keeps the square's size.
    for (double a : {30.0, 90.0, 137.5}) {
        rot->SetAngle(a);
        EXPECT_EQ(rot->DisplayedBitmap().Width(), 226);
        EXPECT_EQ(rot->DisplayedBitmap().Height(), 226);
    }
    // Without UniqueSize the turned bitmap itself is shown; AutoSize follows it.
    rot->SetUniqueSize(false);
    rot->SetAngle(90);
    EXPECT_EQ(rot->DisplayedBitmap().Width(), 100);
    EXPECT_EQ(rot->DisplayedBitmap().Height(), 200);
    // Switching AutoSize on resizes the control at once, with no further change to the picture.
    rot->SetAutoSize(true);
    EXPECT_EQ(rot->Width(), 100);
    EXPECT_EQ(rot->Height(), 200);
}

TEST(RotateImage, PaintsTheTurnedPictureWithItsGrid) {
    TForm form(nullptr);
    form.SetClientSize(260, 260);
    // The control is larger than the 203 pixel square, so the centred square starts at (240 - 203)
    // / 2 = 18 on both axes.
    auto* rot = NewControl<TRotateImage>(&form, &form, "Rot", 0, 0, 240, 240);
    rot->SetColor(clBlack);
    rot->SetCenter(true);
    rot->SetGrid(true);
    FillCoded(rot->Picture().Bitmap(), 160, 120);
    rot->Picture().Changed();
    rot->SetAngle(20);
    form.AfterConstruction();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = rot->grab().toImage();
    shot.save("/tmp/zoomview_rotated.png");
    const TRect d = rot->DestRect();
    const int side = UniqueSquareSide(160, 120);
    EXPECT_EQ(d.Width(), side);
    // The turned bitmap sits centred in the square; its grid rows count from its own top.
    const TSize turned = RotatedSize(160, 120, 20);
    // The turned bitmap is 191 x 167, which puts its corner at left 18 + 6 = 24 and top 18 + 18 =
    // 36.
    const int left = d.Left + (side - turned.cx) / 2, top = d.Top + (side - turned.cy) / 2;
    // With the default spacing of 20 and base 0, row 20 is black and row 21 white. Five pixels in
    // from the left avoids the grid columns at 0 and 20.
    const QRgb onLine = shot.pixel(left + 5, top + 20);
    const QRgb below = shot.pixel(left + 5, top + 21);
    EXPECT_EQ(qRed(onLine) + qGreen(onLine) + qBlue(onLine), 0);
    EXPECT_EQ(qRed(below) + qGreen(below) + qBlue(below), 3 * 255);
}
