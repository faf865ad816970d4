// twain_scanner_test.cpp — TTWAIN over SANE's "test" device: the chooser only at the first
// scan, the numbered names that never overwrite a file, the folder count, Cancel and a failed save.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

#include "filetools/scan/tests/sane_test_config.h"
#include "filetools/scan_ui/scan_settings_window.h"
#include "filetools/scan_ui/twain_scanner.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace filetools;
using testing_support::ReadText;

namespace {

// Runs whole scans through TTWAIN on SANE's test device, with a responder in place of the user at
// the modal windows. A test queues an answer by window class before it calls Acquire; a failure in
// the responder becomes a test failure, and TearDown checks that no queued answer is left over.
// `folder` plays the temporary folder and lies in the test's own directory, which is why it is
// declared after `sane`. The tests at the end need no device and check only file names and
// deletion.
struct Twain : ::testing::Test {
    testing_support::SaneTestConfig sane;
    TModalResponder responder;
    // Ends in a slash, so tests can append file names and compare whole paths.
    std::string folder = os::WithSlash(sane.dir.MakeDir("scans"));

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    // No settings window (the tests of that window turn it on), and a private settings file.
    void Quiet(TTWAIN& twain) {
        twain.AskSettings = false;
        twain.SettingsFile = sane.dir / "Scanner.ini";
    }
    // An answer still pending means that a window the test expected did not open.
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    void ChooseFirstDevice() {
        responder.Answer("TFZarnellScanSource", mrOk, [](TForm& form) {
            auto& chooser = dynamic_cast<TFZarnellScanSource&>(form);
            // On an empty list nothing could be selected, and SelectSource would treat that as a
            // cancel.
            ASSERT_GT(chooser.ListBox1->Count(), 0);
            chooser.ListBox1->SetItemIndex(0);
        });
    }
};

TEST_F(Twain, FirstScanAsksForTheSourceAndNamesNeverOverwrite) {
    // Numbers 1 and 2 are taken, so two attempts to create a file fail before ~SCAN3.bmp succeeds.
    const std::string one = sane.dir.Write("scans/~SCAN1.bmp", "mine");
    sane.dir.Write("scans/~SCAN2.bmp", "mine too");
    TTWAIN twain(nullptr, folder);
    Quiet(twain);
    twain.Options = {{"mode", "Color"}, {"resolution", "25"}};
    ChooseFirstDevice();
    TBitmap page;
    std::string file;
    ASSERT_EQ(twain.Acquire(nullptr, page, file), kScanSaved);
    EXPECT_EQ(file, folder + "~SCAN3.bmp");
    // The scan number counts the names tried, here three; TempScans counts scans, here one.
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
    // The number goes on from 3, so the first name tried is already free.
    EXPECT_EQ(file, folder + "~SCAN4.bmp");
    EXPECT_EQ(twain.TempScans(), 2);
}

TEST_F(Twain, AnotherFolderIsNotCountedAndAFailedSaveSaysSo) {
    const std::string other = os::WithSlash(sane.dir.MakeDir("elsewhere"));
    TTWAIN twain(nullptr, folder);
    Quiet(twain);
    twain.Options = {{"resolution", "25"}};
    // Acquire proposes its temporary folder and takes back whatever the callback leaves in the
    // string. A different folder switches it to dated PNG names and leaves TempScans at 0.
    twain.OnAskSaveFolder = [&](std::string& f) {
        EXPECT_EQ(f, folder);
        f = other;
    };
    ChooseFirstDevice();
    TBitmap page;
    std::string file;
    ASSERT_EQ(twain.Acquire(nullptr, page, file), kScanSaved);
    // Outside the temporary folder a scan is a PNG named after its time.
    ASSERT_EQ(file.rfind(other + "Scan ", 0), 0u) << file;
    // The pattern covers the whole name, so a clash suffix such as " (2)" would fail; the folder
    // is new and gives no cause for one.
    EXPECT_TRUE(QRegularExpression("^Scan \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.png$")
                    .match(QString::fromStdString(file.substr(other.size())))
                    .hasMatch())
        << file;
    // Loading the file again shows that it is a readable picture of the page's size and not just a
    // reserved name.
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(page.Width(), page.Height()));
    EXPECT_EQ(twain.TempScans(), 0);

