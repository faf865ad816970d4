// viewer_controls_test.cpp — the viewer's everyday controls in the wired program, driven as the
// window system drives them: the mouse wheel over the picture, Esc over a novice hint, the
// full-screen show and back, the first start's size, and what opening a folder resets.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/tests/wired_viewer.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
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

// Pictures bigger than the view: the fitted picture shows no scroll bar, a zoomed one does.
class ViewerControls : public WiredViewer {
protected:
    ViewerControls() : WiredViewer(1600, 1200) {}
    void SetUp() override {
        WiredViewer::SetUp();
        ASSERT_EQ(form->Viewer.CurrentFile, dir / "p0.png");
    }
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

TEST_F(ViewerControls, AFirstStartTakesTheWholeWorkArea) {
    // The fixture's folder had no saved window size: the window was laid out on the work area.
    const TRect work = TScreen::Instance().WorkAreaRect();
    EXPECT_EQ(form->Settings.WindowWidth, work.Width());
    EXPECT_EQ(form->Settings.WindowHeight, work.Height());
}

TEST_F(ViewerControls, TheFullScreenShowCoversTheScreenAndGivesTheWindowBackAsItWas) {
    form->SetBounds(40, 30, 900, 640);
    Application->ProcessMessages();
    const QRect before = form->geometry();
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        if (maximised) form->SetWindowState(wsMaximized);
        Application->ProcessMessages();
        const QRect shown = form->geometry();
        responder.Answer("TMultiAskMenu", mrOk);  // "Full Screen Slide Show is about to begin..."
        form->FullScreenShow(true);
        Application->ProcessMessages();
        EXPECT_TRUE(form->isFullScreen());
        EXPECT_EQ(form->geometry(), form->screen()->geometry());
        form->FullScreenShow(false);
        Application->ProcessMessages();
        EXPECT_FALSE(form->isFullScreen());
        EXPECT_EQ(form->WindowState() == wsMaximized, maximised);
        if (!maximised) EXPECT_EQ(form->geometry(), shown);
        // Photos without comments keep the comment panel closed.
        EXPECT_FALSE(form->PComment->Visible());
    }
    form->SetWindowState(wsNormal);
    Application->ProcessMessages();
    EXPECT_EQ(form->geometry().size(), before.size());
}

TEST_F(ViewerControls, OpeningAFolderResetsTheCheckedCountAndAnEmptyOneShowsNoPhoto) {
    form->LBFileNames->SetChecked(0, true);
    form->LBFileNames->SetChecked(2, true);
    form->UpdateCheckedCount();
    ASSERT_EQ(form->LSelected->Caption(), "Checked: 2");
    const std::string empty = dir / "empty/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(empty)));
    form->OpenPath(true, empty, "");
    DeliverPostedMessages(form);
    Application->ProcessMessages();
    EXPECT_EQ(form->LBFileNames->Items().Count(), 0);
    EXPECT_EQ(form->LSelected->Caption(), "Checked: 0");
    EXPECT_EQ(form->Viewer.CurrentFile, "");
}

TEST_F(ViewerControls, TheZoomLabelFollowsFitAndZoom) {
    // 1600 x 1200 fitted into the view is shrunk: the label says the fitted scale.
    const int fitted = form->ImageDest->Picture().Bitmap().Width();
    ASSERT_GT(fitted, 0);
    ASSERT_LT(fitted, 1600);
    std::array<char, 16> buffer{};
    const std::string fitText(mainwindow::MagnifyText(fitted / 1600.0, buffer));
    EXPECT_EQ(form->LMagnify->Caption(), fitText);
    mainwindow::ProgramOptions().SetZoomMode(true);
    form->CTBZoom1->SetctbPosition(6);
    form->CTBZoom1ctbOnPosition();
    EXPECT_EQ(form->LMagnify->Caption(), "1200%");
    mainwindow::ProgramOptions().SetZoomMode(false);
    form->RefitImage();
    EXPECT_EQ(form->LMagnify->Caption(), fitText);
}

TEST_F(ViewerControls, CopyAndMoveAskInTheLastTargetElseInTheShownPhotosFolder) {
    // The user's own folders: the picker passes over the temporary folder the test folder is in.
    const std::string photos = os::HomeFolder() + "copied photos/";
    const std::string target = os::HomeFolder() + "target/";
    for (const std::string& folder : {photos, target}) {
        QDir(QString::fromStdString(folder)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    }
    for (const char* name : {"p0.png", "p1.png", "p2.png"})
        ASSERT_TRUE(QFile::copy(QString::fromStdString(dir / name), QString::fromStdString(photos + name)));
    form->OpenPath(false, photos, photos + "p0.png");
    DeliverPostedMessages(form);
    ASSERT_EQ(form->Viewer.CurrentFile, photos + "p0.png");
    std::vector<std::string> starts;
    form->AskDestinationFolder = [&](const std::string& start, const std::string&) {
        starts.push_back(start);
        return std::string();  // the user cancels the picker
    };
    form->LBFileNames->SetItemIndex(0);
    form->SBCopyClick();
    form->SBMoveClick();
    form->LastDestinationFolder = target;
    form->SBCopyClick();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], photos);
    EXPECT_EQ(starts[1], photos);
    EXPECT_EQ(starts[2], target);
}

TEST_F(ViewerControls, AShowThatWrapsSortsTheListAgainByTheOrderInForce) {
    ASSERT_EQ(form->LBFileNames->Items()[0], "p0.png");
    // The order changed while the list kept its old one (as a changed option does mid-show).
    mainwindow::ProgramOptions().SortOrder = 4;  // "Filename Descending"
    form->Viewer.CurrentIndex = 2;               // the last photo: the next step wraps
    form->ForwardPhotos(1);
    DeliverPostedMessages(form);
    EXPECT_EQ(form->LBFileNames->Items()[0], "p2.png");
    EXPECT_EQ(form->LBFileNames->Items()[2], "p0.png");
    EXPECT_EQ(form->Viewer.CurrentFile, dir / "p2.png");
}

TEST_F(ViewerControls, AShownPictureClicksWithSoundsOnAndStaysSilentWithThemOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "sounds on" : "sounds off");
        mainwindow::ProgramOptions().SetProgramSounds(on);
        form->LastProgramSound.clear();
        form->ShowFile(dir / "p1.png", 1);
        DeliverPostedMessages(form);
        ASSERT_EQ(form->Viewer.CurrentFile, dir / "p1.png");
        EXPECT_EQ(form->LastProgramSound, on ? "CameraClick" : "");
        form->ShowFile(dir / "p0.png", 1);
        DeliverPostedMessages(form);
    }
}

}  // namespace
}  // namespace app
