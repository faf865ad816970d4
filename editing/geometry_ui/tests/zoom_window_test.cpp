// zoom_window_test.cpp — the resize window: the edit rules (limits, aspect, zoom of 0, spin
// steps, screen size), the control states a zoom below 100 brings, the close-time checks, the
// protocol the main window follows, and a resize on a window that was never shown.
#include <gtest/gtest.h>

#include "controls/xp/xp_group_box.h"
#include "editing/geometry_ui/geometry_commands.h"
#include "editing/geometry_ui/spin_buttons.h"
#include "editing/geometry_ui/zoom_window.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// Types into the resize window, steps its arrows and ticks its boxes, then checks the text and
// enabled state that the window's rules produce. The fixture shows a window for a 640 x 480
// picture on a pretend 1600 x 1000 screen, with dialog answers queued in a responder that must be
// empty at the end. The batch and hidden tests build their own windows and do not show them. The
// last test runs the whole command, from the dialog to the resized picture.
struct ZoomWindow : ::testing::Test {
    TModalResponder responder;
    std::unique_ptr<TFZarnellZoom> form;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        form = std::make_unique<TFZarnellZoom>(nullptr);
        form->AfterConstruction();
        // Replaces the real work area, so the expected sizes don't depend on the monitor the test
        // runs on.
        form->ScreenSize = [](int& w, int& h) { w = 1600, h = 1000; };
        TResizeSettings s;
        InitResizeSettings(s);
        s.Width = 640, s.Height = 480;
        // The current size has to be in place before Show, which copies it into the captions and
        // any empty edits.
        form->ApplySettings(s);
        form->Show();
    }
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
};

TEST_F(ZoomWindow, ShowingFillsTheEditsAndChoosesFullSmoothing) {
    EXPECT_EQ(form->EWidth->Text(), "640");
    EXPECT_EQ(form->EHeight->Text(), "480");
    EXPECT_EQ(form->EZoom->Text(), "100");
    EXPECT_EQ(form->RGSmoothing->ItemIndex(), 2);
    // Nothing has been changed yet, so there is nothing to accept; an edit or a click in an edit
    // turns the button on.
    EXPECT_FALSE(form->BOk->Enabled());
    EXPECT_EQ(form->LWidth->Caption(), "Current Width: 640");
}

