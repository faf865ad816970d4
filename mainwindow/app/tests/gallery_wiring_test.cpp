// gallery_wiring_test.cpp — the main window's web-page command opens the gallery wizard over the
// folder and its files, once at a time, and unwiring empties the wizard's slots again.
#include <gtest/gtest.h>

#include "controls/xp/xp_group_box.h"
#include "database/engine/shared_notes_database.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/gallery_wizard_ui/gallery_wizard.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

class GalleryWiring : public ::testing::Test {
protected:
    void SetUp() override {
        database::DatabasePath = dir / "QX_Database";
        WireGallery(program);
    }
    void TearDown() override {
        UnwireGallery(program);
        ForgetEmptySlotNotes();
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
    }
    testing_support::TempDir dir;
    TProgram program{{"zarnell"}};
};

TEST_F(GalleryWiring, TheWebPageCommandOpensTheWizardOverTheFolder) {
    EXPECT_TRUE(FindSlot(HookCensus(), "PublishingHooks.ShowWebPage").filled);
    EXPECT_TRUE(FindSlot(HookCensus(), "GalleryWizardHooks.BurnCd").filled);
    const std::string folder = dir.MakeDir("photos");
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    std::string shownFolder;
    responder.Answer("TFZarnellWebPage", mrCancel, [&](TForm& form) {
        auto& wizard = dynamic_cast<publishing::TFZarnellWebPage&>(form);
        shownFolder = wizard.ECurrent->Text();
        EXPECT_EQ(publishing::FZarnellWebPage, &wizard);
    });
    mainwindow::PublishingHooks.ShowWebPage(folder, {folder + "a.jpg", folder + "b.jpg"});
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(publishing::FZarnellWebPage, nullptr);
    UnwireGallery(program);
    EXPECT_FALSE(FindSlot(HookCensus(), "PublishingHooks.ShowWebPage").filled);
    EXPECT_FALSE(FindSlot(HookCensus(), "GalleryWizardHooks.BurnCd").filled);
}

// The wizard's advanced mode is reached from the same command: the files step's "&Advanced",
// then the instructions' "&Next", which takes the new gallery's folder without a dialog.
TEST_F(GalleryWiring, TheAdvancedEditorIsReachedFromTheWebPageCommand) {
    const std::string folder = dir.MakeDir("photos");
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    bool reached = false, menusEnabled = false;
    responder.Answer("TFZarnellWebPage", mrCancel, [&](TForm& form) {
        auto& wizard = dynamic_cast<publishing::TFZarnellWebPage&>(form);
        responder.Answer("TMultiAskMenu", 1);  // "Please enter the TITLE ..."
        responder.Answer("TMultiAskMenu", 1);  // "+&Use Advanced Mode"
        responder.Answer("TMultiAskMenu", 1);  // "BEFORE you start ..."
        wizard.RGMode->SetItemIndex(0);
        wizard.ModeNextClick();
        wizard.RBNew->SetChecked(true);
        wizard.CBAdvanced->SetChecked(true);
        wizard.BFilesNext->Click();
        wizard.Advanced().BInstrNext->Click();
        reached = wizard.Advanced().Reached();
        menusEnabled = wizard.Advanced().MIFile->Enabled() && wizard.Advanced().MIOptions->Enabled();
    });
    mainwindow::PublishingHooks.ShowWebPage(folder, {});
    EXPECT_TRUE(reached);
    EXPECT_TRUE(menusEnabled);
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_TRUE(FindSlot(HookCensus(), "GalleryEditorHooks.StartProgram").filled);
    EXPECT_TRUE(FindSlot(HookCensus(), "GalleryEditorHooks.TextEditor").filled);
}

}  // namespace
}  // namespace app
