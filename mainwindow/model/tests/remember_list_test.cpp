// remember_list_test.cpp — the back and forward history: truncation by a new entry, the current
// entry added again, navigation that adds nothing, the pick menu, renames and removals, and what the
// three controls show.
#include <gtest/gtest.h>

#include "mainwindow/model/remember_list.h"

using namespace mainwindow;

namespace {

// Drives the history of viewed entries as a viewer would and checks its entries, current index and
// control states. The callbacks for a move note the target in loads and then call Add, as a real
// load would, so a history that recorded its own navigation would show extra entries. Each update
// overwrites controls, which therefore holds the latest state. The callbacks point to the fixture,
// and gtest makes a new one for each test, so no history carries over between tests.
struct History : ::testing::Test {
    TRememberList list;
    TRememberList::ControlState controls;
    std::vector<std::string> loads;

    void SetUp() override {
        list.OnUpdateControls = [this](const TRememberList::ControlState& s) { controls = s; };
        // A load caused by navigation adds its folder as any load does: recording keeps it out.
        list.OnBack = [this](const std::string& t) {
            loads.push_back(t);
            Add(t);
        };
        list.OnForward = list.OnBack;
    }
    void Add(const std::string& text) {
        bool b = false, f = false;
        list.Add(text, 0, 0, true, b, f);
    }
    bool Back() {
        std::string t;
        std::intptr_t o = 0;
        bool b = false, f = false;
        return list.GoBack(t, o, b, f);
    }
    bool Forward() {
        std::string t;
        std::intptr_t o = 0;
        bool b = false, f = false;
        return list.GoForward(t, o, b, f);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : list.Entries()) out.push_back(e.Text);
        return out;
    }
};

}  // namespace

TEST_F(History, BackTwiceThenANewFolderDropsTheForwardEntries) {
    for (const char* f : {"/a/", "/b/", "/c/", "/d/"}) Add(f);
    ASSERT_TRUE(Back());
    ASSERT_TRUE(Back());
    EXPECT_EQ(list.CurrentIndex(), 1);
    EXPECT_TRUE(controls.ForwardEnabled);
    EXPECT_EQ(loads, (std::vector<std::string>{"/c/", "/b/"}));
    // Navigation added nothing, though each load called Add.
    EXPECT_EQ(Texts().size(), 4u);
    // The current entry is /b/ at index 1, so /c/ and /d/ after it are dropped and /e/ becomes
    // index 2.
    Add("/e/");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/a/", "/b/", "/e/"}));
    EXPECT_EQ(list.CurrentIndex(), 2);
    EXPECT_FALSE(list.CanGoForward());
    EXPECT_FALSE(controls.ForwardEnabled);
    EXPECT_TRUE(controls.BackEnabled);
    EXPECT_TRUE(controls.PickEnabled);
    EXPECT_FALSE(Forward());
}