TEST_F(ZoomWindow, TypedValuesAreClampedAndKeepTheAspect) {
    // The cases run one after another in the same window. They don't disturb each other because
    // the aspect and zoom are worked out from the current 640 x 480, not from the last edits. For
    // 99999 the width stops at 15000, the height is 15000 x 480 / 640 = 11250 and the zoom 2343.75
    // rounds to 2344. A width of 1 gives a height of 0.75, rounded to 1, and a zoom that rounds to
    // 0.
    struct Case {
        const char* edit;
        const char* typed;
        const char* width;
        const char* height;
        const char* zoom;
    } const cases[] = {
        {"width", "99999", "15000", "11250", "2344"}, {"width", "0", "1", "1", "0"},
        {"width", "320", "320", "240", "50"},         {"height", "960", "1280", "960", "200"},
        {"zoom", "0", "640", "480", "100"},           {"zoom", "-5", "640", "480", "100"},
        {"zoom", "25", "160", "120", "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        TEdit* edit = std::string(c.edit) == "width"    ? form->EWidth
                      : std::string(c.edit) == "height" ? form->EHeight
                                                        : form->EZoom;
        edit->SetText(c.typed);
        EXPECT_EQ(form->EWidth->Text(), c.width);
        EXPECT_EQ(form->EHeight->Text(), c.height);
        EXPECT_EQ(form->EZoom->Text(), c.zoom);
        EXPECT_TRUE(form->BOk->Enabled());
    }
    // An emptied edit is left empty for further typing, with OK off until a number is there.
    form->EWidth->SetText("");
    EXPECT_FALSE(form->BOk->Enabled());
}

TEST_F(ZoomWindow, SpinButtonsStep) {
    form->SBZoom->ClickUp();
    EXPECT_EQ(form->EZoom->Text(), "110");
    EXPECT_EQ(form->EWidth->Text(), "704");
    form->SBZoom->ClickDown();
    form->SBZoom->ClickDown();
    EXPECT_EQ(form->EZoom->Text(), "90");
    // 90% made the width 576, so one step gives 577; the height 432.75 rounds to 433.
    form->SBWidth->ClickUp();
    EXPECT_EQ(form->EWidth->Text(), "577");
    EXPECT_EQ(form->EHeight->Text(), "433");
}

// The boundary lies between 99 and 100: below it the enlarge list is off and the smoothing group
// on, from 100 the other way round.
TEST_F(ZoomWindow, AZoomBelow100LeavesOnlyTheSmoothingChoice) {
    form->EZoom->SetText("99");
    EXPECT_FALSE(form->CBResize->Enabled());
    EXPECT_TRUE(form->RGSmoothing->Enabled());
    form->EZoom->SetText("100");
    EXPECT_TRUE(form->CBResize->Enabled());
    EXPECT_FALSE(form->RGSmoothing->Enabled());
}

TEST_F(ZoomWindow, ScreenSizeFitsTheScreenAndLocksTheEdits) {
    // At the full 1600 width the picture would need 1200 rows, so the height of 1000 decides and
    // the width becomes 1333.
    form->CBScreenSize->SetChecked(true);
    EXPECT_EQ(form->EWidth->Text(), "1333");
    EXPECT_EQ(form->EHeight->Text(), "1000");
    EXPECT_FALSE(form->EWidth->Enabled());
    EXPECT_FALSE(form->EZoom->Enabled());
    // Without the aspect the advice comes, and the whole screen is taken.
    responder.Answer("TMultiAskMenu", 1);
    // Clearing the box recalculates at once because the screen size is in use, and that opens the
    // advice dialog answered above.
    form->CBAspect->SetChecked(false);
    EXPECT_EQ(form->EWidth->Text(), "1600");
    EXPECT_EQ(form->EHeight->Text(), "1000");
    TResizeSettings s;
    form->GetSettings(s);
    EXPECT_TRUE(s.UseScreenSize);
    EXPECT_TRUE(s.UseDimensions);
}

TEST_F(ZoomWindow, CloseChecksRefuseTinySizesAndAskAboutNoSmoothing) {
    // With the aspect off, the width of 1 leaves the height at 480, so the refusal comes from the
    // width alone.
    form->CBAspect->SetChecked(false);
    form->EWidth->SetText("1");
    responder.Answer("TMultiAskMenu", 1);  // "Bad dimensions..."
    EXPECT_FALSE(form->CheckClose());
    form->EWidth->SetText("320");
    form->RGSmoothing->SetItemIndex(0);
    responder.Answer("TMultiAskMenu", 2);  // "-&CANCEL Zoom"
    EXPECT_FALSE(form->CheckClose());
    responder.Answer("TMultiAskMenu", 1);  // "+&Zoom Now"
    EXPECT_TRUE(form->CheckClose());
    form->RGSmoothing->SetItemIndex(2);
    // No answer is queued here: with full smoothing and a valid size the window must close without
    // asking.
    EXPECT_TRUE(form->CheckClose());
}

// Batch mode hides the height but keeps it in step. Starting from a 640 x 640 square with the
// aspect box still checked, typing 800 gives 800 for the hidden height too.
TEST(ZoomWindowBatch, BatchModeAsksForTheLongSide) {
    TFZarnellZoom form(nullptr);
    form.AfterConstruction();
    form.SetDimensions(640, 640);
    form.SetBatchMode();
    EXPECT_FALSE(form.EHeight->Visible());
    EXPECT_TRUE(form.RGOption->Visible());
    EXPECT_FALSE(form.CBAspect->Enabled());
    EXPECT_EQ(form.Label3->Caption(), "Dimension:");
    form.EWidth->SetText("800");
    EXPECT_EQ(form.EHeight->Text(), "800");
    // The zoom option turns the dimension edit off and makes UseDimensions false, which can happen
    // in batch mode only.
    form.RGOption->SetItemIndex(1);
    form.UpdateControlStates();
    EXPECT_FALSE(form.EWidth->Enabled());
    TResizeSettings s;
    form.GetSettings(s);
    EXPECT_FALSE(s.UseDimensions);
    EXPECT_TRUE(form.CBResize->Enabled() && form.RGSmoothing->Enabled());
}

// Setting the zoom text runs the edit's change handler even on a hidden window, and that updates
// CBResize. Its enabled state counts beyond looks, as ResizePicture passes it to the plan.
TEST(ZoomWindowHidden, ARecordWithAZoomBelow100TakesTheSmoothRoad) {
    TFZarnellZoom form(nullptr);
    form.AfterConstruction();
    TResizeSettings s;
    InitResizeSettings(s);
    s.Width = 64, s.Height = 48, s.ZoomPercent = 50, s.Smoothing = 2;
    form.ApplySettings(s);
    EXPECT_FALSE(form.CBResize->Enabled());
    s.ZoomPercent = 150;
    form.ApplySettings(s);
    EXPECT_TRUE(form.CBResize->Enabled());
}

TEST(ZoomWindowHidden, ResizesAPictureWithoutBeingShown) {
    TFZarnellZoom form(nullptr);
    form.AfterConstruction();
    TBitmap bitmap(64, 48, pf24bit);
    TPicture picture;
    picture.Assign(&bitmap);
    TResizeSettings s;
    InitResizeSettings(s);
    s.Width = 64, s.Height = 48;
    form.ApplySettings(s);
    ASSERT_TRUE(form.SetPicture(picture));
    // The record asks for a 128 x 128 square; the result keeps 64:48, so the height comes out as
    // 96.
    s.UseDimensions = true, s.Width = 128, s.Height = 128;
    ASSERT_TRUE(form.ResizePicture(s));
    EXPECT_EQ(picture.Width(), 128);
    EXPECT_EQ(picture.Height(), 96);
}

TEST(ResizeCommand, ShowsTheWindowAndResizesOnOk) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TBitmap bitmap(64, 48, pf24bit);
    TPicture picture;
    picture.Assign(&bitmap);
    // The callback types the new width before the mrOk is given; the height follows to 24 through
    // the aspect rule.
    responder.Answer("TFZarnellZoom", mrOk,
                     [](TForm& f) { static_cast<TFZarnellZoom&>(f).EWidth->SetText("32"); });
    EXPECT_TRUE(RunResizeWindow(picture));
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(picture.Height(), 24);
    responder.Answer("TFZarnellZoom", mrCancel);
    // A cancelled window returns false and leaves the picture at the size from the first run.
    EXPECT_FALSE(RunResizeWindow(picture));
    EXPECT_EQ(picture.Width(), 32);
}

}  // namespace
}  // namespace editing
