// notes_database_test.cpp — the engine's files, record operations, navigation and the shared
// database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/engine/notes_database.h"
#include "database/engine/shared_notes_database.h"
#include "platform/os/file_queries.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/datetime.h"
#include "tests/harness/fixtures.h"

using namespace database;
using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

// Opens or creates a database for a test at the given base path. With a commit delay of 0 each
// change reaches the index file at once, so the tests can compare the files right after a write.
struct Db {
    explicit Db(const std::string& base, std::int32_t limit = kNotesRecordLimit) : base(base) {
        db.CommitDelayMs = 0;
        OpenOrCreateNotesDatabase(base, db, limit, result);
    }
    std::string base;
    TNotesDatabase db;
    // Not a result these tests expect, so a call that leaves its result unset shows up. The other
    // tests start from 99 for the same reason.
    std::uint16_t result = 99;
};

// Reads the index file as 32-bit little-endian record numbers, in key order; record number 0 is
// the header. The top byte is widened to unsigned before its shift, since a byte from 0x80 up
// would not fit a signed int there.
std::vector<std::int32_t> IndexOnDisk(const std::string& base) {
    const auto bytes = ReadBytes(base + ".IDX");
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        out.push_back(static_cast<std::int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                                static_cast<std::uint32_t>(bytes[i + 3]) << 24));
    return out;
}

// Positions count from zero here, unlike the one-based ones of GetNotesPosition.
std::vector<std::int32_t> IndexInMemory(const TNotesDatabase& db) {
    std::vector<std::int32_t> out;
    for (std::int32_t p = 0; p < db.EntryCount(); ++p) {
        std::int32_t e = 0;
        GetIndexEntry(db, p, e);
        out.push_back(e);
    }
    return out;
}

// Passes the date and size along with "use them" set, so the named photo need not exist on disk.
// The flags follow the engine's update rule: added to the stored ones unless kNotesReplaceFlags is
// among them.
std::uint16_t Write(TNotesDatabase& db, const std::string& name, const std::string& notes, std::uint8_t flags,
                    std::int32_t date = 0x12345678, std::uint32_t size = 1000) {
    TNotesRecord r;
    std::string folder, text;
    MakeNotesKey(folder, r, name);
    r.SetNotes(notes);
    std::uint16_t result = 99;
    WriteNotesRecord(db, r, folder, flags, true, date, size, result, text);
    return result;
}

// The record comes back whatever the result was, so a test has to look at the result before it
// relies on the fields.
TNotesRecord Read(TNotesDatabase& db, const std::string& name, std::uint16_t& result,
                  std::string* text = nullptr) {
    TNotesRecord r;
    std::string folder, t;
    MakeNotesKey(folder, r, name);
    ReadNotesRecord(db, r, folder, t, result);
    if (text) *text = t;
    return r;
}

