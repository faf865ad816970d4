// batch_records_test.cpp — the folder walks over a fixture database, the journal replays, the
// append passes and the date and value helpers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/base/change_entries.h"
#include "database/records/batch_records.h"
#include "database/records/tests/records_test_db.h"

using namespace database;

namespace {

using Walk = records_test::SharedDbTest;

// The folder's own files, a file holding only a fingerprint, its sub-folder, a sibling whose name
// begins with the folder's, a folder elsewhere whose path contains the folder's text, and a folder
// that differs from it only in case.
void PutWalkFixture() {
    Walk::Put("/p/a/1.jpg", "one");
    Walk::Put("/p/a/2.jpg", "two");
    // The flags given here carry the fingerprint bit without kNotesHasNotes. That difference is
    // what the delete walk goes by, while copies and moves take this record along like the other
    // two.
    Walk::Put("/p/a/fp.jpg", "fp", kNotesHasFingerprint);
    Walk::Put("/p/a/sub/3.jpg", "sub");
    Walk::Put("/p/a0/4.jpg", "sibling");
    Walk::Put("/x/p/a/5.jpg", "elsewhere");
    Walk::Put("/p/A/6.jpg", "case");
}

// These four records must survive a walk over /p/a that is not meant to descend. The tree move
// test does not use this list, because there /p/a/sub/3.jpg has to move.
const std::vector<std::string> kBystanders = {"/p/a/sub/3.jpg", "/p/a0/4.jpg", "/x/p/a/5.jpg", "/p/A/6.jpg"};

// A deleted record stays in the database and reads as "deleted", whereas a moved one leaves no
// record under its old name and reads as "none". The tests here rely on that difference.
TEST_F(Walk, DeleteTouchesOnlyTheFoldersOwnFilesWithNotes) {
    PutWalkFixture();
    std::vector<std::int32_t> percents;
    // The folder is passed without its closing slash; the walk must still stop at the folder
    // boundary, so /p/a0/4.jpg stays live although its name also begins with /p/a.
    DeleteFolderRecords(
        "/p/a", [&](void*, const std::string&, std::int32_t p) { percents.push_back(p); }, nullptr);
    EXPECT_EQ(State("/p/a/1.jpg"), "deleted");
    EXPECT_EQ(State("/p/a/2.jpg"), "deleted");
    EXPECT_EQ(State("/p/a/fp.jpg"), "live");  // a fingerprint alone is kept
    for (const auto& name : kBystanders) EXPECT_EQ(State(name), "live") << name;
}

// One transfer: the folders are written with and without a closing slash on purpose, since both
// spellings must give the same keys.
struct TransferCase {
    const char* source;
    const char* target;
    bool move;
};

// Each row runs the same fixture through a copy or a move. The last one moves into a folder inside
// the source, where the new keys again begin with /p/a/ and must not be taken a second time.
TEST_F(Walk, CopyAndMoveTakeOnlyTheFoldersOwnFiles) {
    // Targets that sort after the source (the re-keyed entries go to later positions) and before it.
    const TransferCase cases[] = {
        {"/p/a/", "/z/t", false}, {"/p/a", "/b/t/", false},    {"/p/a/", "/z/t", true},
        {"/p/a", "/b/t/", true},  {"/p/a/", "/p/a/zz/", true},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target + (c.move ? " move" : " copy"));
        // The row number gives each case a database name of its own, so records left by an earlier
        // row cannot satisfy or upset the checks of this one.
        Reopen("row" + std::to_string(row++));
        PutWalkFixture();
        if (c.move)
            MoveFolderRecords(c.source, c.target, {}, nullptr);
        else
            CopyFolderRecords(c.source, c.target, {}, nullptr);
        // The keys hold the folder with its slash, so the expected names are built from a
        // normalised target: "/z/t" becomes "/z/t/" and then "/z/t/1.jpg".
        const std::string target =
            std::string(c.target).back() == '/' ? c.target : std::string(c.target) + "/";
        for (const char* file : {"1.jpg", "2.jpg", "fp.jpg"}) {
            EXPECT_EQ(State(target + file), "live") << file;
            // After a move the old name must have no record at all, not a deleted one; after a
            // copy it must still be live.
            EXPECT_EQ(State(std::string("/p/a/") + file), c.move ? "none" : "live") << file;
        }
        std::uint16_t result = 0;
        EXPECT_EQ(Get(target + "2.jpg", result).Category(), "two");
        for (const auto& name : kBystanders) EXPECT_EQ(State(name), "live") << name;
        // Nothing else arrived in the target folder.
        int inTarget = 0;
        // The folder of a key is compared as a whole, so records in sub-folders of the target do
        // not count. Three is the number of records directly in /p/a/, the one with a fingerprint
        // alone included.
        for (const auto& key : Keys())
            if (NotesKeyFolder(key) == target) ++inTarget;
        EXPECT_EQ(inTarget, 3);
    }
}

