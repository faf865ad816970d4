// reorg_work_test.cpp — verify and compaction over fixture databases: a healthy one, a damaged
// record, deletions kept or removed, orphans with and without notes, a stop midway and a pair
// swap failing at each of its steps; the fixed-drive rule for orphans.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/base/drive_guard.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/tests/notes_test_db.h"
#include "database/verify/reorg_work.h"
#include "platform/os/file_queries.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Builds small databases from photo files, runs RunReorg over them and checks both what it reports
// and what it leaves on disk. Recorder supplies the hooks and collects their messages, while the
// Reorg fixture writes records through the shared database and later reads the keys back from the
// files. DatabasePath and the shared database are global state, so the order matters: put the
// records, close, run, and close again before reading or replacing the files. The last test needs
// no database and checks the fixed-drive rule against a made-up mount table.
struct Recorder {
    std::vector<std::string> logs, errors, warnings, corrupt;
    // The hooks hold a pointer to this Recorder, so it has to stay in place until the run that
    // uses them has ended.
    TReorgHooks Hooks() {
        TReorgHooks h;
        h.Log = [this](const std::string& t) { logs.push_back(t); };
        h.Error = [this](const std::string& t) { errors.push_back(t); };
        h.Warn = [this](const std::string& c, const std::string&, const std::string&) {
            warnings.push_back(c);
        };
        h.IndexCorrupt = [this](const std::string& t) { corrupt.push_back(t); };
        return h;
    }
};

struct Reorg : ::testing::Test {
    testing_support::TempDir dir;
    std::string base;

    void SetUp() override {
        base = dir / "db/QX_Database";
        dir.MakeDir("db");
        // OpenNotesDatabase gets no path as an argument; this global is what leads Put to the
        // test's own files.
        DatabasePath = base;
    }
    void TearDown() override {
        // The shared database outlives the fixture object, so it is closed here, before dir is
        // destroyed, and the path stops pointing into that folder.
        CloseSharedNotesDatabase();
        DatabasePath = "KVNOTES";
    }
    std::string Photo(const std::string& name) { return dir.Write("photos/" + name, "picture " + name); }
    // Writes a record of `path` with the file's own date and size (or the given ones).
    void Put(const std::string& path, std::uint8_t flags = kNotesHasNotes | kNotesHasFingerprint,
             bool deleteAfter = false) {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        TNotesRecord r = notes_test::MakeRecord(path, "note of " + path);
        std::int32_t date = core::GetFileModifiedDosDate(path);
        std::uint32_t size = static_cast<std::uint32_t>(core::GetFileSizeByName(path));
        // A date of 0 is taken to mean that there is no such file. The record then gets an
        // invented date and size, as if it had been stored while the file still existed; this is
        // how the tests make records of missing files.
        if (date == 0) date = 0x2A2A2A2A, size = 777;
        std::string folder, text;
        std::uint16_t result = 99;
        WriteNotesRecord(SharedNotesDatabase(), r, folder, flags | kNotesReplaceFlags | kNotesLive, true,
                         date, size, result, text);
        // A failed ASSERT leaves Put but not the test that called it.
        ASSERT_EQ(result, kNotesOk) << text;
        // Deleting after writing leaves a record in the data file that no longer counts as live,
        // which is what the two compaction modes treat differently.
        if (deleteAfter) {
            DeleteNotesRecord(SharedNotesDatabase(), r, folder, text, result);
            ASSERT_EQ(result, kNotesOk);
        }
        use.CloseOnRelease = true;
        ReleaseNotesDatabase(use);
    }
    // Keys of the live records (index order) and of all records.
    std::vector<std::string> Keys(bool liveOnly = true) {
        // The files are opened a second time below, so the shared database lets go of them first.
        CloseSharedNotesDatabase();
        notes_test::TestDb t(base);
        std::vector<std::string> keys;
        for (std::int32_t p = 0; p < t.db.EntryCount(); ++p) {
            std::uint16_t result = 0;
            std::int32_t n = 0;
            std::string folder;
            TNotesRecord r;
            ReadNotesRecordAt(true, p, t.db, result, n, folder, r);
            // Records that cannot be read are left out rather than reported, so a test that
            // expects a damaged record has to check the number of keys as well.
            if (result != kNotesOk) continue;
            if (liveOnly && !(r.Flags() & kNotesLive)) continue;
            keys.push_back(r.FileName());
        }
        return keys;
    }
    TNotesRecord Fetch(const std::string& key, std::uint16_t& result) {
        CloseSharedNotesDatabase();
        notes_test::TestDb t(base);
        return notes_test::Fetch(t.db, key, result);
    }
    // Alters a byte of the notes of the record at data record number n.
    void Damage(int n) {
        CloseSharedNotesDatabase();
        // Opening for both reading and writing keeps the existing contents; out alone would empty
        // the file. The stream closes at the end of the function, so the change is written before
        // a run starts.
        std::fstream f(base + ".NAM", std::ios::in | std::ios::out | std::ios::binary);
        // Records lie 1024 bytes apart and are counted from the start of the file, so record 2
        // begins at byte 2048; the byte changed is two further into its notes.
        f.seekp(n * 1024 + kNotesNotesOffset + 2);
        f.put('#');
    }
    bool Exists(const std::string& p) { return os::FileExists(p); }
};

