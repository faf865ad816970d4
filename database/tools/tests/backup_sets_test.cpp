// backup_sets_test.cpp — backup sets and their rotation, the pair replacement behind a restore,
// the hold on the database, moving and listing its files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools/notes_file_swap.h"
#include "tests/harness/fixtures.h"

using namespace database;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

using testing_support::FileSizeLimit;

// True for folders as well as files, which the checks on the BACKUPS folders rely on.
bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// A database pair whose bytes tell its generation apart (the backup code copies bytes only).
void WritePair(const std::string& base, const std::string& tag, std::size_t records = 2) {
    // The ".NAM" repeats the first letter of the tag for `records` blocks of 1,024 bytes, and the
    // ".IDX" holds the tag with "-index". Tag "A" with the default count gives 2,048 letters A and
    // the 7 bytes "A-index". Neither is a real database.
    testing_support::WriteBytes(base + ".NAM", std::string(records * 1024, tag[0]));
    testing_support::WriteBytes(base + ".IDX", tag + "-index");
}

// The two files of every set, and the database's own, for byte-for-byte comparisons.
std::vector<std::string> Snapshot(const std::string& base) {
    std::vector<std::string> out;
    const auto add = [&](const std::string& path) {
        out.push_back(Exists(path) ? ReadText(path) : "<none>");
    };
    add(base + ".NAM");
    add(base + ".IDX");
    for (int k = 1; k <= 3; ++k) {
        add(NotesBackupSetFolder(base, k) + "QX_Database.NAM");
        add(NotesBackupSetFolder(base, k) + "QX_Database.IDX");
    }
    return out;
}

// Each test gets its own temporary folder. The trash function notes the folder it is given and
// then really deletes it, so tests can check both what was dropped and that it is gone. It
// captures the fixture, so a request must not outlive its test.
struct Backups : ::testing::Test {
    TempDir dir;
    std::string base = dir / "db/QX_Database";
    std::vector<std::string> trashed;
    NotesBackupRequest Request() {
        return {.basePath = base, .trash = [this](const std::string& folder) {
                    trashed.push_back(folder);
                    return os::RemoveTree(folder);
                }};
    }
    void SetUp() override { dir.MakeDir("db"); }
};

}  // namespace

// With no sets yet, a backup copies the live pair into set 1, leaves sets 2 and 3 absent and sends
// nothing to the trash.
TEST_F(Backups, FirstBackupMakesSetOne) {
    WritePair(base, "A");
    const NotesBackupOutcome out = MakeNotesBackupSet(Request());
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.setFolder, dir / "db/BACKUPS/1/");
    EXPECT_EQ(Snapshot(base),
              (std::vector<std::string>{ReadText(base + ".NAM"), "A-index", ReadText(base + ".NAM"),
                                        "A-index", "<none>", "<none>", "<none>", "<none>"}));
    EXPECT_TRUE(trashed.empty());
    // The working folder must not remain once the set is in place.
    EXPECT_FALSE(Exists(dir / "db/BACKUPS/new"));
}

// Four backups into three places: D, C and B stay as sets 1, 2 and 3, and A drops out.
TEST_F(Backups, FourthBackupRotatesTheOldestSetOut) {
    for (const char* tag : {"A", "B", "C", "D"}) {
        WritePair(base, tag);
        ASSERT_TRUE(MakeNotesBackupSet(Request()).ok) << tag;
    }
    // One entry proves that the first three backups dropped nothing. The outgoing set reaches the
    // trash under its retired name "3.old", not as "3".
    EXPECT_EQ(trashed, (std::vector<std::string>{dir / "db/BACKUPS/3.old"}));
    EXPECT_EQ(ReadText(NotesBackupSetFolder(base, 1) + "QX_Database.IDX"), "D-index");
    EXPECT_EQ(ReadText(NotesBackupSetFolder(base, 2) + "QX_Database.IDX"), "C-index");
    EXPECT_EQ(ReadText(NotesBackupSetFolder(base, 3) + "QX_Database.IDX"), "B-index");
    EXPECT_FALSE(Exists(dir / "db/BACKUPS/3.old"));
}

