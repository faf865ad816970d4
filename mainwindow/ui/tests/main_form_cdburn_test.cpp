// main_form_cdburn_test.cpp — "Burn CD-ROM" over recording fakes of the wizard and the burner: off
// without them; the wizard gets the folder, the music name and the tagged names; the burner gets
// the job's files with the start file; one wizard at a time; the disc's cache is deleted after.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/base/program_globals.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/tool_bar.h"

using namespace mainwindow;

namespace {

struct MainFormCdBurn : MainFormOnFolder {
    std::vector<std::string> wizardCalls;
    std::vector<std::vector<TCdDiscFile>> burns;
    TCdBurnJob job;
    bool accept = true;
    bool offAtStart = false;

    void SetUp() override {
        StartOn("cdburn-main", {"a.jpg", "b.jpg"}, false);
        offAtStart = !form->MenuItem("MCDBurn")->Enabled();
        PublishingHooks.RunCdBurnWizard = [this](const std::string& f, const std::string& music,
                                                 const std::vector<std::string>& tagged, TCdBurnJob& out) {
            std::string call = f + "|" + music;
            for (const std::string& t : tagged) call += "|" + t;
            wizardCalls.push_back(call);
            // A second "Burn CD-ROM" while the wizard is open is refused.
            responder.Answer("TMultiAskMenu", 1);
            form->RunCommand(Command::BurnCd);
            out = job;
            return accept;
        };
        PublishingHooks.ShowCdBurning = [this](const std::vector<TCdDiscFile>& files,
                                               const std::string& volume, bool, std::int64_t totalKB) {
            EXPECT_EQ(volume, "Holiday");
            EXPECT_EQ(totalKB, 1234);
            EXPECT_EQ(form->CdBurning, 1);
            burns.push_back(files);
        };
        form->RegisterAllCommands();
        job.volumeName = "Holiday";
        job.totalKB = 1234;
        job.mainFolder = folder;
        job.files = {folder + "a.jpg"};
    }
    void TearDown() override {
        PublishingHooks.RunCdBurnWizard = nullptr;
        PublishingHooks.ShowCdBurning = nullptr;
        MainFormOnFolder::TearDown();
    }
};

TEST_F(MainFormCdBurn, TheWizardsJobGoesToTheBurnerWithItsStartFile) {
    ASSERT_TRUE(form->MenuItem("MCDBurn")->Enabled());
    ASSERT_TRUE(form->ToolButton("TBBurnCD")->Enabled());
    form->LBFileNames->SetChecked(1, true);
    job.includeViewer = true;
    job.autoStart = true;
    job.slideDelay = 30;
    const std::string cache = core::GetTempFolder() + "ThumbsCache.thm";
    std::ofstream(cache) << "c";
    form->RunCommand(Command::BurnCd);

    EXPECT_EQ(wizardCalls, std::vector<std::string>{folder + "|Zarnell1.Wav|b.jpg"});
    ASSERT_EQ(burns.size(), 1u);
    std::vector<std::string> paths;
    for (const auto& f : burns[0]) paths.push_back(f.discPath);
    EXPECT_EQ(paths.front(), "/a.jpg");
    EXPECT_EQ(paths.back(), "/Autorun.INF");
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/ThumbsCache.thm"), paths.end());
    std::ifstream autorun(burns[0].back().source);
    std::string text((std::istreambuf_iterator<char>(autorun)), {});
    EXPECT_NE(text.find("DelaySeconds=30\r\nAutoPlay=1"), std::string::npos);
    // The cache was for that disc only; the guards are down again.
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_EQ(form->CdBurnGuard, 0);
    EXPECT_EQ(form->CdBurning, 0);
}

TEST_F(MainFormCdBurn, ACancelledWizardBurnsNothing) {
    accept = false;
    form->RunCommand(Command::BurnCd);
    EXPECT_EQ(wizardCalls.size(), 1u);
    EXPECT_TRUE(burns.empty());
    EXPECT_EQ(form->CdBurnGuard, 0);
}

TEST_F(MainFormCdBurn, OffWithoutTheWizard) {
    EXPECT_TRUE(offAtStart);
}

}  // namespace
