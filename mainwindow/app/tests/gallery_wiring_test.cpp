// gallery_wiring_test.cpp — the main window's web-page command opens the gallery wizard over the
// folder and its files, once at a time, and unwiring empties the wizard's slots again.
#include <gtest/gtest.h>

#include "database/engine/shared_notes_database.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/publishing_slots.h"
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

}  // namespace
}  // namespace app
