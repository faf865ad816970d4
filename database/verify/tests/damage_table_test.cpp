// damage_table_test.cpp — real database files written by the engine, damaged as a disk or a
// user damages them (cut at a record boundary, cut inside a record, a garbage index, the index of
// an older backup), and one kept clean through renames, moves and copies: for each, what the
// open finds, the start-up notice, Verify's words and what Fix keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools/notes_restore.h"
#include "database/tools/tests/notes_test_db.h"
#include "database/verify/reorg_work.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Runs one damage scenario per table row through the whole life of a database: build, harm, open,
// notice, verify, compact, reopen. The fixture writes the files through the engine and then
// changes them on disk, and the test body compares what the later steps report with the row's
// expected flags, words and counts. Raw bytes of both files, taken right after the harm, are the
// reference for proving that opening writes nothing and that the backup holds the files as they
// were. The shared database is global state, so it is closed before each reorganisation run and
// before the files are reopened for counting.
constexpr int kRecords = 10;

enum class Harm { None, CutAtBoundary, CutInsideRecord, GarbageIndex, OlderIndex, RenamedMovedCopied };

// One row of the table. The three flags are compared one by one with the opened database's damage
// state, and the name becomes the test's suffix.
struct Case {
    const char* name;
    Harm harm;
    // What the open finds.
    bool cut, unreadableIndex, stale;
    // Words the notice and Verify use.
    const char* words;
    // Records Fix keeps and the records it says it could not read.
    int kept, unreadable;
};

// Collects what a run says. The hooks capture this object by pointer, so it must stay in place and
// outlive the run that uses them.
struct Said {
    std::vector<std::string> warnings, errors;
    TReorgHooks Hooks() {
        TReorgHooks h;
        h.Warn = [this](const std::string& c, const std::string& s, const std::string& l) {
            warnings.push_back(c + "|" + s + "|" + l);
        };
        h.Error = [this](const std::string& t) { errors.push_back(t); };
        // The unusable-index message lands among the errors, so a check that errors is empty also
        // proves this message never came.
        h.IndexCorrupt = [this](const std::string& t) { errors.push_back(t); };
        // Deletes the oldest set outright; with an empty hook the run would use the desktop's
        // trash. The result is true when at least one entry was removed.
        h.TrashOldSet = [](const std::string& folder) { return std::filesystem::remove_all(folder) > 0; };
        return h;
    }
    std::string All() const {
        std::string all;
        for (const auto& w : warnings) all += w + "\n";
        for (const auto& e : errors) all += e + "\n";
        return all;
    }
};

struct DamageTable : ::testing::TestWithParam<Case> {
    testing_support::TempDir dir;
    std::string base;
    std::vector<std::string> photos;

