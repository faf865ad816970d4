// search_exclusions_test.cpp — matching folders against the lists, the one-entry caches, the
// defaults and the registry store of the two lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include "duplicates/exclusions/search_exclusions.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/registry.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

using testing_support::TempDir;

// Checks the matching functions with hand-made lists and mount tables, then loading and saving
// through a registry store in a temporary folder. The matching tests pass their own mounts, so the
// mounts of the machine do not affect them. The StoredLists tests load a new pair of lists after
// each save, so they see what was written and not what is still in memory. Flags are compared as
// whole values, because an entry with the right text but the wrong flag would match other folders.
struct Entry {
    const char* folder;
    std::intptr_t flags;
};

std::unique_ptr<TStringList> List(std::initializer_list<Entry> entries) {
    auto list = std::make_unique<TStringList>();
    // The list is prepared before the entries go in, so they end up sorted whatever order a test
    // gives them in.
    PrepareFolderList(*list);
    for (const auto& e : entries) AddFolderEntry(*list, e.folder, e.flags);
    return list;
}

std::vector<os::MountEntry> Mounts(std::initializer_list<const char*> points) {
    std::vector<os::MountEntry> mounts;
    for (const char* p : points) {
        os::MountEntry m;
        // Only the mount point is filled in, as the mount's root is derived from that field alone.
        m.mountPoint = p;
        mounts.push_back(m);
    }
    return mounts;
}

TEST(FolderMatchesList, EntriesWithAndWithoutTheirSubFolders) {
    const auto mounts = Mounts({"/"});
    // The two lists differ only in the flag, so any difference between their answers comes from
    // it. The final "/" of the entry is what keeps "/c/PHOTOS/OLDER/" out of both.
    const auto itself = List({{"/c/PHOTOS/OLD/", 0}});
    const auto below = List({{"/c/PHOTOS/OLD/", kFolderWithSubFolders}});
    struct Case {
        const char* path;
        bool itself, below;
    };
    const Case cases[] = {
        {"/c/PHOTOS/OLD/a.jpg", true, true},
        {"/c/PHOTOS/OLD/2004/b.jpg", false, true},
        {"/c/PHOTOS/OLD/", true, true},   // the folder itself, given as a folder
        {"/c/PHOTOS/OLD", false, false},  // a file named OLD in PHOTOS
        {"/c/PHOTOS/OLDER/c.jpg", false, false},
        {"/c/photos/old/a.jpg", false, false},  // paths compare exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderMatchesList(*itself, c.path, &mounts), c.itself);
        EXPECT_EQ(FolderMatchesList(*below, c.path, &mounts), c.below);
    }
}

