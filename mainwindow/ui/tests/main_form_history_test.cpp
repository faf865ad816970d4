// main_form_history_test.cpp — the folder and file histories on the main window's buttons, the
// recent lists kept in the registry store, the recent-list entries and their clean-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "browser/list/cool_list_view.h"
#include "core/settings/program_key.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// Makes an empty folder under the temp directory and fills it with real 4 by 3 images, so the form
// has pictures it can load. Leftovers of an earlier run are removed first, as extra files would
// change what the form lists. The returned path ends in a slash, which lets tests append file
// names directly and compare it with CurrentFolder.
std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
    const std::string folder = QDir::tempPath().toStdString() + "/history-" + name + "/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    for (const auto& f : files) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(0xff336699);
        image.save(QString::fromStdString(folder + f));
    }
    return folder;
}

// Holds three folders, a, b and c, and the form under test. SetUp leaves the form null, so each
// test must call Create before it touches the form.
struct MainFormHistory : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    TFZarnell1* form = nullptr;
    std::string a, b, c;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        // The options object is global, so values left by an earlier test would otherwise leak
        // into this one.
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        a = MakeFolder("a", {"a1.png", "a2.png"});
        b = MakeFolder("b", {"b1.png"});
        c = MakeFolder("c", {"c1.png"});
    }
    void TearDown() override {
        // The form goes first, so failures reported while it is being destroyed are still counted
        // below. The call to front() is evaluated only when the list is not empty.
        delete form;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    void Create(const std::string& start) {
        form = CreateMainForm({.parameters = {start}, .settingsFolder = start});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        // Start-up finishes through posted messages. The limit of five rounds makes a start-up
        // that never ends fail the test's expectations instead of hanging it.
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    }
    void Open(const std::string& folder) {
        form->OpenPath(false, folder, "");
        // Delivers what the load has posted, so callers can check the result straight away.
        DeliverPostedMessages(form);
    }
    std::vector<std::string> Captions(TMenuItem* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->Count(); ++i) out.push_back(list->Items(i)->Caption());
        return out;
    }
};

}  // namespace

// Opening a, b and c gives three entries, and two steps back reach a with all three kept. One step
// forward stands on b, with c still ahead.
TEST_F(MainFormHistory, TheFolderButtonsGoBackAndForwardWithoutAddingAndANewFolderDropsForward) {
    Create(a);
    Open(b);
    Open(c);
    EXPECT_EQ(form->FolderHistory.Count(), 3);
    EXPECT_TRUE(form->BBackwards->Enabled());
    EXPECT_FALSE(form->BForwards->Enabled());
    form->BBackwardsClick();
    form->BBackwardsClick();
    EXPECT_EQ(form->Startup.CurrentFolder, a);
    EXPECT_EQ(form->FolderHistory.Count(), 3);
    EXPECT_TRUE(form->BForwards->Enabled());
    EXPECT_FALSE(form->BBackwards->Enabled());
    form->BForwardsClick();
    EXPECT_EQ(form->Startup.CurrentFolder, b);
    // The folder shown is the top of "Recently Viewed Folders".
    EXPECT_EQ(form->RecentHistory1->Items(0)->Caption(), b);
    Open(a);
    // Opening a from b drops c and appends a, giving a, b, a. The count is three again, although a
    // is also the oldest entry.
    EXPECT_EQ(form->FolderHistory.Count(), 3);
    EXPECT_FALSE(form->BForwards->Enabled());
    EXPECT_EQ(form->FolderHistory.Entries().back().Text, a);
}