// The part of the path below the source is kept: with target /z/t, /p/a/sub/3.jpg becomes
// /z/t/sub/3.jpg. In the last case it becomes /p/a/sub/in/sub/3.jpg, a key that again lies below
// the source and must not be moved once more.
TEST_F(Walk, TreeMoveTakesTheFolderAndEveryFolderBelow) {
    struct Case {
        const char* source;
        const char* target;
    };
    // A target elsewhere, one that sorts before the source, and one inside the source.
    const Case cases[] = {{"/p/a", "/z/t"}, {"/p/a/", "/b/"}, {"/p/a/", "/p/a/sub/in/"}};
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        Reopen("tree" + std::to_string(row++));
        PutWalkFixture();
        // A second level below the folder shows that the move does not stop at direct sub-folders.
        Put("/p/a/sub/deeper/7.jpg", "deeper");
        MoveFolderTreeRecords(c.source, c.target, {}, nullptr);
        const std::string t = std::string(c.target).back() == '/' ? c.target : std::string(c.target) + "/";
        std::uint16_t result = 0;
        EXPECT_EQ(Get(t + "1.jpg", result).Category(), "one");
        EXPECT_EQ(Get(t + "sub/3.jpg", result).Category(), "sub");
        EXPECT_EQ(Get(t + "sub/deeper/7.jpg", result).Category(), "deeper");
        for (const char* old : {"/p/a/1.jpg", "/p/a/2.jpg", "/p/a/sub/deeper/7.jpg"})
            EXPECT_EQ(State(old), "none") << old;
        // Siblings, look-alikes elsewhere and the case variant stay where they were.
        for (const char* name : {"/p/a0/4.jpg", "/x/p/a/5.jpg", "/p/A/6.jpg"})
            EXPECT_EQ(State(name), "live") << name;
        // Seven fixture records and the one added above make eight. A move changes keys, so the
        // total may neither grow nor shrink.
        EXPECT_EQ(Keys().size(), 8u);
    }
}

// /q sorts after /p/a, so each re-keyed entry lands ahead of the walk. A walk that simply stepped
// through the positions could skip entries as the rest close up, or meet moved ones again.
TEST_F(Walk, MoveOfManyFilesToALaterFolderVisitsEachOnce) {
    // Numbers from 100 to 159 have equal length, so key order is also numeric order. The category
    // holds the plain index, which ties each record to its file: /q/137.jpg must hold "37".
    for (int i = 0; i < 60; ++i) Put("/p/a/" + std::to_string(100 + i) + ".jpg", std::to_string(i));
    std::vector<std::int32_t> percents;
    MoveFolderRecords(
        "/p/a", "/q",
        [&](void*, const std::string& caption, std::int32_t p) {
            EXPECT_EQ(caption, "Database:");
            percents.push_back(p);
        },
        nullptr);
    const auto keys = Keys();
    ASSERT_EQ(keys.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        std::uint16_t result = 0;
        EXPECT_EQ(Get("/q/" + std::to_string(100 + i) + ".jpg", result).Category(), std::to_string(i));
        EXPECT_EQ(result, kNotesOk);
    }
    // How many reports arrive is left open; the test asks for at least one.
    EXPECT_FALSE(percents.empty());
}

// The two records start with different flags, so the result shows both rules at once: the fields
// come from the source, while the flags are the union of both sides.
TEST_F(Walk, CopyOntoExistingRecordsOverwritesFieldsAndCombinesFlags) {
    Put("/p/a/1.jpg", "copied", kNotesHasNotes);
    Put("/q/1.jpg", "old", kNotesHasFingerprint);
    CopyFolderRecords("/p/a/", "/q/", {}, nullptr);
    std::uint16_t result = 0;
    const auto r = Get("/q/1.jpg", result);
    ASSERT_EQ(result, kNotesOk);
    EXPECT_EQ(r.Category(), "copied");
    // The fixture writes the file name into the notes, so this text proves that the notes came
    // from the source record.
    EXPECT_EQ(r.Notes(), "notes of /p/a/1.jpg");
    // The mask limits the comparison to the three bits of interest; other flags may have any value
    // without failing the test.
    EXPECT_EQ(r.Flags() & (kNotesLive | kNotesHasNotes | kNotesHasFingerprint),
              kNotesLive | kNotesHasNotes | kNotesHasFingerprint);
    // The copy must reuse the existing key of /q/1.jpg instead of adding a second one.
    EXPECT_EQ(Keys().size(), 2u);
}