TEST(NotesDatabase, NewDatabaseHoldsTheHeaderOnly) {
    TempDir dir;
    Db d(dir / "QX_Database");
    ASSERT_EQ(d.result, kNotesOk);
    EXPECT_TRUE(d.db.Open);
    EXPECT_EQ(d.db.Version, "VERSION2");
    const auto nam = ReadBytes(dir / "QX_Database.NAM");
    const TNotesRecord header = MakeNotesHeaderRecord();
    // The new data file is the header record byte for byte, 1,024 bytes long.
    EXPECT_EQ(nam, std::vector<std::uint8_t>(header.Bytes.begin(), header.Bytes.end()));
    // One index entry of four zero bytes: record number 0, the header.
    EXPECT_EQ(ReadBytes(dir / "QX_Database.IDX"), std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(GetNotesRecordCount(d.db), 0);
    std::uint16_t result = 99;
    std::int32_t number = -1;
    std::string folder;
    TNotesRecord r;
    ReadFirstNotesRecord(true, d.db, result, number, folder, r);
    EXPECT_EQ(result, kNotesOutOfRange);
}

TEST(NotesDatabase, AddReadUpdateKeepsTheIndexOnDiskCurrent) {
    TempDir dir;
    Db d(dir / "QX_Database");
    ASSERT_EQ(Write(d.db, "/photos/b.jpg", "bee", kNotesHasNotes), kNotesOk);
    // The first record sorts before the header's entry, and the index file says so without a close.
    EXPECT_EQ(IndexInMemory(d.db), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(IndexOnDisk(d.base), (std::vector<std::int32_t>{1, 0}));
    ASSERT_EQ(Write(d.db, "/photos/a.jpg", "ay", kNotesHasNotes), kNotesOk);
    ASSERT_EQ(Write(d.db, "/photos/A.jpg", "upper", kNotesHasNotes), kNotesOk);  // another file here
    // The numbers are in order of writing and their places in key order: "A.jpg" is record 3,
    // "a.jpg" 2, "b.jpg" 1, then the header. The two spellings of "a" are equal when folded, and
    // the exact bytes put the capital first.
    EXPECT_EQ(IndexOnDisk(d.base), (std::vector<std::int32_t>{3, 2, 1, 0}));
    EXPECT_FALSE(NotesCommitPending(d.db));

    std::uint16_t result = 99;
    TNotesRecord r = Read(d.db, "/photos/a.jpg", result);
    EXPECT_EQ(result, kNotesOk);
    EXPECT_EQ(r.Notes(), "ay");
    // The live bit was not given to the write; the engine added it.
    EXPECT_EQ(r.Flags(), kNotesLive | kNotesHasNotes);
    EXPECT_EQ(r.FileDate(), 0x12345678);
    EXPECT_EQ(r.FileSize(), 1000u);
    EXPECT_TRUE(NotesChecksumMatches(r));
    EXPECT_EQ(Read(d.db, "/photos/A.jpg", result).Notes(), "upper");
    Read(d.db, "/photos/c.jpg", result);
    EXPECT_EQ(result, kNotesFailed);

    // Flags: added to the stored ones, or replacing them with the replace bit.
    struct Case {
        std::uint8_t stored, given, expected;
    };
    // By the numbers: 0x09 with 0x02 added is 0x0B. With the replace bit, 0x02 takes the place of
    // 0x09 and the live bit joins it, giving 0x03, while 0x80 itself is not stored. Giving 0 adds
    // nothing to 0x0B.
    const Case cases[] = {{0x09, 0x02, 0x0B}, {0x09, 0x02 | kNotesReplaceFlags, 0x03}, {0x0B, 0x00, 0x0B}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.given));
        // The cases share one key, so the starting flags need the replace bit; otherwise the bits
        // left by the case before would stay in.
        ASSERT_EQ(Write(d.db, "/photos/f.jpg", "f", c.stored | kNotesReplaceFlags), kNotesOk);
        ASSERT_EQ(Write(d.db, "/photos/f.jpg", "f2", c.given), kNotesOk);
        EXPECT_EQ(Read(d.db, "/photos/f.jpg", result).Flags(), c.expected);
    }
    // Updates rewrite in place: one data record per key.
    EXPECT_EQ(d.db.DataRecordCount(), 5);

    std::uint16_t closeResult = 99;
    std::string text;
    // Closed before the files are opened again, because a second open is refused while the first
    // one holds them.
    CloseNotesDatabase(d.db, closeResult, text);
    EXPECT_EQ(closeResult, kNotesOk);
    Db again(d.base);
    ASSERT_EQ(again.result, kNotesOk);
    // Four, where DataRecordCount gave five: this count leaves the header out.
    EXPECT_EQ(GetNotesRecordCount(again.db), 4);
    EXPECT_EQ(Read(again.db, "/photos/b.jpg", result).Notes(), "bee");
}

TEST(NotesDatabase, TheRequestFormAnswersWithAResult) {
    TempDir dir;
    Db d(dir / "QX_Database");
    ASSERT_EQ(Write(d.db, "/p/a.jpg", "first", kNotesHasNotes), kNotesOk);
    TNotesRecord r;
    std::string folder;
    MakeNotesKey(folder, r, "/p/a.jpg");
    // The key goes in through the record, and the record found comes back in the same object.
    const auto read = NotesDatabaseOperation(d.db, r, {.operation = kNotesOpRead, .folderBuffer = folder});
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(r.Notes(), "first");
    TNotesRecord missing;
    MakeNotesKey(folder, missing, "/p/none.jpg");
    const auto absent =
        NotesDatabaseOperation(d.db, missing, {.operation = kNotesOpRead, .folderBuffer = folder});
    EXPECT_EQ(absent.result, kNotesFailed);
}

