// colour_pass_test.cpp — the colour adjustment pass: the exposure marks of the brightness +100
// cases under every mark mode, feathered region weights, empty pictures, the stop request in
// each mode, the memo table (same bytes as without it; its size rules with a reversed region),
// copy regions with their strengths and transparency, and the colour-range weight.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "editing/colour_pass/colour_pass.h"

namespace editing {

// Runs ApplyColorAdjustments over small made-up bitmaps and compares the target's bytes and the
// reported output with values worked out by hand. Picture builds a bitmap, Pass wires it and an
// empty target into the input, Run performs the pass and At reads a pixel back. The stop request,
// pump hook, clock and memo limits live in the global ColorPass, so tests that change them use the
// fixture that resets it. The last two tests call the weight and clamping helpers directly.
// GoogleTest finds PrintTo by argument lookup and uses it to show colours in failure messages.
void PrintTo(const TRgb8& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace {

// Fills the bitmap row by row from the pixel list and starts the list again when it runs out, so a
// single colour paints the whole picture. An empty list gives the default TRgb8 everywhere. A zero
// width or height simply skips the loops.
std::unique_ptr<TBitmap> Picture(int w, int h, const std::vector<TRgb8>& pixels = {}) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The index is computed in size_t, and the modulo is reached only when the list has
            // entries, so it never divides by zero.
            const TRgb8 c = pixels.empty() ? TRgb8{} : pixels[(std::size_t(y) * w + x) % pixels.size()];
            std::uint8_t* p = b->ScanLine(y) + 3 * x;
            // Bytes of a 24-bit row are stored blue, green, red; At reverses the same order when
            // reading.
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return b;
}

TRgb8 At(const TBitmap& b, int x, int y) {
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// A pass over one source into one target, preview or full size.
struct Pass {
    // Both bitmaps are owned here while the input holds raw pointers to them, so a Pass must stay
    // alive until Run has returned.
    std::unique_ptr<TBitmap> source, target = std::make_unique<TBitmap>();
    TColorPassInput in;
    TColorPassOutput out;
    // The flag both selects the mode and decides which source and target pair is filled in; the
    // other pair keeps its defaults.
    explicit Pass(std::unique_ptr<TBitmap> s, bool fullSize = false) : source(std::move(s)) {
        in.FullSize = fullSize;
        (fullSize ? in.FullSource : in.PreviewSource) = source.get();
        (fullSize ? in.FullTarget : in.PreviewTarget) = target.get();
    }
    TColorPassOutput& Run() {
        ApplyColorAdjustments(in, out);
        return out;
    }
};

// ColorPass outlives a test, so it is reset before and after each one. Otherwise a low memo
// threshold, a raised stop request or a hook bound to a finished test's locals would reach the
// next test.
struct ColourPass : ::testing::Test {
    void SetUp() override { ColorPass = TColorPassControl{}; }
    void TearDown() override { ColorPass = TColorPassControl{}; }
};

TEST_F(ColourPass, BrightnessHundredMarksByMarkMode) {
    // (20, 20, 20) → 275: white and clipped; (5, 5, 5) → 260: white only; (0, 50, 50) → (255, 305,
    // 305): clipped only.
    struct Case {
        int markMode;
        bool marked[3];
        double percent;
    };
    // Mode -1 marks what is clipped but not white, mode 1 what is both, and mode 2 whatever is
    // clipped. The middle pixel, white without being clipped, stays unmarked in every mode. The
    // percentage counts marked pixels among the three, so mode 2 gives 2 / 3.
    const Case cases[] = {
        {-1, {false, false, true}, 100.0 / 3},
        {0, {false, false, false}, 0},
        {1, {true, false, false}, 100.0 / 3},
        {2, {true, false, true}, 200.0 / 3},
    };
    const TRgb8 mark{1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markMode);
        Pass p(Picture(3, 1, {{20, 20, 20}, {5, 5, 5}, {0, 50, 50}}));
        p.in.Brightness = 100;
        p.in.MarkMode = c.markMode;
        p.in.MarkColor = RGB(mark.r, mark.g, mark.b);
        p.Run();
        // All three pixels end as plain white when not marked, because 275, 260 and 305 are cut to
        // 255 and 0 + 255 lands on it exactly.
        const TRgb8 unmarked[3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(*p.target, x, 0), c.marked[x] ? mark : unmarked[x]) << x;
        EXPECT_NEAR(p.out.MarkedPercent, c.percent, 1e-9);
        EXPECT_FALSE(p.out.Aborted);
    }
    // The full-size pass never marks.
    Pass full(Picture(3, 1, {{20, 20, 20}}), true);
    // The same settings would mark (20, 20, 20) in a preview pass, as the mode 2 case above shows,
    // so the zero here comes from the full-size flag alone.
    full.in.Brightness = 100;
    full.in.MarkMode = 2;
    full.Run();
    EXPECT_EQ(full.out.MarkedPercent, 0);
    EXPECT_EQ(At(*full.target, 0, 0), (TRgb8{255, 255, 255}));
}

// A region over the first row's four pixels with edge values 0, 250, 500 and 600.
struct FeatherRegion {
    // The region record receives the addresses of these two members, so the FeatherRegion has to
    // be declared before the pass that uses it and outlive it.
    TScanRegion outline = TScanRegion::Rectangle(TRect(0, 0, 4, 1));
    TFCache edges{0, 250, 500, 600, 0, 0, 0, 0, 0, 0};
    TRegionStuff Stuff(int feather, const TBitmap* source) {
        TRegionStuff r;
        r.RegionKind = rkAdjust;
        r.RegionHandle = &outline;
        r.MaskRect = TRect(0, 0, 4, 1);
        r.MaskWidth = 4;
        r.MaskHeight = 1;
        r.EdgeMap = &edges;
        r.FeatherWidth = feather;
        r.SourcePreview = source;
        r.RegionPixelCount = 3;
        return r;
    }
};

TEST_F(ColourPass, FeatherWidthWeighsTheEdgeOfAnAdjustRegion) {
    // Brightness 10: 100 → 125.5 → 126 on every adjusted pixel.
    struct Case {
        int feather;
        bool reverse;
        int expected[5];  // pixels 0..3 of row 0 and pixel 0 of row 1
    };
    // With width 0 a non-zero edge value already means full strength. With width 5 full strength
    // starts at 500, so the value 250 gives half of the 25.5 step: 100 + 12.75 = 112.75, stored as
    // 113. Reversing swaps the weights, so the half-way pixel keeps 113 while 500 and 600 drop to
    // the source value.
    const Case cases[] = {
        {0, false, {100, 126, 126, 126, 100}},
        {5, false, {100, 113, 126, 126, 100}},  // 250 of 500: half way
        {5, true, {126, 113, 100, 100, 126}},   // reversed: outside fully, inside the rest
    };
    for (const Case& c : cases) {
        // Gives the traces 0, 5 and 105, so the reversed case can be told from the plain one with
        // the same width.
        SCOPED_TRACE(c.feather + (c.reverse ? 100 : 0));
        FeatherRegion region;
        Pass p(Picture(4, 2, {{100, 100, 100}}));
        p.in.Brightness = 10;
        p.in.Region = region.Stuff(c.feather, p.source.get());
        p.in.Region.ReverseRegion = c.reverse;
        p.Run();
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*p.target, x, 0).g, c.expected[x]) << x;
        // Row 1 lies outside the mask rectangle: untouched for a plain region, fully adjusted for
        // a reversed one.
        EXPECT_EQ(At(*p.target, 0, 1).g, c.expected[4]);
    }
}