TEST_F(MainFormHistory, ShownFilesGoIntoTheFileHistoryAndANewFolderClearsIt) {
    Create(a);
    form->ShowFile(a + "a1.png", 2);
    form->ShowFile(a + "a2.png", 2);
    DeliverPostedMessages(form);
    // Only a lower bound is checked, so a file shown during start-up may have its own entry.
    ASSERT_GE(form->FileHistory.Count(), 2);
    EXPECT_EQ(form->FileHistory.Entries().back().Text, a + "a2.png");
    form->BBackFileClick();
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, a + "a1.png");
    EXPECT_TRUE(form->BForeFile->Enabled());
    // The pick menu names the files; the current one is the bold item.
    responder.Answer("PopupMenu", TModalAnswer(1, {}, {"a2.png"}));
    form->BBackForeFile->Click();
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Viewer.CurrentFile, a + "a2.png");
    Open(b);
    // One entry is allowed because loading b may already show its first file.
    EXPECT_LE(form->FileHistory.Count(), 1);
}

TEST_F(MainFormHistory, TheRecentListsOutliveTheWindow) {
    Create(a);
    Open(b);
    form->AddToRecentFolders(c, form->RecentFolders1);
    TCloseAction action = caFree;
    form->FormClose(action);
    delete form;
    // Keeps TearDown from deleting the same form twice if Create stops before it assigns a new
    // one.
    form = nullptr;
    // A new run: the options object starts afresh as well.
    ProgramOptions() = T3();
    // Starting on c puts it above the stored b and a, hence the order c, b, a below.
    Create(c);
    EXPECT_EQ(form->RecentFolders1->Items(0)->Caption(), c);
    EXPECT_EQ(form->RecentHistory1->Items(0)->Caption(), c);
    EXPECT_EQ(form->RecentHistory1->Items(1)->Caption(), b);
    EXPECT_EQ(form->RecentHistory1->Items(2)->Caption(), a);
    // Unused entries are not shown.
    EXPECT_TRUE(form->RecentHistory1->Items(2)->Visible());
    EXPECT_FALSE(form->RecentHistory1->Items(19)->Visible());
}

TEST_F(MainFormHistory, APickedHistoryFolderLoadsAndTheCleanUpAnswersDoWhatTheySay) {
    Create(a);
    TMenuItem* list = form->RecentHistory1;
    const std::string gone1 = "/no/such/one/", gone2 = "/no/such/two/";
    const std::vector<std::string> start{b, gone1, core::kEntryNotUsed, c, gone2};
    // Rewrites the whole list before each pick, because a pick can move or clear entries. Slots
    // beyond the five start values get the unused mark.
    const auto fill = [&] {
        for (int i = 0; i < list->Count(); ++i)
            list->Items(i)->SetCaption(i < static_cast<int>(start.size()) ? start[static_cast<std::size_t>(i)]
                                                                          : std::string(core::kEntryNotUsed));
    };
    struct Case {
        const char* what;
        int answer;
        std::vector<std::string> first;
    };
    const std::string unused = core::kEntryNotUsed;
    // Each case picks gone1 at index 1 of b, gone1, unused, c, gone2. Answer 1 removes gone1 and
    // closes the gaps, so c and gone2 move up while the equally missing gone2 stays. Answer 2
    // changes nothing, not even the unused hole. Answer 3 removes gone2 as well.
    for (const Case& k : {Case{"Clear Entry", 1, {b, c, gone2, unused, unused}},
                          Case{"Keep Entry", 2, {b, gone1, unused, c, gone2}},
                          Case{"Clear ALL Invalids", 3, {b, c, unused, unused, unused}}}) {
        SCOPED_TRACE(k.what);
        fill();
        responder.Answer("TMultiAskMenu", k.answer);
        form->GoPickAHistory(list->Items(1));
        EXPECT_EQ(responder.Asked().back(), "TMultiAskMenu");
        const auto captions = Captions(list);
        EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 5), k.first);
    }
    // An existing folder loads, goes to the top, and the unused entry does nothing.
    fill();
    // Index 3 holds c in the refilled list, and that folder exists, so no question is queued for
    // it.
    form->GoPickAHistory(list->Items(3));
    DeliverPostedMessages(form);
    EXPECT_EQ(form->Startup.CurrentFolder, c);
    EXPECT_EQ(list->Items(0)->Caption(), c);
    form->GoPickAHistory(list->Items(19));
    EXPECT_EQ(form->Startup.CurrentFolder, c);
}
