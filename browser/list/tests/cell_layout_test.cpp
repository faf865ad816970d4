// Tests of the thumbnail list's cell geometry.
#include <gtest/gtest.h>

#include "browser/list/cell_layout.h"

namespace browser {
namespace {

// A thickness of 0 asks for a border derived from the size. These cases fit a fifth of the height:
// 71 gives 14.2 and so 14, 75 gives 15 and so 16, and 1 gives 0.2 and so no border. A set
// thickness replaces that: 7 becomes 8, while 10 is even already and stays.
TEST(CellLayout, BorderFollowsTheThumbnailSizeAndIsAlwaysEven) {
    struct Case {
        int w, h, thickness, border;
    };
    const Case kCases[] = {
        {133, 100, 0, 20},  // round(20.0)
        {95, 71, 0, 14},    // round(14.2)
        {100, 75, 0, 16},   // 15, made even
        {133, 100, 7, 8},   // a set thickness is made even too
        {133, 100, 10, 10}, {1, 1, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " thickness " << c.thickness);
        EXPECT_EQ(CellBorderWidth(c.w, c.h, c.thickness), c.border);
    }
}

TEST(CellLayout, SettableSpacingWithoutCaptionsPacksCellsWithRoomForTheBorder) {
    TclvLayoutInput in;  // 133 x 100, border from the size (20)
    in.HorzScrollBarHeight = 17;
    in.VertScrollBarWidth = 15;

    // The arrangement decides which side of the list is fixed. iaLeft wants a height, 17 + 100 +
    // 20 + 6 = 143, and iaTop a width, 15 + 133 + 8 = 156; the free side is reported as -1.
    in.Arrangement = iaLeft;
    const TclvCellLayout row = ComputeCellLayout(in);
    EXPECT_TRUE(row.ExplicitSpacing);
    EXPECT_EQ(row.IconSpacing, TSize(133, 122));    // (W, H + B + 2)
    EXPECT_EQ(row.ImageListSize, TSize(107, 106));  // the spacing less the control's own 26 x 16
    EXPECT_EQ(row.Margin, 0);
    EXPECT_EQ(row.CellBitmapWidth, 133);
    EXPECT_EQ(row.CellBitmapHeight, 100);
    EXPECT_EQ(row.BorderBitmapHeight, 120);
    EXPECT_EQ(row.WantedHeight, 17 + 100 + 20 + 6);
    EXPECT_EQ(row.WantedWidth, -1);

    in.Arrangement = iaTop;
    const TclvCellLayout column = ComputeCellLayout(in);
    EXPECT_EQ(column.WantedWidth, 15 + 133 + 8);
    EXPECT_EQ(column.WantedHeight, -1);
}

// With captions the spacing is taken from DefaultSpacing, so the image list keeps the full 133 x
// 100 instead of being reduced, and the wanted height is 17 + 134 = 151.
TEST(CellLayout, CaptionsUseTheControlsOwnSpacing) {
    TclvLayoutInput in;
    in.ShowCaptions = true;
    in.DefaultSpacing = TSize(159, 134);
    in.Arrangement = iaLeft;
    in.HorzScrollBarHeight = 17;
    const TclvCellLayout l = ComputeCellLayout(in);
    EXPECT_FALSE(l.ExplicitSpacing);
    EXPECT_EQ(l.ImageListSize, TSize(133, 100));
    EXPECT_EQ(l.SpacingX, 159);
    EXPECT_EQ(l.Margin, 0);
    EXPECT_EQ(l.WantedHeight, 17 + 134);
}

// A cell drawn with its border rows never reaches into a neighbour's box, so painting one item
// cannot spoil the next.
TEST(CellLayout, MarkedCellStaysInsideItsItemBox) {
    const TSize kSizes[] = {{133, 100}, {100, 75}, {95, 71}, {160, 120}, {40, 30}, {1, 1}};
    for (TSize size : kSizes) {
        // 0 derives the border from the size, 7 is odd and gets rounded, and 30 is far larger than
        // the 1 x 1 thumbnail.
        for (int thickness : {0, 7, 30}) {
            SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy << " thickness " << thickness);
            TclvLayoutInput in;
            in.Width = size.cx;
            in.Height = size.cy;
            in.BorderThickness = thickness;
            const TclvCellLayout l = ComputeCellLayout(in);
            // The box lies in the third column and fourth row, so a result that forgot the box's
            // own offset would fail.
            const TRect box =
                Bounds(2 * l.IconSpacing.cx, 3 * l.IconSpacing.cy, l.IconSpacing.cx, l.IconSpacing.cy);
            const TRect image = CellImageRect(l, box, false);
            // The marked cell starts half a border above the image, the same half by which
            // CellImageRect moves the image down.
            const TRect marked =
                Bounds(image.Left, image.Top - l.Border / 2, l.CellBitmapWidth, l.BorderBitmapHeight);
            EXPECT_EQ(image.Width(), l.CellBitmapWidth);
            EXPECT_EQ(image.Height(), l.CellBitmapHeight);
            EXPECT_GE(marked.Left, box.Left);
            EXPECT_GE(marked.Top, box.Top);
            EXPECT_LE(marked.Right, box.Right);
            EXPECT_LE(marked.Bottom, box.Bottom);
        }
    }
}

TEST(CellLayout, CheckBoxSitsNearTheThumbnailsBottomLeftCorner) {
    const TclvCellLayout l = ComputeCellLayout(TclvLayoutInput{});
    const TRect box = Bounds(266, 122, 133, 122);
    const TRect image = CellImageRect(l, box, false);
    EXPECT_EQ(image, Rect(266, 132, 399, 232));  // moved down by B/2
    // The check box is 10 x 10, 4 to the right of the image's left edge (266) and 3 above its
    // bottom (232).
    EXPECT_EQ(CheckBoxRect(l, box, false, true), Rect(270, 219, 280, 229));
}

}  // namespace
}  // namespace browser
