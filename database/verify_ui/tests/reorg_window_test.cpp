// reorg_window_test.cpp — the maintenance window run as the menu runs it, with scripted answers:
// a compaction that records "LastCompressed", errors silenced for the rest of a run, closing
// refused while running, the deferred rename journal applied once after the database was let
// go; the resolve windows linking an orphan and skipping all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/drive_guard.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/tests/notes_test_db.h"
#include "database/verify_ui/reorg_window.h"
#include "database/verify_ui/resolve_windows.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Drives the maintenance window and the orphan resolve windows without a user: replies are queued
// on a TModalResponder, RunDatabaseMaintenance or RunOrphanResolving is called, and the queued
// callbacks act on the forms while they are shown. The Window fixture gives a test its own
// temporary folder and points the global DatabasePath into it; Resolve adds two test databases and
// a TOrphanResolution that the windows change in place. Replies must be queued before the run that
// needs them, and TearDown fails a test that leaves one unused. The disabled test at the end has
// no replies and only shows a window.
constexpr const char* kAsk = "TMultiAskMenu";

// DatabasePath, the shared database and the rename broadcaster are global to the process, so SetUp
// and TearDown have to set and reset them around each test.
struct Window : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    // Captions of the questions in the order they came up, filled by the callback that Answer
    // queues.
    std::vector<std::string> asked;
    std::string base;

    void SetUp() override {
        // ADD_FAILURE records the message without leaving the function, so a run inside a modal
        // window still unwinds normally.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        dir.MakeDir("db");
        base = dir / "db/QX_Database";
        DatabasePath = base;
    }
    void TearDown() override {
        // A reply still pending means that a dialog the test counted on did not appear.
        EXPECT_EQ(responder.Pending(), 0u);
        SetRenameBroadcaster({});
        // The database is closed while the temporary folder still exists, since the fixture's
        // members are destroyed only after TearDown.
        CloseSharedNotesDatabase();
        DatabasePath = "KVNOTES";
    }
    void Put(const std::string& path) {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        SharedNotesDatabase().CommitDelayMs = 0;
        auto r = notes_test::MakeRecord(path, "n");
        // A file on disk lends the record its real date and size, so the two agree. A zero date is
        // taken as a missing file, and the record gets a fixed date and the size 777 instead.
        const std::int32_t date = core::GetFileModifiedDosDate(path);
        r.SetFileDate(date ? date : 0x2A2A2A2A);
        r.SetFileSize(date ? static_cast<std::uint32_t>(core::GetFileSizeByName(path)) : 777);
        ASSERT_EQ(notes_test::Store(SharedNotesDatabase(), r), kNotesOk);
        use.CloseOnRelease = true;
        ReleaseNotesDatabase(use);
    }
    // The button is given by its position: for "Orphans Un-Linked:" 1 is KEEP and 2 is REMOVE.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& f) { asked.push_back(f.Caption()); });
    }
    // Runs the window; `inside` runs on it while it is shown.
    void Run(bool compactRemove, const std::function<void(TREorgMenu&)>& inside) {
        // Queued before the call below because that call shows the window modally and comes back
        // only when it has closed. The cast relies on the class name matching the form type.
        responder.Answer("TREorgMenu", mrOk, [inside](TForm& f) { inside(static_cast<TREorgMenu&>(f)); });
        RunDatabaseMaintenance(compactRemove, dir.Path());
        // The global pointer must be cleared with the window, or later code could reach a
        // destroyed form.
        EXPECT_EQ(REorgMenu, nullptr);
    }
};

TEST_F(Window, CompactionRecordsWhenItRanInTheSettings) {
    Put(dir.Write("p/a.jpg", "a"));
    Run(true, [](TREorgMenu& w) {
        EXPECT_EQ(w.RGFunction->ItemIndex(), kReorgCompactRemove);
        w.BStartStopClick();
        EXPECT_TRUE(w.Completed());
    });
    const std::string ini = testing_support::ReadText(dir / "Tolvaro.ini");
    EXPECT_NE(ini.find("[DataBase]"), std::string::npos);
    const auto at = ini.find("LastCompressed=");
    ASSERT_NE(at, std::string::npos);
    // The search runs from the key to the end of the text, so a decimal comma as in 45000,5 fails
    // it, and so would a comma in a later entry.
    EXPECT_EQ(ini.find(',', at), std::string::npos) << "a C-locale number";
    double when = 0;
    ASSERT_TRUE(core::IniReadFloat(dir.Path(), "DataBase", "LastCompressed", when));
    // The bound also rules out the 0 that `when` starts with.
    EXPECT_GT(when, 40000.0);
    // Verify alone does not count as a compaction.
    os::DeleteFile(dir / "Tolvaro.ini");
    Run(false, [](TREorgMenu& w) { w.BStartStopClick(); });
    // The settings file was deleted just before, so its absence shows that this run wrote no
    // settings.
    EXPECT_FALSE(os::FileExists(dir / "Tolvaro.ini"));
}

