// cleanup_sets_test.cpp — the set record's bytes, set building and cluster order, protection, the
// keep and remove counts, similar sets, navigation and moving sets between the two lists.
#include <gtest/gtest.h>

#include "duplicates/cleanup/cleanup_sets.h"
#include "duplicates/cleanup/cleanup_steps.h"
#include "platform/vcl/base/exceptions.h"

namespace duplicates {
namespace {

// Files and groups from a compact description: one string a set, its files separated by blanks.
struct SetList {
    // The three lists run parallel: entry i of groups and sizes belongs to file i.
    std::vector<std::string> files;
    std::vector<int> groups;
    std::vector<std::int64_t> sizes;
    SetList(std::initializer_list<const char*> sets, std::int64_t size = 2048) {
        int group = 0;
        for (const char* s : sets) {
            ++group;
            std::string text = s;
            // Steps from blank to blank. For "/a/1 /b/1" the first blank is at 4, so the next file
            // starts at 5; no further blank is found, end becomes 9, and at becomes 10, which ends
            // the loop.
            for (std::size_t at = 0; at < text.size();) {
                std::size_t end = text.find(' ', at);
                if (end == std::string::npos) end = text.size();
                files.push_back(text.substr(at, end - at));
                groups.push_back(group * 7);  // any number: only changes of it count
                sizes.push_back(size);
                at = end + 1;
            }
        }
    }
};

// The first file of every set in display order.
std::vector<std::string> FirstFiles(const TSetsData& d) {
    std::vector<std::string> out;
    // FirstIndex points into the whole file list, which keeps its report order; just the set
    // records are reordered.
    for (const TSetType& s : d.Sets()) out.push_back(d.Files()[static_cast<std::size_t>(s.FirstIndex)]);
    return out;
}

TEST(CleanupSetRecord, IsLaidOutAsThirtySevenPackedBytes) {
    // The multi-byte values have differing bytes, so a swapped byte order or a shifted field shows
    // up in the checks below.
    const TSetType s{.Number = 0x01020304,
                     .FileCount = 3,
                     .FirstIndex = 9,
                     .Size = 0x0000000500000006LL,
                     .Done = 1,
                     .KeepIndex = -1,
                     .Mark = 0xAABBCCDD,
                     .SameFolderSets = 2,
                     .Cluster = 0x11};
    const auto b = EncodeSetRecord(s);
    static_assert(kSetRecordSize == 37);
    EXPECT_EQ(b[0], 0x04);
    EXPECT_EQ(b[3], 0x01);
    EXPECT_EQ(b[4], 3);
    EXPECT_EQ(b[8], 9);
    // Size takes bytes 12 to 19, low byte first: the low half, 6, starts at 12 and the high half,
    // 5, at 16.
    EXPECT_EQ(b[12], 6);
    EXPECT_EQ(b[16], 5);
    EXPECT_EQ(b[20], 1);
    // A KeepIndex of -1 is stored as four 0xFF bytes, at 21 to 24.
    EXPECT_EQ(b[21], 0xFF);
    EXPECT_EQ(b[24], 0xFF);
    EXPECT_EQ(b[25], 0xDD);
    EXPECT_EQ(b[28], 0xAA);
    EXPECT_EQ(b[29], 2);
    EXPECT_EQ(b[33], 0x11);
    EXPECT_EQ(DecodeSetRecord(b), s);
}

// One input with the expected order; firstFiles and sameFolderSets both run in display order, not
// in the order of the input.
struct OrderCase {
    const char* name;
    SetList sets;
    std::vector<std::string> firstFiles;  // in display order
    std::vector<int> sameFolderSets;
};

TEST(CleanupBuildSets, SplitsByGroupAndOrdersByCluster) {
    // Sets match when they have the same folders equally often, in any order. "/ab/" and "/ba/"
    // add up to the same checksum but are different folders, so the checksum alone does not join
    // sets. A set with /a/ twice matches another with /a/ twice, not one with /a/ and /b/.
    const OrderCase cases[] = {
        {"a cluster of two comes before a lone set",
         SetList{"/a/1.jpg /b/1.jpg", "/c/x.jpg /d/x.jpg", "/a/2.jpg /b/2.jpg"},
         {"/a/1.jpg", "/a/2.jpg", "/c/x.jpg"},
         {1, 1, 0}},
        {"clusters of equal size: the one formed later first, each in report order",
         SetList{"/p/1 /q/1", "/r/1 /s/1", "/p/2 /q/2", "/r/2 /s/2"},
         {"/r/1", "/r/2", "/p/1", "/p/2"},
         {1, 1, 1, 1}},
        {"the folders in another order still match",
         SetList{"/a/1 /b/1", "/b/2 /a/2", "/x/3 /y/3"},
         {"/a/1", "/b/2", "/x/3"},
         {1, 1, 0}},
        {"same checksum, other folders: no cluster",
         SetList{"/ab/1 /c/1", "/ba/2 /c/2"},
         {"/ba/2", "/ab/1"},
         {0, 0}},
        {"one folder twice needs it twice",
         SetList{"/a/1 /a/2", "/a/3 /b/3", "/a/4 /a/5"},
         {"/a/1", "/a/4", "/a/3"},
         {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // TSetsData needs a list it can change and that outlives it, while the case is const, so
        // it works on a copy.
        std::vector<std::string> files = c.sets.files;
        TSetsData d(files);
        d.BuildSets(c.sets.groups, c.sets.sizes, {});
        EXPECT_EQ(FirstFiles(d), c.firstFiles);
        for (int i = 0; i < d.SetCount(); ++i) {
            EXPECT_EQ(d.GetSet(i).Number, i + 1);
            EXPECT_EQ(d.GetSet(i).FileCount, 2);
            EXPECT_EQ(d.GetSet(i).Mark, 0u);  // the checksum is gone after ordering
            EXPECT_EQ(d.GetSet(i).KeepIndex, -1);
            // The set itself is not counted: each set of a pair has 1 and a lone set 0.
            EXPECT_EQ(d.GetSet(i).SameFolderSets, c.sameFolderSets[static_cast<std::size_t>(i)]);
        }
    }
}

TEST(CleanupBuildSets, ASetTakesItsFirstFilesSizeAndAOneFileSetIsReported) {
    std::vector<std::string> files{"/a/1", "/b/1", "/c/9"};
    TSetsData d(files);
    d.BuildSets({4, 4, 5}, {100, 999, 7}, {});
    ASSERT_EQ(d.SetCount(), 2);
    EXPECT_FALSE(d.AllSetsHaveTwoFiles());
    // Picks the two-file set by its count, so the test does not depend on how the two sets are
    // ordered.
    const TSetType two = d.GetSet(0).FileCount == 2 ? d.GetSet(0) : d.GetSet(1);
    EXPECT_EQ(two.FirstIndex, 0);
    EXPECT_EQ(two.Size, 100);
    // The folder text includes both slashes and leaves out the file name: "/a/" and "/b/" give 4 *
    // 47 + 97 + 98 = 383.
    EXPECT_EQ(FolderChecksum(files, two), 2u * ('/' + '/') + 'a' + 'b');
    // Positions are 0-based, so with two sets 2 is the first one out of range.
    EXPECT_THROW(d.GetSet(2), EListError);
    try {
        d.PutSet(-1, {});
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (-1)");
    }
}

TEST(CleanupProtection, KindsAndParents) {
    // One folder of each kind. /archive2/ must not match /archive/ although the names begin alike;
    // the closing slash of the protected folder keeps them apart.
    const TProtectedList list{{"/photos/keep/", TProtectKind::ThisFolder},
                              {"/archive/", TProtectKind::WithSubFolders}};
    const struct {
        const char* path;
        bool isProtected;
    } cases[] = {
        {"/photos/keep/a.jpg", true},  {"/photos/keep/sub/a.jpg", false}, {"/photos/a.jpg", false},
        {"/archive/a.jpg", true},      {"/archive/2005/x/a.jpg", true},   {"/archive2/a.jpg", false},
        {"/Photos/Keep/a.jpg", false},  // paths keep their case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsProtectedPath(list, c.path), c.isProtected);
    }
    EXPECT_TRUE(IsCoveredByParent(list, "/archive/2005/"));
    // A folder is not its own parent: /archive/ is in the list itself but has no protected folder
    // above it. A ThisFolder entry does not cover its sub-folders either, as the next check shows.
    EXPECT_FALSE(IsCoveredByParent(list, "/archive/"));
    EXPECT_FALSE(IsCoveredByParent(list, "/photos/keep/sub/"));
}

TEST(CleanupCounts, KeepRemoveAndRecoverable) {
    // Both sets contain a file in /p/, and each file counts as 2048 bytes, or 2 KB.
    SetList s{"/a/1 /b/1 /p/1", "/a/2 /p/2"};
    TSetsData d(s.files);
    d.BuildSets(s.groups, s.sizes, {{"/p/", TProtectKind::ThisFolder}});
    ASSERT_TRUE(d.ShowSetByNumber(2));  // three files: one of them protected
    ASSERT_EQ(d.CurrentSet()->FileCount, 3);
    int kept = 0, removable = 0;
    d.KeepAndRemoveCounts(kept, removable);
    // No keep file is chosen yet, so just the protected /p/1 counts as kept.
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removable, 2);
    EXPECT_TRUE(d.CanCleanCurrentSet(0));
    // Keeping /a/1 leaves two files, that one and the protected /p/1.
    EXPECT_TRUE(d.KeepsMoreThanOne(0));
    EXPECT_FALSE(d.KeepsMoreThanOne(2));  // keeping the protected file keeps it alone
    d.MarkSetDone(d.Current(), 0);
    d.KeepAndRemoveCounts(kept, removable);
    // The chosen /a/1 now joins /p/1 on the kept side, which leaves /b/1 as the one removable file
    // and 2 KB to recover.
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(removable, 1);
    EXPECT_EQ(d.RecoverableKB(), 2);
    const std::vector<TSetRow> rows = d.CurrentRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].Keep);
    // The state is a sum of bits: Done holds for the whole set, Protected for this row's own
    // folder.
    EXPECT_EQ(rows[2].State, kRowProtected | kRowDone);