TEST(FolderMatchesList, DriveRelativeEntriesOnTwoMounts) {
    // The same entry stands for "/.Trash/" on the first mount and "/media/u/STICK/.Trash/" on the
    // second, depending on which mount holds the tested path.
    const auto mounts = Mounts({"/", "/media/u/STICK"});
    // The flag of a drive-relative entry does not matter: it always covers its sub-folders.
    const auto list = List({{".Trash/", kFolderDriveRelative}});
    struct Case {
        const char* path;
        bool match;
    };
    const Case cases[] = {
        {"/.Trash/1000/files/a.jpg", true},
        {"/media/u/STICK/.Trash/a.jpg", true},
        {"/media/u/STICK/DCIM/.Trash/a.jpg", false},
        {"/media/u/.Trash/a.jpg", false},  // /media/u lies on the root mount: not at its root
        {"/home/u/.Trash/a.jpg", false},
        {"/media/u/STICK/a.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderMatchesList(*list, c.path, &mounts), c.match);
    }
    // A relative entry that came without its flag is still taken below the mount's root.
    auto unflagged = List({{".Trash/", 0}});
    // The missing leading "/" is enough to have the entry treated as drive-relative.
    EXPECT_TRUE(FolderMatchesList(*unflagged, "/media/u/STICK/.Trash/x/a.jpg", &mounts));
}

TEST(IsFolderIncluded, InclusionInsideAnExclusion) {
    const auto mounts = Mounts({"/"});
    // "/p/keep/a.jpg" matches both lists and is therefore searched; "/p/other/c.jpg" matches only
    // the exclusions and is skipped; "/q/a.jpg" matches neither and is searched.
    const auto exclusions = List({{"/p/", kFolderWithSubFolders}});
    const auto inclusions = List({{"/p/keep/", kFolderWithSubFolders}});
    struct Case {
        const char* path;
        bool skipped;
    };
    const Case cases[] = {
        {"/p/a.jpg", true},       {"/p/keep/a.jpg", false}, {"/p/keep/deeper/b.jpg", false},
        {"/p/other/c.jpg", true}, {"/q/a.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // New caches for each case make every path go through the lists instead of meeting an
        // answer kept from the case before.
        TFolderListCache first, second;
        EXPECT_EQ(IsFolderIncluded(c.path, *exclusions, *inclusions, first, second, &mounts), c.skipped);
    }
}

TEST(IsFolderIncluded, CacheHoldsOneFolderSpelledExactly) {
    const auto mounts = Mounts({"/"});
    auto exclusions = List({{"/Photos/", kFolderWithSubFolders}});
    const auto inclusions = List({});
    TFolderListCache first, second;
    EXPECT_TRUE(IsFolderIncluded("/Photos/a.jpg", *exclusions, *inclusions, first, second, &mounts));
    // Another file of the same folder is answered from the cache (the list is not read again) ...
    exclusions->Clear();
    // The list is empty by now, so a true answer can come only from the cache filled for
    // "/Photos/".
    EXPECT_TRUE(IsFolderIncluded("/Photos/b.jpg", *exclusions, *inclusions, first, second, &mounts));
    // ... while the same folder spelled another way is another folder, evaluated afresh.
    EXPECT_FALSE(IsFolderIncluded("/photos/a.jpg", *exclusions, *inclusions, first, second, &mounts));
    // The cache has room for one folder, so "/photos/" has replaced "/Photos/"; going back to the
    // first folder would evaluate the list again.
    EXPECT_EQ(first.folder, "/photos/");
}

TEST(CoveredFoldersBelow, WhatAWatcherOfATreeLeavesOut) {
    const auto mounts = Mounts({"/", "/home", "/media/u/STICK"});
    const auto list = List({{".Trash-1000/", kFolderWithSubFolders | kFolderDriveRelative},
                            {"/home/u/.cache/", kFolderWithSubFolders},
                            {"/home/u/Old/", 0},  // the folder itself only: its sub-folders are watched
                            {"/tmp/", kFolderWithSubFolders}});
    // The tree lies on the mount "/home", so the trash entry becomes "/home/.Trash-1000/", which
    // is outside "/home/u/" and left out.
    EXPECT_EQ(CoveredFoldersBelow(*list, "/home/u", &mounts), (std::vector<std::string>{"/home/u/.cache/"}));
    // From the mount's root both folders lie inside the tree. They come in list order, where
    // ".Trash-1000/" sorts before paths starting with "/".
    EXPECT_EQ(CoveredFoldersBelow(*list, "/home/", &mounts),
              (std::vector<std::string>{"/home/.Trash-1000/", "/home/u/.cache/"}));
    // Here the trash entry is taken below the stick's own root, and no absolute entry lies on the
    // stick.
    EXPECT_EQ(CoveredFoldersBelow(*list, "/media/u/STICK/", &mounts),
              (std::vector<std::string>{"/media/u/STICK/.Trash-1000/"}));
}

// ---- Defaults and the registry store ----

class StoredLists : public ::testing::Test {
protected:
    // Both store files lie in the temporary folder, so a test neither reads nor changes the
    // settings of the user running it.
    void SetUp() override { TRegistry::SetStoreFiles(dir_ / "registry.reg", dir_ / "machine.reg"); }
    void TearDown() override { TRegistry::SetStoreFiles("", ""); }

    struct Lists {
        TStringList exclusions, inclusions;
        Lists() {
            PrepareFolderList(exclusions);
            PrepareFolderList(inclusions);
        }
    };
    // Each call fills new lists from the store, so a result never holds entries left from an
    // earlier load.
    static std::unique_ptr<Lists> Load() {
        auto lists = std::make_unique<Lists>();
        LoadSearchExclusions(lists->exclusions, lists->inclusions);
        return lists;
    }
    static std::intptr_t FlagsOf(const TStringList& list, const std::string& folder) {
        const int i = list.IndexOf(folder);
        // An absent folder gives -1, which stays apart from 0, the flags of an entry that covers
        // only the folder itself.
        return i < 0 ? -1 : list.Tags(i);
    }

    TempDir dir_;
};

TEST_F(StoredLists, DefaultsWithAnEmptyStore) {
    const auto lists = Load();
    const std::intptr_t relative = kFolderWithSubFolders | kFolderDriveRelative;
    EXPECT_EQ(FlagsOf(lists->exclusions, ".Trash-" + std::to_string(getuid()) + "/"), relative);
    EXPECT_EQ(FlagsOf(lists->exclusions, ".Trash/"), relative);
    // This expects TMPDIR to be set to an absolute path without a final "/", as one is added here
    // for the comparison.
    for (const std::string& f : {os::DataHome() + "Trash/", std::string("/tmp/"), std::string("/var/tmp/"),
                                 os::CacheHome(), std::string(getenv("TMPDIR")) + "/"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(FlagsOf(lists->exclusions, f), kFolderWithSubFolders);
    }
    EXPECT_EQ(lists->inclusions.Count(), 0);
    // The trash of any mount is left out of searches.
    const auto mounts = Mounts({"/", "/media/card"});
    TFolderListCache a, b;
    // The mount's root is "/media/card/", so the default ".Trash-<uid>/" entry covers this file
    // although no entry names the card.
    EXPECT_TRUE(IsFolderIncluded("/media/card/.Trash-" + std::to_string(getuid()) + "/files/x.jpg",
                                 lists->exclusions, lists->inclusions, a, b, &mounts));
}

TEST(DefaultExclusions, TheFixedFoldersAloneWithTheirSubFolders) {
    // No store is set up because the constructor adds the defaults directly and does not read the
    // registry. One object serves all the checks, so its caches carry over from each to the next.
    TDefaultExclusions defaults;
    EXPECT_TRUE(defaults.Excluded("/tmp/a/b/x.jpg"));
    EXPECT_TRUE(defaults.Excluded(os::CacheHome() + "thumbs/x.jpg"));
    EXPECT_TRUE(defaults.Excluded(os::DataHome() + "Trash/files/x.jpg"));
    EXPECT_FALSE(defaults.Excluded("/home/u/Photos/x.jpg"));
    EXPECT_FALSE(defaults.Excluded("/tmpfiles/x.jpg"));  // a longer name is not inside
    // The cache of the last folder does not carry its answer into the next.
    EXPECT_TRUE(defaults.Excluded("/var/tmp/x.jpg"));
    // "/var/tmpx/" differs from the cached "/var/tmp/", so it is evaluated afresh and the earlier
    // true answer is not reused.
    EXPECT_FALSE(defaults.Excluded("/var/tmpx/y.jpg"));
}

TEST_F(StoredLists, SavedListsLoadBackWithTheirFlags) {
    auto lists = Load();
    AddFolderEntry(lists->exclusions, "/home/u/Old/", 0);
    AddFolderEntry(lists->exclusions, "backup/", kFolderWithSubFolders | kFolderDriveRelative);
    AddFolderEntry(lists->inclusions, "/tmp/keep/", kFolderWithSubFolders);
    ASSERT_TRUE(SaveSearchExclusions(lists->exclusions, lists->inclusions).ok);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kInclusionListKey));
    // The defaults go only into the exclusions, so the single inclusion is stored under number 0.
    EXPECT_EQ(reg.ReadString("0"), "/tmp/keep/");
    EXPECT_TRUE(reg.ReadBool("Checked:0"));

    const auto again = Load();
    EXPECT_TRUE(again->exclusions.Equals(lists->exclusions));
    EXPECT_EQ(FlagsOf(again->exclusions, "/home/u/Old/"), 0);
    // The store holds just the sub-folder mark; the drive-relative flag comes back because
    // "backup/" has no leading "/".
    EXPECT_EQ(FlagsOf(again->exclusions, "backup/"), kFolderWithSubFolders | kFolderDriveRelative);
    EXPECT_EQ(FlagsOf(again->inclusions, "/tmp/keep/"), kFolderWithSubFolders);
}

TEST_F(StoredLists, ADeletedDefaultStaysDeletedAfterSaving) {
    auto lists = Load();
    const int before = lists->exclusions.Count();
    lists->exclusions.Delete(lists->exclusions.IndexOf("/tmp/"));
    ASSERT_TRUE(SaveSearchExclusions(lists->exclusions, lists->inclusions).ok);
    const auto again = Load();
    EXPECT_LT(again->exclusions.IndexOf("/tmp/"), 0);
    EXPECT_GE(again->exclusions.IndexOf("/var/tmp/"), 0);
    // Had the defaults been added again on loading, "/tmp/" would be back and the count would
    // equal `before`.
    EXPECT_EQ(again->exclusions.Count(), before - 1);
    // An emptied list stays empty.
    again->exclusions.Clear();
    ASSERT_TRUE(SaveSearchExclusions(again->exclusions, again->inclusions).ok);
    // Saving an empty list still leaves its key in the store, and the key's presence, not its
    // entries, decides whether the defaults are added.
    EXPECT_EQ(Load()->exclusions.Count(), 0);
}

TEST_F(StoredLists, AtMost150EntriesAreWrittenAndRead) {
    Lists lists;
    // Numbers from 1000 to 1159 all have four digits, so text order equals number order and
    // "/f/1149/" is the last of the 150 entries written.
    for (int i = 0; i < 160; ++i) AddFolderEntry(lists.exclusions, "/f/" + std::to_string(1000 + i) + "/", 0);
    ASSERT_TRUE(SaveSearchExclusions(lists.exclusions, lists.inclusions).ok);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kExclusionListKey));
    EXPECT_TRUE(reg.ValueExists("149"));
    EXPECT_FALSE(reg.ValueExists("150"));
    // A store written by someone else with more entries is read up to "149".
    ASSERT_TRUE(reg.OpenKey(kExclusionListKey, true));
    reg.WriteString("150", "/f/extra/");
    reg.WriteBool("Checked:150", false);
    // Entry 150 is complete, with text and flag, so only the limit of the reading loop can keep it
    // out.
    const auto loaded = Load();
    EXPECT_LT(loaded->exclusions.IndexOf("/f/extra/"), 0);
    EXPECT_GE(loaded->exclusions.IndexOf("/f/1149/"), 0);
}