    void SetUp() override {
        dir.MakeDir("db");
        base = dir / "db/QX_Database";
        // DatabasePath is a program-wide global, so TearDown has to put it back for tests that run
        // later in the same process.
        DatabasePath = base;
        for (int i = 1; i <= kRecords; ++i)
            photos.push_back(
                dir.Write("photos/p" + std::to_string(i) + ".jpg", "picture " + std::to_string(i)));
    }
    void TearDown() override {
        // Closing comes first, while the files still exist: the temporary directory is a member
        // and goes only after TearDown.
        CloseSharedNotesDatabase();
        DatabasePath = "KVNOTES";
    }
    // Stores the half-open range from..to. Photos count from 0 but file names from 1, so index 6
    // is p7.jpg with the text "note 6". ASSERT macros need a function returning void, which is why
    // this one returns nothing.
    void Store(notes_test::TestDb& t, int from, int to) {
        for (int i = from; i < to; ++i)
            ASSERT_EQ(notes_test::Store(t.db, notes_test::MakeRecord(photos[i], "note " + std::to_string(i))),
                      kNotesOk);
    }
    // Counts by position in the index, taking only entries that read back well and carry the live
    // flag. It also expects the reopened database to be undamaged, with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::int32_t LiveRecords() {
        notes_test::TestDb t(base);
        std::int32_t live = 0;
        for (std::int32_t p = 0; p + 1 < t.db.EntryCount(); ++p) {
            std::uint16_t result = 0;
            std::int32_t n = 0;
            std::string folder;
            TNotesRecord r;
            ReadNotesRecordAt(true, p, t.db, result, n, folder, r);
            if (result == kNotesOk && (r.Flags() & kNotesLive)) ++live;
        }
        EXPECT_FALSE(t.db.Damage.Damaged()) << DescribeNotesDamage(t.db.Damage, "QX_Database");
        return live;
    }
    // Builds the database and harms it as the case says.
    void Make(Harm harm) {
        // Declared outside the inner block because the bytes are taken while the database is in
        // use and written back after that block has ended.
        std::vector<std::uint8_t> olderIndex;
        {
            notes_test::TestDb t(base);
            ASSERT_EQ(t.result, kNotesOk);
            Store(t, 0, 6);
            if (harm == Harm::OlderIndex) {
                std::uint16_t r = 0;
                std::string text;
                // The flush comes before the read so that the copied .IDX covers the first six
                // records. Put back later beside ten records, it lacks 10 - 6 = 4, the number the
                // table row expects in the message.
                FlushNotesDatabase(t.db, r, text);
                olderIndex = testing_support::ReadBytes(base + ".IDX");
            }
            Store(t, 6, kRecords);
            if (harm == Harm::RenamedMovedCopied) {
                // The program's own commands: the file and its record go together.
                std::uint16_t result = 99;
                std::string text, direction;
                const std::string renamed = dir / "photos/renamed.jpg";
                // The picture moves on disk first and its record follows. A rename and a move
                // leave the count at 10; the copy adds one, hence kRecords + 1 in the table.
                std::filesystem::rename(photos[0], renamed);
                RenameNotesRecord(t.db, photos[0], renamed, text, result, direction);
                ASSERT_EQ(result, kNotesOk) << text;
                dir.MakeDir("other");
                const std::string moved = dir / "other/p2.jpg";
                std::filesystem::rename(photos[1], moved);
                RenameNotesRecord(t.db, photos[1], moved, text, result, direction);
                ASSERT_EQ(result, kNotesOk) << text;
                const std::string copied = dir / "other/copy.jpg";
                std::filesystem::copy_file(photos[2], copied);
                CopyNotesRecord(t.db, photos[2], copied, text, result);
                ASSERT_EQ(result, kNotesOk) << text;
            }
        }
        switch (harm) {
            case Harm::CutAtBoundary:
                // Seven blocks of 1024 bytes stay. The table expects six notes from them, so the
                // first block is not a note, and records 7 to 10 are the four lost.
                std::filesystem::resize_file(base + ".NAM", 7 * 1024);
                break;
            case Harm::CutInsideRecord:
                // The extra 500 bytes are only part of record 7, so it counts as lost and the row
                // expects the same 6 and 4 as the clean cut.
                std::filesystem::resize_file(base + ".NAM", 7 * 1024 + 500);
                break;
            case Harm::GarbageIndex: {
                std::mt19937 rng(7);
                // The garbage has the real index's length, so the file size does not give it away,
                // and the fixed seed makes the same bytes on each run.
                std::vector<std::uint8_t> garbage(testing_support::ReadBytes(base + ".IDX").size());
                for (auto& b : garbage) b = static_cast<std::uint8_t>(rng());
                testing_support::WriteBytes(base + ".IDX", garbage);
                break;
            }
            case Harm::OlderIndex:
                testing_support::WriteBytes(base + ".IDX", olderIndex);
                break;
            default:
                break;
        }
    }
};

}  // namespace

