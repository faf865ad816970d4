// rename_road_test.cpp — the road with a recording fake in every slot: the order in which a
// journal is applied, the routing of the program's own reports, the 10-second rule, a database
// window holding the journal back, a second process appending while the journal is applied, the
// home folder and recent folders following a rename, and the monitor's own apply.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/base/change_entries.h"
#include "core/desktop/shared_requests.h"
#include "core/settings/program_key.h"
#include "core/ui/question_dialog.h"
#include "database/engine/database_windows.h"
#include "monitor/journal/rename_road.h"
#include "monitor/journal/tests/appender_process.h"
#include "platform/os/file_queries.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace journal {
namespace {

using testing_support::ReadText;

std::string Item(const std::string& a, const std::string& b, int kind) {
    std::string e;
    core::MakeChangeEntry(a, b, kind, e);
    return e;
}

// An empty list gives an empty string, which decides how a call is recorded: a slot with one empty
// list is written as its bare name, while one with two empty lists still shows the separator, as
// in "FileHistory:>".
std::string Join(const Paths& list) {
    std::string s;
    for (const auto& p : list) s += (s.empty() ? "" : ",") + p;
    return s;
}

// Fixture shared by the tests below: the slots append to one list of calls, so the order across
// different stores can be compared. The tests steer the fakes through the plain members at the
// bottom.
class RenameRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journals, their lock file and the progress file live in this test's own temporary
        // folder, so tests leave nothing for one another.
        SetJournalFolderForTesting(dir.Path());
        ResetRenameNotifier();
        // The ten-second rule reads this clock, so a test moves time by assigning to now and does
        // not have to wait.
        SetTickClockForTesting([this] { return now; });
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        auto& s = RenameRoadHooks;
        // Emptying the table first means that a slot not filled below is really absent. Tests may
        // replace or empty slots after this, and an empty slot stands for a store that is not
        // there.
        s = {};
        // The lambda reads the member when it is called, not when it is installed, so a test can
        // turn the viewer on or off between two calls. The same goes for additional, watched and
        // viewerMenus.
        s.ViewerExists = [this] { return viewer; };
        s.IsAdditionalCopy = [this] { return additional; };
        s.ShowUpdatingProgress = [this](const std::string&, int p) { Rec("Progress", std::to_string(p)); };
        s.SetBusyCursor = [this](bool b) { Rec("Cursor", b ? "busy" : "normal"); };
        s.ViewerRecentMenus = [this] { return viewerMenus; };
        // The question is recorded as items|a|b. A list report leaves both folder paths empty,
        // which is why such an entry ends in "||".
        s.AskMonitorWatchesDrives = [this](const Paths& items, const std::string& a, const std::string& b) {
            Rec("Ask", Join(items) + "|" + a + "|" + b);
            return watched;
        };
        s.CheckForAutoLoad = [this] { Rec("AutoLoad"); };
        s.BroadcastRename = [this] { Rec("BroadcastRename"); };
        s.BroadcastShortCutCommand = [this] { Rec("ShortCutCommand"); };
        s.OpenNotesDatabase = [this] { Rec("OpenDb"); };
        s.ReleaseNotesDatabase = [this] { Rec("ReleaseDb"); };
        s.CloseNotesDatabase = [this] { Rec("CloseDb"); };
        // These three slots lead to the real window bookkeeping of the database module, so opening
        // a DatabaseWindowScope in a test is enough to hold the journal back.
        s.DatabaseWindowOpen = [] { return database::AnyDatabaseWindowOpen(); };
        s.DatabaseWindowsAlreadyTold = [] { return database::AllDatabaseWindowsDeferred(); };
        s.DeferRenameUpdates = [] { database::DeferRenameUpdates(); };
        // This callback belongs to the database module and not to the slot table, so it has to be
        // cleared separately in TearDown. Its own recorded name keeps it apart from
        // BroadcastRename.
        database::SetRenameBroadcaster([this] { Rec("WindowClosedBroadcast"); });
        s.DeleteRecordsOfRemovedFiles = [this](const Paths& p, const RenameProgress&) {
            Rec("DeleteRecords", Join(p));
        };
        s.RenameRecordsOfMovedFiles = [this](const Paths& p, const RenameProgress&) {
            Rec("RenameRecords", Join(p));
        };
        s.CopyRecordsOfCopiedFiles = [this](const Paths& p, const RenameProgress&) {
            Rec("CopyRecords", Join(p));
        };
        s.CopyFolderRecords = [this](const std::string& a, const std::string& b, const RenameProgress&) {
            Rec("CopyFolderRecords", a + ">" + b);
        };
        s.DeleteFolderRecords = [this](const std::string& a, const RenameProgress&) {
            Rec("DeleteFolderRecords", a);
        };
        s.MoveFolderRecords = [this](const std::string& a, const std::string& b, const RenameProgress&) {
            Rec("MoveFolderRecords", a + ">" + b);
        };
        s.ApplyRenamesToListViews = [this](const Paths& p) { Rec("ListViews", Join(p)); };
        s.RenameFolderInListViews = [this](const std::string& a, const std::string& b) {
            Rec("ListViewsFolder", a + ">" + b);
        };
        s.ReplaceFileHistoryEntries = [this](const Paths& a, const Paths& b) {
            Rec("FileHistory", Join(a) + ">" + Join(b));
        };
        s.RemoveFileHistoryEntries = [this](const Paths& p) { Rec("FileHistoryRemove", Join(p)); };
        s.ReplaceFolderHistoryEntry = [this](const std::string& a, const std::string& b) {
            Rec("FolderHistory", a + ">" + b);
        };
        s.RemoveFolderHistoryEntry = [this](const std::string& a) { Rec("FolderHistoryRemove", a); };
        s.RenameCachedThumbnails = [this](const Paths& a, const Paths& b, const RenameProgress&) {
            Rec("Thumbnails", Join(a) + ">" + Join(b));
        };
        s.RenameThumbnailFolder = [this](const std::string& a, const std::string& b, const RenameProgress&) {
            Rec("ThumbnailFolder", a + ">" + b);
        };
        s.RenameDecodedFiles = [this](const Paths& a, const Paths& b) {
            Rec("Decoded", Join(a) + ">" + Join(b));
        };
        s.RenameDecodedFolder = [this](const std::string& a, const std::string& b) {
            Rec("DecodedFolder", a + ">" + b);
        };
        s.OpenThumbnailCache = [this] { Rec("OpenThumbs"); };
        s.CloseThumbnailCache = [this] { Rec("CloseThumbs"); };
        // The mutex is recorded as set or none, since the address differs from run to run and
        // could not be compared with a fixed list.
        s.SetInstanceMutex = [this](os::NamedMutex* m) { Rec("InstanceMutex", m ? "set" : "none"); };
        s.UpdateFavoritesAfterFolderRename = [this](const std::string& a, const std::string& b,
                                                    const RenameProgress&) {
            Rec("Favourites", a + ">" + b);
        };
        s.RenameFilesInPlayLists = [this](bool v, const Paths& p) {
            Rec("PlayLists", std::string(v ? "viewer:" : "alone:") + Join(p));
        };
        // Log lines go to their own list so that they don't disturb the recorded order of store
        // calls.
        s.Log = [this](const std::string& t) { logs.push_back(t); };
    }
    void TearDown() override {
        // The lambdas hold a pointer to this fixture, which is destroyed after the test. Left
        // installed, they would write to freed memory when a later test called them.
        RenameRoadHooks = {};
        database::SetRenameBroadcaster({});
        SetTickClockForTesting({});
        SetJournalFolderForTesting({});
        ResetRenameNotifier();
    }
    // Stored as "name:args", or as the bare name when there are no arguments. Only relies on this
    // form to find the name again.
    void Rec(const std::string& name, const std::string& args = {}) {
        calls.push_back(args.empty() ? name : name + ":" + args);
    }
    // The calls to the named slots only, in order.
    std::vector<std::string> Only(const std::set<std::string>& names) const {
        // The name is the text before the first colon, and a call without arguments has no colon,
        // so substr takes it whole. Whole names are compared, so asking for "ListViews" does not
        // also bring "ListViewsFolder".
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (names.count(c.substr(0, c.find(':')))) out.push_back(c);
        return out;
    }
    int Count(const std::string& name) const { return static_cast<int>(Only({name}).size()); }
    std::string JournalText() const { return ReadText(dir / kRenameJournalName); }
    void WriteJournal(const std::string& text) const { dir.Write(kRenameJournalName, text); }

    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::string> calls, logs;
    std::vector<TMenuItem*> viewerMenus;
    bool viewer = true, additional = false, watched = false;
    // Milliseconds: the step from 1'000'000 to 1'005'000 in the ten-second test is five seconds.
    std::int64_t now = 1'000'000;
};

