// picture_drawing_tests.cpp — the drawing engine's choice between stretching and the smooth
// scalers, the staged stretch, drawing into 24-bit bitmaps and the soften filter.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "formats/raster/picture_drawing.h"

using namespace formats;

namespace {

// A graphic that reports itself as a metafile and paints only its left half red.
class TMetafile : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TMetafile)
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
    bool Empty() const override { return false; }
    // The size is fixed and the setters do nothing, so a target that takes over the graphic's size
    // has to end at 8 by 4 whatever it was before.
    int Width() const override { return 8; }
    int Height() const override { return 4; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}

protected:
    // For a rectangle 8 wide only columns 0 to 3 are filled, so the caller's background stays
    // visible in columns 4 to 7. The brush is left red, which lets a test see whether the caller
    // resets it.
    void Draw(TCanvas& canvas, const TRect& rect) override {
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(Rect(rect.Left, rect.Top, rect.Left + rect.Width() / 2, rect.Bottom));
    }
};
TOLVARO_DEFINE_GRAPHIC_CLASS(TMetafile, TGraphic)

// A 1-pixel checkerboard of black and white.
void Checker(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    // Each 2 by 2 block holds two black and two white pixels, so halving the picture by averaging
    // gives 510 / 4 = 127.5 everywhere, while picking single pixels gives pure black or white.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixelColor(x, y, ((x + y) & 1) ? clWhite : clBlack);
}

// Collects the distinct colours, so a set with one entry proves a uniform picture.
std::set<TColor> Colours(const TBitmap& b) {
    std::set<TColor> s;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) s.insert(b.PixelColor(x, y));
    return s;
}

// Source column of each destination column under the nearest-neighbour rule.
int Sample(int d, int src, int dst) {
    // Integer form of taking the source pixel under the centre of the destination pixel, (d + 0.5)
    // * src / dst rounded down. For d = 0 from 400 to 10 it gives 400 / 20 = 20. The factors are
    // 64-bit so that the product cannot overflow an int.
    return static_cast<int>((2LL * d + 1) * src / (2LL * dst));
}

}  // namespace

TEST(SmoothDraw, MethodDecidesBetweenStretchAndTheScalers) {
    struct Case {
        int method;
        int dw, dh;
        bool smooth;  // a smooth scaler mixes black and white into grey
    };
    // kDrawSmoothReduce mixes only when both sides shrink: 4 by 16 from 8 by 8 is narrower but
    // taller, so it stays black and white. At 8 by 8 even kDrawSmoothAlways has nothing to mix.
    const Case cases[] = {
        {kDrawStretch, 4, 4, false},       {kDrawSmoothReduce, 4, 4, true},
        {kDrawSmoothAlways, 4, 4, true},   {kDrawSmoothReduce, 16, 16, false},
        {kDrawSmoothReduce, 4, 16, false}, {kDrawSmoothAlways, 8, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " to " << c.dw << "x" << c.dh);
        TBitmap source;
        Checker(source, 8, 8);
        TBitmap dest(c.dw, c.dh, pf24bit);
        EXPECT_EQ(SmoothDrawPicture(false, false, &dest, source, nullptr, Rect(0, 0, c.dw, c.dh), c.method),
                  kScaleOk);
        const std::set<TColor> colours = Colours(dest);
        // Counting colours is not enough, because a perfectly averaged checkerboard is one single
        // grey. Both roundings of 127.5 are therefore excluded by name.
        const bool onlyBlackWhite =
            colours.size() <= 2 && !colours.count(RGB(127, 127, 127)) && !colours.count(RGB(128, 128, 128));
        EXPECT_EQ(!onlyBlackWhite, c.smooth);
    }
}

