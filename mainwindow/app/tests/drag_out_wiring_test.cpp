// drag_out_wiring_test.cpp — a drag out of the main window with a shortcut among its files asks the
// real "ShortCuts Or Real Files" window, in the words of a drop, and hands over what it chose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QImage>

#include "controls/xp/xp_button.h"
#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "filetools/rename_ui/shortcut_window.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

class DragOutWiring : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The shortcut question's slot as the file tools' wiring fills it (the rest of that wiring
        // would ask at start-up whether this is the default viewer).
        core::FileToolHooks.ShortCutsWindow = filetools::RunShortCutsWindow;
        mainwindow::ProgramOptions() = mainwindow::T3();
        photo = dir / "photo.jpg";
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(0xff336699);
        ASSERT_TRUE(image.save(QString::fromStdString(photo), nullptr, 90));
        link = dir / "photo.jpg.lnk";
        ASSERT_EQ(::symlink(photo.c_str(), link.c_str()), 0);
        form = mainwindow::StartMainWindowOn(dir / "");
    }
    void TearDown() override {
        delete form;
        core::FileToolHooks.ShortCutsWindow = nullptr;
        EXPECT_EQ(responder.Pending(), 0u);
    }
    TModalResponder responder;
    testing_support::TempDir dir;
    std::string photo, link;
    mainwindow::TFZarnell1* form = nullptr;
};

TEST_F(DragOutWiring, AShortcutDroppedOutAsksInTheWordsOfADrop) {
    responder.Answer("TMultiAskMenu", 1);  // "ShortCut / JPGConvert Options...": Normal Drop
    responder.Answer("TFZarnellShortCuts", mrOk, [](TForm& f) {
        auto& w = static_cast<filetools::TFZarnellShortCuts&>(f);
        EXPECT_EQ(w.Caption(), "ShortCuts Or Real Files");
        EXPECT_EQ(w.LRealCaption->Caption(), "How to Drop Real Files");
        EXPECT_EQ(w.LShortcutCaption->Caption(), "How to Drop SHORTCUT Files");
        EXPECT_EQ(w.RBReal[0]->Caption(), "Drop real files onto the destination");
        EXPECT_EQ(w.RBShortcut[0]->Caption(), "Drop SHORTCUTS onto the destination");
        EXPECT_EQ(w.RBShortcut[1]->Caption(), "Drop real files pointed to by shortcuts to destination");
        EXPECT_EQ(w.BContinue->Caption(), "Drop now");
        EXPECT_NE(w.LHeading->Caption().find("Drop File operation"), std::string::npos)
            << w.LHeading->Caption();
        // A single shortcut: nothing to choose for real files.
        EXPECT_FALSE(w.RGReal->Enabled());
        EXPECT_TRUE(w.RGShortcut->Enabled());
        EXPECT_EQ(
            w.SText2->Caption(),
            "DEFAULT SETTING:\rAll SHORTCUT files processed will be dropped as is with no conversion to "
            "a real file.");
        w.RBShortcut[1]->SetChecked(true);
    });
    std::vector<std::string> files{link};
    bool go = false;
    form->DropFilesOutside(files, false, go, false, form, false, true);
    EXPECT_TRUE(go);
    EXPECT_EQ(files, std::vector<std::string>{photo});  // the real file the shortcut points to
}

// "Make Dropped photos smaller" with "Keep Camera Information": the smaller copy carries the
// photo's EXIF tags (exiftool's list before and after); without it, none.
TEST_F(DragOutWiring, TheSmallerCopyKeepsTheCameraInformationWhenAsked) {
    if (!testing_support::ToolAvailable("exiftool")) GTEST_SKIP() << "exiftool is not installed";
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(0xff884422);
    const std::string camera = dir / "camera.jpg";
    ASSERT_TRUE(image.save(QString::fromStdString(camera), nullptr, 90));
    const auto set = testing_support::RunTool(
        "exiftool", {"-q", "-overwrite_original", "-Make=TestMaker", "-Model=Model 7", "-ExposureTime=1/250",
                     "-FNumber=5.6", "-DateTimeOriginal=2026:12:18 10:04:05", "-ExifImageWidth=640",
                     "-ExifImageHeight=480", camera});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const auto tags = [](const std::string& file) {
        return testing_support::RunTool("exiftool",
                                        {"-s", "-s", "-EXIF:Make", "-EXIF:Model", "-EXIF:ExposureTime",
                                         "-EXIF:FNumber", "-EXIF:DateTimeOriginal", file})
            .out;
    };
    const std::string before = tags(camera);
    ASSERT_NE(before.find("TestMaker"), std::string::npos) << before;
    // The program's own picture loading: the image cache behind the display routines.
    core::ProgramGlobalsScope globals;
    TProgram program{{"zarnell"}};
    WireImageCache(program);
    WirePictureDisplay(program);
    struct Case {
        const char* name;
        bool keep, maximumQuality;
    };
    for (const Case& c : {Case{"kept", true, false}, Case{"kept, maximum quality", true, true},
                          Case{"not kept", false, false}}) {
        SCOPED_TRACE(c.name);
        const std::string copy =
            form->ConvertDroppedPicture(camera, {320, 240, 80, c.maximumQuality, c.keep});
        ASSERT_FALSE(copy.empty());
        const QImage made(QString::fromStdString(copy));
        EXPECT_EQ(made.width(), 320);
        EXPECT_EQ(made.height(), 240);
        EXPECT_EQ(tags(copy), c.keep ? before : std::string());
        // A kept block tells the size of the smaller copy, not the photo's.
        const std::string size =
            testing_support::RunTool(
                "exiftool", {"-s", "-s", "-s", "-EXIF:ExifImageWidth", "-EXIF:ExifImageHeight", copy})
                .out;
        EXPECT_EQ(size, c.keep ? "320\n240\n" : std::string());
    }
    form->DeleteDragTemps();
    UnwireBrowser(program);
    ForgetEmptySlotNotes();
}

}  // namespace
}  // namespace app