TEST_F(RenameRoadTest, AJournalIsAppliedInItsOrderWithFileLinesAsBatches) {
    // Four lines make three units: the first two file lines form one batch, the folder line ends
    // it, and the last file line starts a new one. Joining it to the first batch would carry a
    // file change across a folder move that came before it.
    WriteJournal(
        "FILE:*R*/p/a.jpg*/p/sub/a.jpg\r\n"
        "FILE:*D*/p/b.jpg*?\r\n"
        "FOLDER:*R*/p/old/*/p/new/\r\n"
        "FILE:*C*/p/c.jpg*/q/c.jpg\r\n");
    // True forces the check, so the ten-second rule plays no part here.
    CheckPendingRenames(true);
    EXPECT_EQ(JournalText(), "");
    // Stores differ in what they get of a batch. The record renaming, record copying, list views
    // and play lists take the whole batch, while histories, thumbnails and decoded pictures get
    // just the old and new paths of the renames. The last unit is a lone copy, so those stores are
    // still called, with empty lists.
    const std::vector<std::string> expected = {
        "ShortCutCommand",
        "ListViews:*R*/p/a.jpg*/p/sub/a.jpg,*D*/p/b.jpg*?",
        "FileHistory:/p/a.jpg>/p/sub/a.jpg",
        "FileHistoryRemove:/p/b.jpg",
        "DeleteRecords:/p/b.jpg",
        "RenameRecords:*R*/p/a.jpg*/p/sub/a.jpg,*D*/p/b.jpg*?",
        "CopyRecords:*R*/p/a.jpg*/p/sub/a.jpg,*D*/p/b.jpg*?",
        "Thumbnails:/p/a.jpg>/p/sub/a.jpg",
        "Decoded:/p/a.jpg>/p/sub/a.jpg",
        "PlayLists:viewer:*R*/p/a.jpg*/p/sub/a.jpg,*D*/p/b.jpg*?",
        "ShortCutCommand",
        "ListViewsFolder:/p/old/>/p/new/",
        "FolderHistory:/p/old/>/p/new/",
        "Favourites:/p/old/>/p/new/",
        "MoveFolderRecords:/p/old/>/p/new/",
        "ThumbnailFolder:/p/old/>/p/new/",
        "DecodedFolder:/p/old/>/p/new/",
        "ShortCutCommand",
        "ListViews:*C*/p/c.jpg*/q/c.jpg",
        "FileHistory:>",
        "FileHistoryRemove",
        "DeleteRecords",
        "RenameRecords:*C*/p/c.jpg*/q/c.jpg",
        "CopyRecords:*C*/p/c.jpg*/q/c.jpg",
        "Thumbnails:>",
        "Decoded:>",
        "PlayLists:viewer:*C*/p/c.jpg*/q/c.jpg",
    };
    const auto got =
        Only({"ShortCutCommand", "ListViews", "FileHistory", "FileHistoryRemove", "DeleteRecords",
              "RenameRecords", "CopyRecords", "Thumbnails", "Decoded", "PlayLists", "ListViewsFolder",
              "FolderHistory", "Favourites", "MoveFolderRecords", "ThumbnailFolder", "DecodedFolder"});
    EXPECT_EQ(got, expected);
    // Each update holds the progress display and opens the database around the stores.
    EXPECT_EQ(Only({"OpenDb", "ReleaseDb"}),
              (std::vector<std::string>{"OpenDb", "ReleaseDb", "OpenDb", "ReleaseDb"}));
    // Three units, three calls.
    EXPECT_EQ(Count("AutoLoad"), 3);
    EXPECT_EQ(Only({"Progress"}),
              (std::vector<std::string>{"Progress:-2", "Progress:-3", "Progress:-2", "Progress:0",
                                        "Progress:-3", "Progress:-1", "Progress:-2", "Progress:-3"}));
    // The shortcut journal: the file move, then the folder move, stamped.
    const std::string shortcuts = ReadText(dir / kShortCutJournalName);
    const auto first = shortcuts.find("*R*/p/a.jpg*/p/sub/a.jpg\r\n");
    const auto second = shortcuts.find("*R*/p/old/*/p/new/\r\n");
    // npos is the largest size value, so a missing second line would pass the order comparison
    // below. Both finds must succeed before it means anything.
    ASSERT_NE(first, std::string::npos) << shortcuts;
    ASSERT_NE(second, std::string::npos) << shortcuts;
    EXPECT_LT(first, second);
    // Four journal lines leave two here: the deletion and the copy are not passed on to the
    // shortcut journal.
    EXPECT_EQ(std::count(shortcuts.begin(), shortcuts.end(), '\n'), 2);
    EXPECT_TRUE(logs.empty());
}