TEST_F(Reorg, HealthyDatabaseVerifiesWithoutAWord) {
    Put(Photo("a.jpg"));
    Put(Photo("b.jpg"));
    CloseSharedNotesDatabase();
    Recorder rec;
    // The run is handed a closed database and leaves the shared one open, which is why the tests
    // close it again before they touch the files or start another run.
    const auto out = RunReorg(kReorgVerify, base, rec.Hooks());
    EXPECT_TRUE(out.Ok);
    EXPECT_TRUE(rec.errors.empty());
    EXPECT_TRUE(rec.warnings.empty());
    EXPECT_TRUE(rec.corrupt.empty());
    ASSERT_FALSE(rec.logs.empty());
    EXPECT_EQ(rec.logs.back(), "Verifying Complete!");
    EXPECT_TRUE(SharedNotesDatabase().Open) << "the shared database is open again";
}

TEST_F(Reorg, DamagedRecordIsNamedByVerifyAndKeptUnderTheCorruptedPrefix) {
    const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
    Put(a);
    Put(b);
    // The photos were put in the order a, b, so b is data record 2.
    Damage(2);  // b's record
    Recorder rec;
    RunReorg(kReorgVerify, base, rec.Hooks());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_NE(rec.errors[0].find("is corrupted"), std::string::npos);
    EXPECT_NE(rec.errors[0].find("b.jpg"), std::string::npos);

    Recorder fix;
    CloseSharedNotesDatabase();
    // Compaction does not drop the damaged record even in the removing mode: it is counted, warned
    // about and written under a new key, so two keys remain.
    const auto out = RunReorg(kReorgCompactRemove, base, fix.Hooks());
    EXPECT_TRUE(out.Completed);
    EXPECT_EQ(out.Corrupted, 1);
    EXPECT_EQ(fix.warnings, std::vector<std::string>{"CORRUPTED RECORDS FOUND..."});
    const auto keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    // The literal stands for two backslashes after $CORRUPTED, followed by the old key unchanged.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "$CORRUPTED\\\\" + b), keys.end()) << "its key as stored";
    EXPECT_NE(std::find(keys.begin(), keys.end(), a), keys.end());
    // The damaged record is now whole under its new key: verify is silent again.
    Recorder again;
    CloseSharedNotesDatabase();
    RunReorg(kReorgVerify, base, again.Hooks());
    EXPECT_TRUE(again.errors.empty());
    EXPECT_TRUE(again.warnings.empty());
}

TEST_F(Reorg, DeletionsAreKeptOrRemovedByMode) {
    for (const int mode : {kReorgCompactKeep, kReorgCompactRemove}) {
        SCOPED_TRACE(mode);
        const std::string a = Photo("a.jpg"), d = Photo("deleted.jpg");
        Put(a);
        // The photo itself exists, so the record can disappear only because of its deletion and
        // not as an orphan.
        Put(d, kNotesHasNotes, true);
        CloseSharedNotesDatabase();
        Recorder rec;
        const auto out = RunReorg(mode, base, rec.Hooks());
        ASSERT_TRUE(out.Completed);
        EXPECT_EQ(Keys(), std::vector<std::string>{a});
        // The live keys are the same in both modes; the difference shows only when records that
        // are not live are listed too.
        const auto all = Keys(false);
        EXPECT_EQ(std::count(all.begin(), all.end(), d), mode == kReorgCompactKeep ? 1 : 0);
        CloseSharedNotesDatabase();
        // Removes the pair so that the second mode starts from a new database and not from the
        // compacted one.
        os::DeleteFile(base + ".NAM");
        os::DeleteFile(base + ".IDX");
    }
}

