// long_name_dialog_test.cpp — the "Long File Name Problem" dialog: the proposal it opens with, its
// texts for files and folders, every answer with its confirmation scripted, the two name messages,
// and the name checks asking through it.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/disc/disc_name_checks.h"
#include "publishing/disc/disc_names.h"
#include "publishing/disc_ui/long_name_dialog.h"

using namespace publishing;

namespace {

// Drives the dialog through a scripted modal responder, which finds each form by its class name
// and works it in place of a user. OnDialog queues what to do with the dialog and Confirm queues
// the button for a question box, so both must be called before the step that opens the form.
// AskLongName then runs the dialog modally, and the tests compare its result, the returned name
// and the noted questions. The name counter is shared by the whole program, so the fixture resets
// it around each test to keep the numbers in proposals predictable.
constexpr const char* kDialog = "TFXPBurnMainLFN";
constexpr const char* kAsk = "TMultiAskMenu";

// 66 letters and ".jpg" make 70 characters, six over the limit of 64. The running alphabet makes a
// cut in the wrong place show up: the automatic name drops the 12 characters from index 29 to 40
// and puts the six of "_0000_" there.
std::string Seventy() {
    std::string name;
    for (int i = 0; i < 66; ++i) name += static_cast<char>('a' + i % 26);
    return name + ".jpg";
}

struct LongNameDialog : ::testing::Test {
    TModalResponder responder;
    // caption + "|" + short text of each question, in order (the question dialog shows each CR as
    // a line break, CR LF)
    std::vector<std::string> questions;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        SetDiscNameCounter(0);
    }
    void TearDown() override {
        // A scripted answer that was never used means that an expected dialog or question did not
        // open, so leftovers fail the test.
        EXPECT_EQ(responder.Pending(), 0u);
        SetDiscNameCounter(0);
    }
    // The next question gets button `button` (1-based); its caption and short text are noted.
    void Confirm(int button) {
        // The cast to TMultiAskMenu holds because the answer is queued under that class name.
        // Texts are noted when the box opens, so `questions` follows the order on screen.
        responder.Answer(kAsk, button, [this](TForm& f) {
            questions.push_back(f.Caption() + "|" +
                                static_cast<core::TMultiAskMenu&>(f).MAskShort->Caption());
        });
    }
    // The dialog's next showing: `act` works it as a user would.
    void OnDialog(std::function<void(TFXPBurnMainLFN&)> act) {
        // Button 0 is passed because `act` itself presses the button that ends the dialog. `act`
        // is captured by copy, since it runs later, inside ShowModal, after OnDialog has returned.
        responder.Answer(kDialog, 0, [act](TForm& f) { act(static_cast<TFXPBurnMainLFN&>(f)); });
    }
};

// Works on the dialogs without showing them: SetNames alone has to fill in the proposal and the
// texts.
TEST_F(LongNameDialog, OpensWithTheProposalAndTheKindsTexts) {
    TFXPBurnMainLFN file(nullptr);
    file.SetNames(Seventy(), "File");
    EXPECT_EQ(file.EName->Text(), Seventy());
    EXPECT_TRUE(file.EName->ReadOnly());
    EXPECT_EQ(file.ENewName->Text(), Seventy().substr(0, 29) + "_0000_" + Seventy().substr(41));
    EXPECT_EQ(file.ENewName->MaxLength(), 64);
    EXPECT_EQ(file.Caption(), "Long FILE Name Problem...");
    EXPECT_EQ(file.GroupBox1->Caption(), "Problem with FILE name");
    EXPECT_EQ(
        file.Label2->Caption(),
        "The following File must be renamed to be compatible with the naming conventions of your CD file "
        "system. ");
    EXPECT_EQ(
        file.Label1->Caption(),
        "FILE names must be at most 64 characters long. The FILE name can use any characters valid in a "
        "Windows long file name, and can include multiple periods. NOTE: YOU CAN NOT USE SEMICOLONS \";\"");
    EXPECT_EQ(file.GroupBox2->Caption(), "Valid Names");
    EXPECT_FALSE(file.BCancel->Visible());
    EXPECT_FALSE(file.BCancelAll->Visible());
    EXPECT_EQ(file.bAutoRename->Hint(), "Click burron to let us fix the filename for you.");

    TFXPBurnMainLFN folder(nullptr);
    // Nine characters fit, so the proposal is just the cleaned name without a counter number. That
    // is why Auto Rename gives the same "Trip_2024" again further down.
    folder.SetNames("Trip;2024", "Folder");
    EXPECT_EQ(folder.ENewName->Text(), "Trip_2024");
    EXPECT_EQ(folder.Caption(), "Long FOLDER Name Problem...");
    EXPECT_EQ(folder.GroupBox1->Caption(), "Problem with FOLDER name");
    // Revert gives the name back; Auto Rename makes a fresh proposal.
    folder.BRevert->Click();
    EXPECT_EQ(folder.ENewName->Text(), "Trip;2024");
    folder.bAutoRename->Click();
    EXPECT_EQ(folder.ENewName->Text(), "Trip_2024");
}

