// shortcut_store_test.cpp — the store's rules as tables, the copy a repair cycle holds, the
// shortcut files that move themselves, unreadable links and the save at the end.
#include <gtest/gtest.h>

#include <cstdio>

#include "monitor/shortcuts/shortcut_store.h"
#include "monitor/shortcuts/tests/shortcut_links_fixture.h"

namespace monitor {
namespace {

using testing::Dos;
using testing::JournalLine;
using testing::LinkTree;
using testing::ReadLink;

// Checks the store first as plain data and then against real links. Tables cover the replace rule,
// the debug listing and moved shortcut files, and one test plays a whole repair cycle with changes
// arriving in its middle. The last two tests use a LinkTree, because reading unreadable links
// again and saving dirty ones depend on what the files on disk hold.
TEST(ShortcutStore, AddReplaceFollowsTheDateAndTheProcessingMark) {
    const std::int32_t older = Dos(2024, 1, 1), newer = Dos(2025, 6, 1);
    struct Case {
        const char* name;
        // The first two flags set up the store before the call, and the other two are passed to
        // AddReplace_RAW.
        bool stored, processing, onlyWhileProcessing, dirty;
        std::int32_t date;
        const char* target;
        bool expectStored;
        const char* expectTarget;
        std::int32_t expectDate;
        bool expectDirty;
    };
    // Target and mark follow separate rules. An older date keeps "/p/a.jpg" but still sets dirty,
    // while an update of an entry that is not processing takes the newer target and leaves dirty
    // as it was.
    const Case cases[] = {
        {"new link added", false, false, false, true, older, "/p/a.jpg", true, "/p/a.jpg", older, true},
        {"new link during update only", false, false, true, false, older, "/p/a.jpg", false, "", 0, false},
        {"newer date replaces", true, false, false, false, newer, "/p/b.jpg", true, "/p/b.jpg", newer, false},
        {"same date replaces", true, false, false, false, older, "/p/b.jpg", true, "/p/b.jpg", older, false},
        {"older date keeps target", true, false, false, true, Dos(2023, 1, 1), "/p/b.jpg", true, "/p/a.jpg",
         older, true},
        {"update of an entry not processing keeps dirty", true, false, true, true, newer, "/p/b.jpg", true,
         "/p/b.jpg", newer, false},
        {"update while processing sets dirty", true, true, true, true, newer, "/p/b.jpg", true, "/p/b.jpg",
         newer, true},
        {"unreadable target stores date 0", false, false, false, false, newer, kNotThere, true, kNotThere, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMonShortCuts store;
        if (c.stored) store.AddReplace("/l/a.lnk", "/p/a.jpg", older);
        if (c.processing) {
            ShortcutLists copy;
            // Called only for its side effect of marking the entry as processing; the copy is not
            // used.
            store.GetLists(copy);
        }
        store.AddReplace_RAW("/l/a.lnk", c.dirty, c.onlyWhileProcessing, c.date, c.target);
        const int i = store.IndexOf("/l/a.lnk");
        ASSERT_EQ(i >= 0, c.expectStored);
        // Index -1 would only give empty results, so there is nothing more to compare for a link
        // that was not stored.
        if (!c.expectStored) continue;
        EXPECT_EQ(store.GetReal(i), c.expectTarget);
        EXPECT_EQ(store.GetDateWord(i), c.expectDate);
        EXPECT_EQ(store.GetDirty(i), c.expectDirty);
    }
}

TEST(ShortcutStore, IndexesOutOfRangeGiveEmptyResultsAndTheListStaysSorted) {
    TMonShortCuts store;
    store.AddReplace("/l/c.lnk", "/p/c.jpg", Dos(2024, 1, 1));
    store.AddReplace("/l/a.lnk", "/p/a.jpg", Dos(2024, 1, 1));
    store.AddReplace("/l/b.lnk", "/p/b.jpg", Dos(2024, 1, 1));
    // Added in the order c, a, b, the links must come out sorted by path.
    EXPECT_EQ(store.GetLNK(0), "/l/a.lnk");
    EXPECT_EQ(store.GetLNK(2), "/l/c.lnk");
    EXPECT_EQ(store.GetLNK(3), "");
    EXPECT_EQ(store.GetReal(-1), "");
    EXPECT_EQ(store.GetDate(7), "");
    EXPECT_FALSE(store.GetDirty(9));
    // An index past the end must change nothing, which the count confirms.
    store.DeleteSC(5);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_NE(store.GetDate(0).find("2024"), std::string::npos);
    // The new path sorts last, so the entry moves from index 0 to index 2.
    store.SetLNK(0, "/l/z.lnk");
    EXPECT_EQ(store.GetLNK(2), "/l/z.lnk");
    // A date that is no valid DOS date still gives a text.
    store.AddReplace("/l/bad.lnk", "/p/x.jpg", 0x7fffffff);
    // 0x7fffffff has 15 in its month bits, so it cannot be converted. Only the beginning of the
    // text is compared, as the end holds the current time.
    EXPECT_EQ(store.GetDate(store.IndexOf("/l/bad.lnk")).rfind("FileDate=2147483647, DateTime=", 0), 0u);
}

// "Show SC" lists the shortcuts that lie under the drive asked for, three lines each.
TEST(ShortcutStore, TheDebugListingShowsTheShortcutsOfOneDrive) {
    TMonShortCuts store;
    const std::int32_t date = Dos(2024, 5, 6, 7, 8, 10);
    // Two paths are there to be left out: "CARD2" merely begins with the name asked for, and the
    // one under "/home" holds the root in its middle.
    for (const char* link : {"/media/u/CARD/a.lnk", "/media/u/CARD2/b.lnk", "/home/u/media/u/CARD/c.lnk",
                             "/media/u/CARD/sub/d.lnk"})
        store.AddReplace(link, "/p/x.jpg", date);
    // Taken from the store, so the test does not depend on the date format; all entries share one
    // date, so one text serves for them all.
    const std::string dateText = store.GetDate(0);
    struct Case {
        const char* root;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {"/media/u/CARD", {"/media/u/CARD/a.lnk", "/media/u/CARD/sub/d.lnk"}},
        {"/media/u/CARD/", {"/media/u/CARD/a.lnk", "/media/u/CARD/sub/d.lnk"}},
        {"/media/u/card", {}},  // names are compared as the file system compares them
        {"/mnt", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        std::vector<std::string> expected;
        for (const auto& link : c.links)
            expected.insert(expected.end(), {"LNK=" + link, "Real=/p/x.jpg", "Date=" + dateText});
        EXPECT_EQ(DescribeShortcutsUnder(store, c.root), expected);
    }
}

TEST(ShortcutStore, ACycleNeitherOverwritesNewcomersNorBringsBackDroppedLinks) {
    TMonShortCuts store;
    // d1 is the date of the cycle's results; d0 lies before it and d2 after it, so each entry's
    // date decides who wins.
    const std::int32_t d0 = Dos(2024, 1, 1), d1 = Dos(2025, 1, 1), d2 = Dos(2025, 2, 1);
    store.AddReplace("/l/a.lnk", "/p/a.jpg", d0);
    store.AddReplace("/l/b.lnk", "/p/b.jpg", d0);
    ShortcutLists lists;
    store.GetLists(lists);
    EXPECT_TRUE(store.GetProcessing(0));
    // During the cycle: a.lnk re-read by the watchers with a newer date, b.lnk's drive left, c.lnk came.
    store.AddReplace("/l/a.lnk", "/p/a-rewritten.jpg", d2);
    // From here on the cycle's copy holds a link that the store has dropped.
    store.DeleteSC(store.IndexOf("/l/b.lnk"));
    store.AddReplace("/l/c.lnk", "/p/c.jpg", d0);
    // Plays the part of the repair: new targets, dates and marks for the two copied links, in the
    // order in which GetLists returned them.
    lists.targets = {"/q/a.jpg", "/q/b.jpg"};
    lists.dates = {d1, d1};
    lists.dirty = {1, 0};
    store.SetLists(lists);
    ASSERT_EQ(store.Count(), 2);
    // The result of d1 is older than the d2 stored during the cycle, so the rewritten target
    // stays.
    EXPECT_EQ(store.GetReal(store.IndexOf("/l/a.lnk")), "/p/a-rewritten.jpg");
    // The dirty mark is taken over even so, because the entry was still processing and the mark
    // does not depend on the date.
    EXPECT_TRUE(store.GetDirty(store.IndexOf("/l/a.lnk")));
    EXPECT_EQ(store.GetReal(store.IndexOf("/l/c.lnk")), "/p/c.jpg");
    // The result for b.lnk finds no entry, and an update does not add one.
    EXPECT_EQ(store.IndexOf("/l/b.lnk"), -1);
    for (int i = 0; i < store.Count(); ++i) EXPECT_FALSE(store.GetProcessing(i));
}

TEST(ShortcutStore, RemoveAllDropsOneRootAndKeepsARootMountedInsideIt) {
    TMonShortCuts store;
    for (const char* link : {"/home/u/a.lnk", "/home/u/usb/b.lnk", "/media/c.lnk", "/home/uv/d.lnk"})
        store.AddReplace(link, "/p/x.jpg", Dos(2024, 1, 1));
    // The list of roots includes the one being removed, which must not protect its own links.
    // "/home/uv/" survives because the root ends in a slash.
    store.RemoveAll("/home/u/", {"/home/u/", "/home/u/usb/", "/media/"});
    EXPECT_EQ(store.IndexOf("/home/u/a.lnk"), -1);
    EXPECT_GE(store.IndexOf("/home/u/usb/b.lnk"), 0);
    EXPECT_GE(store.IndexOf("/media/c.lnk"), 0);
    EXPECT_GE(store.IndexOf("/home/uv/d.lnk"), 0);
}

TEST(ShortcutStore, MovedShortcutFilesAreFollowed) {
    struct Case {
        const char* name;
        const char* oldPath;
        const char* newPath;
        bool stamped;
        const char* expect;
    };
    const Case cases[] = {
        {"folder moved", "/l/sub/", "/m/sub2/", true, "/m/sub2/a.lnk"},
        {"file moved", "/l/sub/a.lnk", "/l/b.lnk", true, "/l/b.lnk"},
        {"other file", "/l/sub/x.lnk", "/l/b.lnk", true, "/l/sub/a.lnk"},
        {"different case is another path", "/L/SUB/", "/m/", true, "/l/sub/a.lnk"},
        {"line without stamp", "/l/sub/", "/m/", false, "/l/sub/a.lnk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMonShortCuts store;
        store.AddReplace("/l/sub/a.lnk", "/p/a.jpg", Dos(2024, 1, 1));
        // A second link that no line touches, to show that the others stay in place and can still
        // be found.
        store.AddReplace("/l/0.lnk", "/p/0.jpg", Dos(2024, 1, 1));
        std::string entry;
        core::MakeChangeEntry(c.oldPath, c.newPath, 0, entry);
        // An entry without the stamp in front is the only difference in the last row, and it must
        // be ignored.
        const std::string line = c.stamped ? JournalLine(2025, 1, 1, c.oldPath, c.newPath) : entry;
        store.RenameShortCuts({line});
        EXPECT_GE(store.IndexOf(c.expect), 0);
        // A move changes the path of the stored entry; it neither adds one nor leaves the old one
        // behind.
        EXPECT_EQ(store.Count(), 2);
        EXPECT_GE(store.IndexOf("/l/0.lnk"), 0);  // still found: the list is sorted again
    }
}

TEST(ShortcutStore, LinkInfoReadsTheLinkItselfAndUnreadableLinksAreReadAgain) {
    LinkTree tree;
    const std::string photo = tree.File("Photos/a.jpg");
    const std::int32_t linkDate = Dos(2024, 3, 4, 10, 20, 30);
    const std::string link = tree.Link("links/a.lnk", photo, linkDate);
    std::string target;
    std::int32_t date = 0;
    GetLInkInfo(link, target, date);
    EXPECT_EQ(target, photo);
    EXPECT_EQ(date, linkDate);  // the link's own date, not the photo's

    // An ordinary file with the ending of a shortcut: it exists and has a date, but no target can
    // be read from it.
    const std::string broken = tree.dir.Write("links/b.lnk", "not a shortcut");
    TMonShortCuts store;
    GetLInkInfo(broken, target, date);
    store.AddReplace(broken, target, date);
    EXPECT_EQ(store.GetReal(0), kNotThere);
    // The file has a date of its own, but the store keeps 0 for an unreadable link, so that a
    // later reading counts as newer.
    EXPECT_EQ(store.GetDateWord(0), 0);
    EXPECT_EQ(store.SCNOTTHERE(), std::vector<std::string>{broken});
    ::unlink(broken.c_str());
    // The old file had to be removed first, as symlink fails when the name is already taken.
    tree.Link("links/b.lnk", photo, linkDate);
    store.Fix_SCNOTTHERE();
    EXPECT_EQ(store.GetReal(0), photo);
    // The link's date is from 2024 and not the present; it is accepted because the stored date was
    // 0.
    EXPECT_EQ(store.GetDateWord(0), linkDate);
    EXPECT_TRUE(store.SCNOTTHERE().empty());
}

TEST(ShortcutStore, FlushPendingSavesADirtyLinkOnceItIsBackWithTheStoredDate) {
    LinkTree tree;
    const std::string oldPhoto = tree.File("Photos/a.jpg");
    const std::string newPhoto = tree.File("Pics/a.jpg");
    const std::int32_t stored = Dos(2025, 5, 5, 8, 0, 0);
    const std::string link = tree.Link("links/a.lnk", oldPhoto, Dos(2024, 1, 1));
    const std::string away = tree.dir / "away.lnk";
    ASSERT_EQ(std::rename(link.c_str(), away.c_str()), 0);
    TMonShortCuts store;
    // With onlyWhileProcessing false the link is added even though its file is missing, with the
    // mark set as a repair cycle would leave it.
    store.AddReplace_RAW(link, true, false, stored, newPhoto);
    store.FlushPending();  // the file is missing: nothing happens
    EXPECT_TRUE(store.GetDirty(0));
    ASSERT_EQ(std::rename(away.c_str(), link.c_str()), 0);
    store.FlushPending();
    // The file came back with its old target, so the new one can only come from the store.
    EXPECT_EQ(ReadLink(link), newPhoto);
    // Neither the link's earlier date of 2024 nor the time of the rewrite may remain.
    EXPECT_EQ(testing::OwnMTime(link), FileDateToUnixTime(stored));
    EXPECT_FALSE(store.GetDirty(0));
}

}  // namespace
}  // namespace monitor