TEST_F(ColourPass, AnEmptyPictureLeavesAnEmptyTarget) {
    // Zero width and zero height are tried separately, since a check of one dimension alone would
    // let the other through.
    for (TSize size : {TSize{0, 5}, TSize{5, 0}}) {
        Pass p(Picture(size.cx, size.cy));
        p.in.Brightness = 50;
        p.Run();
        EXPECT_TRUE(p.target->Empty());
        EXPECT_EQ(p.out.MarkedPercent, 0);
        EXPECT_EQ(p.out.Progress, 100);
        EXPECT_FALSE(p.out.Aborted);
    }
    // Busy must be back at zero even when a pass ends without any row to process.
    EXPECT_EQ(ColorPass.Busy, 0);
}

TEST_F(ColourPass, StopRequestsByMode) {
    // Mode 1 does not pump and never stops early, but still reports the request.
    {
        Pass p(Picture(4, 400, {{10, 10, 10}}), true);
        p.in.Mode = pmUninterrupted;
        p.in.Brightness = 10;
        std::vector<int> progress;
        p.in.OnProgress = [&](int percent) {
            progress.push_back(percent);
            // Row 150 of 400 is 37.5 percent, reported as 37, so this raises the request in the
            // middle of the picture.
            if (percent == 37) ColorPass.StopRequested = true;  // row 150
        };
        int pumps = 0;
        ColorPass.PumpMessages = [&](int) { ++pumps; };
        p.Run();
        EXPECT_TRUE(p.out.Aborted);
        EXPECT_EQ(pumps, 0);
        // The last pixel proves that the rows after the request were still processed: 10 + 25.5 =
        // 35.5, stored as 36.
        EXPECT_EQ(At(*p.target, 3, 399), (TRgb8{36, 36, 36}));
        // Rows 0, 150 and 300 give 0, 37 and 75; the other 0 and the 100 frame them at the start
        // and the end.
        EXPECT_EQ(progress, (std::vector<int>{0, 0, 37, 75, 100}));
    }
    // Mode 0 pumps every 150 rows and stops at once.
    {
        Pass p(Picture(4, 400, {{10, 10, 10}}));
        p.in.Mode = pmInteractive;
        p.in.Brightness = 10;
        std::vector<int> rows;
        // The request raised in the block above is still set here. The expected rows hold only if
        // a new pass drops an old request before it begins.
        ColorPass.PumpMessages = [&](int row) {
            rows.push_back(row);
            if (row == 150) ColorPass.StopRequested = true;
        };
        p.Run();
        EXPECT_TRUE(p.out.Aborted);
        // The call with -1 comes before the first row, which gives a stop its chance before any
        // work is done.
        EXPECT_EQ(rows, (std::vector<int>{-1, 0, 150}));
        // Row 149 is the last one finished before the stop, and the progress stays at the 37 of
        // row 150 instead of jumping to 100.
        EXPECT_EQ(At(*p.target, 0, 149), (TRgb8{36, 36, 36}));
        EXPECT_EQ(p.out.Progress, 37);
    }
    // Mode 2 honours the request only after 500 ms.
    {
        Pass p(Picture(4, 400, {{10, 10, 10}}));
        p.in.Mode = pmPatient;
        std::int64_t now = 0;
        ColorPass.NowMs = [&] { return now; };
        // The request is raised at row 0 while the clock still reads 0, so row 150 passes it by.
        // The clock jumps to 501 at row 300, where the wait is over and the progress stands at 300
        // / 400 = 75.
        ColorPass.PumpMessages = [&](int row) {
            if (row == 0) ColorPass.StopRequested = true;
            if (row == 300) now = 501;
        };
        p.Run();
        EXPECT_TRUE(p.out.Aborted);
        EXPECT_EQ(p.out.Progress, 75);  // went on until row 300
    }
    // A stop asked before the first row in mode 0: nothing is done.
    {
        Pass p(Picture(4, 4, {{10, 10, 10}}));
        p.in.Mode = pmInteractive;
        // The hook raises the request on its first call. Unlike a stop in the middle of the rows,
        // this one is expected to report 100.
        ColorPass.PumpMessages = [&](int) { ColorPass.StopRequested = true; };
        p.Run();
        EXPECT_TRUE(p.out.Aborted);
        EXPECT_EQ(p.out.Progress, 100);
    }
    EXPECT_EQ(ColorPass.Busy, 0);
}

