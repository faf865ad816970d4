// overlay_render_test.cpp — the overlay renderer: strengths, feathering, the shadow steps, a
// transparent text box that keeps the picture, the overflow bars by direction and mode, boxes
// below the picture, antialiasing per overlay, logos (keyed and damaged), the redraw of one
// overlay's area, and the macros (expanded once, never again inside inserted text).
#include <gtest/gtest.h>

#include <stdexcept>

#include "editing/overlays/overlay_render.h"
#include "tests/harness/fixtures.h"

namespace editing {
namespace {

// Blue follows x, green follows y and red runs from 100 to 149, so a pixel drawn in the wrong
// place or not restored differs from its neighbours. The bytes of a 24 bit row lie in the order
// blue, green, red, and the casts let x * 2 wrap beyond column 127.
void Gradient(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 2);
            p[1] = static_cast<std::uint8_t>(y * 2);
            p[2] = static_cast<std::uint8_t>(100 + (x + y) % 50);
        }
}

// Builds a plain overlay on the fresh defaults. Shadow and outline are off so that a test turns on
// only what it measures, and the strengths 0 and 50 let the overlay replace the picture entirely.
TAdjustText Text(const char* text, TRect box) {
    TAdjustText o;
    NewOverlayDefaults(o, false);
    o.SText = text;
    o.TextRect = box;
    o.ShadowEffects = false;
    o.Outline = false;
    o.OpaqueV = 0;
    o.OpaqueV2 = 50;
    return o;
}

struct Render : ::testing::Test {
    // Positions and pixel counts depend on this font. A fatal failure in SetUp keeps the test body
    // from running, so a missing font is reported as such and not as wrong pixels.
    void SetUp() override { ASSERT_TRUE(testing_support::FontInstalled("Liberation Sans")); }
    TOverlayRenderServices services;
    TOverlayRenderFlags flags;
    TAAdjustText set;
};

// An entry is (main * picture + overlay * overlay value) / 50, capped at 255. For 25/25 with 10
// and 200 that is (250 + 5000) / 50 = 105; for 50/50 with 200 twice it would be 400 and becomes
// 255.
TEST(Strengths, TheTableMixesByTheTwoSliders) {
    struct Case {
        int main, overlay, u, o, expected;
    };
    for (const Case c : {Case{0, 50, 10, 200, 200}, Case{25, 25, 10, 200, 105}, Case{0, 0, 90, 200, 0},
                         Case{50, 50, 200, 200, 255}, Case{50, 0, 77, 3, 77}, Case{0, 100, 0, 255, 255}}) {
        SCOPED_TRACE(testing::Message() << c.main << "/" << c.overlay);
        // The picture's value selects the row of 256 entries and the overlay's value the column.
        EXPECT_EQ(BuildStrengthTable(c.main, c.overlay)[c.u * 256 + c.o], c.expected);
    }
}

TEST(Feathering, FactorsFollowTheChosenEdges) {
    struct Case {
        int index;
        bool vertical;
        int pos;
        double expected;
    };
    // The factor is the distance to a feathered edge divided by 50, at most 1: position 25 gives
    // 25 / 50 = 0.5. From the far edge it counts down from 100, so the last position, 99, still
    // gets 1 / 50 = 0.02 and not 0. An index that leaves an axis alone gives 1 there.
    const Case cases[] = {
        {0, false, 0, 1.0},  {1, false, 0, 0.0},  {1, false, 25, 0.5}, {1, false, 50, 1.0},
        {1, false, 75, 0.5}, {1, true, 99, 0.02}, {3, false, 25, 0.5}, {3, false, 75, 1.0},
        {4, false, 25, 1.0}, {4, false, 75, 0.5}, {2, true, 25, 0.5},  {2, true, 75, 1.0},
        {5, true, 25, 1.0},  {5, true, 75, 0.5},  {2, false, 0, 1.0},  {14, true, 0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kFeatherNames[c.index] << " at " << c.pos);
        const double f =
            c.vertical ? FeatherFactorY(c.index, 100, c.pos, 50) : FeatherFactorX(c.index, 100, c.pos, 50);
        EXPECT_DOUBLE_EQ(f, c.expected);
    }
    EXPECT_DOUBLE_EQ(FeatherFactorX(1, 100, 0, 0), 1.0);  // no width: no feather
}