TEST_F(Window, SkipDisplayingErrorsSilencesTheRestOfTheRun) {
    Put(dir.Write("p/a.jpg", "a"));
    Put(dir.Write("p/b.jpg", "b"));
    // The loop below changes bytes directly in the file, so the database must not have it open.
    CloseSharedNotesDatabase();
    for (int n : {1, 2}) {
        std::fstream f(base + ".NAM", std::ios::in | std::ios::out | std::ios::binary);
        // Record n starts at n * 1024, so the two writes land at 1024 and 2048 plus the same
        // offset. Opening with in and out keeps the rest of the file, and one changed byte is
        // enough for a record to count as corrupted.
        f.seekp(n * 1024 + kNotesNotesOffset + 1);
        f.put('#');
    }
    Answer(2);  // the first corrupted record: "Skip Displaying Errors"
    Answer(1);  // "CORRUPTED RECORDS FOUND..."
    Run(true, [](TREorgMenu& w) {
        w.BStartStopClick();
        // Both records are counted although only the first raised a dialog: silencing errors does
        // not stop the counting.
        EXPECT_EQ(w.LastOutcome().Corrupted, 2);
        EXPECT_EQ(w.LError->Caption(), "Corrupted record:");
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"Error", "CORRUPTED RECORDS FOUND..."}));
}

TEST_F(Window, ClosingIsRefusedWhileRunning) {
    // This file is never written, so its record becomes an orphan and the run calls
    // ResolveOrphans.
    Put(dir / "gone/a.jpg");
    Answer(1);  // "Please wait until the DataBase function is complete!"
    Run(true, [](TREorgMenu& w) {
        bool refused = false;
        // The hook is called from within BStartStopClick, which gives the test a moment when the
        // run is certainly in progress.
        w.ResolveOrphans = [&](TOrphanResolution& r) {
            // Starts as true so that only the handler can turn it to false.
            bool canClose = true;
            w.OnCloseQuery(&w, canClose);
            refused = !canClose;
            r.TakenCareOf = std::move(r.Orphans);
            // A vector that was moved from has no promised content, so it is emptied explicitly.
            r.Orphans.clear();
        };
        w.BStartStopClick();
        EXPECT_TRUE(refused);
        // The single queued reply was used up during the run; this second query has to pass
        // without a message.
        bool canClose = true;
        w.OnCloseQuery(&w, canClose);
        EXPECT_TRUE(canClose) << "idle again";
    });
}

TEST_F(Window, DeferredRenameJournalIsPostedOnceWhenTheWindowCloses) {
    int broadcasts = 0;
    // The callback refers to a local variable of this test; TearDown replaces it before another
    // test can run.
    SetRenameBroadcaster([&] { ++broadcasts; });
    Run(false, [](TREorgMenu& w) {
        w.DeferRenameUpdates();
        // Deferring twice still gives one broadcast below, so the requests are merged and not
        // counted.
        w.DeferRenameUpdates();
        EXPECT_TRUE(w.RenameUpdatesDeferred());
    });
    EXPECT_EQ(broadcasts, 1);
    Run(false, [](TREorgMenu&) {});
    EXPECT_EQ(broadcasts, 1) << "nothing deferred: nothing posted";
}