TEST_F(ColourPass, TheMemoGivesTheSameBytes) {
    // The fixed seed, together with the standard's exact definition of this generator, gives the
    // same colours on each run.
    std::mt19937 random(7);
    std::vector<TRgb8> colours;
    // The picture has 64 x 48 = 3072 pixels, so each of the 997 entries is used at least three
    // times and the memo has repeats to answer. The braces fix the order of the three random
    // calls, which plain function arguments would not.
    for (int i = 0; i < 997; ++i)
        colours.push_back({int(random() % 256), int(random() % 256), int(random() % 256)});
    auto render = [&](bool memo) {
        // A threshold of one pixel lets this small picture qualify, leaving MemoAllowed as the
        // only difference between the two renders.
        ColorPass.MemoThreshold = 1;
        ColorPass.MemoAllowed = memo;
        Pass p(Picture(64, 48, colours), true);
        // Many adjustments are switched on together so that the remembered result has to cover the
        // whole chain, not one step.
        p.in.Gamma = 11;
        p.in.Contrast = 48;
        p.in.Brightness = 10;
        p.in.Saturation = 65;
        p.in.Hue = 30;
        p.in.BalanceStrength = 40;
        p.in.BalanceColor = RGB(240, 200, 190);
        p.in.Extra.MoreLessRed = 20;
        p.in.Extra.RGBShuffle = 4;
        p.in.Sepia = true;
        p.in.Extra.ColorRangeOn = 1;
        p.in.Extra.ColorRangeColor = RGB(200, 40, 40);
        p.Run();
        // Without this check the comparison could pass by rendering twice without the memo.
        EXPECT_EQ(p.out.UsedMemo, memo);
        // A member is not moved implicitly on return, so the move is spelled out; the bitmap then
        // outlives the Pass.
        return std::move(p.target);
    };
    const auto with = render(true), without = render(false);
    // Only the 192 pixel bytes of a row are compared, which keeps any row padding out of it. The
    // assertion ends the test at the first differing row.
    for (int y = 0; y < 48; ++y)
        ASSERT_EQ(std::vector<std::uint8_t>(with->ScanLine(y), with->ScanLine(y) + 3 * 64),
                  std::vector<std::uint8_t>(without->ScanLine(y), without->ScanLine(y) + 3 * 64))
            << y;
}