TEST_P(DamageTable, OpenNoticeVerifyAndFixTellTheTruth) {
    const Case c = GetParam();
    Make(c.harm);
    // Taken before the first open, so later comparisons would show a change made by opening,
    // storing, closing or compacting.
    const auto damagedNam = testing_support::ReadBytes(base + ".NAM");
    const auto damagedIdx = testing_support::ReadBytes(base + ".IDX");

    // The open.
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    ReleaseNotesDatabase(use);
    TNotesDatabase& db = SharedNotesDatabase();
    ASSERT_EQ(SharedNotesOpenResult(), kNotesOk) << db.LastError;
    EXPECT_EQ(db.Damage.DataCut, c.cut);
    EXPECT_EQ(db.Damage.IndexUnreadable, c.unreadableIndex);
    EXPECT_EQ(db.Damage.IndexStale, c.stale);
    const bool damaged = c.cut || c.unreadableIndex || c.stale;
    EXPECT_EQ(db.Damage.Damaged(), damaged);

    // Nothing is written before the user chose.
    if (damaged) {
        // A store must be refused while damage is open. The comparison follows the close, so
        // anything written late, on closing, would be caught too.
        EXPECT_NE(notes_test::Store(db, notes_test::MakeRecord(photos[3], "too early")), kNotesOk);
        CloseSharedNotesDatabase();
        EXPECT_EQ(testing_support::ReadBytes(base + ".NAM"), damagedNam);
        EXPECT_EQ(testing_support::ReadBytes(base + ".IDX"), damagedIdx);
        OpenNotesDatabase(use);
        ReleaseNotesDatabase(use);
    }

    // The start-up notice.
    const TNotesDamageNotice notice = NotesDamageNotice(db.Damage, base, GetNotesBackupSetInfo(base, 1));
    if (damaged) EXPECT_NE(notice.longText.find(c.words), std::string::npos) << notice.longText;
    CloseSharedNotesDatabase();

    // Verify.
    Said verify;
    const TReorgOutcome checked = RunReorg(kReorgVerify, base, verify.Hooks());
    EXPECT_TRUE(checked.Ok);
    if (damaged) {
        // Exactly one warning is wanted: a second message about the same damage fails the test as
        // much as silence does.
        ASSERT_EQ(verify.warnings.size(), 1u) << verify.All();
        EXPECT_NE(verify.warnings[0].find(c.words), std::string::npos) << verify.All();
    } else {
        EXPECT_TRUE(verify.warnings.empty()) << verify.All();
    }
    EXPECT_TRUE(verify.errors.empty()) << verify.All();
    EXPECT_EQ(verify.All().find("Should be impossible"), std::string::npos);
    CloseSharedNotesDatabase();

    // Fix: every record that can be read is kept, the others are counted; the files as they were
    // are the new backup set 1.
    Said fix;
    const TReorgOutcome fixed = RunReorg(kReorgCompactKeep, base, fix.Hooks());
    ASSERT_TRUE(fixed.Completed) << fix.All();
    EXPECT_TRUE(fixed.BackupMade);
    EXPECT_EQ(fixed.Kept, c.kept) << fix.All();
    EXPECT_EQ(fixed.Unreadable, c.unreadable);
    // With a cut file the sentence reads "kept 6 records; 4 records couldn't be read."; with a bad
    // index it gives 10 and 0, since the data file is whole.
    if (damaged)
        EXPECT_NE(fix.All().find("The database kept " + std::to_string(c.kept) + " records; " +
                                 std::to_string(c.unreadable) + " records couldn't be read."),
                  std::string::npos)
            << fix.All();
    // Set 1 must hold the damaged bytes, not the repaired ones, so the user can still go back to
    // the state before the compaction.
    const std::string set1 = NotesBackupSetFolder(base, 1) + "QX_Database";
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".NAM"), damagedNam);
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".IDX"), damagedIdx);
    CloseSharedNotesDatabase();
    // Counts again from the new files on disk, so the reported number of kept records is not taken
    // on the run's word alone.
    EXPECT_EQ(LiveRecords(), c.kept);
}

// Index damage loses no notes, so those rows keep all ten; only the cut files lose records. The
// last argument names the tests after the rows, and such names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DamageTable,
    ::testing::Values(Case{"CutAtABoundary", Harm::CutAtBoundary, true, false, false,
                           "was cut short after record #6", 6, 4},
                      Case{"CutInsideARecord", Harm::CutInsideRecord, true, false, false,
                           "was cut short after record #6", 6, 4},
                      Case{"GarbageIndex", Harm::GarbageIndex, false, true, false,
                           "QX_Database.IDX is unreadable", kRecords, 0},
                      Case{"IndexOfAnOlderSet", Harm::OlderIndex, false, false, true,
                           "QX_Database.IDX is older than the data file: 4 records", kRecords, 0},
                      Case{"CleanAfterRenamesMovesAndCopies", Harm::RenamedMovedCopied, false, false, false,
                           "", kRecords + 1, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
