// attention_windows_test.cpp — the keyword list (the separator row, a full field, several keywords
// one after another) and the three row-click routes of the records-needing-attention window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "core/files/file_operation_hooks.h"
#include "core/ui/gauge_window.h"
#include "core/ui/window_controls.h"
#include "database/hold_ui/attention_windows.h"
#include "database/records_ui/batch_record_commands.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace database;

namespace {

constexpr const char* kAsk = "TMultiAskMenu";

struct Windows : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> asked, shownInMain, shownInSearch;
    bool searchOpen = false;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        core::MainWindowHooks.ShowFileInFolder = [this](const std::string& f) { shownInMain.push_back(f); };
        DatabaseSearchWindow.IsOpen = [this] { return searchOpen; };
        DatabaseSearchWindow.ShowRecordOfFile = [this](const std::string& f) { shownInSearch.push_back(f); };
    }
    void TearDown() override {
        EXPECT_EQ(responder.Pending(), 0u);
        core::MainWindowHooks.ShowFileInFolder = nullptr;
        DatabaseSearchWindow = {};
        ShowProblemRecordsHook = nullptr;
    }
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& f) { asked.push_back(f.Caption()); });
    }
};

TEST_F(Windows, KeywordSeparatorDisablesAddAndAFullFieldIsReported) {
    TFZarnellDatabaseKeywords w(nullptr);
    w.SetKeywordList({"beach", kKeywordSeparator, "sun", "family"});
    std::vector<std::string> added;
    w.AddKeywordCallback = [&](const std::string& k, std::string& error) {
        if (k == "family") {
            error = "Keywords: beach, sun, ...";
            return false;
        }
        added.push_back(k);
        return true;
    };
    w.OnShow(&w);
    EXPECT_EQ(w.ListBox1->ItemIndex(), 0);
    EXPECT_TRUE(w.BAdd->Enabled());
    w.ListBox1->SetItemIndex(1);
    w.ListBox1Click();
    EXPECT_FALSE(w.BAdd->Enabled());
    w.BAddClick();
    EXPECT_TRUE(added.empty()) << "the separator is never added";
    // Several keywords one after another; the full one is reported and the window goes on.
    for (int i : {0, 2}) {
        w.ListBox1->SetItemIndex(i);
        w.ListBox1Click();
        w.BAddClick();
    }
    Answer(1);
    w.ListBox1->SetItemIndex(3);
    w.BAddClick();
    EXPECT_EQ(added, (std::vector<std::string>{"beach", "sun"}));
    EXPECT_EQ(asked, std::vector<std::string>{"Keywords field FULL..."});
}

TEST_F(Windows, AttentionRowClickTakesOneOfThreeRoutes) {
    const std::vector<std::string> names = {"/home/me/Pics/IMG_0001.JPG", "/home/me/Pics/img_0002.jpg"};
    // The search window is open: it shows the record, the path as stored.
    {
        TFZarnellDatabaseHold w(nullptr);
        w.AddRecordNames(true, names);
        EXPECT_EQ(w.ListBox1->Items()[1], names[1]);
        searchOpen = true;
        w.RowClick(1);
        EXPECT_EQ(shownInSearch, std::vector<std::string>{names[1]});
        // Closed now: a list bound to it asks to be closed, and nothing is shown.
        searchOpen = false;
        Answer(1);
        w.RowClick(0);
        EXPECT_EQ(asked, std::vector<std::string>{"Information"});
        EXPECT_TRUE(shownInMain.empty());
    }
    // Not bound: the notice once, then the main window shows the file.
    {
        asked.clear();
        TFZarnellDatabaseHold w(nullptr);
        w.AddRecordNames(false, names);
        Answer(1);
        w.RowClick(0);
        w.RowClick(1);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(shownInMain, names);
    }
    // Generic: never the notice, always the main window, even with the search window open.
    {
        shownInMain.clear();
        searchOpen = true;
        TFZarnellDatabaseHold w(nullptr);
        w.SetGenericMode("BATCH: Problem records...");
        w.AddRecordNames(false, names);
        EXPECT_EQ(w.Caption(), "BATCH: Problem records...");
        w.RowClick(0);
        EXPECT_EQ(shownInMain, std::vector<std::string>{names[0]});
        EXPECT_EQ(shownInSearch.size(), 1u);
    }
}

TEST_F(Windows, ProblemRecordsHookOpensAWindowThatFreesItselfOnClose) {
    InstallProblemRecordsWindow();
    ASSERT_TRUE(ShowProblemRecordsHook);
    ShowProblemRecordsHook(true, {"/p/a.jpg"});
    TFZarnellDatabaseHold* shown = nullptr;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto* w = dynamic_cast<TFZarnellDatabaseHold*>(Application->Components(i))) shown = w;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->BoundToEditor);
    EXPECT_EQ(shown->ListBox1->Items()[0], "/p/a.jpg");
    shown->Close();
    Application->ProcessMessages();
}

TEST(Gauge, ProgressMeterHasItsText) {
    core::TFZarnellGauge g(nullptr);
    EXPECT_EQ(g.Caption(), "Progress meter");
    g.Gauge1->SetPosition(40);
    EXPECT_EQ(g.Gauge1->ShownPercent(), 40);
}

}  // namespace
