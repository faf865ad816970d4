// cleanup_apply_test.cpp — Apply on real files in a temporary tree: removed files go to the (fake)
// trash and are replaced by links to the kept file, protected files stay, the comment questions'
// to-all answers hold, a missing kept file stops the run, and a "duplicate" that is the kept file
// itself (through a linked folder, or a hard link) is left in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "duplicates/cleanup/cleanup_apply.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

namespace fs = std::filesystem;

// Runs ApplyCleanSets on small real files in a temporary tree, with its outside actions replaced
// by ports that record what happened. A test writes its files, calls Prepare to build and mark the
// sets and install the ports, may then change a port or queue answers, and runs Apply. It then
// checks the result, the counters, the set marks and the tree itself. The result list, the sets
// and the recorded calls are shared through the fixture's members.
class CleanupApply : public ::testing::Test {
protected:
    // Sets of files (paths relative to the tree); each set keeps its first file.
    void Prepare(const std::vector<std::vector<std::string>>& sets,
                 const TProtectedList& protectedList = {}) {
        // Every set gets its own group number, because consecutive files with the same number are
        // what BuildSets joins into a set.
        int group = 0;
        for (const auto& set : sets) {
            ++group;
            for (const auto& f : set) {
                files.push_back(dir / f);
                groups.push_back(group);
                // Matches the four bytes of "data" that Write puts in each file, so the expected
                // recovered bytes are multiples of 4.
                sizes.push_back(4);
            }
        }
        clean.BuildSets(groups, sizes, protectedList);
        // MarkSetDone takes a 1-based position and GetSet a 0-based one, hence i - 1 for the same
        // set.
        for (int i = 1; i <= clean.SetCount(); ++i) {
            const TSetType s = clean.GetSet(i - 1);
            // Keep the file the set was given first, wherever the ordering put the set.
            for (int k = 0; k < s.FileCount; ++k)
                for (const auto& set : sets)
                    if (files[static_cast<std::size_t>(s.FirstIndex + k)] == dir / set.front())
                        clean.MarkSetDone(i, k);
        }
        ports.DeleteToTrash = [this](const std::string& path) {
            // The count of files trashed so far makes the names t0, t1, t2 and so on, so files
            // with the same base name do not overwrite each other. A failed rename is neither
            // recorded nor counted.
            const std::string to = trash + std::to_string(trashed.size());
            if (::rename(path.c_str(), to.c_str()) != 0) return false;
            trashed.push_back(path);
            return true;
        };
        ports.AskYesNo = [this](bool withAll, const std::string& caption, const std::string&,
                                const std::string& path) {
            // Records the question with the path relative to the tree, so that expected texts do
            // not depend on where the temporary folder lies.
            asked.push_back(caption + (withAll ? " (all) " : " ") + path.substr(dir.Path().size()));
            // An unplanned question fails the test but still gets a No, since calling front on an
            // empty vector is undefined.
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question " << caption;
                return kCleanupNo;
            }
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        // Companions are named by appending to the full file name: b/1.jpg has b/1.jpg.wav and
        // b/1.jpg.txt.
        ports.FindCompanions = [](const std::string& file, std::string& voice, std::string& comment) {
            voice = fs::exists(file + ".wav") ? file + ".wav" : "";
            comment = fs::exists(file + ".txt") ? file + ".txt" : "";
        };
        ports.ShowSeriousError = [this](const std::string& text) { errors.push_back(text); };
    }
    std::string Write(const std::string& relative) { return dir.Write(relative, "data"); }
    static std::string LinkTarget(const std::string& path) {
        // With an error code, read_symlink returns an empty path instead of throwing, so a missing
        // link shows up as a failed comparison.
        std::error_code ec;
        return fs::read_symlink(path, ec).string();
    }

    // Members are initialized in declaration order: dir must come before trash, which creates a
    // folder in it, and files before clean, which keeps a reference to it.
    testing_support::TempDir dir;
    std::string trash = dir.MakeDir("trash") + "t";
    std::vector<std::string> files;
    std::vector<int> groups;
    std::vector<std::int64_t> sizes;
    TSetsData clean{files};
    TCleanupApplyPorts ports;
    TCleanupCounters counters;
    std::vector<std::string> trashed, asked, errors;
    std::vector<int> answers;
};

