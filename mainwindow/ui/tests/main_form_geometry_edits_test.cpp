// main_form_geometry_edits_test.cpp — the resize and 3D / shear commands: disabled while their
// window is not part of the program, live once the editing slots are filled, run on the shown
// picture from the menu, the tool bar's message and the command message, and setting the edit
// kind only when the picture changed.
#include <gtest/gtest.h>

#include <QDir>

#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

struct GeometryEdits : ::testing::Test {
    TModalResponder responder;
    TFZarnell1* form = nullptr;
    int resizes = 0, shears = 0;
    bool answer = true;

    void SetUp() override {
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        EditingTools().ResizePicture = [this](TPicture& p) {
            ++resizes;
            if (answer) p.Bitmap().SetSize(p.Width() * 2, p.Height());
            return answer;
        };
        EditingTools().ShearPicture = [this](TPicture&) {
            ++shears;
            return answer;
        };
        const std::string folder = QDir::tempPath().toStdString() + "/geometry_edits/";
        QDir().mkpath(QString::fromStdString(folder));
        form = CreateMainForm({.parameters = {folder}});
        TBitmap bitmap(40, 30, pf24bit);
        form->ImageSourceLoaded->Picture().Assign(&bitmap);
    }
    void TearDown() override {
        delete form;
        EditingTools().ResizePicture = nullptr;
        EditingTools().ShearPicture = nullptr;
    }
};

TEST_F(GeometryEdits, FilledSlotsMakeTheCommandsLive) {
    EXPECT_TRUE(form->MenuItem("MZoom")->Enabled());
    EXPECT_TRUE(form->MenuItem("MShear")->Enabled());
    form->MenuItem("MZoom")->Click();
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), 80);
    EXPECT_EQ(form->EditKinds.Zoom, 1);
    form->WMCommandMessage(1252);  // "WM_3DSHEAR"
    EXPECT_EQ(shears, 1);
    EXPECT_EQ(form->EditKinds.ShearEffects, 1);
    form->WMCommandMessage(1226);  // "WM_ZOOM"
    EXPECT_EQ(resizes, 2);
}

TEST_F(GeometryEdits, ACancelledWindowSetsNoEditKind) {
    answer = false;
    form->RunCommand(Command::Resize);
    form->RunCommand(Command::Shear);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(shears, 1);
    EXPECT_FALSE(form->EditKinds.IsEdited());
    EXPECT_EQ(form->ImageSourceLoaded->Picture().Width(), 40);
}

TEST(GeometryEditsMissing, EmptySlotsLeaveTheCommandsDisabled) {
    ProgramOptions() = T3();
    RegisterPictureFormatsOnce();
    EditingTools().ResizePicture = nullptr;
    EditingTools().ShearPicture = nullptr;
    TFZarnell1* form = CreateMainForm({});
    EXPECT_FALSE(form->MenuItem("MZoom")->Enabled());
    EXPECT_NE(form->MenuItem("MShear")->Hint().find("Not available"), std::string::npos);
    delete form;
}

}  // namespace
