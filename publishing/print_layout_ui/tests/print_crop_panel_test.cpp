// print_crop_panel_test.cpp — the crop panel on a page of four slots: the label, hint 8, the
// aspect lock, duplicates cropped together, mirror with the check-box guard, the crop kept on
// the photo over a resize, the thumbnail turned in a portrait slot, and a photo that cannot be
// loaded.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "controls/crop/image_crop.h"
#include "controls/hints/novice_hints.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/print_layout_ui/tests/print_crop_test_support.h"
#include "publishing/print_slots/print_crop_rules.h"

namespace print_crop_test {
namespace {

using CropPanel = CropPanelTest;

TEST_F(CropPanel, SelectingShowsThePhotoAndTheLabelFollowsTheCrop) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    EXPECT_EQ(page.SelectedSlot, 1);
    EXPECT_EQ(panel->WorkingPicture().Width(), kPhotoW);
    // A new photo starts with the whole picture as its crop.
    EXPECT_EQ(Slot(1).Info.CropRect, TRect(0, 0, kPhotoW, kPhotoH));
    EXPECT_EQ(panel->LRect2->Caption(),
              "Cropped Area: (Left:1, Top:1, Right:400, Bottom:300)\nWidth:400, Height:300");
    Crop(TRect(100, 60, 300, 200));
    const TRect got = Slot(1).Info.CropRect;
    EXPECT_EQ(panel->LRect2->Caption(), publishing::CroppedAreaText(got));
    EXPECT_NEAR(got.Left, 100, 1);
    EXPECT_NEAR(got.Bottom, 200, 1);
    EXPECT_NEAR(Slot(1).Info.CropInfo.Right, got.Right, 0.5);
    // The slot's thumbnail is the crop: the ramp's colour of the crop's top-left corner.
    const TColor corner = Slot(1).ImageSourceSmall.Bitmap().PixelColor(0, 0);
    EXPECT_NEAR(GetRValue(corner), GetRValue(RampColor(got.Left, got.Top)), 4);
    EXPECT_NEAR(GetGValue(corner), GetGValue(RampColor(got.Left, got.Top)), 4);
}

TEST_F(CropPanel, CropChangesOfferHintEightAndHelpShowsItAlways) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    Crop(TRect(10, 10, 200, 150));
    EXPECT_TRUE(controls::NoviceHintShown(publishing::kCropNoviceHintNumber));
    // The help button shows it again, open or not.
    for (auto* w : controls::NoviceHintWindows()) w->Hide();
    panel->SBHelpCrop->Click();
    ASSERT_FALSE(controls::NoviceHintWindows().empty());
    bool shown = false;
    for (auto* w : controls::NoviceHintWindows()) shown = shown || w->Visible();
    EXPECT_TRUE(shown);
    EXPECT_NE(std::string(publishing::kCropNoviceHint).find("3.  Drag the corners"), std::string::npos);
}

TEST_F(CropPanel, LockUnlockAndFlipAspect) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    EXPECT_TRUE(panel->SBLockAspect->Down());
    EXPECT_DOUBLE_EQ(panel->ImageCrop1->icAspect(), 1.5);
    panel->CBFlipAspect->SetChecked(true);
    EXPECT_DOUBLE_EQ(panel->ImageCrop1->icAspect(), 4.0 / 6.0);
    EXPECT_TRUE(Slot(1).Info.AspectFlipped);
    panel->SBUnLockAspect->Click();
    EXPECT_EQ(panel->ImageCrop1->icAspect(), 0);
    EXPECT_FALSE(Slot(1).Info.AspectLocked);
    panel->SBLockAspect->Click();
    EXPECT_TRUE(Slot(1).Info.AspectLocked);
    // The slot's lock and flip come back when it is selected again.
    Fill(2, "/p/b.jpg");
    EXPECT_FALSE(panel->CBFlipAspect->Checked());
    Slot(1).SelectSlot();
    EXPECT_TRUE(panel->CBFlipAspect->Checked());
    EXPECT_DOUBLE_EQ(panel->ImageCrop1->icAspect(), 4.0 / 6.0);
}

