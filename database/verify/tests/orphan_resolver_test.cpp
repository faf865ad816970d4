// orphan_resolver_test.cpp — finding and linking orphans: moved under the same name, renamed in
// place, on a CD that is not in the drive; the scan's skip answers; closing with orphans left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <string>
#include <vector>

#include "core/base/drive_guard.h"
#include "database/tools/tests/notes_test_db.h"
#include "database/verify/orphan_resolver.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Runs TOrphanResolver against two databases in a temporary folder: db holds the records whose
// files are gone, and temp receives those that are linked or added back. Orphan() stores a record
// in db and returns the matching list entry, so the resolver's list and the database agree. A test
// then searches places, matches a folder or closes, and checks the callbacks, the Orphans and
// TakenCareOf lists and the contents of temp. During a search the resolver offers a file through
// OnMatch, and the value returned there decides how the scan goes on. Both databases live as long
// as one test, so rounds of a loop inside a test share them.
struct Resolver : ::testing::Test {
    testing_support::TempDir dir;
    // Declared after dir, so they are destroyed before it and do not outlive the folder they are
    // stored in.
    std::unique_ptr<notes_test::TestDb> db, temp;

    void SetUp() override {
        // Made first, because the files of both databases go into this folder.
        dir.MakeDir("db");
        db = std::make_unique<notes_test::TestDb>(dir / "db/QX_Database");
        temp = std::make_unique<notes_test::TestDb>(dir / "db/QX_Database_TMP");
    }
    // An orphan record in the database, with the size and date it was stored with.
    TOrphan Orphan(const std::string& key, std::uint32_t size = 4242, std::int32_t date = 0x11112222) {
        auto r = notes_test::MakeRecord(key, "note");
        r.SetFileSize(size);
        r.SetFileDate(date);
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and do not compile
        // in a function that returns a TOrphan.
        EXPECT_EQ(notes_test::Store(db->db, r), kNotesOk);
        return TOrphan{key, size, date, -1, false};
    }
};

// The found file is 17 bytes long while the orphan was stored with 4242, so date and size cannot
// produce this match and the name has to.
TEST_F(Resolver, OrphanMovedUnderTheSameNameIsLinkedByName) {
    const std::string found = dir.Write("found/deep/Beach.jpg", "the moved picture");
    TOrphanResolver r(db->db, temp->db, {Orphan("/old/place/Beach.jpg")});
    std::vector<bool> byNames;
    // The index refers to the orphan list as it stands at the moment of the call, so the key is
    // taken from it before linking; afterwards the list is empty. Linked is reported only when
    // LinkOrphan succeeded.
    r.OnMatch = [&](int i, const std::string& path, bool byName) {
        byNames.push_back(byName);
        return r.LinkOrphan(r.Orphans()[i].Key, path) ? kResolveLinked : kResolveIgnore;
    };
    r.SearchPlaces({dir / "found/"});
    EXPECT_EQ(byNames, std::vector<bool>{true});
    EXPECT_TRUE(r.Orphans().empty());
    ASSERT_EQ(r.TakenCareOf().size(), 1u);
    EXPECT_EQ(r.Relinked(), 1);
    std::uint16_t result = 0;
    // Fetched from temp under the new path: linking writes the record there with the found file as
    // its key.
    const auto linked = notes_test::Fetch(temp->db, found, result);
    ASSERT_EQ(result, kNotesOk);
    TFingerPrint fp, expected;
    GetNotesFingerprint(linked, fp);
    // The reference comes from a fresh record under another key, which works because the
    // fingerprint MakeRecord gives does not depend on the key.
    GetNotesFingerprint(notes_test::MakeRecord("/x", ""), expected);
    EXPECT_EQ(fp, expected) << "the fingerprint is kept";
    EXPECT_EQ(linked.ResX(), 0);
    EXPECT_EQ(linked.ResY(), 0);
    // The orphan was stored with date 0x11112222, so zero shows that linking clears the old date
    // instead of carrying it over.
    EXPECT_EQ(linked.FileModifiedDate(), 0);
    EXPECT_EQ(linked.FileSize(), 17u) << "size from the found file";
    EXPECT_EQ(linked.Notes(), "note");
    // A name that differs only in case is another file here: no match.
    TOrphanResolver other(db->db, temp->db, {Orphan("/old/place/beach.jpg")});
    int offers = 0;
    // The comma expression counts the offer and then returns kResolveIgnore.
    other.OnMatch = [&](int, const std::string&, bool) { return ++offers, kResolveIgnore; };
    other.SearchPlaces({dir / "found/"});
    EXPECT_EQ(offers, 0);
}

