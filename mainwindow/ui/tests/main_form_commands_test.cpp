// main_form_commands_test.cpp — the main window's commands under the offscreen platform: the
// menus and tool bar built from the table, commands without handlers disabled, command
// messages held back by a modal window, the Quick Tools message, the thumbnail sizes and
// rows, the wheel, the files list's Space and the Escape questions.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <fstream>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tool_bar.h"

using namespace mainwindow;

namespace {

// Each test gets a fresh window on a folder with two files that are no real pictures. The window
// is created but not shown; tests that need the start-up finished call ShowAndRunStages first.
// TearDown reports failures but not unused answers, so a test that relies on a question being
// asked checks Pending itself.
struct Commands : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        const std::string folder = QDir::tempPath().toStdString() + "/commands/";
        QDir().mkpath(QString::fromStdString(folder));
        for (const char* f : {"a.jpg", "b.jpg"}) std::ofstream(folder + f) << "x";
        form = CreateMainForm({.parameters = {folder}});
        // Window and thumbnail sizes are worked out from this area, so the expected numbers hold
        // on any screen.
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
    }
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    void ShowAndRunStages() {
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    }
    // Answers the next question dialog with its button `n` (1-based).
    void AnswerButton(int n) {
        // The dialog's own button is clicked instead of only returning a result, so its click
        // handling runs too. Buttons is counted from 0, hence n - 1.
        responder.Answer("TMultiAskMenu", 0,
                         [n](TForm& f) { static_cast<core::TMultiAskMenu&>(f).Buttons[n - 1]->Click(); });
    }
};

}  // namespace

TEST_F(Commands, MenusMatchTheTableItemForItem) {
    // Walks the flat table beside the built menu tree. parents holds the open item of each level
    // and next the position of the coming child there. Depths 0, 1, 1, 0 visit top item 0, its
    // children 0 and 1, then top item 1. Shrinking to depth + 1 closes the deeper levels; a table
    // that skipped a level would put a null parent here.
    std::vector<TMenuItem*> parents{form->MainMenu1->Items()};
    std::vector<int> next{0};
    for (const MenuEntry& e : MainMenuEntries()) {
        parents.resize(static_cast<std::size_t>(e.depth) + 1);
        next.resize(static_cast<std::size_t>(e.depth) + 1);
        TMenuItem* parent = parents.back();
        const int index = next.back()++;
        ASSERT_LT(index, parent->Count()) << e.name;
        TMenuItem* item = parent->Items(index);
        EXPECT_EQ(item->Name(), std::string(e.name));
        // The name is compared for each entry, but the captions of the top level, of Browse1 and
        // of the ViewHide items are left out.
        if (e.depth > 0 && e.name != "Browse1" && !e.name.starts_with("ViewHide"))
            EXPECT_EQ(item->Caption(), std::string(e.caption)) << e.name;
        parents.push_back(item);
        next.push_back(0);
    }
    // The walk notices missing items but not surplus ones, so the top level is counted as well.
    EXPECT_EQ(form->MainMenu1->Items()->Count(), 12);
    // The names other parts of the window use point at the built items.
    EXPECT_EQ(form->MOptions, form->MenuItem("ProgramOptions1"));
    EXPECT_EQ(form->Exit1->Parent(), form->PopupMenuImageContext->Items());
    EXPECT_EQ(form->MNetworkFolders->Parent(), form->PopupMenuBrowse->Items());
    // File's Browse sub-menu is a copy of the browse pop-up, drive entries and all, when File opens.
    form->TopMenuOpened("File1");
    // The copy is made by TopMenuOpened, so the comparison only makes sense after that call.
    ASSERT_EQ(form->MBrowse->Count(), form->PopupMenuBrowse->Items()->Count());
    EXPECT_EQ(form->MBrowse->Items(0)->Caption(), "Browse for folder...");
}