TEST_F(History, TheCurrentEntryAddsNothingAndCaseMakesAnotherFolder) {
    Add("/Photos/");
    Add("/Photos/");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(controls.PickEnabled);
    Add("/photos/");
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(History, WithoutTruncateTheNextEntryIsOverwrittenAndTheRestKept) {
    for (const char* f : {"/a/", "/b/", "/c/"}) Add(f);
    Back();
    Back();
    bool b = false, f = false;
    // The fourth argument turns truncation off: /x/ takes the place of /b/ at index 1 and /c/
    // stays, so forward is still possible. The 7 goes to the new entry and the 9 to /a/, the entry
    // being left.
    list.Add("/x/", 7, 9, false, b, f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/a/", "/x/", "/c/"}));
    EXPECT_EQ(list.Entries()[1].Object, 7);
    EXPECT_EQ(list.Entries()[0].Object, 9);
    EXPECT_TRUE(f);
}

TEST_F(History, HintsNameTheTargetOnlyWhenTheMoveIsPossible) {
    Add("/a/");
    Add("/b/");
    // The preset text shows that a hint call leaves its string alone when the move is impossible;
    // an empty string could not be told from one that was cleared.
    std::string back = "untouched", forward = "untouched";
    list.BackHint(back);
    list.ForwardHint(forward);
    EXPECT_EQ(back, "Go backwards in viewed list\r\r/a/");
    EXPECT_EQ(forward, "untouched");
    EXPECT_EQ(controls.BackHint, "Go backwards in viewed list");
    EXPECT_EQ(controls.PickHint, "Navigate viewed list quickly through a menu.");
}

TEST_F(History, ThePickMenuMarksTheCurrentEntryAndNavigatesWithoutAdding) {
    // The caption is what follows the last slash. Without a slash, rfind gives npos and npos + 1
    // wraps to 0, so the whole text would be used.
    list.OnCaption = [](const std::string& t) { return t.substr(t.rfind('/') + 1); };
    for (const char* f : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}) Add(f);
    const auto lines = list.BuildMenu();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].Caption, "b.jpg");
    EXPECT_EQ(lines[1].Tag, 1);
    EXPECT_FALSE(lines[1].Default);
    EXPECT_TRUE(lines[2].Default);
    // The click goes from index 2 straight to 0 with a single load, and recording is on again
    // afterwards, or later entries would not be added.
    list.MenuItemClick(0);
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"/p/a.jpg"}));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Recording());
}

TEST_F(History, RemoveEntriesKeepsTheCurrentEntryRight) {
    struct Case {
        const char* what;
        int current;
        std::vector<std::string> removed;
        std::vector<std::string> left;
        int currentAfter;
    };
    const std::vector<std::string> start{"/a/", "/b/", "/c/", "/d/"};
    for (const Case& c : {
             Case{"the current", 2, {"/c/"}, {"/a/", "/b/", "/d/"}, 1},
             Case{"the first while current", 0, {"/a/"}, {"/b/", "/c/", "/d/"}, 0},
             Case{"one before the current", 3, {"/b/"}, {"/a/", "/c/", "/d/"}, 2},
             Case{"one after the current", 1, {"/d/"}, {"/a/", "/b/", "/c/"}, 1},
             Case{"every entry", 2, start, {}, -1},
         }) {
        SCOPED_TRACE(c.what);
        list.Clear();
        for (const auto& s : start) Add(s);
        while (list.CurrentIndex() > c.current) list.MenuItemClick(c.current);
        loads.clear();
        // When the current entry goes, the one before it becomes current (2 to 1), or the new
        // first one if none stood before it (0 stays 0). Removing an earlier entry shifts the
        // index down, 3 to 2, and an emptied list gives -1.
        list.RemoveEntries(&c.removed, {});
        EXPECT_EQ(Texts(), c.left);
        EXPECT_EQ(list.CurrentIndex(), c.currentAfter);
        if (c.left.empty()) {
            EXPECT_FALSE(controls.BackEnabled);
            EXPECT_FALSE(controls.ForwardEnabled);
            EXPECT_FALSE(controls.PickEnabled);
        }
    }
    // One name alone.
    list.Clear();
    for (const auto& s : start) Add(s);
    list.RemoveEntries(nullptr, "/d/");
    EXPECT_EQ(list.CurrentIndex(), 2);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(History, ReplaceEntriesFollowsOneRenameOrAList) {
    for (const char* f : {"/a/", "/b/", "/c/"}) Add(f);
    list.ReplaceEntries(nullptr, nullptr, "/b/", "/B2/");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/a/", "/B2/", "/c/"}));
    // from and to are paired by position, and their order need not follow the history: /c/ becomes
    // /c2/ although it is listed first.
    const std::vector<std::string> from{"/c/", "/a/"}, to{"/c2/", "/a2/"};
    list.ReplaceEntries(&from, &to, {}, {});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"/a2/", "/B2/", "/c2/"}));
}