// Adds the databases that orphan resolving works between. `resolution` holds plain pointers into
// them, and as it is declared after their owners it is destroyed first.
struct Resolve : Window {
    std::unique_ptr<notes_test::TestDb> db, temp;
    TOrphanResolution resolution;
    TFZarnellResolve* resolveWindow = nullptr;  // while it is shown
    void SetUp() override {
        Window::SetUp();
        db = std::make_unique<notes_test::TestDb>(dir / "db/R");
        temp = std::make_unique<notes_test::TestDb>(dir / "db/R_TMP");
        resolution.Db = &db->db;
        resolution.Temp = &temp->db;
    }
    // The record is stored and listed with the same size and date, so the resolver sees an orphan
    // that matches its database entry.
    void Orphan(const std::string& key) {
        auto r = notes_test::MakeRecord(key, "note");
        ASSERT_EQ(notes_test::Store(db->db, r), kNotesOk);
        resolution.Orphans.push_back({key, r.FileSize(), r.FileDate(), -1, false});
    }
    void RunResolve(std::vector<std::string> places, std::function<void(TFZarnellResolve2&)> option) {
        responder.Answer("TFZarnellResolve", mrOk, [this, places](TForm& f) {
            auto& w = static_cast<TFZarnellResolve&>(f);
            // Set before the search starts, because the options window opens during BSearchClick
            // and its callback reads the search window through this pointer.
            resolveWindow = &w;
            w.SearchPlaces = places;
            // Makes the temporary folder count as a fixed drive whatever file system the tests run
            // on.
            w.Resolver().IsFixedDrive = [](const std::string&) { return true; };
            w.BSearchClick();
        });
        responder.Answer("TFZarnellResolve2", mrOk,
                         [option](TForm& f) { option(static_cast<TFZarnellResolve2&>(f)); });
        RunOrphanResolving(resolution);
    }
};

TEST_F(Resolve, LinkFromTheOptionsWindow) {
    // Same file name as the orphan in another folder, which is what the match by file name needs.
    const std::string found = dir.Write("found/a.jpg", "moved");
    Orphan("/old/a.jpg");
    Answer(1);  // "Link ORPHAN?": Yes
    RunResolve({dir / "found/"}, [&](TFZarnellResolve2& w) {
        EXPECT_EQ(w.BLink->Caption(), "Link Orphan To Matching File(filename)");
        EXPECT_EQ(w.EOrphanFileName->Text(), "a.jpg");
        w.BLinkClick();
    });
    EXPECT_EQ(asked, std::vector<std::string>{"Link ORPHAN?"});
    EXPECT_TRUE(resolution.Orphans.empty());
    ASSERT_EQ(resolution.TakenCareOf.size(), 1u);
    EXPECT_EQ(resolution.Relinked, 1);
    std::uint16_t result = 0;
    // The record is looked up under the new path: linking has to write it to the temporary
    // database with the found file as its key.
    notes_test::Fetch(temp->db, found, result);
    EXPECT_EQ(result, kNotesOk);
}

// Link stays offered only while the found folder still holds a match: after Fix All has linked
// every orphan, the shown orphan is linked already and both link buttons go grey.
TEST_F(Resolve, FixAllLeavesNothingToLink) {
    dir.Write("found/a.jpg", "x");
    dir.Write("found/b.jpg", "y");
    Orphan("/old/a.jpg");
    Orphan("/old/b.jpg");
    Answer(2);  // "2 Fixable Orphan(s)": Fix All
    RunResolve({dir / "found/"}, [&](TFZarnellResolve2& w) {
        const std::string searching = resolveWindow->StatusBar1->Panels()[1]->Text();
        // Finding the text at position 0 with rfind is a test for "starts with".
        EXPECT_EQ(searching.rfind("Searching: ", 0), 0u) << searching;
        EXPECT_TRUE(w.BLink->Enabled());
        EXPECT_TRUE(w.BUseFolder->Enabled());
        EXPECT_EQ(w.StatusBar1->Panels()[0]->Text(), "Select option...");
        // One click covers both orphans; the queued reply 2 confirms it, and the count in the
        // caption drops to 0.
        w.BUseFolderClick();
        EXPECT_FALSE(w.BLink->Enabled());
        EXPECT_FALSE(w.BUseFolder->Enabled());
        EXPECT_EQ(w.BUseFolder->Caption(), "Link 0 Orphans To Matches In Found Folder");
        EXPECT_EQ(w.StatusBar1->Panels()[0]->Text(), "Select option...");
        w.BIgnore->Click();
    });
    EXPECT_EQ(asked, std::vector<std::string>{"2 Fixable Orphan(s)"});
    EXPECT_TRUE(resolution.Orphans.empty());
    EXPECT_EQ(resolution.Relinked, 2);
}