TEST_F(Reorg, FingerprintOnlyRecordOfAMissingFileIsDroppedWithoutAListLine) {
    const std::string a = Photo("a.jpg");
    Put(a);
    // Put passes a note text here as well; what keeps this record from becoming an orphan is that
    // the kNotesHasNotes flag is not given.
    Put(dir / "photos/gone-print.jpg", kNotesHasFingerprint);
    CloseSharedNotesDatabase();
    Recorder rec;
    const auto out = RunReorg(kReorgCompactRemove, base, rec.Hooks());
    ASSERT_TRUE(out.Completed);
    EXPECT_EQ(out.OrphansFound, 0);
    EXPECT_TRUE(out.RemovedList.empty());
    EXPECT_EQ(Keys(), std::vector<std::string>{a});
}

TEST_F(Reorg, RecordWithNotesOfAMissingFileBecomesAnOrphan) {
    const std::string a = Photo("a.jpg"), gone = dir / "photos/gone.jpg";
    Put(a);
    Put(gone);
    CloseSharedNotesDatabase();
    // Nobody resolves: the orphan is added back and its line leaves the removed list.
    {
        Recorder rec;
        const auto out = RunReorg(kReorgCompactRemove, base, rec.Hooks());
        ASSERT_TRUE(out.Completed);
        EXPECT_EQ(out.OrphansFound, 1);
        EXPECT_TRUE(out.RemovedList.empty());
        EXPECT_EQ(Keys().size(), 2u);
    }
    // The resolving drops it: its line stays in the removed list.
    {
        Recorder rec;
        auto hooks = rec.Hooks();
        std::vector<std::string> seen;
        // Whatever is still in the list when this hook returns is added back, so clearing it drops
        // the orphan. The record is there to be found because the run before, without this hook,
        // kept it.
        hooks.ResolveOrphans = [&](TOrphanResolution& r) {
            for (const auto& o : r.Orphans) seen.push_back(o.Key);
            r.Orphans.clear();
        };
        CloseSharedNotesDatabase();
        const auto out = RunReorg(kReorgCompactRemove, base, hooks);
        ASSERT_TRUE(out.Completed);
        EXPECT_EQ(seen, std::vector<std::string>{gone});
        ASSERT_EQ(out.RemovedList.size(), 1u);
        EXPECT_NE(out.RemovedList[0].find("note of " + gone), std::string::npos);
        EXPECT_EQ(Keys(), std::vector<std::string>{a});
    }
}

TEST_F(Reorg, LiveRecordMissingFromTheIndexIsListedAndRecovered) {
    const std::string a = Photo("a.jpg"), b = Photo("b.jpg");
    Put(a);
    CloseSharedNotesDatabase();
    // Taken while the index names a alone. Putting it back after b was stored leaves both records
    // in .NAM but just one in .IDX.
    const auto idx = testing_support::ReadBytes(base + ".IDX");
    Put(b);
    CloseSharedNotesDatabase();
    testing_support::WriteBytes(base + ".IDX", idx);  // a crash before the index named b
    Recorder rec;
    const auto out = RunReorg(kReorgVerify, base, rec.Hooks());
    ASSERT_EQ(out.MissingFromIndex.size(), 1u);
    // The number in front is the data record number: b was stored second.
    EXPECT_EQ(out.MissingFromIndex[0], "2  - " + b);
    EXPECT_EQ(rec.warnings, std::vector<std::string>{"Database needs fixing..."});
    CloseSharedNotesDatabase();
    // Verify only reported the record; compaction reads it from the data file and gives it an
    // index entry again. The same Recorder can be used because its warnings were checked before
    // this run.
    ASSERT_TRUE(RunReorg(kReorgCompactRemove, base, rec.Hooks()).Completed);
    EXPECT_EQ(Keys().size(), 2u);
}

