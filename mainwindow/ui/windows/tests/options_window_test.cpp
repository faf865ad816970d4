// options_window_test.cpp — the program options window on its own: controls loaded from the
// options, Apply / Undo / Revert through the buttons, the enable rules on the controls, the
// close question, the font dialog and the one-instance guard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/windows/options_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/font_dialog.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// Runs the options window against `live`, an options object of the test's own, by setting
// controls, clicking buttons and comparing the form with `live`. A fresh form is built for each
// test, and a modal responder holds the answers to dialogs, which have to be queued before the
// call that opens them. Afterwards the fixture deletes the form and expects no reported failure
// and no unused answer. A test that closes the window must therefore set `form` to null. The
// one-instance test does without the fixture, since it works on the program-wide options and
// window pointer.
struct OptionsWindow : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    T3 live;
    TFZarnell3* form = nullptr;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        form = new TFZarnell3(nullptr, live);
        form->AfterConstruction();
    }
    void TearDown() override {
        delete form;
        // The streamed part is evaluated only when the expectation fails, so `front()` is not
        // called on an empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
};

}  // namespace

TEST_F(OptionsWindow, ControlsShowTheOptions) {
    EXPECT_EQ(form->Caption(), "Program Options (Slide-Show & Others)");
    EXPECT_EQ(form->SEDelay->Value(), 5);
    EXPECT_EQ(form->CBSortOrder->Items().Count(), 19);
    EXPECT_EQ(form->CBSortOrder->ItemIndex(), 3);
    EXPECT_EQ(form->CBEffects->Items().Count(), 25);
    EXPECT_EQ(form->CBMarble->ItemIndex(), 1);
    EXPECT_EQ(form->EFontName->Text(), "Times New Roman");
    EXPECT_FALSE(form->BApply->Enabled());
    EXPECT_FALSE(form->BUndo->Enabled());
}

// The delay goes 5, 10, 20, 30, so three applies leave three undo steps. One undo returns to 20
// and the caption counts the two steps left.
TEST_F(OptionsWindow, ThreeAppliesThenUndoReadsUndo2) {
    for (int delay : {10, 20, 30}) {
        form->SEDelay->SetValue(delay);
        EXPECT_TRUE(form->BApply->Enabled());
        form->BApply->Click();
    }
    EXPECT_EQ(live.DelaySeconds, 30);
    EXPECT_EQ(form->BUndo->Caption(), "Undo 3");
    form->BUndo->Click();
    EXPECT_EQ(live.DelaySeconds, 20);
    EXPECT_EQ(form->SEDelay->Value(), 20);
    EXPECT_EQ(form->BUndo->Caption(), "Undo 2");
    // Revert jumps over the remaining step at 10 straight to the starting 5, and leaves nothing to
    // undo.
    form->BRevert->Click();
    EXPECT_EQ(live.DelaySeconds, 5);
    EXPECT_FALSE(form->BUndo->Enabled());
    EXPECT_FALSE(form->BRevert->Enabled());
}

TEST_F(OptionsWindow, ControlsFollowTheEnableRules) {
    form->CBActualSize->SetChecked(true);
    EXPECT_FALSE(form->CBEnlargeToFit->Enabled());
    EXPECT_FALSE(form->CBSmooth->Enabled());
    form->RGEffectsChoice->SetItemIndex(2);
    form->RGEffectsChoice->Click();
    EXPECT_FALSE(form->CBEffects->Enabled());
    form->CBSound->SetChecked(false);
    EXPECT_FALSE(form->CBSoundComplete->Enabled());
    // Unchecking first makes the next line a real change from off to on. That change switches the
    // sound box, unchecked above, back on, and its dependent box becomes enabled with it.
    form->CBVoiceClips->SetChecked(false);
    form->CBVoiceClips->SetChecked(true);
    EXPECT_TRUE(form->CBSound->Checked());
    EXPECT_TRUE(form->CBSoundComplete->Enabled());
    form->CBComments->SetChecked(false);  // disabled while auto size is on: the model keeps it
    // Turning auto size off restores the box from the model, so the unchecking done while it was
    // disabled leaves no trace.
    form->CBCommentsAutoSize->SetChecked(false);
    EXPECT_TRUE(form->CBComments->Checked());
    EXPECT_TRUE(form->CBComments->Enabled());
}

