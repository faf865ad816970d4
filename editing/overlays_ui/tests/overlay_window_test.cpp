// overlay_window_test.cpp — "Text & Image Overlays": the start with one fresh box, "Add Overlay"
// restarting at 0, deleting a middle tab, the refusals (the last tab, "Previous Settings" before
// any "Accept", removing a built-in style), the left alignment's strip, styles saved through the
// name question, "Accept" drawing onto the caller's picture, and the close question.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "controls/hints/form_hint.h"

#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/ui/question_dialog.h"
#include "editing/overlays/overlay_styles.h"
#include "editing/overlays_ui/overlay_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace editing {
namespace {

constexpr const char* kAsk = "TMultiAskMenu";

// Fills the bitmap with a pattern that differs from place to place, so a pixel comparison can tell
// untouched picture from drawn overlay. The bytes of a 24-bit pixel are blue, green and red. At
// 320 x 240 blue runs from 80 to 159 and green from 60 to 179, while red alternates between 90 and
// 170 in squares of 16 pixels.
void Paint(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(80 + x / 4);
            p[1] = static_cast<std::uint8_t>(60 + y / 2);
            p[2] = static_cast<std::uint8_t>(((x / 16 + y / 16) & 1) ? 170 : 90);
        }
}

// Gives each test an open window on a 320 x 240 picture, with its style file in a temporary
// folder. Modal questions are answered by the responder, whose answers must be registered before
// the call that opens the question, since that call does not return until it is answered.
struct Overlays : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    TPicture picture;
    std::unique_ptr<TFZarnellText> form;
    std::vector<std::string> asked;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The remembered set outlives the window, so an "Accept" in an earlier test would
        // otherwise show up here. Open does not clear it, which lets a test reopen the window and
        // still use "Previous Settings".
        ClearOverlaySet(PreviousOverlaySet());
        Open(320, 240);
    }
    void Open(int w, int h) {
        // The old window goes first, because it works on the same picture that is repainted next.
        form.reset();
        Paint(picture.Bitmap(), w, h);
        form = std::make_unique<TFZarnellText>(nullptr);
        form->AfterConstruction();
        // Set before PrepareImage, so the window uses the file in the temporary folder from then
        // on.
        form->StyleFile = dir / "Tolvaro.ini";
        ASSERT_TRUE(form->PrepareImage(dir.Path(), dir / "photo.jpg", picture));
        form->FormShow();
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    }
    // Registers one answer by button number and notes the text of the question in asked as "short
    // text|long text", so a test can check which question came up.
    void AnswerAsk(int button) {
        responder.Answer(kAsk, TModalAnswer(button, [this](TForm& f) {
                             auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
                             asked.push_back(ask.MAskShort->Caption() + "|" + ask.MAsk->Caption());
                         }));
    }
    std::vector<std::string> Tabs() const { return form->TabText1->Tabs().ToVector(); }
    void TearDown() override {
        form.reset();
        controls::ShutdownNoviceHints();
        // An answer still waiting here means that a question the test expected was not asked.
        EXPECT_EQ(responder.Pending(), 0u);
    }
};

TEST_F(Overlays, StartsWithOneFreshTextBoxDrawnOnTheResult) {
    EXPECT_EQ(form->Caption(), "Text & Image Overlays");
    ASSERT_EQ(form->Count(), 1);
    EXPECT_EQ(Tabs(), std::vector<std::string>{"Text #1"});
    EXPECT_EQ(form->CurrentBox(), TRect(0, 0, 195, 40));
    EXPECT_EQ(form->MText->Caption(), " Sample Text");
    EXPECT_EQ(form->CBTextOverflow->ItemIndex(), 2);
    // The point (100, 20) lies inside the starting box of 195 x 40 and must have changed. The
    // point (300, 200) lies outside it and must still match the picture.
    EXPECT_NE(form->Result().PixelColor(100, 20), picture.Bitmap().PixelColor(100, 20));
    EXPECT_EQ(form->Result().PixelColor(300, 200), picture.Bitmap().PixelColor(300, 200));
}

