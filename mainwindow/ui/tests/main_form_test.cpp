// main_form_test.cpp — the main window under the offscreen platform: the stages of the first
// showing in order, the start folder from the command line, the controls in their places,
// SetWindowLayout against a fake work area, the refreshes of the options object, and the
// promotion of a second copy when the copy holding the program lock ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "core/base/program_globals.h"
#include "core/ui/check_list_box.h"
#include "database/panel/sub_caption.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/os/named_mutex.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// Each file holds the single letter x, so only its name makes it look like a picture and loading
// it cannot give a real image. The folder is not emptied first, which is why each test passes a
// folder name of its own.
std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir().mkpath(QString::fromStdString(folder));
    for (const auto& f : files) std::ofstream(folder + f) << "x";
    return folder;
}

// Creating and showing are separate steps, so a test can look at the window before its first
// showing. The layout and option tests use a window that is never shown.
struct MainForm : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
    }
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    // The work area is replaced by a fixed 1280 by 984, so sizes do not depend on the screen the
    // test runs on.
    void Create(MainFormStart start) {
        form = CreateMainForm(std::move(start));
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
    }
    // Start-up continues through posted messages, so they are delivered by hand until it ends, for
    // at most five rounds. Nothing is asserted here; a test that needs a finished start checks it
    // itself.
    void ShowAndRunStages() {
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    }
};

}  // namespace

TEST_F(MainForm, FirstShowingRunsItsStagesInOrder) {
    const std::string folder = MakeFolder("stages", {"b.jpg", "a.png", "notes.txt"});
    Create({.parameters = {folder}});
    // Creation alone logs one stage; the others wait for Show and the posted messages.
    EXPECT_EQ(form->StagesRun, std::vector<StartupStage>{StartupStage::Created});
    EXPECT_TRUE(form->Startup.StartupInProgress);
    ShowAndRunStages();
    // The whole list is compared, so a stage that is missing, repeated or out of order fails.
    EXPECT_EQ(form->StagesRun,
              (std::vector<StartupStage>{StartupStage::Created, StartupStage::Shown,
                                         StartupStage::FirstStageDone, StartupStage::DeferredStartupDone}));
    EXPECT_FALSE(form->Startup.StartupInProgress);
    EXPECT_TRUE(form->Startup.ShowHandlerDone);
    EXPECT_TRUE(form->Blend != nullptr);
    EXPECT_EQ(form->Caption(), "K7 - Tolvaro");
    // With the defaults a fresh start shows pictures smoothed and not enlarged.
    EXPECT_TRUE(ProgramOptions().Smoothing);
    // The first file is no real picture: its placeholder enlarges, and the start's value waits
    // for the next real picture.
    EXPECT_TRUE(form->ZoomMemory.Pending());
    EXPECT_EQ(form->PComment->Height(), 75);
}

// The deferred start-up's last steps: the temporary folder becomes the working folder, the
// end-of-show hint may show again in this run, and the picture menu is the window's own.
TEST_F(MainForm, DeferredStartupEndsInTheTemporaryFolderWithThePictureMenu) {
    // The working folder belongs to the whole process. It is read after the start and put back
    // before the first expectation, so later tests keep their folder even if this one fails.
    const QString before = QDir::currentPath();
    // Set beforehand so that the check below proves the start-up cleared it. The popup menu is
    // emptied for the same reason.
    controls::SetNoviceHintDontShow(29, true);
    Create({.parameters = {MakeFolder("deferred_end", {"a.jpg"})}});
    form->SetPopupMenu(nullptr);
    ShowAndRunStages();
    const QString working = QDir::currentPath();
    QDir::setCurrent(before);
    // Canonical paths are compared because the current folder may come back with symbolic links
    // resolved while the temporary folder's name still contains them.
    EXPECT_EQ(QFileInfo(working).canonicalFilePath(),
              QFileInfo(QString::fromStdString(core::GetTempFolder())).canonicalFilePath());
    EXPECT_FALSE(controls::NoviceHintDontShow(29));
    EXPECT_EQ(form->PopupMenu(), form->PopupMenuImageContext);
}