TEST(NotesDatabase, TheWriteRequestStoresTheGivenSizeAndDate) {
    TempDir dir;
    Db d(dir / "QX_Database");
    TNotesRecord r;
    std::string folder;
    MakeNotesKey(folder, r, "/p/b.jpg");
    r.SetNotes("second");
    // With useInfo set, the given date and size are stored, and no file is needed at "/p/b.jpg".
    // The read below goes through a fresh record, so what it shows can only come from the
    // database.
    const auto written = WriteNotesRecord(
        d.db, r, {.flags = kNotesHasNotes, .useInfo = true, .date = 0x5A215C00, .size = 1234});
    ASSERT_TRUE(written.ok()) << written.errorText;
    TNotesRecord back;
    MakeNotesKey(folder, back, "/p/b.jpg");
    ASSERT_TRUE(NotesDatabaseOperation(d.db, back, {.operation = kNotesOpRead, .folderBuffer = folder}).ok());
    EXPECT_EQ(back.Notes(), "second");
    EXPECT_EQ(back.FileSize(), 1234u);
    EXPECT_EQ(back.FileDate(), 0x5A215C00);
}

TEST(NotesDatabase, SizeAndDateComeFromTheFilesThroughTheFolderListing) {
    TempDir dir;
    dir.MakeDir("db");
    Db d(dir / "db/QX_Database");
    ASSERT_EQ(d.result, kNotesOk);
    // Many files in one folder, one of them made after the folder was first listed.
    std::vector<std::string> names;
    // The lengths run from 100 to 119, so a record that took its neighbour's size would be
    // noticed.
    for (int i = 0; i < 20; ++i)
        names.push_back(dir.Write("pics/p" + std::to_string(i) + ".jpg", std::string(100 + i, 'x')));
    // Counts by index and asks for the size each time round, because the loop body appends to
    // names. A range-based loop would break when the vector grows.
    for (std::size_t i = 0; i < names.size(); ++i) {
        TNotesRecord r;
        std::string folder, text;
        MakeNotesKey(folder, r, names[i]);
        std::uint16_t result = 99;
        // With useInfo false the zeros given here are not stored; size and date are looked up from
        // the file itself.
        WriteNotesRecord(d.db, r, folder, kNotesHasNotes, false, 0, 0, result, text);
        ASSERT_EQ(result, kNotesOk);
        // Made once four records have been written from this folder. Its turn comes last, at index
        // 20, and its 7 bytes must be found although the file is newer than the first listing.
        if (i == 3) names.push_back(dir.Write("pics/late.jpg", std::string(7, 'y')));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::uint16_t result = 99;
        const TNotesRecord r = Read(d.db, names[i], result);
        ASSERT_EQ(result, kNotesOk) << names[i];
        EXPECT_EQ(r.FileSize(), static_cast<std::uint32_t>(os::FileSizeOf(names[i]))) << names[i];
        EXPECT_EQ(r.FileDate(), os::FileAge(names[i])) << names[i];
    }
    // A missing file leaves both as they were.
    TNotesRecord r;
    std::string folder, text;
    MakeNotesKey(folder, r, dir / "pics/none.jpg");
    // 5 and 6 are set in the record that is handed in, so finding them again shows that the failed
    // lookup did not put zeros there.
    r.SetFileSize(5);
    r.SetFileDate(6);
    std::uint16_t result = 99;
    WriteNotesRecord(d.db, r, folder, kNotesHasNotes, false, 0, 0, result, text);
    r = Read(d.db, dir / "pics/none.jpg", result);
    EXPECT_EQ(r.FileSize(), 5u);
    EXPECT_EQ(r.FileDate(), 6);
}