TEST_F(Resolver, OrphanRenamedInPlaceIsFoundByDateAndSize) {
    const std::string renamed = dir.Write("photos/IMG_0002-renamed.jpg", "twelve bytes");
    testing_support::SetModificationTime(renamed, 1200000000);
    // Read back from the file rather than written as a constant, so the orphan carries the date in
    // exactly the form the resolver will get for this file. The other half of the match is the
    // size: "twelve bytes" is 12 bytes long.
    const std::int32_t date = core::GetFileModifiedDosDate(renamed);
    dir.Write("photos/same-size.jpg", "twelve_bytes");  // same size, another date
    TOrphanResolver r(db->db, temp->db, {Orphan(dir / "photos/IMG_0002.jpg", 12, date)});
    std::vector<std::string> offered;
    r.OnMatch = [&](int, const std::string& path, bool byName) {
        EXPECT_FALSE(byName);
        offered.push_back(path);
        return kResolveIgnore;
    };
    r.SearchPlaces({dir / "photos/"});
    EXPECT_EQ(offered, std::vector<std::string>{renamed});
    // The folder's matches give the same file.
    std::vector<TOrphanMatches> matches;
    // The first folder is the one searched and the second the one the orphans came from; they are
    // equal here because the file was renamed in place. The result counts the orphans that found a
    // match.
    EXPECT_EQ(r.FindMatchesInFolder(dir / "photos/", dir / "photos/", matches, true), 1);
    EXPECT_EQ(matches[0].Name, "IMG_0002-renamed.jpg");
}