// A copy that runs out of room must be noticed before the rotation, so that all three older sets
// and the live pair keep their bytes.
TEST_F(Backups, AFailedCopyLeavesEverySetAsItWas) {
    for (const char* tag : {"A", "B", "C"}) {
        WritePair(base, tag);
        ASSERT_TRUE(MakeNotesBackupSet(Request()).ok);
    }
    // 64 blocks of 1,024 bytes make 65,536 bytes, against the limit of 16,384 set below. The
    // snapshot is taken after this write, so it holds the new live pair.
    WritePair(base, "D", 64);  // 64 KiB: more than the disk takes
    const auto before = Snapshot(base);
    NotesBackupOutcome out;
    {
        // The inner block ends the limit before the checks run, so it affects only the backup.
        FileSizeLimit limit(16 * 1024);
        out = MakeNotesBackupSet(Request());
    }
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.failure, NotesBackupFailure::Copy);
    // The failure names the source file, not the partial copy.
    EXPECT_EQ(out.failedFile, base + ".NAM");
    EXPECT_EQ(Snapshot(base), before);
    EXPECT_FALSE(Exists(dir / "db/BACKUPS/new"));
    // Three backups fill the three places without dropping a set, and the failed fourth must not
    // drop one either.
    EXPECT_EQ(trashed.size(), 0u);
}

// When the trash refuses a folder, the backup has to stop with a rotation failure at place 3 and
// leave every set where it was.
TEST_F(Backups, ASetThatCannotGoLeavesTheSetsAsTheyWere) {
    for (const char* tag : {"A", "B", "C"}) {
        WritePair(base, tag);
        ASSERT_TRUE(MakeNotesBackupSet(Request()).ok);
    }
    WritePair(base, "D");
    const auto before = Snapshot(base);
    // A stale retired set that the trash refuses blocks the rotation before anything moves.
    dir.MakeDir("db/BACKUPS/3.old");
    NotesBackupRequest request = Request();
    request.trash = [](const std::string&) { return false; };
    const NotesBackupOutcome out = MakeNotesBackupSet(request);
    EXPECT_EQ(out.failure, NotesBackupFailure::Rotate);
    EXPECT_EQ(out.rotateFrom, 3);
    EXPECT_EQ(Snapshot(base), before);
}

// Two backups of the same pair fill sets 1 and 2; taking one file away from set 2 must make it
// count as empty.
TEST_F(Backups, SummaryShowsPresentAndEmptySets) {
    WritePair(base, "A", 3);
    ASSERT_TRUE(MakeNotesBackupSet(Request()).ok);
    ASSERT_TRUE(MakeNotesBackupSet(Request()).ok);
    ::unlink((NotesBackupSetFolder(base, 2) + "QX_Database.IDX").c_str());  // set 2 lacks a file
    const TNotesBackupSummary s = SummariseNotesBackupSets(base);
    EXPECT_EQ(s.presentCount, 1);
    EXPECT_TRUE(s.sets[0].present);
    // Three blocks are reported as 2 records, since one block is not counted. The size takes in
    // both files: 3,072 bytes plus the 7 of "A-index" make 3,079.
    EXPECT_EQ(s.sets[0].records, 2);
    EXPECT_EQ(s.sets[0].size, 3 * 1024 + 7);
    const std::string first = s.text.substr(0, s.text.find('\r'));
    EXPECT_EQ(first.rfind("Backup SET #1 - ", 0), 0u);
    // The expected ending is 21 characters long, with the size padded to line up; 3,079 bytes show
    // as 3 KB. Only the ending is compared, because the date before it changes from run to run.
    EXPECT_EQ(first.substr(first.size() - 21), " - 2 Records -   3 KB");
    // The incomplete set 2 reads the same as set 3, which was never made.
    EXPECT_NE(s.text.find("\rBackup SET #2 - EMPTY\rBackup SET #3 - EMPTY\r"), std::string::npos);
}

// Both files must come from the new pair, with none of the four working names left beside the
// database.
TEST_F(Backups, ReplacingThePairSwapsBothFiles) {
    WritePair(base, "L");
    const std::string set = dir.MakeDir("set");
    WritePair(set + "QX_Database", "S");
    const NotesPairResult r = ReplaceNotesDatabasePair({.basePath = base,
                                                        .namSource = set + "QX_Database.NAM",
                                                        .idxSource = set + "QX_Database.IDX",
                                                        .fault = {},
                                                        .hold = nullptr});
    ASSERT_TRUE(r.ok) << r.why;
    EXPECT_EQ(ReadText(base + ".IDX"), "S-index");
    EXPECT_EQ(ReadText(base + ".NAM"), std::string(2048, 'S'));
    for (const char* leftover : {".NAM.old", ".IDX.old", ".NAM.swap", ".IDX.swap"})
        EXPECT_FALSE(Exists(base + leftover)) << leftover;
}

