// dup_wizard_test.cpp — the wizard window driven through its buttons with scripted answers: the
// Twinseek path, "Advanced Users", Cancel and Esc, the option handlers shared with the finder
// window (hidden or shown), and a look at its pages.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "duplicates/wizard_ui/dup_wizard.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

// Drives a real wizard window through its click methods, and in one test through mouse input, with
// the replies to modal dialogs queued beforehand in a TModalResponder. A reply has to be queued
// before the call that opens its dialog, because that call does not return until the dialog
// closes. Code that must run while the wizard is shown goes into the callback queued for the
// wizard itself. Answer also records the caption of each question, so that a test can check which
// ones came up, and TearDown fails a test that leaves a queued reply unused.
struct Wizard : ::testing::Test {
    TModalResponder responder;
    std::unique_ptr<TFZarnellDupWizard> wizard;
    std::vector<std::string> captions;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        wizard = std::make_unique<TFZarnellDupWizard>(nullptr);
        wizard->AfterConstruction();
    }
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
};

TEST_F(Wizard, TwinseekFinishesWithAnExactSearchOfTheDocuments) {
    int result = 0;
    // The reply is 0, so the mrYes expected below has to come from the wizard's own Finish.
    responder.Answer("TFZarnellDupWizard", 0, [&](TForm&) {
        Answer(1);  // "+&Twinseek"
        wizard->ExactClick();
        EXPECT_EQ(wizard->Page(), kWizardWherePage);
        EXPECT_EQ(wizard->LTitle->Caption(), "WHERE TO SEARCH:");
        // The exact path skips the novice pages: each of these three clicks must land on the next
        // page listed, and the fourth, on the ready page, ends the wizard.
        for (int page : {kWizardExactTunePage, kWizardExactCameraPage, kWizardReadyPage}) {
            wizard->NextClick();
            EXPECT_EQ(wizard->Page(), page);
        }
        wizard->NextClick();
    });
    result = wizard->ShowModal();
    EXPECT_EQ(result, mrYes);
    // Read after the modal loop has ended, as a caller would do it; the controls still hold the
    // options.
    const TSearchOptions o = wizard->Options();
    EXPECT_EQ(o.Where, TSearchScope::MyDocuments);
    EXPECT_EQ(o.How, TSearchHow::ExactCopies);
    EXPECT_EQ(o.Closeness, kExactMatch);
    EXPECT_FALSE(o.MatchBright);
    EXPECT_EQ(captions, std::vector<std::string>{"Pick option..."});
}

// The wizard stays hidden here, since the flow and its question do not depend on the window being
// shown. Answer 2 to the exact question must start the novice path, because the answer decides and
// not the button.
TEST_F(Wizard, NoviceFromTheTwinseekQuestion) {
    Answer(2);  // "Novice (Flexible Wizard)"
    wizard->ExactClick();
    EXPECT_EQ(wizard->Mode(), TWizardMode::Novice);
    EXPECT_EQ(wizard->Page(), kWizardIntroPage);
    EXPECT_EQ(wizard->Options().How, TSearchHow::Appearance);
    EXPECT_TRUE(wizard->BPrev->Enabled());
}

TEST_F(Wizard, AdvancedAndCancelEndIt) {
    responder.Answer("TFZarnellDupWizard", 0, [&](TForm&) { wizard->AdvancedClick(); });
    EXPECT_EQ(wizard->ShowModal(), mrNo);
    // A second window is needed because the flow of the first has already ended.
    TFZarnellDupWizard second(nullptr);
    second.AfterConstruction();
    responder.Answer("TFZarnellDupWizard", 0, [&](TForm&) {
        // The handler takes the key by reference and sets it to 0, so it needs a variable rather
        // than a constant.
        Word key = VK_ESCAPE;
        second.OnKeyDown(&second, key, 0);
    });
    EXPECT_EQ(second.ShowModal(), mrCancel);
}