TEST_F(CleanupApply, RemovesTheOthersAndLinksThemToTheKeptFile) {
    for (const char* f : {"a/x.jpg", "b/x.jpg", "p/x.jpg"}) Write(f);
    // Three copies cover the three outcomes: a/x.jpg is kept by choice, p/x.jpg stays because its
    // folder is protected, and b/x.jpg is removed.
    Prepare({{"a/x.jpg", "b/x.jpg", "p/x.jpg"}}, {{dir / "p/", TProtectKind::ThisFolder}});
    const TCleanupApplyResult r = ApplyCleanSets(clean, true, counters, ports);
    EXPECT_FALSE(r.Cancelled);
    EXPECT_EQ(r.SetsApplied, 1);
    EXPECT_EQ(trashed, (std::vector<std::string>{dir / "b/x.jpg"}));
    EXPECT_EQ(LinkTarget(dir / "b/x.jpg.LNK"), dir / "a/x.jpg");
    EXPECT_TRUE(fs::is_regular_file(dir / "p/x.jpg"));
    EXPECT_TRUE(fs::is_regular_file(dir / "a/x.jpg"));
    EXPECT_EQ(counters.FilesRemoved, 1);
    EXPECT_EQ(counters.FilesProtected, 1);
    EXPECT_EQ(counters.SetsCleaned, 1);
    EXPECT_EQ(counters.BytesRecovered, 4);
    EXPECT_EQ(files[1], dir / "b/x.jpg.LNK");  // the result list follows the shortcut
    EXPECT_EQ(clean.GetSet(0).Mark, 1u);
}

TEST_F(CleanupApply, WithoutShortcutsFilesAreOnlyDeleted) {
    for (const char* f : {"a/x.jpg", "b/x.jpg"}) Write(f);
    Prepare({{"a/x.jpg", "b/x.jpg"}});
    ApplyCleanSets(clean, false, counters, ports);
    EXPECT_EQ(trashed.size(), 1u);
    // symlink_status looks at the link itself, so even a dangling shortcut would be noticed here.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "b/x.jpg.LNK")));
    EXPECT_EQ(files[1], dir / "b/x.jpg");
}

TEST_F(CleanupApply, CommentQuestionsTakeTheToAllAnswers) {
    for (const char* f : {"a/1.jpg", "b/1.jpg", "b/1.jpg.txt", "b/1.jpg.wav", "a/2.jpg", "b/2.jpg",
                          "b/2.jpg.txt", "b/2.jpg.wav"})
        Write(f);
    Prepare({{"a/1.jpg", "b/1.jpg"}, {"a/2.jpg", "b/2.jpg"}});
    // Just one answer is queued; a second question would find the list empty and fail the test.
    answers = {kCleanupYesToAll};
    ApplyCleanSets(clean, true, counters, ports);
    // One question; the other three comment files follow its answer.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Deleting Voice Comment File... (all) b/1.jpg.wav");
    EXPECT_EQ(counters.CommentsRemoved, 4);
    EXPECT_EQ(counters.FilesRemoved, 2);
    // Two pictures and their four comment files go, six files of 4 bytes each, so comment files
    // count towards the recovered space as well.
    EXPECT_EQ(counters.BytesRecovered, 6 * 4);
    EXPECT_EQ(trashed.size(), 6u);
}

TEST_F(CleanupApply, NoToAllKeepsEveryCommentAndOneSetAsksWithoutToAll) {
    for (const char* f : {"a/1.jpg", "b/1.jpg", "b/1.jpg.txt", "a/2.jpg", "b/2.jpg", "b/2.jpg.txt"}) Write(f);
    Prepare({{"a/1.jpg", "b/1.jpg"}, {"a/2.jpg", "b/2.jpg"}});
    answers = {kCleanupNoToAll};
    ApplyCleanSets(clean, true, counters, ports);
    // The second set's comment file is kept without a further question, as the first answer covers
    // it.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(counters.CommentsRemoved, 0);
    EXPECT_TRUE(fs::exists(dir / "b/1.jpg.txt"));
    EXPECT_TRUE(fs::exists(dir / "b/2.jpg.txt"));
}

TEST_F(CleanupApply, ASingleSetAsksPlainYesNo) {
    for (const char* f : {"a/1.jpg", "b/1.jpg", "b/1.jpg.txt"}) Write(f);
    Prepare({{"a/1.jpg", "b/1.jpg"}});
    answers = {kCleanupYes};
    ApplyCleanSets(clean, true, counters, ports);
    ASSERT_EQ(asked.size(), 1u);
    // The caption has no "(all)" mark: with a single set the question is asked without the to-all
    // choices.
    EXPECT_EQ(asked[0], "Deleting Text Comment File... b/1.jpg.txt");
    EXPECT_EQ(counters.CommentsRemoved, 1);
}