    // The hook replaces the built-in writers. Its false makes Acquire delete the reserved file,
    // while `file` still holds the name that is looked up below.
    twain.OnSaveFile = [](const std::string&, const TBitmap&) { return false; };
    EXPECT_EQ(twain.Acquire(nullptr, page, file), kScanSaveFailed);
    EXPECT_FALSE(os::FileExists(file));  // no empty file left under the name
}

TEST_F(Twain, CancelGivesNoPageAndNoFile) {
    TTWAIN twain(nullptr, folder);
    Quiet(twain);
    // High resolution and the read delay draw the read out, so the cancel falls into a scan still
    // under way.
    twain.Options = {{"resolution", "600"}, {"read-delay", "yes"}};
    // Runs on every turn of the waiting loop, yet Acquire passes only one cancel on to the device.
    twain.WhileScanning = [](bool& cancel) { cancel = true; };
    ChooseFirstDevice();
    TBitmap page;
    std::string file;
    EXPECT_EQ(twain.Acquire(nullptr, page, file), kScanNoPage);
    EXPECT_TRUE(file.empty());
    // The cancel returns before a name is reserved, so not even an empty file appears.
    EXPECT_FALSE(os::FileExists(folder + "~SCAN1.bmp"));
}

TEST_F(Twain, ChooserCancelledGivesNoPage) {
    TTWAIN twain(nullptr, folder);
    Quiet(twain);
    // SelectSource then returns with no source set, and Acquire stops before opening a device.
    responder.Answer("TFZarnellScanSource", mrCancel);
    TBitmap page;
    std::string file;
    EXPECT_EQ(twain.Acquire(nullptr, page, file), kScanNoPage);
}