// Written as deletion, copy, rename and handed over as rename, copy, deletion. The order of the
// lines inside one batch is therefore not kept, though the order of the units is.
TEST_F(RenameRoadTest, AFileBatchIsSortedByKind) {
    WriteJournal("FILE:*D*/p/z.jpg*?\r\nFILE:*C*/p/y.jpg*/q/y.jpg\r\nFILE:*R*/p/x.jpg*/q/x.jpg\r\n");
    CheckPendingRenames(true);
    EXPECT_EQ(
        Only({"RenameRecords"}),
        (std::vector<std::string>{"RenameRecords:*R*/p/x.jpg*/q/x.jpg,*C*/p/y.jpg*/q/y.jpg,*D*/p/z.jpg*?"}));
}

TEST_F(RenameRoadTest, LinesThatDoNotParseAreLoggedAndSkipped) {
    // The last line was cut by a crash: applied as a folder change it would re-key every record
    // below "/p/ph" (and with an empty path, every record).
    WriteJournal(
        "FOLDER:*R*/p/a/*/p/b/\r\nFOLDER:*R**\r\ngarbage\r\nFILE:*R*/p/x.jpg*/p/y.jpg\r\nFOLDER:*R*/p/photos/"
        "*/p/ph");
    CheckPendingRenames(true);
    EXPECT_EQ(
        Only({"MoveFolderRecords", "RenameRecords"}),
        (std::vector<std::string>{"MoveFolderRecords:/p/a/>/p/b/", "RenameRecords:*R*/p/x.jpg*/p/y.jpg"}));
    // Rejected lines leave the journal together with the applied ones, so they are not logged
    // again at the next check.
    EXPECT_EQ(JournalText(), "");
    ASSERT_EQ(logs.size(), 3u);
    // The cut tail is reported first although it stands last in the journal; the other two follow
    // in file order.
    EXPECT_NE(logs[0].find("cut short"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("FOLDER:*R**"), std::string::npos) << logs[1];
    EXPECT_NE(logs[2].find("garbage"), std::string::npos) << logs[2];
}

// The routing of the program's own reports, against a fake monitor.
TEST_F(RenameRoadTest, ReportsAreRoutedByWhetherTheMonitorWatchesAndWhichCopyThisIs) {
    struct Case {
        const char* name;
        // Mode 0 reports one folder through the two path arguments, mode 1 reports the list of
        // items, and any other mode is ignored. The kind matters for mode 0 and uses the same
        // numbers as Item.
        int mode, kind;
        bool watched, additional;
        std::vector<std::string> applied;  // the store calls that show what was applied
        std::string journal;               // what is left in the journal
        int broadcasts;
    };
    const std::string renames = "FILE:*R*/p/a.jpg*/q/a.jpg\r\n";
    const std::string others = "FILE:*C*/p/b.jpg*/q/b.jpg\r\nFILE:*D*/p/c.jpg*?\r\n";
    // An additional copy applies an unwatched change itself, then also writes it to the journal
    // and broadcasts it. For a watched drive a folder rename is neither applied nor written, a
    // folder copy is written, and a list loses its renames and keeps its copies and deletions. A
    // folder deletion is applied even when watched. Stores get folders with a closing slash, but
    // the journal lines written here have none.
    const std::vector<Case> cases = {
        {"folder rename, not watched, main", 0, 0, false, false, {"MoveFolderRecords:/p/f/>/q/f/"}, "", 0},
        {"folder rename, not watched, additional",
         0,
         0,
         false,
         true,
         {"MoveFolderRecords:/p/f/>/q/f/"},
         "FOLDER:*R*/p/f*/q/f\r\n",
         1},
        {"folder rename, watched", 0, 0, true, false, {}, "", 0},
        {"folder rename, watched, additional", 0, 0, true, true, {}, "", 0},
        {"folder copy, not watched, main", 0, 1, false, false, {"CopyFolderRecords:/p/f/>/q/f/"}, "", 0},
        {"folder copy, not watched, additional",
         0,
         1,
         false,
         true,
         {"CopyFolderRecords:/p/f/>/q/f/"},
         "FOLDER:*C*/p/f*/q/f\r\n",
         1},
        {"folder copy, watched", 0, 1, true, false, {}, "FOLDER:*C*/p/f*/q/f\r\n", 0},
        {"folder deletion, watched, main", 0, 2, true, false, {"DeleteFolderRecords:/p/f/"}, "", 0},
        {"folder deletion, additional",
         0,
         2,
         true,
         true,
         {"DeleteFolderRecords:/p/f/"},
         "FOLDER:*D*/p/f*?\r\n",
         1},
        {"list, not watched, main",
         1,
         0,
         false,
         false,
         {"RenameRecords:*R*/p/a.jpg*/q/a.jpg,*C*/p/b.jpg*/q/b.jpg,*D*/p/c.jpg*?"},
         "",
         0},
        {"list, not watched, additional",
         1,
         0,
         false,
         true,
         {"RenameRecords:*R*/p/a.jpg*/q/a.jpg,*C*/p/b.jpg*/q/b.jpg,*D*/p/c.jpg*?"},
         renames + others,
         1},
        {"list, watched", 1, 0, true, false, {}, others, 1},
        {"list, watched, additional", 1, 0, true, true, {}, others, 1},
        {"unknown mode", 2, 0, false, false, {}, "", 0},
    };
    // The items stand in the order deletion, rename, copy, so the expected results also prove the
    // sorting. The rename without a new path and the "junk" item must be dropped, as they appear
    // in none of the expected lists.
    const Paths list = {Item("/p/c.jpg", {}, 2), Item("/p/a.jpg", "/q/a.jpg", 0),
                        Item("/p/b.jpg", "/q/b.jpg", 1), Item("/p/half", {}, 0), "junk"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Several cases leave lines behind, and a report applies pending lines first, so the
        // journal is emptied to keep one case from showing up in the next.
        WriteJournal("");
        watched = c.watched;
        additional = c.additional;
        NotifyRenamedItems(c.mode, c.kind, list, "/p/f", c.kind == 2 ? "" : "/q/f");
        EXPECT_EQ(Only({"MoveFolderRecords", "CopyFolderRecords", "DeleteFolderRecords", "RenameRecords"}),
                  c.applied);
        EXPECT_EQ(JournalText(), c.journal);
        EXPECT_EQ(Count("BroadcastRename"), c.broadcasts);
        // Set for modes 0 and 1 even where nothing was applied because the monitor watches the
        // drives; the unknown mode leaves it false.
        EXPECT_EQ(RenamedThisRun(), c.mode <= 1);
        // Without this reset the flag from an earlier case would still be set when the unknown
        // mode is tested.
        ResetRenameNotifier();
    }
    // The drive query asks about both paths of every kept rename.
    calls.clear();
    // Of the five items just the one usable rename is put to the monitor; the copy, the deletion
    // and the two malformed items are left out of the question.
    NotifyRenamedItems(1, 0, list, {}, {});
    EXPECT_EQ(Only({"Ask"}), (std::vector<std::string>{"Ask:*R*/p/a.jpg*/q/a.jpg||"}));
}

// The monitor is asked first, then the pending line is applied, and the new change comes last.
// Applied the other way round, a new rename could miss a record that an older pending rename has
// yet to move.
TEST_F(RenameRoadTest, AReportAppliesWhatWasPendingFirst) {
    WriteJournal("FILE:*R*/p/earlier.jpg*/p/e.jpg\r\n");
    NotifyRenamedItems(1, 0, {Item("/p/later.jpg", "/p/l.jpg", 0)}, {}, {});
    EXPECT_EQ(Only({"Ask", "RenameRecords"}),
              (std::vector<std::string>{"Ask:*R*/p/later.jpg*/p/l.jpg||",
                                        "RenameRecords:*R*/p/earlier.jpg*/p/e.jpg",
                                        "RenameRecords:*R*/p/later.jpg*/p/l.jpg"}));
}

TEST_F(RenameRoadTest, TheJournalIsCheckedAtMostOnceInTenSecondsUnlessForced) {
    const std::string line = "FILE:*R*/p/a.jpg*/p/b.jpg\r\n";
    struct Step {
        std::int64_t at;
        bool force;
        bool applied;
    };
    // The interval runs from the last check that went through. The forced one at 1'009'999 moves
    // the next free check to 1'019'999, so 1'019'998, which is 9'999 ms later, is still refused.
    const Step steps[] = {
        {1'000'000, false, true},                            // the first check
        {1'005'000, false, false},                           // 5 s later
        {1'009'999, false, false}, {1'009'999, true, true},  // forced (the broadcast)
        {1'019'998, false, false},                           // the forced check counted as the last one
        {1'019'999, false, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.at);
        // The journal is written afresh for each step, since a refused step leaves its line there
        // and an applied one takes it out.
        WriteJournal(line);
        calls.clear();
        now = st.at;
        CheckPendingRenames(st.force);
        EXPECT_EQ(Count("RenameRecords"), st.applied ? 1 : 0);
    }
    // Nothing while the journal code runs, nor in an additional copy; the time still counts.
    WriteJournal(line);
    calls.clear();
    // Force overrides the ten seconds but not this counter. Raise and lower must be paired, or
    // later checks would stay blocked.
    RaiseRenameReentry();
    CheckPendingRenames(true);
    LowerRenameReentry();
    additional = true;
    CheckPendingRenames(true);
    EXPECT_EQ(Count("RenameRecords"), 0);
    // A refused check leaves the line in the journal, so the change is postponed and not lost.
    EXPECT_EQ(JournalText(), line);
}

TEST_F(RenameRoadTest, AnOpenDatabaseWindowHoldsTheJournalBackAndGetsItsBroadcastAtClose) {
    const std::string text = "FILE:*R*/p/a.jpg*/p/b.jpg\r\nFOLDER:*R*/p/x/*/p/y/\r\n";
    WriteJournal(text);
    // The responder keeps the answer's lambda, so the string is shared with it through the pointer
    // and can still be read here after the dialog has closed.
    auto shortText = std::make_shared<std::string>();
    // One answer is queued for one warning. That no answer is pending further down shows that the
    // dialog did appear.
    responder.Answer("TMultiAskMenu", TModalAnswer(1, [shortText](TForm& f) {
                         *shortText = dynamic_cast<core::TMultiAskMenu&>(f).Caption() + "|" +
                                      dynamic_cast<core::TMultiAskMenu&>(f).MAskShort->Caption();
                     }));
    {
        // The window counts as open until the end of this block; leaving the block closes it and
        // sends the broadcast.
        database::DatabaseWindowScope window("TFZarnellDataBaseSearch");
        CheckPendingRenames(true);
        CheckPendingRenames(true);  // no second warning for the same window
        // The unforced check is now due by the clock, so it is the open window and not the
        // ten-second rule that holds it back.
        now += kCheckIntervalMs;
        CheckPendingRenames(false);
        EXPECT_EQ(
            *shortText,
            "Database updates pending...|Please exit this window now so that pending database updates can "
            "occur.");
        EXPECT_EQ(responder.Pending(), 0u);
        EXPECT_EQ(JournalText(), text);
        EXPECT_EQ(Count("RenameRecords") + Count("MoveFolderRecords"), 0);
        EXPECT_EQ(Count("WindowClosedBroadcast"), 0);
    }
    EXPECT_EQ(Count("WindowClosedBroadcast"), 1);
    // Closing the window sends a broadcast; the journal is then applied by a check like this one.
    // One file batch and one folder move make the two store calls counted below.
    CheckPendingRenames(true);
    EXPECT_EQ(Count("RenameRecords") + Count("MoveFolderRecords"), 2);
    EXPECT_EQ(JournalText(), "");
}

TEST_F(RenameRoadTest, AJournalLockedByAnotherCopyIsLeftForTheNextCheck) {
    const std::string text = "FILE:*R*/p/a.jpg*/p/b.jpg\r\n";
    WriteJournal(text);
    // The wait is cut to 50 ms so that the check gives up quickly on a lock that this test itself
    // holds. The setting outlives the test, hence the restore at its end.
    Journals().SetLockWait(std::chrono::milliseconds(50));
    {
        // The lock is taken on a side file next to the journal. An flock lock belongs to the open
        // file description, so this separate open shuts out the journal code although both run in
        // one process.
        const int fd =
            ::open((dir / (std::string(kRenameJournalName) + ".lock")).c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        CheckPendingRenames(true);
        // A report of this copy meanwhile keeps its lines.
        additional = true;
        NotifyRenamedItems(0, 2, {}, "/p/gone", {});
        // Must be false again before the next check, because an additional copy does not apply the
        // journal.
        additional = false;
        ::close(fd);
    }
    EXPECT_EQ(Count("RenameRecords"), 0);
    EXPECT_EQ(JournalText(), text);
    CheckPendingRenames(true);
    // The deletion shows up twice: first when it was reported, then from the kept line, which was
    // added behind the rename already in the journal.
    EXPECT_EQ(Only({"RenameRecords", "DeleteFolderRecords"}),
              (std::vector<std::string>{"DeleteFolderRecords:/p/gone/", "RenameRecords:*R*/p/a.jpg*/p/b.jpg",
                                        "DeleteFolderRecords:/p/gone/"}));
    EXPECT_EQ(JournalText(), "");
    Journals().SetLockWait(std::chrono::milliseconds(3000));
}

TEST_F(RenameRoadTest, LinesAppendedByAnotherProcessDuringAnApplyAreEachAppliedOnce) {
    constexpr int kLines = 1000;
    // A multiset keeps duplicates, so a line applied twice would show as a count of two instead of
    // vanishing.
    std::multiset<std::string> applied;
    RenameRoadHooks.RenameRecordsOfMovedFiles = [&](const Paths& items, const RenameProgress&) {
        applied.insert(items.begin(), items.end());
        std::this_thread::sleep_for(
            std::chrono::milliseconds(2));  // a slow store: the helper appends meanwhile
    };
    const pid_t pid = StartAppender(dir.Path(), kLines);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool running = true;
    while (running) {
        // WNOHANG returns 0 while the helper still runs. Asking before the check means that the
        // last pass of the loop applies the journal after the helper has ended, when no more lines
        // can arrive.
        running = ::waitpid(pid, &status, WNOHANG) == 0;
        CheckPendingRenames(true);
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    CheckPendingRenames(true);
    // The total and the single counts are both needed: one lost line and one doubled line would
    // still add up to 1000.
    EXPECT_EQ(applied.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(applied.count(Item(HelperOld(i), HelperNew(i), 0)), 1u) << i;
}

TEST_F(RenameRoadTest, TheHomeFolderAndRecentFoldersFollowTheirFolderExactly) {
    testing_support::TempDir photos;
    const std::string base = photos.MakeDir("Photos");  // ends in "/"
    const std::string from = base.substr(0, base.size() - 1);
    const std::string to = photos / "Bilder";
    struct Case {
        std::string home, expected;
    };
    // The third case is the renamed folder itself. "photos" differs from "Photos" just in case and
    // must stay, and "Photos2" begins with the same letters, so a match has to end at a slash or
    // at the end of the path. A closing slash on the home folder is kept as it was.
    const Case cases[] = {
        {from + "/Summer Trip", to + "/Summer Trip"},
        {from + "/Summer Trip/", to + "/Summer Trip/"},
        {from, to},
        {photos / "photos/Summer", photos / "photos/Summer"},  // another folder on this file system
        {photos / "Photos2/x", photos / "Photos2/x"},          // not below the folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        ASSERT_TRUE(core::WriteHomeFolder(c.home));
        ApplyFolderRenameItem(from, to, 0);
        std::string home;
        core::ReadHomeFolder(home);
        EXPECT_EQ(home, c.expected);
    }

    // Without a viewer the registry lists follow; with one, its two menus.
    const std::vector<std::pair<std::string, std::string>> captions = {
        {from + "/Summer", to + "/Summer"},
        {from, to},
        {photos / "PHOTOS/Summer", photos / "PHOTOS/Summer"},
        {photos / "Photos2", photos / "Photos2"},
        {core::kEntryNotUsed, core::kEntryNotUsed},
    };
    // Fills the whole list with the old captions and pads it with the entry for an unused place,
    // which a rename must leave alone.
    const auto fill = [&](TMenuItem& menu) {
        for (int i = 0; i < core::kRecentListLength; ++i) {
            auto* item = new TMenuItem(nullptr);  // the menu frees its sub-items
            item->SetCaption(i < static_cast<int>(captions.size()) ? captions[i].first : core::kEntryNotUsed);
            menu.Add(item);
        }
    };
    viewer = false;
    {
        TMenuItem menu(nullptr);
        fill(menu);
        ASSERT_TRUE(core::SaveMenuListToRegistry("Recent", &menu));
        ASSERT_TRUE(core::SaveMenuListToRegistry("RecentHistory", &menu));
    }
    UpdateRecentFolderLists(from, to);
    for (const char* name : {"Recent", "RecentHistory"}) {
        SCOPED_TRACE(name);
        TMenuItem menu(nullptr);
        // The menu starts with the old captions, so a new one found below can have come from
        // nowhere but the registry.
        fill(menu);
        ASSERT_TRUE(core::LoadMenuListFromRegistry(name, &menu));
        for (std::size_t i = 0; i < captions.size(); ++i)
            EXPECT_EQ(menu.Items(int(i))->Caption(), captions[i].second);
    }
    viewer = true;
    TMenuItem folders(nullptr), history(nullptr);
    fill(folders);
    fill(history);
    viewerMenus = {&folders, &history};
    // Given with closing slashes this time, where the registry run above had none; both forms must
    // lead to the same captions.
    UpdateRecentFolderLists(from + "/", to + "/");
    for (TMenuItem* menu : viewerMenus)
        for (std::size_t i = 0; i < captions.size(); ++i)
            EXPECT_EQ(menu->Items(int(i))->Caption(), captions[i].second);
}

TEST_F(RenameRoadTest, TheMonitorAppliesTheJournalOnlyWhileNoViewerHoldsTheMutex) {
    const std::string text = "FILE:*R*/p/a.jpg*/p/b.jpg\r\n";
    WriteJournal(text);
    {
        // Plays the running viewer. The mutex works by name, so this object shuts out the one
        // UpdateQX makes, although both are in the same process.
        os::NamedMutex viewerLock(core::kViewerMutexName);
        ASSERT_TRUE(viewerLock.TryLock());
        EXPECT_FALSE(UpdateQX());
        EXPECT_EQ(JournalText(), text);
        EXPECT_EQ(Count("RenameRecords"), 0);
        // The instance mutex slot is set and cleared again even when the lock could not be had, so
        // no pointer to a finished mutex stays behind.
        EXPECT_EQ(Only({"InstanceMutex"}),
                  (std::vector<std::string>{"InstanceMutex:set", "InstanceMutex:none"}));
    }
    calls.clear();
    viewer = false;
    EXPECT_TRUE(UpdateQX());
    EXPECT_EQ(JournalText(), "");
    // The mutex is announced before any store is opened and withdrawn after the last one is
    // closed. The play lists are told "alone" because no viewer exists, and they still come before
    // the thumbnail cache closes.
    EXPECT_EQ(Only({"InstanceMutex", "OpenThumbs", "RenameRecords", "CloseThumbs", "CloseDb", "PlayLists"}),
              (std::vector<std::string>{
                  "InstanceMutex:set", "OpenThumbs", "RenameRecords:*R*/p/a.jpg*/p/b.jpg",
                  "PlayLists:alone:*R*/p/a.jpg*/p/b.jpg", "CloseThumbs", "CloseDb", "InstanceMutex:none"}));
    EXPECT_EQ(Count("Progress"), 0);  // no viewer window, no progress display
    // The mutex was let go: a viewer can take it now.
    os::NamedMutex viewerLock(core::kViewerMutexName);
    EXPECT_TRUE(viewerLock.TryLock());
    // An empty journal: the mutex is taken and let go, nothing is opened.
    viewerLock.Unlock();
    calls.clear();
    // True also when there was nothing to do; false came back above when the mutex was held.
    EXPECT_TRUE(UpdateQX());
    EXPECT_EQ(Count("OpenThumbs"), 0);
}

// An exception from one store is caught and logged, and the stores after it still get the batch.
// The database must be released and the reentry counter must return to zero, or later checks would
// be blocked.
TEST_F(RenameRoadTest, AFailingStoreDoesNotKeepTheOthersOutOfStep) {
    RenameRoadHooks.RenameRecordsOfMovedFiles = [](const Paths&, const RenameProgress&) {
        throw std::runtime_error("disk error");
    };
    WriteJournal("FILE:*R*/p/a.jpg*/p/b.jpg\r\n");
    CheckPendingRenames(true);
    EXPECT_EQ(Count("Thumbnails"), 1);
    EXPECT_EQ(Count("PlayLists"), 1);
    EXPECT_EQ(Count("ReleaseDb"), 1);
    EXPECT_EQ(RenameReentryCount(), 0);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("disk error"), std::string::npos);
}

// Stores that live in files, as the real ones do, so that what a killed process gave them is
// still there for the next one: each is a map of path to record, and every update it takes is
// logged with its store's name.
class FileStores {
public:
    // The folder has to end in "/", because the store names are simply appended to it.
    explicit FileStores(std::string folder) : folder_(std::move(folder)) {}
    // One line per record, with a tab between path and text, so neither may contain a tab or a
    // line end. The file is replaced as a whole. Put does not touch the update log, so a test can
    // fill a store without it counting as an update.
    void Put(const std::string& store, const std::map<std::string, std::string>& records) const {
        std::string text;
        for (const auto& [k, v] : records) text += k + "\t" + v + "\n";
        os::WriteFileAtomically(folder_ + store, text, 0600);
    }
    // Reads back what Put wrote, relying on the line end after the last record. A store that was
    // not filled yet starts from empty text and gives an empty map.
    std::map<std::string, std::string> Get(const std::string& store) const {
        std::map<std::string, std::string> records;
        std::string text;
        os::ReadWholeFile(folder_ + store, text);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            records[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
            start = end + 1;
        }
        return records;
    }
    // Both lists must have the same length, and the pairs are worked through in order. With a to
    // sub/a and then b to a, the record of a has left its path before b's arrives; the other way
    // round it would be overwritten.
    void RenameFiles(const std::string& store, const Paths& from, const Paths& to) const {
        auto records = Get(store);
        for (std::size_t i = 0; i < from.size(); ++i) {
            const auto it = records.find(from[i]);
            if (it == records.end()) continue;  // gone already: nothing is made up at the new path
            records[to[i]] = it->second;
            records.erase(from[i]);
        }
        // Committed even if no record matched, so the log counts how often the store was called
        // and not how often it changed.
        Commit(store, records);
    }
    void RenameFolder(const std::string& store, const std::string& from, const std::string& to) const {
        auto records = Get(store);
        std::map<std::string, std::string> out;
        // rfind with position 0 tests for a prefix. With from "/p/trip/" and to "/p/trip 2008/",
        // the path "/p/trip/c.jpg" becomes "/p/trip 2008/c.jpg". The old name needs its closing
        // slash, or "/p/trip2/" would match as well. A second map is built because the keys of a
        // map can't be changed in place.
        for (const auto& [k, v] : records) out[k.rfind(from, 0) == 0 ? to + k.substr(from.size()) : k] = v;
        Commit(store, out);
    }
    std::vector<std::string> Updates() const {
        std::string text;
        os::ReadWholeFile(folder_ + "updates", text);
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

private:
    // The records are written first and the log line second, as two separate files. The kill test
    // strikes between steps, after a store's update has returned, so the two agree there.
    void Commit(const std::string& store, const std::map<std::string, std::string>& records) const {
        Put(store, records);
        std::string log;
        os::ReadWholeFile(folder_ + "updates", log);
        os::WriteFileAtomically(folder_ + "updates", log + store + "\n", 0600);
    }
    std::string folder_;
};

// A step whose store is not there (the monitor applying alone has no list views, histories or
// picture cache) is counted but records no progress: the file keeps the count of the last store
// that took the unit.
TEST_F(RenameRoadTest, AStepOfAStoreThatIsNotThereLeavesTheRecordedProgressAsItWas) {
    auto& s = RenameRoadHooks;
    s.ApplyRenamesToListViews = {};
    s.ReplaceFileHistoryEntries = {};
    s.RemoveFileHistoryEntries = {};
    s.RenameDecodedFiles = {};
    s.RenameFilesInPlayLists = {};
    WriteJournal("FILE:*R*/p/a.jpg*/p/b.jpg\r\n");
    std::vector<std::pair<int, int>> seen;  // steps done, the count in the progress file
    SetApplyStepHookForTesting([&](int done) {
        // The number starts right behind the five characters of "STEP:". A file without that
        // beginning gives -1, which no expected pair contains.
        const std::string text = ReadText(dir / kApplyProgressName);
        seen.emplace_back(done, text.rfind("STEP:", 0) == 0 ? std::atoi(text.c_str() + 5) : -1);
    });
    ApplyRenameJournal();
    // The hook refers to the local list above, so it has to be removed before this test ends.
    SetApplyStepHookForTesting({});
    // The shortcut journal, the list views, the two file histories, deleting, renaming and copying
    // records, the thumbnails, the picture cache, the play lists.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 5},
                                                       {6, 6}, {7, 7}, {8, 8}, {9, 8}, {10, 8}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Count("RenameRecords"), 1);
    EXPECT_FALSE(ApplyInterrupted());
}

// The kill table: an apply is killed (SIGKILL) after each of its steps in turn, and the next apply
// finishes it; once with every store there and once with only those the monitor has when it
// applies alone (an absent store's step records no progress). Every store ends with every record
// at its new path, each store took each unit once, and the journals hold nothing twice.
TEST_F(RenameRoadTest, AnApplyKilledAfterAnyStoreUpdateIsFinishedByTheNextOneWithNothingLostOrDoubled) {
    // The second rename takes the path that the first one frees, so a repeat does visible damage:
    // applied again, "/p/a.jpg", by then holding the notes of b, would move over "/p/sub/a.jpg"
    // and the notes of a would be gone.
    const std::string journal =
        "FILE:*R*/p/a.jpg*/p/sub/a.jpg\r\n"
        "FILE:*R*/p/b.jpg*/p/a.jpg\r\n"
        "FOLDER:*R*/p/trip/*/p/trip 2008/\r\n";
    const std::map<std::string, std::string> before = {
        {"/p/a.jpg", "notes of a"}, {"/p/b.jpg", "notes of b"}, {"/p/trip/c.jpg", "notes of c"}};
    const std::map<std::string, std::string> after = {
        {"/p/sub/a.jpg", "notes of a"}, {"/p/a.jpg", "notes of b"}, {"/p/trip 2008/c.jpg", "notes of c"}};
    const std::vector<std::string> storeNames = {"records", "thumbnails", "history"};
    // The hooks keep a reference to the stores, so this must run again for each new FileStores
    // object before anything is applied.
    const auto wire = [this](const FileStores& stores, bool alone) {
        auto& r = RenameRoadHooks;
        if (alone) {
            r.ApplyRenamesToListViews = {};
            r.RenameFolderInListViews = {};
            r.RemoveFileHistoryEntries = {};
            r.RenameDecodedFiles = {};
            r.RenameDecodedFolder = {};
            r.RenameFilesInPlayLists = {};
            r.UpdateFavoritesAfterFolderRename = {};
        }
        viewer = !alone;
        r.RenameRecordsOfMovedFiles = [&stores](const Paths& items, const RenameProgress&) {
            Paths from, to;
            for (const auto& item : items) {
                // Used without a test for an empty result, which holds because the journal above
                // has nothing but well-formed renames.
                const auto line = ParseChangeItem(item);
                from.push_back(line->first);
                to.push_back(line->second);
            }
            stores.RenameFiles("records", from, to);
        };
        r.RenameCachedThumbnails = [&stores](const Paths& a, const Paths& b, const RenameProgress&) {
            stores.RenameFiles("thumbnails", a, b);
        };
        r.ReplaceFileHistoryEntries = [&stores](const Paths& a, const Paths& b) {
            stores.RenameFiles("history", a, b);
        };
        r.MoveFolderRecords = [&stores](const std::string& a, const std::string& b, const RenameProgress&) {
            stores.RenameFolder("records", a, b);
        };
        r.RenameThumbnailFolder = [&stores](const std::string& a, const std::string& b,
                                            const RenameProgress&) {
            stores.RenameFolder("thumbnails", a, b);
        };
        r.ReplaceFolderHistoryEntry = [&stores](const std::string& a, const std::string& b) {
            // The slashes are added here because RenameFolder compares by prefix and needs the
            // folder name closed.
            stores.RenameFolder("history", os::WithSlash(a), os::WithSlash(b));
        };
    };
    // The full set has to come first: the slots emptied for the monitor alone are not filled again
    // by wire.
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "the monitor alone" : "every store there");
        const std::string run = alone ? "alone" : "all";
        // How many steps one whole apply makes.
        int total = 0;
        {
            const FileStores stores(dir.MakeDir(run + "count") + "/");
            wire(stores, alone);
            WriteJournal(journal);
            SetApplyStepHookForTesting([&total](int) { ++total; });
            ApplyRenameJournal();
            SetApplyStepHookForTesting({});
        }
        // The file batch alone makes ten steps, as the test above lists them, so a larger total
        // shows that the steps of the folder unit are counted too.
        ASSERT_GT(total, 10);
        for (int killAt = 1; killAt <= total; ++killAt) {
            SCOPED_TRACE("killed after step " + std::to_string(killAt));
            // A folder of its own for each kill point, so that the update log starts empty and the
            // counts below belong to this round.
            const FileStores stores(dir.MakeDir(run + std::to_string(killAt)) + "/");
            for (const auto& name : storeNames) stores.Put(name, before);
            wire(stores, alone);
            // This journal is not emptied by an apply, so the lines of earlier rounds would add to
            // the three expected below.
            os::DeleteFile(dir / kShortCutJournalName);
            WriteJournal(journal);
            // The child inherits the hooks and works on the same files, but its memory is lost
            // with it. What the parent finds afterwards is what had reached the disk.
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                int done = 0;
                SetApplyStepHookForTesting([&done, killAt](int) {
                    // SIGKILL can't be caught, so no destructor or cleanup runs in the child. With
                    // killAt 1 it dies right after the first step, and with killAt equal to total
                    // after the last step but before the apply has returned.
                    if (++done == killAt) ::raise(SIGKILL);
                });
                ApplyRenameJournal();
                ::_exit(3);  // not reached: the kill comes first
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // A child that got through the apply would exit with 3, which is not a signal, and
            // would fail here instead of passing as a kill that did not happen.
            ASSERT_TRUE(WIFSIGNALED(status));
            // The parent took no part in the killed apply, so it can learn from nothing but the
            // files which steps are done.
            ApplyRenameJournal();  // the next start
            for (const auto& name : storeNames) EXPECT_EQ(stores.Get(name), after) << name;
            // Each store took the file batch once and the folder once.
            const auto updates = stores.Updates();
            // Two per store: one for the batch of two files and one for the folder. Three would
            // mean a step repeated after the kill, and one a step that was skipped.
            for (const auto& name : storeNames)
                EXPECT_EQ(std::count(updates.begin(), updates.end(), name), 2) << name;
            EXPECT_EQ(JournalText(), "");
            EXPECT_FALSE(ApplyInterrupted());
            std::vector<std::string> stamped;
            Journals().ReadShortCutJournal(false, stamped);
            // Two file moves and one folder move, with none written a second time by the resumed
            // apply.
            EXPECT_EQ(stamped.size(), 3u);
        }
    }
}

// A stop between keeping a unit beside the journal and taking it out of it: the unit is taken
// out then and applied once.
TEST_F(RenameRoadTest, AUnitKeptBesideTheJournalButStillInItIsAppliedOnce) {
    const std::string line = "FILE:*R*/p/a.jpg*/p/b.jpg";
    WriteJournal(line + "\r\nFILE:*R*/p/c.jpg*/p/d.jpg\r\nFOLDER:*R*/p/x/*/p/y/\r\n");
    // The state is written by hand: a step count of 0, then the lines of the first unit, which are
    // the two file lines that also still head the journal.
    dir.Write(kApplyProgressName, "STEP:0\r\n" + line + "\r\nFILE:*R*/p/c.jpg*/p/d.jpg\r\n");
    ASSERT_TRUE(ApplyInterrupted());
    CheckPendingRenames(true);
    // Had the kept unit not been taken out of the journal, the rename batch would be listed twice.
    // The folder line behind it was not part of the unit and must still be applied.
    EXPECT_EQ(Only({"RenameRecords", "MoveFolderRecords"}),
              (std::vector<std::string>{"RenameRecords:*R*/p/a.jpg*/p/b.jpg,*R*/p/c.jpg*/p/d.jpg",
                                        "MoveFolderRecords:/p/x/>/p/y/"}));
    EXPECT_EQ(JournalText(), "");
    EXPECT_FALSE(ApplyInterrupted());
}

}  // namespace
}  // namespace journal
