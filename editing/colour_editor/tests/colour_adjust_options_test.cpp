// colour_adjust_options_test.cpp — the colour editor's option handlers: the colour range asking
// for its colour when it is black, picking a colour from the picture and stopping with the right
// button, the shadows and highlights window copying its changes live and restoring them on
// cancel, "Show Starting Image", the held-keys warning, and a region dragged
// off the visible area scrolling the view by 80.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "editing/colour_editor/tests/editor_fixture.h"
#include "editing/colour_ui/color_picker.h"
#include "editing/colour_ui/colour_tone_window.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

using Options = testing::EditorFixture;

// The prompt comes up inside the SetChecked call, so the Cancel reply has to be queued before the
// box is ticked.
TEST_F(Options, ABlackRangeColourAsksForTheColourAtOnce) {
    Load();
    form->PColorRange->SetColor(clBlack);
    Answer(3);  // Cancel
    form->CBColorRange->SetChecked(true);
    ASSERT_EQ(asked.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // message has this prefix; the text after the bar is left open.
    EXPECT_EQ(asked[0].rfind("Select Color Range Color...|", 0), 0u);
    // Cancelling the question does not undo the tick: both range controls are enabled afterwards,
    // and unticking disables the sensitivity slider again.
    EXPECT_TRUE(form->CTBLMColorSensitive->Enabled());
    EXPECT_TRUE(form->SBColorRangeXOR->Enabled());
    form->CBColorRange->SetChecked(false);
    EXPECT_FALSE(form->CTBLMColorSensitive->Enabled());
    // With a colour already chosen, ticking asks nothing.
    form->PColorRange->SetColor(RGB(0, 0, 200));
    form->CBColorRange->SetChecked(true);
    EXPECT_EQ(asked.size(), 1u);
    // The single queued reply went to the first tick. A second question would have raised the
    // count above 1.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(Options, PickingAColourAndStoppingWithTheRightButton) {
    Load(60, 40);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->CTBZoom1->SetctbPosition(0);  // 50 %: picking goes to 200 %
    form->StartPicking(form->PFilter, ppBalance);
    EXPECT_TRUE(form->Picking());
    EXPECT_TRUE(form->CBFull->Checked());
    EXPECT_EQ(form->CTBZoom1->ctbPosition(), 2);
    EXPECT_TRUE(form->PPicking->Visible());
    EXPECT_FALSE(form->PBottom->Visible());
    EXPECT_EQ(form->BWhite->Caption(), "&Stop selecting color from image for \"Color BALANCING\"");
    QTest::mousePress(form->ZoomImage1, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(form->ZoomImage1, Qt::LeftButton, {}, QPoint(20, 10));
    // At 200 % the view point (20, 10) falls on picture pixel (10, 5), which agrees with the green
    // 5 and blue 10 expected here.
    EXPECT_EQ(form->PFilter->Color(), RGB(128, 5, 10));
    EXPECT_EQ(form->PWhite->Color(), RGB(128, 5, 10));
    // The right press lands on a different spot, x 30 instead of 20, so if it picked a colour as
    // well as stopping, the unchanged PFilter colour checked at the end would show it.
    QTest::mousePress(form->ZoomImage1, Qt::RightButton, {}, QPoint(30, 10));
    QTest::mouseRelease(form->ZoomImage1, Qt::RightButton, {}, QPoint(30, 10));
    EXPECT_FALSE(form->Picking());
    EXPECT_TRUE(form->PBottom->Visible());
    EXPECT_FALSE(form->PPicking->Visible());
    EXPECT_EQ(form->PFilter->Color(), RGB(128, 5, 10));
}

TEST_F(Options, ToneWindowChangesShowLiveAndCancelRestoresThem) {
    Load();
    // A start value other than 7 makes the later check fail if the callback is never run.
    int liveShadow = -99;
    // The callback works while the tone window is open and reads the editor's own slider before
    // the cancel takes effect. That separates the live copy (7) from the restored value (0).
    responder.Answer("TFZarnellColorTone", TModalAnswer(mrCancel, [&](TForm& f) {
                         auto& tone = static_cast<TFZarnellColorTone&>(f);
                         tone.CBPreview->SetChecked(true);
                         tone.CTBCSH->SetctbPosition(7);
                         tone.RefreshTone();
                         liveShadow = form->CTBCShadow->ctbPosition();
                     }));
    form->BShadows->Click();
    EXPECT_EQ(liveShadow, 7);
    EXPECT_EQ(form->CTBCShadow->ctbPosition(), 0);
    // The same steps ending in mrOk: the highlight value -4 has to stay in the editor once the
    // window is gone.
    responder.Answer("TFZarnellColorTone", TModalAnswer(mrOk, [&](TForm& f) {
                         auto& tone = static_cast<TFZarnellColorTone&>(f);
                         tone.CTBCHL->SetctbPosition(-4);
                         tone.RefreshTone();
                     }));
    form->BHighLights->Click();
    EXPECT_EQ(form->CTBCHighLight->ctbPosition(), -4);
}

TEST_F(Options, ShowStartingImageShowsThePictureWithoutTheSettings) {
    Load(60, 40);
    form->CTBBright->SetctbPosition(50);
    form->CBOriginal->SetChecked(true);
    EXPECT_TRUE(form->CBFull->Checked());
    EXPECT_FALSE(form->PBottom->Visible());
    EXPECT_FALSE(form->CBRegionType->Visible());
    ASSERT_NE(form->ZoomImage1->SourceBitmap(), &form->ZoomResult());
    // 180 bytes are one whole row: 60 pixels of 3 bytes each. Row 3 of the shown bitmap must equal
    // the unadjusted source although brightness is set to 50.
    EXPECT_EQ(std::memcmp(form->ZoomImage1->SourceBitmap()->ScanLine(3), form->ZoomSource().ScanLine(3), 180),
              0);
    form->CBOriginal->SetChecked(false);
    EXPECT_TRUE(form->PBottom->Visible());
    EXPECT_EQ(form->ZoomImage1->SourceBitmap(), &form->ZoomResult());
}

// 200 presses of Alt bring no warning, so they do not count towards the limit. With 'X' the 121st
// press is the first one past 120, and the counter reads 0 again after the warning.
TEST_F(Options, HeldKeysWarnAfter120) {
    Load();
    Word alt = VK_MENU;
    for (int i = 0; i < 200; ++i) form->FormKeyDown(alt, 0);
    EXPECT_FALSE(controls::NoviceHintShown(40));
    for (int i = 0; i < 121; ++i) {
        // The key is set anew for each call, so every press starts as 'X' whatever the handler
        // does with its argument.
        Word key = 'X';
        form->FormKeyDown(key, 0);
    }
    EXPECT_TRUE(controls::NoviceHintShown(40));
    EXPECT_EQ(form->HeldKeyCount(), 0);
}

TEST_F(Options, DraggingARegionOffTheViewScrollsBy80) {
    // The picture is made very tall so that the view has room for two vertical scrolls of 80.
    Load(300, 1400);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->CBRegionType->SetItemIndex(rkAdjust);
    form->RegionTypeChange();
    QWidget* view = form->ZoomImage1;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
    // The path runs round three further corners and is released two pixels from its start, which
    // gives a closed outline from about (20, 20) to (80, 70).
    for (QPoint p : {QPoint(80, 20), QPoint(80, 70), QPoint(20, 70)}) QTest::mouseMove(view, p);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 22));
    ASSERT_TRUE(form->Region().RegionHandle);
    const int below = form->ScrollBoxTiled1->ClientHeight() + 10;
    // (40, 40) lies inside that outline, so the press takes hold of the region instead of starting
    // a new one; the assert makes sure of it before the scrolling is tested.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(form->MouseAction(), maDrag);
    QTest::mouseMove(view, QPoint(40, below));
    EXPECT_EQ(form->ScrollBoxTiled1->VertScrollPosition(), 80);
    // After the first scroll the visible part ends 80 lower in view coordinates. The old point, 10
    // past the client height, would now be inside it, so the second move goes to 110 past.
    QTest::mouseMove(view, QPoint(40, below + 100));
    EXPECT_EQ(form->ScrollBoxTiled1->VertScrollPosition(), 160);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, below + 100));
    Answer(2);  // discard the moved region
    Answer(1);  // back in FULL IMAGE mode
    form->CBRegionType->SetItemIndex(rkFullImage);
    form->RegionTypeChange();
}

}  // namespace
}  // namespace editing
