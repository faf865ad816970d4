// exclusion_editor_test.cpp — the rows of the exclusion window: adding up to the limit, deleting,
// editing in place, and whether closing finds a change against the stored lists.
#include <gtest/gtest.h>

#include "duplicates/exclusions/exclusion_editor.h"
#include "platform/vcl/base/registry.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

// Runs the editor against a registry store in a temporary folder, so each test starts from the
// defaults and an empty inclusion list. SetUp must set the store files before Load, which reads
// them. The tests then change rows in memory and call Changed, which compares them with what is
// stored at that moment, so Save is what makes a difference disappear.
class ExcludeEditor : public ::testing::Test {
protected:
    void SetUp() override {
        TRegistry::SetStoreFiles(dir_ / "registry.reg", dir_ / "machine.reg");
        editor.Load();
    }
    void TearDown() override { TRegistry::SetStoreFiles("", ""); }
    testing_support::TempDir dir_;
    SearchExcludeEditor editor;
};

TEST_F(ExcludeEditor, DefaultsAloneAreNoChange) {
    // Six defaults have fixed places: two drive-relative trash folders, the user's trash, /tmp/,
    // /var/tmp/ and the cache folder. A TMPDIR elsewhere adds a seventh.
    EXPECT_GE(editor.Rows(ExcludeList::Exclusions).size(), 6u);
    EXPECT_TRUE(editor.Rows(ExcludeList::Inclusions).empty());
    EXPECT_FALSE(editor.Changed());
}

TEST_F(ExcludeEditor, AddDeleteEditAndMarksAreChanges) {
    ASSERT_TRUE(editor.AddFolder(ExcludeList::Inclusions, "/tmp/keep"));
    EXPECT_EQ(editor.Rows(ExcludeList::Inclusions).back(), (ExcludeRow{"/tmp/keep/", false}));
    EXPECT_TRUE(editor.Changed());
    ASSERT_TRUE(editor.Save().ok);
    // The rows are the same as before Save; the answer turns because the stored lists now hold
    // "/tmp/keep/".
    EXPECT_FALSE(editor.Changed());

    editor.SetWithSubFolders(ExcludeList::Inclusions, 0, true);
    EXPECT_TRUE(editor.Changed());
    // Setting the mark back gives no change, so Changed compares values and does not remember that
    // an edit took place.
    editor.SetWithSubFolders(ExcludeList::Inclusions, 0, false);
    EXPECT_FALSE(editor.Changed());

    editor.EditRow(ExcludeList::Inclusions, 0, "  /tmp/kept ");
    EXPECT_EQ(editor.Rows(ExcludeList::Inclusions)[0].folder, "/tmp/kept/");
    editor.EditRow(ExcludeList::Inclusions, 0, "   ");  // an empty edit leaves the row
    EXPECT_EQ(editor.Rows(ExcludeList::Inclusions)[0].folder, "/tmp/kept/");
    EXPECT_TRUE(editor.Changed());

    EXPECT_FALSE(editor.DeleteRow(ExcludeList::Inclusions, -1));  // nothing selected
    EXPECT_TRUE(editor.DeleteRow(ExcludeList::Inclusions, 0));
    EXPECT_TRUE(editor.Changed());  // the stored list still holds /tmp/keep/
}

TEST_F(ExcludeEditor, AtMost150Rows) {
    const std::size_t start = editor.Rows(ExcludeList::Exclusions).size();
    // The defaults count towards the limit: with 6 of them, 144 folders are added, numbered 6 to
    // 149.
    for (std::size_t i = start; i < kMaxFolderListEntries; ++i)
        ASSERT_TRUE(editor.AddFolder(ExcludeList::Exclusions, "/f/" + std::to_string(i)));
    EXPECT_FALSE(editor.AddFolder(ExcludeList::Exclusions, "/one/too/many"));
    EXPECT_EQ(editor.Rows(ExcludeList::Exclusions).size(), static_cast<std::size_t>(kMaxFolderListEntries));
    EXPECT_EQ(TooManyFoldersText(),
              "Too many folders specified. You are limited to 150 folders in the list!");
}

TEST_F(ExcludeEditor, DuplicateRowsCollectOnce) {
    ASSERT_TRUE(editor.AddFolder(ExcludeList::Inclusions, "/a/"));
    // The final "/" added here makes this row equal to the first, so the list has three rows while
    // Collect gives two folders. "/A/" sorts before "/a/" because capitals come first in an exact
    // comparison.
    ASSERT_TRUE(editor.AddFolder(ExcludeList::Inclusions, "/a"));
    ASSERT_TRUE(editor.AddFolder(ExcludeList::Inclusions, "/A/"));
    TStringList exclusions, inclusions;
    editor.Collect(exclusions, inclusions);
    EXPECT_EQ(inclusions.ToVector(), (std::vector<std::string>{"/A/", "/a/"}));  // two folders, each once
}

}  // namespace
}  // namespace duplicates
