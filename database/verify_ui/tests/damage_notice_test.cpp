// damage_notice_test.cpp — the start-up notice of a damaged database with scripted answers:
// Go on keeps the files as a backup set before the first write; Fix opens the maintenance window
// ready to compact and the database is sound afterwards; Restore puts back the newest set and
// keeps the damaged files as a set of their own; a sound database is not mentioned.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools/tests/notes_test_db.h"
#include "database/verify_ui/damage_notice.h"
#include "database/verify_ui/reorg_window.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Every scripted question is queued under this name, which is also why Answer may cast the form it
// gets to core::TMultiAskMenu.
constexpr const char* kAsk = "TMultiAskMenu";

// Each test works on its own temporary folder and its own queue of scripted answers. DatabasePath
// is shared by the whole process, so SetUp points it at this folder and TearDown puts it back.
struct Notice : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    std::string base;
    std::vector<std::string> asked;  // caption | short text | long text

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        dir.MakeDir("db");
        // A path without extension: the tests append ".NAM" and ".IDX" to reach the two files.
        base = dir / "db/QX_Database";
        DatabasePath = base;
    }
    void TearDown() override {
        // An answer still queued means that an expected window never came up, so a missing dialog
        // fails the test here.
        EXPECT_EQ(responder.Pending(), 0u);
        // The database is closed while its folder still exists, as the members, dir among them,
        // are destroyed only after TearDown.
        CloseSharedNotesDatabase();
        DatabasePath = "KVNOTES";
    }
    // Stores the records from up to but not including to, each with a photo file of its own:
    // Put(3, 4) adds one record, for p/3.jpg.
    void Put(int from, int to) {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        SharedNotesDatabase().CommitDelayMs = 0;
        for (int i = from; i < to; ++i) {
            const std::string photo = dir.Write("p/" + std::to_string(i) + ".jpg", "picture");
            ASSERT_EQ(notes_test::Store(SharedNotesDatabase(), notes_test::MakeRecord(photo, "n")), kNotesOk);
        }
        // Must be set before the release: tests cut or read the files straight after Put, some
        // without closing the database themselves.
        use.CloseOnRelease = true;
        ReleaseNotesDatabase(use);
    }
    // Queues one answer; answers are used up in the order they are queued. The texts are copied
    // while the dialog is showing, so asked[0] is the first question. Buttons count from 1 over
    // those on offer, so 3 is Go on without a backup set but Restore when there is one.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& f) {
            auto& ask = static_cast<core::TMultiAskMenu&>(f);
            asked.push_back(f.Caption() + "|" + ask.MAskShort->Caption() + "|" + ask.MAsk->Caption());
        });
    }
    std::int32_t Records() {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        const std::int32_t n = GetNotesRecordCount(SharedNotesDatabase());
        ReleaseNotesDatabase(use);
        return n;
    }
};

}  // namespace

TEST_F(Notice, SoundOrMissingDatabaseIsNotMentioned) {
    OfferNotesDatabaseRepair(dir.Path());  // missing: left to its first user
    EXPECT_FALSE(std::filesystem::exists(base + ".NAM"));
    Put(0, 2);
    OfferNotesDatabaseRepair(dir.Path());
    EXPECT_TRUE(asked.empty());
}

TEST_F(Notice, GoOnKeepsTheFilesAsABackupSetBeforeTheFirstWrite) {
    Put(0, 3);
    std::filesystem::resize_file(base + ".NAM", 3 * 1024);  // the third record cut away
    // Read after the cut, because the backup set has to hold the damaged bytes and not the sound
    // ones.
    const auto nam = testing_support::ReadBytes(base + ".NAM");
    const auto idx = testing_support::ReadBytes(base + ".IDX");
    Answer(3);  // Verify, Fix, Go on (no backup set to restore)
    OfferNotesDatabaseRepair(dir.Path());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].substr(0, asked[0].find('|')), "Database damaged...");
    EXPECT_NE(asked[0].find("was cut short after record #2, and the index names 1 record beyond"),
              std::string::npos)
        << asked[0];
    EXPECT_NE(asked[0].find("There is no backup set to restore."), std::string::npos);
    EXPECT_FALSE(GetNotesBackupSetInfo(base, 1).present) << "no copy before a write";

    Put(3, 4);  // the first write
    const std::string set1 = NotesBackupSetFolder(base, 1) + "QX_Database";
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".NAM"), nam);
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".IDX"), idx);
    // Put closes and reopens the database, so this also shows that the one-copy rule outlasts a
    // reopening.
    Put(4, 5);
    EXPECT_FALSE(GetNotesBackupSetInfo(base, 2).present) << "one copy, before the first write only";
    // The entry of the lost record went with the first write: the database is sound again.
    CloseSharedNotesDatabase();
    // Two records survived the cut and two were stored since, which makes 4. Records opens the
    // database again, so the Damage state below comes from the files as they are now.
    EXPECT_EQ(Records(), 4);
    EXPECT_FALSE(SharedNotesDatabase().Damage.Damaged());
}