// A depth of n gives n + 1 shadow positions, ending where the text goes, so the text covers the
// last one. No offset is negative: direction 0 starts at the depth and steps back to 0, 0, which
// keeps every step inside the box's top left corner. Depth 0 still has one position.
TEST(Shadow, LowerRightDepthThreeStepsTowardsTheText) {
    const TShadowPlan plan = PlanShadow(1, 3);
    EXPECT_EQ(plan.shadows, (std::vector<TPoint>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(plan.text, TPoint(3, 3));
    const TShadowPlan upperLeft = PlanShadow(0, 2);
    EXPECT_EQ(upperLeft.shadows, (std::vector<TPoint>{{2, 2}, {1, 1}, {0, 0}}));
    EXPECT_EQ(upperLeft.text, TPoint(0, 0));
    EXPECT_EQ(PlanShadow(2, 0).shadows, (std::vector<TPoint>{{0, 0}}));
}

TEST_F(Render, ShadowOutlineAndTextAreDrawnInOrder) {
    std::vector<std::pair<TRect, TColor>> drawn;
    // The hook records every single text drawing, which makes the order visible; the finished
    // pixels could not tell how often or in which order the layers were laid down.
    services.OnTextDrawn = [&](const TRect& r, TColor c) { drawn.emplace_back(r, c); };
    TAdjustText o = Text("Hi", {10, 10, 110, 60});
    o.ShadowEffects = true;
    o.ShadowDepth = 3;
    o.ShadowDirectionIndex = 1;
    o.ShadowColor = 0x0000FF;
    o.Outline = true;
    o.OutlineColor = 0x00FF00;
    o.ML = 4;
    TBitmap picture;
    Gradient(picture, 200, 100);
    RenderOverlay(picture, o, set, services, flags);
    // Four shadows for depth 3, four outline passes and the text itself. The check is fatal
    // because fixed indexes follow.
    ASSERT_EQ(drawn.size(), 9u);
    for (int i = 0; i < 4; ++i) {
        // The rectangles are relative to the box, so its position 10, 10 does not appear. Left is
        // the margin of 4 plus the step, right is the box width of 100 plus the step, and the
        // bottom is the box height of 50 plus 1000, leaving room for text longer than the box.
        EXPECT_EQ(drawn[i].first, TRect(i + 4, i, i + 100, i + 1050)) << i;
        EXPECT_EQ(drawn[i].second, 0x0000FF);
    }
    EXPECT_EQ(drawn[4].first.TopLeft(), TPoint(7, 2));  // outline one pixel up from the text
    EXPECT_EQ(drawn[4].second, 0x00FF00);
    // The text sits at the last shadow step: 3 + 4 = 7 across and 3 down.
    EXPECT_EQ(drawn[8].first, TRect(7, 3, 103, 1053));
    EXPECT_EQ(drawn[8].second, o.FontColor);
}

TEST_F(Render, ATransparentTextBoxKeepsEveryUntouchedPixel) {
    TBitmap base, picture;
    Gradient(base, 200, 100);
    // The picture is drawn on, so the base keeps the untouched pixels to compare with.
    picture.Assign(&base);
    TAdjustText o = Text("Hi", {20, 10, 180, 90});
    o.TransparentBack = true;
    o.ShadowEffects = true;
    o.Outline = true;
    RenderOverlay(picture, o, set, services, flags);
    int changed = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool same = base.PixelColor(x, y) == picture.PixelColor(x, y);
            if (!same) ++changed;
            // "Hi" at 20 points stays in the box's top-left corner.
            if (x < 20 || x >= 100 || y < 10 || y >= 60) EXPECT_TRUE(same) << x << "," << y;
        }
    // Without this count the comparison above would also pass if nothing had been drawn at all.
    EXPECT_GT(changed, 50);
}

// With equal strengths of 25 each channel becomes the mean of picture and box colour. The picture
// has 130 red at 90, 90, and 0xC8 is 200, so the result there is 165; green and blue go from 180
// to 190.
TEST_F(Render, AnOpaqueBoxWithStrengthsMixesWithThePicture) {
    TBitmap picture;
    Gradient(picture, 100, 100);
    // Read before rendering, because the picture is changed in place.
    const TColor under = picture.PixelColor(90, 90);
    TAdjustText o = Text("", {50, 50, 100, 100});
    o.FontColorBack = 0xC8C8C8;
    o.OpaqueV = 25;
    o.OpaqueV2 = 25;
    RenderOverlay(picture, o, set, services, flags);
    const TColor mixed = picture.PixelColor(90, 90);
    for (int shift : {0, 8, 16})
        EXPECT_EQ((mixed >> shift) & 255, (((under >> shift) & 255) + 200) / 2) << shift;
    // The box ends exactly at the picture's edge of 100, which does not count as outside.
    EXPECT_FALSE(flags.BoxOutside);
}

TEST_F(Render, SmoothingChoosesAntialiasingForThatDrawingOnly) {
    for (const bool smooth : {false, true}) {
        TBitmap picture;
        Gradient(picture, 200, 80);
        TAdjustText o = Text("Smooth edges", {0, 0, 200, 80});
        // Black on an opaque white box leaves just two colours without antialiasing. Any third
        // colour must therefore be a smoothed letter edge, as none of the gradient shows through.
        o.FontColor = 0;
        o.FontColorBack = 0xFFFFFF;
        o.Smoothing = smooth;
        RenderOverlay(picture, o, set, services, flags);
        int grey = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x) {
                const TColor c = picture.PixelColor(x, y);
                if (c != 0 && c != 0xFFFFFF) ++grey;
            }
        if (smooth)
            EXPECT_GT(grey, 0);
        else
            EXPECT_EQ(grey, 0);
    }
}

