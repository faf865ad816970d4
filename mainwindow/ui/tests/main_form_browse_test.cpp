// main_form_browse_test.cpp — the main window's browse menu (drive entries between their
// separators, the empty-drive message, the network scan and its closing message), the
// Quick Tools panel colour, the options command and the empty-list hint.
#include <gtest/gtest.h>

#include <QDir>

#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_panel.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/ui/main_form.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/ui/windows/options_window.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

struct Browse : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        form = CreateMainForm({});
    }
    void TearDown() override {
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    int IndexOfTag(int tag) {
        TMenuItem* m = form->PopupMenuBrowse->Items();
        for (int i = 0; i < m->Count(); ++i)
            if (m->Items(i)->Tag() == tag) return i;
        return -1;
    }
};

}  // namespace

TEST_F(Browse, DriveEntriesSitBetweenTheSeparatorsAndOpenTheirRoot) {
    const int first = IndexOfTag(998), last = IndexOfTag(999);
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    TMenuItem* menu = form->PopupMenuBrowse->Items();
    for (int i = first + 1; i < last; ++i) {
        EXPECT_EQ(menu->Items(i)->Tag(), i - first);
        EXPECT_EQ(menu->Items(i)->Caption().rfind("Drive ", 0), 0u) << menu->Items(i)->Caption();
    }
    std::string opened;
    form->OpenFolder = [&](const std::string& f) { opened = f; };
    TMenuItem entry(nullptr);
    entry.SetHint(QDir::tempPath().toStdString() + "/");
    form->DriveEntryClick(&entry);
    EXPECT_EQ(opened, entry.Hint());
}

TEST_F(Browse, ADriveWithoutMediaGivesTheMessageAndOpensNothing) {
    bool opened = false;
    form->OpenFolder = [&](const std::string&) { opened = true; };
    TMenuItem entry(nullptr);
    entry.SetHint("/media/no-such-cd/");
    responder.Answer("TMultiAskMenu", 1);
    form->DriveEntryClick(&entry);
    EXPECT_FALSE(opened);
    ASSERT_EQ(responder.Asked().size(), 1u);
}

TEST_F(Browse, NetworkScanEndsWithItsMessageAndEnablesTheList) {
    EXPECT_FALSE(form->MShowNetworkFolders->Enabled());
    responder.Answer("TMultiAskMenu", 1);  // "Network scanning is complete..."
    form->GetNetworkFoldersClick();
    EXPECT_TRUE(form->MShowNetworkFolders->Enabled());
    EXPECT_TRUE(form->Enabled());
}

TEST_F(Browse, QuickToolsPanelColourFollowsThePointerUnlessChecked) {
    const TColor hot = TColor(0x004080FF), cold = TColor(0x00204080);
    SendMessage(form, 0x421, 0, 1);
    EXPECT_EQ(form->PFeatures->Color(), hot);
    SendMessage(form, 0x421, 0, 0);
    EXPECT_EQ(form->PFeatures->Color(), cold);
    form->CBPFeatures->SetChecked(true);
    SendMessage(form, 0x421, 0, 0);
    EXPECT_EQ(form->PFeatures->Color(), hot);
}

TEST_F(Browse, OptionsCommandOpensTheOptionsWindowOnce) {
    form->MOptions->Click();
    ASSERT_NE(FZarnell3, nullptr);
    EXPECT_EQ(FZarnell3->EFontName->Text(), form->SubCaptionMemo1->Font().Name());
    delete FZarnell3;
}

TEST_F(Browse, AnEmptyStartFolderShowsTheBrowseHint) {
    delete form;
    const std::string empty = QDir::tempPath().toStdString() + "/empty-start/";
    QDir().mkpath(QString::fromStdString(empty));
    form = CreateMainForm({.parameters = {empty}});
    form->Show();
    for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    EXPECT_NE(controls::FindNoviceHint(21), nullptr);
    controls::ClearNoviceHintFlags(21);
}

TEST(MainFormRaw, DecodersGetTheCameraSettingsStoredForMakeAndModel) {
    const std::string folder = QDir::tempPath().toStdString() + "/raw-settings/";
    QDir().mkpath(QString::fromStdString(folder));
    core::TRawSettings stored{};
    stored.GammaValue = 0.6f;
    // This run's settings, where the RAW development window keeps them.
    ASSERT_TRUE(core::SaveRawSettings(core::RawSettingsFolder(), "CanonEOS 10D", stored));
    TFZarnell1* form = CreateMainForm({.settingsFolder = folder});
    core::TRawSettings asked{};
    form->RawSettingsRequest("/p/a.crw", "Canon", "EOS 10D", asked);
    EXPECT_FLOAT_EQ(asked.GammaValue, 0.6f);
    delete form;
}
