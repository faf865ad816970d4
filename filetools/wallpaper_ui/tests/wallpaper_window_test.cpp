// wallpaper_window_test.cpp — the wallpaper window: the boxes a small picture gets, Apply read
// back with gsettings from a key file, a desktop without a setting, and a data folder that
// cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/question_dialog.h"
#include "filetools/wallpaper_ui/wallpaper_window.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

// Drives the real wallpaper window against a private settings store and data folder, so the user's
// own desktop is not touched. Env swaps the environment variables and puts them back, the fixture
// builds an 800x600 picture, and the responder answers the dialogs that Apply opens. Answers have
// to be queued before Apply, which does not return while a dialog waits. Results are read from the
// written file, from gsettings and from the recorded dialog texts.
class Env {
public:
    void Set(const char* name, const std::optional<std::string>& value) {
        // Only the first Set of a name saves the old value, so setting it twice still restores
        // what was there before the test.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~Env() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

struct WallPaperWindow : ::testing::Test {
    // `dir` is declared before `env` and so destroyed after it: the variables stop pointing into
    // the folder before it goes.
    testing_support::TempDir dir;
    Env env;
    TModalResponder responder;
    std::vector<std::string> asked;
    TPicture picture;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        env.Set("GSETTINGS_BACKEND", "keyfile");
        env.Set("XDG_CONFIG_HOME", dir / "config");
        env.Set("XDG_DATA_HOME", dir / "data");
        // No session bus: the desktop portal is not there.
        env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir / "no-bus");
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(800, 600);
        b.Canvas().Brush().SetColor(RGB(200, 30, 30));
        b.Canvas().FillRect(TRect(0, 0, 800, 600));
        picture.Assign(&b);
    }
    // An answer left over means an expected dialog never opened, which fails the test.
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    // Queues one answer and records two entries when its dialog opens, the caption and then
    // "short|long". With n dialogs `asked` holds 2n entries, and the texts are at the odd indexes.
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& form) {
            asked.push_back(form.Caption());
            // The short and the long text (the dialog spaces out the slashes of paths to wrap them).
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&form))
                asked.push_back(ask->MAskShort->Caption() + "|" + ask->MAsk->Caption());
        });
    }
    static std::string Get(const char* key) {
        auto r = testing_support::RunTool("gsettings", {"get", "org.gnome.desktop.background", key});
        while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
        return r.out;
    }
    // Screen, desktop and colour are fixed before the picture goes in, so the boxes do not depend
    // on the machine running the test. The window gets a pointer to the fixture's picture, which
    // outlives it.
    void Prepare(TFZarnellWallPaper& w, TDesktopKind kind) {
        w.Screen = {1024, 768};
        w.Desktop = kind;
        w.DesktopColour = RGB(0, 0, 0);
        w.SetPicture(&picture);
    }
    std::string WallPaperFile() const { return dir / "data/Brontel/Tolvaro_WallPaper.BMP"; }
};

TEST_F(WallPaperWindow, SmallPictureIsEnlargedAndSetOnTheDesktop) {
    if (!testing_support::ToolAvailable("gsettings")) GTEST_SKIP() << "gsettings missing";
    TFZarnellWallPaper w(nullptr);
    Prepare(w, TDesktopKind::Gnome);
    EXPECT_TRUE(w.CBResize->Checked() && w.CBResize->Enabled());
    EXPECT_TRUE(w.CBDigital->Checked() && w.CBDigital->Enabled());
    EXPECT_TRUE(w.CBAspect->Checked());
    EXPECT_FALSE(w.CBAspect->Enabled());
    w.CBResize->SetChecked(false);
    EXPECT_FALSE(w.CBDigital->Enabled());
    w.CBResize->SetChecked(true);
    EXPECT_TRUE(w.CBDigital->Enabled());

    ASSERT_TRUE(w.Apply());
    TBitmap written;
    written.LoadFromFile(WallPaperFile());
    // Picture and screen are both 4:3, so growing by 1.28 fills 1024x768 exactly and leaves no
    // border.
    EXPECT_EQ(written.Width(), 1024);
    EXPECT_EQ(written.Height(), 768);
    EXPECT_EQ(Get("picture-uri"), "'file://" + WallPaperFile() + "'");
    EXPECT_EQ(Get("picture-options"), "'centered'");
}

TEST_F(WallPaperWindow, DesktopWithoutSettingIsToldPlainlyAndTheFileKept) {
    TFZarnellWallPaper w(nullptr);
    Prepare(w, TDesktopKind::Other);
    Answer(1);
    // Apply reports false because the desktop was not changed, even though the file has been
    // written by then. The message names the file so the user can set it by hand.
    EXPECT_FALSE(w.Apply());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("This desktop has no wallpaper setting"), std::string::npos);
    EXPECT_NE(asked[1].find("Tolvaro_WallPaper.BMP"), std::string::npos) << asked[1];
    EXPECT_TRUE(os::FileExists(WallPaperFile()));
}

TEST_F(WallPaperWindow, UnwritableDataFolderGivesTheErrorsAndSetsNothing) {
    if (!testing_support::ToolAvailable("gsettings")) GTEST_SKIP() << "gsettings missing";
    const std::string before = Get("picture-uri");
    // A plain file takes the name of the folder the wallpaper belongs in, so the folder cannot be
    // created and saving fails, whatever rights the user has.
    dir.Write("data/Brontel", "a file where the folder should be");
    TFZarnellWallPaper w(nullptr);
    Prepare(w, TDesktopKind::Gnome);
    Answer(1);  // "ERROR..."
    Answer(1);  // the system's text
    EXPECT_FALSE(w.Apply());
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0], "ERROR...");
    // Finding the text at position 0 means the message starts with it. The closing bar shows that
    // it is the whole short text.
    EXPECT_EQ(asked[1].rfind("There was an error in saving the Wall Paper file.|", 0), 0u) << asked[1];
    EXPECT_NE(asked[3].find("The Windows folder may be full since the file can NOT be saved!"),
              std::string::npos);
    // The setting must be as it was, so a failed save may not go on to the desktop step.
    EXPECT_EQ(Get("picture-uri"), before);
}

TEST_F(WallPaperWindow, DeepDisplayTurnsThe256ColourBoxOff) {
    TFZarnellWallPaper w(nullptr);
    // Neither Prepare nor a picture is needed, as the box is already off when the constructor
    // returns.
    EXPECT_FALSE(w.CB256->Enabled());
    EXPECT_FALSE(w.CB256->Checked());
}

// Not a check: saves the window as the user sees it, for a look by eye
// (run with --gtest_also_run_disabled_tests; K7_SHOT_DIR names the folder).
TEST_F(WallPaperWindow, DISABLED_LookForScreenshot) {
    const char* folder = std::getenv("K7_SHOT_DIR");
    const std::string out = folder ? std::string(folder) + "/" : QDir::tempPath().toStdString() + "/";
    TFZarnellWallPaper w(nullptr);
    Prepare(w, TDesktopKind::Other);
    w.RGStyleItems[2]->SetChecked(true);
    w.Show();
    // Lets the waiting show and paint events run, so the grab finds a finished window.
    Application->ProcessMessages();
    w.grab().save(QString::fromStdString(out + "wallpaper_window.png"));
}

}  // namespace
