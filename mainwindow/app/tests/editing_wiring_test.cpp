// editing_wiring_test.cpp — the editing slots open the real crop, rotation, rotate-files and
// red-eye windows and the RAW development settings window, hand their results back and free the
// windows.
#include <gtest/gtest.h>

#include "controls/crop/image_crop.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "editing/crop_ui/crop_window.h"
#include "editing/crop_ui/rotate_files_window.h"
#include "editing/crop_ui/rotate_window.h"
#include "editing/raw_adjust_ui/raw_adjust_window.h"
#include "editing/redeye_ui/redeye_window.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace app {
namespace {

// Drives the wired editing slots through their modal windows. The fixture fills the slots and
// builds a picture; each test queues answers in the responder under a form's class name, calls a
// slot through the shared tools reference, then checks what came back. Answers must be queued
// before the call, because the window opens and closes inside it. Where the queued result is 0,
// the callback works the controls and accepts the window itself.
class EditingWiring : public ::testing::Test {
protected:
    void SetUp() override {
        // A complaint from the responder fails the test but does not stop it, so TearDown still
        // unwires.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        WireEditing(program);
        TBitmap& b = picture.Bitmap();
        b.SetPixelFormat(pf24bit);
        b.SetSize(200, 100);
        // A gradient in which each pixel differs from its neighbours; x ends at 199 and y at 99,
        // so both fit a colour byte.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) b.SetPixelColor(x, y, RGB(x, y, 100));
    }
    void TearDown() override { UnwireEditing(program); }
    TProgram program{{"zarnell"}};
    TModalResponder responder;
    TPicture picture;
    // Bound before SetUp runs; being a reference, it still sees the slots that WireEditing fills
    // later.
    mainwindow::EditingToolSlots& tools = mainwindow::EditingTools();
};

TEST_F(EditingWiring, CropAndRotationComeBackThroughTheSlots) {
    responder.Answer("TFZarnellCrop", 0, [](TForm& f) {
        auto& crop = static_cast<editing::TFZarnellCrop&>(f);
        crop.SBUnLockAspect->Click();
        // Half of each side of the 200 by 100 picture, hence about 100 by 50 below, with one pixel
        // of tolerance.
        crop.ImageCrop1->SetCropRect(Rect(0, 0, 100, 50));
        crop.Accept();
    });
    EXPECT_TRUE(tools.CropPicture(picture, "/photos/a.jpg"));
    EXPECT_NEAR(picture.Width(), 100, 1);
    EXPECT_NEAR(picture.Height(), 50, 1);

    responder.Answer("TFZarnellRotate2", 0, [](TForm& f) {
        auto& rotate = static_cast<editing::TFZarnellRotate2&>(f);
        rotate.ApplySettings({900, 0});
        rotate.Apply();
    });
    // Starts at a value neither run expects, so an angle the slot never wrote would show.
    int angle = -1;
    EXPECT_TRUE(tools.RotatePictureByAnyAngle(picture, false, angle));
    EXPECT_EQ(angle, 900);
    EXPECT_EQ(editing::FZarnellRotate2, nullptr);
    responder.Answer("TFZarnellRotate2", mrCancel);
    EXPECT_FALSE(tools.RotatePictureByAnyAngle(picture, true, angle));
    // The cancelled run overwrites the 900 left by the first one with 0.
    EXPECT_EQ(angle, 0);
}

TEST_F(EditingWiring, RotateFilesAndRedEyeComeBackThroughTheSlots) {
    responder.Answer("TFZarnellRotateFiles", 0, [](TForm& f) {
        auto& d = static_cast<editing::TFZarnellRotateFiles&>(f);
        // Three different indexes, 2, 3 and 1, so that choices handed back in the wrong fields
        // would be noticed.
        d.RGDirection->SetItemIndex(2);
        d.RGOther->SetItemIndex(3);
        d.RGSave->SetItemIndex(1);
        d.RotateNow();
    });
    mainwindow::RotateFilesChoice choice;
    EXPECT_TRUE(tools.AskRotateFilesOptions(choice));
    EXPECT_EQ(choice.Direction, 2);
    EXPECT_EQ(choice.Manipulation, 3);
    EXPECT_EQ(choice.SaveMethod, 1);

    responder.Answer("TFZarnellRedEye", mrCancel);
    EXPECT_FALSE(tools.RemoveRedEye(picture, "/photos/a.jpg"));
    EXPECT_EQ(editing::FZarnellRedEye, nullptr);
    EXPECT_EQ(picture.Width(), 200);
    // Nothing left in the queue proves that both windows really opened.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(EditingWiring, RawSettingsComeBackThroughTheSlot) {
    responder.Answer("TFZarnellRAWAdjust", 0, [](TForm& f) {
        auto& raw = static_cast<editing::TFZarnellRAWAdjust&>(f);
        EXPECT_EQ(raw.LModel->Caption(), "Canon - EOS 10D");
        // Position 150 comes back as a contrast of 1.5, so the bar counts in hundredths.
        raw.ctbContrast->SetctbPosition(150);
        raw.ApplyClick();
    });
    responder.Answer("TMultiAskMenu", 1);  // "RAW Image Adjustments..."
    core::TRawSettings s;
    s.UseCustom = 1;
    std::string make = "Canon", model = "EOS 10D";
    EXPECT_TRUE(tools.AdjustRawSettings("/photos/a.cr2", make, model, s));
    EXPECT_FLOAT_EQ(s.ContrastValue, 1.5f);
    EXPECT_EQ(model, "EOS 10D");
    responder.Answer("TFZarnellRAWAdjust", mrCancel);
    EXPECT_FALSE(tools.AdjustRawSettings("/photos/a.cr2", make, model, s));
    // TearDown only unwires the editing slots, so the novice hints are shut down here.
    controls::ShutdownNoviceHints();
}

TEST_F(EditingWiring, SharpeningWithAdjustmentsOffAfterAnEarlierSharpeningShowsTheNotice) {
    std::vector<std::string> asked;
    for (const bool alreadySharpened : {false, true}) {
        responder.Answer("TFZarnellSharp", mrOk, [](TForm& f) {
            static_cast<editing::TFZarnellSharp&>(f).CBSharpOff->SetChecked(true);
        });
        // The notice is expected in the second round only; in the first no answer is queued for
        // it.
        if (alreadySharpened)
            responder.Answer("TMultiAskMenu", mrOk, [&](TForm& f) {
                // The caption is copied while the window is still open.
                asked.push_back(static_cast<core::TMultiAskMenu&>(f).MAsk->Caption());
            });
        // Adjustments off: nothing is marked as sharpened.
        EXPECT_FALSE(tools.SharpenPicture(picture, alreadySharpened));
    }
    // Stops the test here if no notice was recorded, since the next line reads the first element.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Turn Adjustments OFF"), std::string::npos);
    EXPECT_EQ(responder.Pending(), 0u);
}

}  // namespace
}  // namespace app
