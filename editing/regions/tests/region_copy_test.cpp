// region_copy_test.cpp — the copy size table, the copy scaler's methods and gauge, capturing,
// mirroring and flipping a copy with its mask, the region clipboard, the standard paste's
// rectangle and where a pasted copy is laid.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editing/regions/region_copy.h"
#include "editing/regions/region_geometry.h"

namespace editing {
namespace {

// Each pixel of a w x h picture a colour of its own.
struct Numbered : TBitmap {
    Numbered(int w, int h);
};
// Both coordinates are written into the colour, so a misplaced pixel shows up in a byte
// comparison. Pixel (2, 1) becomes 21, 22, 99. The casts keep the low eight bits; 10x + 1 first
// repeats at x = 128 and 20y + 2 at y = 64, so pictures within 128 x 64 have no two pixels alike.
Numbered::Numbered(int w, int h) {
    TBitmap& b = *this;
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(10 * x + 1), p[1] = static_cast<std::uint8_t>(20 * y + 2),
            p[2] = 99;
        }
}
struct MaskOf : TBitmap {
    explicit MaskOf(const std::vector<std::string>& rows);
};
// Dark means selected: '#' writes 0 to all three bytes and any other character 255. The width is
// taken from the first row, so there must be at least one row and the rows must be equally long.
MaskOf::MaskOf(const std::vector<std::string>& rows) {
    TBitmap& m = *this;
    m.SetPixelFormat(pf24bit);
    m.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            std::fill_n(m.ScanLine(y) + 3 * x, 3, rows[y][x] == '#' ? 0 : 255);
}
// The inverse of MaskOf for a grey mask: only the first byte of a pixel is read, and values from
// 128 up count as outside, so a blended edge still falls on one side.
std::vector<std::string> RowsOf(const TBitmap& m) {
    std::vector<std::string> rows;
    for (int y = 0; y < m.Height(); ++y) {
        std::string r;
        for (int x = 0; x < m.Width(); ++x) r += m.ScanLine(y)[3 * x] < 128 ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}
// The sizes are compared first because memcmp would otherwise run past the shorter row. Each row
// is compared on its own over 3 bytes a pixel, which leaves any padding at the row ends out of the
// comparison.
bool SameBytes(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * std::size_t(a.Width())) != 0) return false;
    return true;
}

TEST(CopySize, SliderValuesAndLabels) {
    struct Case {
        int value;
        const char* label;
    };
    // The expected labels follow 100 + value from zero upwards and 10000 / (100 - value) below it:
    // 150 gives 250, -100 gives 10000 / 200 = 50 and -500 gives 10000 / 600 = 16.67.
    const Case cases[] = {{-500, "Size  16.67%"}, {-100, "Size  50.00%"}, {0, "Size 100.00%"},
                          {1, "Size 101.00%"},    {150, "Size 250.00%"},  {300, "Size 400.00%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CopySizeLabel(CopySizePercent(c.value)), c.label);
    }
    // With false as the second argument the slider no longer counts: both ends of its range give
    // 100.
    EXPECT_EQ(CopySizePercent(300, false), 100);
    EXPECT_EQ(CopySizePercent(-500, false), 100);
}

TEST(CopyScaler, FilterTableForPictureAndMask) {
    // GENERIC, Reed, B-Spline, Triangle, LancZos, Mitchell, Bell, Hermite.
    const int picture[8] = {1, 7, 5, 8, 4, 6, 2, 3};
    // A mask does not follow the picture's choice: GENERIC keeps number 1, and the seven other
    // items share number 5, which the picture table gives to B-Spline.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(CopyResizeItems[i]);
        EXPECT_EQ(CopyFilterNumber(i, false), picture[i]);
        EXPECT_EQ(CopyFilterNumber(i, true), i == 0 ? 1 : 5);
    }
    EXPECT_EQ(std::string(CopyResizeItems[kCopyFilterReed]), "Reed (Best Overall)");
}

