// main_form_bars_test.cpp — the main window's menu and button bar hiding themselves, the bar's
// pictures at both sizes, the status bar, the side panels, and the text comments: saving from the
// caption editor, the comment search window, and the import by file names, under the offscreen
// platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>

#include "controls/xp/xp_status_bar.h"
#include "core/base/program_globals.h"
#include "core/ui/check_list_box.h"
#include "core/ui/shared_images.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/folder_fixture.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "mainwindow/ui/windows/comment_search.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tool_bar.h"

using namespace mainwindow;

namespace {

// Drives a shown main window by calling its click, timer and message handlers directly, then reads
// back its state and the comment files on disk. The Bars fixture holds one window per test:
// Create() makes the folder, gets the window through its start-up and stops two timers, so their
// ticks come from the tests. Answers to questions are queued in the responder before the call that
// asks, and TearDown() fails a test that leaves one unused. ReadFile() gives a marker for a file
// it cannot open, which keeps a deleted comment distinct from an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
              : "<missing>";
}

struct Bars : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    std::string folder;

    static void SetUpTestSuite() { RegisterPictureFormatsOnce(); }
    void SetUp() override {
        // Collected here and reported in TearDown() after the window is deleted, so a failure
        // raised during its destruction counts too.
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        // The options are shared by the tests, so they are overwritten before a window is made
        // from them.
        ProgramOptions() = T3();
    }
    // The folder is both the start parameter and the settings folder. MakeFolder() empties it
    // first, so settings left there by an earlier run are gone as well.
    void Create(const std::string& name, const std::vector<std::string>& files = {"a.jpg"}) {
        folder = MakeFolder(name, files);
        MainFormStart start;
        start.parameters = {folder};
        start.settingsFolder = folder;
        form = CreateMainForm(std::move(start));
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->ApplicationActive = [] { return true; };
        form->Show();
        // Stops as soon as start-up reports its end; the limit of five passes keeps a start-up
        // that never ends from hanging the test.
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        // The tests give the ticks and the pointer themselves.
        form->Timer3->SetEnabled(false);
        form->TimerPointer->SetEnabled(false);
    }
    // A test that deletes the window itself sets form to null, which makes this delete do nothing.
    // The message after EXPECT_TRUE is evaluated only when the check fails, so front() is not
    // called on an empty list.
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    TMenuItem* Item(const char* name) { return form->MenuItem(name); }
};

}  // namespace

TEST_F(Bars, TheMenuGlimpsesAtStartAndAutoHideOffShowsIt) {
    Create("bars-menu");
    ASSERT_TRUE(form->MenuRules.autoHideOn);
    EXPECT_TRUE(form->MenuAttached());
    EXPECT_TRUE(form->TimerGlimpse->Enabled());
    const int height = form->Height();
    // Calling the handler stands for the timer running out: the glimpse ends, the menu is detached
    // and the timer stops.
    form->TimerGlimpseTimer();
    EXPECT_FALSE(form->MenuAttached());
    EXPECT_FALSE(form->TimerGlimpse->Enabled());
    EXPECT_EQ(form->Height(), height);  // the window keeps its size
    Item("MEnableDisableAutoHideMenu")->Click();
    EXPECT_TRUE(form->MenuAttached());
    // This click turned auto-hide off, and both the tag and the setting record that as 1, so 1
    // means off here despite the setting's name.
    EXPECT_EQ(Item("MEnableDisableAutoHideMenu")->Tag(), 1);
    EXPECT_EQ(form->Settings.AutoHideMenu, 1);
    // Alt keeps a detached menu shown.
    Item("MEnableDisableAutoHideMenu")->Click();
    // The click before this turned auto-hide on again. Detaching the menu explicitly makes sure
    // that the key press below has something to bring back.
    form->ApplyMenuState(false);
    Word alt = VK_MENU;
    form->FormKeyDown(alt, 0);
    EXPECT_TRUE(form->MenuAttached());
}

