// exact_cleanup_window_test.cpp — TFZarnellDupExact on real files in a temporary tree, its questions
// answered by script: the protected page, manual clean with the similar sets, auto clean, revert,
// Apply into the session's trash with shortcuts to the kept file, the close questions and the
// previews through the preview slot (a recording fake).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "duplicates/cleanup_ui/exact_cleanup_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

namespace fs = std::filesystem;
// Drives the window by calling its click methods directly. Answers are queued before a call
// because the questions come up, and are answered, inside it. Open writes the pictures, fills the
// three parallel lists and builds the window; a typical test then leaves the protected page with
// BContinueClick, moves sets with BKeepClick or BAutoCleanClick and carries them out with
// BApplyClick. Each answered question adds its caption to `asked` and its short text to `texts`,
// with the introduction at index 0. TearDown expects no answer left over, so the number and order
// of Answer calls are part of what a test checks.
const char* const kAsk = "TMultiAskMenu";

class CleanupWindow : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The hook is a global and its lambda holds this fixture, so TearDown has to empty it
        // before the fixture goes away.
        ExactCleanupHooks.ShowImagePreview = [this](const std::string& file, const std::string& caption) {
            previews.push_back(file + " | " + caption);
        };
    }
    void TearDown() override {
        window.reset();
        controls::ShutdownNoviceHints();
        ExactCleanupHooks = {};
        // A question that was expected but never came leaves its answer queued and fails the test
        // here.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Sets of files (relative paths); every file a small picture of the same bytes.
    void Open(const std::vector<std::vector<std::string>>& sets) {
        TBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(4, 3);
        int group = 0;
        for (const auto& set : sets) {
            // Groups are numbered from 1 and the files of a set stay next to each other, as the
            // window requires. Two sets of two files give the groups 1, 1, 2, 2.
            ++group;
            for (const auto& f : set) {
                const std::string path = dir / f;
                fs::create_directories(fs::path(path).parent_path());
                // A path that already leads to a file is not written again. This matters for
                // linked/x.bmp, which exists as soon as a/x.bmp has been saved, because its folder
                // is a link to a/.
                if (!fs::exists(fs::symlink_status(path))) picture.SaveToFile(path);
                files.push_back(path);
                groups.push_back(group);
                sizes.push_back(static_cast<std::int64_t>(fs::file_size(path)));
            }
        }
        window = std::make_unique<TFZarnellDupExact>(nullptr, files, groups, sizes);
        // Set before StartUp so that a preview that can't be made does not raise an error question
        // nobody queued an answer for.
        window->ShowThumbnailErrors = false;
        Answer(1);  // the introduction
        window->StartUp();
    }
    // Answers the next question with `button`, noting its caption (and short text).
    void Answer(int button) {
        // The lambda runs when the question is shown, not here, so `asked` and `texts` follow the
        // order in which questions appear.
        responder.Answer(kAsk, TModalAnswer(button, [this](TForm& f) {
                             auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
                             asked.push_back(ask.Caption());
                             texts.push_back(ask.MAskShort->Caption());
                         }));
    }
    void Protect(const std::string& folder, TCheckBoxState state) {
        const auto& folders = window->ProtectedFolders();
        const auto it = std::find(folders.begin(), folders.end(), dir / folder);
        // A failed ASSERT leaves only this helper; the test goes on, but without indexing past the
        // end of the folder list. The folder must be given with its trailing slash, as in "p/".
        ASSERT_NE(it, folders.end()) << folder;
        window->LBProtected->SetState(static_cast<int>(it - folders.begin()), state);
    }
    // Selects the row of `file` in the un-cleaned list.
    void SelectUnclean(const std::string& file) {
        // Row i of the list is taken to be file i of the current set, so this works only on the
        // set pages while an un-cleaned set is current. The file selected here is the one
        // BKeepClick keeps.
        for (int i = 0; i < window->UncleanSide.List->ItemCount(); ++i)
            if (window->Unclean().SetFiles(*window->Unclean().CurrentSet())[static_cast<std::size_t>(i)] ==
                dir / file)
                return window->SelectRow(window->UncleanSide, i);
        ADD_FAILURE() << file << " not in the current set";
    }
    static std::string Trashed(const std::string& name) {
        return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/" + name;
    }
    // Looks at the last path component itself instead of following it, so a shortcut whose target
    // is gone still counts as existing.
    static bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::string> files, asked, texts, previews;
    std::vector<int> groups;
    std::vector<std::int64_t> sizes;
    // Declared last so that it is destroyed first: the window keeps a reference to `files`, which
    // must outlive it.
    std::unique_ptr<TFZarnellDupExact> window;
};

