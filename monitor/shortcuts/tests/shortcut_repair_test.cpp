// shortcut_repair_test.cpp — the matching rule as a table, and the repair over real links in a
// temporary tree whose folders are really moved.
#include <gtest/gtest.h>

#include <cstdio>

#include "monitor/shortcuts/shortcut_repair.h"
#include "monitor/shortcuts/tests/shortcut_links_fixture.h"

namespace monitor {
namespace {

using testing::Dos;
using testing::JournalLine;
using testing::LinkTree;
using testing::OwnMTime;
using testing::ReadLink;

// Checks journal-driven repair in two layers. The first test feeds single entries, targets and
// dates to the matching rule without touching files. The RepairTest cases then build real links,
// move their folder on disk, hand the journal line for that move to FixShortcutsFromJournal and
// compare the links, the lists and the returned result. Drive checks, questions, waiting and
// progress go through replaceable functions in services, so a test can script them.
TEST(ShortcutMatching, EntriesApplyToTargetsBelowAMovedFolderOrEqualToAMovedFile) {
    // The stamps below are chosen around this date: 1 April lies after it and applies, 1 February
    // lies before it and does not.
    const std::int32_t linkDate = Dos(2025, 3, 1);
    struct Case {
        const char* name;
        const char* oldPath;
        const char* newPath;
        std::int32_t stamp;
        const char* target;
        const char* expect;  // nullptr: no match
    };
    // In the first row, taking "/h/Photos/" off the target leaves "Trip/a.jpg", which is put
    // behind "/h/Pics/". The final slash of a folder entry is what keeps "/h/Photos2/a.jpg" from
    // matching, while a file entry has to equal the whole target.
    const Case cases[] = {
        {"folder", "/h/Photos/", "/h/Pics/", Dos(2025, 4, 1), "/h/Photos/Trip/a.jpg", "/h/Pics/Trip/a.jpg"},
        {"file", "/h/Photos/a.jpg", "/h/Photos/b.jpg", Dos(2025, 4, 1), "/h/Photos/a.jpg", "/h/Photos/b.jpg"},
        {"stamped the same second", "/h/P/", "/h/Q/", linkDate, "/h/P/a.jpg", "/h/Q/a.jpg"},
        {"stamped before the link", "/h/Photos/", "/h/Pics/", Dos(2025, 2, 1), "/h/Photos/a.jpg", nullptr},
        {"folder name as a prefix only", "/h/Photos/", "/h/Pics/", Dos(2025, 4, 1), "/h/Photos2/a.jpg",
         nullptr},
        {"file entry is no prefix", "/h/Photos/a.jpg", "/h/b.jpg", Dos(2025, 4, 1), "/h/Photos/a.jpg.txt",
         nullptr},
        {"another root", "/media/usb/Photos/", "/media/usb/P/", Dos(2025, 4, 1), "/h/Photos/a.jpg", nullptr},
        {"spelling compares exactly", "/h/photos/", "/h/Pics/", Dos(2025, 4, 1), "/h/Photos/a.jpg", nullptr},
        {"the folder itself", "/h/Photos/", "/h/Pics/", Dos(2025, 4, 1), "/h/Photos/", nullptr},
        {"unreadable target", "/h/Photos/", "/h/Pics/", Dos(2025, 4, 1), kNotThere, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShortcutJournalEntry entry{c.stamp, c.oldPath, c.newPath};
        const auto got = MatchJournalEntry(entry, c.target, linkDate);
        // Has to stop the test on a mismatch, because the line below reads the optional's value.
        ASSERT_EQ(got.has_value(), c.expect != nullptr);
        if (c.expect) {
            EXPECT_EQ(*got, c.expect);
        }
    }
    // Lines without a stamp or with a part missing are no entries.
    EXPECT_EQ(
        ParseShortcutJournal({"*R*/a/*/b/", JournalLine(2025, 1, 1, "/a/", "/b/"), "<2025,1,1,1,1,1>*R**"})
            .size(),
        1u);
}

class RepairTest : public ::testing::Test {
protected:
    void SetUp() override {
        photo = tree.File("Photos/Trip/a.jpg");
        document = tree.File("Photos/Trip/notes.odt");
        pictureLink = tree.Link("links/a.lnk", photo, linkDate);
        documentLink = tree.Link("links/notes.lnk", document, linkDate);
        // The order of the two calls fixes the indexes the tests use: 0 is the picture link and 1
        // the document link.
        lists.Add(pictureLink, photo, linkDate);
        lists.Add(documentLink, document, linkDate);
        // Puts every link and target on a single drive, which the next line reports as ready.
        // Tests about missing drives replace only the second function.
        services.driveOf = [this](const std::string&) { return tree.Root(); };
        services.driveReady = [](const std::string&) { return true; };
    }
    // Really moves Photos/ to Pics/ and returns the journal line for it.
    std::string MoveFolder(int y, int m, int d) {
        const std::string from = tree.Root() + "Photos/", to = tree.Root() + "Pics/";
        // The links keep their old target text after this rename and dangle until a repair
        // rewrites them.
        EXPECT_EQ(std::rename(from.c_str(), to.c_str()), 0);
        return JournalLine(y, m, d, from, to);
    }

    LinkTree tree;
    // The two dates leave room for a move between them: a stamp of 1 April is later than the
    // link's date and earlier than the time of the repair.
    const std::int32_t linkDate = Dos(2025, 3, 1);
    const std::int32_t now = Dos(2025, 6, 1, 9, 30, 0);
    std::string photo, document, pictureLink, documentLink;
    ShortcutLists lists;
    RepairServices services;
};

TEST_F(RepairTest, ALinkToAPictureInAMovedFolderIsRepointedAndTheDocumentLinkIsNot) {
    // Taken through the path before the move; a rename keeps a file's modification time, so it can
    // be compared again under the new path.
    const std::int64_t photoTime = OwnMTime(photo, true);
    const std::string line = MoveFolder(2025, 4, 1);
    const std::string moved = tree.Root() + "Pics/Trip/a.jpg";
    const RepairResult result = FixShortcutsFromJournal(lists, true, true, {line}, now, services);
    EXPECT_EQ(result.changed, std::vector<std::string>{pictureLink});
    EXPECT_EQ(ReadLink(pictureLink), moved);
    // The run writes the new target into the caller's lists as well, so they agree with the file
    // on disk.
    EXPECT_EQ(lists.targets[0], moved);
    // New dates come back in outDates and not in lists.dates, which is why the second run below
    // first copies them over.
    EXPECT_EQ(result.outDates[0], now);
    EXPECT_EQ(OwnMTime(pictureLink), FileDateToUnixTime(now));  // the link's own date
    EXPECT_EQ(OwnMTime(moved, true), photoTime);                // never the photo's
    // "notes.odt" is not among the picture extensions set by LinkTree, so its link keeps the old
    // target although that file moved too.
    EXPECT_EQ(ReadLink(documentLink), document);
    EXPECT_EQ(lists.targets[1], document);
    EXPECT_EQ(result.outDates[1], linkDate);
    EXPECT_EQ(lists.dirty[0], 0);

    // The same entry read again later does not touch the repaired link: its date is newer now.
    lists.dates = result.outDates;
    // The entry is stamped 1 April and the link now carries 1 June, so the matching rule rejects
    // it. Without the new link date the same journal line would apply on every run.
    const RepairResult again = FixShortcutsFromJournal(lists, true, true, {line}, Dos(2025, 7, 1), services);
    EXPECT_TRUE(again.changed.empty());
    EXPECT_EQ(OwnMTime(pictureLink), FileDateToUnixTime(now));
}

TEST_F(RepairTest, AnEntryStampedBeforeTheLinksDateDoesNothing) {
    // The folder really moves here as well; only the stamp of 1 February, a month before the
    // link's date, prevents the repair.
    const std::string line = MoveFolder(2025, 2, 1);
    const RepairResult result = FixShortcutsFromJournal(lists, true, true, {line}, now, services);
    EXPECT_TRUE(result.changed.empty());
    EXPECT_EQ(ReadLink(pictureLink), photo);
    EXPECT_EQ(OwnMTime(pictureLink), FileDateToUnixTime(linkDate));
}

TEST_F(RepairTest, ADryRunOnlyCollectsWhatWouldChange) {
    const std::string line = MoveFolder(2025, 4, 1);
    // With the second argument false the match is still reported in changed, but the file and its
    // date in outDates stay as they were.
    const RepairResult result = FixShortcutsFromJournal(lists, false, true, {line}, now, services);
    EXPECT_EQ(result.changed, std::vector<std::string>{pictureLink});
    EXPECT_EQ(ReadLink(pictureLink), photo);
    EXPECT_EQ(result.outDates[0], linkDate);
}

TEST_F(RepairTest, ALinkMissingDuringTheRepairStaysDirty) {
    const std::string line = MoveFolder(2025, 4, 1);
    const std::string away = tree.Root() + "away.lnk";
    // Only the link is renamed away, so its entry in the lists names a file that no longer exists
    // when the repair reaches it.
    ASSERT_EQ(std::rename(pictureLink.c_str(), away.c_str()), 0);
    const RepairResult result = FixShortcutsFromJournal(lists, true, true, {line}, now, services);
    EXPECT_EQ(result.changed, std::vector<std::string>{pictureLink});
    // The link counts as changed although nothing could be written. The mark carries the unsaved
    // work back to the store, where SetLists takes it over and FlushPending saves it later.
    EXPECT_EQ(lists.dirty[0], 1);
    EXPECT_EQ(ReadLink(away), photo);
}

TEST_F(RepairTest, ADriveThatIsNotThereIsAskedForOnceAndDontFixSkipsAllItsLinks) {
    // A second picture link on the same drive is needed to show that the question is not repeated
    // for each link.
    const std::string second = tree.Link("links/b.lnk", photo, linkDate);
    lists.Add(second, photo, linkDate);
    const std::string line = MoveFolder(2025, 4, 1);
    int asked = 0;
    services.driveReady = [](const std::string&) { return false; };
    services.askInsertDisk = [&asked](const std::string&) {
        ++asked;
        // Refusing means leaving the links of this drive alone for the rest of the run.
        return false;
    };
    const RepairResult result = FixShortcutsFromJournal(lists, true, true, {line}, now, services);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(result.changed.empty());
    EXPECT_EQ(ReadLink(pictureLink), photo);
    EXPECT_EQ(lists.targets[0], photo);  // the lists stay true to the file

    // Fix waits and tests again; the drive is back on the second test.
    int tests = 0, waits = 0;
    // False on the first test and true from the second on, so exactly one test fails before the
    // drive is back.
    services.driveReady = [&tests](const std::string&) { return ++tests > 1; };
    services.askInsertDisk = [](const std::string&) { return true; };
    // Adds up the requested milliseconds instead of sleeping, so the total can be checked and the
    // test stays fast.
    services.wait = [&waits](int ms) { waits += ms; };
    const RepairResult fixed = FixShortcutsFromJournal(lists, true, true, {line}, now, services);
    EXPECT_EQ(waits, 1000);
    // The two are the picture links; the refused run left targets and dates unchanged, so the same
    // lists could be used again.
    EXPECT_EQ(fixed.changed.size(), 2u);
    EXPECT_EQ(ReadLink(second), tree.Root() + "Pics/Trip/a.jpg");
}

TEST_F(RepairTest, StatusComesAfterEachMatchWithTheShareOfEntriesDone) {
    const std::string line = MoveFolder(2025, 4, 1);
    std::vector<std::pair<std::string, int>> seen;
    services.status = [&seen](const std::string& path, int percent) { seen.emplace_back(path, percent); };
    FixShortcutsFromJournal(lists, true, true, {JournalLine(2025, 4, 1, "/nowhere/", "/else/"), line}, now,
                            services);
    // The first entry matches no link and gives no status. The second is entry 2 of 2, hence 100
    // percent, and the document link adds no call of its own.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<std::string, int>{pictureLink, 100}));
}

}  // namespace
}  // namespace monitor
