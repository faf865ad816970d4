// colour_zoom_kinds_test.cpp — the colour editor's zoom in each region kind: the zoom source,
// the drawing layer, the region's outline and the copy follow the zoom; a copy dragged shows where
// it was dropped below 100 %, and a region applied below 100 % lands where it was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/xp/cool_track_bar.h"
#include "editing/colour_editor/tests/editor_fixture.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

struct ZoomInKinds : testing::RegionFixture {
    void Settle() {
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    }
    TRect Box() { return form->Region().RegionHandle->Bounds(); }
    static int Half(int v) { return static_cast<int>(std::nearbyint(v * 0.5)); }
};

// One case per region kind: "Full Image Adjusting", "Draw Region For Adjusting" and
// "Draw Region For Copying/Pasting", each with a square drawn at 100 % where there is a region.
struct ZoomInKind : ZoomInKinds, ::testing::WithParamInterface<int> {};

TEST_P(ZoomInKind, TheViewsTheOutlineAndTheCopyFollowTheZoom) {
    const int kind = GetParam();
    const bool region = kind != rkFullImage;
    Open(160, 120);
    if (region) {
        Kind(kind);
        Square(20, 20, 80, 70);
        Settle();
        ASSERT_TRUE(form->Region().RegionHandle);
    }
    const TRect full = region ? Box() : TRect();
    const TRect pictureBox = form->Region().RegionBox;

    form->CTBZoom1->SetctbPosition(0);  // 50 %
    Settle();
    EXPECT_EQ(form->LZoom->Caption(), "Zoom 50%");
    EXPECT_EQ(form->ZoomSource().Width(), 80);
    EXPECT_EQ(form->ZoomSource().Height(), 60);
    EXPECT_EQ(form->ZoomResult().Width(), 80);
    if (region) {
        // The pass reads the drawing layer at the size of what it draws.
        EXPECT_EQ(form->CopySource().Width(), 80);
        EXPECT_EQ(form->CopySource().Height(), 60);
        // The outline covers the same part of the picture at half the size.
        const TRect half = Box();
        EXPECT_NEAR(half.Left, Half(full.Left), 1);
        EXPECT_NEAR(half.Top, Half(full.Top), 1);
        EXPECT_NEAR(half.Right, Half(full.Right), 1);
        EXPECT_NEAR(half.Bottom, Half(full.Bottom), 1);
        EXPECT_TRUE(In(25, 22));   // picture (50, 44): inside the square
        EXPECT_FALSE(In(50, 45));  // picture (100, 90): outside it
        EXPECT_EQ(form->Region().RegionBox, pictureBox);
    }
    if (kind == rkCopy) {
        EXPECT_NEAR(form->CopyPicture().Width(), Half(form->CopyOriginal().Width()), 1);
        EXPECT_NEAR(form->CopyPicture().Height(), Half(form->CopyOriginal().Height()), 1);
    }

    form->CTBZoom1->SetctbPosition(1);  // back to 100 %
    Settle();
    EXPECT_EQ(form->ZoomSource().Width(), 160);
    if (region) {
        EXPECT_EQ(Box(), full);
        EXPECT_EQ(form->CopySource().Width(), 160);
    }
    if (kind == rkCopy) {
        EXPECT_EQ(form->CopyPicture().Width(), form->CopyOriginal().Width());
    }

    form->CTBZoom1->SetctbPosition(3);  // 400 %: the view enlarges, display space stays
    Settle();
    EXPECT_EQ(form->LZoom->Caption(), "Zoom 400%");
    EXPECT_EQ(form->ZoomSource().Width(), 160);
    if (region) {
        EXPECT_EQ(Box(), full);
    }
    EXPECT_EQ(responder.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZoomInKind, ::testing::Values(rkFullImage, rkAdjust, rkCopy));

TEST_F(ZoomInKinds, ARegionAppliedBelowFullSizeLandsWhereItWasDrawn) {
    form->RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };
    Open(160, 120);
    Kind(rkAdjust);
    form->CTBZoom1->SetctbPosition(0);  // 50 %: the square covers picture (40, 40) .. (120, 100)
    Settle();
    Square(20, 20, 60, 50);
    Settle();
    ASSERT_TRUE(form->Region().RegionHandle);
    TBitmap before;
    before.Assign(&form->RegionWorkingCopy());
    form->CTBBright->SetctbPosition(60);
    Settle();
    form->ApplyClick();
    Settle();
    const TBitmap& after = form->RegionWorkingCopy();
    ASSERT_EQ(after.Width(), 160);
    // Inside the drawn square, in picture space: brighter.
    for (TPoint p : {TPoint(60, 60), TPoint(100, 80), TPoint(110, 95)}) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        EXPECT_NE(after.PixelColor(p.X, p.Y), before.PixelColor(p.X, p.Y));
    }
    // Outside it, also where the square lies on the half-size view: untouched.
    for (TPoint p : {TPoint(25, 25), TPoint(30, 55), TPoint(140, 110)}) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        EXPECT_EQ(after.PixelColor(p.X, p.Y), before.PixelColor(p.X, p.Y));
    }
    // The user's zoom is back, and the view shows the applied picture.
    EXPECT_EQ(form->CTBZoom1->ctbPosition(), 0);
    EXPECT_EQ(form->ZoomSource().Width(), 80);
    EXPECT_EQ(form->CopySource().Width(), 80);
    const TColor shown = form->ZoomSource().PixelColor(50, 40), applied = after.PixelColor(100, 80);
    EXPECT_NEAR(GetRValue(shown), GetRValue(applied), 6);
    EXPECT_NEAR(GetGValue(shown), GetGValue(applied), 6);
    EXPECT_NEAR(GetBValue(shown), GetBValue(applied), 6);
}

TEST_F(ZoomInKinds, ADraggedCopyShowsWhereItWasDroppedAtHalfSize) {
    form->RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };
    Open(160, 120);
    Kind(rkCopy);
    Square(20, 20, 60, 50);
    Press(40, 35);
    MoveTo(100, 75);
    Release(100, 75);  // the copy now lies 60 right and 40 down of where it was taken
    Settle();
    form->CTBZoom1->SetctbPosition(0);  // 50 %
    Settle();
    ASSERT_EQ(form->ZoomResult().Width(), 80);
    // Blue grows with x and green with y: the copy carries the colours of the place it came from.
    for (TPoint p : {TPoint(30, 30), TPoint(40, 40), TPoint(50, 36)}) {
        SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
        const TColor shown = form->ZoomResult().PixelColor((p.X + 60) / 2, (p.Y + 40) / 2);
        const TColor taken = form->CopySource().PixelColor(p.X / 2, p.Y / 2);
        EXPECT_NEAR(GetBValue(shown), GetBValue(taken), 3);
        EXPECT_NEAR(GetGValue(shown), GetGValue(taken), 3);
    }
}

}  // namespace
}  // namespace editing