TEST_F(MainForm, AFolderParameterIsTheStartFolderAndNeverStartsTheCdShow) {
    const std::string folder = MakeFolder("cli", {"b.jpg", "a.png", "notes.txt"});
    // Both flags that start the CD show are set, yet the folder parameter must win.
    Create({.parameters = {folder}, .fromRemovableMedia = true, .autorunAutoPlay = true});
    ShowAndRunStages();
    EXPECT_TRUE(form->Startup.OpenedFromCommandLine);
    EXPECT_EQ(form->Startup.CurrentFolder, folder);
    // Of the three files, notes.txt is left out, and a.png comes first although b.jpg was written
    // before it.
    ASSERT_EQ(form->LBFileNames->Items().Count(), 2);
    EXPECT_EQ(form->LBFileNames->Items()[0], "a.png");
    // An effects mode other than 2 and looping still on are what this test takes as the sign that
    // the CD show was not set up.
    EXPECT_NE(ProgramOptions().GetEffectsMode(), 2);
    EXPECT_TRUE(ProgramOptions().Looping);
}

TEST_F(MainForm, PanelsShowAfterTheTwoTogglesAndControlsSitInTheirPanels) {
    Create({.parameters = {MakeFolder("panels", {"a.jpg"})}});
    ShowAndRunStages();
    EXPECT_TRUE(form->FilesListShown);
    EXPECT_TRUE(form->ThumbnailsShown);
    EXPECT_EQ(form->PLists->Align(), alRight);
    EXPECT_EQ(form->CoolListView1->Parent(), form->PThumbNails);
    EXPECT_EQ(form->LBFileNames->Parent(), form->PFiles);
    EXPECT_EQ(form->SubCaptionMemo1->Parent(), form->PComment);
    EXPECT_EQ(form->ZoomImage1->Parent(), static_cast<TWinControl*>(form->ScrollBox1));
    EXPECT_TRUE(form->Image1->Visible());
    EXPECT_FALSE(form->PScrollBox1->Visible());
    form->ViewHideFilesListClick();
    EXPECT_FALSE(form->FilesListShown);
    // The hidden panel is recognised by its place, above the top edge of its parent, and not by
    // its Visible property.
    EXPECT_LT(form->PLists->Top(), 0);
    EXPECT_EQ(form->ViewHideFilesListAtRight1->Caption(), "VIEW Files List At Right");
}

TEST_F(MainForm, SetWindowLayoutFitsTheWorkArea) {
    Create({});
    form->WorkArea = [] { return LayoutRect{0, 0, 1024, 600}; };
    // With -1 for both sizes and true, the window loses its border and fills the work area, here
    // 1024 by 600, and the size class becomes 1. The explicit 800 by 450 with false brings back
    // the sizeable border and class 0.
    form->SetWindowLayout(-1, -1, true);
    EXPECT_EQ(form->BorderStyle(), bsNone);
    EXPECT_EQ(form->Width(), 1024);
    EXPECT_EQ(form->Height(), 600);
    EXPECT_EQ(form->Startup.SizeClass, 1);
    form->SetWindowLayout(800, 450, false);
    EXPECT_EQ(form->BorderStyle(), bsSizeable);
    EXPECT_EQ(form->Width(), 800);
    EXPECT_EQ(form->Startup.SizeClass, 0);
}

TEST_F(MainForm, OptionsRefreshTheWindow) {
    Create({});
    // The setters reach the window at once, without a showing: zoom mode swaps Image1 for the
    // scroll box panel.
    ProgramOptions().SetZoomMode(true);
    EXPECT_TRUE(form->PScrollBox1->Visible());
    EXPECT_FALSE(form->Image1->Visible());
    ProgramOptions().SetDelay(0);
    // The slide timer ticks every 100 ms; a delay of 0 seconds counts down 75 ms.
    EXPECT_EQ(form->Timer1->Interval(), 100u);
    EXPECT_EQ(form->Clock->Reload(), 75);
    ProgramOptions().SetCommentsAtBottom(false);
    EXPECT_FALSE(form->ViewHideCommentsAtBottom1->Checked());
    EXPECT_EQ(form->ViewHideCommentsAtBottom1->Caption(), "VIEW Comments At Bottom");
    EXPECT_FALSE(ProgramOptions().CommentsAtBottom);
}

