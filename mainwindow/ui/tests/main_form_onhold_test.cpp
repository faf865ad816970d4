// main_form_onhold_test.cpp — the main window and the photos-on-hold window: the command (menu,
// tool button, help tips' WM_ONHOLD) puts the current or the tagged files on hold, the main window
// lends its delete and drag out, and its close waits for the On-Hold window's own question.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "database/hold_ui/on_hold_window.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/main_form_fixture.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/tool_bar.h"

using namespace mainwindow;

namespace {

struct MainFormOnHold : MainFormOnFolder {
    void SetUp() override { StartOn("onhold-main", {"a.jpg", "b.jpg", "c.jpg"}, false); }
    void TearDown() override {
        delete database::FZarnellOnHold;  // clears the reference itself
        MainFormOnFolder::TearDown();
    }
    void Answer(int button) { responder.Answer("TMultiAskMenu", button); }
    std::vector<std::string> Held() {
        std::vector<std::string> names;
        if (!database::FZarnellOnHold) return names;
        const TStringList& list = database::FZarnellOnHold->CoolListView1->GetListData().Names;
        for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(MainFormOnHold, CurrentOrTaggedFilesGoOnHoldInOneWindow) {
    ASSERT_EQ(form->LBFileNames->Items().Count(), 3);
    EXPECT_TRUE(form->ToolButton("TBOnHold")->Enabled());
    EXPECT_TRUE(form->MenuItem("MOnHold")->Enabled());

    form->LBFileNames->SetItemIndex(1);
    EXPECT_TRUE(form->RunCommand(Command::OnHold));
    ASSERT_NE(database::FZarnellOnHold, nullptr);
    database::TFZarnellOnHold* window = database::FZarnellOnHold;
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(Held(), std::vector<std::string>{folder + "b.jpg"});
    EXPECT_TRUE(form->Enabled());

    form->LBFileNames->SetChecked(0, true);
    form->LBFileNames->SetChecked(2, true);
    Answer(3);  // "-&Cancel"
    form->RunCommand(Command::OnHold);
    EXPECT_EQ(Held().size(), 1u);
    Answer(2);  // "+&ALL Checked Files"
    form->RunCommand(Command::OnHold);
    EXPECT_EQ(Held(), (std::vector<std::string>{folder + "a.jpg", folder + "b.jpg", folder + "c.jpg"}));
    // The help tips' command message; the current file is held already.
    Answer(1);  // "&CURRENT File"
    form->WMCommandMessage(1254);
    EXPECT_EQ(database::FZarnellOnHold, window) << "one window at a time";
    EXPECT_EQ(Held().size(), 3u);
}

TEST_F(MainFormOnHold, TheMainWindowLendsItsDeleteAndDragOut) {
    EXPECT_TRUE(database::OnHoldHooks.DeleteFileList);
    EXPECT_TRUE(database::OnHoldHooks.PrepareThumbnailDragOut);
    delete form;
    form = nullptr;
    EXPECT_FALSE(database::OnHoldHooks.DeleteFileList);
    EXPECT_FALSE(database::OnHoldHooks.PrepareThumbnailDragOut);
}

TEST_F(MainFormOnHold, ClosingWaitsForTheOnHoldWindowsQuestion) {
    form->LBFileNames->SetChecked(0, true);
    form->LBFileNames->SetChecked(1, true);
    Answer(2);
    form->RunCommand(Command::OnHold);
    ASSERT_EQ(Held().size(), 2u);
    Answer(2);  // "-&Keep ON-Hold Open"
    EXPECT_FALSE(form->CloseQuery());
    EXPECT_TRUE(form->CloseRefused);
    Answer(1);  // "+&Close"
    EXPECT_TRUE(form->CloseQuery());
}
