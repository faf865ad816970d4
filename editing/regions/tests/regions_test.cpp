// regions_test.cpp — the scan-line region (set operations, polygons with alternate filling,
// ellipses, framing), masks and their regions, staircase removal, and the edge-distance map of
// two small hand-worked masks (a 4 x 4 square in a 5 x 5 mask; an 8 x 6 mask with a notch) for
// every blend direction, before and after the five smoothings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/regions/edge_boundaries.h"
#include "editing/regions/region_geometry.h"
#include "editing/regions/scan_region.h"

namespace editing {
namespace {

// Rows of '#' (in) and '.' (out) for the region's pixels in 0..w-1 x 0..h-1.
std::vector<std::string> Picture(const TScanRegion& r, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += r.Contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Black stands for inside and white for outside. The first row sets the width, so there must be at
// least one row and all must be equally long.
std::unique_ptr<TBitmap> MaskOf(const std::vector<std::string>& rows) {
    auto m = std::make_unique<TBitmap>();
    m->SetPixelFormat(pf24bit);
    m->SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < m->Height(); ++y)
        for (int x = 0; x < m->Width(); ++x)
            std::fill_n(m->ScanLine(y) + 3 * x, 3, rows[y][x] == '#' ? 0 : 255);
    return m;
}

TEST(ScanRegion, UnionDifferenceOffsetAndBounds) {
    // Right and bottom edges are exclusive: a covers columns 0 to 3 and rows 0 to 2, b columns 2
    // to 5 and rows 1 to 3. They share 2 x 2 pixels, the 4 taken off in the pixel count below.
    const TScanRegion a = TScanRegion::Rectangle(TRect(0, 0, 4, 3));
    const TScanRegion b = TScanRegion::Rectangle(TRect(2, 1, 6, 4));
    EXPECT_EQ(Picture(a.United(b), 6, 4), (std::vector<std::string>{"####..", "######", "######", "..####"}));
    EXPECT_EQ(Picture(a.Subtracted(b), 6, 4),
              (std::vector<std::string>{"####..", "##....", "##....", "......"}));
    EXPECT_EQ(a.United(b).Bounds(), TRect(0, 0, 6, 4));
    EXPECT_EQ(a.United(b).PixelCount(), 12 + 12 - 4);
    TScanRegion moved = b;
    // Offset changes the region in place, whereas United and Subtracted return a new one and leave
    // a and b as they were.
    moved.Offset(-2, -1);
    EXPECT_EQ(moved, TScanRegion::Rectangle(TRect(0, 0, 4, 3)));
    EXPECT_TRUE(a.Subtracted(a).Empty());
    // A region without pixels reports a zero rectangle as its bounds.
    EXPECT_EQ(TScanRegion().Bounds(), TRect(0, 0, 0, 0));
    EXPECT_FALSE(a.Contains(4, 0));
    EXPECT_TRUE(a.Contains(3, 2));
}

TEST(ScanRegion, PolygonsFillAlternatelyAndEllipsesFitTheirRectangle) {
    // A pixel belongs when its centre lies inside. In row y the slanting side leaves the columns
    // with x + y + 1 < 6, so row 0 keeps five pixels and row 5 none; centres exactly on that side
    // are out.
    EXPECT_EQ(Picture(TScanRegion::Polygon({{0, 0}, {6, 0}, {0, 6}}), 6, 6),
              (std::vector<std::string>{"#####.", "####..", "###...", "##....", "#.....", "......"}));
    // A square drawn round a smaller one in one outline: the inner square is a hole.
    const TScanRegion framed = TScanRegion::Polygon(
        {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {2, 2}, {2, 6}, {6, 6}, {6, 2}, {2, 2}});
    // Row 4 crosses the outline at 0, 2, 6 and 8, and filling alternates at each crossing: in,
    // out, in. The link between the two squares is run there and back, so its two crossings cancel
    // and row 0 stays unbroken.
    EXPECT_EQ(Picture(framed, 8, 8)[4], "##....##");
    EXPECT_EQ(Picture(framed, 8, 8)[0], "########");
    EXPECT_EQ(Picture(TScanRegion::Ellipse(TRect(0, 0, 6, 4)), 6, 4),
              (std::vector<std::string>{".####.", "######", "######", ".####."}));
    // A rectangle without width gives an empty region.
    EXPECT_TRUE(TScanRegion::Ellipse(TRect(0, 0, 0, 5)).Empty());
}

TEST(ScanRegion, FrameFillAndInvertingFrameTwiceRestores) {
    // The rectangle covers 1 to 4 each way; its frame is the one-pixel ring just inside that edge,
    // which leaves the 2 x 2 middle alone.
    const TScanRegion r = TScanRegion::Rectangle(TRect(1, 1, 5, 5));
    EXPECT_EQ(Picture(r.Frame(), 6, 6),
              (std::vector<std::string>{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
    auto bp = MaskOf({"......", "......", "......", "......", "......", "......"});
    TBitmap& b = *bp;
    // Pixel (2, 2) lies in the middle of the ring and gets a value of its own, so that any stray
    // inversion there would show.
    std::fill_n(b.ScanLine(2) + 3 * 2, 3, 0x12);
    InvertFrameRegion(b, r);
    EXPECT_EQ(b.ScanLine(1)[3], 0x00);  // white framed inverts to black
    EXPECT_EQ(b.ScanLine(2)[6], 0x12);  // inside the frame: untouched
    // Inverting the same pixels again brings the white back, which lets a frame be removed without
    // keeping a copy of what was under it.
    InvertFrameRegion(b, r);
    EXPECT_EQ(b.ScanLine(1)[3], 0xFF);
    FrameRegion(b, r, RGB(128, 64, 128));
    // Pixel (4, 4) is the ring's bottom right corner. Green is the one component that differs from
    // the others, and it is the middle byte of the pixel.
    EXPECT_EQ(b.ScanLine(4)[3 * 4 + 1], 64);
    // The rectangle starts at -3, outside the bitmap, so only the pixels from 0 to 1 each way can
    // be painted.
    FillRegion(b, TScanRegion::Rectangle(TRect(-3, -3, 2, 2)), clBlack);  // clipped
    EXPECT_EQ(b.ScanLine(0)[0], 0);
}

TEST(Masks, MaskToRegionLeavesTheLastColumnOutside) {
    // Rows 0, 1 and 3 are dark in the last column and each loses that pixel, so a run that reaches
    // the right edge ends one pixel early.
    const auto m = MaskOf({"##.##", "#####", ".....", "..###"});
    EXPECT_EQ(Picture(MaskToRegion(*m), 5, 4),
              (std::vector<std::string>{"##.#.", "####.", ".....", "..##."}));
    auto painted = MaskOf({".....", "....."});
    // Painting and reading back agree here because the rectangle ends before the last column.
    PaintRegionBlack(TScanRegion::Rectangle(TRect(1, 0, 3, 1)), *painted);
    EXPECT_EQ(Picture(MaskToRegion(*painted), 5, 2), (std::vector<std::string>{".##..", "....."}));
}

TEST(Masks, StaircaseCornersWithAShortLegAreDropped) {
    // One step of a staircase lies between (10, 0) and (11, 1). Its outer corners are dropped and
    // (10, 1) is kept, so the outline runs slantwise through the step; the repeated first point
    // stays at the end to keep it closed.
    const std::vector<TPoint> outline{{0, 0}, {10, 0}, {10, 1}, {11, 1}, {11, 10}, {0, 10}, {0, 0}};
    EXPECT_EQ(RemoveStaircaseCorners(outline),
              (std::vector<TPoint>{{0, 0}, {10, 1}, {11, 10}, {0, 10}, {0, 0}}));
    const std::vector<TPoint> square{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    // With legs of 20 no corner counts as part of a staircase, and the outline comes back
    // unchanged.
    EXPECT_EQ(RemoveStaircaseCorners(square), square);
}

TEST(Conversions, ViewDisplayAndPicture) {
    // At a view scale of 1.1 the point comes through unchanged, whereas at 4 half a magnified
    // pixel is taken off before dividing.
    EXPECT_EQ(ViewToDisplay({35, 9}, 1.1), (TPoint{35, 9}));
    EXPECT_EQ(ViewToDisplay({35, 9}, 4), (TPoint{8, 2}));  // (35 - 2) / 4 = 8.25; (9 - 2) / 4 = 1.75
    // Going back gives the middle of the magnified pixel: 8 * 4 + 2 = 34 and 2 * 4 + 2 = 10. The
    // pair is no exact inverse, since (35, 9) returns as (34, 10).
    EXPECT_EQ(DisplayToView({8, 2}, 4), (TPoint{34, 10}));
    EXPECT_EQ(ViewDeltaToDisplay(10, 4), 2);  // 2.5 to even
    // Halves go to the even number: 1.5 and 2.5 both become 2, 4.5 becomes 4 and 5.5 becomes 6.
    // Converting back in the next check therefore gives 4, 4, 8, 12 and not the 3, 5, 9, 11 it
    // started from.
    EXPECT_EQ(PictureToDisplay(TRect(3, 5, 9, 11), 0.5), TRect(2, 2, 4, 6));
    EXPECT_EQ(DisplayToPicture(TRect(2, 2, 4, 6), 0.5), TRect(4, 4, 8, 12));
    EXPECT_EQ(RegionZoomFor(true, 0.5), 0.5);
    // The zoom counts only when the flag is set and the value lies below 1; otherwise the factor
    // is 1. A value next to zero also falls back to 1, so nothing gets divided by it.
    EXPECT_EQ(RegionZoomFor(false, 0.5), 1.0);
    EXPECT_EQ(RegionZoomFor(true, 2.0), 1.0);
    EXPECT_EQ(RegionZoomFor(true, 0.000001), 1.0);
}

// One expected edge map. The direction text only labels a failure, while blend is the number cast
// to TBlendDirection; smoothings of 0 shows the line passes alone. The map is row by row, as wide
// as the mask.
struct EdgeCase {
    const char* direction;
    int blend, smoothings;
    std::vector<int> map;
};

// clang-format off
const EdgeCase kFiveCases[] = {
    {"All Edges", 0, 0,
        {
           0,   0,   0,   0,   0,
           0, 200, 200,   0,   0,
           0, 200, 200,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"All Edges", 0, 5,
        {
           0,   0,   0,   0,   0,
           0,   4,   4,   0,   0,
           0,   4,   4,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Top", 1, 0,
        {
           0,   0,   0,   0,   0,
           0, 200, 200,   0,   0,
           0, 300, 300,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Top", 1, 5,
        {
           0,   0,   0,   0,   0,
           0,  20,  23,   0,   0,
           0,  27,  33,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Right", 2, 0,
        {
           0,   0,   0,   0,   0,
           0, 300, 200,   0,   0,
           0, 300, 200,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Right", 2, 5,
        {
           0,   0,   0,   0,   0,
           0,   4,   4,   0,   0,
           0,   4,   4,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Bottom", 3, 0,
        {
           0,   0,   0,   0,   0,
           0, 300, 300,   0,   0,
           0, 200, 200,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Bottom", 3, 5,
        {
           0,   0,   0,   0,   0,
           0,   4,   4,   0,   0,
           0,   4,   4,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Left", 4, 0,
        {
           0,   0,   0,   0,   0,
           0, 200, 300,   0,   0,
           0, 200, 300,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
    {"From Left", 4, 5,
        {
           0,   0,   0,   0,   0,
           0,   4,   4,   0,   0,
           0,   4,   4,   0,   0,
           0,   0,   0,   0,   0,
           0,   0,   0,   0,   0}},
};
// Before smoothing, the outline holds 0, the first pixel inside it 200, and each further step adds
// 100. From Right gives row 3 the values 600 down to 200, but in row 2 the notch makes the count
// start again: 300, 200, 0, 300, 200. From Top does the same under the notch, where column 3
// begins with 200 in row 3. Each unsmoothed All Edges value is the least of the four directed
// values at that pixel.
const EdgeCase kNotchCases[] = {
    {"All Edges", 0, 0,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0, 200,   0,   0,   0, 200,   0,   0,
           0, 200, 200,   0, 200, 200,   0,   0,
           0, 200, 200, 200, 200, 200,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"All Edges", 0, 5,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   5,   0,   0,   0,   5,   0,   0,
           0,   9,  11,   0,  11,   9,   0,   0,
           0,   8,  10,  11,  10,   8,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Top", 1, 0,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0, 200,   0,   0,   0, 200,   0,   0,
           0, 300, 200,   0, 200, 300,   0,   0,
           0, 400, 300, 200, 300, 400,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Top", 1, 5,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0,  23,   0,   0,   0,  25,   0,   0,
           0,  39,  51,   0,  50,  51,   0,   0,
           0,  46,  62,  70,  70,  65,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Right", 2, 0,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0, 200,   0,   0,   0, 200,   0,   0,
           0, 300, 200,   0, 300, 200,   0,   0,
           0, 600, 500, 400, 300, 200,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Right", 2, 5,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   9,   0,   0,   0,   7,   0,   0,
           0,  16,  19,   0,  16,  12,   0,   0,
           0,  14,  17,  17,  14,  11,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Bottom", 3, 0,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0, 400,   0,   0,   0, 400,   0,   0,
           0, 300, 300,   0, 300, 300,   0,   0,
           0, 200, 200, 200, 200, 200,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Bottom", 3, 5,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   7,   0,   0,   0,   7,   0,   0,
           0,  12,  14,   0,  14,  12,   0,   0,
           0,  10,  13,  14,  13,  10,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Left", 4, 0,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0, 200,   0,   0,   0, 200,   0,   0,
           0, 200, 300,   0, 200, 300,   0,   0,
           0, 200, 300, 400, 500, 600,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
    {"From Left", 4, 5,
        {
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   7,   0,   0,   0,   9,   0,   0,
           0,  12,  16,   0,  19,  16,   0,   0,
           0,  11,  14,  17,  17,  14,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0,
           0,   0,   0,   0,   0,   0,   0,   0}},
};
// clang-format on

void CheckEdgeCases(const std::vector<std::string>& rows, const EdgeCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const EdgeCase& c = cases[i];
        SCOPED_TRACE(std::string(c.direction) + (c.smoothings ? ", smoothed" : ", line passes only"));
        // Every case starts from a mask of its own, because the calculation draws into the one it
        // is given.
        auto maskp = MaskOf(rows);
        TBitmap& mask = *maskp;
        // The region is taken before the calculation touches the mask, and the comparison at the
        // end uses its frame.
        const TScanRegion region = MaskToRegion(mask);
        TFCache map;
        const TEdgeResult r = CalculateEdgeBoundaries(region, mask, static_cast<TBlendDirection>(c.blend),
                                                      map, {}, c.smoothings);
        // The map has room for one more column and row than the mask: 6 * 6 = 36 entries for the 5
        // x 5 mask and 9 * 7 = 63 for the 8 x 6 one. Values are still stored at the mask's own
        // width, so the expected map is compared with the first 25 or 48 entries.
        ASSERT_EQ(map.size(), (rows[0].size() + 1) * (rows.size() + 1));
        EXPECT_EQ(std::vector<int>(map.begin(), map.begin() + c.map.size()), c.map);
        EXPECT_FALSE(r.aborted);
        if (c.smoothings) {
            // Pixels on the outline hold 0, so the values above 0 are the pixels strictly inside:
            // 4 for the square and 2 + 4 + 5 = 11 for the notched mask.
            int inside = 0;
            for (int v : c.map) inside += v > 0;
            EXPECT_EQ(r.pixelCount, inside);
        }
        // The outline was framed in black afterwards; the rest of the mask is as it was.
        const auto againp = MaskOf(rows);
        const TBitmap& again = *againp;
        for (int y = 0; y < mask.Height(); ++y)
            for (int x = 0; x < mask.Width(); ++x)
                EXPECT_EQ(mask.ScanLine(y)[3 * x],
                          region.Frame().Contains(x, y) ? 0 : again.ScanLine(y)[3 * x]);
    }
}

TEST(EdgeMap, SquareInAFiveByFiveMask) {
    // The dark 4 x 4 square leaves its spare column and row white. Its outline takes rows and
    // columns 0 and 3, so only the 2 x 2 pixels in between get a value.
    CheckEdgeCases({"####.", "####.", "####.", "####.", "....."}, kFiveCases, std::size(kFiveCases));
}

TEST(EdgeMap, EightBySixMaskWithANotch) {
    // The notch cuts column 3 out of the top two rows. The outline follows it down, which is why
    // (3, 2) is 0 in the tables while (3, 3) has a value.
    CheckEdgeCases({"###.###.", "###.###.", "#######.", "#######.", "#######.", "........"}, kNotchCases,
                   std::size(kNotchCases));
}

TEST(EdgeMap, TheLastColumnIsNeverInsideAndAllEdgesStaysAtMost30000) {
    // Dark right up to the last column: MaskToRegion leaves it out, so it is never inside.
    auto maskp = MaskOf({"######", "######", "######", "######"});
    TBitmap& mask = *maskp;
    TFCache map;
    CalculateEdgeBoundaries(MaskToRegion(mask), mask, bdAllEdges, map, {}, 0);
    // The mask is 6 wide, so y * 6 + 5 is the last column of row y.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(map[y * 6 + 5], 0);
    // A large square: values grow with the distance from the edge but never pass 30000.
    TBitmap big;
    big.SetPixelFormat(pf24bit);
    big.SetSize(801, 801);
    for (int y = 0; y < 801; ++y) std::fill_n(big.ScanLine(y), 3 * 801, 255);
    // The mask is one larger than the square, which keeps the square clear of the last column that
    // MaskToRegion would leave out.
    const TScanRegion square = TScanRegion::Rectangle(TRect(0, 0, 800, 800));
    PaintRegionBlack(square, big);
    CalculateEdgeBoundaries(square, big, bdAllEdges, map);
    int highest = 0;
    for (int v : map) highest = std::max(highest, v);
    EXPECT_EQ(highest, 30000);
    // Five rows below the top edge the line pass reaches 100 * (5 + 1) = 600, so the value must
    // still be small here.
    EXPECT_LT(map[5 * 801 + 400], 1000);
    // In the middle, 400 steps from the outline, the count would come to 40100; the limit holds it
    // at 30000.
    EXPECT_EQ(map[400 * 801 + 400], 30000);
}

TEST(EdgeMap, ReportsProgressAndStopsWhenAborted) {
    auto maskp = MaskOf({"####.", "####.", "####.", "####.", "....."});
    TBitmap& mask = *maskp;
    std::vector<int> reports;
    std::string status;
    TEdgeCallbacks cb;
    cb.status = [&](const std::string& s) { status = s; };
    cb.progress = [&](int p) { reports.push_back(p); };
    TFCache map;
    CalculateEdgeBoundaries(MaskToRegion(mask), mask, bdAllEdges, map, cb);
    EXPECT_EQ(status, "Calculating Edge Boundries...");
    // The range compared below ends at the seventh report, so fewer reports must stop the test
    // before the iterators are formed.
    ASSERT_GE(reports.size(), 7u);
    // Pass (a) at rows 0..4: (k 50 div 5) div 4; pass (b) from row 4: ((5 - 4) 50 div 5) div 4 + 12.
    EXPECT_EQ((std::vector<int>(reports.begin() + 1, reports.begin() + 7)),
              (std::vector<int>{0, 2, 5, 7, 10, 14}));
    EXPECT_EQ(reports[reports.size() - 2], 100);  // the last smoothing
    // After reaching 100 the progress goes back to 0, which leaves the gauge empty.
    EXPECT_EQ(reports.back(), 0);
    int asked = 0;
    // The answer is true at the third question only. The count must still be 3 afterwards, which
    // shows that the calculation stops at that answer and does not ask again.
    cb.abort = [&] { return ++asked == 3; };
    TFCache partial;
    const TEdgeResult r = CalculateEdgeBoundaries(MaskToRegion(mask), mask, bdAllEdges, partial, cb);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace editing