TEST_F(CleanupWindow, StartsOnTheProtectedPageWithEveryFolderOnce) {
    Open({{"b/1.bmp", "a/1.bmp"}, {"b/2.bmp", "A2/2.bmp"}});
    EXPECT_EQ(window->Caption(), "Remove Exact Duplicates You Don't Want Anymore");
    EXPECT_EQ(asked, (std::vector<std::string>{"Clean up duplicates by remove duplicates..."}));
    EXPECT_EQ(texts[0].substr(0, 58), "This function allows you to see all 2 sets of duplicates t");
    EXPECT_FALSE(window->OnSetPages());
    // The b/ folder occurs in both sets but is listed once. The order ignores case: by plain byte
    // order A2/ would come before a/.
    EXPECT_EQ(window->ProtectedFolders(), (std::vector<std::string>{dir / "a/", dir / "A2/", dir / "b/"}));
    EXPECT_TRUE(window->CBUseSC->Checked());
}

TEST_F(CleanupWindow, TheLegendBoxesRefuseClicks) {
    Open({{"a/1.bmp", "b/1.bmp"}});
    // Queued first because SetState itself sets off the refusal, which puts the box back to grayed
    // and asks the question.
    Answer(1);
    window->CB2->SetState(cbChecked);
    EXPECT_EQ(window->CB2->State(), cbGrayed);
    EXPECT_EQ(asked.back(), "Don't click these checkboxes...");
    EXPECT_EQ(texts.back(), "These checkboxes are not meant to be clicked on.");
}

TEST_F(CleanupWindow, ManualCleanFollowsSimilarSetsAndApplyLinksToTheKeptFile) {
    // Sets 1 and 3 both lie in a/ and b/, so keeping b/1.bmp makes set 3 the one similar set. Set
    // 2 lies in c/ and p/ and stays un-cleaned, which gives the counts of 1 and 2 below.
    Open({{"a/1.bmp", "b/1.bmp"}, {"c/3.bmp", "p/3.bmp"}, {"a/2.bmp", "b/2.bmp"}});
    Protect("p/", cbGrayed);
    window->BContinueClick();
    ASSERT_TRUE(window->OnSetPages());
    EXPECT_EQ(window->UncleanSide.SetLabel->Caption(), "Set 1 of 3");
    EXPECT_EQ(window->SelectedRow(window->UncleanSide), 0);  // the first row is selected
    SelectUnclean("b/1.bmp");
    Answer(1);  // "Auto Cleanup...": Yes
    Answer(1);  // the similar set too
    window->BKeepClick();
    EXPECT_EQ(asked[1], "Auto Cleanup...");
    EXPECT_EQ(asked[2], "There are other sets that can be cleaned...");
    EXPECT_EQ(texts[2].substr(0, 61), "The Automatic-Learning feature has found 1 similar set(s) tha");
    EXPECT_EQ(window->Unclean().SetCount(), 1);
    EXPECT_EQ(window->Clean().SetCount(), 2);
    EXPECT_EQ(window->LToBeRemoved->Caption(), "Files To-Be-Removed: 2");
    EXPECT_EQ(window->BKeep->Caption(), "&Cleanup Set #1");

    Answer(1);  // "Apply Changes now...": delete now
    Answer(1);  // "Please remember..."
    Answer(1);  // "Results Statistics..."
    window->BApplyClick();
    // Index 0 is the introduction, 1 and 2 came from BKeepClick, 3 is the Apply question, so the
    // reminder is 4 and the statistics 5.
    EXPECT_EQ(asked[4], "Please remember...");
    ASSERT_EQ(asked[5], "Results Statistics...");
    EXPECT_NE(texts[5].find("You have cleaned up 2 sets of duplicates."), std::string::npos);
    EXPECT_NE(texts[5].find("2 files were removed."), std::string::npos);
    for (const char* n : {"1", "2"}) {
        SCOPED_TRACE(n);
        const std::string removed = dir / ("a/" + std::string(n) + ".bmp");
        EXPECT_FALSE(fs::exists(removed));
        EXPECT_TRUE(fs::exists(Trashed(std::string(n) + ".bmp")));
        // The shortcut is a symbolic link named after the removed file with .LNK added:
        // a/1.bmp.LNK points to b/1.bmp.
        EXPECT_EQ(fs::read_symlink(removed + ".LNK").string(), dir / ("b/" + std::string(n) + ".bmp"));
        EXPECT_TRUE(fs::exists(dir / ("b/" + std::string(n) + ".bmp")));
    }
    // The window works on the caller's own list, so the replaced path can be seen here in the
    // fixture's `files`.
    EXPECT_TRUE(std::find(files.begin(), files.end(), dir / "a/1.bmp.LNK") != files.end());
    EXPECT_TRUE(fs::exists(dir / "p/3.bmp"));
    EXPECT_TRUE(window->FilesRemoved());
    EXPECT_TRUE(controls::NoviceHintShown(103));
}

