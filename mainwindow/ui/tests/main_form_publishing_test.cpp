// main_form_publishing_test.cpp — the publishing commands over a recording fake: "Auto Web Page
// Gallery Creation" is off without its wizard, and hands the wizard the current folder and the
// files list.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "database/engine/shared_notes_database.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

struct MainFormPublishing : MainFormOnFolder {
    void SetUp() override { StartOn("publishing-main", {"a.jpg", "b.jpg"}, true); }
    void TearDown() override {
        PublishingHooks.ShowWebPage = nullptr;
        MainFormOnFolder::TearDown();
    }
};

}  // namespace

TEST_F(MainFormPublishing, TheWebGalleryWizardGetsTheFolderAndTheFilesList) {
    EXPECT_FALSE(form->MenuItem("AutoWebPageCreation1")->Enabled());

    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    PublishingHooks.ShowWebPage = [&](const std::string& shownFolder, const std::vector<std::string>& files) {
        calls.emplace_back(shownFolder, files);
    };
    form->RegisterAllCommands();
    ASSERT_TRUE(form->MenuItem("AutoWebPageCreation1")->Enabled());
    ASSERT_EQ(form->LBFileNames->Items().Count(), 2);
    form->RunCommand(Command::WebGallery);

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, form->Startup.CurrentFolder);
    EXPECT_EQ(calls[0].second, (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // The list is read again afterwards (the wizard may have copied pictures in).
    EXPECT_EQ(form->LBFileNames->Items().Count(), 2);
}