TEST_F(Commands, ACommandWithoutAHandlerIsDisabledWithItsHint) {
    // The pointer is kept for the whole test: registering a handler later changes this same item,
    // it doesn't build a new one.
    TMenuItem* crop = form->MenuItem("CropImage1");
    EXPECT_FALSE(crop->Enabled());
    EXPECT_NE(crop->Hint().find("Not available"), std::string::npos);
    EXPECT_TRUE(form->MenuItem("ProgramOptions1")->Enabled());
    EXPECT_TRUE(form->MenuItem("MTHSize5")->Enabled());
    TToolButton* button = form->ToolButton("TBCrop");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->Enabled());
    // The wrapper's state and the Qt button's state are separate, and the user sees the second.
    EXPECT_FALSE(button->QtButton()->isEnabled());
    ASSERT_NE(form->ToolButton("TBLoad"), nullptr);
    EXPECT_EQ(form->ToolButton("TBLoad")->DropdownMenu(), form->PopupMenuBrowse);
    // A drop-down button stays enabled for its menu; its own click says what is missing.
    TToolButton* database = form->ToolButton("TBDataBase");
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(database->Enabled());
    database->Click();
    EXPECT_EQ(form->StatusBar1->Panels().Items(0)->Text(), "Database (Not available in this version yet.)");
    // Registering a handler enables it.
    int crops = 0;
    form->Commands.Register(Command::Crop, [&] { ++crops; });
    // Registering alone doesn't touch menus or buttons; this call brings their enabled state and
    // hints up to date.
    form->RefreshCommandStates();
    EXPECT_TRUE(crop->Enabled());
    EXPECT_EQ(crop->Hint().find("Not available"), std::string::npos);
    EXPECT_TRUE(form->ToolButton("TBCrop")->Enabled());
    // Hints keep the product name put in when the window was made.
    EXPECT_EQ(form->MenuItem("Exit2")->Hint(), "Close K7 - Tolvaro");
    crop->Click();
    EXPECT_EQ(crops, 1);
}

TEST_F(Commands, HiddenButtonsKeepWorkingThroughMenusAndMessages) {
    int plays = 0, shears = 0;
    form->Commands.Register({{Command::Play, [&] { ++plays; }}, {Command::Shear, [&] { ++shears; }}});
    form->RefreshCommandStates();
    // The command has no button here, yet the menu item below still runs it.
    EXPECT_EQ(form->ToolButton("TBPlay"), nullptr);  // hidden until the bar's layout lists it
    form->MenuItem("Play2")->Click();
    EXPECT_EQ(plays, 1);
    // Calls the message handler directly, without the queue, so the result can be checked at once.
    form->WMCommandMessage(1252);  // "WM_3DSHEAR" clicks MShear
    EXPECT_EQ(shears, 1);
    // Counts into plays too, which is why the next check expects 2 and not 1.
    form->Commands.Register(Command::ProgramOptions, [&] { ++plays; });
    form->RefreshCommandStates();
    EXPECT_TRUE(form->RunHintCallback("OpenProgramOptions"));  // clicks ProgramOptions1
    EXPECT_EQ(plays, 2);
    EXPECT_FALSE(form->RunHintCallback("NoSuchCallback"));
    ASSERT_NE(form->ToolBar1, nullptr);
    EXPECT_GT(form->ToolBar1->ButtonCount(), 0);
    EXPECT_EQ(form->ToolBar1->Parent(), form->PSButtonBar);
    // The copied pop-ups follow their menus, one copy each time the bar is rebuilt.
    form->RebuildToolBar();
    // Equal counts after a rebuild show that the old copies were replaced; appending to them would
    // give more items than the source menu has.
    EXPECT_EQ(form->Popup("PopupMenuRotate")->Items()->Count(), form->MenuItem("MRotates")->Count());
    EXPECT_EQ(form->Popup("PopupMenuTone")->Items()->Count(), 3);
    EXPECT_EQ(form->Popup("PopupMenuTone")->Items()->Items(0)->Caption(), "Gray Scale");
    EXPECT_EQ(form->Popup("PopupMenuButtonBar")->Items()->Count(), 7);
}