TEST_F(Wizard, SharedHandlersAskOnlyWhileShown) {
    TSearchOptionControls& c = wizard->Controls;
    // Hidden: unchecking sub-folders asks nothing.
    c.CBSubFolders->SetChecked(false);
    EXPECT_TRUE(captions.empty());
    // No tagged files: "Compare Tagged" cannot stay checked.
    Answer(1);
    // TaggedCount is not set yet, which counts as no tagged files. The warning comes up although
    // the wizard is hidden, as this handler does not look at visibility.
    c.CBTagged->SetChecked(true);
    EXPECT_FALSE(c.CBTagged->Checked());
    // With two tagged files the handler returns before the warning, so no further reply is queued.
    c.TaggedCount = [] { return 2; };
    c.CBTagged->SetChecked(true);
    EXPECT_TRUE(c.CBTagged->Checked());
    // "Specific Folder" shows the folder edit and its button.
    c.RGWhere->SetItemIndex(static_cast<int>(TSearchScope::SpecificFolder));
    // Called by hand, so that the test does not depend on whether setting the index fires the
    // click.
    c.RGWhereClick();
    EXPECT_TRUE(c.ESelected->Visible() && c.BSelected->Visible());
    EXPECT_FALSE(c.CBDrivesList->Visible());
    EXPECT_TRUE(c.CBSubFolders->Enabled());
    c.RGWhere->SetItemIndex(static_cast<int>(TSearchScope::AllDrives));
    c.RGWhereClick();
    EXPECT_FALSE(c.CBSubFolders->Enabled());
    // One caption in all: the scope changes above opened no picker and asked nothing, because the
    // form is hidden.
    EXPECT_EQ(captions, std::vector<std::string>{"No tagged files..."});
}

TEST_F(Wizard, UncheckingSubFoldersWhileShownAsks) {
    // Here the reply is mrCancel, which closes the wizard once the callback has run; nothing
    // inside the callback ends it.
    responder.Answer("TFZarnellDupWizard", mrCancel, [&](TForm&) {
        Answer(1);  // "Search Sub-Folders": checked again
        // The question opens and is answered inside this call, so the box is already checked again
        // when the next line looks at it.
        wizard->Controls.CBSubFolders->SetChecked(false);
        EXPECT_TRUE(wizard->Controls.CBSubFolders->Checked());
    });
    wizard->ShowModal();
    EXPECT_EQ(captions, std::vector<std::string>{"Search sub-folders unchecked..."});
}

TEST_F(Wizard, OptionsGoInAndOutUnchanged) {
    TSearchOptions o;
    o.Where = TSearchScope::SpecificDrives;
    // Two drives, because the combo box shows only the first and both must still come back from
    // Options().
    o.Drives = {"/media/a/", "/media/b/"};
    // The folder has to survive the round trip even though the scope is "Specific Drives" and its
    // edit is hidden.
    o.CustomFolder = "/photos/";
    o.UseExclusions = true;
    o.How = TSearchHow::DateSize;
    o.Closeness = kLooseMatch;
    o.WrongTint = o.CloseSize = o.OnlyRotated = true;
    o.MatchBright = o.ExactNames = o.ExactExif = false;
    wizard->SetOptions(o, "Current Drive (/home/)");
    EXPECT_EQ(wizard->Options(), o);
    EXPECT_EQ(wizard->Controls.RGWhere->Items().Get(1), "Current Drive (/home/)");
    EXPECT_TRUE(wizard->Controls.BExclude->Enabled());
    // The caption of the combo box is its selected entry, which Write sets to the first drive.
    EXPECT_EQ(wizard->Controls.CBDrivesList->Caption(), "/media/a/");
}

void SaveShot(TForm& form, const std::string& name) {
    // Several rounds of message handling give pending layout and painting time to finish before
    // the window is captured.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    // Without K7_SHOT_DIR the pictures go to /tmp, for example /tmp/dup_wizard_page1.png.
    const char* dir = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(
        form.grab().save(QString::fromStdString(std::string(dir ? dir : "/tmp") + "/" + name + ".png")));
}