TEST_F(ColourPass, MemoRulesForSizeMemoryAndReversedRegions) {
    ColorPass.MemoThreshold = 360;
    struct Case {
        const char* what;
        int w, h;
        bool region, reverse;
        int regionPixels;
        std::uint64_t memory;
        bool memo;
    };
    // The limit of 360 is 600 x 600 divided by a thousand: 20 x 18 meets it exactly and 19 x 18 =
    // 342 misses it. With a region the pixels to be processed count: 240 of 1200 is too few, but
    // reversed it leaves 1200 - 240 = 960, which is enough.
    const Case cases[] = {
        {"600 x 600 scaled: at the threshold", 20, 18, false, false, 0, 1ull << 32, true},
        {"599 x 600 scaled: below", 19, 18, false, false, 0, 1ull << 32, false},
        {"small memory", 20, 18, false, false, 0, 120ull << 20, false},
        {"a region of a fifth", 30, 40, true, false, 240, 1ull << 32, false},
        {"the same region reversed", 30, 40, true, true, 240, 1ull << 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hook refers to the current case and is replaced on each turn of the loop before the
        // pass runs.
        ColorPass.PhysicalMemory = [&] { return c.memory; };
        TScanRegion outline = TScanRegion::Rectangle(TRect(0, 0, 1, 1));
        TFCache edges(4, 100);
        Pass p(Picture(c.w, c.h, {{1, 2, 3}}));
        if (c.region) {
            p.in.Region.RegionKind = rkAdjust;
            p.in.Region.RegionHandle = &outline;
            p.in.Region.EdgeMap = &edges;
            p.in.Region.MaskRect = TRect(0, 0, 1, 1);
            p.in.Region.MaskWidth = 1;
            // The count is set by hand and does not follow from the 1 x 1 outline, so the size
            // rule can be tried without building a real region of 240 pixels.
            p.in.Region.RegionPixelCount = c.regionPixels;
            p.in.Region.ReverseRegion = c.reverse;
        }
        p.Run();
        EXPECT_EQ(p.out.UsedMemo, c.memo);
    }
}

TEST_F(ColourPass, CopyRegionsMixByStrengthAndTransparency) {
    // The copy (a 4 x 1 picture) pasted over a 4 x 1 source of grey 100, no adjustment.
    struct Case {
        const char* what;
        int mainStrength, copyStrength;
        bool transparent, fadeOut;
        TRgb8 expected[4];
    };
    // The colours cover a strong hue, near white, exact white and a dark grey, so the transparent
    // case meets both an exact and an approximate match.
    const std::vector<TRgb8> copyPixels{{0, 0, 255}, {250, 250, 250}, {255, 255, 255}, {60, 60, 60}};
    // At equal strengths each channel is the mean of copy and source: blue 255 over 100 gives
    // 177.5, stored as 178, and 60 over 100 gives 80.
    const Case cases[] = {
        {"copy only", 0, 100, false, false, {{0, 0, 255}, {250, 250, 250}, {255, 255, 255}, {60, 60, 60}}},
        {"half and half",
         50,
         50,
         false,
         false,
         {{50, 50, 178}, {175, 175, 175}, {178, 178, 178}, {80, 80, 80}}},
        // Near-white copy pixels leave the source showing; blue and a dark grey (its luma too far
        // from white's for the shade tolerance) are the copy.
        {"transparent white",
         0,
         100,
         true,
         false,
         {{0, 0, 255}, {100, 100, 100}, {100, 100, 100}, {60, 60, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScanRegion outline = TScanRegion::Rectangle(TRect(0, 0, 4, 1));
        TFCache edges{100, 100, 100, 100, 0, 0, 0, 0, 0, 0};
        // The region keeps only a raw pointer to this picture, so it is declared ahead of the pass
        // and lives until the pixels are checked.
        auto copy = Picture(4, 1, copyPixels);
        Pass p(Picture(4, 1, {{100, 100, 100}}));
        TRegionStuff& r = p.in.Region;
        r.RegionKind = rkCopy;
        r.RegionHandle = &outline;
        r.EdgeMap = &edges;
        r.MaskRect = TRect(0, 0, 4, 1);
        r.MaskWidth = 4;
        r.RegionBox = TRect(0, 0, 4, 1);
        r.CopyPicture = copy.get();
        r.MainStrength = c.mainStrength;
        r.CopyStrength = c.copyStrength;
        r.Transparent = c.transparent;
        r.FadeOut = c.fadeOut;
        r.TransparentColor = RGB(255, 255, 255);
        r.ColorTolerance = 30;
        r.ShadeTolerance = 30;
        p.Run();
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*p.target, x, 0), c.expected[x]) << x;
    }
}

TEST_F(ColourPass, FadeOutMakesTransparencyGradual) {
    // With "Fade out" a copy colour part way to the transparent colour mixes with the source.
    auto render = [](bool fadeOut) {
        TScanRegion outline = TScanRegion::Rectangle(TRect(0, 0, 1, 1));
        TFCache edges{100, 0, 0, 0};
        auto copy = Picture(1, 1, {{240, 240, 210}});
        // Over a black source the red that arrives comes from the copy alone, so a value strictly
        // between 0 and 240 proves a mix.
        Pass p(Picture(1, 1, {{0, 0, 0}}));
        TRegionStuff& r = p.in.Region;
        r.RegionKind = rkCopy;
        r.RegionHandle = &outline;
        r.EdgeMap = &edges;
        r.MaskRect = TRect(0, 0, 1, 1);
        r.MaskWidth = 1;
        r.CopyPicture = copy.get();
        r.Transparent = true;
        r.FadeOut = fadeOut;
        r.TransparentColor = RGB(255, 255, 255);
        p.Run();
        return At(*p.target, 0, 0);
    };
    const TRgb8 hard = render(false), soft = render(true);
    // The tolerances and strengths are left at their defaults here, so the hard result may be the
    // pure source or the pure copy; what it must not be is a blend.
    EXPECT_TRUE(hard == (TRgb8{0, 0, 0}) || hard == (TRgb8{240, 240, 210}));
    EXPECT_GT(soft.r, 0);
    EXPECT_LT(soft.r, 240);
}

TEST_F(ColourPass, NoProcessingWritesTheSourceUnchanged) {
    Pass p(Picture(2, 1, {{20, 20, 20}, {7, 8, 9}}));
    // Brightness and marking would both change the first pixel, as the mark mode test shows, so
    // the unchanged bytes prove that NoProcessing overrides them.
    p.in.Brightness = 100;
    p.in.MarkMode = 2;
    p.in.Extra.NoProcessing = 1;
    p.Run();
    EXPECT_EQ(At(*p.target, 0, 0), (TRgb8{20, 20, 20}));
    EXPECT_EQ(At(*p.target, 1, 0), (TRgb8{7, 8, 9}));
    EXPECT_EQ(p.out.MarkedPercent, 0);
}

TEST(ColorRange, WeightsWorkedByHand) {
    struct Case {
        const char* what;
        TRgb8 c, k;
        int cs, ss;
        double weight;
    };
    // The weight is a chroma factor times a luma factor. The chroma factor falls to 0 once d
    // reaches R, as for red against blue with d = 2 x 255^2 = 130050. The luma factor is 1 within
    // the tolerance and a cube beyond it: 2 allows a difference of 10, 45 allows 225. In the dark
    // case both apply: 0.5432 x 0.001107 gives 0.000601. The last case expects -1 to leave luma
    // out, since black and white are as far apart as lumas can be.
    const Case cases[] = {
        {"the range colour itself", {90, 30, 200}, {90, 30, 200}, 55, 45, 1.0},
        {"red against blue", {255, 0, 0}, {0, 0, 255}, 55, 45, 0.0},
        // d = 400, R = 27.5^3 = 20796.875: (R - d) / R; lumas 88 and 76 within 5 x 45.
        {"near red", {255, 20, 0}, {255, 0, 0}, 55, 45, (20796.875 - 400) / 20796.875},
        // Same chroma; lumas 38 and 76: ((255 - 38) / (254 - 10))^3.
        {"a darker shade", {128, 0, 0}, {255, 0, 0}, 55, 2, 0.703411918288315},
        // (10, 0, 0) is lifted by 27 and scaled: (255, 186.08, 186.08); against white d = 9499.63,
        // and the lumas 3 and 255 differ by 252: ((255 - 252) / 29)^3.
        {"a dark colour against white", {10, 0, 0}, {255, 255, 255}, 55, 45, 0.0006013731762842579},
        {"black is white's chroma", {0, 0, 0}, {255, 255, 255}, 55, -1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ColorRangeWeight(c.c, c.k, c.cs, c.ss), c.weight, 1e-9);
    }
    // Black has no largest channel to scale by, so it is expected to come out as white, written
    // back into the arguments.
    double r = 0, g = 0, b = 0;
    NormalizeChroma(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(b, 255);
}

TEST(ExposureFlags, ClampAndChange) {
    // The function clamps its arguments in place but judges them by their values before clamping,
    // which is why each call below starts from fresh numbers.
    int r = 256, g = 300, b = 266;
    TExposureFlags f = ClampWithExposureFlags(r, g, b);
    EXPECT_TRUE(f.white);
    EXPECT_TRUE(f.clipped);
    EXPECT_EQ(g, 255);
    // One channel at 10 is enough to rule out white, while the clipped flag still rises; the
    // negative value is cut to 0.
    r = -1, g = 10, b = 265;
    f = ClampWithExposureFlags(r, g, b);
    EXPECT_FALSE(f.white);
    EXPECT_TRUE(f.clipped);
    EXPECT_EQ(r, 0);
    // A small overshoot in all three channels counts as white but not as clipped, like the 260 of
    // the brightness test.
    r = 260, g = 260, b = 260;
    f = ClampWithExposureFlags(r, g, b);
    EXPECT_TRUE(f.white);
    EXPECT_FALSE(f.clipped);
    // A difference of 5 in one channel next to pure white raises both flags; two equal whites
    // raise neither.
    f = ExposureChangeFlags({255, 255, 255}, {250, 255, 255});
    EXPECT_TRUE(f.white);
    EXPECT_TRUE(f.clipped);
    f = ExposureChangeFlags({255, 255, 255}, {255, 255, 255});
    EXPECT_FALSE(f.white);
    EXPECT_FALSE(f.clipped);
}

}  // namespace
}  // namespace editing