// Makes the replacement fail first through a real lack of room, then through the fault hook at
// each later step. Each time the live pair must keep its bytes and, after the hook failures, no
// working file may remain.
TEST_F(Backups, AFailedReplacementLeavesTheDatabaseAsItWas) {
    WritePair(base, "L");
    const std::string set = dir.MakeDir("set");
    WritePair(set + "QX_Database", "S", 64);
    const auto live = std::vector<std::string>{ReadText(base + ".NAM"), ReadText(base + ".IDX")};
    const auto request = [&](std::function<bool(NotesSwapStep)> fault) {
        return NotesPairReplacement{.basePath = base,
                                    .namSource = set + "QX_Database.NAM",
                                    .idxSource = set + "QX_Database.IDX",
                                    .fault = std::move(fault),
                                    .hold = nullptr};
    };
    {
        FileSizeLimit limit(16 * 1024);  // the ".IDX" copy fits, the ".NAM" copy does not
        const NotesPairResult r = ReplaceNotesDatabasePair(request({}));
        EXPECT_FALSE(r.ok);
        // The ".IDX" is staged first, so by the time the ".NAM" copy fails there is already a
        // staged file to clean up.
        EXPECT_EQ(r.failedFile, set + "QX_Database.NAM");
    }
    EXPECT_EQ((std::vector<std::string>{ReadText(base + ".NAM"), ReadText(base + ".IDX")}), live);
    // The limit is gone here, so both staging copies succeed and the chosen step fails. PlaceNam
    // is the hardest case: the new ".IDX" is already live and the old one has to be put back. The
    // trace prints 2, 3 or 4 for the step.
    for (NotesSwapStep step : {NotesSwapStep::KeepOld, NotesSwapStep::PlaceIdx, NotesSwapStep::PlaceNam}) {
        SCOPED_TRACE(static_cast<int>(step));
        EXPECT_FALSE(ReplaceNotesDatabasePair(request([step](NotesSwapStep s) { return s == step; })).ok);
        EXPECT_EQ((std::vector<std::string>{ReadText(base + ".NAM"), ReadText(base + ".IDX")}), live);
        for (const char* leftover : {".NAM.old", ".IDX.old", ".NAM.swap", ".IDX.swap"})
            EXPECT_FALSE(Exists(base + leftover)) << leftover;
    }
}

// Sets up by hand the files an interrupted replacement leaves, then recovers three times, with a
// different state before each call.
TEST_F(Backups, RecoveryPutsAKeptPairBack) {
    // A replacement cut short after the new ".IDX" went in: the kept pair is complete.
    WritePair(base, "N");
    testing_support::WriteBytes(base + ".NAM.old", std::string(2048, 'O'));
    testing_support::WriteBytes(base + ".IDX.old", "O-index");
    testing_support::WriteBytes(base + ".NAM.swap", "partial");
    // With both ".old" files there, they win over the live pair "N", and the unfinished
    // ".NAM.swap" is removed.
    EXPECT_TRUE(RecoverNotesDatabasePair(base));
    EXPECT_EQ(ReadText(base + ".IDX"), "O-index");
    EXPECT_EQ(ReadText(base + ".NAM"), std::string(2048, 'O'));
    EXPECT_FALSE(Exists(base + ".NAM.swap"));
    // A lone kept file is not a pair: the live pair stays.
    testing_support::WriteBytes(base + ".IDX.old", "stray");
    // True because the stray file was removed, although nothing was put back.
    EXPECT_TRUE(RecoverNotesDatabasePair(base));
    EXPECT_EQ(ReadText(base + ".IDX"), "O-index");
    // Nothing is left to clean up, so a repeated call reports false.
    EXPECT_FALSE(RecoverNotesDatabasePair(base));
}

