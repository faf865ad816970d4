// editors_wiring_test.cpp — an external editor started from the main window's "Edit Image with
// Editor #1" runs through the wired editor run, which calls the main window's own steps around the
// wait: the Quick Tools palette is disabled while the editor runs and enabled again afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>

#include "controls/hints/novice_hints.h"
#include "core/files/file_operation_hooks.h"
#include "filetools/editors/editor_settings.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

class EditorsWiring : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        mainwindow::ProgramOptions() = mainwindow::T3();
        WireEditors(program);
        // The editors come from the test, not from the settings file or the shell's viewers.
        mainwindow::FileToolWindows().LoadEditorMenu = nullptr;
        filetools::TEditorState& editors = filetools::EditorState();
        editors = {};
        editors.Types = filetools::EditorTypesFromMask("*.JPG;*.PNG");
        editors.Paths[0] = dir.Write("editor/run", "#!/bin/sh\nexit 0\n");
        ::chmod(editors.Paths[0].c_str(), 0755);
        photo = dir / "photo.png";
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(0xff336699);
        ASSERT_TRUE(image.save(QString::fromStdString(photo)));
        form = mainwindow::StartMainWindowOn(dir / "");
    }
    void TearDown() override {
        delete form;
        controls::CloseAllNoviceHints();
        UnwireEditors(program);
        filetools::EditorState() = {};
        EXPECT_EQ(responder.Pending(), 0u);
    }
    TProgram program{{"zarnell"}};
    TModalResponder responder;
    testing_support::TempDir dir;
    std::string photo;
    mainwindow::TFZarnell1* form = nullptr;
};

TEST_F(EditorsWiring, TheQuickToolsPaletteIsOffWhileTheEditorRuns) {
    // Each change of the palette, with whether the window was enabled at that moment.
    std::vector<std::pair<bool, bool>> palette;
    form->EnableQuickToolsPalette = [&](bool on) { palette.emplace_back(on, form->Enabled()); };
    form->Viewer.CurrentFile = photo;
    responder.Answer("TMultiAskMenu", 2);  // "How to edit...": File On Disk
    responder.Answer("TMultiAskMenu", 1);  // "Editing file...": the overwrite warning
    form->EditWithEditorClick(1);
    // Both steps run inside the wait, while the window is disabled.
    EXPECT_EQ(palette, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}}));
    EXPECT_TRUE(form->Enabled());

    // Without a main window the run has no steps of its own to call.
    delete form;
    form = nullptr;
    EXPECT_FALSE(core::MainWindowHooks.OnBeforeEdit);
    EXPECT_FALSE(core::MainWindowHooks.OnAfterEdit);
}

}  // namespace
}  // namespace app