TEST_F(OptionsWindow, ClosingWithChangesAsksAndKeepsOrApplies) {
    form->Show();
    form->CBLooping->SetChecked(false);
    responder.Answer("TMultiAskMenu", 3);  // continue making changes
    form->Close();
    EXPECT_TRUE(form->Visible());
    // The edit is still only in the form; answer 3 keeps the window open and writes nothing to the
    // options.
    EXPECT_TRUE(live.Looping);
    responder.Answer("TMultiAskMenu", 1);  // apply and close
    // 27 is the Escape character. It leads to the same question as Close, this time answered with
    // apply.
    char esc = 27;
    form->OnKeyPress(form, esc);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(live.Looping);
    form = nullptr;  // freed on close
    // No event loop runs here, so the deferred deletion has to be flushed by hand for the form to
    // be freed within this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OptionsWindow, CancelClosesWithoutAsking) {
    form->Show();
    form->CBMusic->SetChecked(false);
    // No answer is queued, because Cancel is expected to drop the change without a question.
    form->BCancel->Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(live.Music);
    form = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OptionsWindow, FontDialogNameGoesIntoTheEdit) {
    form->Ports.commentFontName = [] { return std::string("Liberation Serif"); };
    responder.Answer("FontDialog", TModalAnswer(1, {}, {"Liberation Sans"}));
    form->FontClick();
    EXPECT_EQ(form->EFontName->Text(), "Liberation Sans");
    EXPECT_TRUE(form->BApply->Enabled());
    // Result 2 is a cancelled dialog, so the edit must keep the name from the first round.
    responder.Answer("FontDialog", TModalAnswer(2));
    form->FontClick();
    EXPECT_EQ(form->EFontName->Text(), "Liberation Sans");
    // Until this click the chosen name is only in the edit; Apply carries it into the options.
    form->BApply->Click();
    EXPECT_EQ(live.GetCommentFont(), "Liberation Sans");
}

TEST_F(OptionsWindow, HelpButtonsOpenTheirKeys) {
    std::vector<std::string> keys;
    form->Ports.showHelpTip = [&](const std::string& k) { keys.push_back(k); };
    for (TButton* b : {form->BHelpOptions, form->BHelpSlideShow, form->BHelpCool, form->BHelpViewComments,
                       form->BHelpBottom})
        b->Click();
    // Comparing whole lists also catches a key sent twice, left out or out of order.
    EXPECT_EQ(keys, (std::vector<std::string>{"options|zarnell", "options|1", "options|cool",
                                              "options|viewcomments", "options|bottom"}));
}

TEST(OptionsWindowOnce, SecondOpenIsRefusedWithTheMessage) {
    TModalResponder responder;
    std::vector<std::string> failures;
    responder.OnFailure = [&](const std::string& m) { failures.push_back(m); };
    // Set to true beforehand so that the check after opening proves that opening the window clears
    // it.
    ProgramOptions().SetRandomEffects(true);
    ShowOptionsWindow({});
    ASSERT_NE(FZarnell3, nullptr);
    EXPECT_FALSE(ProgramOptions().RandomEffects);
    TFZarnell3* first = FZarnell3;
    // Consumed by the message of the refused second open; the pending count below would stay at 1
    // if no message came.
    responder.Answer("TMultiAskMenu", 1);
    ShowOptionsWindow({});
    EXPECT_EQ(FZarnell3, first);
    EXPECT_EQ(responder.Pending(), 0u);
    delete FZarnell3;
    // The destructor must reset the global pointer, or the guard would go on seeing a window that
    // is gone.
    EXPECT_EQ(FZarnell3, nullptr);
    EXPECT_TRUE(failures.empty());
}

// With K7_GRAB_DIR set, the shown window is saved there as a picture to look at.
TEST_F(OptionsWindow, GrabWhenAsked) {
    const char* dir = std::getenv("K7_GRAB_DIR");
    // The skip returns from the test body at once, but the form is still deleted in TearDown.
    if (!dir) GTEST_SKIP() << "K7_GRAB_DIR not set";
    form->Show();
    // Runs the event loop for 50 ms so that pending show and layout events are handled before the
    // picture is taken.
    QTest::qWait(50);
    form->grab().save(QString::fromUtf8(dir) + "/options_window.png");
}