// Photos copied in one burst share their 2-second time stamp: the one file with the orphan's date and
// size is its match wherever it sorts among them; two such files leave the orphan unmatched.
TEST_F(Resolver, ADateAndSizeMatchAmongPhotosOfTheSameTimeStamp) {
    // An empty match means that the orphan must stay unmatched. The prefixes a- and b- put the
    // other file ahead of the right one by name, and "other size" has 10 bytes against the
    // orphan's 12, so that file shares the time stamp but not the size.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;  // name, content
        const char* match;
    } cases[] = {
        {"alone", {{"b-renamed.jpg", "twelve bytes"}}, "b-renamed.jpg"},
        {"same stamp sorts first",
         {{"a-other.jpg", "other size"}, {"b-renamed.jpg", "twelve bytes"}},
         "b-renamed.jpg"},
        {"same size sorts first", {{"a-other.jpg", "twelve_bytes"}, {"b-renamed.jpg", "twelve bytes"}}, ""},
        {"none", {{"a-other.jpg", "other size"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case keeps the files of one round from being candidates in
        // the next.
        const std::string folder = dir / (std::string("burst-") + c.name + "/");
        for (const auto& [name, content] : c.files) {
            // Write takes a path relative to dir, so the leading dir.Path() is cut off; that path
            // ends in a slash, and the rest starts at "burst-".
            const std::string path = dir.Write(folder.substr(dir.Path().size()) + name, content);
            testing_support::SetModificationTime(path, 1200000000);
        }
        // Any file of the case would do here, since all of them were just given the same
        // modification time.
        const std::int32_t date = core::GetFileModifiedDosDate(folder + c.files.front().first);
        TOrphanResolver r(db->db, temp->db, {Orphan(folder + "IMG_0002.jpg", 12, date)});
        std::vector<TOrphanMatches> matches;
        // Two files of its date and size do not tell which one the orphan was.
        EXPECT_EQ(r.FindMatchesInFolder(folder, folder, matches, false), *c.match ? 1 : 0);
        // The orphan gets an entry even when nothing matched, with an empty Name. The length of
        // the list therefore says nothing about the number of matches; the returned count does.
        ASSERT_EQ(matches.size(), 1u);
        EXPECT_EQ(matches[0].Name, c.match);
    }
}

// The answer under test is given to the first offer, p/a/f1.jpg, and later offers are ignored.
// Skipping the folder loses f2 but still enters p/b; skipping the drive loses the rest of p/ and
// goes on with q/, although both lie in the same temporary folder, so a drive here is one of the
// places passed to SearchPlaces.
TEST_F(Resolver, SkipAnswersSteerTheScan) {
    dir.Write("p/a/f1.jpg", "1");
    dir.Write("p/a/f2.jpg", "2");
    dir.Write("p/b/f3.jpg", "3");
    dir.Write("q/f4.jpg", "4");
    struct Case {
        int choice;
        std::vector<std::string> offered;
    } cases[] = {
        {kResolveSkipFolder, {"p/a/f1.jpg", "p/b/f3.jpg", "q/f4.jpg"}},
        {kResolveSkipDrive, {"p/a/f1.jpg", "q/f4.jpg"}},
        {kResolveSkipAll, {"p/a/f1.jpg"}},
        {kResolveIgnore, {"p/a/f1.jpg", "p/a/f2.jpg", "p/b/f3.jpg", "q/f4.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        TOrphanResolver r(
            db->db, temp->db,
            {Orphan("/x/f1.jpg"), Orphan("/x/f2.jpg"), Orphan("/x/f3.jpg"), Orphan("/x/f4.jpg")});
        std::vector<std::string> offered;
        r.OnMatch = [&](int, const std::string& path, bool) {
            offered.push_back(path.substr(dir.Path().size()));
            // The path has already been added, so a size of 1 means this is the first offer.
            return offered.size() == 1 ? c.choice : kResolveIgnore;
        };
        r.SearchPlaces({dir / "p/", dir / "q/"});
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(Resolver, SymbolicLinksToFoldersAreNotEntered) {
    dir.Write("p/real/f1.jpg", "1");
    // The link points back to p, above itself. A scan that followed it would reach f1.jpg again as
    // p/real/loop/real/f1.jpg and offer it more than once.
    ASSERT_EQ(::symlink((dir / "p").c_str(), (dir / "p/real/loop").c_str()), 0);
    TOrphanResolver r(db->db, temp->db, {Orphan("/x/f1.jpg")});
    int offers = 0;
    r.OnMatch = [&](int, const std::string&, bool) { return ++offers, kResolveIgnore; };
    r.SearchPlaces({dir / "p/"});
    EXPECT_EQ(offers, 1);
}

TEST_F(Resolver, CdOrphanIsMarkedNotRemovedAndKeptAtClose) {
    const std::string cd = "/media/me/CD/trip/a.jpg", fixed = dir / "gone/b.jpg";
    TOrphanResolver r(db->db, temp->db, {Orphan(cd), Orphan(fixed)});
    // rfind with position 0 can match only at the start, which makes this a test for the prefix
    // /media/.
    r.IsFixedDrive = [](const std::string& p) { return p.rfind("/media/", 0) != 0; };
    r.RemoveOrphans(TOrphanResolver::Scope::All, 0);
    ASSERT_EQ(r.Orphans().size(), 1u) << "the fixed-drive orphan is dropped";
    EXPECT_EQ(r.Orphans()[0].Key, cd);
    EXPECT_TRUE(r.Orphans()[0].Special);
    // Marked: no longer matched by name.
    int offers = 0;
    r.OnMatch = [&](int, const std::string&, bool) { return ++offers, kResolveIgnore; };
    dir.Write("found/a.jpg", "x");
    r.SearchPlaces({dir / "found/"});
    EXPECT_EQ(offers, 0);

    int asked = 0;
    const auto finish = r.FinishResolving(dir.Path(), [&](int) { return ++asked, false; });
    EXPECT_EQ(asked, 0) << "no fixed-drive orphans were left to ask about";
    EXPECT_EQ(finish.Missing, std::vector<std::string>{cd});
    EXPECT_EQ(testing_support::ReadText(finish.MissingFile),
              "Files that possibly need removing from the Notes DataBase...\n" + cd + "\n");
    std::uint16_t result = 0;
    // Looked up in temp, because the record was in db from the start and finding it there would
    // prove nothing.
    notes_test::Fetch(temp->db, cd, result);
    EXPECT_EQ(result, kNotesOk) << "added back";
    EXPECT_TRUE(r.Orphans().empty());
}

TEST_F(Resolver, ClosingAsksAboutFixedOrphansKeepOrRemove) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        // The two rounds use different keys because they share temp: the record kept in the first
        // round would otherwise be found in the second, where it must be absent.
        const std::string key = dir / (keep ? "gone/k.jpg" : "gone/r.jpg");
        TOrphanResolver r(db->db, temp->db, {Orphan(key)});
        r.IsFixedDrive = [](const std::string&) { return true; };
        const auto finish = r.FinishResolving(dir.Path(), [&](int n) {
            EXPECT_EQ(n, 1);
            return keep;
        });
        EXPECT_TRUE(finish.MissingFile.empty());
        EXPECT_EQ(r.TakenCareOf().size(), keep ? 1u : 0u);
        std::uint16_t result = 0;
        notes_test::Fetch(temp->db, key, result);
        EXPECT_EQ(result == kNotesOk, keep);
    }
}

// The matching in a found folder and Fix All say what they are at, at their fixed intervals.
TEST_F(Resolver, MatchingAndFixAllReportTheirProgress) {
    // Three padded digits make the order by name equal the order by number, so f025.jpg really is
    // the file at position 25.
    const auto name = [](int i) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "f%03d.jpg", i);
        return std::string(buffer);
    };
    for (int i = 0; i <= 100; ++i) dir.Write("found/" + name(i), "x");
    TOrphanList orphans;
    for (int i = 0; i < 30; ++i) orphans.push_back(Orphan("/old/" + name(i)));
    TOrphanResolver r(db->db, temp->db, orphans);
    std::vector<std::string> shown;
    int listed = 0, repaints = 0;
    TMatchProgress progress;
    // Listing reports every 100 files, the name pass every 25 and the repaint runs every 20. For
    // 101 files that gives 2 listings, 5 names (0, 25, 50, 75, 100) and 6 repaints. The date and
    // size pass covers 30 entries, hence positions 0 and 25.
    progress.Status = [&](const std::string& words, const std::string& file) {
        if (words == "Analyzing found folder..")
            ++listed;  // in the order the folder lists its files
        else
            shown.push_back(words + file);
    };
    progress.Repaint = [&] { ++repaints; };
    std::vector<TOrphanMatches> matches;
    EXPECT_EQ(r.FindMatchesInFolder(dir / "found/", "/old/", matches, true, progress), 30);
    EXPECT_EQ(listed, 2);    // files 0 and 100 of 101
    EXPECT_EQ(repaints, 6);  // files 0, 20, ... 100
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Analyzing filenames..f000.jpg", "Analyzing filenames..f025.jpg",
                                        "Analyzing filenames..f050.jpg", "Analyzing filenames..f075.jpg",
                                        "Analyzing filenames..f100.jpg", "Analyzing Date & Size..f000.jpg",
                                        "Analyzing Date & Size..f025.jpg"}));

    shown.clear();
    // Fix All reports every 20 links, so 30 of them give positions 0 and 20. Linked orphans leave
    // the resolver's list, which is why matching the folder again finds 0.
    const int linked = r.FixAllInFolder(
        dir / "found/", matches,
        [&](const std::string& words, const std::string& file) { shown.push_back(words + file); });
    EXPECT_EQ(linked, 30);
    EXPECT_EQ(shown, (std::vector<std::string>{"Fixing:f000.jpg", "Fixing:f020.jpg"}));
    EXPECT_EQ(r.FindMatchesInFolder(dir / "found/", "/old/", matches, false), 0) << "nothing left to link";
}