// Text typed fast reaches the overlay whole: the first key brings up the typing hint, and keys
// that the window system then hands to that box go on to the memo instead of being lost; the
// render waits until the keys stop and then draws the whole text.
TEST_F(Overlays, FastTypingLosesNoKeyAndTheRenderFollowsTheText) {
    QPlainTextEdit* edit = form->MText->QtEdit();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    edit->setFocus();
    // With everything selected, the first key replaces the sample text instead of adding to it.
    edit->selectAll();
    TBitmap before;
    before.Assign(&form->Result());
    QTest::keyClicks(edit, "Kit");
    controls::TFFormHint* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = dynamic_cast<controls::TFFormHint*>(w); h && h->isVisible() && h->HintNumber == 94)
            box = h;
    ASSERT_NE(box, nullptr) << "the typing hint did not come up";
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    QTest::keyClicks(box, "ty 2");  // the keys a window system gave the new box
    QTest::keyClicks(edit, "026");
    EXPECT_EQ(form->MText->Caption(), "Kitty 2026");
    // Rendering waits for the typing to pause, then draws what was typed.
    EXPECT_TRUE(form->Timer1->Enabled());
    // Calls the timer's handler directly, so the test does not depend on how long the interval is.
    form->Timer1->OnTimer(form->Timer1);
    EXPECT_EQ(form->MText->Caption(), "Kitty 2026");
    // Counts the pixels in the starting box that differ from the copy taken before typing; each
    // comparison adds 0 or 1.
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 195; ++x) changed += form->Result().PixelColor(x, y) != before.PixelColor(x, y);
    EXPECT_GT(changed, 0);
    // The caret stays at the end: the next key goes after the text.
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(form->MText->Caption(), "Kitty 2026!");
}

// The box moves from (0, 0, 195, 40) to (100, 100, 295, 140). Three points from the old place must
// show the bare picture again, which fails if a render draws on top of the previous result. The
// last point lies in the new box and must be drawn on.
TEST_F(Overlays, AMovedBoxLeavesNothingBehind) {
    form->SetCurrentBox({100, 100, 295, 140});
    form->RenderOverlays(false, false);
    for (const TPoint p : {TPoint{5, 5}, TPoint{190, 35}, TPoint{60, 20}})
        EXPECT_EQ(form->Result().PixelColor(p.X, p.Y), picture.Bitmap().PixelColor(p.X, p.Y))
            << p.X << "," << p.Y;
    EXPECT_NE(form->Result().PixelColor(150, 130), picture.Bitmap().PixelColor(150, 130));
}

TEST_F(Overlays, PicturesUnder30PixelsAreRefused) {
    TPicture small;
    // One side below the limit is enough for a refusal: 29 x 200 fails although it is tall enough,
    // and 30 x 30 is the smallest size that passes.
    Paint(small.Bitmap(), 29, 200);
    TFZarnellText other(nullptr);
    EXPECT_FALSE(other.PrepareImage("/", "/a.jpg", small));
    Paint(small.Bitmap(), 30, 30);
    EXPECT_TRUE(other.PrepareImage("/", "/a.jpg", small));
}

TEST_F(Overlays, AddOverlayFromTheCornerRestartsAtZero) {
    // This box touches the right and bottom edges of the 320 x 240 picture, so there is no room
    // for another one beyond it.
    form->SetCurrentBox({300, 200, 320, 240});
    form->AddOverlayClick();
    ASSERT_EQ(form->Count(), 2);
    EXPECT_EQ(form->Current(), 1);
    EXPECT_EQ(form->CurrentBox(), TRect(0, 0, 195, 40));
    EXPECT_EQ(form->MText->Caption(), "2-Sample Text");
    EXPECT_EQ(Tabs()[1], "Text #2");
}

// Removing index 1 moves the third overlay into its place. Its tab gets the number 2, but its text
// keeps the 3 it was created with, hence "2.3-Sample.Text". Captions show spaces as dots, which is
// why " Sample Text" on the first tab reads "1..Sample.Text".
TEST_F(Overlays, DeletingTabTwoOfThreeRenumbersAndSelectsTheTabNowThere) {
    form->AddOverlayClick();
    form->AddOverlayClick();
    form->SelectOverlay(1);
    form->DeleteOverlayClick();
    ASSERT_EQ(form->Count(), 2);
    const std::vector<std::string> tabs = Tabs();
    EXPECT_EQ(tabs, (std::vector<std::string>{"1..Sample.Text", "2.3-Sample.Text"}));
    EXPECT_EQ(form->Current(), 1);
    EXPECT_EQ(form->MText->Caption(), "3-Sample Text");
}

TEST_F(Overlays, TheLastTabCannotBeDeleted) {
    AnswerAsk(1);
    form->DeleteOverlayClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("You can NOT delete the only remaining Text Tab."), std::string::npos);
    EXPECT_EQ(form->Count(), 1);
}

TEST_F(Overlays, PreviousSettingsBeforeAnyAcceptChangesNothing) {
    // A box that differs from the starting one, so that a reset of the overlays would be noticed.
    form->SetCurrentBox({10, 10, 100, 60});
    AnswerAsk(1);
    form->PreviousClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Since you have NOT YET accepted any text boxes"), std::string::npos);
    EXPECT_EQ(form->Count(), 1);
    EXPECT_EQ(form->CurrentBox(), TRect(10, 10, 100, 60));
}

