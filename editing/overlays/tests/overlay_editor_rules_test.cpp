// overlay_editor_rules_test.cpp — the editor's rules: the copy "Add Overlay" places, the tab
// captions and their renumbering after a delete, the quick alignments with their strips and
// edges, tab widths, scrolling into view, moving boxes inside, the logo box at 100 %, and the
// linked strengths.
#include <gtest/gtest.h>

#include "editing/overlays/overlay_editor_rules.h"

namespace editing {
namespace {

// A copy starts 32 pixels right of and below the current box. Where the shifted box would leave
// the picture, it goes to the top left corner instead of being pushed back from the edge.
TEST(AddOverlay, ACopyRestartsAtZeroWhereNoRoomIsLeft) {
    TAdjustText current;
    NewOverlayDefaults(current, false);
    // 300 + 32 = 332 is already past the width of 320, and 232 + 40 is past the height of 240, so
    // the copy starts at 0, 0. It has the fresh text size of 195 x 40, not the 20 x 40 of its
    // source.
    current.TextRect = {300, 200, 320, 240};
    const TAdjustText copy = AddedOverlay(&current, 2, 320, 240, false);
    EXPECT_EQ(copy.TextRect, TRect(0, 0, 195, 40));
    EXPECT_EQ(copy.SText, "2-Sample Text");

    // With room on both axes the shift shows: 10 + 32 = 42 and 20 + 32 = 52, then 42 + 195 = 237
    // and 52 + 40 = 92.
    current.TextRect = {10, 20, 60, 50};
    EXPECT_EQ(AddedOverlay(&current, 3, 1000, 800, false).TextRect, TRect(42, 52, 237, 92));
    current.UseLogo = true;  // an image keeps its size and loses its text
    const TAdjustText image = AddedOverlay(&current, 3, 1000, 800, false);
    EXPECT_EQ(image.TextRect, TRect(42, 52, 92, 82));
    EXPECT_EQ(image.SText, "");
    // The kept size of 50 x 30 decides here: 42 + 50 = 92 exceeds 80 and 52 + 30 = 82 exceeds 60.
    EXPECT_EQ(AddedOverlay(&current, 3, 80, 60, false).TextRect, TRect(0, 0, 50, 30));

    // Without a current overlay there is nothing to shift from, so the fresh 195 x 40 box is
    // placed at the corner and cut to the 100 x 30 picture. The last argument ends up in Relative.
    const TAdjustText fresh = AddedOverlay(nullptr, 1, 100, 30, true);
    EXPECT_EQ(fresh.TextRect, TRect(0, 0, 100, 30));
    EXPECT_TRUE(fresh.Relative);
}

// The leading space, the CR and the LF each turn into a point, which is why the first caption has
// two points after its number. Long texts are cut to 99 characters behind the "12." prefix.
TEST(TabCaptions, NumberPointAndTheTextShown) {
    TAdjustText o;
    o.SText = " Sample\r\nText";
    EXPECT_EQ(OverlayTabCaption(1, o), "1..Sample..Text");
    o.SText = std::string(150, 'x');
    EXPECT_EQ(OverlayTabCaption(12, o).size(), 3u + 99u);
    o.UseLogo = true;
    EXPECT_EQ(OverlayTabCaption(4, o), "4. Image");
    EXPECT_EQ(FreshTextTabCaption(5), "Text #5");
}

// The strip is a tenth of the picture measured across it: 240 / 10 = 24 rows at the bottom, so it
// starts at 216. A width of 100 would give 10 and is raised to 16; 2000 would give 200 and is
// lowered to 48.
TEST(QuickAlignment, StripsOfATenthWithin16And48) {
    struct Case {
        int location, W, H;
        TRect expected;
        int direction;
    };
    // This box lies on no side of the pictures below, so its own thickness is ignored and the
    // tenth applies.
    const TRect box(50, 50, 100, 80);
    const Case cases[] = {
        {kLocationBottom, 320, 240, {0, 216, 320, 240}, 0},
        {kLocationTop, 320, 240, {0, 0, 320, 24}, 0},
        {kLocationLeft, 320, 240, {0, 0, 32, 240}, 1},
        {kLocationRight, 320, 240, {288, 0, 320, 240}, 2},
        {kLocationLeft, 100, 100, {0, 0, 16, 100}, 1},
        {kLocationLeft, 2000, 900, {0, 0, 48, 900}, 1},
        {kLocationBottom, 100, 2000, {0, 1952, 100, 2000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kLocationNames[c.location] << " " << c.W << "x" << c.H);
        const auto a = QuickAlignment(c.location, box, c.W, c.H);
        // A fatal check, because the next lines dereference the optional.
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->box, c.expected);
        EXPECT_EQ(a->direction, c.direction);
    }
    EXPECT_FALSE(QuickAlignment(kLocationNone, box, 320, 240).has_value());
    // A strip already on its side keeps the thickness the user gave it.
    EXPECT_EQ(QuickAlignment(kLocationLeft, TRect(0, 0, 70, 240), 320, 240)->box, TRect(0, 0, 70, 240));
    // The 140 rows stay although a new strip would get 24, so the limits of 16 and 48 bind new
    // strips only.
    EXPECT_EQ(QuickAlignment(kLocationBottom, TRect(0, 100, 320, 240), 320, 240)->box,
              TRect(0, 100, 320, 240));
}

// Edges are numbered 1 left, 2 top, 3 right and 4 bottom. A strip at the bottom may be resized
// only by its top edge, hence 2, and the refusal for the left side names the right edge to agree
// with its 3.
TEST(QuickAlignment, OnlyTheInnerEdgeResizesAndTheRefusalsSayWhy) {
    EXPECT_EQ(AlignmentResizeEdge(kLocationBottom), 2);
    EXPECT_EQ(AlignmentResizeEdge(kLocationTop), 4);
    EXPECT_EQ(AlignmentResizeEdge(kLocationLeft), 3);
    EXPECT_EQ(AlignmentResizeEdge(kLocationRight), 1);
    EXPECT_EQ(AlignmentResizeEdge(kLocationNone), 0);
    EXPECT_EQ(
        AlignmentDragRefusal(kLocationTop),
        "You can NOT DRAG the overlay around when you have your overlay alignment set to anything other than "
        "No special alignment. Your current alignment is Align On Top Side.");
    EXPECT_EQ(
        AlignmentEdgeRefusal(kLocationLeft),
        "You are resizing the WRONG EDGE. You can only resize the Right edge. Your current alignment is "
        "Align On Left Side. The alignment of No special alignment is the only alignment that you can "
        "resize any edge.");
}

// The expected widths fit the strip less 4 pixels, divided by a whole number of tabs and rounded
// down: 400 / 5 = 80, 396 / 4 = 99, 996 / 7 = 142. A strip of 2500 leaves the width passed in, 77,
// as it was.
TEST(Views, TabWidthsByStripWidth) {
    struct Case {
        int w, expected;
    };
    for (const Case c : {Case{404, 80}, Case{400, 99}, Case{604, 100}, Case{800, 132}, Case{1000, 142},
                         Case{2000, 249}, Case{2500, 77}}) {
        SCOPED_TRACE(c.w);
        EXPECT_EQ(OverlayTabWidth(c.w, 77), c.expected);
    }
}

// The result is the new scroll position, or nothing when the view may stay. At 380 only 20 of the
// 100 columns are inside the 400 wide view, so it scrolls; a box left behind by a scroll of 500 is
// brought back the same way.
TEST(Views, ABoxMostlyOutOfViewIsScrolledToItsCorner) {
    EXPECT_FALSE(ScrollBoxIntoView({100, 100, 200, 200}, {0, 0}, 400, 300).has_value());
    EXPECT_FALSE(ScrollBoxIntoView({350, 100, 450, 200}, {0, 0}, 400, 300).has_value());  // half visible
    EXPECT_EQ(ScrollBoxIntoView({380, 100, 480, 200}, {0, 0}, 400, 300), TPoint(380, 100));
    EXPECT_EQ(ScrollBoxIntoView({10, 10, 50, 50}, {500, 0}, 400, 300), TPoint(10, 10));
}

// A box is shifted with its size kept: 200 wide and ending at 500, it moves to 120..320. Only a
// box larger than the picture is cut, as 500 becomes 320.
TEST(Views, BoxesMoveInsideThePicture) {
    EXPECT_EQ(MoveBoxInside({300, 200, 500, 260}, 320, 240), TRect(120, 180, 320, 240));
    EXPECT_EQ(MoveBoxInside({0, 0, 500, 40}, 320, 240), TRect(0, 0, 320, 40));
    EXPECT_EQ(MoveBoxInside({10, 10, 50, 50}, 320, 240), TRect(10, 10, 50, 50));
}

// The bottom edge lies one less than the logo's height below the top: 30 + 50 - 1 = 79. The height
// percentage adds that row again, so a box 49 high counts as 50 of 200, or 25 %.
TEST(Logos, TheBoxAt100PercentAndItsPercentages) {
    const TLogoBox fits = LogoBoxAt100({20, 30, 60, 60}, 100, 50, 640, 480);
    EXPECT_EQ(fits.box, TRect(20, 30, 120, 79));
    EXPECT_FALSE(fits.reduced);
    EXPECT_FALSE(LogoBoxResizable(fits.box, 100, 50, true));
    EXPECT_TRUE(LogoBoxResizable({20, 30, 60, 60}, 100, 50, true));
    EXPECT_FALSE(LogoBoxResizable({20, 30, 60, 60}, 100, 50, false));
    // 1280 x 480 has to be halved to fit 640 x 480, giving 640 x 240 and a bottom of 239. The box
    // also moves from 20, 30 to the corner, since it now needs the full width.
    const TLogoBox big = LogoBoxAt100({20, 30, 60, 60}, 1280, 480, 640, 480);
    EXPECT_TRUE(big.reduced);
    EXPECT_EQ(big.box, TRect(0, 0, 640, 239));
    EXPECT_EQ(LogoWidthPercent({0, 0, 50, 10}, 100), "Width:50.00%");
    EXPECT_EQ(LogoHeightPercent({0, 0, 50, 49}, 200), "Height:25.00%");
    // A logo width of zero yields no text instead of a division by zero.
    EXPECT_EQ(LogoWidthPercent({0, 0, 50, 10}, 0), "");
    EXPECT_EQ(FitWithoutEnlarging(387, 416, 1000, 800), TSize(387, 416));
    EXPECT_EQ(FitWithoutEnlarging(800, 400, 400, 400), TSize(400, 200));
}

// The overlay strength is cut to 50 before the sum is taken: 0 and 100 become 0 and 50 and count
// as linked. 25 and 50 make 75 and stay independent.
TEST(Strengths, RecordsLoadLinkedWhenTheyAddUpTo50) {
    struct Case {
        int main, overlay;
        TStrengthSliders expected;
    };
    for (const Case c : {Case{0, 100, {0, 50, true}}, Case{20, 30, {20, 30, true}},
                         Case{25, 50, {25, 50, false}}, Case{0, 0, {0, 0, false}}}) {
        TAdjustText o;
        o.OpaqueV = c.main;
        o.OpaqueV2 = c.overlay;
        const TStrengthSliders s = StrengthSlidersOf(o);
        EXPECT_EQ(s.main, c.expected.main);
        EXPECT_EQ(s.overlay, c.expected.overlay);
        EXPECT_EQ(s.linked, c.expected.linked);
    }
}

}  // namespace
}  // namespace editing