TEST_F(CropPanel, DuplicatesAreCroppedTogetherOnlyWithTheBoxChecked) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    Fill(2, "/p/A.JPG");  // the same photo, in other letter case
    Fill(3, "/p/a.jpg");
    Fill(4, "/p/b.jpg");
    Slot(1).SelectSlot();
    const controls::TCropInfo before2 = Slot(2).Info.CropInfo;
    Crop(TRect(120, 90, 300, 210));
    const controls::TCropInfo crop = Slot(1).Info.CropInfo;
    EXPECT_EQ(Slot(2).Info.CropInfo.Left, before2.Left);  // unchecked: only the selected slot
    EXPECT_EQ(Slot(3).Info.CropInfo.Left, before2.Left);

    panel->CBCropDup->SetChecked(true);  // the box alone carries the crop over
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(Slot(n).Info.CropInfo.Left, crop.Left);
        EXPECT_DOUBLE_EQ(Slot(n).Info.CropInfo.Bottom, crop.Bottom);
        EXPECT_EQ(Slot(n).Info.DisplayCropRect, Slot(1).Info.DisplayCropRect);
        EXPECT_NE(Slot(n).ImageSourceSmall.Bitmap().PixelColor(0, 0), clGray);  // the crop is drawn
    }
    EXPECT_EQ(Slot(4).Info.CropInfo.Left, 0);  // another photo keeps its own crop

    Crop(TRect(0, 0, 150, 100));
    EXPECT_DOUBLE_EQ(Slot(3).Info.CropInfo.Right, Slot(1).Info.CropInfo.Right);
    panel->CBMirror->SetChecked(true);
    EXPECT_TRUE(Slot(2).Info.Mirrored);
    EXPECT_TRUE(Slot(3).Info.Mirrored);
    EXPECT_FALSE(Slot(4).Info.Mirrored);
}

TEST_F(CropPanel, MirrorAndFlipKeepTheCropOnThePhotoAndSelectingDoesNotReload) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    panel->SBUnLockAspect->Click();
    Crop(TRect(0, 0, 100, 100));
    const TRect display = Slot(1).Info.DisplayCropRect;
    const int shownW = panel->ImageCrop1->Frame().DisplayWidth();
    panel->CBMirror->SetChecked(true);
    EXPECT_TRUE(Slot(1).Info.Mirrored);
    EXPECT_EQ(Slot(1).Info.DisplayCropRect,
              TRect(shownW - display.Right, display.Top, shownW - display.Left, display.Bottom));
    // The working picture is mirrored: its top-left pixel is the ramp's top-right one.
    EXPECT_EQ(panel->WorkingPicture().Bitmap().PixelColor(0, 0), RampColor(kPhotoW - 1, 0));
    panel->CBFlip->SetChecked(true);
    EXPECT_TRUE(Slot(1).Info.Flipped);
    EXPECT_EQ(panel->WorkingPicture().Bitmap().PixelColor(0, 0), RampColor(kPhotoW - 1, kPhotoH - 1));

    // Selecting sets the boxes without their change handlers: one load a selection.
    Fill(2, "/p/b.jpg");
    page.loads.clear();
    Slot(1).SelectSlot();
    EXPECT_TRUE(panel->CBMirror->Checked());
    EXPECT_TRUE(panel->CBFlip->Checked());
    EXPECT_EQ(page.loads.size(), 1u);
}

TEST_F(CropPanel, ResizingKeepsTheCropOnTheSameImagePixels) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    panel->SBUnLockAspect->Click();
    Crop(TRect(101, 63, 297, 211));
    const TRect before = Slot(1).Info.CropRect;
    const double scaleBefore = panel->ImageCrop1->ScaleX();
    const auto expectSame = [&](const char* what) {
        SCOPED_TRACE(what);
        const double tolerance = 1.0 / panel->ImageCrop1->ScaleX() + 1;
        const TRect now = panel->ImageCrop1->GetCropRect();
        EXPECT_NEAR(now.Left, before.Left, tolerance);
        EXPECT_NEAR(now.Top, before.Top, tolerance);
        EXPECT_NEAR(now.Right, before.Right, tolerance);
        EXPECT_NEAR(now.Bottom, before.Bottom, tolerance);
        EXPECT_EQ(Slot(1).Info.CropRect, now);
    };
    // A plain resize of the panel.
    panel->SetBounds(420, 0, 180, 420);
    EXPECT_LT(panel->ImageCrop1->ScaleX(), scaleBefore);
    expectSame("smaller");
    // The window's size/move loop: the crop is stored once and restored at the end.
    panel->EnterSizeMove();
    panel->SetBounds(300, 0, 410, 540);
    panel->SetBounds(250, 0, 460, 540);
    panel->ExitSizeMove();
    EXPECT_GT(panel->ImageCrop1->ScaleX(), scaleBefore);
    expectSame("larger");
    EXPECT_FALSE(panel->ResizeRunning());
    // The splitter refuses a crop panel below 100 pixels and marks a resize while dragged.
    int size = 99;
    bool accept = true;
    panel->SplitterCanResize(size, accept);
    EXPECT_FALSE(accept);
    size = 200;
    accept = true;
    panel->SplitterCanResize(size, accept);
    EXPECT_TRUE(accept);
    EXPECT_TRUE(panel->ResizeRunning());
    panel->SplitterMoved(false);
    EXPECT_FALSE(panel->ResizeRunning());
}