TEST_F(Bars, AMenuOpenDuringTheGlimpseKeepsTheMenu) {
    Create("bars-glimpse");
    form->MenuLoopEntered();
    form->TimerGlimpseTimer();
    EXPECT_TRUE(form->MenuAttached());
    form->MenuLoopLeft();
    // The tick during the menu loop has used up the glimpse: another tick after the loop has ended
    // must not hide the menu either.
    form->TimerGlimpseTimer();
    EXPECT_TRUE(form->MenuAttached());
    // Leaving a menu loop can post a status bar update. Nothing here delivers it, so it is taken
    // off the queue before the window goes.
    RemovePostedMessages(form, msg::StatusBarUpdate);
}

TEST_F(Bars, TheBarCollapsesOnTheFifthTickOnlyWithAutoHide) {
    Create("bars-collapse");
    const int expanded = form->PButtonBar->Height();
    ASSERT_GT(expanded, kCollapsedBarHeight);
    ASSERT_FALSE(Item("MButtonBarAutoHide")->Checked());
    // Ten ticks are twice what a collapse takes, so an unchanged height shows that the bar stays
    // without auto-hide.
    form->BarRules.PointerAwayFromBar();
    for (int tick = 0; tick < 10; ++tick) form->Timer3Timer();
    EXPECT_EQ(form->PButtonBar->Height(), expanded);

    Item("MButtonBarAutoHide")->Click();
    ASSERT_TRUE(Item("MButtonBarAutoHide")->Checked());
    // -1 is the countdown's idle value, which the end of this test checks again. Resetting it
    // gives the second part a full count after the ten ticks above: four ticks leave the bar
    // expanded and the fifth collapses it.
    form->BarRules.countdown = -1;
    form->BarRules.PointerAwayFromBar();
    for (int tick = 0; tick < 4; ++tick) form->Timer3Timer();
    EXPECT_EQ(form->PButtonBar->Height(), expanded);
    form->Timer3Timer();
    EXPECT_EQ(form->PButtonBar->Height(), kCollapsedBarHeight);
    EXPECT_TRUE(form->SPButtonBar->Visible());
    EXPECT_FALSE(form->PSButtonBar->Visible());
    // The strip brings it back within one tick, at its old height.
    form->BarRules.StripEntered();
    form->Timer3Timer();
    EXPECT_EQ(form->PButtonBar->Height(), expanded);
    EXPECT_FALSE(form->SPButtonBar->Visible());
    EXPECT_TRUE(form->PSButtonBar->Visible());
    EXPECT_EQ(form->BarRules.countdown, -1);
    // Leaves auto-hide off, as the test found it.
    Item("MButtonBarAutoHide")->Click();
}

