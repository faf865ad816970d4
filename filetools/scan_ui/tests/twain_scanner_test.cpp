// twain_scanner_test.cpp — TTWAIN over SANE's "test" device: the chooser only at the first
// scan, the numbered names that never overwrite a file, the folder count, Cancel and a failed save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filetools/scan/tests/sane_test_config.h"
#include "filetools/scan_ui/twain_scanner.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace filetools;
using testing_support::ReadText;

namespace {

struct Twain : ::testing::Test {
    testing_support::SaneTestConfig sane;
    TModalResponder responder;
    std::string folder = os::WithSlash(sane.dir.MakeDir("scans"));

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    void ChooseFirstDevice() {
        responder.Answer("TFZarnellScanSource", mrOk, [](TForm& form) {
            auto& chooser = dynamic_cast<TFZarnellScanSource&>(form);
            ASSERT_GT(chooser.ListBox1->Count(), 0);
            chooser.ListBox1->SetItemIndex(0);
        });
    }
};

TEST_F(Twain, FirstScanAsksForTheSourceAndNamesNeverOverwrite) {
    const std::string one = sane.dir.Write("scans/~SCAN1.bmp", "mine");
    sane.dir.Write("scans/~SCAN2.bmp", "mine too");
    TTWAIN twain(nullptr, folder);
    twain.Options = {{"mode", "Color"}, {"resolution", "25"}};
    ChooseFirstDevice();
    TBitmap page;
    std::string file;
    ASSERT_EQ(twain.Acquire(nullptr, page, file), kScanSaved);
    EXPECT_EQ(file, folder + "~SCAN3.bmp");
    EXPECT_EQ(twain.ScanNumber(), 3);
    EXPECT_EQ(twain.TempScans(), 1);
    EXPECT_EQ(ReadText(one), "mine");
    TBitmap saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.Width(), page.Width());
    EXPECT_EQ(saved.Height(), page.Height());
    EXPECT_EQ(page.PixelFormat(), pf24bit);

    // The second scan asks nothing (the responder would fail on the chooser).
    ASSERT_EQ(twain.Acquire(nullptr, page, file), kScanSaved);
    EXPECT_EQ(file, folder + "~SCAN4.bmp");
    EXPECT_EQ(twain.TempScans(), 2);
}

TEST_F(Twain, AnotherFolderIsNotCountedAndAFailedSaveSaysSo) {
    const std::string other = os::WithSlash(sane.dir.MakeDir("elsewhere"));
    TTWAIN twain(nullptr, folder);
    twain.Options = {{"resolution", "25"}};
    twain.OnAskSaveFolder = [&](std::string& f) {
        EXPECT_EQ(f, folder);
        f = other;
    };
    ChooseFirstDevice();
    TBitmap page;
    std::string file;
    ASSERT_EQ(twain.Acquire(nullptr, page, file), kScanSaved);
    EXPECT_EQ(file, other + "~SCAN1.bmp");
    EXPECT_EQ(twain.TempScans(), 0);

    twain.OnSaveFile = [](const std::string&, const TBitmap&) { return false; };
    EXPECT_EQ(twain.Acquire(nullptr, page, file), kScanSaveFailed);
}

TEST_F(Twain, CancelGivesNoPageAndNoFile) {
    TTWAIN twain(nullptr, folder);
    twain.Options = {{"resolution", "600"}, {"read-delay", "yes"}};
    twain.WhileScanning = [](bool& cancel) { cancel = true; };
    ChooseFirstDevice();
    TBitmap page;
    std::string file;
    EXPECT_EQ(twain.Acquire(nullptr, page, file), kScanNoPage);
    EXPECT_TRUE(file.empty());
    EXPECT_FALSE(os::FileExists(folder + "~SCAN1.bmp"));
}

TEST_F(Twain, ChooserCancelledGivesNoPage) {
    TTWAIN twain(nullptr, folder);
    responder.Answer("TFZarnellScanSource", mrCancel);
    TBitmap page;
    std::string file;
    EXPECT_EQ(twain.Acquire(nullptr, page, file), kScanNoPage);
}

TEST(TempScans, DeletesOnlyTheScansOfTheFolder) {
    testing_support::TempDir dir;
    const std::string scans = dir.MakeDir("temp");
    for (const char* name :
         {"~SCAN1.bmp", "~SCAN22.BMP", "~SCAN.bmp", "~SCAN3.bmp.txt", "SCAN4.bmp", "~scan5.bmp"})
        dir.Write(std::string("temp/") + name, "x");
    dir.Write("temp/sub/~SCAN6.bmp", "x");
    EXPECT_EQ(DeleteTempScanFiles(scans), 3);  // ~SCAN1.bmp, ~SCAN22.BMP and ~SCAN.bmp
    for (const char* kept : {"~SCAN3.bmp.txt", "SCAN4.bmp", "~scan5.bmp", "sub/~SCAN6.bmp"})
        EXPECT_TRUE(os::FileExists(dir / (std::string("temp/") + kept))) << kept;
    EXPECT_FALSE(os::FileExists(dir / "temp/~SCAN1.bmp"));
    EXPECT_EQ(DeleteTempScanFiles(dir / "missing"), 0);
}

}  // namespace