TEST(SmoothDraw, ScalesIntoARectangleOfALargerDestination) {
    TBitmap source;
    Checker(source, 8, 8);
    TBitmap dest(10, 10, pf24bit);
    dest.Canvas().Brush().SetColor(clBlue);
    dest.Canvas().FillRect(Rect(0, 0, 10, 10));
    // Right and bottom are exclusive, so the rectangle covers columns 2 to 5 and rows 3 to 6,
    // exactly half the source each way. The blue checks look at the pixels just outside it.
    EXPECT_EQ(SmoothDrawPicture(false, false, &dest, source, nullptr, Rect(2, 3, 6, 7), kDrawSmoothReduce),
              kScaleOk);
    EXPECT_EQ(dest.PixelColor(1, 3), clBlue);
    EXPECT_EQ(dest.PixelColor(6, 3), clBlue);
    // The mean 127.5 comes out as 127 on this path, while the kDrawSmoothAlways test below gets
    // 128 from the same source, so the two expectations are not interchangeable.
    EXPECT_EQ(dest.PixelColor(2, 3), RGB(127, 127, 127));
    EXPECT_EQ(dest.PixelColor(5, 6), RGB(127, 127, 127));
    EXPECT_EQ(dest.PixelColor(5, 7), clBlue);
}

TEST(SmoothDraw, DirectTargetIsTurnedTwentyFourBitWhenAsked) {
    TBitmap source;
    Checker(source, 8, 8);
    TBitmap dest(4, 4, pf8bit);
    // With the first argument true the 8-bit destination itself changes format, where the other
    // tests hand in 24-bit bitmaps.
    EXPECT_EQ(SmoothDrawPicture(true, false, &dest, source, nullptr, Rect(0, 0, 4, 4), kDrawSmoothAlways),
              kScaleOk);
    EXPECT_EQ(dest.PixelFormat(), pf24bit);
    EXPECT_EQ(dest.Width(), 4);
    EXPECT_EQ(dest.PixelColor(0, 0), RGB(128, 128, 128));
}

TEST(SmoothDraw, ZeroSizesAreNothingToScale) {
    TBitmap source, empty;
    Checker(source, 8, 8);
    TBitmap dest(4, 4, pf24bit);
    // A rectangle without width and a source without pixels both end in kScaleNothing, which
    // callers can tell apart from success and from failure.
    EXPECT_EQ(SmoothDrawPicture(false, false, &dest, source, nullptr, Rect(0, 0, 0, 4), kDrawSmoothAlways),
              kScaleNothing);
    EXPECT_EQ(SmoothDrawPicture(false, false, &dest, empty, nullptr, Rect(0, 0, 4, 4), kDrawSmoothAlways),
              kScaleNothing);
}

TEST(SmoothDraw, ColourTestFailureIsReported) {
    TBitmap source(8, 8, pf24bit);
    TBitmap dest(4, 4, pf24bit);
    // The exception thrown by the callback must not reach the caller; it comes back as a result
    // code.
    const TColourTest raising = [](std::uint8_t, std::uint8_t, std::uint8_t, TColor, int, int) -> int {
        throw std::runtime_error("no");
    };
    EXPECT_EQ(SmoothDrawWithProgress(clBlack, 0, 0, raising, false, false, &dest, source, nullptr,
                                     Rect(0, 0, 4, 4), kDrawSmoothAlways),
              kScaleColourTestFailed);
}