// The bar's buttons show the shared glyphs, small or large, with room for picture and caption;
// the menus show them too.
TEST_F(Bars, TheButtonBarShowsThePicturesOfTheSharedSetAtEitherSize) {
    // The glyph set is made before the window that takes its pictures from it. Locals are
    // destroyed in reverse order, so Unset clears the global pointer before u4 itself goes.
    core::TFZarnellU4 u4(nullptr);
    core::FZarnellU4 = &u4;
    struct Unset {
        ~Unset() { core::FZarnellU4 = nullptr; }
    } unset;
    Create("bars-pictures");
    ASSERT_FALSE(form->ButtonBarLarge);
    const auto check = [this](int side) {
        int pictured = 0;
        for (int i = 0; i < form->ToolBar1->ButtonCount(); ++i) {
            const TToolButton* b = form->ToolBar1->Buttons(i);
            // Buttons are picked by their caption text, so the pass with captions hidden relies on
            // Caption() still returning it.
            if (!b->Visible() || b->Style() == tbsDivider || b->Caption().empty()) continue;
            SCOPED_TRACE(b->Caption());
            EXPECT_TRUE(b->HasPicture());
            EXPECT_EQ(b->QtButton()->iconSize(), QSize(side, side));
            EXPECT_FALSE(b->QtButton()->icon().isNull());
            EXPECT_GE(b->Height(), b->QtButton()->sizeHint().height());
            ++pictured;
        }
        // Without this floor, a loop that skipped all the buttons would pass having checked
        // nothing.
        EXPECT_GE(pictured, 10);
        EXPECT_GE(form->PButtonBar->Height(),
                  form->ToolBar1->NeededButtonHeight(side, form->ButtonBarCaptions));
    };
    {
        SCOPED_TRACE("normal");
        check(16);
    }
    // The menus show the same set.
    for (const char* name :
         {"SaveFileAs1", "RotateRight1", "Play2", "MStartFullScreenZarnell", "HelpTips2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Item(name)->Action()->icon().isNull());
    }
    // The opposite case shows that the icon check above can tell an item with a picture from one
    // without.
    EXPECT_TRUE(Item("MExplore")->Action()->icon().isNull()) << "an item without a picture";
    form->ButtonBarSettingClick("MButtonBarLarge");
    {
        SCOPED_TRACE("large");
        check(24);
    }
    form->ButtonBarSettingClick("MButtonBarShowCaptions");
    {
        SCOPED_TRACE("large, no captions");
        check(24);
    }
    // Each click toggles its setting, so these two bring back the captions and then the small
    // size.
    form->ButtonBarSettingClick("MButtonBarShowCaptions");
    form->ButtonBarSettingClick("MButtonBarLarge");
    // The window goes before the glyph set does.
    delete form;
    // TearDown() deletes form again, so it must be null by then.
    form = nullptr;
}

// Not a test: saves the button bar at each size, with and without captions, with the pointer
// over no button (K7_SHOT_DIR=folder, --gtest_also_run_disabled_tests --gtest_filter=*Look*).
TEST_F(Bars, DISABLED_LookButtonBarSizes) {
    core::TFZarnellU4 u4(nullptr);
    core::FZarnellU4 = &u4;
    struct Unset {
        ~Unset() { core::FZarnellU4 = nullptr; }
    } unset;
    Create("bars-look");
    const char* shots = std::getenv("K7_SHOT_DIR");
    const std::string dir = shots ? shots : "/tmp";
    const auto save = [&](const char* name) {
        // Several rounds of events let the layout and repaints caused by a setting change finish
        // before the picture is taken.
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
        EXPECT_TRUE(form->PButtonBar->grab().save(QString::fromStdString(dir + "/" + name + ".png")));
    };
    save("bar_normal");
    {
        QToolButton* b = form->ToolBar1->Buttons(1)->QtButton();
        // Qt's styles draw the hover look from this attribute, so setting it by hand gives the hot
        // picture without a pointer. It is cleared again for the plain picture of the same button.
        b->setAttribute(Qt::WA_UnderMouse, true);
        b->grab().save(QString::fromStdString(dir + "/bar_hot_button.png"));
        b->setAttribute(Qt::WA_UnderMouse, false);
        b->grab().save(QString::fromStdString(dir + "/bar_cold_button.png"));
    }
    form->ButtonBarSettingClick("MButtonBarLarge");
    save("bar_large");
    form->ButtonBarSettingClick("MButtonBarShowCaptions");
    save("bar_large_no_captions");
    form->ButtonBarSettingClick("MButtonBarShowCaptions");
    form->ButtonBarSettingClick("MButtonBarLarge");
    delete form;
    form = nullptr;
}

TEST_F(Bars, TheStatusBarShowsForMenusAndHeldProgress) {
    Create("bars-status");
    EXPECT_FALSE(form->StatusBarShown());
    form->ShowStatusBar(true, false);  // a top-level menu click outside a menu loop
    EXPECT_FALSE(form->StatusBarShown());
    form->MenuLoopEntered();
    form->ShowStatusBar(true, false);
    EXPECT_TRUE(form->StatusBarShown());
    form->MenuLoopLeft();
    // Leaving the menu loop does not hide the bar at once: it posts one update, and the bar goes
    // when that is delivered.
    EXPECT_EQ(PostedMessageCount(form, msg::StatusBarUpdate), 1u);
    DeliverPostedMessages(form);
    EXPECT_FALSE(form->StatusBarShown());

    form->ShowUpdatingProgress("rename journal ", 0);
    EXPECT_TRUE(form->StatusBarShown());
    // The caller's text brings its own trailing space; only "Updating " and the percentage are
    // added around it.
    EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(), "Updating rename journal 0%");
    // -2 holds the bar, so the -1 that follows, which would hide it, leaves it shown. After -3 has
    // released the hold, the same -1 does hide it.
    form->ShowUpdatingProgress("", -2);
    form->ShowUpdatingProgress("", -1);
    EXPECT_TRUE(form->StatusBarShown());
    form->ShowUpdatingProgress("", -3);
    form->ShowUpdatingProgress("", -1);
    EXPECT_FALSE(form->StatusBarShown());
    // With both parameters 1 the message shows the bar outside a menu loop, where the direct
    // ShowStatusBar(true, false) above did not.
    PostMessage(form, msg::StatusBarUpdate, 1, 1);
    DeliverPostedMessages(form);
    EXPECT_TRUE(form->StatusBarShown());
}