TEST_F(CleanupApply, AKeptFileDeletedBehindTheProgramsBackStopsAtTheFirstMessage) {
    for (const char* f : {"a/1.jpg", "b/1.jpg", "a/2.jpg", "b/2.jpg"}) Write(f);
    Prepare({{"a/1.jpg", "b/1.jpg"}, {"a/2.jpg", "b/2.jpg"}});
    const TSetType first = clean.GetSet(0);
    // The path is looked up through the set record because the ordering decides which of the two
    // sets comes first. FirstIndex leads to the set's first file and KeepIndex is counted from
    // there.
    const std::string kept = files[static_cast<std::size_t>(first.FirstIndex + first.KeepIndex)];
    fs::remove(kept);
    const TCleanupApplyResult r = ApplyCleanSets(clean, true, counters, ports);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_TRUE(r.SeriousError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], KeptFileMissingText(kept));
    EXPECT_NE(errors[0].find("The file you wanted to KEEP does not exist anymore."), std::string::npos);
    // The other copy in the set may now be the last one, so nothing may be deleted once the kept
    // file is found missing.
    EXPECT_TRUE(trashed.empty());
    EXPECT_EQ(clean.GetSet(0).Mark, 0u);  // stays to be cleaned
    EXPECT_EQ(clean.GetSet(1).Mark, 0u);
}

TEST_F(CleanupApply, TheKeptFileReachedThroughALinkedFolderIsLeftInPlace) {
    Write("a/x.jpg");
    // linked/x.jpg and a/x.jpg are different paths to one file, so deleting the first would
    // destroy the kept file. The hard link made below is a second name for the same data, and
    // removing it would free no space.
    fs::create_directory_symlink(dir / "a", dir / "linked");
    Write("c/y.jpg");
    ASSERT_EQ(::link((dir / "c/y.jpg").c_str(), (dir / "c/hard.jpg").c_str()), 0);
    Prepare({{"a/x.jpg", "linked/x.jpg"}, {"c/y.jpg", "c/hard.jpg"}});
    const TCleanupApplyResult r = ApplyCleanSets(clean, true, counters, ports);
    EXPECT_FALSE(r.Cancelled);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(trashed.empty());
    EXPECT_TRUE(fs::is_regular_file(dir / "a/x.jpg"));
    EXPECT_TRUE(fs::is_regular_file(dir / "c/hard.jpg"));
    EXPECT_EQ(counters.FilesRemoved, 0);
    // Both left files are counted as protected, one from each set.
    EXPECT_EQ(counters.FilesProtected, 2);
    EXPECT_EQ(counters.BytesRecovered, 0);
    std::vector<std::string> left = r.SameFileLeft;
    // Sorted so that the comparison does not depend on the order in which the sets were processed.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{dir / "c/hard.jpg", dir / "linked/x.jpg"}));
    EXPECT_NE(SameFileLeftText(left).find(dir / "linked/x.jpg"), std::string::npos);
}

TEST_F(CleanupApply, AFailedDeletionRecoversNothingAndLeavesNoShortcut) {
    for (const char* f : {"a/x.jpg", "b/x.jpg"}) Write(f);
    Prepare({{"a/x.jpg", "b/x.jpg"}});
    // Replaces the port that Prepare installed, so it has to come after that call.
    ports.DeleteToTrash = [](const std::string&) { return false; };
    ApplyCleanSets(clean, true, counters, ports);
    EXPECT_EQ(counters.FilesRemoved, 0);
    EXPECT_EQ(counters.BytesRecovered, 0);
    // The duplicate is still in its place, so no shortcut may be made for it although shortcuts
    // are switched on.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "b/x.jpg.LNK")));
}

TEST_F(CleanupApply, CancelEndsTheRunAfterTheCurrentFile) {
    for (const char* f : {"a/1.jpg", "b/1.jpg", "c/1.jpg", "a/2.jpg", "b/2.jpg"}) Write(f);
    Prepare({{"a/1.jpg", "b/1.jpg", "c/1.jpg"}, {"a/2.jpg", "b/2.jpg"}});
    bool cancel = false;
    ports.CancelFlag = &cancel;
    // The first counter update raises the flag, which lets exactly one deletion through. The set
    // being worked on still counts as applied, while the second set keeps Mark 0.
    ports.ShowCounters = [&](const TCleanupCounters&) { cancel = true; };
    const TCleanupApplyResult r = ApplyCleanSets(clean, true, counters, ports);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(trashed.size(), 1u);
    EXPECT_EQ(r.SetsApplied, 1);
    EXPECT_EQ(clean.GetSet(1).Mark, 0u);
}

}  // namespace
}  // namespace duplicates