TEST_F(LongNameDialog, AcceptChangeReturnsTheTypedNameAfterTheConfirmation) {
    // The script runs inside AskLongName. Each Confirm comes before its click, because the click
    // opens the question at once and does not return until it is answered.
    OnDialog([this](TFXPBurnMainLFN& d) {
        d.ENewName->SetText("Beach.jpg");
        Confirm(2);  // No: the dialog stays
        d.BChange->Click();
        EXPECT_TRUE(d.Modal());
        Confirm(1);
        d.BChange->Click();
    });
    std::string name = Seventy();
    int decision = -1;
    EXPECT_EQ(AskLongName(name, decision, "File"), lnAccept);
    EXPECT_EQ(decision, lnAccept);
    EXPECT_EQ(name, "Beach.jpg");
    // Both clicks asked, the refused one as well, so two questions are noted.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(
        questions[0],
        "Rename file problems....|Renaming files may cause CD to not function as expected.\r\n\r\nAre you "
        "sure you want to RENAME?");
}

// The rename question comes before the name check, so each bad name takes two answers, one for the
// question and one for the message. With the good name at the end that makes 2 + 2 + 1 = 5
// questions, the messages at indexes 1 and 3.
TEST_F(LongNameDialog, BadNamesAreRefusedWithTheirMessage) {
    OnDialog([this](TFXPBurnMainLFN& d) {
        d.ENewName->SetText("a;b.jpg");
        Confirm(1);
        Confirm(1);  // the message's Ok
        d.BChange->Click();
        d.ENewName->SetText("");
        Confirm(1);
        Confirm(1);
        d.BChange->Click();
        EXPECT_TRUE(d.Modal());
        d.ENewName->SetText("ok.jpg");
        Confirm(1);
        d.BChange->Click();
    });
    std::string name = Seventy();
    int decision = -1;
    EXPECT_EQ(AskLongName(name, decision, "File"), lnAccept);
    EXPECT_EQ(name, "ok.jpg");
    ASSERT_EQ(questions.size(), 5u);
    EXPECT_EQ(questions[1], "Invalid name...|Your \"Change Name To:\" file name contains invalid letters.");
    EXPECT_EQ(questions[3], "Blank filename...|Your \"Change Name To:\" file name is BLANK.");
}

