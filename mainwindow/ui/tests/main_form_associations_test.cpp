// main_form_associations_test.cpp — "Setup File Type Associations" in the Options menu: live once the
// file tools fill the window's slot, and the default-viewer check turned on again after an apply.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "core/files/file_tool_slots.h"
#include "core/settings/settings_store.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;

namespace {

// Checks that the associations menu item follows a global tool slot, and that the start-up check
// setting ends up matching what the slot reports. Both tests build a real window through Form(),
// on a folder with one listed file and with the settings in a temporary folder of their own. The
// second test fills the slot before it calls Form() and finds the item enabled straight after
// creation.
struct AssociationsCommand : ::testing::Test {
    TModalResponder responder;
    testing_support::TempDir settings;
    std::string folder;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        folder = QDir::tempPath().toStdString() + "/associations/";
        QDir().mkpath(QString::fromStdString(folder));
        std::ofstream(folder + "a.jpg") << "x";
    }
    // The slots are global: a lambda left here would outlive the test locals it captures by
    // reference.
    void TearDown() override { core::FileToolOperationHooks = {}; }
    TFZarnell1* Form() {
        MainFormStart start;
        start.parameters = {folder};
        start.settingsFolder = settings.Path();
        return CreateMainForm(std::move(start));
    }
};

}  // namespace

TEST_F(AssociationsCommand, DisabledUntilTheFileToolsFillTheWindow) {
    TFZarnell1* form = Form();
    EXPECT_FALSE(form->MenuItem("MSetupFileTypeAssociations")->Enabled());
    delete form;
}

TEST_F(AssociationsCommand, AnApplyTurnsTheStartUpCheckOnAgain) {
    for (bool applied : {false, true}) {
        SCOPED_TRACE(applied);
        int shown = 0;
        core::FileToolOperationHooks.ShowFileAssociations = [&] {
            ++shown;
            return applied;
        };
        // Both rounds share one settings folder, so each starts from false; a true at the end has
        // to come from this round.
        core::WriteDefaultCheckSetting(settings.Path(), false);
        TFZarnell1* form = Form();
        TMenuItem* item = form->MenuItem("MSetupFileTypeAssociations");
        EXPECT_TRUE(item->Enabled());
        item->Click();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(core::ReadDefaultCheckSetting(settings.Path()), applied);
        delete form;
    }
}
