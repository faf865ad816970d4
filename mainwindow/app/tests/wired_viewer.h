// wired_viewer.h — the wired program's main window started on a test folder of three plain
// pictures (p0.png, p1.png, p2.png), without the default-viewer question, for the tests that drive
// its controls as the user does.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "core/settings/settings_store.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "mainwindow/ui/windows/options_window.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace app {

class WiredViewer : public ::testing::Test {
protected:
    WiredViewer(int pictureWidth, int pictureHeight) : width_(pictureWidth), height_(pictureHeight) {}
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        mainwindow::ProgramOptions() = mainwindow::T3();
        WireProgram(program, WiringMode::Viewer);
        for (const char* name : {"p0.png", "p1.png", "p2.png"}) {
            QImage image(width_, height_, QImage::Format_RGB32);
            image.fill(0xff336699);
            ASSERT_TRUE(image.save(QString::fromStdString(dir / name)));
        }
        core::WriteDefaultCheckSetting(dir / "", false);  // no default-viewer question at start
        form = mainwindow::StartMainWindowOn(dir / "");
        form->Viewer.ShowStopped = true;
    }
    void TearDown() override {
        if (controls::TFZarnellTips* tips = controls::HelpTipsWindow()) delete tips;
        delete mainwindow::FZarnell3;
        delete form;
        controls::CloseAllNoviceHints();
        UnwireProgram(program);
    }
    TProgram program{{"zarnell"}};
    TModalResponder responder;
    testing_support::TempDir dir;
    mainwindow::TFZarnell1* form = nullptr;

private:
    int width_, height_;
};

}  // namespace app