    ASSERT_TRUE(d.ShowSetByNumber(1));
    EXPECT_FALSE(d.CanCleanCurrentSet(0));  // the other file is protected
    // Choosing the protected /p/2 leaves /a/2 free to be removed.
    EXPECT_TRUE(d.CanCleanCurrentSet(1));
    EXPECT_EQ(AutoCleanKeepIndex(d), 1);   // keeps the protected file, removes the other
    EXPECT_EQ(d.RemovableTotal(), 1 + 1);  // set 2: 1; set 1 (no keep): 1
    // Two removable files of 2 KB each, taken over both sets and not just the current one.
    EXPECT_EQ(d.RecoverableTotalKB(), 4);
}

TEST(CleanupCounts, AutoCleanKeepsTheProtectedFile) {
    SetList s{"/a/1 /p/1 /b/1"};
    TSetsData d(s.files);
    d.BuildSets(s.groups, s.sizes, {{"/p/", TProtectKind::WithSubFolders}});
    // Building selects no set, so one has to be shown before the automatic choice has a current
    // set to work on.
    d.ShowFirstSet();
    EXPECT_EQ(AutoCleanKeepIndex(d), 1);
    // A new protected list takes effect at once, without building the sets again. With no
    // protected folder the choice falls back to the first file.
    d.SetProtectedList({});
    EXPECT_EQ(AutoCleanKeepIndex(d), 0);
    d.SetProtectedList({{"/", TProtectKind::WithSubFolders}});  // every file protected: stays
    EXPECT_EQ(AutoCleanKeepIndex(d), -1);
}

TEST(CleanupSimilarSets, SameFoldersFollowTheChoice) {
    // Besides the first set, just the second has exactly the folders /a/ and /b/. The others have
    // an extra folder, one folder twice, or a different second folder.
    SetList s{"/a/1 /b/1", "/b/2 /a/2", "/a/3 /b/3 /c/3", "/a/4 /a/5", "/a/6 /c/6"};
    TSetsData d(s.files);
    d.BuildSets(s.groups, s.sizes, {});
    d.ShowFirstSet();
    ASSERT_EQ(d.Files()[static_cast<std::size_t>(d.CurrentSet()->FirstIndex)], "/a/1");
    d.MarkSetDone(1, 1);  // keeps /b/1
    // Mode 0 counts without marking, which is why mode 1 finds the same set again on the next
    // line.
    EXPECT_EQ(d.FindSimilarSets(0, 1), 1);
    EXPECT_EQ(d.FindSimilarSets(1, 1), 1);
    const TSetType second = d.GetSet(1);
    ASSERT_EQ(d.Files()[static_cast<std::size_t>(second.FirstIndex)], "/b/2");
    EXPECT_EQ(second.Done, 1);
    EXPECT_EQ(second.KeepIndex, 0);         // /b/2, in the chosen file's folder
    EXPECT_EQ(d.FindSimilarSets(0, 1), 0);  // done sets are not offered again

    // Two files in one folder: nothing is similar.
    std::vector<std::string> files{"/a/4", "/a/5", "/a/6", "/a/7"};
    TSetsData same(files);
    // Both sets have /a/ twice, so their folders are the same, yet the selected file's folder
    // would not tell which file of the other set to keep.
    same.BuildSets({1, 1, 2, 2}, {1, 1, 1, 1}, {});
    same.ShowFirstSet();
    EXPECT_EQ(same.FindSimilarSets(0, 0), 0);
}

TEST(CleanupNavigation, MovesAndRefills) {
    SetList s{"/a/1 /b/1", "/c/2 /d/2", "/e/3 /f/3"};
    TSetsData d(s.files);
    int refills = 0;
    d.OnShowSet = [&] { ++refills; };
    d.BuildSets(s.groups, s.sizes, {});
    // Building leaves the position at 0, and with no current set a step back has nowhere to go.
    EXPECT_EQ(d.Current(), 0);
    EXPECT_FALSE(d.ShowPreviousSet());
    EXPECT_TRUE(d.ShowFirstSet());
    EXPECT_TRUE(d.ShowNextSet());
    EXPECT_TRUE(d.ShowLastSet());
    EXPECT_FALSE(d.ShowNextSet());
    EXPECT_EQ(d.Current(), 3);
    EXPECT_TRUE(d.ShowPreviousSet());
    EXPECT_EQ(d.Current(), 2);
    EXPECT_TRUE(d.ShowSetByNumber(99));  // no such set: the first
    EXPECT_EQ(d.Current(), 1);
    // The five successful moves each refill once; building the sets and the two refused moves do
    // not.
    EXPECT_EQ(refills, 5);
}

TEST(CleanupMoves, DoneSetsMoveAndRevertAllEmptiesTheCleanList) {
    SetList s{"/a/1 /b/1", "/c/2 /d/2", "/e/3 /f/3", "/g/4 /h/4"};
    std::vector<std::string> files = s.files;
    // Both lists share one file list, so a record's FirstIndex stays valid when the set moves from
    // one to the other.
    TSetsData unclean(files), clean(files);
    unclean.BuildSets(s.groups, s.sizes, {});
    unclean.ShowSetByNumber(2);
    unclean.MarkSetDone(unclean.Current(), 1);
    MoveDoneSets(unclean, clean, false, 2);
    EXPECT_EQ(unclean.SetCount(), 3);
    EXPECT_EQ(unclean.CurrentSet()->Number, 3);  // the first set numbered above the moved one
    ASSERT_EQ(clean.SetCount(), 1);
    EXPECT_EQ(clean.CurrentSet()->Number, 2);
    EXPECT_EQ(CleanSetLabel(clean), "Set 1 of 1      [Keep:1, Remove:1, Saves:2 KB]");
    // The label shows the position, not the set's number: the list now holds numbers 1, 3 and 4,
    // and number 3 is second.
    EXPECT_EQ(UncleanSetLabel(unclean), "Set 2 of 3");
    EXPECT_EQ(CleanupButtonCaption(unclean), "&Cleanup Set #2");

    unclean.ShowLastSet();  // set 4: nothing numbered above it
    unclean.MarkSetDone(unclean.Current(), 0);
    MoveDoneSets(unclean, clean, false, 4);
    // No number above 4 is left, so the source list goes back to its first set.
    EXPECT_EQ(unclean.CurrentSet()->Number, 1);
    EXPECT_EQ(clean.CurrentSet()->Number, 4);
    // The clean list holds sets 2 and 4, each with one removable file of 2 KB.
    EXPECT_EQ(FilesToBeRemovedText(clean), "Files To-Be-Removed: 2");
    EXPECT_EQ(SpaceToBeRecoveredText(clean), "Space To-Be-Recovered: 4 KB");

    // Makes set 2 current, since a single revert takes back the current clean set.
    clean.ShowFirstSet();
    RevertSets(unclean, clean, false);
    EXPECT_EQ(clean.SetCount(), 1);
    EXPECT_EQ(unclean.CurrentSet()->Number, 2);
    // Reverting also clears the choice of the file to keep, so the set comes back undecided.
    EXPECT_EQ(unclean.CurrentSet()->KeepIndex, -1);
    RevertSets(unclean, clean, true);
    EXPECT_EQ(clean.SetCount(), 0);
    EXPECT_EQ(clean.Current(), 0);
    EXPECT_EQ(unclean.SetCount(), 4);
    // After the moves in both directions the numbers are in order again, because each move sorts
    // the merged sets by number.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(unclean.GetSet(i).Number, i + 1);
}

TEST(CleanupTexts, SizeText) {
    const struct {
        std::int64_t kb;
        // 9999 and 10000 stand on either side of the switch to MB. The thousands separator applies
        // to both units: 2048000 / 1024 gives "2,000 MB".
        const char* text;
    } cases[] = {{0, "0 KB"}, {9999, "9,999 KB"}, {10000, "10 MB"}, {20480, "20 MB"}, {2048000, "2,000 MB"}};
    for (const auto& c : cases) EXPECT_EQ(CleanupSizeText(c.kb), c.text) << c.kb;
}

TEST(CleanupSets, RemoveAppliedSetsKeepsTheOthers) {
    SetList s{"/a/1 /b/1", "/c/2 /d/2"};
    TSetsData d(s.files);
    d.BuildSets(s.groups, s.sizes, {});
    TSetType first = d.GetSet(0);
    first.Mark = 1;
    // GetSet returns a copy, so the changed mark has to be written back.
    d.PutSet(0, first);
    d.RemoveAppliedSets();
    ASSERT_EQ(d.SetCount(), 1);
    EXPECT_EQ(d.Current(), 1);
    // The remaining set moves up to position 1 but keeps its number 2; removing sets does not
    // renumber the others.
    EXPECT_EQ(d.CurrentSet()->Number, 2);
}

}  // namespace
}  // namespace duplicates
