// colour_analysis_test.cpp — the histogram analysis (black and white points, the first
// histogram of each preview, the rise of pure white after a brightness pass, the drawing's
// bars, ramps and gamma curve) and the colour-cast analysis (dark pictures, two bins, a tinted
// grey card among stray colours, a read failure part-way).
#include <gtest/gtest.h>

#include <vector>

#include "editing/analysis/colour_analysis.h"
#include "editing/colour_pass/colour_pass.h"

namespace editing {
namespace {

struct Rgb {
    int r, g, b;
};

std::unique_ptr<TBitmap> Picture(int w, int h, Rgb fill) {
    auto picture = std::make_unique<TBitmap>();
    TBitmap& b = *picture;
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(fill.b), p[1] = static_cast<std::uint8_t>(fill.g),
            p[2] = static_cast<std::uint8_t>(fill.r);
        }
    return picture;
}

void Set(TBitmap& b, int x, int y, Rgb c) {
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(c.b), p[1] = static_cast<std::uint8_t>(c.g),
    p[2] = static_cast<std::uint8_t>(c.r);
}

TColor At(const TBitmap& b, int x, int y) {
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

TEST(Histogram, BlackAndWhitePoints) {
    THistogramAnalysis a;
    a.Draw(*Picture(40, 30, {128, 128, 128}), hkSmallPreview, 100, 9, 0);
    EXPECT_EQ(a.BlackPoint, 128);
    EXPECT_EQ(a.WhitePointDistance, 127);

    // 10,000 pixels, threshold 10: nine black pixels are too few to be the black point.
    auto bOwner = Picture(100, 100, {50, 50, 50});
    TBitmap& b = *bOwner;
    for (int i = 0; i < 9; ++i) Set(b, i, 0, {0, 0, 0});
    a.Draw(b, hkSmallPreview, 100, 9, 0);
    EXPECT_EQ(a.BlackPoint, 50);
    Set(b, 9, 0, {0, 0, 0});
    a.Draw(b, hkSmallPreview, 100, 9, 0);
    EXPECT_EQ(a.BlackPoint, 0);

    // Nothing qualifies: both answer 255.
    THistogram none{};
    EXPECT_EQ(BlackPointOf(none, 0), 255);
    EXPECT_EQ(WhitePointDistanceOf(none, 0), 255);
}

TEST(Histogram, DistinctCountMean) {
    THistogram h{};
    h[0] = 10, h[1] = 10, h[2] = 30;  // distinct values 0, 10, 30
    EXPECT_EQ(DistinctCountMean(h), 13u);
    EXPECT_EQ(DistinctCountMean(THistogram{}), 0u);
}

TEST(Histogram, FirstHistogramHasNoExposureLabelsAndBrightnessShowsTheWhiteRise) {
    // A "photo": a ramp of greys over 256 columns.
    auto photoOwner = Picture(256, 20, {0, 0, 0});
    TBitmap& photo = *photoOwner;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 256; ++x) Set(photo, x, y, {x, x, x});
    THistogramAnalysis a;
    THistogramPanel first = a.Draw(photo, hkSmallPreview, 100, 9, 0);
    EXPECT_TRUE(first.first);
    EXPECT_FALSE(first.showOver);
    EXPECT_FALSE(first.showUnder);
    EXPECT_EQ(first.deteriorationText, "Overall deterioration: 0.00%");

    // The other preview has its own first histogram.
    THistogramPanel other = a.Draw(photo, hkFullSize, 100, 9, 0);
    EXPECT_TRUE(other.first);

    TBitmap bright;
    TColorPassInput in;
    TColorPassOutput out;
    in.Brightness = 100;
    in.PreviewSource = &photo;
    in.PreviewTarget = &bright;
    ApplyColorAdjustments(in, out);
    ASSERT_EQ(bright.Width(), 256);
    THistogramPanel after = a.Draw(bright, hkSmallPreview, 100, 9, 12.5);
    EXPECT_FALSE(after.first);
    EXPECT_TRUE(after.showOver);
    EXPECT_FALSE(after.showUnder);
    EXPECT_GT(a.OverExposedPercent, 0);
    EXPECT_EQ(after.overText, FormatPercent2(a.OverExposedPercent) + "%");
    EXPECT_EQ(after.deteriorationText, "Overall deterioration: 12.50%");
    // The white bar turns red.
    EXPECT_EQ(At(*after.drawing, 255, 100 - 16), clRed);
    EXPECT_EQ(At(*first.drawing, 255, 100 - 16), clWhite);

    // The same picture again: no further rise beyond the first histogram? It still rose
    // against the first one, so the label stays.
    EXPECT_TRUE(a.Draw(bright, hkSmallPreview, 100, 9, 0).showOver);
    // Back to the loaded picture: no rise, no label.
    EXPECT_FALSE(a.Draw(photo, hkSmallPreview, 100, 9, 0).showOver);
}

TEST(Histogram, RiseMustExceedTheShare) {
    // 100,000 pixels: 9 more white pixels are 0.009 % exactly, not more; 10 are.
    auto bOwner = Picture(1000, 100, {100, 100, 100});
    TBitmap& b = *bOwner;
    THistogramAnalysis a;
    a.Draw(b, hkSmallPreview, 60, 9, 0);
    for (int i = 0; i < 9; ++i) Set(b, i, 0, {255, 255, 255});
    EXPECT_FALSE(a.Draw(b, hkSmallPreview, 60, 9, 0).showOver);
    Set(b, 9, 0, {255, 255, 255});
    EXPECT_TRUE(a.Draw(b, hkSmallPreview, 60, 9, 0).showOver);
    EXPECT_DOUBLE_EQ(a.OverExposedPercent, 0.01);
}

TEST(Histogram, DrawingBarsRampsAndGammaCurve) {
    const int H = 80;
    THistogramAnalysis a;
    THistogramPanel p = a.Draw(*Picture(30, 30, {128, 128, 128}), hkSmallPreview, H, 9, 0);
    ASSERT_TRUE(p.drawn);
    ASSERT_EQ(p.drawing->Width(), 256);
    ASSERT_EQ(p.drawing->Height(), H);
    const int baseline = H - 16;
    // Level 128 holds every pixel: its bar reaches the top; an empty level is one pixel high.
    EXPECT_EQ(At(*p.drawing, 128, 0), clWhite);
    EXPECT_EQ(At(*p.drawing, 10, baseline), clWhite);
    EXPECT_EQ(At(*p.drawing, 10, baseline - 1), clBlack);
    // The lines under the bars and the grey ramp.
    EXPECT_EQ(At(*p.drawing, 7, H - 15), clBlack);
    EXPECT_EQ(At(*p.drawing, 7, H - 14), clWhite);
    EXPECT_EQ(At(*p.drawing, 200, H - 1), RGB(200, 200, 200));
    // Gamma 1.0: the curve is the diagonal and the second ramp equals the first.
    for (int k : {0, 51, 255}) {
        const int c = static_cast<int>(std::nearbyint(k / 255.0 * baseline));
        EXPECT_EQ(At(*p.drawing, k, baseline - c), clLime) << k;
    }
    // The second ramp is the curve's own grey, on the curve's steps of 1 / (H - 16).
    const int c200 = static_cast<int>(std::nearbyint(200 / 255.0 * baseline));
    const int grey = static_cast<int>(std::nearbyint(static_cast<double>(c200) / baseline * 255));
    EXPECT_EQ(At(*p.drawing, 200, H - 10), RGB(grey, grey, grey));
    // A darker gamma bends the curve below the diagonal.
    THistogramPanel dark = a.Draw(*Picture(30, 30, {128, 128, 128}), hkSmallPreview, H, 29, 0);
    const int c = static_cast<int>(std::nearbyint(std::pow(128 / 255.0, 3.0) * baseline));
    EXPECT_EQ(At(*dark.drawing, 128, baseline - c), clLime);
    // An empty picture draws nothing.
    EXPECT_FALSE(a.Draw(TBitmap{}, hkSmallPreview, H, 9, 0).drawn);
}

struct ColourCast : ::testing::Test {
    void SetUp() override { ImageMeans = {}; }
    void TearDown() override { ImageMeans = {}; }
};

TEST_F(ColourCast, DarkPictureHasNoCastButSetsTheMeans) {
    EXPECT_EQ(FindColorCast(*Picture(300, 200, {90, 60, 30})), -1);
    EXPECT_EQ(ImageMeans.red, 90);
    EXPECT_EQ(ImageMeans.green, 60);
    EXPECT_EQ(ImageMeans.blue, 30);
    EXPECT_EQ(FindColorCast(TBitmap{}), -1);
}

TEST_F(ColourCast, TwoQualifyingBinsAreBothRemoved) {
    auto bOwner = Picture(300, 100, {200, 180, 160});
    TBitmap& b = *bOwner;
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 300; ++x) Set(b, x, y, {160, 160, 160});
    EXPECT_EQ(FindColorCast(b), -1);
}