// The shared database is opened first, so the test shows the hold closing it, keeping its lock and
// opening it again at the end.
TEST_F(Backups, TheHoldKeepsOtherOpenersOut) {
    DatabasePath = base;
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    ASSERT_TRUE(SharedNotesDatabase().Open);
    {
        TNotesFilesHold hold(base);
        ASSERT_TRUE(hold.Ok()) << hold.Why();
        EXPECT_FALSE(SharedNotesDatabase().Open);
        TNotesDatabase other;
        std::uint16_t result = 0;
        OpenNotesDatabaseFiles(base, other, kNotesRecordLimit, result);
        EXPECT_EQ(result, kNotesFailed);  // the lock outlived the close
        // A second hold (another program's tool) is refused as well.
        TNotesDatabase closed;
        // This object was never opened and has no lock to pass on, so it has to ask for a new one
        // and is refused with a reason.
        std::string why;
        EXPECT_FALSE(HoldNotesDatabaseLock(closed, base, why).Valid());
        EXPECT_NE(why.find("in use"), std::string::npos);
    }
    EXPECT_TRUE(SharedNotesDatabase().Open);  // opened again at the hold's end
    // The shared database and DatabasePath outlive the test, so both are reset for the tests that
    // run after it.
    CloseSharedNotesDatabase();
    DatabasePath = "KVNOTES";
}

// A database already in the target folder blocks the move, and both pairs keep their own bytes.
TEST_F(Backups, MovingOntoADatabaseMovesNothing) {
    const std::string oldFolder = dir.MakeDir("Old Place");
    const std::string newFolder = dir.MakeDir("New Place");
    WritePair(oldFolder + "QX_Database", "O");
    WritePair(newFolder + "QX_Database", "N");
    MoveNotesDatabaseFolder(oldFolder, newFolder);
    EXPECT_EQ(ReadText(oldFolder + "QX_Database.IDX"), "O-index");
    EXPECT_EQ(ReadText(newFolder + "QX_Database.IDX"), "N-index");
}

// The target folder does not exist beforehand and is named with a closing slash, while the source
// has none. The live pair, the ".dir" file and set 1 must all arrive, and the old places must be
// empty.
TEST_F(Backups, MovingTakesTheFilesAndSetsAndKeepsTheFolderNames) {
    const std::string oldBase = dir / "Old Place/QX_Database";
    dir.MakeDir("Old Place");
    WritePair(oldBase, "O");
    testing_support::WriteBytes(oldBase + ".dir", "dir");
    // No trash function is needed, since a first backup drops no set.
    ASSERT_TRUE(MakeNotesBackupSet({.basePath = oldBase, .trash = {}}).ok);
    MoveNotesDatabaseFolder(dir / "Old Place", dir / "New Place/");
    const std::string newBase = dir / "New Place/QX_Database";
    EXPECT_EQ(ReadText(newBase + ".IDX"), "O-index");
    EXPECT_EQ(ReadText(newBase + ".dir"), "dir");
    EXPECT_EQ(ReadText(NotesBackupSetFolder(newBase, 1) + "QX_Database.IDX"), "O-index");
    EXPECT_FALSE(Exists(oldBase + ".NAM"));
    EXPECT_FALSE(Exists(NotesBackupSetFolder(oldBase, 1) + "QX_Database.NAM"));
    // The folder must be made in the spelling given, not in capitals as well.
    EXPECT_FALSE(Exists(dir / "NEW PLACE"));
    EXPECT_FALSE(Exists(dir / "New Place/BACKUPS/2"));  // no set there, none made
}

// Sixteen entries: three files for the database and for each of the three sets make 12, then come
// the three set folders and BACKUPS itself. The files of set k start at entry 3k, so set 3 ends at
// entry 11. Folders come after the files they hold.
TEST_F(Backups, TheFileListNamesEverySetInOneSpelling) {
    const auto list = ListNotesDatabaseFiles("/data/QX_Database");
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[0], "/data/QX_Database.dir");
    EXPECT_EQ(list[2], "/data/QX_Database.IDX");
    EXPECT_EQ(list[3], "/data/BACKUPS/1/QX_Database.dir");
    EXPECT_EQ(list[11], "/data/BACKUPS/3/QX_Database.IDX");
    EXPECT_EQ(list[12], "/data/BACKUPS/1");
    EXPECT_EQ(list[15], "/data/BACKUPS");
}