TEST(StagedStretch, LargeReductionIntoADestinationGoesThroughAnIntermediate) {
    // 400 distinct columns and rows show which source pixel each target pixel came from.
    TBitmap source(400, 400, pf24bit);
    // Red and green together carry the column and blue carries the row modulo 256. Column 380 is
    // stored as red 124 and green 1, and is read back as 124 + 256 = 380.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) source.SetPixelColor(x, y, RGB(x % 256, x / 256, y % 256));
    // 400 / 19 + 1 = 22 columns in between, then 10.
    std::vector<int> staged(10), direct(10);
    // The staged path samples twice. For d = 0 it takes intermediate column 1 and from there
    // source column 3 * 400 / 44 = 27, while the direct path takes column 20.
    for (int d = 0; d < 10; ++d) {
        staged[static_cast<std::size_t>(d)] = Sample(Sample(d, 22, 10), 400, 22);
        direct[static_cast<std::size_t>(d)] = Sample(d, 400, 10);
    }
    // If both paths picked the same columns, the checks below could not tell which one was used.
    ASSERT_NE(staged, direct);

    TPicture sourcePicture, destPicture;
    sourcePicture.Assign(&source);
    TBitmap blank(10, 10, pf24bit);
    destPicture.Assign(&blank);
    ASSERT_EQ(SmoothDrawPicture(false, false, &destPicture, sourcePicture, nullptr, Rect(0, 0, 10, 10),
                                kDrawStretch),
              kScaleOk);
    TBitmap onDc(10, 10, pf24bit);
    // The cast gives the null destination a type, so that the picture form of the call is chosen.
    // With only a canvas to draw on, the result must follow the direct sampling, without the
    // intermediate.
    ASSERT_EQ(SmoothDrawPicture(false, false, static_cast<TPicture*>(nullptr), sourcePicture, &onDc.Canvas(),
                                Rect(0, 0, 10, 10), kDrawStretch),
              kScaleOk);
    auto column = [](TColor c) { return GetRValue(c) + 256 * GetGValue(c); };
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(column(destPicture.Bitmap().PixelColor(d, d)), staged[static_cast<std::size_t>(d)]) << d;
        // The source is square and the pixel lies on the diagonal, so the row goes through the
        // same mapping as the column.
        EXPECT_EQ(GetBValue(destPicture.Bitmap().PixelColor(d, d)), staged[static_cast<std::size_t>(d)] % 256)
            << d;
        EXPECT_EQ(column(onDc.PixelColor(d, d)), direct[static_cast<std::size_t>(d)]) << d;
    }
}

TEST(StagedStretch, LargeEnlargementReplicatesThroughNineteenTimes) {
    TBitmap source(10, 10, pf24bit);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) source.SetPixelColor(x, y, RGB(x * 20, y * 20, 7));
    TBitmap dest(500, 500, pf24bit);
    ASSERT_EQ(SmoothDrawPicture(false, false, &dest, source, nullptr, Rect(0, 0, 500, 500), kDrawStretch),
              kScaleOk);
    // Each source pixel becomes a block of 50. Steps of 7 share no factor with 50, so the samples
    // fall at changing places inside the blocks, near their borders too.
    for (int d = 0; d < 500; d += 7)
        EXPECT_EQ(dest.PixelColor(d, d), RGB(Sample(d, 10, 500) * 20, Sample(d, 10, 500) * 20, 7));
}

TEST(StagedStretch, OnlyForRatiosOfNineteenOrMore) {
    TBitmap source(10, 10, pf24bit), target(200, 200, pf24bit);
    // The limit is tested from both sides: 189 / 10 is 18.9 and stays direct, 190 / 10 is 19 and
    // is staged although the height only doubles. Reducing, 400 / 21 is just above 19 and 400 / 22
    // is below it. One side reaching the limit is enough.
    EXPECT_FALSE(StagedStretch(target.Canvas(), Rect(0, 0, 189, 189), source));
    EXPECT_TRUE(StagedStretch(target.Canvas(), Rect(0, 0, 190, 20), source));
    TBitmap big(400, 40, pf24bit);
    EXPECT_TRUE(StagedStretch(target.Canvas(), Rect(0, 0, 21, 40), big));
    EXPECT_FALSE(StagedStretch(target.Canvas(), Rect(0, 0, 22, 40), big));
}

TEST(DrawPictureTo24Bit, MetafilesGetTheLightBackground) {
    TMetafile meta;
    // Starts with another size and depth, so everything checked below has to come from the call.
    TBitmap target(3, 3, pf8bit);
    DrawPictureTo24Bit(meta, target);
    EXPECT_EQ(target.PixelFormat(), pf24bit);
    EXPECT_EQ(target.Width(), 8);
    EXPECT_EQ(target.Height(), 4);
    EXPECT_EQ(target.PixelColor(0, 0), clRed);
    EXPECT_EQ(target.PixelColor(7, 3), RGB(208, 192, 192));
    // Draw left the brush red, so black here means that it was set again after the graphic was
    // painted.
    EXPECT_EQ(target.Canvas().Brush().Color(), clBlack);
}