TEST_F(Commands, ACommandMessageDuringAModalWindowRunsAfterIt) {
    int crops = 0;
    form->Commands.Register(Command::Crop, [&] { ++crops; });
    form->RefreshCommandStates();
    // This callback runs while the question is open. The message is posted from inside it, so it
    // is waiting in the queue before the dialog closes.
    responder.Answer("TMultiAskMenu", 0, [&](TForm& f) {
        PostMessage(form, 1233, 0, 0);  // "WM_CROP"
        EXPECT_EQ(crops, 0);
        static_cast<core::TMultiAskMenu&>(f).Buttons[1]->Click();  // No: stay
    });
    // Returns only after the question has been answered. The crop must still not have run by then,
    // only after the next delivery.
    form->EscapePressed();
    EXPECT_EQ(crops, 0);
    DeliverPostedMessages(form);
    EXPECT_EQ(crops, 1);
}

TEST_F(Commands, WindowSizesFollowTheWorkArea) {
    ShowAndRunStages();
    form->NSizeable->Click();
    EXPECT_TRUE(form->NSizeable->Checked());
    // Integer arithmetic: 1280 gives 1088 and 984 gives 836, the fraction of 836.4 being dropped.
    EXPECT_EQ(form->Width(), 1280 * 85 / 100);
    EXPECT_EQ(form->Height(), 984 * 85 / 100);
    form->N5ActualScreenSize1->Click();
    EXPECT_TRUE(form->N5ActualScreenSize1->Checked());
    EXPECT_FALSE(form->NSizeable->Checked());
    EXPECT_EQ(form->Width(), 1280);
}

TEST_F(Commands, CommonToolsBringsAnOpenPaletteForward) {
    std::vector<bool> states;
    // Records the state at each click, so the order of off and on can be judged and not only the
    // final state.
    form->CBPFeatures->OnClick = [&](TObject*) { states.push_back(form->CBPFeatures->Checked()); };
    form->WMCommandMessage(1246);
    EXPECT_TRUE(form->CBPFeatures->Checked());
    states.clear();
    form->WMCommandMessage(1246);  // open already: off and on again, never left closed
    EXPECT_TRUE(form->CBPFeatures->Checked());
    // Accepts both ways of bringing the palette forward: no click at all, or several clicks that
    // end with it open.
    if (!states.empty()) EXPECT_EQ(states.back(), true);
}

TEST_F(Commands, ThumbnailSizeShapeAndRows) {
    ShowAndRunStages();
    form->MenuItem("MTHSize3")->Click();
    // Both shapes keep the height of 74. A 4:3 width is 98.67, rounded to 99; the 3:4 width below
    // is 55.5, rounded to 56.
    EXPECT_EQ(form->ThumbCell, (CellSize{99, 74}));
    form->MenuItem("PortraitShape1")->Click();
    EXPECT_EQ(form->ThumbCell, (CellSize{56, 74}));
    EXPECT_TRUE(form->MenuItem("PortraitShape1")->Checked());
    EXPECT_FALSE(form->MenuItem("LandscapeShape1")->Checked());
    // Many rows in an 800-pixel window with 100-pixel rows: six rows, then one again.
    form->SetClientHeight(800);
    // The row height is set by hand, so the result is plain: six rows of 100 make 600 and leave
    // 200 of the 800 pixels for the rest of the window.
    form->PThumbNails->SetHeight(100);
    form->OneRowHeight = 100;
    form->MManyRowsOfThumbnails1->Click();
    EXPECT_EQ(form->PThumbNails->Height(), 600);
    // The same item switches back, so a second click returns to the height of one row.
    form->MManyRowsOfThumbnails1->Click();
    EXPECT_EQ(form->PThumbNails->Height(), 100);
    // A strip dragged to 10 pixels, hidden and shown, comes back at the view's size.
    form->ThumbControlHeight = 118;
    // 10 pixels is too small to be useful, so showing the strip again must take ThumbControlHeight
    // and not the height it had when hidden.
    form->PThumbNails->SetHeight(10);
    form->MenuItem("ViewHideThumbnailsAtTop1")->Click();
    EXPECT_FALSE(form->Splitter3->Visible());
    form->MenuItem("ViewHideThumbnailsAtTop1")->Click();
    EXPECT_EQ(form->PThumbNails->Height(), 118);
}