TEST(CopyScaler, GenericEnlargesPictureAndMaskWithTheBox) {
    const Numbered small(3, 2);
    TBitmap big;
    ASSERT_TRUE(ScaleCopy(small, big, 200, 1, kCopyFilterGeneric));
    ASSERT_EQ(big.Width(), 6);
    ASSERT_EQ(big.Height(), 4);
    // At 200 percent each source pixel fills a 2 x 2 block, so halving the target position with
    // integer division finds its source: (5, 3) must equal (2, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(std::memcmp(big.ScanLine(y) + 3 * x, small.ScanLine(y / 2) + 3 * (x / 2), 3), 0);
        }
    // Reed blends neighbours where the box only repeats them.
    TBitmap reed;
    ASSERT_TRUE(ScaleCopy(small, reed, 200, 1, kCopyFilterReed));
    EXPECT_FALSE(SameBytes(reed, big));

    // The mask is enlarged with the box too: each target pixel repeats the source pixel under its
    // centre (rows and columns 0, 0, 1, 2, 2), nothing is blended in between.
    const MaskOf mask({"#..", "##.", "..."});
    // The mask is scaled without its last row and column, and one is added afterwards: (3 - 1) * 2
    // + 1 = 5, where the picture's 3 columns became 6.
    TBitmap sized;
    TRegionView view;
    view.copyPercent = 200;
    view.filterName = CopyMaskFilterName(kCopyFilterGeneric);
    ASSERT_TRUE(ScaleMask(mask, sized, smNoZoom, view));
    EXPECT_EQ(RowsOf(sized), (std::vector<std::string>{"##...", "##...", "###..", ".....", "....."}));
}

TEST(CopyScaler, SizesBelowFullZoomAndNothingAtZero) {
    const Numbered original(40, 20);
    TBitmap copy;
    ASSERT_TRUE(ScaleCopy(original, copy, 50, 1, kCopyFilterReed));
    EXPECT_EQ(copy.Width(), 20);
    EXPECT_EQ(copy.Height(), 10);
    ASSERT_TRUE(ScaleCopy(original, copy, 200, 0.5, kCopyFilterReed));  // 80 x 40 at half zoom
    EXPECT_EQ(copy.Width(), 40);
    EXPECT_EQ(copy.Height(), 20);
    // The target gets a size of its own first, so that the width checked after the refused call
    // shows that it was left alone.
    const Numbered five(5, 5);
    copy.Assign(&five);
    EXPECT_FALSE(ScaleCopy(Numbered(1, 1), copy, 16.67, 1, kCopyFilterReed));  // round(0.17) = 0
    EXPECT_EQ(copy.Width(), 5);
}

TEST(CopyScaler, TheGaugeShowsOnlyAfter250Milliseconds) {
    // The gauge reads this variable as its clock, so the test sets the time itself and never has
    // to wait.
    std::int64_t now = 1000;
    std::vector<std::string> seen;
    {
        TCopyGauge gauge(
            [&](bool show, int p) { seen.push_back((show ? "show " : "hide ") + std::to_string(p)); },
            [&] { return now; });
        // 200 ms after the gauge was built at 1000 the 40 is swallowed. At 1251 the wait is 251
        // ms, so 60 shows the gauge and 80 goes straight through.
        now = 1200;
        gauge.Progress(40);
        EXPECT_FALSE(gauge.Shown());
        now = 1251;
        gauge.Progress(60);
        gauge.Progress(80);
    }
    // The inner block has ended here, because the closing "hide 0" is sent when the gauge is
    // destroyed.
    EXPECT_EQ(seen, (std::vector<std::string>{"show 60", "show 80", "hide 0"}));
}

TEST(CopyCapture, TheBoxPlusOneWithOutsideWhite) {
    const Numbered picture(10, 8);
    TBitmap copy;
    // The box is 4 x 3 and the copy one larger each way, 5 x 4. Copy column c holds picture column
    // c - 1 and copy row r picture row 6 + r, so the 9 bytes from offset 3 are picture columns 0
    // to 2.
    ASSERT_TRUE(CaptureCopy(picture, TRect(-1, 6, 3, 9), copy));
    ASSERT_EQ(copy.Width(), 5);
    ASSERT_EQ(copy.Height(), 4);
    EXPECT_EQ(std::memcmp(copy.ScanLine(0) + 3, picture.ScanLine(6), 9), 0);  // x 0..2 of row 6
    EXPECT_EQ(std::memcmp(copy.ScanLine(1) + 3, picture.ScanLine(7), 9), 0);
    const std::uint8_t white[3] = {255, 255, 255};
    EXPECT_EQ(std::memcmp(copy.ScanLine(0), white, 3), 0);       // left of the picture
    EXPECT_EQ(std::memcmp(copy.ScanLine(2) + 6, white, 3), 0);   // below it
    // Column 4 corresponds to picture column 3, which exists, yet it must be white: the added
    // column is not filled from the picture.
    EXPECT_EQ(std::memcmp(copy.ScanLine(0) + 12, white, 3), 0);  // the extra column
}

