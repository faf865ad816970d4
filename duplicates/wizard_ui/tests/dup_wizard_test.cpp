// dup_wizard_test.cpp — the wizard window driven through its buttons with scripted answers: the
// Twinseek path, "Advanced Users", Cancel and Esc, the option handlers shared with the finder
// window (hidden or shown), and a look at its pages.
#include <gtest/gtest.h>

#include <cstdlib>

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
    responder.Answer("TFZarnellDupWizard", 0, [&](TForm&) {
        Answer(1);  // "+&Twinseek"
        wizard->ExactClick();
        EXPECT_EQ(wizard->Page(), kWizardWherePage);
        EXPECT_EQ(wizard->LTitle->Caption(), "WHERE TO SEARCH:");
        for (int page : {kWizardExactTunePage, kWizardExactCameraPage, kWizardReadyPage}) {
            wizard->NextClick();
            EXPECT_EQ(wizard->Page(), page);
        }
        wizard->NextClick();
    });
    result = wizard->ShowModal();
    EXPECT_EQ(result, mrYes);
    const TSearchOptions o = wizard->Options();
    EXPECT_EQ(o.Where, TSearchScope::MyDocuments);
    EXPECT_EQ(o.How, TSearchHow::ExactCopies);
    EXPECT_EQ(o.Closeness, kExactMatch);
    EXPECT_FALSE(o.MatchBright);
    EXPECT_EQ(captions, std::vector<std::string>{"Pick option..."});
}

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
    TFZarnellDupWizard second(nullptr);
    second.AfterConstruction();
    responder.Answer("TFZarnellDupWizard", 0, [&](TForm&) {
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
    c.CBTagged->SetChecked(true);
    EXPECT_FALSE(c.CBTagged->Checked());
    c.TaggedCount = [] { return 2; };
    c.CBTagged->SetChecked(true);
    EXPECT_TRUE(c.CBTagged->Checked());
    // "Specific Folder" shows the folder edit and its button.
    c.RGWhere->SetItemIndex(static_cast<int>(TSearchScope::SpecificFolder));
    c.RGWhereClick();
    EXPECT_TRUE(c.ESelected->Visible() && c.BSelected->Visible());
    EXPECT_FALSE(c.CBDrivesList->Visible());
    EXPECT_TRUE(c.CBSubFolders->Enabled());
    c.RGWhere->SetItemIndex(static_cast<int>(TSearchScope::AllDrives));
    c.RGWhereClick();
    EXPECT_FALSE(c.CBSubFolders->Enabled());
    EXPECT_EQ(captions, std::vector<std::string>{"No tagged files..."});
}

TEST_F(Wizard, UncheckingSubFoldersWhileShownAsks) {
    responder.Answer("TFZarnellDupWizard", mrCancel, [&](TForm&) {
        Answer(1);  // "Search Sub-Folders": checked again
        wizard->Controls.CBSubFolders->SetChecked(false);
        EXPECT_TRUE(wizard->Controls.CBSubFolders->Checked());
    });
    wizard->ShowModal();
    EXPECT_EQ(captions, std::vector<std::string>{"Search sub-folders unchecked..."});
}

TEST_F(Wizard, OptionsGoInAndOutUnchanged) {
    TSearchOptions o;
    o.Where = TSearchScope::SpecificDrives;
    o.Drives = {"/media/a/", "/media/b/"};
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
    EXPECT_EQ(wizard->Controls.CBDrivesList->Caption(), "/media/a/");
}

void SaveShot(TForm& form, const std::string& name) {
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* dir = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(
        form.grab().save(QString::fromStdString(std::string(dir ? dir : "/tmp") + "/" + name + ".png")));
}

TEST_F(Wizard, DISABLED_LookPages) {
    wizard->Show();
    SaveShot(*wizard, "dup_wizard_page1");
    Answer(2);
    wizard->NoviceClick();  // novice: page 2
    wizard->NextClick();
    SaveShot(*wizard, "dup_wizard_page3");
    for (int i = 0; i < 4; ++i) wizard->NextClick();
    SaveShot(*wizard, "dup_wizard_page7");
    wizard->Hide();
}

}  // namespace
}  // namespace duplicates
