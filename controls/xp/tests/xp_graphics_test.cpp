// xp_graphics_test.cpp — gradients, colour rules, glyph layout and drawing, HSL, regions
// and shrinking of the XP drawing helpers.
#include <gtest/gtest.h>

#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/imglist.h"

using namespace controls;

namespace {

// A solid 24-bit bitmap to draw on or to read from. Tests fill it with a colour their drawing does
// not use, so that an untouched pixel can be told from a painted one.
std::unique_ptr<TBitmap> Filled(int w, int h, TColor c) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    b->Canvas().Brush().SetColor(c);
    b->Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

struct EndCase {
    TFillDirection dir;
    TPoint first, last;  // pixels that must show FromColor and ToColor
};

// In a 20 by 20 square the ends are rows or columns 0 and 19, and both must show the exact colours
// given, with no rounding left over. The black ground is neither of them, so an end left unpainted
// fails as well.
TEST(Gradient, EndColoursSitWhereTheDirectionSays) {
    const TColor from = clRed, to = clWhite;
    const EndCase cases[] = {
        {fdTopToBottom, {3, 0}, {3, 19}},
        {fdBottomToTop, {3, 19}, {3, 0}},
        {fdLeftToRight, {0, 3}, {19, 3}},
        {fdRightToLeft, {19, 3}, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        auto b = Filled(20, 20, clBlack);
        FillGradientRect(b->Canvas(), Rect(0, 0, 20, 20), from, to, c.dir);
        EXPECT_EQ(b->PixelColor(c.first.X, c.first.Y), from);
        EXPECT_EQ(b->PixelColor(c.last.X, c.last.Y), to);
    }
}

TEST(Gradient, BandsFollowTheSystemArithmetic) {
    // Three rows from black to 255: the middle one is MulDiv(1, 255, 2) = 128 (halves away from zero).
    auto bands = GradientBands(Rect(0, 0, 5, 3), clBlack, RGB(255, 0, 10), fdTopToBottom, 0);
    ASSERT_EQ(bands.size(), 3u);
    // A step count of 0 gives one band per pixel, here three rows. The blue channel is rounded on
    // its own: MulDiv(1, 10, 2) = 5.
    EXPECT_EQ(bands[1].color, RGB(128, 0, 5));
    EXPECT_EQ(bands[1].rect, Rect(0, 1, 5, 2));
    // Falling channels round the other way: MulDiv(1, -255, 2) = -128.
    bands = GradientBands(Rect(0, 0, 5, 3), RGB(255, 0, 0), clBlack, fdTopToBottom, 0);
    // 255 - 128 = 127, one less than the rising case reached, so swapping the two colours does not
    // give the same middle band.
    EXPECT_EQ(bands[1].color, RGB(127, 0, 0));
    // Given steps: 10 pixels in 4 bands of 2.5 pixels, edges rounded half to even.
    bands = GradientBands(Rect(0, 0, 10, 1), clBlack, clWhite, fdLeftToRight, 4);
    ASSERT_EQ(bands.size(), 4u);
    // The raw edges are 0, 2.5, 5, 7.5 and 10. Half to even turns 2.5 into 2 and 7.5 into 8, so
    // the widths are 2, 3, 3 and 2, and neighbours share their edge without a gap.
    EXPECT_EQ(bands[0].rect, Rect(0, 0, 2, 1));
    EXPECT_EQ(bands[1].rect, Rect(2, 0, 5, 1));
    EXPECT_EQ(bands[2].rect, Rect(5, 0, 8, 1));
    EXPECT_EQ(bands[3].rect, Rect(8, 0, 10, 1));
    EXPECT_EQ(bands[3].color, clWhite);
}

// With one row there is no distance to spread the colours over, so the first colour fills it and
// the second never appears. A rectangle without width gives no bands, even for a vertical gradient
// with rows to fill.
TEST(Gradient, OnePixelExtentAndEmptyRectangles) {
    auto b = Filled(6, 1, clBlack);
    FillGradientRect(b->Canvas(), Rect(0, 0, 6, 1), clRed, clBlue, fdBottomToTop);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b->PixelColor(x, 0), clRed);
    EXPECT_TRUE(GradientBands(Rect(5, 5, 5, 9), clRed, clBlue, fdTopToBottom, 0).empty());
    // The canvas brush is left as it was.
    b->Canvas().Brush().SetColor(clLime);
    FillGradientRect(b->Canvas(), Rect(0, 0, 6, 1), clRed, clBlue, fdLeftToRight);
    EXPECT_EQ(b->Canvas().Brush().Color(), clLime);
}

TEST(Colours, BlendAndDisabledFaceRules) {
    // The percentage is the share of the second colour: 0 returns the first unchanged and 100 the
    // second.
    EXPECT_EQ(BlendColors(RGB(10, 20, 30), RGB(200, 100, 0), 0), RGB(10, 20, 30));
    EXPECT_EQ(BlendColors(RGB(10, 20, 30), RGB(200, 100, 0), 100), RGB(200, 100, 0));
    EXPECT_EQ(BlendColors(clBtnFace, clBlack, 0), ColorToRGB(clBtnFace)) << "system colours are resolved";
    const TColor own = RGB(1, 2, 3), parent = RGB(4, 5, 6), face = RGB(7, 8, 9);
    EXPECT_EQ(DisabledFaceRGB(false, true, dcSelf, own, parent, face), own);
    EXPECT_EQ(DisabledFaceRGB(false, true, dcSpecific, own, parent, face), face);
    EXPECT_EQ(DisabledFaceRGB(false, true, dcParent, own, parent, face), parent);
    EXPECT_EQ(DisabledFaceRGB(false, true, dcSystem, own, parent, face), ColorToRGB(clBtnFace));
    // 9 is none of the dc constants, and such a value falls through to white.
    EXPECT_EQ(DisabledFaceRGB(false, true, 9, own, parent, face), clWhite);
    EXPECT_EQ(DisabledFaceRGB(true, false, dcSpecific, own, parent, face), own) << "opaque keeps its colour";
    // The image list has its own marks for "no colour" and "default colour", so these two are
    // translated instead of being resolved to an RGB value.
    EXPECT_EQ(ToImageListColor(clNone), CLR_NONE);
    EXPECT_EQ(ToImageListColor(clDefault), CLR_DEFAULT);
}

TEST(Colours, BlendedFaceEndsOfAPanelColour) {
    // Silver with 7 %: light 128 * 192 / 100 = 245, dark trunc(192 / 128 * 100) = 150, each moved 3 %.
    const GradientEnds e = BlendedFaceEnds(clSilver, 7);
    EXPECT_EQ(e.start, BlendColors(RGB(150, 150, 150), clBlack, 3));
    EXPECT_EQ(e.end, BlendColors(RGB(245, 245, 245), clWhite, 3));
    // At 0 % both ends stay on the colour itself. The extra 3 % shift drops out as well; otherwise
    // the face would still show a slight gradient.
    const GradientEnds flat = BlendedFaceEnds(RGB(90, 140, 200), 0);
    EXPECT_EQ(flat.start, RGB(90, 140, 200));
    EXPECT_EQ(flat.end, RGB(90, 140, 200));
    // The status bar rounds the dark end: 100 / 128 * 100 = 78.125 either way, 101 → 78.9 → 79 vs 78.
    EXPECT_EQ(GetRValue(BlendedFaceEnds(RGB(101, 0, 0), 7, true).start),
              GetRValue(BlendColors(RGB(79, 0, 0), clBlack, 3)));
    EXPECT_EQ(GetRValue(BlendedFaceEnds(RGB(101, 0, 0), 7, false).start),
              GetRValue(BlendColors(RGB(78, 0, 0), clBlack, 3)));
}

// The integer versions scale hue, saturation and lightness to 255. Pure red has a lightness of one
// half, 127.5, which is rounded up to 128.
TEST(Colours, HslConversions) {
    EXPECT_EQ(HSLToRGBInt(0, 0, 255), clWhite);
    int h, s, l;
    RGBToHSLInt(clRed, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(l, 128);
    for (TColor c : {RGB(12, 200, 99), RGB(250, 10, 128), RGB(64, 64, 200), RGB(255, 255, 0)}) {
        double fh, fs, fl;
        RGBToHSL(c, fh, fs, fl);
        // Going to HSL and back in floating point must return the same three bytes, so colours can
        // pass through it repeatedly without drifting.
        EXPECT_EQ(HSLToRGB(fh, fs, fl), c);
    }
}

// The count is first brought into the range 1 to 4 and then compared, and only a difference is
// reported: 0 becomes 1 (first report), 9 becomes 4 (second), and 4 again is silent. The first
// lyTop is the third report and the new glyph the fourth.
TEST(Glyph, HolderKeepsItsCountInRangeAndReportsChanges) {
    TDsGlyph g;
    int changes = 0;
    g.OnGlyphChange = [&](TDsGlyph*) { ++changes; };
    g.SetNumber(0);
    EXPECT_EQ(g.Number(), 1);
    EXPECT_EQ(changes, 1);
    g.SetNumber(9);
    EXPECT_EQ(g.Number(), 4);
    g.SetNumber(4);
    EXPECT_EQ(changes, 2) << "an unchanged count fires nothing";
    g.SetLayout(lyTop);
    g.SetLayout(lyTop);
    EXPECT_EQ(changes, 3);
    TBitmap strip(8, 4);
    g.SetGlyph(&strip);
    EXPECT_EQ(g.Glyph().Width(), 8);
    EXPECT_EQ(changes, 4);
}

TEST(Glyph, LayoutCentresGlyphAndCaptionAsAGroup) {
    TBitmap glyph(16, 16);
    TBitmap canvasBitmap(1, 1);
    TCanvas& c = canvasBitmap.Canvas();
    const std::string caption = "Caption";
    TRect measured = Rect(0, 0, 100, 0);
    // DT_CALCRECT measures the text and draws nothing, so a canvas of one pixel is enough. The
    // width is measured here, not written down, because it depends on the font installed.
    DrawText(c, caption, measured, DT_CALCRECT);
    const int tw = measured.Width();
    const GlyphPlacement p = CalcGlyphLayout(&glyph, lyLeft, 1, 0, 4, -1, caption, TPoint(0, 0),
                                             Rect(0, 0, 100, 30), c, -1, nullptr);
    // Glyph, spacing and caption are centred as one block, with the + 1 rounding an odd rest up. A
    // caption 41 wide gives (100 - 61 + 1) / 2 = 20, so the glyph starts at 20 and the text at 40.
    const int margin = (100 - (16 + 4 + tw) + 1) / 2;
    EXPECT_EQ(p.glyphPos, TPoint(margin, (30 - 16 + 1) / 2));
    EXPECT_EQ(p.textBounds.Left, margin + 16 + 4);
    // Right-to-left reading puts the glyph at the right; the press offset moves both.
    const GlyphPlacement r = CalcGlyphLayout(&glyph, lyLeft, 1, DT_RIGHT, 4, -1, caption, TPoint(1, 1),
                                             Rect(0, 0, 100, 30), c, -1, nullptr);
    // The mirror image of the first case, moved one pixel by the offset. For a caption 41 wide the
    // glyph is at 100 - 20 - 16 + 1 = 65 and the text at 20.
    EXPECT_EQ(r.glyphPos.X, 100 - margin - 16 + 1);
    EXPECT_EQ(r.textBounds.Left, 100 - margin - 16 - 4 - tw + 1);
    // Without a caption the glyph is centred and no spacing is kept.
    const GlyphPlacement alone =
        CalcGlyphLayout(&glyph, lyLeft, 1, 0, 4, -1, "", TPoint(0, 0), Rect(0, 0, 100, 30), c, -1, nullptr);
    // The spacing of 4 is dropped with the caption: (100 - 16 + 1) / 2 = 42. Were it kept, the
    // glyph would sit two pixels too far left.
    EXPECT_EQ(alone.glyphPos.X, (100 - 16 + 1) / 2);
}

// A strip of two 4 x 4 images on fuchsia: image 0 has a red pixel at (1, 1), image 1 a blue one.
std::unique_ptr<TBitmap> TwoImageStrip() {
    auto strip = Filled(8, 4, clFuchsia);
    strip->SetPixelColor(1, 1, clRed);
    // Image 1 starts at x = 4, so (5, 1) is the same place within it as (1, 1) is in image 0.
    strip->SetPixelColor(5, 1, clBlue);
    return strip;
}

// The strip holds two images, normal and disabled, while four states can be asked for. The image
// is drawn at (2, 3), so its marked pixel (1, 1) lands on (3, 4) and its fuchsia corner on (2, 3),
// where the lime ground must still show.
TEST(Glyph, StripStatesPickTheirImages) {
    auto strip = TwoImageStrip();
    struct Case {
        int state;
        TColor pixel;
    };
    const Case cases[] = {
        {kGlyphNormal, clRed},
        {kGlyphDisabled, clBlue},                      // the strip's own disabled image, unchanged
        {kGlyphHot, BlendColors(clRed, clWhite, 50)},  // no hot image: the normal one, lightened
        {kGlyphPressed, clRed},                        // beyond the strip: image 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        auto target = Filled(10, 10, clLime);
        DrawXPGlyph(target->Canvas(), TPoint(2, 3), c.state, clBtnFace, Rect(0, 0, 10, 10), nullptr, -1, -1,
                    2, strip.get());
        EXPECT_EQ(target->PixelColor(3, 4), c.pixel);
        EXPECT_EQ(target->PixelColor(2, 3), clLime) << "the strip's background stays transparent";
    }
}

// With an image list the hot picture has an index of its own, 1 here, next to the normal index 0.
// When it is given, it is drawn as it is; the 50 % lightening seen with the strip is left out.
TEST(Glyph, ImageListHotImageIsShownUnlightened) {
    TImageList list(nullptr);
    list.SetSize(4, 4);
    auto normal = Filled(4, 4, clFuchsia), hot = Filled(4, 4, clFuchsia);
    normal->SetPixelColor(1, 1, clRed);
    hot->SetPixelColor(1, 1, clBlue);
    list.AddMasked(normal.get(), clFuchsia);
    list.AddMasked(hot.get(), clFuchsia);
    auto target = Filled(10, 10, clLime);
    DrawXPGlyph(target->Canvas(), TPoint(0, 0), kGlyphHot, clBtnFace, Rect(0, 0, 10, 10), &list, 1, 0, 1,
                nullptr);
    EXPECT_EQ(target->PixelColor(1, 1), clBlue);
    EXPECT_EQ(target->PixelColor(0, 0), clLime);
    // The disabled look of a list image is the two-tone emboss in the disabled face's family.
    auto disabled = Filled(10, 10, clLime);
    const TColor face = RGB(200, 180, 160);
    DrawXPGlyph(disabled->Canvas(), TPoint(0, 0), kGlyphDisabled, face, Rect(0, 0, 10, 10), &list, -1, 0, 1,
                nullptr);
    // Red itself is not used; the shape of the image is. Its pixel gets the face moved 25 % to
    // black, RGB(150, 135, 120), and the copy one pixel right and down gets 40 % white, RGB(222,
    // 210, 198).
    EXPECT_EQ(disabled->PixelColor(1, 1), BlendColors(face, clBlack, 25)) << "dark part of the glyph";
    EXPECT_EQ(disabled->PixelColor(2, 2), BlendColors(face, clWhite, 40)) << "its light shifted copy";
}

TEST(Glyph, NothingOutsideTheClient) {
    auto strip = TwoImageStrip();
    auto target = Filled(10, 10, clLime);
    // The position lies beyond the 10 by 10 client, so nothing may be painted. ASSERT ends the
    // test at the first changed pixel instead of reporting up to a hundred.
    DrawXPGlyph(target->Canvas(), TPoint(20, 20), kGlyphNormal, clBtnFace, Rect(0, 0, 10, 10), nullptr, -1,
                -1, 2, strip.get());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(target->PixelColor(x, y), clLime);
}

TEST(Regions, RunsStopOneShortOfTheLastColumn) {
    auto b = Filled(5, 3, clWhite);
    b->Canvas().Brush().SetColor(clBlack);
    b->Canvas().FillRect(Rect(1, 0, 5, 1));  // reaches the last column
    b->Canvas().FillRect(Rect(0, 1, 2, 2));
    // The background is read from the bottom-left pixel, white here, and pixels of another colour
    // form the region. In row 0 columns 1 to 4 are black, but the run ends after 3. Row 1 ends at
    // column 1, well before the edge, and is taken whole.
    const QRegion r = RegionFromBitmap(*b);
    EXPECT_TRUE(r.contains(QPoint(1, 0)));
    EXPECT_TRUE(r.contains(QPoint(3, 0)));
    EXPECT_FALSE(r.contains(QPoint(4, 0)));
    EXPECT_TRUE(r.contains(QPoint(0, 1)));
    EXPECT_FALSE(r.contains(QPoint(2, 1)));
    EXPECT_FALSE(r.contains(QPoint(0, 2))) << "the bottom-left colour is the background";
}

// Each target pixel is the mean of a 2 by 2 block, channel by channel, with fractions cut off. Two
// of the four pixels are coloured: 510 / 4 = 127.5 gives 127, 200 / 4 = 50, and 6 / 4 = 1.5 gives
// 1.
TEST(Shrink, BlockMeans) {
    auto big = Filled(4, 4, clBlack);
    TBitmap small(2, 2);
    big->SetPixelColor(0, 0, RGB(255, 100, 3));
    big->SetPixelColor(1, 1, RGB(255, 100, 3));
    ShrinkBitmap(*big, small, Rect(0, 0, 2, 2));
    EXPECT_EQ(small.PixelColor(0, 0), RGB(127, 50, 1));
    EXPECT_EQ(small.PixelColor(1, 1), clBlack);
}

// The letter comes back in upper case, whatever the caption uses. A doubled ampersand is a literal
// one and is skipped as a pair, so "Fish && &Chips" yields C, and a caption with nothing else
// yields 0.
TEST(Text, AcceleratorLetters) {
    EXPECT_EQ(AcceleratorOf("&Delete"), 'D');
    EXPECT_EQ(AcceleratorOf("Save &as"), 'A');
    EXPECT_EQ(AcceleratorOf("Fish && &Chips"), 'C');
    EXPECT_EQ(AcceleratorOf("None &&"), 0);
}

}  // namespace