TEST_F(Bars, FullScreenHidesTheMenuAndThePanelsAndRestoresAutoHide) {
    Create("bars-full");
    // Starting from off makes the restore visible: full screen turns auto-hide on, and leaving it
    // has to bring back the off state.
    Item("MEnableDisableAutoHideMenu")->Click();  // auto-hide off
    ASSERT_FALSE(form->MenuRules.autoHideOn);
    // The switch asks a question, so its answer is queued first; TearDown() checks that it was
    // used.
    responder.Answer("TMultiAskMenu", mrOk);
    form->FullScreenShow(true);
    EXPECT_TRUE(form->MenuRules.autoHideOn);
    EXPECT_FALSE(form->MenuAttached());
    EXPECT_FALSE(form->PButtonBar->Visible());
    EXPECT_FALSE(form->FilesListShown);
    form->FullScreenShow(false);
    EXPECT_FALSE(form->MenuRules.autoHideOn);
    EXPECT_TRUE(form->MenuAttached());
    EXPECT_TRUE(form->PButtonBar->Visible());
    EXPECT_TRUE(form->FilesListShown);
}

TEST_F(Bars, TheFilesListComesBackAtLeastAHundredPixelsWide) {
    Create("bars-files");
    ASSERT_TRUE(form->FilesListShown);
    Item("ViewHideFilesListAtRight1")->Click();
    EXPECT_FALSE(form->FilesListShown);
    // A hidden list has a negative Top, so its position is checked along with the flag.
    EXPECT_LT(form->PLists->Top(), 0);
    // Made too narrow while hidden, the list must come back at 100 or more and not at 10.
    form->PLists->SetWidth(10);
    Item("ViewHideFilesListAtRight1")->Click();
    EXPECT_TRUE(form->FilesListShown);
    EXPECT_GE(form->PLists->Width(), 100);
    EXPECT_EQ(form->PLists->Align(), alRight);
    EXPECT_GE(form->PLists->Top(), 0);
    EXPECT_EQ(Item("ViewHideFilesListAtRight1")->Caption(), "HIDE Files List At Right");
}

TEST_F(Bars, OneRefitPerBurstOfResizes) {
    Create("bars-resize");
    // The widths run 900, 910 and so on to 950, so each call after the first is a real size change
    // within the same burst.
    for (int i = 0; i < 6; ++i) form->SetBounds(form->Left(), form->Top(), 900 + 10 * i, 700);
    EXPECT_TRUE(form->Resizes.InLoop());
    EXPECT_TRUE(form->TimerSizeMove->Enabled());
    // One call closes the whole burst, with no relayout left pending.
    form->SizeMoveEnded();
    EXPECT_FALSE(form->Resizes.InLoop());
    EXPECT_FALSE(form->Resizes.relayout);
}

TEST_F(Bars, ASizeMoveThatEndsWhileAPictureLoadsFitsItAfterTheLoad) {
    Create("bars-resize-load");
    for (int i = 0; i < 6; ++i) form->SetBounds(form->Left(), form->Top(), 900 + 10 * i, 700);
    ASSERT_TRUE(form->Resizes.InLoop());
    // The load's progress lets the timer through: fitting now would decode the picture a
    // second time beside the decode in progress.
    form->Loading = true;
    // During a load this call leaves the burst open and the timer running, so the fit is put off
    // and not lost.
    form->SizeMoveEnded();
    EXPECT_TRUE(form->Resizes.InLoop());
    EXPECT_TRUE(form->TimerSizeMove->Enabled());
    form->Loading = false;
    // The same call after the load closes the burst and stops the timer.
    form->SizeMoveEnded();
    EXPECT_FALSE(form->Resizes.InLoop());
    EXPECT_FALSE(form->TimerSizeMove->Enabled());
}