TEST_F(Overlays, AlignOnLeftSideGivesAVerticalUpStrip) {
    form->CBLocation->SetItemIndex(3);
    // The test calls the handler itself after setting the index. On 320 x 240 the text box becomes
    // a strip 32 wide over the full height of 240, and the direction changes with it.
    form->LocationChanged();
    EXPECT_EQ(form->CurrentBox(), TRect(0, 0, 32, 240));
    EXPECT_EQ(form->CBDirection->ItemIndex(), 1);
    EXPECT_EQ(form->CBDirection->Caption(), "Vertical UP");
}

TEST_F(Overlays, AcceptDrawsOntoTheCallersPictureAndIsRememberedForNextTime) {
    form->MText->SetCaption("Hello");
    // Moves the new text from the memo into the overlay's record before the box is changed and the
    // window accepted.
    form->StoreControls();
    form->SetCurrentBox({20, 30, 220, 80});
    form->AcceptClick();
    EXPECT_EQ(form->ModalResult(), 1);
    EXPECT_EQ(picture.Bitmap().PixelColor(200, 70), form->Result().PixelColor(200, 70));
    ASSERT_EQ(PreviousOverlaySet().Overlays.size(), 1u);
    EXPECT_EQ(PreviousOverlaySet().Overlays[0].SText, "Hello");
    EXPECT_EQ(PreviousOverlaySet().BaseWidth, 320);
    TAdjustTextResponse response;
    form->GetResponse(response);
    EXPECT_EQ(response.FileName, dir / "photo.jpg");

    // At 200 pixels the box is wider than the new picture, so it is cut to 160 and starts at 0.
    // Its vertical range of 30 to 80 fits into a height of 120 and stays.
    Open(160, 120);  // a smaller picture: the remembered box is moved inside it
    form->PreviousClick();
    ASSERT_EQ(form->Count(), 1);
    EXPECT_EQ(form->MText->Caption(), "Hello");
    EXPECT_EQ(form->CurrentBox(), TRect(0, 30, 160, 80));
}

TEST_F(Overlays, CancelAsksBeforeLeaving) {
    AnswerAsk(2);  // No: the window stays
    EXPECT_FALSE(form->CloseQuery());
    AnswerAsk(1);
    EXPECT_TRUE(form->CloseQuery());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("Are you sure you want to QUIT this Text"), std::string::npos) << asked[0];
}

TEST_F(Overlays, StylesAreSavedUnderAValidNameAndTheBuiltInOnesStay) {
    // The answers follow the loop in SaveStyleClick: the first name is refused for its space, the
    // warning is confirmed, and the second name is accepted.
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"two words"}));
    AnswerAsk(1);  // the invalid name warning
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"My_Style"}));
    form->SaveStyleClick();
    EXPECT_EQ(form->CBStyles->Caption(), "My_Style");
    EXPECT_TRUE(TOverlayStyleStore(form->StyleFile).Exists("My_Style"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Invalid Style setting name."), std::string::npos);

    form->CBStyles->SetItemIndex(1);
    AnswerAsk(1);
    form->RemoveStyleClick();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the question begins with the text.
    EXPECT_EQ(asked.back().rfind("You can NOT delete the DEFAULT style setting.|", 0), 0u) << asked.back();

    form->CBStyles->SetItemIndex(1);  // "<Business Cards>", replacing the current overlays
    AnswerAsk(1);
    form->StyleChosen();
    // Exactly 5, because answer 1 replaces the overlays. Adding would have kept the first text box
    // and given 6.
    EXPECT_EQ(form->Count(), 5);
    EXPECT_EQ(form->LastStyle(), "<Business Cards>");
}

// GoogleTest skips tests with the DISABLED_ prefix unless told to run them. This one saves a
// picture of the window for a person to look at, in the folder named by K7_SHOT_DIR, or in /tmp
// when that variable is not set.
TEST_F(Overlays, DISABLED_Look) {
    Open(640, 400);
    form->MText->SetCaption("Summer at the lake");
    form->StoreControls();
    form->SetCurrentBox({10, 10, 230, 60});
    form->RenderOverlays(false, false);
    form->AddOverlayClick();
    form->MText->SetCaption("Tolvaro");
    form->CBLocation->SetItemIndex(1);
    form->LocationChanged();
    form->Show();
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* shots = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(form->grab().save(
        QString::fromStdString(std::string(shots ? shots : "/tmp") + "/overlay_window.png")));
}

}  // namespace
}  // namespace editing