// Closing lists the orphans it writes into the missing list every 50, and adds kept ones back with
// the percentage done every 10.
TEST_F(Resolver, ClosingReportsTheListAndTheOrphansAddedBack) {
    TOrphanList orphans;
    for (int i = 0; i < 51; ++i) orphans.push_back(Orphan("/media/me/CD/c" + std::to_string(i) + ".jpg"));
    for (int i = 0; i < 11; ++i) orphans.push_back(Orphan(dir / ("gone/k" + std::to_string(i) + ".jpg")));
    TOrphanResolver r(db->db, temp->db, orphans);
    r.IsFixedDrive = [](const std::string& p) { return p.rfind("/media/", 0) != 0; };
    std::vector<std::string> shown;
    r.FinishResolving(
        dir.Path(), [](int n) { return n == 11; },
        [&](const std::string& text, int percent) { shown.push_back(text + " " + std::to_string(percent)); });
    // The missing list counts c0 to c50, so 0 and 50 are reported, with -1 where there is no
    // percentage. The 11 kept orphans are added back from the end: k10 comes first at 0, and k0
    // after ten are done, 10 * 100 / 11 = 90 in whole numbers.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Creating un-linked list:c0.jpg -1", "Creating un-linked list:c50.jpg -1",
                         "Adding Orphans back:k10.jpg 0", "Adding Orphans back:k0.jpg 90"}));
    // The 51 listed and the 11 kept orphans both count as taken care of.
    EXPECT_EQ(r.TakenCareOf().size(), 62u);
}

TEST_F(Resolver, LinkTargetWithARecordAsksAndRemembersToAll) {
    const std::string target = dir.Write("t/a.jpg", "a");
    EXPECT_EQ(notes_test::Store(temp->db, notes_test::MakeRecord(target, "there")), kNotesOk);
    TOrphanResolver r(db->db, temp->db, {});
    std::vector<bool> asks;
    int reply = kReplaceNoToAll;
    // reply is captured by reference, so changing it further down changes what the next question
    // gets.
    r.AskReplace = [&](bool single, const std::string&) { return asks.push_back(single), reply; };
    // Carries the remembered reply from one call to the next; the caller owns it and has to pass
    // the same variable for a "to All" answer to last.
    int answer = 0;
    EXPECT_FALSE(r.ConfirmLinkTarget(target, false, answer));
    EXPECT_FALSE(r.ConfirmLinkTarget(target, false, answer));
    EXPECT_EQ(asks.size(), 1u) << "No to All is remembered";
    EXPECT_TRUE(r.ConfirmLinkTarget(dir / "t/new.jpg", true, answer)) << "no record: no question";
    // Forgets the No to All, which would otherwise refuse the target again without asking.
    answer = 0;
    reply = kReplaceYes;
    EXPECT_TRUE(r.ConfirmLinkTarget(target, true, answer));
    EXPECT_EQ(asks.back(), true);
}

}  // namespace
