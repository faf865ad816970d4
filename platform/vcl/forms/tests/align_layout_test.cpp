// align_layout_test.cpp — Align slices, their order, hidden controls, constraints and anchors.
#include <gtest/gtest.h>

#include "platform/vcl/forms/align_layout.h"

namespace {

// Checks the align and anchor rules with plain rectangles, so no form or window is involved. Tests
// build TAlignItem values, most of them through this helper, pass them with a client rectangle to
// AlignLayout and compare the returned rectangles by index. Anchor tests also fill in the item's
// origin, its design bounds paired with the parent's design size, from which AnchoredBounds works
// out the bounds for a new parent size. Bounds takes left, top, width and height, while Rect takes
// left, top, right and bottom.
TAlignItem Item(TAlign align, TRect bounds, bool visible = true) {
    TAlignItem it;
    it.align = align;
    it.bounds = bounds;
    it.visible = visible;
    return it;
}

// The two lists run in parallel: expected[i] belongs to items[i]. Results come back in the order
// of the input, not in the order in which the slices are cut.
struct AlignCase {
    const char* what;
    std::vector<TAlignItem> items;
    std::vector<TRect> expected;
};

TEST(AlignLayout, SlicesInTheClassLibraryOrder) {
    const TRect client = Rect(0, 0, 400, 300);
    // In the first case the top takes 20 and the bottom 30 of the 300 rows, leaving 250 from y =
    // 20. The left then takes 50 and the right 60 of the 400 columns, so the client gets 290 from
    // x = 50, although it is listed first.
    const std::vector<AlignCase> cases = {
        {"top before bottom before left/right before client",
         {Item(alClient, Bounds(5, 5, 10, 10)), Item(alLeft, Bounds(0, 0, 50, 10)),
          Item(alBottom, Bounds(0, 0, 10, 30)), Item(alRight, Bounds(0, 0, 60, 10)),
          Item(alTop, Bounds(0, 0, 10, 20))},
         {Bounds(50, 20, 290, 250), Bounds(0, 20, 50, 250), Bounds(0, 270, 400, 30), Bounds(340, 20, 60, 250),
          Bounds(0, 0, 400, 20)}},
        {"several tops stack by their Top, ties keep creation order",
         {Item(alTop, Bounds(0, 100, 10, 10)), Item(alTop, Bounds(0, 0, 10, 20)),
          Item(alTop, Bounds(0, 0, 10, 30))},
         {Bounds(0, 50, 400, 10), Bounds(0, 0, 400, 20), Bounds(0, 20, 400, 30)}},
        {"bottoms: the lowest bottom edge first; a tie puts the later one nearest the edge",
         {Item(alBottom, Bounds(0, 200, 10, 10)), Item(alBottom, Bounds(0, 250, 10, 40)),
          Item(alBottom, Bounds(0, 190, 10, 20))},
         {Bounds(0, 230, 400, 10), Bounds(0, 260, 400, 40), Bounds(0, 240, 400, 20)}},
        {"lefts by Left, rights by their right edge (rightmost first)",
         {Item(alRight, Bounds(300, 0, 20, 10)), Item(alLeft, Bounds(90, 0, 30, 10)),
          Item(alLeft, Bounds(10, 0, 40, 10)), Item(alRight, Bounds(350, 0, 25, 10))},
         {Bounds(355, 0, 20, 300), Bounds(40, 0, 30, 300), Bounds(0, 0, 40, 300), Bounds(375, 0, 25, 300)}},
        {"hidden controls are skipped and keep their bounds",
         {Item(alTop, Bounds(0, 0, 10, 20), false), Item(alTop, Bounds(0, 5, 10, 30)),
          Item(alClient, Bounds(0, 0, 1, 1))},
         {Bounds(0, 0, 10, 20), Bounds(0, 0, 400, 30), Bounds(0, 30, 400, 270)}},
        {"slices taller than the client leave an empty client area",
         {Item(alTop, Bounds(0, 0, 10, 200)), Item(alBottom, Bounds(0, 0, 10, 200)),
          Item(alClient, Bounds(0, 0, 1, 1))},
         {Bounds(0, 0, 400, 200), Bounds(0, 100, 400, 200), Bounds(0, 200, 400, 0)}},
        {"unaligned controls stay put",
         {Item(alNone, Bounds(7, 8, 9, 10)), Item(alLeft, Bounds(0, 0, 20, 5))},
         {Bounds(7, 8, 9, 10), Bounds(0, 0, 20, 300)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = AlignLayout(client, c.items);
        // A fatal check, because the loop below indexes expected with the positions of got.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i], c.expected[i]);
        }
    }
}

// The area is 196 x 96 at (2, 2). The top's height of 10 is raised to 25, so the rest starts at y
// = 27 and is 71 high. The left is cut from 500 to 40, and the client, with 156 left from x = 42,
// stops at its maximum of 100.
TEST(AlignLayout, ClientRectOffsetAndConstraints) {
    // A panel's bevels narrow the area; constraints hold in the slice.
    TAlignItem top = Item(alTop, Bounds(0, 0, 10, 10));
    top.constraints.MinHeight = 25;
    TAlignItem left = Item(alLeft, Bounds(0, 0, 500, 10));
    left.constraints.MaxWidth = 40;
    TAlignItem client = Item(alClient, Bounds(0, 0, 1, 1));
    client.constraints.MaxWidth = 100;
    const auto got = AlignLayout(Rect(2, 2, 198, 98), {top, left, client});
    EXPECT_EQ(got[0], Bounds(2, 2, 196, 25));
    EXPECT_EQ(got[1], Bounds(2, 27, 40, 71));
    EXPECT_EQ(got[2], Bounds(42, 27, 100, 71));
}

struct AnchorCase {
    const char* what;
    TAnchors anchors;
    TRect expected;  // after the parent grows from 200 x 100 to 300 x 160
};

// The design rectangle ends at x = 60 in a parent 200 wide, a right margin of 140. At width 300 a
// right anchor alone puts the left edge at 300 - 140 - 40 = 120, and both side anchors give a
// width of 300 - 140 - 20 = 140.
TEST(AlignLayout, AnchorsFollowTheParentsSizeChange) {
    const AnchorCase cases[] = {
        {"left+top stays", akLeft | akTop, Bounds(20, 10, 40, 20)},
        {"right keeps its distance to the right edge", akRight | akTop, Bounds(120, 10, 40, 20)},
        {"left+right stretches", akLeft | akRight | akTop, Bounds(20, 10, 140, 20)},
        {"bottom keeps its distance to the bottom", akLeft | akBottom, Bounds(20, 70, 40, 20)},
        {"all four stretch both ways", akLeft | akTop | akRight | akBottom, Bounds(20, 10, 140, 80)},
        // Centre 40 of 200 -> 60 of 300; centre 20 of 100 -> 32 of 160.
        {"neither keeps the centre's proportion", 0, Bounds(40, 22, 40, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAlignItem it;
        it.anchors = c.anchors;
        it.bounds = Bounds(20, 10, 40, 20);
        it.origin = {Bounds(20, 10, 40, 20), TSize(200, 100)};
        EXPECT_EQ(AlignLayout(Rect(0, 0, 300, 160), {it})[0], c.expected);
        // Back to the original size: back to the design bounds.
        EXPECT_EQ(AnchoredBounds(it, TSize(200, 100)), Bounds(20, 10, 40, 20));
    }
}

// The margins are 10 on the left and 40 on the right, so a parent 20 wide would give 20 - 10 - 40
// = -30. The width stops at 0, and a minimum width still lifts it to 15.
TEST(AlignLayout, StretchedControlNeverGetsANegativeSize) {
    TAlignItem it;
    it.anchors = akLeft | akRight;
    it.origin = {Bounds(10, 0, 50, 10), TSize(100, 100)};
    EXPECT_EQ(AnchoredBounds(it, TSize(20, 100)).Width(), 0);
    it.constraints.MinWidth = 15;
    EXPECT_EQ(AnchoredBounds(it, TSize(20, 100)).Width(), 15);
}

}  // namespace
