// cache_options_window_test.cpp — the caching options window over a cache of its own and fake
// drives (folders with a scripted free space): the automatic drive stored without a check, the
// manual drive's room rule, the drive change that clears the cache, the slow drive listed in the
// test report, a user's files left alone, and the question at closing after a change.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "browser/cache/decoded_picture_cache.h"
#include "controls/xp/cool_track_bar.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/windows/cache_options_window.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace mainwindow {
namespace {

struct CacheWindow : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures, captions;
    testing_support::TempDir dir;
    std::shared_ptr<browser::TCacheFile> cache = std::make_shared<browser::TCacheFile>();
    std::string driveA, driveB;
    std::map<std::string, std::uint64_t> freeMB;
    TFZarnellCacheForm* window = nullptr;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        // Drives as the window lists them: one "/" at the end.
        driveA = os::WithSlash(dir.MakeDir("driveA"));
        driveB = os::WithSlash(dir.MakeDir("driveB"));
        freeMB = {{driveA, 5000}, {driveB, 5000}};
        window = new TFZarnellCacheForm(nullptr);
        window->AfterConstruction();
        window->Cache = cache;
        window->ListDrives = [this] { return std::vector<std::string>{driveA, driveB}; };
        window->DiskSpace = [this](const std::string& path, os::DiskSpace& space) {
            const auto it = freeMB.find(path);
            space.available = (it == freeMB.end() ? 5000 : it->second) << 20;
            return true;
        };
        window->Load();
    }
    void TearDown() override {
        delete window;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // The next question answered with button `n`, its caption noted.
    void Answer(int n) {
        responder.Answer("TMultiAskMenu", n, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
    void ChooseDrive(const std::string& drive) {
        window->CBDriveAuto->SetChecked(false);
        window->CBDrive->SetItemIndex(window->CBDrive->Items().IndexOf(drive));
    }
};

TEST_F(CacheWindow, ShowsTheCacheSettingsAndTheirLabels) {
    EXPECT_EQ(window->Caption(), "Image/Thumbnail Caching Options");
    EXPECT_TRUE(window->CBDriveAuto->Checked());
    EXPECT_EQ(window->CBDrive->Items().Count(), 2);
    cache->MaxCount = 500;
    cache->MinPixels = 0;
    window->Load();
    EXPECT_EQ(window->CTBFiles->ctbPosition(), 25);
    EXPECT_EQ(window->LFiles->Caption(), "500 Cached images");
    EXPECT_EQ(window->LMegaPixels->Caption(), "0MP image size   (Any Image Size)");
    EXPECT_EQ(window->LUsageFiles->Caption(), "0 files");
    EXPECT_NE(window->LThumbCache->Caption().find("MB used in "), std::string::npos);
}

TEST_F(CacheWindow, TheAutomaticDriveStoresTheLimitsWithoutACheck) {
    freeMB[driveA] = freeMB[driveB] = 1;  // no drive would pass a check
    window->CTBFiles->SetctbPosition(10);
    window->CTBSpace->SetctbPosition(8);
    window->CTBMegaPixels->SetctbPosition(0);
    Answer(2);  // stay open
    window->BApplyClick();
    EXPECT_EQ(captions, std::vector<std::string>{"Confirmation"});
    EXPECT_EQ(cache->MaxCount, 200);
    EXPECT_EQ(cache->FreeMarginMB, 320);
    EXPECT_EQ(cache->MinPixels, 0);
    EXPECT_TRUE(cache->ChosenFolder().empty());
    EXPECT_FALSE(window->Changed());
}

TEST_F(CacheWindow, AManualDriveNeedsRoomAboveTheMinimumAndItsChangeClearsTheCache) {
    window->CTBSpace->SetctbPosition(4);  // 160 MB kept free
    freeMB[driveB] = 259;
    ChooseDrive(driveB);
    Answer(1);  // "Drive full..."
    window->BApplyClick();
    EXPECT_EQ(captions, std::vector<std::string>{"Drive full..."});
    EXPECT_TRUE(cache->ChosenFolder().empty());

    captions.clear();
    freeMB[driveB] = 260;
    Answer(1);  // "Cache drive change..."
    Answer(2);  // stay open
    window->BApplyClick();
    EXPECT_EQ(captions, (std::vector<std::string>{"Cache drive change...", "Confirmation"}));
    EXPECT_EQ(cache->ChosenFolder(), driveB);
    EXPECT_EQ(cache->CacheFolder(), driveB + "Temp/" + cache->SubFolder + "/");
    // The probe left nothing behind on the drive.
    EXPECT_FALSE(std::filesystem::exists(driveB + "Temp"));
}

TEST_F(CacheWindow, ASlowDriveIsListedAsOverTheLimitAndAUsersFilesStay) {
    testing_support::WriteBytes(driveA + "dummy.txt", "a user's note");
    testing_support::WriteBytes(driveA + "TmpCache.tmp", "another");
    std::int64_t now = 0;
    window->NowMs = [&] { return now += 1000; };
    Answer(1);  // the test's notice
    Answer(1);  // the report
    window->BTestClick();
    ASSERT_EQ(window->LastTest.size(), 2u);
    EXPECT_EQ(window->LastTest[0].result, kDriveTooSlow);
    EXPECT_NE(DriveTestLines(window->LastTest).find(driveA + "   test time: ( >20 Seconds)"),
              std::string::npos);
    EXPECT_EQ(FastestDrive(window->LastTest), "?");
    EXPECT_EQ(testing_support::ReadText(driveA + "dummy.txt"), "a user's note");
    EXPECT_EQ(testing_support::ReadText(driveA + "TmpCache.tmp"), "another");
    EXPECT_FALSE(std::filesystem::exists(driveA + "Temp"));
    EXPECT_EQ(window->BTest->Caption(), "&Test Best Drive");
}

TEST_F(CacheWindow, ClosingAfterAChangeAsksAndSavesOnYes) {
    window->CTBFiles->SetctbPosition(40);
    EXPECT_TRUE(window->Changed());
    Answer(1);  // Yes: save
    EXPECT_TRUE(window->CloseQuery());
    EXPECT_EQ(captions, std::vector<std::string>{"Changed settings..."});
    EXPECT_EQ(cache->MaxCount, 800);
    EXPECT_FALSE(window->Changed());
}

// Not a test: saves a picture of the window (LOOK_DIR=folder, --gtest_also_run_disabled_tests).
TEST_F(CacheWindow, DISABLED_Look) {
    const char* out = std::getenv("LOOK_DIR");
    window->Show();
    window->grab().save(QString::fromStdString(std::string(out ? out : "/tmp") + "/cache_options.png"));
}

}  // namespace
}  // namespace mainwindow