TEST_F(StoredLists, ReadingStopsAtAMissingFlagAndSkipsEmptyEntries) {
    TRegistry reg;
    // Creating the key by hand also keeps the defaults out, so the lists hold just what is written
    // below.
    ASSERT_TRUE(reg.OpenKey(kExclusionListKey, true));
    reg.WriteString("0", "/a/");
    reg.WriteBool("Checked:0", true);
    // The empty text is skipped before its flag is asked for, so the missing "Checked:1" does not
    // end the list.
    reg.WriteString("1", "");
    reg.WriteString("2", "/c");  // stored without its final "/"
    reg.WriteBool("Checked:2", false);
    reg.WriteString("3", "/d/");  // no flag: the list ends here
    reg.WriteString("4", "/e/");
    reg.WriteBool("Checked:4", false);
    const auto lists = Load();
    EXPECT_EQ(FlagsOf(lists->exclusions, "/a/"), kFolderWithSubFolders);
    EXPECT_EQ(FlagsOf(lists->exclusions, "/c/"), 0);
    // The flag of "/d/" is read before the entry is added, so the failed read leaves out "/d/"
    // itself as well as everything after it.
    EXPECT_EQ(FlagsOf(lists->exclusions, "/d/"), -1);
    EXPECT_EQ(FlagsOf(lists->exclusions, "/e/"), -1);
}

TEST_F(StoredLists, FailedStoreWriteKeepsTheOldListsAndSaysSo) {
    auto lists = Load();
    AddFolderEntry(lists->exclusions, "/first/", 0);
    // This save succeeds and gives the store a known state that the failed one must leave alone.
    ASSERT_TRUE(SaveSearchExclusions(lists->exclusions, lists->inclusions).ok);
    AddFolderEntry(lists->exclusions, "/second/", 0);
    AddFolderEntry(lists->inclusions, "/first/keep/", 0);
    SaveResult result;
    {
        // The simulated failure lasts for this block only, so the load below reads the store
        // normally.
        ReplaceFaultScope fault(ReplaceStep::Rename);
        result = SaveSearchExclusions(lists->exclusions, lists->inclusions);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("could not be saved"), std::string::npos) << result.message;
    const auto stored = Load();
    EXPECT_GE(stored->exclusions.IndexOf("/first/"), 0);
    EXPECT_LT(stored->exclusions.IndexOf("/second/"), 0);
    // The inclusion added before the failed save is missing too, which shows that neither list was
    // stored on its own.
    EXPECT_EQ(stored->inclusions.Count(), 0);
}

}  // namespace
}  // namespace duplicates