TEST_F(CleanupWindow, AutoCleanKeepsProtectedFilesAndWithoutShortcutsOnlyDeletes) {
    Open({{"a/1.bmp", "p/1.bmp"}, {"p/2.bmp", "p/sub/2.bmp"}});
    // Checking p/ covers its subfolders too: p/sub/ is left unchecked, yet p/sub/2.bmp counts as
    // protected. That leaves nothing to remove in the second set.
    Protect("p/", cbChecked);
    window->BContinueClick();
    Answer(1);  // "Auto Cleanup...": Yes
    Answer(1);  // "Some sets are left uncleaned..."
    Answer(2);  // "Apply Changes now...": not yet
    window->BAutoCleanClick();
    EXPECT_EQ(asked[2], "Some sets are left uncleaned...");
    EXPECT_EQ(asked[3], "Apply Changes now...");
    ASSERT_EQ(window->Clean().SetCount(), 1);
    EXPECT_EQ(window->Unclean().SetCount(), 1);  // every file protected: it stays
    const TSetType done = window->Clean().GetSet(0);
    // KeepIndex counts from the start of the set, so FirstIndex must be added to reach the entry
    // in `files`. The sum is 1 here, the position of p/1.bmp.
    EXPECT_EQ(files[static_cast<std::size_t>(done.FirstIndex + done.KeepIndex)], dir / "p/1.bmp");
    // Auto clean only moves the set to the other side; with Apply put off, the file is still on
    // disk.
    EXPECT_TRUE(fs::exists(dir / "a/1.bmp"));

    window->CBUseSC->SetChecked(false);
    Answer(1);
    window->BApplyClick();  // one set: the window stays open
    EXPECT_FALSE(fs::exists(dir / "a/1.bmp"));
    EXPECT_FALSE(Exists(dir / "a/1.bmp.LNK"));
    EXPECT_TRUE(fs::exists(dir / "p/1.bmp"));
    EXPECT_EQ(window->Clean().SetCount(), 0);
    EXPECT_EQ(window->LRemoved->Caption(), "Files Removed: 1");
    EXPECT_TRUE(window->LRemoved->Visible());
    EXPECT_EQ(window->Counters().SetsCleaned, 1);
}