TEST(NotesDatabase, DeleteKeepsTheEntryAndAWriteRevivesItInPlace) {
    TempDir dir;
    Db d(dir / "QX_Database");
    ASSERT_EQ(Write(d.db, "/p/a.jpg", "a", kNotesHasNotes), kNotesOk);
    std::uint16_t result = 99;
    std::string text;
    DeleteNotesRecordOfFile(d.db, "/p/a.jpg", result, text);
    EXPECT_EQ(result, kNotesOk);
    TNotesRecord r;
    std::string folder;
    MakeNotesKey(folder, r, "/p/a.jpg");
    // A deleted record still answers as existing, because its index entry stays.
    NotesRecordExists(d.db, r, folder, text, result);
    EXPECT_EQ(result, kNotesOk);
    r = Read(d.db, "/p/a.jpg", result);
    EXPECT_EQ(result, kNotesOk);
    // Only the live bit is cleared. Notes, size and date are still readable, so a caller has to
    // test the flag to tell a deleted record from a live one.
    EXPECT_EQ(r.Flags() & kNotesLive, 0);
    EXPECT_EQ(r.Notes(), "a");
    EXPECT_EQ(r.FileDate(), 0x12345678);  // size and date stay as stored

    DeleteNotesRecordOfFile(d.db, "/p/none.jpg", result, text);
    EXPECT_EQ(result, kNotesFailed);
    // The text is compared exactly, down to the two spaces after "Database:".
    EXPECT_EQ(text, "Error: Deleting record from Notes Database:  FileNameKey Not Found for /p/none.jpg");

    ASSERT_EQ(Write(d.db, "/p/a.jpg", "again", kNotesHasNotes), kNotesOk);
    r = Read(d.db, "/p/a.jpg", result);
    EXPECT_EQ(r.Flags(), kNotesLive | kNotesHasNotes);
    // The header and one photo: the second write used the old record 1 again and appended nothing.
    EXPECT_EQ(d.db.DataRecordCount(), 2);
    EXPECT_EQ(d.db.CurrentRecordNumber, 1);
}

TEST(NotesDatabase, OneChangeListRenamesTheRecords) {
    TempDir dir;
    Db d(dir / "QX_Database");
    for (const char* n : {"/p/b.jpg", "/p/d.jpg"}) ASSERT_EQ(Write(d.db, n, n, kNotesHasNotes), kNotesOk);
    // Three entries, handled in one call. The one marked as a folder leaves the records alone:
    // both photos are found under "/p/" afterwards and not under "/q/".
    const auto done = RenameNotesRecords(d.db, {{.from = "/p/b.jpg", .to = "/p/e.jpg"},
                                                {.from = "/p/", .to = "/q/", .folder = true},
                                                {.from = "/p/d.jpg", .to = "/p/a.jpg"}});
    EXPECT_EQ(done.result, kNotesOk);
    std::uint16_t result = 99;
    // The notes hold the name the record was written under, so they tell which record arrived at
    // the new name.
    EXPECT_EQ(Read(d.db, "/p/e.jpg", result).Notes(), "/p/b.jpg");
    EXPECT_EQ(result, kNotesOk);
    EXPECT_EQ(Read(d.db, "/p/a.jpg", result).Notes(), "/p/d.jpg");
    EXPECT_EQ(result, kNotesOk);
    const auto failed = RenameNotesRecords(d.db, {{.from = "/p/none.jpg", .to = "/p/x.jpg"}});
    EXPECT_NE(failed.result, kNotesOk);
}