// A long path is shortened behind "Searching: " so that the words stay readable.
TEST_F(Resolve, TheSearchedFolderIsShortenedToFitTheStatusBar) {
    std::string deep = "found/";
    // Ten names of 28 characters and two of 29, slashes included, make 344 characters together
    // with "found/".
    for (int i = 0; i < 12; ++i) deep += "a-rather-long-folder-name-" + std::to_string(i) + "/";
    dir.Write(deep + "a.jpg", "x");
    Orphan("/old/a.jpg");
    Answer(1);  // "Skip ALL ORPHANS...": Yes
    Answer(1);  // "Orphans Un-Linked:": KEEP
    RunResolve({dir / "found/"}, [&](TFZarnellResolve2& w) {
        const std::string searching = resolveWindow->StatusBar1->Panels()[1]->Text();
        EXPECT_EQ(searching.rfind("Searching: ", 0), 0u) << searching;
        EXPECT_NE(searching.find(".."), std::string::npos) << searching;
        // The panel text includes the 11 characters of "Searching: ", so the path itself has to
        // shrink by more than that.
        EXPECT_LT(searching.size(), (dir / deep).size());
        w.BSkipAllClick();
    });
    EXPECT_EQ(resolution.TakenCareOf.size(), 1u) << "kept: added back";
}

TEST_F(Resolve, SkipAllThenRemoveTheRestAtClose) {
    dir.Write("found/a.jpg", "x");
    dir.Write("found/b.jpg", "y");
    Orphan("/old/a.jpg");
    Orphan("/old/b.jpg");
    Answer(1);  // "Skip ALL ORPHANS...": Yes
    Answer(2);  // "Orphans Un-Linked:": REMOVE
    RunResolve({dir / "found/"}, [](TFZarnellResolve2& w) { w.BSkipAllClick(); });
    EXPECT_EQ(asked, (std::vector<std::string>{"Skip ALL ORPHANS...", "Orphans Un-Linked:"}));
    EXPECT_TRUE(resolution.Orphans.empty());
    EXPECT_TRUE(resolution.TakenCareOf.empty()) << "dropped: their removed-list lines stay";
}

}  // namespace

namespace {

// Not a test: shows the windows for a look under a real X server
// (--gtest_also_run_disabled_tests --gtest_filter=*Look*; LOOK=menu or LOOK=resolve picks one).
TEST(ReorgWindowLook, DISABLED_ShowsTheWindows) {
    // There is no fixture here, so the test sets DatabasePath itself and has to restore it at the
    // end.
    testing_support::TempDir dir;
    DatabasePath = dir / "QX_Database";
    const std::string found = dir.Write("found/IMG_0001.jpg", "x");
    TREorgMenu menu(nullptr);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const std::string look = std::getenv("LOOK") ? std::getenv("LOOK") : "";
    if (look == "menu") menu.Show();
    notes_test::TestDb db(dir / "R"), temp(dir / "R_TMP");
    TOrphanResolution resolution;
    resolution.Db = &db.db;
    resolution.Temp = &temp.db;
    resolution.Orphans = {{"/home/me/Pictures/Trip/IMG_0001.jpg", 1, 1, -1, false},
                          {"/home/me/Pictures/Trip/IMG_0002.jpg", 1, 1, -1, false}};
    TFZarnellResolve resolve(nullptr);
    resolve.Setup(resolution);
    if (look == "resolve") resolve.Show();
    // The resolver works on the databases and the orphan list above and is handed to the options
    // window below, so the order of these declarations matters.
    TOrphanResolver resolver(db.db, temp.db, resolution.Orphans);
    TFZarnellResolve2 options(nullptr);
    options.Setup(resolution.Orphans[0].Key, found, resolver, true);
    if (look.empty()) options.Show();
    // 800 turns with a pause of 50 ms keep the window alive for at least 40 seconds.
    for (int i = 0; i < 800; ++i) {
        Application->ProcessMessages();
        ::usleep(50000);
    }
    CloseSharedNotesDatabase();
    DatabasePath = "KVNOTES";
}

}  // namespace
