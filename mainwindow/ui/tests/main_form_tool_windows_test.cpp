// main_form_tool_windows_test.cpp — the main window reaches its own tool windows: the caching
// options from its menu, the button-bar configuration (refused when running from removable
// media), the voice recorder for the current file, and the Quick Tools palette from its check
// box with the buttons of unbuilt commands disabled.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include <unistd.h>

#include "controls/xp/xp_check_radio.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "mainwindow/ui/windows/cache_options_window.h"
#include "mainwindow/ui/windows/quick_tools_palette.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

struct ToolWindows : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures, asked;
    TFZarnell1* form = nullptr;
    std::string folder;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        folder = QDir::tempPath().toStdString() + "/toolwindows/";
        QDir().mkpath(QString::fromStdString(folder));
        std::ofstream(folder + "a.jpg") << "x";
        form = CreateMainForm({.parameters = {folder}});
    }
    void TearDown() override {
        CloseQuickTools();
        if (TFZarnellCacheForm* w = OpenCachingOptions()) delete w;
        Application->ProcessMessages();
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    void Answer(const std::string& kind, int result) {
        responder.Answer(kind, result, [this](TForm& f) { asked.push_back(f.Caption()); });
    }
};

TEST_F(ToolWindows, TheCachingOptionsOpenFromTheirMenuOnce) {
    TMenuItem* item = form->MenuItem("MCache");
    ASSERT_TRUE(item->Enabled());
    item->Click();
    TFZarnellCacheForm* window = OpenCachingOptions();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    form->WMCommandMessage(1250);  // WM_CACHE: the same window again
    EXPECT_EQ(OpenCachingOptions(), window);
}

TEST_F(ToolWindows, TheButtonBarConfigurationIsRefusedFromRemovableMedia) {
    ASSERT_TRUE(form->MenuItem("MButtonBarConfigure")->Enabled());
    form->IsRemovablePath = [](const std::string&) { return true; };
    Answer("TMultiAskMenu", 1);
    form->MButtonBarConfigureClick();
    EXPECT_EQ(asked, std::vector<std::string>{"Information"});
    form->IsRemovablePath = [](const std::string&) { return false; };
    Answer("TFZarnellButtonBar", mrCancel);
    form->MButtonBarConfigureClick();
    EXPECT_EQ(asked.back(), "Button Bar Configuration");
}

TEST_F(ToolWindows, TheVoiceRecorderOpensForTheCurrentFile) {
    ASSERT_TRUE(form->MenuItem("RecordVoiceMemo2")->Enabled());
    form->Viewer.CurrentFile = folder + "a.jpg";
    Answer("TFZarnellRecord", mrCancel);
    form->RunCommand(Command::RecordVoiceMemo);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Record Voice Memo", 0), 0u);
}

TEST_F(ToolWindows, TheQuickToolsCheckBoxOpensAndClosesThePalette) {
    form->Show();
    form->CBPFeatures->SetChecked(true);
    TFZarnellFeaturesAll* palette = QuickToolsPalette();
    ASSERT_NE(palette, nullptr);
    for (const QuickToolButton& b : QuickToolButtons()) {
        if (b.name == "SBPreview") continue;
        EXPECT_EQ(palette->Button(b.name)->Enabled(), form->Commands.Has(b.command)) << b.name;
    }
    form->CBPFeatures->SetChecked(false);
    EXPECT_FALSE(QuickToolsExists());
    // Closing the palette itself unchecks the box.
    form->CBPFeatures->SetChecked(true);
    CloseQuickTools();
    EXPECT_FALSE(form->CBPFeatures->Checked());
}

}  // namespace

namespace {

// Not a test: shows the main window with the Quick Tools palette beside its files list for a look
// under a real X server (--gtest_also_run_disabled_tests --gtest_filter=*Look*).
TEST_F(ToolWindows, DISABLED_LookQuickToolsBesideTheFilesList) {
    form->Show();
    for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    form->CBPFeatures->SetChecked(true);
    for (int i = 0; i < 100; ++i) {
        Application->ProcessMessages();
        ::usleep(50000);
    }
}

}  // namespace
