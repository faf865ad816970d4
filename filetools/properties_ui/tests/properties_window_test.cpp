// properties_window_test.cpp — "Image Properties" on a picture and on a shortcut to it, and the
// about box's texts from a program file with its VERSION file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/base/program_globals.h"
#include "core/ui/question_dialog.h"
#include "filetools/properties_ui/properties_window.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

// Checks both windows against files in a temporary folder, with modal windows answered by a
// responder instead of a user. Answers are queued before the call that opens a window, since that
// call blocks until the window closes. Texts of the question dialog are collected in "asked", and
// TearDown fails a test whose queued answers were not all used.
struct Properties : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::string> asked;
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        core::SupportedImageExtensions = "*.JPG;*.PNG;*.MOV;";
    }
    void TearDown() override {
        EXPECT_EQ(responder.Pending(), 0u);
        core::SupportedImageExtensions.clear();
    }
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& form) {
            // Only a real question dialog has these two labels; a form of another type is answered
            // but not recorded.
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&form))
                asked.push_back(ask->MAskShort->Caption() + "|" + ask->MAsk->Caption());
        });
    }
};

TEST_F(Properties, DescribesThePictureOrTheShortcutItself) {
    // 1,536,000 bytes are exactly 1500 * 1024, which gives the round 1,500K below. Taking away the
    // write permission afterwards is what makes the attribute text say ReadOnly.
    const std::string photo = dir.Write("pics/photo.jpg", std::string(1536000, 'x'));
    ::chmod(photo.c_str(), 0444);
    const std::string link = dir / "links/photo.jpg.lnk";
    dir.MakeDir("links");
    // The shortcut is a symbolic link whose own name ends in ".lnk", so the question appears while
    // the link still leads to the picture.
    ASSERT_EQ(::symlink(photo.c_str(), link.c_str()), 0);

    TFSlideProperties w(nullptr);
    responder.Answer("TFSlideProperties", mrOk);
    ShowFileProperties(w, photo, photo, 640, 480, "Camera: test");
    EXPECT_EQ(w.EName->Text(), "photo.jpg");
    EXPECT_EQ(w.EPath->Text(), dir / "pics/");
    EXPECT_EQ(w.LSize->Caption(), "1,500K Bytes (1,536,000 bytes )");
    EXPECT_EQ(w.LAttrib->Caption(), " - ReadOnly -");
    EXPECT_EQ(w.LWidth->Caption(), "640");
    EXPECT_TRUE(w.LWidth->Visible());
    EXPECT_NE(w.Memo1->Text().find("Camera: test"), std::string::npos);

    // The shortcut itself: its own name and folder, no picture size, the picture's camera text.
    TFSlideProperties s(nullptr);
    // Two answers are needed here, in the order the windows open: button 2 for the shortcut
    // itself, then the properties window.
    Answer(2);
    responder.Answer("TFSlideProperties", mrOk);
    ShowFileProperties(s, photo, link, 640, 480, "Camera: test");
    ASSERT_EQ(asked.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(asked[0].rfind("Selected file is a SHORTCUT file.|", 0), 0u);
    EXPECT_EQ(s.EName->Text(), "photo.jpg.lnk");
    EXPECT_EQ(s.EPath->Text(), dir / "links/");
    EXPECT_FALSE(s.LWidth->Visible());
    EXPECT_NE(s.Memo1->Text().find("Camera: test"), std::string::npos);
    ::chmod(photo.c_str(), 0644);
}

TEST_F(Properties, AboutBoxShowsVersionDateAndFolder) {
    const std::string program = dir.Write("bin/zarnell", "x");
    // The version is read from this file beside the program. Of its four numbers the last is not
    // displayed, and 5, 1 and 2 become 5.12.
    dir.Write("bin/VERSION", "5.1.2.0\n");
    TFZarnellAbout about(nullptr);
    about.FillFrom(program);
    EXPECT_EQ(about.LProgramAndVersion->Caption(), "K7 - Tolvaro 5.12");
    // Only the beginning is compared, because the date depends on when the test runs.
    EXPECT_EQ(about.LDate->Caption().rfind("Compiled: ", 0), 0u);
    EXPECT_EQ(about.ELocation->Text(), dir / "bin/");

    // Cleared whatever address the build has, so the click shows the message and opens no browser.
    about.WebAddress.clear();
    Answer(1);
    about.VisitClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("No web address is set"), std::string::npos);
}

}  // namespace