TEST_F(Bars, SavingTheCommentWritesOrDeletesAndAFailureKeepsTheOld) {
    Create("bars-comment");
    const std::string photo = folder + "a.jpg";
    form->ShowFile(photo, 2);
    ASSERT_EQ(form->Viewer.CurrentFile, photo);
    form->SubCaptionMemo1->SetstText("A sunny day");
    form->SubCaptionMemo1->SetModified(true);
    form->CommentSave1Click();
    // The file gets a CR LF at its end that the memo text did not have.
    EXPECT_EQ(ReadFile(photo + ".txt"), "A sunny day\r\n");
    EXPECT_FALSE(form->SubCaptionMemo1->Modified());

    // A comment that cannot be written: the message, the old comment kept, still modified.
    form->SubCaptionMemo1->SetstText("lost");
    form->SubCaptionMemo1->SetModified(true);
    responder.Answer("TMultiAskMenu", mrOk);
    {
        // Makes the file replacement fail at its rename step. The braces end the fault before the
        // next save, which has to work.
        ReplaceFaultScope fault(ReplaceStep::Rename);
        form->SubCaptionMemo1Save();
    }
    EXPECT_EQ(ReadFile(photo + ".txt"), "A sunny day\r\n");
    EXPECT_TRUE(form->SubCaptionMemo1->Modified());

    // An empty memo deletes the comment file.
    form->SubCaptionMemo1->SetstText("");
    form->SubCaptionMemo1Save();
    EXPECT_EQ(ReadFile(photo + ".txt"), "<missing>");
}

TEST_F(Bars, TheCommentSearchWindowListsMatchesAndShowsAClickedFile) {
    Create("bars-search", {"a.jpg", "b.jpg"});
    // The file starts with a font line ahead of the comment text, and the search word differs from
    // the text in case, so "BEACH" has to find "Beach".
    std::ofstream(folder + "b.jpg.txt") << "[COMMENTFONT=Arial]\r\nAt the Beach\r\n";
    // A value that is still -1 at the end means the window never came up, which a start value of 0
    // would confuse with no matches.
    int rows = -1;
    responder.Answer("TFZarnellSearch", mrCancel, [&](TForm& f) {
        auto& search = static_cast<TFZarnellSearch&>(f);
        search.ESearch->SetCaption("BEACH");
        // Queued from inside the callback because this message box comes up while the search
        // window is still open.
        responder.Answer("TMultiAskMenu", mrOk);
        search.BFirstClick();
        rows = search.RowCount();
        if (rows == 1) search.RowClicked(0);
    });
    form->CommentSearch1Click();
    // Whatever the row click posted is delivered before the current file is read.
    DeliverPostedMessages(form);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(form->Viewer.CurrentFile, folder + "b.jpg");
}

TEST_F(Bars, ImportingTheFileNamesGivesEachTaggedFileItsName) {
    // Pictures only; the list of the other tests comes back afterwards.
    const std::string extensions = core::SupportedImageExtensions;
    core::SupportedImageExtensions = "*.JPG;*.PNG;";
    struct Restore {
        std::string value;
        // The destructor puts the global list back even when an ASSERT leaves the test early.
        ~Restore() { core::SupportedImageExtensions = value; }
    } restore{extensions};
    Create("bars-import", {"IMG_001.jpg", "IMG_002.jpg"});
    ASSERT_EQ(form->LBFileNames->Items().Count(), 2);
    // The row is looked up by name, so the test does not depend on the order of the list.
    const int tagged = form->LBFileNames->Items().IndexOf("IMG_001.jpg");
    form->LBFileNames->SetChecked(tagged, true);
    // The answers are used in the order they are queued, so these four lines must keep the order
    // of the questions.
    responder.Answer("TMultiAskMenu", 2);     // use the file names
    responder.Answer("TMultiAskMenu", 1);     // replace
    responder.Answer("TMultiAskMenu", 1);     // tagged only
    responder.Answer("TMultiAskMenu", mrOk);  // the report
    form->MImportCommentsDescriptionsClick();
    // The comment is the file name without its extension: IMG_001.jpg gives "IMG_001" and a line
    // end. IMG_002.jpg is not tagged, so the tagged-only answer leaves it without a comment file.
    EXPECT_EQ(ReadFile(folder + "IMG_001.jpg.txt"), "IMG_001\r\n");
    EXPECT_EQ(ReadFile(folder + "IMG_002.jpg.txt"), "<missing>");
}
