// colour_region_modes_test.cpp — the colour editor's region kinds with scripted answers (refused
// in whole-image-only use; Accept, Discard and Stay on leaving full-image adjusting; APPLY,
// DISCARD and CANCEL for a pending region), the region panel's reset and draw modes, and
// drawing on the offscreen view with the mouse and ALT keys: freehand, circle, straight and
// vertical lines, adding and subtracting, dragging a copy region, the entire picture.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>

#include "platform/vcl/forms/application.h"

#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "editing/colour_editor/tests/editor_fixture.h"
#include "editing/colour_ui/region_panel.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

struct Regions : testing::RegionFixture {};

TEST_F(Regions, RefusedWhenOnlyTheWholePictureMayBeAdjusted) {
    Open();
    form->SetWholeImageOnly();
    Answer(1);
    Kind(rkAdjust);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("WHOLE IMAGE"), std::string::npos) << asked[0];
    EXPECT_EQ(form->CBRegionType->ItemIndex(), rkFullImage);
    EXPECT_EQ(form->PreviousKind(), rkFullImage);
}

TEST_F(Regions, LeavingFullImageAdjustingWithChangesAsks) {
    Open();
    // Stay: the combo goes back and nothing else happens.
    form->CTBHue->SetctbPosition(40);
    Answer(3);
    Kind(rkAdjust);
    EXPECT_EQ(asked.back().rfind("Accept changes...|You have made changes", 0), 0u);
    EXPECT_EQ(form->CBRegionType->ItemIndex(), rkFullImage);
    EXPECT_EQ(form->PreviousKind(), rkFullImage);
    EXPECT_EQ(form->CTBHue->ctbPosition(), 40);
    // Discard: the region starts without the changes.
    Answer(2);
    Kind(rkAdjust);
    EXPECT_EQ(form->PreviousKind(), rkAdjust);
    EXPECT_EQ(form->CTBHue->ctbPosition(), 0);
    EXPECT_FALSE(form->WasImageChanged());
    ASSERT_NE(form->RegionPanel, nullptr);
    EXPECT_TRUE(form->RegionPanel->Visible());
    EXPECT_TRUE(form->DrawingArmed());
    EXPECT_TRUE(form->CBFull->Checked());
    EXPECT_FALSE(form->CBFull->Enabled());
    // Back, and in again with Accept: the changes are applied to the picture first.
    Answer(1);  // "You are now back in normal FULL IMAGE..."
    Kind(rkFullImage);
    EXPECT_FALSE(form->RegionPanel->Visible());
    form->CTBHue->SetctbPosition(40);
    Answer(1);
    Kind(rkCopy);
    EXPECT_TRUE(form->WasImageChanged());
    EXPECT_TRUE(form->BUndo->Enabled());  // the states before and after are kept
    EXPECT_FALSE(PreviousValid);          // only "Accept " keeps the previous settings
    EXPECT_TRUE(form->SettingsEqualRemembered());
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(Regions, APendingRegionAsksApplyDiscardOrCancel) {
    Open();
    Kind(rkAdjust);
    Square(20, 20, 80, 70);
    ASSERT_TRUE(In(50, 45));
    form->CTBBright->SetctbPosition(30);
    // Cancel: the kind stays.
    Answer(3);
    Kind(rkFullImage);
    EXPECT_EQ(asked.back().rfind("Accept changes...|It appears that you have a region", 0), 0u);
    EXPECT_EQ(form->CBRegionType->ItemIndex(), rkAdjust);
    EXPECT_EQ(form->PreviousKind(), rkAdjust);
    EXPECT_TRUE(In(50, 45));
    // Discard: the picture is as it was.
    Answer(2);
    Answer(1);  // back in FULL IMAGE mode
    Kind(rkFullImage);
    EXPECT_EQ(form->PreviousKind(), rkFullImage);
    EXPECT_FALSE(form->WasImageChanged());
    EXPECT_FALSE(form->Region().RegionHandle);
    // Apply: into the region kind again, a region, a change, and out with APPLY.
    Kind(rkAdjust);
    Square(20, 20, 80, 70);
    form->CTBBright->SetctbPosition(30);
    Answer(1);
    Answer(1);
    Kind(rkFullImage);
    EXPECT_TRUE(form->WasImageChanged());
    EXPECT_EQ(responder.Pending(), 0u);
    PreviousValid = false;
}

TEST_F(Regions, ResetPanelRendersOnceAndSubtractWithoutARegionGoesBackToNew) {
    Open();
    Kind(rkAdjust);
    TFZarnellRegion* panel = form->RegionPanel;
    panel->CTBFeather->SetctbPosition(120);
    Answer(1);  // "You need to draw a region FIRST..."
    panel->SetReverse(true);
    panel->SetFloodFill(true);
    RemoveAllPostedMessages(form);
    panel->ResetPanel();
    EXPECT_EQ(PostedMessageCount(form, WM_COLOR_FORCED_RENDER) + PostedMessageCount(form, WM_COLOR_RENDER),
              1u);
    EXPECT_EQ(form->Region().FeatherWidth, 0);
    EXPECT_FALSE(form->Region().ReverseRegion);
    EXPECT_FALSE(form->Region().FloodFill);
    EXPECT_TRUE(form->Region().FlashOutline);

    panel->CBDrawMode->SetItemIndex(dmSubtract);
    panel->CBDrawMode->OnChange(panel->CBDrawMode);
    EXPECT_EQ(panel->CBDrawMode->ItemIndex(), dmNew);
    EXPECT_EQ(panel->CBDrawMode->Caption(), "Draw New Region - Default");
    EXPECT_EQ(form->Region().DrawMode, dmNew);
}

TEST_F(Regions, FreehandCircleAndLines) {
    Open();
    Kind(rkAdjust);
    Square(20, 20, 80, 70);
    EXPECT_TRUE(In(50, 45));
    EXPECT_FALSE(In(100, 45));
    EXPECT_FALSE(form->DrawingArmed());
    EXPECT_EQ(form->MouseAction(), maNone);

    // A circle: ALT-C right after the press, the ellipse in the rectangle to the release.
    form->RegionPanel->SetDrawDown(true);
    Press(40, 30);
    Alt('C');
    EXPECT_EQ(form->Outline().SubMode(), sdCircle);
    MoveTo(100, 90);
    Release(100, 90);
    EXPECT_TRUE(In(70, 60));
    EXPECT_FALSE(In(41, 31));  // a corner of the box is outside the ellipse
    EXPECT_FALSE(In(50, 45) && !In(70, 60));

    // Straight lines: ALT-S, the corners committed with ALT-S at each.
    form->RegionPanel->SetDrawDown(true);
    Press(10, 10);
    Alt('S');
    MoveTo(60, 10);
    Alt('S');
    MoveTo(60, 50);
    Alt('S');
    MoveTo(10, 50);
    Release(10, 50);
    EXPECT_TRUE(In(35, 30));
    EXPECT_FALSE(In(35, 70));

    // Level lines: moving mostly downward snaps to the vertical through the last point.
    form->RegionPanel->SetDrawDown(true);
    Press(100, 20);
    Alt('V');
    MoveTo(104, 80);
    Alt('V');
    const auto& points = form->Outline().Points();
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[1].X, 100);
    MoveTo(140, 83);
    Alt('F');
    Release(140, 20);
    EXPECT_TRUE(In(120, 50));
}

