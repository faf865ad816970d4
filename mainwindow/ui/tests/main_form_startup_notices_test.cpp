// main_form_startup_notices_test.cpp — what the main window's start tells the user: the colour
// depth warning of the first showing, the hints of the picture controls and of the scan line,
// novice hint 81 on a button bar without captions, and novice hint 102 on the slide show a CD
// starts by itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "core/desktop/display_metrics.h"
#include "core/settings/button_bar_layout.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

// Writes p0.png and p1.png, both 40 by 30, in the colours (0, 90, 200) and (60, 90, 200). The
// folder is removed first, so pictures from an earlier run cannot join the list. The returned path
// ends in a slash, and file names are appended to it directly.
std::string MakePictures(const std::string& name) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    for (int i = 0; i < 2; ++i) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(60 * i, 90, 200));
        image.save(QString::fromStdString(folder + "p" + std::to_string(i) + ".png"));
    }
    return folder;
}

// The form is not made in SetUp, because the tests start it with different parameters and two of
// them start several windows in a row. Prompts are recorded and answered with mrCancel, so no test
// waits for a user.
struct StartupNotices : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    std::vector<std::string> prompts;
    core::StandardPrompt previousPrompt;
    TFZarnell1* form = nullptr;
    std::string folder;

    static void SetUpTestSuite() { RegisterPictureFormatsOnce(); }
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        folder = MakePictures("startup-notices");
        // Setting a prompt hands back the one it replaces. It is kept for TearDown, because this
        // lambda captures the fixture and must not stay installed after the fixture is gone.
        previousPrompt =
            core::SetStandardPrompt([this](const std::string& text, std::uint8_t, std::uint16_t) {
                prompts.push_back(text);
                return mrCancel;
            });
    }
    void TearDown() override {
        // The tests that loop over cases leave form null after their own delete, hence the check.
        // A show may still be running here, as after the CD test, so it is paused before the
        // window goes.
        if (form) form->PauseShow();
        delete form;
        controls::CloseAllNoviceHints();
        // Hint flags and button bar options live outside the form and would outlast it. Both are
        // put back, so a hint shown or a bar saved by one test does not change what the next one
        // sees.
        for (int n : {81, 102}) controls::ClearNoviceHintFlags(n);
        core::SaveButtonBarOptions(core::ButtonBarOptions{});
        core::SetStandardPrompt(std::move(previousPrompt));
        // The message after the macro is evaluated only when the expectation fails, so front() is
        // not called on an empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    // Creates and shows one window, then delivers posted messages until the start-up reports its
    // end, for at most five rounds, so a start that hangs fails instead of looping. The final
    // ASSERT leaves only this helper; the calling test goes on.
    void Start(MainFormStart start) {
        ProgramOptions() = T3();  // each window starts on fresh options, as a run does
        form = CreateMainForm(std::move(start));
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        ASSERT_FALSE(form->Startup.StartupInProgress);
    }
};

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

}  // namespace

TEST_F(StartupNotices, ALowColourDepthIsWarnedAboutOnceWhenTheWindowFirstShows) {
    struct Case {
        int bits;
        std::size_t prompts;
    };
    // 8 and 4 bits must ask once, 16 and 24 bits must not ask at all.
    for (const Case c : {Case{8, 1}, Case{4, 1}, Case{16, 0}, Case{24, 0}}) {
        SCOPED_TRACE(c.bits);
        // The list belongs to the fixture and grows over the whole test, so each case empties it
        // before counting.
        prompts.clear();
        // The lambda holds c by reference. That works because the form is deleted before the loop
        // moves on to the next case.
        Start({.parameters = {folder}, .screenColorBits = [&] { return c.bits; }});
        ASSERT_EQ(prompts.size(), c.prompts);
        if (c.prompts == 1)
            EXPECT_TRUE(
                Contains(prompts[0], "Do you wish K7 - Tolvaro to change your video color mode now?") ||
                Contains(prompts[0], "Your VIDEO SETTINGS are not set to True-Color or High-Color."));
        form->Show();  // shown again: asked once a run
        EXPECT_EQ(prompts.size(), c.prompts);
        delete form;
        // Without this, TearDown would delete the same window a second time.
        form = nullptr;
    }
}

