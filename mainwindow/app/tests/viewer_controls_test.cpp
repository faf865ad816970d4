// viewer_controls_test.cpp — the viewer's everyday controls in the wired program, driven as the
// window system drives them: the mouse wheel over the picture, Esc over a novice hint.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/settings/settings_store.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

// One notch (delta 120 away from the user, -120 toward) at the middle of `target`, delivered as
// the window system delivers it: only such a wheel climbs from a widget to its parents.
void Wheel(QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(target, &e);
}

class ViewerControls : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        mainwindow::ProgramOptions() = mainwindow::T3();
        WireProgram(program, WiringMode::Viewer);
        for (const char* name : {"p0.png", "p1.png", "p2.png"}) {
            QImage image(1600, 1200, QImage::Format_RGB32);
            image.fill(0xff336699);
            ASSERT_TRUE(image.save(QString::fromStdString(dir / name)));
        }
        core::WriteDefaultCheckSetting(dir / "", false);  // no default-viewer question at start
        form = mainwindow::StartMainWindowOn(dir / "");
        form->Viewer.ShowStopped = true;
        ASSERT_EQ(form->Viewer.CurrentFile, dir / "p0.png");
    }
    void TearDown() override {
        delete form;
        controls::CloseAllNoviceHints();
        UnwireProgram(program);
    }
    TProgram program{{"zarnell"}};
    TModalResponder responder;
    testing_support::TempDir dir;
    mainwindow::TFZarnell1* form = nullptr;
};

TEST_F(ViewerControls, EachWheelNotchOverAFittedPictureMovesOnePhoto) {
    ASSERT_FALSE(form->PScrollBox1->Visible());
    Wheel(form->Image1, -120);
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, dir / "p1.png");
    Wheel(form->Image1, -120);
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, dir / "p2.png");
    Wheel(form->Image1, 120);
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, dir / "p1.png");
    Wheel(form->Image1, 60);  // less than a notch moves nothing
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, dir / "p1.png");
}

TEST_F(ViewerControls, TheWheelOverAZoomedPictureWithAScrollBarScrollsIt) {
    mainwindow::ProgramOptions().SetZoomMode(true);
    form->CTBZoom1->SetctbPosition(2);  // 200 %: the picture is far taller than the view
    form->CTBZoom1ctbOnPosition();
    form->ShowFile(dir / "p0.png", 1);
    DeliverPostedMessages(form);
    Application->ProcessMessages();
    ASSERT_TRUE(form->PScrollBox1->Visible());
    QScrollBar* bar = form->ScrollBox1->QtScrollArea()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const int before = bar->value();
    Wheel(form->ZoomImage1, -120);
    DeliverPostedMessages(form);
    EXPECT_GT(bar->value(), before);
    EXPECT_EQ(form->Viewer.CurrentFile, dir / "p0.png");
}

TEST_F(ViewerControls, EscWhileAHintIsUpClosesTheHintAndNothingElse) {
    controls::TFFormHint* hint =
        controls::ShowNoviceHintAtControl(1, 0, 96, nullptr, form->Image1, "A hint over the picture.");
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 2000));
    // The box takes no focus: the key goes to the main window, as the user's Esc does. An
    // unexpected question (the close question of the main window's Esc) fails the test.
    // Closed as with its X, the run's first hint offers "No Repeats"; that is the only question.
    std::vector<std::string> asked;
    responder.Answer("TMultiAskMenu", 2, [&](TForm& f) { asked.push_back(f.Caption()); });
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QTest::keyClick(focus, Qt::Key_Escape);
    Application->ProcessMessages();
    EXPECT_EQ(controls::FindNoviceHint(96), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"Ask about No-Repeats..."});
    EXPECT_TRUE(form->Visible());
}

}  // namespace
}  // namespace app
