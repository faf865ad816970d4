// region_state_test.cpp — a region's state from a finished outline (polygon at 50% zoom, circle,
// too small, added and subtracted), the entire picture with and without its border, mask
// scaling, and the record handed to the colour pass.
#include <gtest/gtest.h>

#include "editing/regions/region_geometry.h"

namespace editing {
namespace {

// One byte is enough to judge a pixel because the masks are grey, with the same value in all three
// bytes.
bool Dark(const TBitmap& m, int x, int y) {
    return m.ScanLine(y)[3 * x] < 128;
}

TEST(RegionState, APolygonAtHalfZoomMakesAFullResolutionMask) {
    TRegionState s;
    TRegionView view;
    // The outline is given in display points, and dividing by the zoom of 0.5 doubles them: 10
    // becomes 20 and 20 becomes 40.
    view.z = 0.5;
    view.viewScale = 0.5;
    ASSERT_TRUE(
        FinishOutline(s, {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}, TOutlineShape::Polygon, view));
    // Picture points (20, 20) .. (40, 40): a 22 x 22 mask, the outline drawn through row and column 20.
    EXPECT_EQ(s.FullMask.Width(), 22);
    EXPECT_EQ(s.FullMask.Height(), 22);
    // Row and column 20 carry the outline's far side, and 21 is the spare white edge that the next
    // two checks look for.
    EXPECT_TRUE(Dark(s.FullMask, 20, 20));
    EXPECT_FALSE(Dark(s.FullMask, 21, 5));
    EXPECT_FALSE(Dark(s.FullMask, 5, 21));
    EXPECT_EQ(s.MaskBox, TRect(0, 0, 21, 21));
    // The outline itself is not counted: it runs through 0 and 20, which leaves 1 to 19 each way.
    EXPECT_EQ(s.RegionPixelCount, 19 * 19);
    ASSERT_TRUE(s.RegionHandle.has_value());
    // RegionHandle is kept in display units and RegionBox in picture units, so the same corner
    // reads 10 in one and 20 in the other.
    const TRect shown = s.RegionHandle->Bounds();
    EXPECT_EQ(shown.Left, 10);
    EXPECT_EQ(shown.Top, 10);
    EXPECT_NEAR(shown.Right, 20, 1);
    EXPECT_EQ(s.RegionBox.Left, 20);
    EXPECT_EQ(s.RegionBox.Top, 20);
}

TEST(RegionState, CirclesTooSmallShapesAndAddingAndSubtracting) {
    TRegionState s;
    const TRegionView view;
    // A circle needs just two opposite corners of its box. From 0 to 9 and 0 to 5 the mask is 10 x
    // 6; the box's corner lies outside the ellipse, its middle inside.
    ASSERT_TRUE(FinishOutline(s, {{0, 0}, {9, 5}}, TOutlineShape::Circle, view));
    EXPECT_EQ(s.FullMask.Width(), 10);
    EXPECT_EQ(s.FullMask.Height(), 6);
    EXPECT_FALSE(s.RegionHandle->Contains(0, 0));
    EXPECT_TRUE(s.RegionHandle->Contains(4, 3));

    // Both points have x = 3, so the shape has no width. The call is refused and also clears the
    // region left by the circle above.
    EXPECT_FALSE(FinishOutline(s, {{3, 3}, {3, 8}}, TOutlineShape::Circle, view));
    EXPECT_FALSE(s.RegionHandle.has_value());

    ASSERT_TRUE(FinishOutline(s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, TOutlineShape::Polygon, view));
    // The steps below build on one state: the first square stays, a second is joined to it, and
    // (15, 5) in the gap between them must remain outside.
    s.DrawMode = dmAdd;
    ASSERT_TRUE(
        FinishOutline(s, {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}, TOutlineShape::Polygon, view));
    EXPECT_TRUE(IsInRegion(s, 5, 5));
    EXPECT_TRUE(IsInRegion(s, 25, 5));
    EXPECT_FALSE(IsInRegion(s, 15, 5));
    // Columns 0 to 6 are cut out of the first square, so x = 3 leaves the region while x = 8 and
    // the second square stay.
    s.DrawMode = dmSubtract;
    ASSERT_TRUE(FinishOutline(s, {{0, 0}, {6, 0}, {6, 10}, {0, 10}, {0, 0}}, TOutlineShape::Polygon, view));
    EXPECT_FALSE(IsInRegion(s, 3, 5));
    EXPECT_TRUE(IsInRegion(s, 8, 5));
    EXPECT_TRUE(IsInRegion(s, 25, 5));
}

TEST(RegionState, EntireImageWithAndWithoutBorder) {
    TRegionState s;
    // A feather width is set beforehand to show that selecting the entire picture resets it to 0.
    s.FeatherWidth = 40;
    SelectEntireImage(s, 40, 30, 0, {});
    EXPECT_EQ(s.FeatherWidth, 0);
    EXPECT_EQ(s.FullMask.Width(), 41);
    EXPECT_EQ(s.RegionHandle->Bounds(), TRect(0, 0, 40, 30));
    EXPECT_EQ(s.RegionBox, TRect(0, 0, 40, 30));
    // The 40 x 30 region loses its one-pixel outline on each side, which leaves 38 x 28. The mask
    // is 41 wide because of the spare column.
    EXPECT_EQ(s.RegionPixelCount, 38 * 28);
    EXPECT_EQ(s.EdgeMap[0], 0);  // the picture's own corner is on the outline: it gets feathered

    // A border of 300 on both sides gives 20 + 600 + 1 = 621 columns and 10 + 600 + 1 = 611 rows.
    // Picture point (0, 0) therefore sits at mask point (300, 300), the index used in the last
    // check.
    SelectEntireImage(s, 20, 10, 300, {});
    EXPECT_EQ(s.FullMask.Width(), 621);
    EXPECT_EQ(s.FullMask.Height(), 611);
    EXPECT_EQ(s.RegionHandle->Bounds(), TRect(-300, -300, 320, 310));
    EXPECT_EQ(s.RegionBox.Left, -300);
    // The picture's corner lies 300 steps inside: (about) full weight at the widest feather.
    EXPECT_GE(s.EdgeMap[300 * 621 + 300], 29900);
}

TEST(RegionState, ScaleMaskByCopySizeAndZoom) {
    TBitmap source;
    source.SetPixelFormat(pf24bit);
    source.SetSize(11, 11);
    for (int y = 0; y < 11; ++y) std::fill_n(source.ScanLine(y), 33, 0xFF);
    // Only 10 x 10 is blackened, so the last row and column stay white as the spare edge. Scaling
    // applies to the 10, and the 1 is added afterwards.
    PaintRegionBlack(TScanRegion::Rectangle(TRect(0, 0, 10, 10)), source);
    TBitmap target;
    TRegionView view;
    view.z = 0.5;
    ASSERT_TRUE(ScaleMask(source, target, smNoZoom, view));
    EXPECT_EQ(target.Width(), 11);
    ASSERT_TRUE(ScaleMask(source, target, smPictureToDisplay, view));  // a = 10 / 2 + 1
    EXPECT_EQ(target.Width(), 6);
    EXPECT_TRUE(Dark(target, 2, 2));
    ASSERT_TRUE(ScaleMask(source, target, smDisplayToPicture, view));  // 10 / 0.5 + 1
    EXPECT_EQ(target.Width(), 21);
    EXPECT_TRUE(Dark(target, 15, 15));
    // The copy size works on the same 10 when zoom is not applied: 10 * 0.5 + 1 = 6. After the
    // refused 4 percent call the target still has that width.
    view.copyPercent = 50;
    view.z = 1;
    ASSERT_TRUE(ScaleMask(source, target, smNoZoom, view));
    EXPECT_EQ(target.Width(), 6);
    view.copyPercent = 4;  // round(0.4) = 0: nothing happens
    EXPECT_FALSE(ScaleMask(source, target, smNoZoom, view));
    EXPECT_EQ(target.Width(), 6);
}

TEST(RegionState, RegionStuffScalesAndPlacesTheMask) {
    TRegionState s;
    s.RegionKind = rkCopy;
    ASSERT_TRUE(
        FinishOutline(s, {{10, 6}, {30, 6}, {30, 26}, {10, 26}, {10, 6}}, TOutlineShape::Polygon, {}));
    s.FloodFill = true;
    TRegionStuffView v;
    TRegionStuff r = GetRegionStuff(s, v);
    EXPECT_EQ(r.RegionKind, rkCopy);
    EXPECT_TRUE(r.FloodFill);
    EXPECT_EQ(r.FloodFillColor, RGB(0, 255, 0));
    EXPECT_EQ(r.ScaleX, 1.0);
    // At full scale MaskRect starts at the outline's top left corner and takes its size from
    // MaskBox.
    EXPECT_EQ(r.MaskRect.Left, 10);
    EXPECT_EQ(r.MaskRect.Top, 6);
    EXPECT_EQ(r.MaskRect.Width(), s.MaskBox.Width());
    EXPECT_EQ(r.RegionBox, r.MaskRect);
    EXPECT_EQ(r.ToleranceMin, 1);
    EXPECT_EQ(r.ToleranceMax, 80);

    v.zoomBelowFull = true;
    v.zoomScale = 0.5;
    r = GetRegionStuff(s, v);
    EXPECT_EQ(r.ScaleX, 0.5);
    EXPECT_EQ(r.MaskRect.Left, 20);  // the region's display box divided by the scale

    // The preview ratio 100 / 400 = 0.25 now decides the scale, although v still carries
    // zoomBelowFull and 0.5 from the step before. The kind changes to rkFullImage even though the
    // state says rkCopy.
    v.fullSizePreview = false;
    v.fullWidth = 400, v.fullHeight = 300, v.previewWidth = 100, v.previewHeight = 75;
    r = GetRegionStuff(s, v);
    EXPECT_EQ(r.RegionKind, rkFullImage);
    EXPECT_EQ(r.ScaleX, 0.25);
    EXPECT_EQ(r.MaskRect.Left, 8);  // trunc(10 · 0.25) / 0.25
    EXPECT_TRUE(r.RegionBox.IsEmpty());
}

}  // namespace
}  // namespace editing