TEST_F(Reorg, StopMidwayLeavesTheOldDatabase) {
    for (int i = 0; i < 5; ++i) Put(Photo("p" + std::to_string(i) + ".jpg"));
    Put(dir / "photos/gone.jpg");
    CloseSharedNotesDatabase();
    const auto nam = testing_support::ReadBytes(base + ".NAM");
    const auto idx = testing_support::ReadBytes(base + ".IDX");
    Recorder rec;
    auto hooks = rec.Hooks();
    // Six records were stored, so stopping at 3 falls in the middle of the run, with the temporary
    // pair already begun.
    hooks.Progress = [](std::int32_t n) {
        if (n == 3) DatabaseStopFlag = true;
    };
    const auto out = RunReorg(kReorgCompactRemove, base, hooks);
    EXPECT_TRUE(out.Stopped);
    EXPECT_FALSE(out.Completed);
    EXPECT_TRUE(out.RemovedList.empty());
    CloseSharedNotesDatabase();
    // Compared byte for byte, since the same keys alone would not show whether the old files had
    // been rewritten.
    EXPECT_EQ(testing_support::ReadBytes(base + ".NAM"), nam);
    EXPECT_EQ(testing_support::ReadBytes(base + ".IDX"), idx);
    EXPECT_FALSE(Exists(base + "_TMP.NAM"));
    EXPECT_FALSE(Exists(base + "_TMP.IDX"));
}

TEST_F(Reorg, FailedSwapAtAnyStepLeavesOneCompleteDatabase) {
    const std::string a = Photo("a.jpg");
    Put(a);
    // This record is dropped by compaction, so the new pair differs from the old one. Without it
    // the comparison below could hardly tell which of the two was left in place.
    Put(dir / "photos/gone.jpg", kNotesHasFingerprint);
    CloseSharedNotesDatabase();
    const auto nam = testing_support::ReadBytes(base + ".NAM");
    const auto idx = testing_support::ReadBytes(base + ".IDX");
    for (const NotesSwapStep step : {NotesSwapStep::StageNam, NotesSwapStep::StageIdx, NotesSwapStep::KeepOld,
                                     NotesSwapStep::PlaceIdx, NotesSwapStep::PlaceNam}) {
        SCOPED_TRACE(static_cast<int>(step));
        Recorder rec;
        auto hooks = rec.Hooks();
        // Returning true makes that one step fail; the other steps run as usual.
        hooks.SwapFault = [step](NotesSwapStep s) { return s == step; };
        CloseSharedNotesDatabase();
        const auto out = RunReorg(kReorgCompactRemove, base, hooks);
        EXPECT_FALSE(out.Completed);
        EXPECT_FALSE(out.Ok);
        ASSERT_FALSE(rec.errors.empty());
        EXPECT_EQ(rec.errors.back(), "Problem RENAMING " + base);
        EXPECT_TRUE(SharedNotesDatabase().Open) << "the old database opens";
        CloseSharedNotesDatabase();
        // The old pair has to come back whole after each failure, also because the next round
        // starts from it.
        EXPECT_EQ(testing_support::ReadBytes(base + ".NAM"), nam);
        EXPECT_EQ(testing_support::ReadBytes(base + ".IDX"), idx);
        EXPECT_FALSE(Exists(base + "_TMP.NAM"));
    }
    // And without a fault the same run goes through.
    Recorder rec;
    EXPECT_TRUE(RunReorg(kReorgCompactRemove, base, rec.Hooks()).Completed);
    // The missing file's record is gone, which shows that the new pair has really taken the place
    // of the old one.
    EXPECT_EQ(Keys(), std::vector<std::string>{a});
}

TEST(OrphanDrive, MediaFoldersWithoutAMountAreNotFixed) {
    std::vector<os::MountEntry> mounts(2);
    mounts[0].id = 1;
    mounts[0].mountPoint = "/";
    mounts[1].id = 2;
    mounts[1].mountPoint = "/media/me/CD";
    // Passed in along with the mount table, so the result does not depend on the drives of the
    // machine running the test.
    const auto classify = [](const os::MountEntry& m) {
        return m.mountPoint == "/" ? os::DriveKind::Fixed : os::DriveKind::CDRom;
    };
    struct Case {
        const char* path;
        bool fixed;
    } cases[] = {
        {"/home/me/a.jpg", true},   {"/media/me/USB/a.jpg", false}, {"/run/media/me/X/a.jpg", false},
        {"/mnt/card/a.jpg", false}, {"/media/me/CD/a.jpg", false},  {"/mediafiles/a.jpg", true},
    };
    // /media/me/USB has no mount of its own and falls under "/", which is classified as fixed, yet
    // the answer must be false: an unmounted medium leaves just such a path. /mediafiles shares
    // the letters but not the folder name, so it follows "/" and is fixed.
    for (const auto& c : cases) EXPECT_EQ(IsOrphanOnFixedDrive(c.path, mounts, classify), c.fixed) << c.path;
}

}  // namespace