TEST_F(Walk, WalksPutThePositionBack) {
    PutWalkFixture();
    // The position is set to a place other than the start, so a walk that left it at the beginning
    // or at its last record would be noticed. It is checked after a delete, which keeps the keys,
    // and after a move, which changes them.
    SetNotesPosition(Db(), 3);
    DeleteFolderRecords("/p/a/", {}, nullptr);
    EXPECT_EQ(GetNotesPosition(Db()), 3);
    MoveFolderRecords("/p/a0/", "/r/", {}, nullptr);
    EXPECT_EQ(GetNotesPosition(Db()), 3);
}

// ---- Journal replays ----

using Replay = records_test::SharedDbTest;

// Builds one journal entry. In these tests kind 0 is replayed by RenameRecordsOfMovedFiles and
// kind 1 by CopyRecordsOfCopiedFiles; an entry of kind 2 is passed over by both.
std::string Change(const std::string& first, const std::string& second, int kind) {
    std::string entry;
    core::MakeChangeEntry(first, second, kind, entry);
    return entry;
}

// The entries are trimmed, an empty one is harmless, and one that ends in a slash stands for a
// folder, of which just the direct files are deleted.
TEST_F(Replay, RemovedFilesAndFolders) {
    PutWalkFixture();
    Put("/r/7.jpg");
    std::vector<std::int32_t> percents;
    DeleteRecordsOfRemovedFiles(
        {"  /r/7.jpg ", "", "/p/a/"},
        [&](void*, const std::string&, std::int32_t p) { percents.push_back(p); }, nullptr);
    EXPECT_EQ(State("/r/7.jpg"), "deleted");
    EXPECT_EQ(State("/p/a/1.jpg"), "deleted");
    EXPECT_EQ(State("/p/a/sub/3.jpg"), "live");
    ASSERT_GE(percents.size(), 3u);
    EXPECT_EQ(percents.front(), 0);
    // The percentage counts places in the list: entry 1 of 3 gives 33. A report of 0 comes before
    // the work and -1 closes it.
    EXPECT_EQ(percents[1], 33);  // the first of three entries
    EXPECT_EQ(percents.back(), -1);
}

// The same mixed list goes to both replays. Each must pick out its own kind, so /n/2.jpg may not
// exist until the rename replay has run.
TEST_F(Replay, CopiesAndRenamesTakeOnlyTheirKind) {
    Put("/m/1.jpg", "one");
    Put("/m/2.jpg", "two");
    const std::vector<std::string> list = {Change("/m/1.jpg", "/n/1.jpg", 1),
                                           Change("/m/2.jpg", "/n/2.jpg", 0), Change("/m/1.jpg", "", 2)};
    CopyRecordsOfCopiedFiles(list, {}, nullptr);
    EXPECT_EQ(State("/n/1.jpg"), "live");
    EXPECT_EQ(State("/m/1.jpg"), "live");
    EXPECT_EQ(State("/n/2.jpg"), "none");
    std::vector<std::pair<std::string, std::int32_t>> progress;
    RenameRecordsOfMovedFiles(
        list, [&](void*, const std::string& c, std::int32_t p) { progress.emplace_back(c, p); }, nullptr);
    EXPECT_EQ(State("/n/2.jpg"), "live");
    EXPECT_EQ(State("/m/2.jpg"), "none");
    // The rename is entry 2 of 3, which gives 66.7 and is reported as 67, so the value is rounded.
    // The two entries of other kinds send no report, yet they count in the total.
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"Database:", 0}, {"Database:", 67}, {"Database:", -1}};
    EXPECT_EQ(progress, expected);
}

TEST_F(Replay, AFileMovedOrCopiedOntoANameTakesThatNamesRecordAway) {
    Put("/m/a.jpg", "renamed");
    Put("/m/b.jpg", "replaced");
    Put("/m/c.jpg", "replaced too");  // the file moved onto it had no record
    Put("/m/e.jpg", "copied");
    Put("/m/f.jpg", "replaced by a copy");
    // The first entry puts the record of a.jpg in place of that of b.jpg. The second has no source
    // record, but the old record of c.jpg describes a file that has been overwritten, so it is
    // marked deleted.
    RenameRecordsOfMovedFiles({Change("/m/a.jpg", "/m/b.jpg", 0), Change("/m/none.jpg", "/m/c.jpg", 0)}, {},
                              nullptr);
    std::uint16_t result = 0;
    EXPECT_EQ(Get("/m/b.jpg", result).Category(), "renamed");
    EXPECT_EQ(State("/m/b.jpg"), "live");
    EXPECT_EQ(State("/m/a.jpg"), "none");
    EXPECT_EQ(State("/m/c.jpg"), "deleted");
    // The order of the entries matters: e.jpg is copied to f.jpg first, and then the second entry,
    // whose source has no record, takes the record of e.jpg away.
    CopyRecordsOfCopiedFiles({Change("/m/e.jpg", "/m/f.jpg", 1), Change("/m/none.jpg", "/m/e.jpg", 1)}, {},
                             nullptr);
    EXPECT_EQ(Get("/m/f.jpg", result).Category(), "copied");
    EXPECT_EQ(State("/m/f.jpg"), "live");
    EXPECT_EQ(State("/m/e.jpg"), "deleted");
}

