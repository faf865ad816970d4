// rename_pairing_test.cpp — pairing, clean-up, caps and the flush over synthetic watcher events
// with an injected clock.
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "core/base/change_entries.h"
#include "monitor/pairing/rename_pairing.h"
#include "platform/os/path_tools.h"
#include "tests/harness/fixtures.h"

namespace monitor {
namespace {

// Drives TRenamePairing with hand-made renames, removals and additions, and checks the pairs, the
// leftover halves, the memo and the journal lines that come out. The fixture supplies the clock,
// the file facts and the journal: its service lambdas read and write the fixture's own members, so
// a test moves time or changes a file by assigning to now or facts between two calls. Tests with a
// table build a fresh object for each case, but the fixture's members carry over from case to
// case. The last test does without the fixture and compares a scan of a real temporary tree with
// single reads.
constexpr std::uint64_t kHome = 0x801, kCard = 0x811;  // two file systems
// Times are counted in days, so .5 is 12:00:00 and one second is 1/86400. The memo tests rely on
// the noon start.
constexpr double kStart = 46000.5;                     // noon of a day

class PairingTest : public ::testing::Test {
protected:
    PairingTest() : pairing(Services()) {}
    // The lambdas capture this, not values: a TRenamePairing built earlier still sees a later
    // change of now, writable or facts. The fixture must therefore outlive every object built from
    // these services.
    PairingServices Services() {
        PairingServices s;
        s.now = [this] { return now; };
        s.isFolderExcluded = [](const std::string& folder) {
            // The prefix ends in a slash, so anything below the trash matches, while the Trash
            // folder itself would match only if given with its closing slash.
            return folder.rfind("/home/u/.local/share/Trash/", 0) == 0;
        };
        s.isWatchedFile = [](const std::string& path) {
            // A shortcut such as a.JPG.lnk does not end in .jpg, so .lnk has to be accepted here
            // as well.
            return os::EndsWithNoCase(path, ".jpg") || os::EndsWithNoCase(path, ".lnk");
        };
        s.shortcutAdded = [this](const std::string& p) { shortcuts.push_back(p); };
        s.writeJournal = [this](const std::vector<std::string>& lines) {
            // Refuses before anything is stored, so a failed write leaves no partial lines in
            // written.
            if (!writable) return false;
            written.insert(written.end(), lines.begin(), lines.end());
            return true;
        };
        s.broadcast = [this] { ++broadcasts; };
        // The kind is ignored: files and folders get their facts from the same lookup by path.
        s.factsOf = [this](const std::string& path, WatchKind) { return FactsOf(path); };
        return s;
    }
    // What a path holds: set by a case, else the same for every path of one name (a file moved
    // unchanged).
    std::optional<FileFacts> FactsOf(const std::string& path) const {
        // An entry that holds nullopt is found too and returned as it is. That is how a case says
        // the file is gone, as opposed to a path without an entry, which gets the default below.
        const auto it = facts.find(path);
        if (it != facts.end()) return it->second;
        // Closing slashes go first so that a folder has the same name with and without one.
        // "/home/u/Trip/" becomes "Trip" and gets size 4, just like "/media/card/Trip".
        std::string name = path;
        while (name.size() > 1 && name.back() == '/') name.pop_back();
        name = os::NameOf(name);
        // The size is the length of the name: IMG_1.JPG gets 9 on the card and at home, so the two
        // compare equal with no setup. Different names of equal length get equal facts too, so
        // these defaults cannot tell such files apart.
        return FileFacts{.size = static_cast<std::int64_t>(name.size()), .mtime = 1700000000};
    }
    // The scan of the watched trees saw this path before it went.
    void Seen(TRenamePairing& p, const std::string& path, bool folder = false) {
        // Facts are looked up without the closing slash but remembered with it for a folder, the
        // form folder paths have in the pairs. The path must not be set to nullopt in facts,
        // because the result is dereferenced unchecked.
        p.Remember({{folder ? os::WithSlash(path) : path, *FactsOf(path)}});
    }
    std::vector<RenamePair> Pairs() const { return pairing.Pairs(); }
    static RenamePair File(const std::string& a, const std::string& b) { return {a, b, WatchKind::File}; }
    // Keeps the order of the list, so comparing the result also checks the order of the entries.
    static std::vector<std::string> PathsOf(const std::vector<PendingChange>& list) {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c.path);
        return out;
    }