TEST(DrawPictureTo24Bit, PalettedBitmapsKeepTheirColours) {
    TBitmap source(3, 1, pf4bit);
    source.SetPalette({RGB(10, 20, 30), RGB(40, 50, 60)});
    // Only the middle pixel gets index 1, so the expected colours show that indexes are looked up
    // in the palette and not copied as numbers.
    source.SetPixelIndex(1, 0, 1);
    TBitmap target;
    DrawPictureTo24Bit(source, target);
    EXPECT_EQ(target.PixelColor(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(target.PixelColor(1, 0), RGB(40, 50, 60));
}

TEST(PaletteHelpers, TriplesAndPaletteCopies) {
    PaletteTable t{};
    t.fill({1, 1, 1});
    // One colour for a count of three: entry 0 comes from the palette, entries 1 and 2 turn black,
    // and entry 3 beyond the count keeps its filler.
    PaletteToRGBTriples({RGB(9, 8, 7)}, t, 3);
    EXPECT_EQ(t[0], (RGBTriple{9, 8, 7}));
    EXPECT_EQ(t[1], (RGBTriple{0, 0, 0}));
    EXPECT_EQ(t[2], (RGBTriple{0, 0, 0}));
    EXPECT_EQ(t[3], (RGBTriple{1, 1, 1}));

    TBitmap paletted(2, 2, pf8bit);
    paletted.SetPalette({RGB(1, 2, 3), RGB(4, 5, 6)});
    TBitmap dest(2, 2, pf8bit);
    CopyPaletteToBitmap(&paletted, dest);
    EXPECT_EQ(dest.Palette(), paletted.Palette());

    TBitmap deep(2, 2, pf32bit);
    // The source pointer is not read-only in effect: a 32-bit source without a palette is itself
    // turned into 24 bits, so callers must not rely on its format afterwards.
    CopyPaletteToBitmap(&deep, dest);
    EXPECT_EQ(deep.PixelFormat(), pf24bit);

    TBitmap keep(5, 6, pf24bit);
    // Unequal sides would show width and height being swapped.
    SetPixelFormatKeepSize(keep, pf8bit);
    EXPECT_EQ(keep.PixelFormat(), pf8bit);
    EXPECT_EQ(keep.Width(), 5);
    EXPECT_EQ(keep.Height(), 6);
}

TEST(SoftenBitmap, UniformStaysAndALonePixelMovesHalfWayWhenAllChannelsJump) {
    TBitmap uniform(4, 3, pf24bit);
    uniform.Canvas().Brush().SetColor(RGB(90, 140, 33));
    uniform.Canvas().FillRect(Rect(0, 0, 4, 3));
    for (int strength = 0; strength < 4; ++strength) {
        // The same bitmap goes through all four strengths in turn, so even a small rounding drift
        // would add up and show.
        SoftenBitmap(uniform, strength);
        EXPECT_EQ(Colours(uniform), (std::set<TColor>{RGB(90, 140, 33)}));
    }

    TBitmap b(3, 3, pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, 3, 3));
    b.SetPixelColor(1, 1, clBlack);
    // The sums use the pixels as they were before filtering: the centre becomes 113, yet its
    // neighbours still count it as 0. The top middle changes by only 28, below the limit of 40, so
    // it takes the mean in full instead of going half way.
    SoftenBitmap(b, 0);
    // Centre: 8 x 255 / 9 = 227 is a jump of 40 or more: half way, 113.
    EXPECT_EQ(b.PixelColor(1, 1), RGB(113, 113, 113));
    // Top middle: nine pixels summed (its own row counted again for the missing row): 227.
    EXPECT_EQ(b.PixelColor(1, 0), RGB(227, 227, 227));
    // Corner: six pixels, 5 x 255 / 6 = 212.5 -> 212, a jump of 43: 255 + (212 - 255) / 2 = 234.
    EXPECT_EQ(b.PixelColor(0, 0), RGB(234, 234, 234));
}

TEST(SoftenBitmap, StrengthWeighsThePixelItself) {
    TBitmap b(3, 3, pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, 3, 3));
    b.SetPixelColor(1, 1, clBlack);
    // The centre is black and adds nothing to the sum, so its extra weight of 7 shows only in the
    // divisor, 16 instead of 9.
    SoftenBitmap(b, 3);
    // 8 x 255 / (9 + 7) = 127.5 -> 128 (ties to even), a jump of 128: half way, 64.
    EXPECT_EQ(b.PixelColor(1, 1), RGB(64, 64, 64));
}
