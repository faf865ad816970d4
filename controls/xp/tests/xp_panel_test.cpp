// xp_panel_test.cpp — the gradient panel's face, bevels, ranges and client area, and the
// XP combo box's drop-down button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "controls/xp/xp_panel.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// Paints panels and a combo box button into images and compares single pixels with expected
// colours. Pixels are turned into TColor here so they can be held directly against the colour
// constants and the blending functions. The expected gradient ends and bevel shades come from
// those same functions, so the panel tests check where each colour lands more than how it is
// mixed. The forms are never shown; grabbing a control is enough to paint it.
TColor Pixel(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

TEST(XpPanel, FaceIsDarkerAtTheBottomAndLighterAtTheTop) {
    TForm form(nullptr);
    auto* p = NewControl<TxpPanel>(&form, &form, "P", 0, 0, 120, 80);
    p->SetColor(clSilver);
    p->SetCaption("never shown");
    const QImage img = p->grab().toImage();
    // The panel is given no percentage, so 7 has to match its initial value. With a height of 80
    // and one bevel pixel, the gradient covers rows 1 to 78.
    const GradientEnds e = BlendedFaceEnds(clSilver, 7);
    // One bevel pixel all round; the gradient runs from the start at the bottom to the end at the top.
    EXPECT_EQ(Pixel(img, 60, 1), e.end);
    EXPECT_EQ(Pixel(img, 60, 78), e.start);
    EXPECT_LT(GetRValue(e.start), 192);
    EXPECT_GT(GetRValue(e.end), 192);
    const BevelShades s = PanelBevelColors(e, false);
    EXPECT_EQ(Pixel(img, 60, 0), s.highlight) << "raised bevel: light top";
    EXPECT_EQ(Pixel(img, 60, 79), s.shadow) << "dark bottom";
    EXPECT_EQ(Pixel(img, 119, 0), s.shadow) << "the top-right corner belongs to the dark side";
    // The caption is never drawn: the middle row is one colour across.
    for (int x = 1; x < 119; ++x) ASSERT_EQ(Pixel(img, x, 40), Pixel(img, 1, 40));
}

TEST(XpPanel, GivenColoursAndDirection) {
    TForm form(nullptr);
    auto* p = NewControl<TxpPanel>(&form, &form, "P", 0, 0, 100, 30);
    p->SetBevelOuter(bvNone);
    // Two different end colours replace the blend made from Color. With no bevel they reach the
    // outermost columns, 0 and 99.
    p->SetBlendColorStart(clRed);
    p->SetBlendColorEnd(clBlue);
    p->SetBlendDirection(fdLeftToRight);
    const QImage img = p->grab().toImage();
    EXPECT_EQ(Pixel(img, 0, 15), clRed);
    EXPECT_EQ(Pixel(img, 99, 15), clBlue);
    p->SetBlendPercent(0);
    p->SetBlendColorEnd(clRed);  // equal ends: the face follows Color again
    p->SetColor(RGB(30, 60, 90));
    const QImage flat = p->grab().toImage();
    EXPECT_EQ(Pixel(flat, 0, 15), RGB(30, 60, 90));
    EXPECT_EQ(Pixel(flat, 99, 15), RGB(30, 60, 90));
}

TEST(XpPanel, PercentIsClampedAndSingleBorderNarrowsTheClient) {
    TxpPanel p(nullptr);
    p.SetBlendPercent(150);
    EXPECT_EQ(p.BlendPercent(), 100);
    p.SetBlendPercent(-5);
    EXPECT_EQ(p.BlendPercent(), 0);
    p.SetBounds(0, 0, 100, 50);
    p.SetBevelOuter(bvNone);
    p.SetBorderStyle(bsSingle);
    // The single border takes 2 pixels from every side of the 100 by 50 panel.
    EXPECT_EQ(p.AlignRect(), Rect(2, 2, 98, 48));
}

TEST(XpPanel, NestedPanelShowsUnderATransparentChild) {
    TForm form(nullptr);
    auto* outer = NewControl<TxpPanel>(&form, &form, "P", 0, 0, 200, 100);
    auto* inner = NewControl<TxpPanel>(&form, outer, "P2", 10, 10, 100, 50);
    inner->SetBevelOuter(bvNone);
    inner->SetBlendColorStart(clLime);
    inner->SetBlendColorEnd(clLime);
    // The ends must differ, because equal ends make the face follow Color. One step of green keeps
    // the start colour in force, and it lies at the inner panel's bottom row, 10 + 50 - 1 = 59.
    inner->SetBlendColorEnd(RGB(0, 254, 0));
    const QImage img = outer->grab().toImage();
    EXPECT_EQ(Pixel(img, 50, 59), clLime);
}

TEST(XpComboBox, ButtonColours) {
    TForm form(nullptr);
    auto* cb = NewControl<TxpComboBox>(&form, &form, "CB", 0, 0, 120, 21);
    EXPECT_EQ(cb->ButtonColor(), clSilver);
    // Zero does not paint a black button: the plain look then runs from near white down to silver.
    cb->SetButtonColor(0);
    TBitmap plain(120, 21);
    cb->PaintButton(plain.Canvas(), TxpComboBox::ButtonLook::Plain);
    const TRect b = cb->ButtonRect();
    EXPECT_EQ(b, Rect(102, 2, 118, 19));
    EXPECT_EQ(plain.PixelColor(b.Left, b.Top), clGray) << "frame";
    EXPECT_EQ(plain.PixelColor(b.Left + 1, 2), RGB(251, 251, 251)) << "light top";
    EXPECT_EQ(plain.PixelColor(b.Left + 1, 16), clSilver) << "silver bottom";
    cb->SetButtonColor(clRed);
    TBitmap red(120, 21);
    cb->PaintButton(red.Canvas(), TxpComboBox::ButtonLook::Plain);
    EXPECT_EQ(red.PixelColor(b.Left + 1, 2), BlendColors(clRed, clWhite, 95)) << "pink top";
    // Integer arithmetic: 76 * 50 / 255 is 14, so the bottom is mixed at 36 percent against 95 at
    // the top.
    EXPECT_EQ(red.PixelColor(b.Left + 1, 16), BlendColors(clRed, clWhite, 50 - 76 * 50 / 255))
        << "red bottom";
    TBitmap hover(120, 21);
    // ButtonColor is still red, yet the hover look shows a black frame and a tint that is no mix
    // of red and white.
    cb->PaintButton(hover.Canvas(), TxpComboBox::ButtonLook::Hover);
    EXPECT_EQ(hover.PixelColor(b.Left, b.Top), clBlack);
    EXPECT_EQ(hover.PixelColor(b.Left + 1, 2), RGB(255, 240, 207));
}

}  // namespace