TEST_F(Notice, FixOpensTheWindowReadyToCompactAndLeavesASoundDatabase) {
    Put(0, 4);
    // Two of the four records stay whole, the third keeps only a piece and the fourth is gone,
    // hence 2 kept and 2 unreadable below.
    std::filesystem::resize_file(base + ".NAM", 3 * 1024 + 100);
    Answer(2);  // Fix
    // The callback works the window while it is open: BStartStopClick runs the whole compaction
    // before it returns, so the outcome can be checked on the next lines.
    responder.Answer("TREorgMenu", mrOk, [](TForm& f) {
        auto& w = static_cast<TREorgMenu&>(f);
        EXPECT_EQ(w.RGFunction->ItemIndex(), kReorgCompactKeep);
        w.BStartStopClick();
        EXPECT_TRUE(w.Completed());
        EXPECT_EQ(w.LastOutcome().Kept, 2);
        EXPECT_EQ(w.LastOutcome().Unreadable, 2);
    });
    Answer(1);  // "Database fixed..."
    OfferNotesDatabaseRepair(dir.Path());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("The database kept 2 records; 2 records couldn't be read."), std::string::npos)
        << asked[1];
    EXPECT_FALSE(SharedNotesDatabase().Damage.Damaged());
    EXPECT_EQ(Records(), 2);
    // The test made no backup set itself, so this one comes from the repair.
    EXPECT_TRUE(GetNotesBackupSetInfo(base, 1).present);
}

TEST_F(Notice, RestorePutsBackTheNewestSetAndKeepsTheDamagedFiles) {
    Put(0, 2);
    CloseSharedNotesDatabase();
    ASSERT_TRUE(MakeNotesBackupSet({.basePath = base, .trash = {}}).ok);
    Put(2, 5);
    CloseSharedNotesDatabase();
    // As long as the real index, so that only its content is wrong and not its size.
    std::vector<std::uint8_t> garbage(testing_support::ReadBytes(base + ".IDX").size(), 0xEE);
    testing_support::WriteBytes(base + ".IDX", garbage);
    const auto nam = testing_support::ReadBytes(base + ".NAM");
    Answer(3);  // Restore
    Answer(1);  // Yes, replace the 5 records with the set's 2
    Answer(1);  // "Restore completed..."
    OfferNotesDatabaseRepair(dir.Path());
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].find("QX_Database.IDX is unreadable"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("Restore: puts back backup set #1"), std::string::npos) << asked[0];
    // The 5 has to be found without the index, whose every byte was overwritten.
    EXPECT_NE(asked[1].find("The database now holds 5 records"), std::string::npos) << asked[1];
    EXPECT_NE(asked[1].find("holds 2 records"), std::string::npos) << asked[1];
    EXPECT_EQ(Records(), 2);
    CloseSharedNotesDatabase();
    // The newest set has number 1. In the question that was the set of 2 records; after the
    // restore it is the set of the damaged files.
    const std::string set1 = NotesBackupSetFolder(base, 1) + "QX_Database";
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".NAM"), nam);
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".IDX"), garbage);
}

TEST_F(Notice, GoOnOverAnUnreadableIndexWritesNothing) {
    Put(0, 2);
    CloseSharedNotesDatabase();
    std::vector<std::uint8_t> garbage(testing_support::ReadBytes(base + ".IDX").size(), 0xEE);
    testing_support::WriteBytes(base + ".IDX", garbage);
    const auto nam = testing_support::ReadBytes(base + ".NAM");
    // No set was made here, so the third button is Go on, unlike in the restore test.
    Answer(3);  // Go on
    OfferNotesDatabaseRepair(dir.Path());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("writes nothing to it"), std::string::npos) << asked[0];
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    EXPECT_NE(notes_test::Store(SharedNotesDatabase(), notes_test::MakeRecord(dir / "p/x.jpg", "x")),
              kNotesOk);
    ReleaseNotesDatabase(use);
    // Closed before comparing, so that a write held back until then would show up in the files.
    CloseSharedNotesDatabase();
    EXPECT_EQ(testing_support::ReadBytes(base + ".NAM"), nam);
    EXPECT_EQ(testing_support::ReadBytes(base + ".IDX"), garbage);
}