TEST(CopyMirror, TheMaskKeepsItsLastColumnOrRowAndTwiceRestores) {
    const MaskOf mask({"##..#", "#...#", "....."});
    TBitmap m;
    m.Assign(&mask);
    // Only the first four columns are reversed: "##..#" turns "##.." into "..##" and keeps its
    // last '#'. FlipMask likewise swaps rows 0 and 1 and leaves row 2. MaskToRegion leaves the
    // last column outside the region, so that spare column has to stay at the right.
    MirrorMask(m);
    EXPECT_EQ(RowsOf(m), (std::vector<std::string>{"..###", "...##", "....."}));
    MirrorMask(m);
    EXPECT_EQ(RowsOf(m), RowsOf(mask));
    m.Assign(&mask);
    FlipMask(m);
    EXPECT_EQ(RowsOf(m), (std::vector<std::string>{"#...#", "##..#", "....."}));
    FlipMask(m);
    EXPECT_EQ(RowsOf(m), RowsOf(mask));

    const Numbered picture(5, 3);
    TBitmap p;
    p.Assign(&picture);
    // A picture has no spare column or row and is reversed whole: pixel 0 takes pixel 4, at byte
    // 12, and after FlipPicture row 0 takes all 15 bytes of row 2.
    MirrorPicture(p);
    EXPECT_EQ(std::memcmp(p.ScanLine(1), picture.ScanLine(1) + 12, 3), 0);
    MirrorPicture(p);
    EXPECT_TRUE(SameBytes(p, picture));
    FlipPicture(p);
    EXPECT_EQ(std::memcmp(p.ScanLine(0), picture.ScanLine(2), 15), 0);
    FlipPicture(p);
    EXPECT_TRUE(SameBytes(p, picture));
}

TEST(RegionClipboardStream, RoundTripsTheCopyAndItsMask) {
    Numbered picture(7, 5);
    MaskOf mask({"###..", ".#...", "....."});
    TMemoryStream& clip = RegionClipboard();
    WriteRegionCopy(clip, picture, mask);
    TBitmap p, m;
    ASSERT_TRUE(ReadRegionCopy(clip, p, &m));
    EXPECT_TRUE(SameBytes(p, picture));
    EXPECT_EQ(RowsOf(m), RowsOf(mask));
    // A second copy replaces the first whole.
    Numbered small(2, 2);
    MaskOf smallMask({"#.", ".."});
    WriteRegionCopy(clip, small, smallMask);
    ASSERT_TRUE(ReadRegionCopy(clip, p, &m));
    EXPECT_EQ(p.Width(), 2);
    EXPECT_EQ(RowsOf(m), RowsOf(smallMask));
    // Nothing in it: nothing pasted, the bitmaps as they were.
    TMemoryStream empty;
    EXPECT_FALSE(ReadRegionCopy(empty, p, &m));
    EXPECT_EQ(p.Width(), 2);
    // RegionClipboard returns a reference, so what was written would outlive this test if it were
    // not cleared.
    clip.Clear();
}

TEST(RegionClipboardStream, TheStandardPasteIsTheRectangleLessItsLastColumn) {
    TMemoryStream s;
    WriteRectangleCopy(s, Numbered(6, 4));
    TBitmap p, m;
    // WriteRectangleCopy is given no mask, so the one read back is dark over the whole 6 x 4.
    // MaskToRegion then drops column 5, which leaves 5 * 4 = 20 pixels.
    ASSERT_TRUE(ReadRegionCopy(s, p, &m));
    EXPECT_EQ(RowsOf(m), (std::vector<std::string>(4, "######")));
    const TScanRegion r = MaskToRegion(m);
    EXPECT_EQ(r.Bounds(), TRect(0, 0, 5, 4));
    EXPECT_EQ(r.PixelCount(), 20);
}

TEST(RegionClipboardStream, APastedCopyLiesAtTheVisibleTopLeft) {
    EXPECT_EQ(PastedCopyOrigin(0, 0, 1), TPoint(0, 0));
    EXPECT_EQ(PastedCopyOrigin(120, 30, 1), TPoint(120, 30));
    EXPECT_EQ(PastedCopyOrigin(120, 30, 2), TPoint(60, 15));
    // The horizontal value goes the same way: 50 - trunc(50 - 62.5) = 50 + 12 = 62. A half
    // therefore falls below 50 at 15.5 -> 16 as a rise and above 50 at 62.5 -> 62 as a drop.
    EXPECT_EQ(PastedCopyOrigin(125, 31, 2), TPoint(62, 16));  // 50 - trunc(50 - 15.5)
}

}  // namespace
}  // namespace editing