TEST(NotesDatabase, RenameMovesTheEntryAndMergesIntoAnExistingRecord) {
    TempDir dir;
    Db d(dir / "QX_Database");
    for (const char* n : {"/p/b.jpg", "/p/d.jpg", "/p/f.jpg"})
        ASSERT_EQ(Write(d.db, n, n, kNotesHasNotes), kNotesOk);
    std::uint16_t result = 99;
    std::string text, direction;

    RenameNotesRecord(d.db, "/p/b.jpg", "/p/e.jpg", text, result, direction);
    EXPECT_EQ(result, kNotesOk);
    // The direction tells which way the entry moved in the index. From b, d, f the renamed "b"
    // goes behind "d", which is down.
    EXPECT_EQ(direction, "D");
    RenameNotesRecord(d.db, "/p/e.jpg", "/p/a.jpg", text, result, direction);
    EXPECT_EQ(result, kNotesOk);
    // From d, e, f the entry goes to the front as "a", which is up.
    EXPECT_EQ(direction, "U");
    Read(d.db, "/p/b.jpg", result);
    EXPECT_EQ(result, kNotesFailed);
    TNotesRecord r = Read(d.db, "/p/a.jpg", result);
    EXPECT_EQ(result, kNotesOk);
    // The text went along through both renames: it still names the first path.
    EXPECT_EQ(r.Notes(), "/p/b.jpg");
    EXPECT_EQ(GetNotesRecordCount(d.db), 3);

    // Onto a name that has a record: merged (flags added), the old record deleted and unindexed.
    ASSERT_EQ(Write(d.db, "/p/f.jpg", "f", kNotesHasFingerprint | kNotesReplaceFlags), kNotesOk);
    RenameNotesRecord(d.db, "/p/a.jpg", "/p/f.jpg", text, result, direction);
    EXPECT_EQ(result, kNotesOk);
    EXPECT_EQ(direction, "D");
    // Three records became two, as the target kept its entry and the source lost its own.
    EXPECT_EQ(GetNotesRecordCount(d.db), 2);
    r = Read(d.db, "/p/f.jpg", result);
    EXPECT_EQ(r.Notes(), "/p/b.jpg");
    // 0x09 from the renamed record joined with 0x03 of the target gives 0x0B.
    EXPECT_EQ(r.Flags(), kNotesLive | kNotesHasNotes | kNotesHasFingerprint);

    RenameNotesRecord(d.db, "/p/none.jpg", "/p/x.jpg", text, result, direction);
    EXPECT_EQ(result, kNotesFailed);
    // No entry was found to move, so there is no direction to report.
    EXPECT_EQ(direction, "?");

    // What the index on disk names is in order and every re-keyed copy left behind is deleted.
    std::uint16_t closeResult = 99;
    CloseNotesDatabase(d.db, closeResult, text);
    Db again(d.base);
    const auto nam = ReadBytes(d.base + ".NAM");
    std::vector<std::string> keys;
    for (std::int32_t n : IndexOnDisk(d.base)) {
        TNotesRecord stored;
        // Record n starts at n * 1,024 in the data file, so an index entry leads straight to its
        // bytes.
        std::copy_n(nam.begin() + n * 1024, 1024, stored.Bytes.begin());
        EXPECT_TRUE(NotesChecksumMatches(stored));
        // Entry 0 is the header, whose sentinel key is no file name.
        if (n != 0) keys.push_back(stored.FileName());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"/p/d.jpg", "/p/f.jpg"}));
    std::int32_t live = 0;
    // The live flag is bit 0, so each masked byte is 0 or 1 and the sum counts the live records.
    // Starting at 1,024 skips the header. The walk covers records that the index no longer names
    // too, where a copy still marked live would raise the count.
    for (std::size_t at = 1024; at < nam.size(); at += 1024) live += nam[at + kNotesFlagsOffset] & kNotesLive;
    EXPECT_EQ(live, 2);
}