TEST_F(StartupNotices, ThePictureControlsAndTheScanLineExplainThemselves) {
    Start({.parameters = {folder}});
    // One text serves all three picture controls; \r is its line break.
    const std::string dblClick =
        "DBL-Click alternates between these viewing modes:\r   Zoom Mode\r   Resize-To-Fit\r   Shrink-To-Fit";
    EXPECT_EQ(form->ImageSourceLoaded->Hint(), dblClick);
    EXPECT_EQ(form->ScrollBox1->Hint(), dblClick);
    EXPECT_EQ(form->Image1->Hint(), dblClick);
    EXPECT_EQ(
        form->PScanning->Hint(),
        "Scanning image properties:\r  Image resolution (Width & Height)\r  Camera information like "
        "shutter speed, ISO, date taken, F-Stop etc...\r\rNOTE: You don't have to wait for this scan to "
        "complete before you start to use the program.");
    EXPECT_TRUE(form->PScanning->ShowHint());
}

TEST_F(StartupNotices, AButtonBarWithoutCaptionsIsPointedOutAndTwoRowsAloneAreNot) {
    struct Case {
        bool twoRows, captions, hinted;
    };
    // The hint follows the captions alone: two rows with captions give none, while one row or two
    // rows without captions both give it.
    for (const Case c : {Case{true, true, false}, Case{false, false, true}, Case{true, false, true}}) {
        // The trace reads as two digits, rows then captions: "01" is one row with captions, "10"
        // two rows without.
        SCOPED_TRACE(std::to_string(c.twoRows) + std::to_string(c.captions));
        // Saved before Start, since the hint is looked for as soon as the start-up has ended.
        core::SaveButtonBarOptions(c.twoRows, true, c.captions, false);
        Start({.parameters = {folder}});
        controls::TFFormHint* hint = controls::FindNoviceHint(81);
        ASSERT_EQ(hint != nullptr, c.hinted);
        if (hint) {
            EXPECT_TRUE(
                Contains(hint->HintText(),
                         "Your Button Bar is set for multiple rows, OR is set for NO captions.\r\rTIP: "
                         "These settings are not considered standard."));
            EXPECT_NE(hint->ActionButton(), nullptr);
        }
        delete form;
        form = nullptr;
        // The next case looks for hint 81 again. Its window must be closed and its flags cleared,
        // or the result would depend on the case before.
        controls::CloseAllNoviceHints();
        controls::ClearNoviceHintFlags(81);
    }
}

TEST_F(StartupNotices, TheSlideShowOfACdIsExplainedInBlueWhileItsTimerWaits) {
    // No folder parameter is given here; the pictures come from sampleFolder, and the two media
    // flags together bring on the automatic show.
    Start({.fromRemovableMedia = true, .autorunAutoPlay = true, .sampleFolder = folder});
    ASSERT_TRUE(form->Startup.AutoSlideShow);
    EXPECT_FALSE(form->Viewer.ShowStopped);  // the CD's autoplay started the show
    controls::TFFormHint* hint = controls::FindNoviceHint(102);
    ASSERT_NE(hint, nullptr);
    const std::string& text = hint->HintText();
    EXPECT_TRUE(Contains(text, "K7 - Tolvaro Slide Show."));
    EXPECT_TRUE(Contains(text, " To view the slide show in Full-Screen mode, click on the "));
    EXPECT_TRUE(Contains(text, " Slide Show button under the thumbnail strip."));
    EXPECT_EQ(hint->BoxBackground(), Application->HintColor());
    EXPECT_NE(hint->ActionButton(), nullptr);
    EXPECT_TRUE(form->Timer1->Enabled());  // running again once the hint is up
}

// The counterpart of the CD start: the same pictures, but named as a parameter and without the
// media flags, so the show stays stopped.
TEST_F(StartupNotices, AnOrdinaryStartShowsNoSlideShowHint) {
    Start({.parameters = {folder}});
    EXPECT_EQ(controls::FindNoviceHint(102), nullptr);
    EXPECT_TRUE(form->Viewer.ShowStopped);
}