TEST_F(CleanupWindow, CommentFilesFollowTheYesToAllAnswer) {
    // A comment file is named after the whole picture name plus .txt. Both are written before Open
    // so that they are there when the first preview is filled.
    dir.Write("a/1.bmp.txt", "first comment");
    dir.Write("a/2.bmp.txt", "second comment");
    Open({{"a/1.bmp", "b/1.bmp"}, {"a/2.bmp", "b/2.bmp"}});
    window->BContinueClick();
    EXPECT_EQ(window->UncleanSide.Comment->Lines().Count(), 1);  // the selected file's comment
    SelectUnclean("b/1.bmp");
    Answer(1);
    Answer(1);  // the similar set as well
    window->BKeepClick();
    Answer(1);  // Apply
    Answer(4);  // "Deleting Text Comment File...": Yes To All
    Answer(1);  // "Please remember..."
    Answer(1);  // "Results Statistics..."
    window->BApplyClick();
    // Two comment files go but the question comes once: the answer for the first one covers the
    // second.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Deleting Text Comment File..."), 1);
    EXPECT_FALSE(fs::exists(dir / "a/1.bmp.txt"));
    EXPECT_FALSE(fs::exists(dir / "a/2.bmp.txt"));
    EXPECT_TRUE(fs::exists(Trashed("1.bmp.txt")));
    EXPECT_EQ(window->Counters().CommentsRemoved, 2);
    EXPECT_NE(texts.back().find("2 comment files were deleted."), std::string::npos);
}

TEST_F(CleanupWindow, RevertAllEmptiesTheToBeCleanedSide) {
    // The two sets share no folders, so no similar-set question follows and each BKeepClick uses
    // up exactly one answer.
    Open({{"a/1.bmp", "b/1.bmp"}, {"c/2.bmp", "d/2.bmp"}});
    window->BContinueClick();
    Answer(1);
    window->BKeepClick();
    window->SelectRow(window->UncleanSide, 0);
    Answer(1);
    window->BKeepClick();
    ASSERT_EQ(window->Clean().SetCount(), 2);
    EXPECT_TRUE(window->CleanSide.Next->Enabled());
    Answer(2);  // "Revert single or all...": all
    window->BRevertClick();
    EXPECT_EQ(asked.back(), "Revert single or all...");
    EXPECT_EQ(window->Clean().SetCount(), 0);
    EXPECT_EQ(window->Unclean().SetCount(), 2);
    EXPECT_FALSE(window->CleanSide.First->Enabled());
    EXPECT_FALSE(window->BApply->Enabled());
}

TEST_F(CleanupWindow, CleaningNeedsASelectionAndAFileOutsideTheProtectedFolders) {
    Open({{"a/1.bmp", "p/1.bmp"}});
    Protect("p/", cbGrayed);
    window->BContinueClick();
    window->SelectRow(window->UncleanSide, -1);
    Answer(1);
    window->BKeepClick();
    EXPECT_EQ(asked.back(), "Need filename selected...");
    // Keeping a/1.bmp would leave only p/1.bmp to remove, and that one is protected, so the set is
    // refused and stays un-cleaned.
    SelectUnclean("a/1.bmp");
    Answer(1);
    window->BKeepClick();
    EXPECT_EQ(asked.back(), "Can't clean this set...");
    EXPECT_EQ(window->Clean().SetCount(), 0);
}