TEST(NotesDatabase, DamagedRecordIsReturnedWithItsBytesAndNeverOverwritten) {
    TempDir dir;
    Db d(dir / "QX_Database");
    ASSERT_EQ(Write(d.db, "/p/a.jpg", "precious", kNotesHasNotes), kNotesOk);
    std::uint16_t result = 99;
    std::string text;
    CloseNotesDatabase(d.db, result, text);
    auto nam = ReadBytes(d.base + ".NAM");
    // The + 1 steps over the length byte to the first letter. Turning "p" (112) into "P" (80) at
    // index 514 changes the weighted sum by 32 * 515 = 16,480, while the stored checksum stays as
    // it was.
    nam[1024 + kNotesNotesOffset + 1] = 'P';  // one byte changed on disk
    testing_support::WriteBytes(d.base + ".NAM", std::string(nam.begin(), nam.end()));

    Db again(d.base);
    TNotesRecord r = Read(again.db, "/p/a.jpg", result, &text);
    EXPECT_EQ(result, kNotesCorrupted);
    // The changed letter comes back too: the engine reports the damage and still hands the record
    // over, so its text is not lost to the caller.
    EXPECT_EQ(r.Notes(), "Precious");
    EXPECT_EQ(text, "Error: Reading Record Notes Database with /p/a.jpg, data record is CORRUPTED!");
    // The file holds the header and this one record, so everything from byte 1,024 on must equal
    // the record returned.
    EXPECT_EQ(std::vector<std::uint8_t>(r.Bytes.begin(), r.Bytes.end()),
              std::vector<std::uint8_t>(nam.begin() + 1024, nam.end()));

    // Neither a blank write nor a delete replaces it; navigation reports it too.
    EXPECT_EQ(Write(again.db, "/p/a.jpg", "", 0), kNotesCorrupted);
    DeleteNotesRecordOfFile(again.db, "/p/a.jpg", result, text);
    EXPECT_EQ(result, kNotesCorrupted);
    std::int32_t number = 0;
    std::string folder;
    ReadFirstNotesRecord(true, again.db, result, number, folder, r);
    EXPECT_EQ(result, kNotesCorrupted);
    // The folder is still filled in from the key of the damaged record.
    EXPECT_EQ(folder, "/p/");
    // Compares the whole file, so that no refused operation may have changed even a flag or a
    // checksum.
    EXPECT_EQ(ReadBytes(d.base + ".NAM"), nam);
}

TEST(NotesDatabase, FullDatabaseRefusesNewKeysOnly) {
    TempDir dir;
    // The limit counts the header as well: 3 leaves room for two photos.
    Db d(dir / "QX_Database", 3);
    ASSERT_EQ(Write(d.db, "/p/a.jpg", "a", kNotesHasNotes), kNotesOk);
    ASSERT_EQ(Write(d.db, "/p/b.jpg", "b", kNotesHasNotes), kNotesOk);
    EXPECT_EQ(Write(d.db, "/p/c.jpg", "c", kNotesHasNotes), kNotesFull);
    // An update needs no new record, so it still goes through when the database is full.
    EXPECT_EQ(Write(d.db, "/p/a.jpg", "a2", kNotesHasNotes), kNotesOk);
    EXPECT_EQ(d.db.DataRecordCount(), 3);
}

TEST(NotesDatabase, NavigationWalksTheIndexInKeyOrder) {
    TempDir dir;
    Db d(dir / "QX_Database");
    const std::vector<std::string> names = {"/p/c.jpg", "/p/a.jpg", "/p/sub/z.jpg", "/p/B.jpg"};
    for (const auto& n : names) ASSERT_EQ(Write(d.db, n, n, kNotesHasNotes), kNotesOk);
    // The sub-folder comes first because its inner "/" reads as a space and a backslash, and a
    // space sorts before "/". "B" stands between "a" and "c" because letters are compared folded;
    // by plain bytes it would come before "a".
    const std::vector<std::string> order = {"/p/sub/z.jpg", "/p/a.jpg", "/p/B.jpg", "/p/c.jpg"};
    std::uint16_t result = 99;
    std::int32_t number = 0;
    std::string folder;
    TNotesRecord r;
    std::vector<std::string> seen;
    // The header's entry stands behind the last photo, so the step onto it ends the loop with out
    // of range.
    for (ReadFirstNotesRecord(true, d.db, result, number, folder, r); result == kNotesOk;
         ReadNextNotesRecord(true, d.db, result, number, folder, r))
        seen.push_back(r.FileName());
    EXPECT_EQ(result, kNotesOutOfRange);  // the header's position is never read
    EXPECT_EQ(seen, order);
    ReadLastNotesRecord(true, d.db, result, number, folder, r);
    EXPECT_EQ(r.FileName(), "/p/c.jpg");
    // Positions are one-based: the last photo is at 4, and the header takes the fifth entry.
    EXPECT_EQ(GetNotesPosition(d.db), 4);
    ReadPreviousNotesRecord(true, d.db, result, number, folder, r);
    EXPECT_EQ(r.FileName(), "/p/B.jpg");
    EXPECT_EQ(folder, "/p/");
    ReadNotesRecordAt(true, -1, d.db, result, number, folder, r);
    EXPECT_EQ(result, kNotesOutOfRange);
    // By record number: record 3 is the third one written.
    ReadNotesRecordAt(false, 3, d.db, result, number, folder, r);
    EXPECT_EQ(r.FileName(), "/p/sub/z.jpg");
    EXPECT_EQ(folder, "/p/sub/");
}