// Pure red marks an overflow bar. The gradient cannot be mistaken for it, since its red stays
// below 150.
bool IsRed(const TBitmap& b, int x, int y) {
    return b.PixelColor(x, y) == 0x0000FF;
}

// The bar lies on the side where the text runs out. In direction 0 that is the right for a line
// too wide and the bottom for too many lines. Direction 1 runs upwards, giving top and right, and
// direction 2 downwards, giving bottom and left.
TEST_F(Render, OverflowBarsFollowTheDirectionAndTheMode) {
    struct Case {
        int direction;
        bool horizontal;
        TPoint barInside, notBar;
    };
    // Horizontal cases: one letter too wide; vertical ones: words on too many lines.
    const Case cases[] = {
        {0, true, {38, 20}, {2, 20}},  {0, false, {20, 38}, {20, 2}}, {1, true, {20, 2}, {20, 38}},
        {1, false, {38, 20}, {2, 20}}, {2, true, {20, 38}, {20, 2}},  {2, false, {2, 20}, {38, 20}},
    };
    for (const Case& c : cases) {
        for (const int mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "direction " << c.direction << " horizontal " << c.horizontal
                                            << " mode " << mode);
            TBitmap picture;
            Gradient(picture, 40, 40);
            const bool across = (c.direction == 0) == c.horizontal;
            TAdjustText o = Text(c.horizontal ? "W" : "one two three four five six", {0, 0, 40, 40});
            // At 60 points one letter is wider than the 40 pixel box and cannot be wrapped; at 10
            // points the words wrap into more lines than fit.
            o.FontSize = c.horizontal ? 60 : 10;
            o.DirectionIndex = c.direction;
            o.FontColor = 0xFFFFFF;
            (void)across;
            set.OverflowMode = mode;
            // The flags belong to the fixture and outlive each pass, so they are emptied lest a
            // result of the pass before be read for this one.
            flags = {};
            RenderOverlay(picture, o, set, services, flags);
            // Mode 0 neither reports nor marks an overflow, while modes 1 and 2 do both here.
            EXPECT_EQ(flags.Overflowed, mode != 0);
            EXPECT_EQ(IsRed(picture, c.barInside.X, c.barInside.Y), mode != 0);
            EXPECT_FALSE(IsRed(picture, c.notBar.X, c.notBar.Y));
        }
    }
}