// The settings window stands for the device's own dialog: its values make the scan (the page is
// scanimage's at 300 dpi colour), the device keeps them for the next scan, and Cancel scans nothing.
TEST_F(Twain, TheSettingsWindowSetsTheScanAndIsRememberedPerDevice) {
    if (!testing_support::ToolAvailable("scanimage")) GTEST_SKIP() << "scanimage missing (sane-utils)";
    const std::string pictures = os::WithSlash(sane.dir.MakeDir("Pictures"));
    TTWAIN twain(nullptr, folder);
    // Set by hand because Quiet would also turn off the settings window this test is about.
    twain.SettingsFile = sane.dir / "Scanner.ini";
    // Leaving the temporary folder makes the file a PNG, which is lossless and can be compared
    // pixel by pixel.
    twain.OnAskSaveFolder = [&](std::string& f) { f = pictures; };
    twain.Options = {{"test-picture", "Color pattern"}};
    ChooseFirstDevice();
    // Filled while the window is open and checked once Acquire has returned.
    std::vector<std::string> offered;
    responder.Answer("TFZarnellScanSettings", mrOk, [&](TForm& form) {
        auto& w = dynamic_cast<TFZarnellScanSettings&>(form);
        for (const auto& [name, value] : w.Chosen()) offered.push_back(name);
        TComboBox* mode = w.ChoiceOf("mode");
        ASSERT_NE(mode, nullptr);
        mode->SetItemIndex(mode->Items().IndexOf("Color"));
        ASSERT_NE(w.EditOf("resolution"), nullptr);
        w.EditOf("resolution")->SetCaption("300");
        // Goes through the window's own check, so the OK asserted next comes from values that were
        // accepted.
        w.ScanClick();
        EXPECT_EQ(w.ModalResult(), mrOk);
    });
    TBitmap page;
    std::string file;
    ASSERT_EQ(twain.Acquire(nullptr, page, file), kScanSaved);
    for (const char* name : {"mode", "resolution", "tl-x", "tl-y", "br-x", "br-y"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end()) << name;
    ASSERT_EQ(file.rfind(pictures, 0), 0u) << file;

    // Neither depth nor scan area is passed, so an equal page also shows that the values the
    // window sent back left the default area as it was.
    const auto r =
        testing_support::RunTool("scanimage", {"-d", "test", "--format=pnm", "--resolution", "300", "--mode",
                                               "Color", "--test-picture", "Color pattern"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    testing_support::PnmPage reference;
    ASSERT_TRUE(testing_support::ParsePnm(r.out, reference));
    const QImage saved(QString::fromStdString(file));
    ASSERT_EQ(saved.width(), reference.width);
    ASSERT_EQ(saved.height(), reference.height);
    // The loop reads three samples for each pixel and would run past the end of a grey page.
    ASSERT_EQ(reference.channels, 3);
    int differing = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const QRgb p = saved.pixel(x, y);
            // In a page 100 pixels wide, pixel (5, 2) starts at (2 * 100 + 5) * 3 = 615.
            const std::size_t at = (std::size_t(y) * saved.width() + x) * 3;
            if (qRed(p) != reference.samples[at] || qGreen(p) != reference.samples[at + 1] ||
                qBlue(p) != reference.samples[at + 2])
                ++differing;
        }
    EXPECT_EQ(differing, 0);

    // The next scan offers what this device was scanned with; a bad value is refused in place.
    responder.Answer("TFZarnellScanSettings", mrCancel, [&](TForm& form) {
        auto& w = dynamic_cast<TFZarnellScanSettings&>(form);
        EXPECT_EQ(w.ChoiceOf("mode")->Caption(), "Color");
        EXPECT_EQ(w.EditOf("resolution")->Caption(), "300");
        w.EditOf("resolution")->SetCaption("99999");
        w.ScanClick();  // says so (the message answered below) and stays open
        EXPECT_NE(w.ModalResult(), mrOk);
    });
    // Queued before Acquire because the message opens inside it, while the settings window is
    // still being answered.
    responder.Answer("TMultiAskMenu", 1);
    std::string none;
    EXPECT_EQ(twain.Acquire(nullptr, page, none), kScanNoPage);
    EXPECT_TRUE(none.empty());
    // A cancelled window returns before anything is saved, so 99999 did not replace the kept 300.
    EXPECT_EQ(LoadScanSettings(twain.SettingsFile, twain.Source()).at("resolution"), "300");
}

TEST(ScanNames, DatedNamesCountUpOnAClash) {
    // The time is passed in as text, which keeps this check independent of the clock.
    EXPECT_EQ(DatedScanName("2026-12-18 10-04-05", 1), "Scan 2026-12-18 10-04-05.png");
    EXPECT_EQ(DatedScanName("2026-12-18 10-04-05", 2), "Scan 2026-12-18 10-04-05 (2).png");
}

TEST(TempScans, DeletesOnlyTheScansOfTheFolder) {
    testing_support::TempDir dir;
    const std::string scans = dir.MakeDir("temp");
    // Digits are not required and the extension may be in either case, so the first three match.
    // The others fail by a further extension, a missing tilde and a lower-case prefix.
    for (const char* name :
         {"~SCAN1.bmp", "~SCAN22.BMP", "~SCAN.bmp", "~SCAN3.bmp.txt", "SCAN4.bmp", "~scan5.bmp"})
        dir.Write(std::string("temp/") + name, "x");
    // A matching name in a subfolder stays, since the deletion does not descend.
    dir.Write("temp/sub/~SCAN6.bmp", "x");
    EXPECT_EQ(DeleteTempScanFiles(scans), 3);  // ~SCAN1.bmp, ~SCAN22.BMP and ~SCAN.bmp
    for (const char* kept : {"~SCAN3.bmp.txt", "SCAN4.bmp", "~scan5.bmp", "sub/~SCAN6.bmp"})
        EXPECT_TRUE(os::FileExists(dir / (std::string("temp/") + kept))) << kept;
    EXPECT_FALSE(os::FileExists(dir / "temp/~SCAN1.bmp"));
    // A folder that cannot be opened ends the walk before its first entry and counts as nothing
    // deleted.
    EXPECT_EQ(DeleteTempScanFiles(dir / "missing"), 0);
}

}  // namespace