TEST_F(CropPanel, WideCropInAPortraitSlotIsDrawnTurned) {
    MakePanel();
    Fill(4, "/p/a.jpg");
    panel->SBUnLockAspect->Click();
    Crop(TRect(0, 0, 400, 200));  // wider than tall in a slot of aspect below 1
    const TRect box = Content(Slot(4));
    EXPECT_GT(box.Height(), box.Width());  // thumbnail B: a quarter turn
    EXPECT_EQ(box.Top, 0);                 // no auto spacing: at the top-left corner
    EXPECT_EQ(box.Left, 0);
    // A tall crop in the same slot is not turned.
    Crop(TRect(0, 0, 100, 300));
    const TRect tall = Content(Slot(4));
    EXPECT_GT(tall.Height(), tall.Width());
    EXPECT_LT(tall.Width(), 60);
}

TEST_F(CropPanel, AutoSpacingCentresTheThumbnail) {
    ports.AutoSpacing = [] { return true; };
    MakePanel();
    Fill(1, "/p/a.jpg");
    panel->SBUnLockAspect->Click();
    Crop(TRect(0, 0, 300, 300));  // a square crop in a wide slot of 120 x 80 (not turned)
    const TRect box = Content(Slot(1));
    EXPECT_EQ(box.Top, 0);
    EXPECT_NEAR(box.Left, (120 - box.Width()) / 2, 1);
    EXPECT_GT(box.Left, 10);
}

TEST_F(CropPanel, PhotoThatCannotBeLoadedLeavesThePanelUsable) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    Fill(2, "/p/broken.jpg");
    EXPECT_FALSE(prompts.empty());          // the picture error
    EXPECT_TRUE(Slot(2).FileName.empty());  // the photo left the slot
    EXPECT_EQ(page.SelectedSlot, 1);        // the first filled slot is selected again
    EXPECT_EQ(panel->WorkingPicture().Width(), kPhotoW);
    Crop(TRect(20, 20, 220, 160));
    EXPECT_NEAR(Slot(1).Info.CropRect.Left, 20, 1);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(CropPanel, EditFailingInThePreviewLeavesThePanelUsable) {
    MakePanel();
    publishing::SlotEditHooks[publishing::SlotEditor::Shear].Apply =
        [](const publishing::EditRecord&, TPicture&, const publishing::EditApplyContext&) {
            throw std::runtime_error("the effect could not be applied");
        };
    page.ThumbnailErrorAllowed = true;
    Fill(1, "/p/a.jpg");
    EXPECT_EQ(page.SelectedSlot, 1);
    EXPECT_FALSE(prompts.empty());  // the thumbnail error
    EXPECT_EQ(panel->WorkingPicture().Width(), kPhotoW);
    panel->CBMirror->SetChecked(true);  // raises again: swallowed, and the mirror still goes in
    EXPECT_TRUE(Slot(1).Info.Mirrored);
    Crop(TRect(20, 20, 220, 160));
    EXPECT_NEAR(Slot(1).Info.CropRect.Left, 20, 1);
}

TEST_F(CropPanel, ReleaseAndBlank) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    panel->SetEnabledForPrinting(false);
    EXPECT_FALSE(panel->Enabled());
    panel->SetEnabledForPrinting(true);
    EXPECT_TRUE(panel->Enabled());
    panel->Release();
    EXPECT_EQ(panel->WorkingPicture().Width(), 0);
    panel->SetBlank();
    EXPECT_FALSE(panel->ImageCrop1->Enabled());
}

// Not a test: the crop panel with a photo and a locked crop, beside its slots, saved for a look
// (run with --gtest_also_run_disabled_tests; the files go to $K7_SHOT_DIR, default /tmp).
TEST_F(CropPanel, DISABLED_Look) {
    MakePanel();
    Fill(1, "/p/a.jpg");
    Fill(2, "/p/a.jpg");
    Fill(4, "/p/a.jpg");
    Slot(1).SelectSlot();
    panel->CBCropDup->SetChecked(true);
    Crop(TRect(60, 40, 330, 220));
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(50);
    const char* env = std::getenv("K7_SHOT_DIR");
    const std::string shots = env ? env : "/tmp";
    EXPECT_TRUE(form->grab().save(QString::fromStdString(shots + "/print_crop_panel.png")));
    panel->SetBounds(420, 0, publishing::kPrintCropMinWidth, 400);
    QTest::qWait(50);
    EXPECT_TRUE(form->grab().save(QString::fromStdString(shots + "/print_crop_panel_small.png")));
}

}  // namespace
}  // namespace print_crop_test
