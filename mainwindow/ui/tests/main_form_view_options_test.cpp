// main_form_view_options_test.cpp — the RAW and PCD loading quality of the picture's menu: the checked
// item sets the next load's choice, and only the first change of a run asks about reloading.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "controls/help/popup_settings.h"
#include "controls/hints/novice_hints.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

// Each test runs against a fresh main window, driven through its menu items, commands and
// messages, while a responder stands in for whoever would answer the modal windows. SetUp routes
// the responder's failures into the test, resets the global options and builds the form over a
// temp folder. A test queues its answers before the action that opens a window. TearDown deletes
// the form and then expects no queued answer to be left over, so a window that did not open also
// fails the test.
struct ViewOptions : ::testing::Test {
    TModalResponder responder;
    TFZarnell1* form = nullptr;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        const std::string folder = QDir::tempPath().toStdString() + "/view_options/";
        QDir().mkpath(QString::fromStdString(folder));
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
    }
    void TearDown() override {
        delete form;
        EXPECT_EQ(responder.Pending(), 0u);
    }
};

}  // namespace

TEST_F(ViewOptions, TheItemsStartAtTheLoadChoices) {
    EXPECT_TRUE(form->MenuItem("MRawImagesQ1")->Checked());
    // The two menus start at opposite ends: the first RAW item is checked, but the third PCD one.
    EXPECT_TRUE(form->MenuItem("MPCDImagesQ3")->Checked());
    EXPECT_TRUE(form->MenuItem("MRawImagesQ2")->Enabled());
}

TEST_F(ViewOptions, QualityChangesAskAboutReloadingOnlyOncePerRun) {
    // One answer is queued for the three quality changes below, so the first change has to use it
    // up and the later two have to pass without a question.
    responder.Answer("TMultiAskMenu", 2);  // "-&Cancel"
    form->MenuItem("MRawImagesQ2")->Click();
    EXPECT_EQ(form->LoadChoices.rawQuality, 1);
    EXPECT_TRUE(form->MenuItem("MRawImagesQ2")->Checked());
    EXPECT_FALSE(form->MenuItem("MRawImagesQ1")->Checked());
    form->MenuItem("MRawImagesQ3")->Click();
    EXPECT_EQ(form->LoadChoices.rawQuality, 2);
    form->RunCommand(Command::PcdQuality1);
    // PCD items do not count up like the RAW ones: RAW Q2 and Q3 store 1 and 2, while PCD Q1
    // stores 2.
    EXPECT_EQ(form->LoadChoices.pcdSize, 2);
    EXPECT_TRUE(form->MenuItem("MPCDImagesQ1")->Checked());
    EXPECT_EQ(responder.Asked(), std::vector<std::string>{"TMultiAskMenu"});
}

TEST_F(ViewOptions, TheNoviceHintsAskTheMainWindowAndNoRepeatsHoldsUntilAReset) {
    ASSERT_TRUE(controls::OnNoviceHintQuery);
    controls::TPopupSettings p = controls::GetPopupSettings();
    p.NoviceMode = 1;  // "No Repeats"
    p.AllOff = false;
    controls::SetPopupSettings(p);
    // The query gets true and can only withdraw it, so a false result means that the handler
    // refused the hint.
    const auto mayShow = [](int number) {
        bool allowed = true;
        controls::OnNoviceHintQuery(allowed, number);
        return allowed;
    };
    EXPECT_TRUE(mayShow(57));
    // Marks hint 57 as shown, which under "No Repeats" makes the next query for it fail.
    controls::OnNoviceHintState(57, true);
    EXPECT_FALSE(mayShow(57));
    // Back to showing every hint clears the shown flags.
    p.NoviceMode = 0;
    controls::SetPopupSettings(p);
    p.NoviceMode = 1;
    controls::SetPopupSettings(p);
    EXPECT_TRUE(mayShow(57));
    // Every pop-up off: no hint at all.
    p.AllOff = true;
    controls::SetPopupSettings(p);
    // Hint 3 was not marked as shown, so this refusal can only come from AllOff.
    EXPECT_FALSE(mayShow(3));
    EXPECT_TRUE(form->CoolListView1->clvSimpleHints());
}

TEST_F(ViewOptions, ConfigurePopUpsOpensItsWindowOverTheLiveSettings) {
    EXPECT_TRUE(form->MenuItem("MConfigureTips")->Enabled());
    bool shown = false;
    // The callback runs only if the window really opens, and mrCancel then closes it again.
    responder.Answer("TFZarnellHints", mrCancel, [&](TForm&) { shown = true; });
    form->WMCommandMessage(1247);  // "WM_CONFIGURETIPS"
    EXPECT_TRUE(shown);
}
