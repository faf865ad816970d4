// search_exclude_window_test.cpp — TFZarnellSearchExclude: its rows come from the store, the
// buttons ask and tell what the Part's texts say, and closing saves only what the user agreed to.
#include <gtest/gtest.h>

#include "controls/xp/xp_button.h"
#include "duplicates/exclusions_ui/search_exclude_window.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/registry.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

// Drives the window's public methods directly, without showing it, against a registry store kept
// in a temporary folder. A test queues the answers to the dialogs it expects, then calls the
// method that raises them. What was really saved is read back through a separate editor, so the
// window's own memory cannot pass for stored data. The teardown checks that no queued answer is
// left over.
class SearchExcludeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before a window or editor is made, since their Load reads the store.
        TRegistry::SetStoreFiles(dir_ / "registry.reg", dir_ / "machine.reg");
        // A failure the responder reports becomes a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        // An answer still waiting means that a dialog the test expected never appeared.
        EXPECT_EQ(responder.Pending(), 0u);
        TRegistry::SetStoreFiles("", "");
    }
    // Loads a new editor and flattens each row to one string, with " +" marking a row that covers
    // its sub-folders: "/photos/keep/" with the mark on reads "/photos/keep/ +".
    static std::vector<std::string> Stored(ExcludeList list) {
        SearchExcludeEditor e;
        e.Load();
        std::vector<std::string> out;
        for (const auto& r : e.Rows(list)) out.push_back(r.folder + (r.withSubFolders ? " +" : ""));
        return out;
    }
    testing_support::TempDir dir_;
    TModalResponder responder;
};

TEST_F(SearchExcludeWindow, ShowsTheStoredListsWithThePartsTexts) {
    TFZarnellSearchExclude w(nullptr);
    EXPECT_EQ(w.Caption(), "List of Folders to EXCLUDE or INCLUDE while searching for Duplicates");
    EXPECT_EQ(w.Label1->Caption(), kExcludeListCaption);
    EXPECT_EQ(w.Label2->Caption(), kIncludeListCaption);
    EXPECT_EQ(w.BAdd1->Caption(), "&Add New Folder");
    EXPECT_EQ(w.BExit->Caption(), "&Exit");
    EXPECT_TRUE(w.BExit->Default());
    EXPECT_TRUE(w.BExit->Cancel());
    // Compares the view with the editor rather than a fixed number, so the test does not depend on
    // how many default rows there are.
    EXPECT_EQ(w.ListView1->ItemCount(), static_cast<int>(w.Editor().Rows(ExcludeList::Exclusions).size()));
    EXPECT_GT(w.ListView1->ItemCount(), 0);
    EXPECT_TRUE(w.ListView1->Item(0).Checked);  // the defaults cover their sub-folders
    EXPECT_EQ(w.ListView2->ItemCount(), 0);
    w.CloseQuery();  // nothing changed: no question
}

TEST_F(SearchExcludeWindow, AddToggleAndSaveWhenAsked) {
    TFZarnellSearchExclude w(nullptr);
    // The answer is queued before the click because AddClick opens the folder dialog and waits for
    // its result.
    responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {"/photos/keep"}));
    w.AddClick(ExcludeList::Inclusions);
    ASSERT_EQ(w.ListView2->ItemCount(), 1);
    // The folder was picked without a final slash; the editor added it, and the view shows the
    // editor's text.
    EXPECT_EQ(w.ListView2->Item(0).Caption, "/photos/keep/");
    EXPECT_FALSE(w.ListView2->Item(0).Checked);
    // A new row starts unchecked, so one toggle turns the mark on, and it must then survive the
    // save.
    w.ToggleRow(ExcludeList::Inclusions, 0);
    EXPECT_TRUE(w.ListView2->Item(0).Checked);
    responder.Answer("TMultiAskMenu", 1);  // "Edited list...": Yes
    w.CloseQuery();
    EXPECT_EQ(Stored(ExcludeList::Inclusions), (std::vector<std::string>{"/photos/keep/ +"}));
}

TEST_F(SearchExcludeWindow, NoKeepsTheStoredLists) {
    TFZarnellSearchExclude w(nullptr);
    responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {"/photos/keep/"}));
    w.AddClick(ExcludeList::Inclusions);
    // The added row makes the lists differ from the store, so CloseQuery does ask; the No must
    // leave the stored list empty.
    responder.Answer("TMultiAskMenu", 2);  // No
    w.CloseQuery();
    EXPECT_TRUE(Stored(ExcludeList::Inclusions).empty());
}

TEST_F(SearchExcludeWindow, DeleteWithoutSelectionAndTheLimitSayWhy) {
    TFZarnellSearchExclude w(nullptr);
    responder.Answer("TMultiAskMenu", 1);  // "Please click on a folder to delete first!"
    w.DeleteClick(ExcludeList::Exclusions);
    const int before = w.ListView1->ItemCount();
    // With a row selected the same call must delete without a message, so no answer is queued for
    // it.
    w.ListView1->SetItemSelected(0, true);
    w.DeleteClick(ExcludeList::Exclusions);
    EXPECT_EQ(w.ListView1->ItemCount(), before - 1);

    // Adds straight to the editor until it refuses. The view is not refreshed meanwhile, so the
    // last check counts the editor's rows and not the view's items.
    while (w.Editor().AddFolder(ExcludeList::Exclusions, "/f/" + std::to_string(w.ListView1->ItemCount()))) {
    }
    // Two answers are needed, in this order: AddClick lets the user pick a folder before the
    // editor gets to refuse it.
    responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {"/too/many"}));
    responder.Answer("TMultiAskMenu", 1);  // the limit message
    w.AddClick(ExcludeList::Exclusions);
    EXPECT_EQ(static_cast<int>(w.Editor().Rows(ExcludeList::Exclusions).size()), kMaxFolderListEntries);
    responder.Answer("TMultiAskMenu", 2);  // do not save
    w.CloseQuery();
}

TEST_F(SearchExcludeWindow, EditingTakesTheExitKeysAwayUntilItEnds) {
    TFZarnellSearchExclude w(nullptr);
    w.EditBegins();
    EXPECT_FALSE(w.BExit->Default());
    EXPECT_FALSE(w.BExit->Cancel());
    // Row 0 exists because a new store starts with the default exclusions. Ending the edit must
    // both store the text and give the keys back.
    w.EditEnds(ExcludeList::Exclusions, 0, "/edited");
    EXPECT_TRUE(w.BExit->Default());
    EXPECT_TRUE(w.BExit->Cancel());
    EXPECT_EQ(w.ListView1->Item(0).Caption, "/edited/");
    responder.Answer("TMultiAskMenu", 2);
    w.CloseQuery();
}

TEST_F(SearchExcludeWindow, FailedSaveSaysSoAndKeepsTheOldLists) {
    TFZarnellSearchExclude w(nullptr);
    responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {"/photos/keep/"}));
    w.AddClick(ExcludeList::Inclusions);
    // The answers are used in the order the dialogs appear: first the save question, then the
    // report that saving failed.
    responder.Answer("TMultiAskMenu", 1);  // save
    responder.Answer("TMultiAskMenu", 1);  // the error message
    {
        // The write fault lasts only for this block, so it covers the save and is gone when the
        // stored lists are read back.
        ReplaceFaultScope fault(ReplaceStep::Write);
        w.CloseQuery();
    }
    EXPECT_TRUE(Stored(ExcludeList::Inclusions).empty());
}

}  // namespace
}  // namespace duplicates