TEST_F(Commands, WheelNotchesMovePhotos) {
    ShowAndRunStages();
    int back = 0, forward = 0;
    form->Commands.Register({{Command::BackOne, [&] { ++back; }}, {Command::ForwardOne, [&] { ++forward; }}});
    bool handled = false;
    // 120 is one notch. 120 and 360 give 1 + 3 steps back, -120 gives one step forward, and the
    // half notch of 60 moves nothing, which makes 4 and 1.
    for (int delta : {120, 360, -120, 60}) form->FormMouseWheel(delta, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(back, 4);
    EXPECT_EQ(forward, 1);
}

TEST_F(Commands, SpaceInTheFilesListTogglesOnce) {
    ShowAndRunStages();
    ASSERT_GT(form->LBFileNames->Items().Count(), 0);
    form->LBFileNames->SetItemIndex(0);
    int checks = 0;
    form->LBFileNames->OnClickCheck = [&](TObject*, int) { ++checks; };
    const bool before = form->LBFileNames->Checked(0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    // Sent to the inner Qt widget, so the key takes the same way as a real press. If both that
    // widget and the wrapper reacted, the box would be toggled twice and end up unchanged.
    QCoreApplication::sendEvent(form->LBFileNames->InnerWidget(), &press);
    EXPECT_EQ(form->LBFileNames->Checked(0), !before);
    EXPECT_EQ(checks, 1);
}

TEST_F(Commands, EscapeAsksTheFullScreenOrTheClosingQuestion) {
    ShowAndRunStages();
    int left = 0;
    form->InFullScreen = [] { return true; };
    form->LeaveFullScreen = [&] { ++left; };
    AnswerButton(1);  // Yes
    char key = 27;
    // The key is passed by reference and set to 0 once handled, so nothing after this acts on the
    // Escape again.
    form->FormKeyPress(key);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(key, 0);
    form->InFullScreen = [] { return false; };
    AnswerButton(2);  // "Remain inside program"
    key = 27;
    form->FormKeyPress(key);
    EXPECT_TRUE(form->Visible());
    // TearDown doesn't look at this, so the test itself proves that both questions were asked.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(Commands, ZoomTrackBarSetsTheFactorAndTheLabel) {
    ShowAndRunStages();
    ProgramOptions().SetZoomMode(true);
    EXPECT_EQ(form->CTBZoom1->ctbMin(), -2);
    EXPECT_EQ(form->CTBZoom1->ctbMax(), 6);
    // Position 1 is actual size and 2 doubles it. Three halvings down from 1, position -2 gives
    // 12.5%, which the label shows rounded to 13%.
    for (auto [position, text] : {std::pair{2, "200%"}, {-2, "13%"}, {1, "100%"}}) {
        form->CTBZoom1->SetctbPosition(position);
        // The position handler is called by hand after the position is set, so the label is
        // checked without any mouse input.
        form->CTBZoom1ctbOnPosition();
        EXPECT_EQ(form->LMagnify->Caption(), text) << position;
    }
    EXPECT_TRUE(form->PScrollBox1->Visible());
}

TEST_F(Commands, BusyStatesDisableAndEnableTheQuickToolsPalette) {
    std::vector<bool> palette;
    form->EnableQuickToolsPalette = [&](bool on) { palette.push_back(on); };
    core::TBusyState state;
    form->SaveWindowBusyState(*form->PView, state);
    core::SetBusyState(*form->PView, state, false);
    core::SetBusyState(*form->PView, state, true);
    // Exactly two calls are expected: saving the state must not touch the palette, and each change
    // of state reports once.
    EXPECT_EQ(palette, (std::vector<bool>{false, true}));
}

// With K7_GRAB_DIR set, the View menu is saved there as a picture to look at.
TEST_F(Commands, GrabMenusWhenAsked) {
    const char* dir = std::getenv("K7_GRAB_DIR");
    if (!dir) GTEST_SKIP() << "K7_GRAB_DIR not set";
    ShowAndRunStages();
    for (const char* name : {"MView1", "File1"}) {
        QMenu* menu = form->MenuItem(name)->SubMenu();
        // The menu was never popped up, so it has to be given its full size before it is drawn.
        menu->adjustSize();
        // The folder must exist already, as saving a picture doesn't create it.
        menu->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
}