TEST(NotesDatabase, OpenNeverReplacesStoredRecords) {
    TempDir dir;
    const std::string base = dir / "QX_Database";
    {
        Db d(base);
        ASSERT_EQ(Write(d.db, "/p/a.jpg", "a", kNotesHasNotes), kNotesOk);
    }
    // Kept as the state to compare with, and to restore the files from, in the steps below.
    const auto nam = ReadBytes(base + ".NAM");
    const auto idx = ReadBytes(base + ".IDX");

    // Held open by another database: refused.
    {
        Db first(base);
        ASSERT_EQ(first.result, kNotesOk);
        // Both objects are alive at once here, so the second open meets files that are still held.
        Db second(base);
        EXPECT_EQ(second.result, kNotesFailed);
        EXPECT_FALSE(second.db.Open);
        EXPECT_NE(second.db.LastError.find("in use"), std::string::npos);
    }
    // The index gone: refused, the data file untouched.
    std::remove((base + ".IDX").c_str());
    {
        Db d(base);
        // A data file without its index is refused; it is not taken as a reason to start a new,
        // empty database.
        EXPECT_EQ(d.result, kNotesFailed);
    }
    EXPECT_EQ(ReadBytes(base + ".NAM"), nam);
    // The refused open must not leave a new index file behind either.
    EXPECT_FALSE(os::FileExists(base + ".IDX"));
    // Puts the saved index back, so that the steps below start from a complete pair of files.
    testing_support::WriteBytes(base + ".IDX", std::string(idx.begin(), idx.end()));

    // Disabled in a second copy of the program.
    NotesDatabaseDisabled = true;
    {
        Db d(base);
        EXPECT_EQ(d.result, kNotesFailed);
        // A refused open leaves no room for records.
        EXPECT_EQ(d.db.RecordLimit, 0);
    }
    // The switch is shared by the whole program; left on, it would make every later open in this
    // test run fail.
    NotesDatabaseDisabled = false;

    // A data file cut inside a record: the whole records count, the next append goes behind them.
    testing_support::WriteBytes(base + ".NAM", std::string(nam.begin(), nam.end()) + std::string(100, 'z'));
    {
        Db d(base);
        ASSERT_EQ(d.result, kNotesOk);
        // The file is 2,148 bytes long: two whole records, the header and "a.jpg", and 100 bytes
        // that are not counted.
        EXPECT_EQ(d.db.DataRecordCount(), 2);
        ASSERT_EQ(Write(d.db, "/p/b.jpg", "b", kNotesHasNotes), kNotesOk);
        // The third record was written at 2,048, right behind the whole ones. It covers the 100
        // stray bytes, and the file ends on a record boundary again.
        EXPECT_EQ(os::FileSizeOf(base + ".NAM"), 3 * 1024);  // the stray bytes were written over
        std::uint16_t result = 99;
        EXPECT_EQ(Read(d.db, "/p/b.jpg", result).Notes(), "b");
        EXPECT_EQ(Read(d.db, "/p/a.jpg", result).Notes(), "a");
    }
}