// ---- Appending ----

struct AppendCase {
    // One row of the table, used for a check pass and for an append pass. The three counters at
    // the end belong to the append pass and stay 0 in replace mode.
    const char* name;
    bool append;
    int choice;
    int field;
    const char* fieldText;
    const char* text;
    bool problem;       // the check counts it
    const char* value;  // the append pass's result
    int shortened, unchanged, appended;
};

TEST(AppendToNotesField, Table) {
    const std::string word23(23, 'w');
    // The rows store c_str() pointers into this string, so it has to outlive the table.
    const std::string fill = word23;
    // An append rebuilds the text with a blank before each word. " " plus 23 letters plus " x"
    // makes 26 characters, too long for field 0. In field 1, " aaaaa bbbbbbb cccc" has 19 and does
    // not fit, but without the second word " aaaaa cccc" has 11 and does.
    const AppendCase cases[] = {
        {"a 23-character word and x: choice 1 leaves it", true, kAppendIfPossible, 0, fill.c_str(), "x", true,
         fill.c_str(), 0, 1, 0},
        {"a 23-character word and x: choice 2 drops it", true, kAppendAndShorten, 0, fill.c_str(), "x", true,
         " x", 1, 0, 1},
        {"room left: appended after a blank", true, kAppendIfPossible, 0, "Cars Boats", "Trains", false,
         " Cars Boats Trains", 0, 0, 1},
        {"choice 2 keeps the words that fit", true, kAppendAndShorten, 7, "aaaa bbbb cccc", "ddd", false,
         " aaaa bbbb cccc ddd", 0, 0, 1},
        {"choice 2 drops only the word that does not fit", true, kAppendAndShorten, 1, "aaaaa bbbbbbb",
         "cccc", true, " aaaaa cccc", 1, 0, 1},
        {"replace mode stores the text itself", false, kAppendIfPossible, 0, "Old", "New", false, "New", 0, 0,
         0},
        {"commas separate words", true, kAppendIfPossible, 6, "blue,sky", "red", false, " blue sky red", 0, 0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check and the append each get a fresh context, because the counters add up over
        // calls and would otherwise mix the two passes and the rows.
        TAppendContext check;
        check.Append = c.append;
        check.FieldIndex = c.field;
        std::string result;
        // A check does not deliver the new text; when the append would not fit, it puts the marker
        // into result and counts the problem.
        AppendToNotesField(kAppendModeCheck, c.fieldText, c.text, result, check);
        if (c.append) {
            EXPECT_EQ(result == kAppendProblemMarker, c.problem);
            EXPECT_EQ(check.ProblemCount, c.problem ? 1 : 0);
        }
        TAppendContext run;
        run.Append = c.append;
        run.FieldIndex = c.field;
        run.Choice = c.choice;
        // The result still holds what the check left there, perhaps the marker, and must be
        // replaced completely.
        AppendToNotesField(kAppendModeAppend, c.fieldText, c.text, result, run);
        EXPECT_EQ(result, c.value);
        EXPECT_EQ(run.Shortened, c.shortened);
        EXPECT_EQ(run.Unchanged, c.unchanged);
        EXPECT_EQ(run.Appended, c.appended);
    }
}

using AppendPass = records_test::SharedDbTest;

// One context serves both passes. The check lists just the record without room; a file that has no
// record yet is no problem, since the append creates one.
TEST_F(AppendPass, CheckFindsProblemsAndTheAppendCreatesMissingRecords) {
    const std::string word23(23, 'w');
    Put("/p/full.jpg", word23);
    Put("/p/room.jpg", "Cars");
    const std::vector<std::string> files = {"/p/full.jpg", "/p/room.jpg", "/p/new.jpg"};
    TAppendContext context;
    context.FieldIndex = 0;
    CheckAppendProblems(Db(), context, files, "x", {}, nullptr);
    EXPECT_EQ(context.ProblemRecords, std::vector<std::string>{"/p/full.jpg"});
    context.Choice = kAppendIfPossible;
    const int processed =
        ApplyAppendToRecords(Db(), context, files, "x", PlainNotesRecordWriter(Db()), {}, nullptr);
    // The return value counts the files handled, the one left unchanged included: 2 appended and 1
    // unchanged make 3.
    EXPECT_EQ(processed, 3);
    std::uint16_t result = 0;
    // With kAppendIfPossible a record without room keeps its exact text, without even the leading
    // blank that a rebuilt one gets.
    EXPECT_EQ(Get("/p/full.jpg", result).Category(), word23);
    EXPECT_EQ(Get("/p/room.jpg", result).Category(), " Cars x");
    const auto created = Get("/p/new.jpg", result);
    ASSERT_EQ(result, kNotesOk);
    // The appended field is the new record's Category, so it holds the text, not the "[New]" one.
    EXPECT_EQ(created.Category(), " x");
    EXPECT_TRUE(created.Flags() & kNotesHasNotes);
    EXPECT_EQ(context.Appended, 2);
    EXPECT_EQ(context.Unchanged, 1);
}

TEST_F(AppendPass, ANewRecordGetsTheNewCategoryAndTheFileDate) {
    // The content is no picture, so no date can be read from inside it and the file's modification
    // time has to supply one.
    const std::string photo = dir.Write("photo.jpg", "not a picture");
    testing_support::SetModificationTime(photo, 1120478400);  // 2005-07-04 12:00 UTC
    TAppendContext context;
    // Appending to another field than Category leaves that one free for the text of a new record;
    // in the test before, index 0 filled it with the appended word.
    context.FieldIndex = 6;  // Keywords
    ApplyAppendToRecords(Db(), context, {photo}, "beach", PlainNotesRecordWriter(Db()), {}, nullptr);
    std::uint16_t result = 0;
    const auto r = Get(photo, result);
    ASSERT_EQ(result, kNotesOk);
    EXPECT_EQ(r.Keywords(), " beach");
    EXPECT_EQ(r.Category(), NewCategoryText());
    // A search backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.Category().rfind("[New] ", 0), 0u);
    EXPECT_EQ(r.DatePhotoTaken().substr(0, 7), "2005-07");
}

// ---- Field helpers ----

TEST(DateHelpers, NormalizeDateTaken) {
    // The outcome need not be a full date: "2005" and the empty text come back as they are. A time
    // after the date is cut off.
    const std::pair<const char*, const char*> cases[] = {
        {"07/04/2005", "2005-07-04"},
        {"2005:07:04 12:30:00", "2005-07-04"},
        {"2005-07-04", "2005-07-04"},
        {"20050704", "2005-704"},
        {"2005", "2005"},
        {"", ""},
        {"12/31/1999 11:59pm", "1999-12-31"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeDateTaken(in), out) << in;
}

TEST(DateHelpers, ValidateDateTakenAndValues) {
    // Month and day are checked separately against 1..12 and 1..31, without a calendar, so
    // 2005-02-31 passes. The digits must fill their places: 2005-1-2 fails on its length.
    const std::pair<const char*, bool> dates[] = {
        {"2005-02-31", true},  {"2005-12-01", true},  {"2005-13-01", false},
        {"2005-00-10", false}, {"2005-01-32", false}, {"2005/01/02", false},
        {"2005-1-2", false},   {"", false},           {"20x5-01-02", false},
    };
    for (const auto& [text, ok] : dates) {
        std::string error;
        EXPECT_EQ(ValidateDateTaken(text, error), ok) << text;
        // The error text must be empty exactly when the date is accepted.
        EXPECT_EQ(error.empty(), ok) << text;
        if (!ok) {
            EXPECT_EQ(error,
                      "DATE TAKEN should have a length of 10 characters and is in the format of YYYY-MM-DD.");
        }
    }
    // An empty value is allowed, but a sign, a letter or a leading blank is not. One bad value is
    // enough to refuse the pair, as "1a" with "2" shows.
    const std::tuple<const char*, const char*, bool> values[] = {
        {"", "", true}, {"12", "0", true}, {"-1", "", false}, {"1a", "2", false}, {"3", " 4", false},
    };
    for (const auto& [v1, v2, ok] : values) {
        std::string error;
        EXPECT_EQ(ValidateValues(v1, v2, error), ok) << v1 << "," << v2;
        if (!ok) {
            EXPECT_EQ(error, "VALUE1 and VALUE2 FIELDS can only contain numeric values.");
        }
    }
}

}  // namespace