// Every scope choice clicked in the shown wizard, on the novice path's "WHERE TO SEARCH:" page,
// through the window system's input: none may end the program ("Specific Folder" once threw
// out of its click handler when it gave the wizard the focus back), and the folder picked for
// "Specific Folder" is the one the finished wizard searches.
TEST_F(Wizard, EveryScopeChoiceWorksWhileTheWizardIsShown) {
    // HOME must be set for this test. The path ends in a slash because it is compared as it stands
    // with the folder the wizard returns.
    const std::string folder = std::string(std::getenv("HOME")) + "/Scope photos/";
    std::filesystem::create_directories(folder);
    std::vector<std::string> asked;
    responder.Answer("TFZarnellDupWizard", 0, [&](TForm&) {
        Answer(2);  // "Novice (Flexible Wizard)"
        wizard->NoviceClick();
        // The novice path starts on the intro page, so one click leads to the scope page.
        wizard->NextClick();
        ASSERT_EQ(wizard->Page(), kWizardWherePage);
        controls::TxpRadioGroup* where = wizard->Controls.RGWhere;
        for (int item = 0; item < where->ButtonCount(); ++item) {
            SCOPED_TRACE(where->Items().Get(item));
            const auto scope = static_cast<TSearchScope>(item);
            // Replies are queued only for the scopes that open a dialog: one for the drive picker,
            // two for the folder (the browser, then the note that follows it). A reply too many
            // would show up in the Pending check after the click.
            if (scope == TSearchScope::SpecificDrives) responder.Answer("TFZarnellDriveList", mrCancel);
            if (scope == TSearchScope::SpecificFolder) {
                responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {folder}));
                Answer(1);  // "Selected folder..."
            }
            TControl* button = where->Buttons(item);
            // The click goes to the top-level window, so the centre of the radio button is first
            // mapped into the wizard's coordinates.
            QTest::mouseClick(wizard->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(wizard.get(), button->rect().center()));
            EXPECT_EQ(where->ItemIndex(), item);
            EXPECT_EQ(responder.Pending(), 0u);
            // The click, and any dialog it opened, must leave the wizard on screen and still in
            // its modal loop.
            EXPECT_TRUE(wizard->Visible() && wizard->Modal());
            const bool folderShown = scope == TSearchScope::SpecificFolder;
            EXPECT_EQ(wizard->Controls.BSelected->Visible(), folderShown);
            EXPECT_EQ(wizard->Controls.CBDrivesList->Visible(), scope == TSearchScope::SpecificDrives);
        }
        // Back to "Specific Folder" for the search, then on through the pages.
        responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {folder}));
        Answer(1);
        TControl* specific = where->Buttons(static_cast<int>(TSearchScope::SpecificFolder));
        QTest::mouseClick(wizard->windowHandle(), Qt::LeftButton, {},
                          specific->mapTo(wizard.get(), specific->rect().center()));
        // Goes on until the wizard sets a modal result. The limit of 12 clicks keeps a flow that
        // stops advancing from hanging the test.
        for (int i = 0; i < 12 && wizard->Modal() && wizard->ModalResult() == mrNone; ++i)
            wizard->NextClick();
    });
    EXPECT_EQ(wizard->ShowModal(), mrYes);
    const TSearchOptions o = wizard->Options();
    EXPECT_EQ(o.Where, TSearchScope::SpecificFolder);
    EXPECT_EQ(o.CustomFolder, folder);
}

// GoogleTest skips tests with the DISABLED_ prefix unless told to run them. This one makes
// pictures to look at and compares nothing.
TEST_F(Wizard, DISABLED_LookPages) {
    wizard->Show();
    SaveShot(*wizard, "dup_wizard_page1");
    Answer(2);
    wizard->NoviceClick();  // novice: page 2
    wizard->NextClick();
    SaveShot(*wizard, "dup_wizard_page3");
    // Four clicks from page 3 pass pages 4, 5 and 6 and stop on page 7.
    for (int i = 0; i < 4; ++i) wizard->NextClick();
    SaveShot(*wizard, "dup_wizard_page7");
    wizard->Hide();
}

}  // namespace
}  // namespace duplicates