// A bar is 5 pixels thick, as in 50 - 5 = 45, and is cut to a box smaller than that. A width of
// exactly 40 still fits in 40. The text height of 22 in a box of 20 is reported in mode 1 but
// accepted in mode 2, and mode 0 reports nothing even at 99 x 99.
TEST(OverflowRules, BarsAndTests) {
    const TRect b(10, 10, 50, 30);
    EXPECT_EQ(OverflowBar(b, TBoxSide::Right), TRect(45, 10, 50, 30));
    EXPECT_EQ(OverflowBar(b, TBoxSide::Top), TRect(10, 10, 50, 15));
    EXPECT_EQ(OverflowBar(TRect(0, 0, 3, 3), TBoxSide::Left), TRect(0, 0, 3, 3));  // never outside the box
    EXPECT_TRUE(TestOverflow(1, TRect(0, 0, 41, 10), 40, 20, 1, 3).horizontal);
    EXPECT_FALSE(TestOverflow(1, TRect(0, 0, 40, 10), 40, 20, 1, 3).horizontal);
    EXPECT_TRUE(TestOverflow(1, TRect(0, 0, 10, 22), 40, 20, 1, 3).vertical);
    EXPECT_FALSE(TestOverflow(2, TRect(0, 0, 10, 22), 40, 20, 1, 3).vertical);  // within the descent
    EXPECT_FALSE(TestOverflow(0, TRect(0, 0, 99, 99), 40, 20, 1, 3).vertical);
}

// Only a box reaching below the picture raises the flag. Boxes that pass the left, top or right
// edge are clipped without a report, and in every case the visible part is drawn.
TEST_F(Render, ABoxBelowThePictureIsDrawnInPartAndReported) {
    struct Case {
        TRect box;
        bool outside;
    };
    for (const Case c :
         {Case{{0, 80, 50, 120}, true}, Case{{-10, -5, 20, 20}, false}, Case{{90, 0, 130, 20}, false}}) {
        TBitmap picture;
        Gradient(picture, 100, 100);
        flags = {};
        TAdjustText o = Text("", c.box);
        o.FontColorBack = 0x123456;
        RenderOverlay(picture, o, set, services, flags);
        EXPECT_EQ(flags.BoxOutside, c.outside);
        // The column is 2 pixels into the visible part. The row is 99 for the box at the bottom
        // and 19, the last one of the other two boxes.
        EXPECT_EQ(picture.PixelColor(std::max(0, c.box.Left) + 2, 99 - (c.outside ? 0 : 80)), 0x123456);
    }
}