TEST(NotesDatabase, BatchesCommitWithinTheirDelay) {
    TempDir dir;
    const std::string base = dir / "QX_Database";
    TNotesDatabase db;
    // A delay of one minute cannot run out during the test, so what is waiting stays so until the
    // flush below.
    db.CommitDelayMs = 60000;
    int armed = 0;
    // Only counts the requests and starts no timer. The engine leaves the waiting to whoever sets
    // this callback.
    db.OnCommitPending = [&](int) { ++armed; };
    std::uint16_t result = 99;
    OpenOrCreateNotesDatabase(base, db, kNotesRecordLimit, result);
    // The first change after a quiet time is committed at once; the next ones wait for the batch.
    ASSERT_EQ(Write(db, "/p/a.jpg", "a", kNotesHasNotes), kNotesOk);
    // Two entries, the photo and the header, are on disk without a flush.
    EXPECT_EQ(IndexOnDisk(base).size(), 2u);
    ASSERT_EQ(Write(db, "/p/b.jpg", "b", kNotesHasNotes), kNotesOk);
    ASSERT_EQ(Write(db, "/p/c.jpg", "c", kNotesHasNotes), kNotesOk);
    EXPECT_TRUE(NotesCommitPending(db));
    // Two writes are waiting, yet the callback was called once: one request serves the whole
    // batch.
    EXPECT_EQ(armed, 1);
    EXPECT_EQ(IndexOnDisk(base).size(), 2u);
    std::string text;
    FlushNotesDatabase(db, result, text);
    EXPECT_EQ(result, kNotesOk);
    // Three photos and the header, now that the batch is written.
    EXPECT_EQ(IndexOnDisk(base).size(), 4u);
    EXPECT_FALSE(NotesCommitPending(db));
}

TEST(SharedNotesDatabase, BorrowersKeepTheirPlaces) {
    InitDefaultDatabasePath();
    EXPECT_EQ(DatabasePath, std::string(std::getenv("XDG_DATA_HOME")) + "/Brontel/DatabaseV1/QX_Database");
    EXPECT_TRUE(os::DirectoryExists(std::string(std::getenv("XDG_DATA_HOME")) + "/Brontel/DatabaseV1"));

    TNotesDatabaseUse outer;
    OpenNotesDatabase(outer);
    ASSERT_EQ(SharedNotesOpenResult(), kNotesOk);
    TNotesDatabase& db = SharedNotesDatabase();
    for (const char* n : {"/s/a.jpg", "/s/b.jpg", "/s/c.jpg"})
        ASSERT_EQ(Write(db, n, n, kNotesHasNotes), kNotesOk);
    SetNotesPosition(db, 2);
    // Opening stored the place of that moment. The writes and the move came later, so the token is
    // brought up to date to return to 2.
    outer.Position = GetNotesPosition(db);
    {
        TNotesDatabaseUse inner;
        OpenNotesDatabase(inner);
        // Moves the shared position, as a second window might; releasing the inner token has to
        // undo it.
        SetNotesPosition(db, 3);
        ReleaseNotesDatabase(inner);
    }
    ReleaseNotesDatabase(outer);
    EXPECT_TRUE(db.Open);
    // Back at 2 and not at the inner borrower's 3. Both tokens work on the one shared position, so
    // they are released in the reverse order of opening.
    EXPECT_EQ(GetNotesPosition(db), 2);
    // The tail of the batch reaches the disk by the timer, while the event loop runs.
    EXPECT_TRUE(NotesCommitPending(db));
    // The timer fires only while events are processed. Up to 100 rounds with a sleep of 10 ms each
    // give it a second or more, and the loop ends as soon as the commit is done.
    for (int i = 0; i < 100 && NotesCommitPending(db); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(10000);
    }
    EXPECT_FALSE(NotesCommitPending(db));
    EXPECT_EQ(CountNotesRecords(), 3);
    // Four records of 1,024 bytes and four index entries of 4 bytes, 4,112 in all, the header
    // counted in both files.
    EXPECT_EQ(GetNotesDatabaseSize(), 4 * 1024 + 4 * 4);
    EXPECT_TRUE(NotesDatabaseReadable());

    TNotesDatabaseUse window;
    OpenNotesDatabase(window);
    // Set after the open, which resets it to false.
    window.CloseOnRelease = true;
    ReleaseNotesDatabase(window);
    EXPECT_FALSE(db.Open);
    // The next borrower opens it again, with everything in it.
    TNotesDatabaseUse next;
    OpenNotesDatabase(next);
    EXPECT_TRUE(db.Open);
    // All three photos are there again, so closing through the token lost nothing.
    EXPECT_EQ(GetNotesRecordCount(db), 3);
    // The exit procedure closes the database even though the last token was not released.
    CloseSharedNotesDatabase();
    EXPECT_FALSE(db.Open);
}

}  // namespace
