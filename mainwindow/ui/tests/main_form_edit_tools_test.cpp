// main_form_edit_tools_test.cpp — the crop, free-rotation, red-eye and colour commands of the main window:
// live once their slots are filled, reached from the menu, the tool bar and the command messages,
// and the edit kinds they record.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/tool_bar.h"

using namespace mainwindow;

namespace {

// Fakes for five editing windows that also show how the form calls them: three note in calls
// whether they were told of an earlier edit, crop changes the picture, and colours checks the
// pixel format it is given. As in the other fixtures, accept decides between OK and Cancel.
struct EditTools : ::testing::Test {
    TModalResponder responder;
    TFZarnell1* form = nullptr;
    std::vector<std::string> calls;
    int angle = 0;
    bool accept = true;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        EditingToolSlots& tools = EditingTools();
        // Shrinks the picture only when accepted, so its width tells afterwards whether the crop
        // took place: 10 if it did, 40 if it was cancelled.
        tools.CropPicture = [this](TPicture& p, const std::string&) {
            calls.push_back("crop");
            if (accept) p.Bitmap().SetSize(10, 10);
            return accept;
        };
        // The angle is written even when the window is cancelled, so the form has to look at the
        // result before it uses the angle. The already argument shows up as "again" in calls.
        tools.RotatePictureByAnyAngle = [this](TPicture&, bool already, int& a) {
            calls.push_back(already ? "rotate again" : "rotate");
            a = angle;
            return accept;
        };
        tools.RemoveRedEye = [this](TPicture&, const std::string&) {
            calls.push_back("redeye");
            return accept;
        };
        tools.SharpenPicture = [this](TPicture&, bool already) {
            calls.push_back(already ? "sharpen again" : "sharpen");
            return accept;
        };
        tools.AdjustColours = [this](TPicture& p, const std::string&, bool already) {
            calls.push_back(already ? "colours again" : "colours");
            // The form must convert the picture to 24 bits before it opens the colour window; a
            // test below starts from an 8-bit bitmap to prove it.
            EXPECT_EQ(p.Bitmap().PixelFormat(), pf24bit);
            return accept;
        };
        const std::string folder = QDir::tempPath().toStdString() + "/edit_tools/";
        QDir().mkpath(QString::fromStdString(folder));
        std::ofstream(folder + "a.jpg") << "x";
        // Created after the slots are filled, so the commands are live from the start.
        form = CreateMainForm({.parameters = {folder}});
        // The file in the folder is not a real picture, so a 24-bit bitmap of 40 x 30 is put on
        // the form by hand.
        TBitmap& shown = form->ImageSourceLoaded->Picture().Bitmap();
        shown.SetPixelFormat(pf24bit);
        shown.SetSize(40, 30);
    }
    // The slots are global and their fakes hold a pointer to this fixture, so those filled in
    // SetUp are emptied again. The form is deleted before that.
    void TearDown() override {
        delete form;
        EditingToolSlots& tools = EditingTools();
        tools.CropPicture = nullptr;
        tools.RotatePictureByAnyAngle = nullptr;
        tools.RemoveRedEye = nullptr;
        tools.AdjustColours = nullptr;
        tools.SharpenPicture = nullptr;
    }
};

TEST_F(EditTools, FilledSlotsMakeTheCommandsLiveFromMenusButtonsAndMessages) {
    for (const char* item : {"CropImage1", "RotatebyanyAngle1", "RedEyeGreenEyeRemoval1"})
        EXPECT_TRUE(form->MenuItem(item)->Enabled()) << item;
    ASSERT_NE(form->ToolButton("TBCrop"), nullptr);
    EXPECT_TRUE(form->ToolButton("TBCrop")->Enabled());
    // Three routes to the commands: a menu click and two command messages. The order of the names
    // in calls shows that each one reached its own window once.
    form->MenuItem("CropImage1")->Click();
    form->WMCommandMessage(1227);  // "WM_ROTATEANGLE"
    form->WMCommandMessage(1234);  // "WM_REDEYE"
    EXPECT_EQ(calls, (std::vector<std::string>{"crop", "rotate", "redeye"}));
    // The size set by the crop fake, so the fake worked on the picture shown by the form and not
    // on a copy.
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), 10);
    EXPECT_TRUE(form->EditKinds.Cropping);
    EXPECT_TRUE(form->EditKinds.RedEye);
    EXPECT_FALSE(form->EditKinds.Angle);  // turned by 0: nothing to mark
}

// An accepted turn by 75 sets the mark. The second window is cancelled and hands back 0; had it
// been accepted, the 0 would have cleared the mark, but after a cancel the angle must be ignored.
TEST_F(EditTools, AngleMarkFollowsAppliedTurnsOnlyAndCancelMarksNothing) {
    angle = 75;
    form->RunCommand(Command::RotateByAnyAngle);
    EXPECT_TRUE(form->EditKinds.Angle);
    // The window is told the picture was turned; a cancelled second use keeps the mark.
    accept = false;
    angle = 0;
    form->RunCommand(Command::RotateByAnyAngle);
    // The form passes its Angle mark on, so the window learns of the earlier turn.
    EXPECT_EQ(calls.back(), "rotate again");
    EXPECT_TRUE(form->EditKinds.Angle);
    form->RunCommand(Command::Crop);
    form->RunCommand(Command::RedEye);
    EXPECT_FALSE(form->EditKinds.Cropping);
    EXPECT_FALSE(form->EditKinds.RedEye);
    // Still the width from SetUp, since the cancelled crop left the picture alone.
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), 40);
}

TEST_F(EditTools, AdjustColorsMarksTheColourEditOnlyWhenApplied) {
    // Starts from 8 bits, so the format check inside the colour fake has something to prove.
    form->ImageSourceLoaded->Picture().Bitmap().SetPixelFormat(pf8bit);
    form->WMCommandMessage(1225);  // "WM_COLOR"
    EXPECT_TRUE(form->EditKinds.Color);
    accept = false;
    form->RunCommand(Command::AdjustColors);
    // The second call gets "again" because the first one was accepted and marked. Cancelling it
    // must not remove the mark of the change already made.
    EXPECT_EQ(calls, (std::vector<std::string>{"colours", "colours again"}));
    EXPECT_TRUE(form->EditKinds.Color);
}

TEST_F(EditTools, SharpnessFromTheMenuButtonAndMessageMarksTheSharpening) {
    ASSERT_NE(form->MenuItem("MSharp"), nullptr);
    EXPECT_TRUE(form->MenuItem("MSharp")->Enabled());
    form->MenuItem("MSharp")->Click();
    EXPECT_TRUE(form->EditKinds.Sharpness);
    // From here on the window is cancelled. It is still told of the first sharpening, hence
    // "sharpen again" below.
    accept = false;
    form->WMCommandMessage(1228);  // "WM_SHARPENING"
    ASSERT_NE(form->ToolButton("TBSharpness"), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"sharpen", "sharpen again"}));
}

TEST_F(EditTools, NoPictureOpensNoWindow) {
    // Leaves the form without a picture while all five slots stay filled, so it is the form that
    // has to hold the commands back and not a missing slot.
    form->ImageSourceLoaded->Picture().SetGraphic(nullptr);
    form->RunCommand(Command::Crop);
    form->RunCommand(Command::RotateByAnyAngle);
    form->RunCommand(Command::RedEye);
    form->RunCommand(Command::AdjustColors);
    form->RunCommand(Command::Sharpen);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