// A red square of 10 x 10 in a green surround, which is the part that is keyed away.
void LogoBitmap(TBitmap& logo) {
    logo.SetPixelFormat(pf24bit);
    logo.SetSize(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            logo.SetPixelColor(x, y, x >= 5 && x < 15 && y >= 5 && y < 15 ? 0x0000FF : 0x00FF00);
}

TEST_F(Render, AKeyedLogoLetsThePictureShowAroundIt) {
    // Both services are replaced, so no file is needed and the name "logo.png" is only passed
    // through.
    services.ResolveLogo = [](const std::string& p) { return p; };
    services.LoadLogo = [](const std::string&, TBitmap& logo) {
        LogoBitmap(logo);
        return true;
    };
    TBitmap base, picture;
    Gradient(base, 60, 60);
    picture.Assign(&base);
    // The box has the logo's own size of 20 x 20, so pixels map one to one: 20, 20 in the picture
    // is 10, 10 in the red square, and 11, 11 is 1, 1 in the green.
    TAdjustText o = Text("", {10, 10, 30, 30});
    o.UseLogo = true;
    o.LogoFile = "logo.png";
    o.LogoUseTrans = true;
    o.TransparentBack = true;
    RenderOverlay(picture, o, set, services, flags);
    EXPECT_EQ(picture.PixelColor(20, 20), 0x0000FF);
    EXPECT_EQ(picture.PixelColor(11, 11), base.PixelColor(11, 11));
    // Without transparency the background becomes the chosen colour.
    picture.Assign(&base);
    o.TransparentBack = false;
    // The key still removes the green; what appears in its place is this colour instead of the
    // picture.
    o.LogoBackColor = 0x404040;
    RenderOverlay(picture, o, set, services, flags);
    EXPECT_EQ(picture.PixelColor(11, 11), 0x404040);
    EXPECT_EQ(picture.PixelColor(20, 20), 0x0000FF);
}

// A failed load skips the overlay as a whole. Not even the background of the box is painted, which
// is why the comparison covers every pixel, those of the box included.
TEST_F(Render, ALogoThatCannotBeReadLeavesThePicture) {
    testing_support::TempDir dir;
    const std::string damaged = dir.Write("logo.png", "\x89PNG\r\n\x1a\n cut short");
    services.ResolveLogo = [](const std::string& p) { return p; };
    // The loader refuses whatever the file holds, so the outcome depends on its result alone.
    services.LoadLogo = [](const std::string&, TBitmap&) { return false; };
    TBitmap base, picture;
    Gradient(base, 60, 60);
    picture.Assign(&base);
    TAdjustText o = Text("", {0, 0, 40, 40});
    o.UseLogo = true;
    o.LogoFile = damaged;
    RenderOverlay(picture, o, set, services, flags);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(picture.PixelColor(x, y), base.PixelColor(x, y));
}

// A full render draws the set in order, while the partial one redraws only the area of the current
// overlay, index 1. That area must be rebuilt from the base and the overlay beneath it, or traces
// of the earlier drawing would remain.
TEST_F(Render, RedrawingTheCurrentOverlayMatchesAFullRender) {
    TBitmap base, all, one;
    Gradient(base, 120, 80);
    // The boxes share the area from 40, 20 to 80, 50, where the lower overlay has to reappear
    // before the upper one is drawn again.
    set.Overlays = {Text("under", {0, 0, 80, 50}), Text("top", {40, 20, 120, 80})};
    set.Overlays[0].FontColorBack = 0x202020;
    std::vector<std::string> status;
    services.Status = [&](const std::string& s) { status.push_back(s); };
    RenderOverlaySet(base, all, set, 1, true, services, flags);
    // Checked before the later renders, which report to the same list. The numbers in the messages
    // start at 1, the indexes at 0.
    EXPECT_EQ(status,
              (std::vector<std::string>{"Processing overlay #1", "Processing overlay #2", "Ready..."}));
    RenderOverlaySet(base, one, set, 1, true, services, flags);
    // The detour over green changes the whole box, so pixels that the last redraw failed to
    // replace would differ from the full render.
    set.Overlays[1].FontColorBack = 0x00FF00;
    RenderOverlaySet(base, one, set, 1, false, services, flags);
    set.Overlays[1].FontColorBack = 0x808000;
    RenderOverlaySet(base, one, set, 1, false, services, flags);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(one.PixelColor(x, y), all.PixelColor(x, y)) << x << "," << y;
}

// The text is passed through once and inserted parts are skipped. Notes that hold their own macro
// would otherwise be expanded without end.
TEST(Macros, EachIsExpandedOnceAndInsertedTextIsNotScannedAgain) {
    int notesReads = 0;
    TMacroSources sources;
    sources.TextComment = [] { return std::vector<std::string>{"Comment with <DBCategory>", "line 2"}; };
    sources.NotesRecord = [&](TNotesFields& f) {
        ++notesReads;
        f = {"Birds", "owl; heron", "Notes hold <DBNotes> themselves"};
        return true;
    };
    EXPECT_EQ(ExpandMacros("[<DBNotes>]", sources), "[Notes hold <DBNotes> themselves]");
    // Macro names are matched in any case. The comment's lines are joined by CR LF with none after
    // the last, and the macro inside the comment stays as it is.
    EXPECT_EQ(ExpandMacros("<textcomments>!", sources), "Comment with <DBCategory>\r\nline 2!");
    EXPECT_EQ(ExpandMacros("<DBKEYWORDS>/<DBCategory>/<DBNotes>", sources),
              "owl; heron/Birds/Notes hold <DBNotes> themselves");
    // The call with three record macros reads the record once, and the one with only a comment
    // macro does not read it, so two reads remain for three calls.
    EXPECT_EQ(notesReads, 2);  // once a call that needs the record
    EXPECT_EQ(ExpandMacros("no macro <here>", sources), "no macro <here>");
}

// A source that is not set and a record that is not found both make the macro vanish, leaving the
// text around it closed up.
TEST(Macros, MissingSourcesGiveEmptyTextAndAFailureStopsTheExpansion) {
    TMacroSources none;
    none.NotesRecord = [](TNotesFields&) { return false; };
    EXPECT_EQ(ExpandMacros("a<DBNotes>b<TextComments>c", none), "abc");
    TMacroSources failing;
    failing.TextComment = [] { return std::vector<std::string>{"C"}; };
    // The return type has to be written out, because a body that only throws would be deduced as
    // void.
    failing.NotesRecord = [](TNotesFields&) -> bool { throw std::runtime_error("database gone"); };
    // The exception does not reach the caller. What was expanded before it stays, and everything
    // from the failing macro on is left raw, even the last macro, whose source works.
    EXPECT_EQ(ExpandMacros("<TextComments> <DBNotes> <TextComments>", failing), "C <DBNotes> <TextComments>");
}

}  // namespace
}  // namespace editing