    double now = kStart;
    bool writable = true;
    int broadcasts = 0;
    std::vector<std::string> written, shortcuts;
    std::map<std::string, std::optional<FileFacts>> facts;
    // Must stay the last member. Its constructor already asks the clock, and members are
    // initialised in the order of declaration, so now has to hold kStart by then.
    TRenamePairing pairing;
};

TEST_F(PairingTest, RenamesAreFilteredByKindAndExclusion) {
    struct Case {
        const char* name;
        bool folder;
        const char* from;
        const char* to;
        bool kept;
    };
    // The two kinds treat the trash differently: a file rename is dropped only when both of its
    // folders are excluded, a folder rename as soon as either side is. A picture restored from the
    // trash is thus kept, a restored folder is not.
    const Case cases[] = {
        {"picture renamed in its folder", false, "/home/u/p/a.jpg", "/home/u/p/b.jpg", true},
        {"picture moved into a sub-folder", false, "/home/u/p/a.jpg", "/home/u/p/sub/a.jpg", true},
        {"a shortcut", false, "/home/u/p/a.JPG.lnk", "/home/u/q/a.JPG.lnk", true},
        {"a text file", false, "/home/u/p/a.txt", "/home/u/p/b.txt", false},
        {"both folders excluded", false, "/home/u/.local/share/Trash/files/a.jpg",
         "/home/u/.local/share/Trash/files/b.jpg", false},
        {"out of the trash", false, "/home/u/.local/share/Trash/files/a.jpg", "/home/u/p/a.jpg", true},
        {"folder renamed", true, "/home/u/Trip", "/home/u/Trip 2008", true},
        {"folder into the trash", true, "/home/u/Trip", "/home/u/.local/share/Trash/files/Trip", false},
        {"folder out of the trash", true, "/home/u/.local/share/Trash/files/Trip", "/home/u/Trip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each object takes its first event time from the clock when it is built. Without this
        // reset the second case would start at kStart + 0.01 and the check of a dropped rename
        // would fail.
        now = kStart;
        TRenamePairing p(Services());
        // 0.01 of a day is 864 seconds, enough to tell the time of the rename from the time of
        // construction.
        now = kStart + 0.01;
        if (c.folder)
            p.RenameFolder(c.from, c.to);
        else
            p.RenameFile(c.from, c.to);
        ASSERT_EQ(p.Pairs().size(), c.kept ? 1u : 0u);
        if (!c.kept) {
            // A dropped rename must not touch the event time, which still shows the construction.
            EXPECT_EQ(p.LastEventTime(), kStart);
            continue;
        }
        EXPECT_EQ(p.LastEventTime(), kStart + 0.01);
        // Folder paths are passed in without a closing slash but stored and logged with one.
        const std::string from = c.folder ? os::WithSlash(c.from) : c.from,
                          to = c.folder ? os::WithSlash(c.to) : c.to;
        EXPECT_EQ(p.Pairs()[0], (RenamePair{from, to, c.folder ? WatchKind::Folder : WatchKind::File}));
        EXPECT_EQ(p.Memo(), (std::vector<std::string>{"RENAMED: " + from + " TO: " + to}));
    }
}

TEST_F(PairingTest, RemovalsAndAdditionsPairOnlyAcrossFileSystems) {
    struct Event {
        char what;  // 'r' removed, 'a' added, 'R' folder removed, 'A' folder added
        const char* path;
        std::uint64_t device;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<RenamePair> pairs;
        std::vector<std::string> removals, additions;
    };
    // Three rules show in the table. For one path the later event counts: removal then addition
    // leaves the addition, addition then removal leaves the removal. Partners are looked for from
    // the newest entry back. An entry on the same device is skipped without ending the search, so
    // with a.jpg removed first from the card and then from /home/u/x, the addition at home passes
    // over x and pairs with the card.
    const std::vector<Case> cases = {
        {"card to home, removal first",
         {{'r', "/media/card/DCIM/IMG_1.JPG", kCard}, {'a', "/home/u/p/IMG_1.JPG", kHome}},
         {File("/media/card/DCIM/IMG_1.JPG", "/home/u/p/IMG_1.JPG")},
         {},
         {}},
        {"card to home, addition first",
         {{'a', "/home/u/p/IMG_1.JPG", kHome}, {'r', "/media/card/DCIM/IMG_1.JPG", kCard}},
         {File("/media/card/DCIM/IMG_1.JPG", "/home/u/p/IMG_1.JPG")},
         {},
         {}},
        {"same name, same file system: deleted here, another saved there",
         {{'r', "/home/u/p/IMG_1.JPG", kHome}, {'a', "/home/u/q/IMG_1.JPG", kHome}},
         {},
         {"/home/u/p/IMG_1.JPG"},
         {"/home/u/q/IMG_1.JPG"}},
        {"deleted and re-created at one path",
         {{'r', "/home/u/p/a.jpg", kHome}, {'a', "/home/u/p/a.jpg", kHome}},
         {},
         {},
         {"/home/u/p/a.jpg"}},
        {"an addition at the removal's path is dropped, the removal kept",
         {{'a', "/home/u/p/a.jpg", kHome}, {'r', "/home/u/p/a.jpg", kHome}},
         {},
         {"/home/u/p/a.jpg"},
         {}},
        {"names compare exactly",
         {{'r', "/media/card/a.jpg", kCard}, {'a', "/home/u/A.jpg", kHome}},
         {},
         {"/media/card/a.jpg"},
         {"/home/u/A.jpg"}},
        {"the newest addition pairs",
         {{'a', "/home/u/old/a.jpg", kHome},
          {'a', "/home/u/new/a.jpg", kHome},
          {'r', "/media/card/a.jpg", kCard}},
         {File("/media/card/a.jpg", "/home/u/new/a.jpg")},
         {},
         {"/home/u/old/a.jpg"}},
        {"a same-system entry is passed over for an older one on another",
         {{'r', "/media/card/a.jpg", kCard},
          {'r', "/home/u/x/a.jpg", kHome},
          {'a', "/home/u/p/a.jpg", kHome}},
         {File("/media/card/a.jpg", "/home/u/p/a.jpg")},
         {"/home/u/x/a.jpg"},
         {}},
        {"a text file is ignored",
         {{'r', "/media/card/a.txt", kCard}, {'a', "/home/u/a.txt", kHome}},
         {},
         {},
         {}},
        {"a folder moved across",
         {{'R', "/media/card/Trip", kCard}, {'A', "/home/u/Trip", kHome}},
         {{"/media/card/Trip/", "/home/u/Trip/", WatchKind::Folder}},
         {},
         {}},
        {"a folder does not pair with a file",
         {{'R', "/media/card/Trip.jpg", kCard}, {'a', "/home/u/Trip.jpg", kHome}},
         {},
         {"/media/card/Trip.jpg"},
         {"/home/u/Trip.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRenamePairing p(Services());
        for (const Event& e : c.events) {
            // Gives each event its own time, 8.64 seconds after the one before. The clock is not
            // reset between cases, but the whole table takes only a few minutes, far from the
            // one-day limit on pairing.
            now += 0.0001;
            switch (e.what) {
                case 'r':
                    // Has to come before the removal: a file that is gone can no longer be read,
                    // so its facts must be known already. An addition needs no such step, since
                    // factsOf answers for a path that is there.
                    Seen(p, e.path);
                    p.RemovedFile(e.path, e.device);
                    break;
                case 'a':
                    p.AddedFile(e.path, false, e.device);
                    break;
                case 'R':
                    Seen(p, e.path, true);
                    p.RemovedFolder(e.path, e.device);
                    break;
                case 'A':
                    p.AddedFolder(e.path, e.device);
                    break;
            }
        }
        EXPECT_EQ(p.Pairs(), c.pairs);
        // A paired half must leave its list, so these two checks also prove that no event is
        // counted both as a move and as a deletion or a new file.
        EXPECT_EQ(PathsOf(p.Removals()), c.removals);
        EXPECT_EQ(PathsOf(p.Additions()), c.additions);
    }
}

// Camera names repeat on every card: across file systems only the same file (size and time; a
// folder's first entries) is a move, anything else a deletion and a new file.
TEST_F(PairingTest, AcrossFileSystemsOnlyTheSameFilePairs) {
    const FileFacts photo{.size = 2048, .mtime = 1700000000};
    const FileFacts trip{.entries = {{"IMG_1.JPG", 2048}, {"IMG_2.JPG", 4096}}};
    struct Case {
        const char* name;
        bool folder;
        std::optional<FileFacts> was;  // what the scan saw at the removed path (nothing: never seen)
        std::optional<FileFacts> is;   // what the added path holds
        bool additionFirst;
        bool paired;
    };
    // Each variant differs from its original in a single value, so a case that fails to pair can
    // only do so because of that value: size 2049 for 2048, a time one second later, or 4095 for
    // 4096 in the second entry.
    FileFacts bigger = photo, later = photo, otherEntries = trip;
    bigger.size += 1;
    later.mtime += 1;
    otherEntries.entries[1].second = 4095;
    const Case cases[] = {
        {"equal size and time, removal first", false, photo, photo, false, true},
        {"equal size and time, addition first", false, photo, photo, true, true},
        {"another size", false, photo, bigger, false, false},
        {"another time", false, photo, later, true, false},
        {"a removed file never seen", false, std::nullopt, photo, false, false},
        {"an added file already gone", false, photo, std::nullopt, true, false},
        {"a folder with the same first entries", true, trip, trip, true, true},
        {"a folder with other entries", true, trip, otherEntries, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = c.folder ? "/media/card/DCIM" : "/media/card/DCIM/IMG_1.JPG";
        const std::string to = c.folder ? "/home/u/p/DCIM" : "/home/u/p/IMG_1.JPG";
        // Replaces the whole map, so nothing is left from the case before. An empty c.is is stored
        // as nullopt and makes the added path look gone.
        facts = {{to, c.is}};
        TRenamePairing p(Services());
        // When c.was is empty nothing is remembered, and the removal arrives for a path no scan
        // has seen.
        if (c.was) p.Remember({{c.folder ? from + "/" : from, *c.was}});
        const auto removed = [&] { c.folder ? p.RemovedFolder(from, kCard) : p.RemovedFile(from, kCard); };
        const auto added = [&] { c.folder ? p.AddedFolder(to, kHome) : p.AddedFile(to, false, kHome); };
        // Both orders matter because a different half is waiting each time: the removal looks
        // through earlier additions, the addition through earlier removals.
        if (c.additionFirst) {
            added();
            removed();
        } else {
            removed();
            added();
        }
        const std::vector<RenamePair> pairs =
            c.paired ? std::vector<RenamePair>{c.folder ? RenamePair{from + "/", to + "/", WatchKind::Folder}
                                                        : File(from, to)}
                     : std::vector<RenamePair>{};
        EXPECT_EQ(p.Pairs(), pairs);
        // A pair uses up both halves, giving 0. Without one, both stay behind as a deletion and a
        // new file, giving 2.
        EXPECT_EQ(p.Removals().size() + p.Additions().size(), c.paired ? 0u : 2u);
    }
}

// A copy to another file system is seen while it is written; its final size counts.
TEST_F(PairingTest, AnAdditionIsComparedAsItIsWhenTheRemovalComes) {
    const FileFacts photo{.size = 2048, .mtime = 1700000000};
    // The state in the middle of a copy: nothing written yet and a time unlike the original's.
    // Facts taken now and kept would compare 0 with 2048, and the move would be missed.
    facts = {{"/home/u/p/IMG_1.JPG", FileFacts{.size = 0, .mtime = 1800000000}}};
    pairing.Remember({{"/media/card/IMG_1.JPG", photo}});
    pairing.AddedFile("/home/u/p/IMG_1.JPG", false, kHome);
    facts = {{"/home/u/p/IMG_1.JPG", photo}};  // the copy is done and its time set
    // The removal is the second half, so the comparison happens here and has to read the added
    // file afresh.
    pairing.RemovedFile("/media/card/IMG_1.JPG", kCard);
    EXPECT_EQ(pairing.Pairs(),
              (std::vector<RenamePair>{File("/media/card/IMG_1.JPG", "/home/u/p/IMG_1.JPG")}));
}

// The file and folder watchers report apart: a move into a folder and the folder's later rename
// (or a folder's rename and a later move out of it) reach the journal in the order they happened.
TEST_F(PairingTest, AFileMoveAndAFolderRenameReportedOutOfOrderAreJournalledInTheirOrder) {
    // The folder change common to all cases. A file path below the old or the new name is what
    // ties a file move to it.
    const RenamePair folder{"/home/u/Trip/", "/home/u/Trip 2008/", WatchKind::Folder};
    struct Case {
        const char* what;
        // This place decides the order. In the first case the move ended at Trip/b.jpg, yet the
        // file is found at Trip 2008/b.jpg, so the folder's rename must have carried it along and
        // belongs after the move. In the second case the old path already lies in Trip 2008, so
        // the rename came first.
        std::string there;  // the file's place once both changes were made
        RenamePair file;
        bool fileReportedFirst;
        std::vector<RenamePair> journalled;
    };
    const Case cases[] = {
        // b.jpg moved into Trip, then Trip renamed; the folder watcher's report came first.
        {"into the folder, reported late",
         "/home/u/Trip 2008/b.jpg",
         File("/home/u/p/b.jpg", "/home/u/Trip/b.jpg"),
         false,
         {File("/home/u/p/b.jpg", "/home/u/Trip/b.jpg"), folder}},
        // Trip renamed, then c.jpg moved out of it; the file watcher's report came first.
        {"out of the folder, reported early",
         "/home/u/p/c.jpg",
         File("/home/u/Trip 2008/c.jpg", "/home/u/p/c.jpg"),
         true,
         {folder, File("/home/u/Trip 2008/c.jpg", "/home/u/p/c.jpg")}},
        // In their order already: nothing moves.
        {"in order",
         "/home/u/Trip 2008/b.jpg",
         File("/home/u/p/b.jpg", "/home/u/Trip/b.jpg"),
         true,
         {File("/home/u/p/b.jpg", "/home/u/Trip/b.jpg"), folder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PairingServices s = Services();
        // Only one path exists in each case, so a look at the place the file was moved to gives a
        // clear answer. The lambda holds c by reference, which outlives p within the loop body.
        s.exists = [&c](const std::string& p) { return p == c.there; };
        TRenamePairing p(s);
        if (c.fileReportedFirst) p.RenameFile(c.file.oldPath, c.file.newPath);
        p.RenameFolder("/home/u/Trip", "/home/u/Trip 2008");
        if (!c.fileReportedFirst) p.RenameFile(c.file.oldPath, c.file.newPath);
        EXPECT_EQ(p.Pairs(), c.journalled);
    }
}

TEST_F(PairingTest, TheModificationAfterAnAdditionIsIgnoredAndShortcutsAreRead) {
    pairing.AddedFile("/home/u/p/a.jpg", false, kHome);
    // The flag marks a modification. It names the path that was added last, so it is taken as part
    // of the same addition and makes no second entry.
    pairing.AddedFile("/home/u/p/a.jpg", true, kHome);  // its modification
    EXPECT_EQ(PathsOf(pairing.Additions()), (std::vector<std::string>{"/home/u/p/a.jpg"}));
    // A removal clears the last addition: a modification after it is offered again.
    Seen(pairing, "/media/card/b.jpg");
    // Finds no partner: the only waiting addition is a.jpg, which has another name. The removal
    // stays in its list for the next step.
    pairing.RemovedFile("/media/card/b.jpg", kCard);
    EXPECT_EQ(pairing.LastAddedPath(), "");
    pairing.AddedFile("/home/u/p/b.jpg", false, kHome);  // pairs with the card's removal
    ASSERT_EQ(pairing.Pairs().size(), 1u);
    // The pair has used up the addition of b.jpg, so this modification enters the list as a new
    // entry behind a.jpg.
    pairing.AddedFile("/home/u/p/b.jpg", true, kHome);  // moved, then modified: offered again
    EXPECT_EQ(PathsOf(pairing.Additions()), (std::vector<std::string>{"/home/u/p/a.jpg", "/home/u/p/b.jpg"}));
    pairing.AddedFile("/home/u/p/a.JPG.lnk", false, kHome);
    EXPECT_EQ(shortcuts, (std::vector<std::string>{"/home/u/p/a.JPG.lnk"}));
}

TEST_F(PairingTest, OldHalvesAreNotPairedAndCleanUpKeepsTheListsShort) {
    pairing.RemovedFile("/media/card/a.jpg", kCard);
    // The extra 1e-6 of a day is about 0.09 seconds, just enough to pass the limit.
    now += 1.0 + 1e-6;  // a day and a bit later
    pairing.AddedFile("/home/u/a.jpg", false, kHome);
    EXPECT_TRUE(pairing.Pairs().empty());
    // The clean-up goes by age: the removal from the day before is gone afterwards, the addition
    // made just now stays.
    pairing.CleanUp();
    EXPECT_EQ(PathsOf(pairing.Removals()), std::vector<std::string>{});
    EXPECT_EQ(PathsOf(pairing.Additions()), (std::vector<std::string>{"/home/u/a.jpg"}));

    struct Cap {
        std::size_t entries, after;
    };
    // Nothing goes while the list holds up to 1000 entries. Above that a clean-up drops the 500
    // oldest: 1001 becomes 501, and 1500 becomes 1000.
    for (const Cap& c : {Cap{1000, 1000}, Cap{1001, 501}, Cap{1500, 1000}}) {
        SCOPED_TRACE(c.entries);
        TRenamePairing p(Services());
        for (std::size_t i = 0; i < c.entries; ++i)
            p.RemovedFile("/media/card/" + std::to_string(i) + ".jpg", kCard);
        p.CleanUp();
        ASSERT_EQ(p.Removals().size(), c.after);
        EXPECT_EQ(p.Removals().back().path,
                  "/media/card/" + std::to_string(c.entries - 1) + ".jpg");  // the newest stay
    }
    // The memo keeps its limit as the lines come, also in a burst between two clean-ups, and
    // counts what left its top.
    for (const Cap& c : {Cap{2000, 2000}, Cap{2001, 1001}, Cap{5000, 2000}}) {
        SCOPED_TRACE(c.entries);
        TRenamePairing p(Services());
        std::size_t longest = 0;
        for (std::size_t i = 0; i < c.entries; ++i) {
            p.Notify("Added", "/x/" + std::to_string(i));
            // Measured after every line, since a look at the end would miss a memo that grew too
            // long in between.
            longest = std::max(longest, p.Memo().size());
        }
        EXPECT_LE(longest, TRenamePairing::kMemoCap);
        p.CleanUp();
        ASSERT_EQ(p.Memo().size(), c.after);
        EXPECT_EQ(p.MemoDropped(), c.entries - c.after);
        // The number of dropped lines is also the index of the first line left: after 5000 lines
        // that is /x/3000. The time still reads 12:00:00, because the clock has moved by a whole
        // day and less than a tenth of a second.
        EXPECT_EQ(p.Memo().front(), "[12:00:00] Added:\t/x/" + std::to_string(c.entries - c.after));
        EXPECT_EQ(p.Memo().back(), "[12:00:00] Added:\t/x/" + std::to_string(c.entries - 1));
    }
}

TEST_F(PairingTest, AFlushWritesThePairsInEventOrderThenBroadcasts) {
    pairing.RenameFile("/home/u/p/a.jpg", "/home/u/p/b.jpg");
    pairing.RenameFile("/home/u/p/c.jpg", "/home/u/q/c.jpg");
    pairing.RenameFolder("/home/u/Trip", "/home/u/Trip 2008");
    now += 0.5 / 86400;  // two renames within a second: one flush takes both
    pairing.RenameFile("/home/u/p/d.jpg", "/home/u/p/e.jpg");
    EXPECT_FALSE(pairing.FlushDue());
    // Now 1.4 seconds after the first renames but only 0.9 after d.jpg. The wait counts from the
    // last event, so the flush is not due yet; 0.2 more makes it 1.1.
    now += 0.9 / 86400;
    EXPECT_FALSE(pairing.FlushDue());  // a second after the last one
    now += 0.2 / 86400;
    EXPECT_TRUE(pairing.FlushDue());
    ASSERT_TRUE(pairing.FlushData());
    EXPECT_EQ(written,
              (std::vector<std::string>{
                  "FILE:*R*/home/u/p/a.jpg*/home/u/p/b.jpg", "FILE:*R*/home/u/p/c.jpg*/home/u/q/c.jpg",
                  "FOLDER:*R*/home/u/Trip/*/home/u/Trip 2008/", "FILE:*R*/home/u/p/d.jpg*/home/u/p/e.jpg"}));
    // One broadcast for the whole flush, not one for each of the four pairs.
    EXPECT_EQ(broadcasts, 1);
    EXPECT_TRUE(pairing.Pairs().empty());
    EXPECT_FALSE(pairing.FlushData());  // nothing waits: nothing is written or broadcast
    EXPECT_EQ(broadcasts, 1);
}

// A burst that never pauses for a second is still written every few seconds.
TEST_F(PairingTest, ASteadyStreamOfRenamesIsFlushedWithinTheLongestWait) {
    pairing.RenameFile("/home/u/p/0.jpg", "/home/u/q/0.jpg");
    int i = 1;
    // The bound of 100 ends the loop if a flush never becomes due, so a fault shows as a failed
    // check and not as a hang.
    for (; !pairing.FlushDue() && i < 100; ++i) {
        // Shorter than the one-second pause, so the quiet rule never applies and only the longest
        // wait can make the flush due.
        now += 0.5 / 86400;  // a rename every half second
        pairing.RenameFile("/home/u/p/" + std::to_string(i) + ".jpg",
                           "/home/u/q/" + std::to_string(i) + ".jpg");
    }
    // At each check (i - 1) * 0.5 seconds have passed since the first rename. The bounds 8 and 10
    // therefore place the first due check between 3.5 and 4.5 seconds.
    EXPECT_LE(i, 10);  // five seconds at most (TimerSaveData looks every five)
    EXPECT_GE(i, 8);
    ASSERT_TRUE(pairing.FlushData());
    EXPECT_FALSE(pairing.FlushDue());
}

TEST_F(PairingTest, AnUnwritableJournalKeepsThePairsAndBroadcastsNothing) {
    writable = false;
    pairing.RenameFile("/home/u/p/a.jpg", "/home/u/p/b.jpg");
    EXPECT_FALSE(pairing.FlushData());
    EXPECT_EQ(broadcasts, 0);
    // The pair must survive the failed write, or the rename would be lost. The next successful
    // flush takes it along with the one made since.
    EXPECT_EQ(pairing.Pairs().size(), 1u);
    pairing.RenameFile("/home/u/p/c.jpg", "/home/u/p/d.jpg");
    writable = true;
    EXPECT_TRUE(pairing.FlushData());
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(broadcasts, 1);
}

TEST_F(PairingTest, NotifyLinesCarryTheTimeTheActionAndThePath) {
    // Noon plus 3723 seconds, turned into a fraction of a day.
    now = kStart + (3600.0 * 1 + 60 * 2 + 3) / 86400;  // 13:02:03
    pairing.Notify("Renamed (new name)", "/home/u/p/b.jpg");
    EXPECT_EQ(pairing.Memo(), (std::vector<std::string>{"[13:02:03] Renamed (new name):\t/home/u/p/b.jpg"}));
    pairing.ClearMemo();
    EXPECT_TRUE(pairing.Memo().empty());
    // Clearing counts the removed line as dropped, just as a cut at the limit does.
    EXPECT_EQ(pairing.MemoDropped(), 1u);
}

// The scan of a tree gives every folder that holds something the facts ReadFileFacts reads for it
// (more entries than a folder keeps, a sub-folder among them), every watched file its own, and
// nothing else; a root reached through a link has no facts of its own, what lies below it has.
TEST(ScanFileFactsTest, EveryFolderAndWatchedFileHasTheFactsReadFileFactsReads) {
    testing_support::TempDir dir;
    dir.Write("tree/a.jpg", "aa");
    dir.Write("tree/notes.txt", "not watched");
    // The files are 0 to 8 bytes long, so a mix-up of two of them shows in the size, and an empty
    // picture is covered too.
    for (int i = 0; i < 9; ++i) dir.Write("tree/sub/IMG_" + std::to_string(i) + ".jpg", std::string(i, 'x'));
    // The innermost folder holds nothing and so must not appear in the scan.
    dir.MakeDir("tree/sub/deeper/empty");
    dir.Write("tree/sub/deeper/c.JPG", "c");
    ASSERT_EQ(::symlink((dir / "tree").c_str(), (dir / "link").c_str()), 0);
    const auto watched = [](const std::string& path) { return os::EndsWithNoCase(path, ".jpg"); };
    // The keys carry the root that was scanned, but the facts are read through the real tree. A
    // scan through the link must thus give the same facts under other paths.
    const auto expected = [&](const std::string& root, bool rootFacts) {
        std::map<std::string, FileFacts> out;
        for (const char* folder : {"", "sub/", "sub/deeper/"})
            if (*folder || rootFacts)
                out[root + folder] = *ReadFileFacts(dir / ("tree/" + std::string(folder)), WatchKind::Folder);
        for (std::string file : {"a.jpg", "sub/deeper/c.JPG"})
            out[root + file] = *ReadFileFacts(dir / ("tree/" + file), WatchKind::File);
        for (int i = 0; i < 9; ++i) {
            const std::string file = "sub/IMG_" + std::to_string(i) + ".jpg";
            out[root + file] = *ReadFileFacts(dir / ("tree/" + file), WatchKind::File);
        }
        return out;
    };
    // With nine pictures and one sub-folder, sub/ has ten entries. This makes sure the list of a
    // folder really is cut in this test.
    ASSERT_EQ(ReadFileFacts(dir / "tree/sub/", WatchKind::Folder)->entries.size(), kFolderFactEntries);
    for (const auto& [root, rootFacts] : {std::pair{dir / "tree/", true}, std::pair{dir / "link/", false}}) {
        SCOPED_TRACE(root);
        const auto scanned = ScanFileFacts(root, watched, {});
        const std::map<std::string, FileFacts> byPath(scanned.begin(), scanned.end());
        // A map keeps one entry for each path, so equal sizes prove that the scan listed no path
        // twice.
        EXPECT_EQ(byPath.size(), scanned.size());
        EXPECT_EQ(byPath, expected(root, rootFacts));
    }
}

}  // namespace
}  // namespace monitor