TEST_F(CleanupWindow, AFileReachedThroughALinkedFolderIsLeftAndReported) {
    fs::create_directories(dir / "a");
    // The link has to exist before Open, which would otherwise create linked/ as a real folder
    // with a second copy. Through the link both paths name one file, so removing linked/x.bmp
    // would destroy the kept a/x.bmp.
    fs::create_directory_symlink(dir / "a", dir / "linked");
    Open({{"a/x.bmp", "linked/x.bmp"}});
    window->BContinueClick();
    SelectUnclean("a/x.bmp");
    Answer(1);
    window->BKeepClick();
    Answer(1);  // Apply
    Answer(1);  // "Same file left in place..."
    window->BApplyClick();
    EXPECT_EQ(asked.back(), "Same file left in place...");
    EXPECT_NE(texts.back().find("linked/x.bmp"), std::string::npos)
        << texts.back();  // the question shows the path as it is written
    EXPECT_TRUE(fs::is_regular_file(dir / "a/x.bmp"));
    EXPECT_EQ(window->Counters().FilesRemoved, 0);
    // The path that was left in place counts as protected, not as removed.
    EXPECT_EQ(window->Counters().FilesProtected, 1);
}

TEST_F(CleanupWindow, ClosingWithoutCleaningAsksAndCanStay) {
    Open({{"a/1.bmp", "b/1.bmp"}});
    window->BContinueClick();
    Answer(2);  // "Don't Exit"
    // Called directly, the query only returns the decision; the statistics question belongs to the
    // actual closing and needs no answer here.
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(asked.back(), "Not done cleaning up yet...");
    Answer(1);
    EXPECT_TRUE(window->FormCloseQuery());
}

TEST_F(CleanupWindow, InconsistentSetsCloseTheWindow) {
    // Two groups of one file each contain no duplicates. BContinueClick reports this and closes
    // the window itself, so the close question and the statistics come up within the same click.
    Open({{"a/1.bmp"}, {"b/2.bmp"}});
    Answer(1);  // the set-count error
    Answer(1);  // "Not done cleaning up yet...": Exit
    Answer(1);  // "Results Statistics..."
    window->BContinueClick();
    EXPECT_EQ(texts[1], "There was an error in determining how many sets of duplicates were found.");
    EXPECT_EQ(asked.back(), "Results Statistics...");
}

TEST_F(CleanupWindow, PreviewsShowTheFileAndOpenTheLargePreview) {
    Open({{"a/1.bmp", "b/1.bmp"}});
    window->BContinueClick();
    auto& side = window->UncleanSide;
    // Nothing was selected by hand: BContinueClick selects the first row, and 4x3 is the size of
    // the picture Open writes.
    EXPECT_EQ(side.Resolution->Caption(), "Resolution: 4x3");
    EXPECT_EQ(side.Size->Caption().substr(0, 5), "Size:");
    EXPECT_NE(side.Date->Caption(), "Date: N/A");
    window->OpenLargePreview(side);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0], dir / "a/1.bmp" + " | " + kCleanupCaption);
    window->SelectRow(side, -1);
    EXPECT_EQ(side.Status->Caption(), "NO Preview To Show");
    EXPECT_EQ(side.Size->Caption(), "Size: N/A");
    window->OpenLargePreview(side);
    // Without a selected file the large preview is not opened, so the count stays at 1.
    EXPECT_EQ(previews.size(), 1u);
}

// Not a test: the window's two pages saved as pictures for a look (run with
// --gtest_also_run_disabled_tests; files go to $K7_SHOT_DIR, default /tmp).
TEST_F(CleanupWindow, DISABLED_LookAtTheCleanupWindow) {
    Open({{"a/1.bmp", "b/1.bmp", "p/1.bmp"}, {"c/3.bmp", "d/3.bmp"}, {"a/2.bmp", "b/2.bmp", "p/2.bmp"}});
    Protect("p/", cbChecked);
    const char* shots = std::getenv("K7_SHOT_DIR");
    const std::string base = std::string(shots ? shots : "/tmp") + "/";
    Answer(1);  // the introduction again, when the window shows
    window->Show();
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(base + "cleanup_protected.png")));
    window->BContinueClick();
    SelectUnclean("b/1.bmp");
    Answer(1);
    // Declines the similar third set, so only the first set moves to the to-be-cleaned side.
    Answer(2);
    window->BKeepClick();
    window->SelectRow(window->CleanSide, 1);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(base + "cleanup_sets.png")));
    window->Hide();
}

}  // namespace
}  // namespace duplicates