TEST_F(LongNameDialog, EveryAnswerHasItsResult) {
    struct Case {
        const char* label;
        // The cancel cases call CancelClick directly, since their buttons are hidden; the others
        // go through the real button and so test its wiring too.
        std::function<void(TFXPBurnMainLFN&)> press;
        int confirmButton;
        int result;
        const char* question;
    };
    const Case kCases[] = {
        {"auto rename all", [](TFXPBurnMainLFN& d) { d.BChangeAll->Click(); }, 1, lnAutoRenameAll,
         "Rename file problems...."},
        {"remove", [](TFXPBurnMainLFN& d) { d.bRemove->Click(); }, 1, lnRemove, "Removing filename..."},
        {"remove all", [](TFXPBurnMainLFN& d) { d.bRemoveAll->Click(); }, 1, lnRemoveAll,
         "Removing filename..."},
        // The cancel confirmation: any answer but "Rename" (button 1) confirms.
        {"cancel file", [](TFXPBurnMainLFN& d) { d.CancelClick(false); }, 2, lnKeep, "Need shorter name..."},
        {"cancel all", [](TFXPBurnMainLFN& d) { d.CancelClick(true); }, 2, lnKeepAll, "Need shorter name..."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        questions.clear();
        // Capturing the loop's case by reference works because AskLongName, called below in the
        // same round, runs the script before it returns.
        OnDialog([&](TFXPBurnMainLFN& d) {
            Confirm(c.confirmButton);
            c.press(d);
        });
        std::string name = Seventy();
        int decision = -1;
        EXPECT_EQ(AskLongName(name, decision, "Folder"), c.result);
        EXPECT_EQ(decision, c.result);
        ASSERT_EQ(questions.size(), 1u);
        // Only the caption, the part before "|", is compared; it tells which of the three
        // confirmations was asked.
        EXPECT_EQ(questions[0].substr(0, questions[0].find('|')), c.question);
    }
}

TEST_F(LongNameDialog, AutoRenameAllAnswersAFreshProposal) {
    OnDialog([this](TFXPBurnMainLFN& d) {
        Confirm(1);
        d.BChangeAll->Click();
    });
    std::string name = Seventy();
    int decision = -1;
    AskLongName(name, decision, "File");
    // The proposal on opening used 0000; the answer is made anew.
    EXPECT_EQ(name, Seventy().substr(0, 29) + "_0001_" + Seventy().substr(41));
}

TEST_F(LongNameDialog, TheDialogEndsOnlyWithAnAnswer) {
    OnDialog([this](TFXPBurnMainLFN& d) {
        Confirm(1);  // Rename rather than cancel: the dialog stays
        d.CancelClick(false);
        Word key = VK_ESCAPE;
        // The handler is called directly, with no answer set yet; neither it nor the Close() after
        // it may end the dialog.
        d.OnKeyDown(&d, key, {});
        d.Close();
        EXPECT_TRUE(d.Modal());
        Confirm(1);
        // The script has to finish with a real answer, or the modal loop inside AskLongName would
        // not end.
        d.bRemove->Click();
    });
    std::string name = "x;y";
    int decision = -1;
    EXPECT_EQ(AskLongName(name, decision, "File"), lnRemove);
}

// Joins the real file pass to the real dialog. Just one showing is scripted, for the picture: its
// .TXT has a name that is too long as well, but follows the picture to "Short.jpg.TXT" without a
// question. Orphan.TXT has no picture on the list and is dropped, as the last argument is false.
TEST_F(LongNameDialog, TheFilePassAsksThroughTheDialog) {
    TDiscList list;
    list.Add("/home/me/T/" + Seventy(), "/T/" + Seventy());
    list.Add("/home/me/T/" + Seventy() + ".TXT", "/T/" + Seventy() + ".TXT");
    list.Add("/home/me/T/Orphan.TXT", "/T/Orphan.TXT");
    OnDialog([this](TFXPBurnMainLFN& d) {
        d.ENewName->SetText("Short.jpg");
        Confirm(1);
        d.BChange->Click();
    });
    TDiscNameDecisions decisions;
    CheckFileNames(list, AskLongName, decisions, false);
    EXPECT_EQ(list.discPaths, (std::vector<std::string>{"/T/Short.jpg", "/T/Short.jpg.TXT"}));
}

// Shows the dialog for a look (--gtest_also_run_disabled_tests --gtest_filter=*Look*); with LOOK_PNG
// set it saves a picture of it there instead.
TEST(LongNameDialogLook, DISABLED_ShowsTheDialog) {
    TFXPBurnMainLFN d(nullptr);
    d.SetNames(Seventy(), "File");
    d.Show();
    // The dialog is not modal here, so messages are pumped by hand to let it lay out and paint
    // before the picture is taken.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    if (const char* png = std::getenv("LOOK_PNG")) {
        d.grab().save(png);
        return;
    }
    // 600 rounds of 50 ms keep the dialog on screen and usable for about 30 seconds.
    for (int i = 0; i < 600; ++i) {
        Application->ProcessMessages();
        QTest::qWait(50);
    }
}

}  // namespace