TEST_F(MainForm, TheCommentsItemFollowsTheSettingEvenWhenTheyDisagreed) {
    Create({});
    TMenuItem* item = form->ViewHideCommentsAtBottom1;
    // The second round starts from whatever setting the first click left, with the caption made
    // wrong again. A caption that was merely toggled from its old text would end up contradicting
    // the setting.
    for (int round = 0; round < 2; ++round) {
        item->SetCaption(ProgramOptions().CommentsAtBottom ? "VIEW Comments At Bottom"
                                                           : "HIDE Comments At Bottom");  // out of step
        item->Click();
        // The caption says what the next click does; no tick stands beside it.
        EXPECT_EQ(item->Caption(),
                  ProgramOptions().CommentsAtBottom ? "HIDE Comments At Bottom" : "VIEW Comments At Bottom");
        EXPECT_FALSE(item->Checked());
        EXPECT_EQ(form->PComment->Visible(), ProgramOptions().CommentsAtBottom);
    }
}

// The lock is held by a real second process, so the promotion is tested through that process
// ending and not through an unlock call.
TEST_F(MainForm, SecondCopyIsPromotedWhenTheOtherCopyEnds) {
    // The process id keeps test runs going on at the same time from sharing a lock.
    const std::string lockName = "ZarnellPromotionTest" + std::to_string(getpid());
    // The child reports through this pipe once it has tried the lock. The parent's read blocks
    // until then, so the form cannot ask for the lock too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        os::NamedMutex held(lockName);
        const char ok = held.TryLock() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        // The child sleeps with the lock held until SIGTERM ends it. Should pause() return, _exit
        // leaves without running the exit handlers copied from the parent.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    os::NamedMutex mutex(lockName);
    // The form asks again through this lambda, and each question is a fresh attempt to take the
    // lock.
    Create({.secondCopy = true, .holdsProgramLock = [&] { return mutex.TryLock(); }});
    bool done = true;
    // The child still holds the lock, so this idle pass must leave the window a second copy.
    form->AppIdle(nullptr, done);
    EXPECT_TRUE(form->SecondCopy);
    kill(child, SIGTERM);
    // Waiting here makes sure the child has really ended. Straight after kill() it could still
    // hold the lock, and the next idle pass would then find nothing to take over.
    waitpid(child, nullptr, 0);
    form->AppIdle(nullptr, done);
    EXPECT_FALSE(form->SecondCopy);
    EXPECT_TRUE(form->DatabaseCommandsEnabled);
    close(ready[0]);
    close(ready[1]);
}

// With K7_GRAB_DIR set, the shown window is saved there as a picture to look at.
TEST_F(MainForm, GrabWhenAsked) {
    const char* dir = std::getenv("K7_GRAB_DIR");
    if (!dir) GTEST_SKIP() << "K7_GRAB_DIR not set";
    const char* samples = std::getenv("K7_GRAB_FOLDER");
    static bool registered = false;
    if (!registered) {
        const auto classes = formats::AllPictureClasses();
        formats::RegisterPictureFormats(classes);
        registered = true;
    }
    // Without K7_GRAB_FOLDER the window opens on two placeholder files, so the saved picture shows
    // the controls but no real photo.
    Create({.parameters = {samples ? samples : MakeFolder("grab", {"a.jpg", "b.png"})}});
    ShowAndRunStages();
    form->SetWindowLayout(1200, 800, false);
    // Lets the event loop run for 100 ms, so that pending layout and paint events are handled
    // before the window is grabbed.
    QTest::qWait(100);
    form->grab().save(QString::fromUtf8(dir) + "/main_window.png");
}