TEST_F(ColourCast, TintedGreyCardGivesItsTint) {
    // The card (bin 25, 22, 20) and two rarer stray colours: the strays are dropped.
    auto bOwner = Picture(300, 100, {200, 180, 160});
    TBitmap& b = *bOwner;
    for (int x = 0; x < 300; ++x) Set(b, x, 0, {120, 200, 120});
    for (int x = 0; x < 300; ++x) Set(b, x, 1, {150, 150, 220});
    const std::int64_t cast = FindColorCast(b);
    // (25 + 4, 22 + 4, 20 + 4) scaled so the largest channel is 255.
    EXPECT_EQ(cast, static_cast<std::int64_t>(RGB(255, 229, 211)));
    EXPECT_EQ(ImageMeans.red, 198);  // (98 rows of 200, one of 120, one of 150) div 100
}

TEST_F(ColourCast, ReadFailurePartWayAnswersMinusOne) {
    auto bOwner = Picture(10, 10, {200, 180, 160});
    TBitmap& b = *bOwner;
    ImageMeans = {1, 2, 3};
    const std::int64_t cast = FindColorCastInRows(
        10, 10, [&b](int y) -> const std::uint8_t* { return y < 5 ? b.ScanLine(y) : nullptr; });
    EXPECT_EQ(cast, -1);
    EXPECT_EQ(ImageMeans.red, 1);  // unchanged
}

TEST(ColourCastColour, NormalizeColorRef) {
    struct Case {
        TColor in, out;
    };
    const Case cases[] = {
        {RGB(29, 26, 24), RGB(255, 229, 211)},
        {RGB(255, 128, 0), RGB(255, 128, 0)},
        {RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        TColor v = c.in;
        NormalizeColorRef(v);
        EXPECT_EQ(v, c.out) << std::hex << c.in;
    }
}

}  // namespace
}  // namespace editing