TEST_F(Regions, AddingSubtractingAndPressingInsideInAddMode) {
    Open();
    Kind(rkAdjust);
    Square(20, 20, 60, 60);
    form->RegionPanel->SetDrawMode(dmAdd);
    EXPECT_TRUE(form->DrawingArmed());
    // A press inside the region in add mode starts an outline, not a drag.
    Press(40, 40);
    EXPECT_EQ(form->MouseAction(), maDraw);
    MoveTo(100, 40);
    MoveTo(100, 60);
    MoveTo(40, 60);
    Answer(2);  // no more regions: the mode goes back to new
    Release(40, 42);
    EXPECT_NE(asked.back().find("another region?"), std::string::npos) << asked.back();
    EXPECT_TRUE(In(30, 30));
    EXPECT_TRUE(In(90, 50));
    EXPECT_EQ(form->RegionPanel->CBDrawMode->ItemIndex(), dmNew);

    form->RegionPanel->SetDrawMode(dmSubtract);
    Press(10, 10);
    MoveTo(45, 10);
    MoveTo(45, 70);
    MoveTo(10, 70);
    Answer(2);
    Release(10, 12);
    EXPECT_FALSE(In(30, 30));
    EXPECT_TRUE(In(55, 30));
    EXPECT_TRUE(In(90, 50));
}

TEST_F(Regions, DraggingACopyRegionCountsItsMoves) {
    Open();
    Kind(rkCopy);
    Square(20, 20, 60, 60);
    ASSERT_TRUE(form->MovingAllowed());
    Press(40, 40);
    EXPECT_EQ(form->MouseAction(), maDrag);
    MoveTo(50, 45);
    MoveTo(60, 50);
    Release(60, 50);
    EXPECT_EQ(form->Region().CopyMoves, 2);
    EXPECT_TRUE(In(75, 55));
    EXPECT_FALSE(In(25, 25));
    // One drag makes the region unapplied even with the sliders at rest.
    EXPECT_TRUE(form->SettingsEqualRemembered());
    EXPECT_TRUE(form->RegionApplyPending());
}

TEST_F(Regions, AltAClosedWithEscSelectsWithoutBorder) {
    Open();
    Kind(rkAdjust);
    AnswerEscape();
    Alt('A');
    EXPECT_EQ(asked.back(), "Select entire image?");
    ASSERT_TRUE(form->Region().RegionHandle);
    EXPECT_EQ(form->Region().RegionHandle->Bounds(), TRect(0, 0, 160, 120));
    EXPECT_FALSE(form->DrawingArmed());
    Answer(2);
    Alt('A');
    EXPECT_EQ(form->Region().RegionHandle->Bounds(), TRect(-300, -300, 460, 420));
}

TEST_F(Regions, ColourAtTheZoomAndBelowFullSize) {
    Open(60, 40);
    form->CBFull->SetChecked(true);
    form->CTBZoom1->SetctbPosition(1);
    TColor c = 0;
    ASSERT_TRUE(form->ColorAt(TPoint(10, 5), c));
    EXPECT_EQ(c, RGB(128, 5, 10));  // a linear ramp averages to its centre
    form->CTBZoom1->SetctbPosition(2);
    ASSERT_TRUE(form->ColorAt(TPoint(20, 10), c));
    EXPECT_EQ(c, RGB(128, 5, 10));
    ASSERT_TRUE(form->ColorAt(TPoint(0, 0), c));
    EXPECT_EQ(c, RGB(128, 0, 0));  // (0 + 0 + 1 + 0 + 1) div 5 is 0
    form->CTBZoom1->SetctbPosition(0);
    Answer(1);
    EXPECT_FALSE(form->ColorAt(TPoint(10, 5), c));
    EXPECT_NE(asked.back().find("Zoom Factor is less than 100%"), std::string::npos);
    EXPECT_EQ(form->CTBZoom1->ctbPosition(), 2);
}

}  // namespace
}  // namespace editing

namespace editing {
namespace {

// Not a test: the editor in region adjusting with a drawn region and its panel, saved as
// pictures for a look (run with --gtest_also_run_disabled_tests; files go to $K7_SHOT_DIR,
// default the temporary folder).
TEST_F(Regions, DISABLED_LookAtRegionAdjusting) {
    form->RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };
    Open(420, 300);
    Kind(rkAdjust);
    Square(60, 60, 260, 200);
    form->CTBBright->SetctbPosition(45);
    for (int i = 0; i < 30; ++i) Application->ProcessMessages();
    const char* dir = std::getenv("K7_SHOT_DIR");
    const std::string base = std::string(dir ? dir : "/tmp") + "/";
    EXPECT_TRUE(form->grab().save(QString::fromStdString(base + "colour_region_editor.png")));
    EXPECT_TRUE(form->RegionPanel->grab().save(QString::fromStdString(base + "colour_region_panel.png")));
    Answer(2);  // the white point on the picture
    Answer(1);  // the once-per-run message
    form->BalanceMethodClick();
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(form->grab().save(QString::fromStdString(base + "colour_picking.png")));
    form->StopPicking();
    Answer(2);
    Answer(1);
    Kind(rkFullImage);
}

}  // namespace
}  // namespace editing
