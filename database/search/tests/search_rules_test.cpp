// search_rules_test.cpp — the path shortening, the auto-repeat over a held button, the record
// number, the paste's byte ranges, the save checks and flag rules, the tag questions and the batch
// editor's texts; and the start-up check of a folder's records under a test clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/engine/notes_database.h"
#include "database/records/batch_records.h"
#include "database/search/folder_records.h"
#include "database/search/search_rules.h"
#include "database/tools/tests/notes_test_db.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Measures a text as one unit per character, so the widths in the test below are plain character
// counts. The search window passes a canvas measure in its place.
int Chars(const std::string& t) {
    return static_cast<int>(t.size());
}

TEST(SearchRules, ShortenPathKeepsTheHeadAndCutsTheRestFromTheFront) {
    EXPECT_EQ(ShortenPathToWidth("/home/me/a.jpg", 14, Chars), "/home/me/a.jpg");
    // The head before the first slash is empty for an absolute path: ".." and the tail.
    EXPECT_EQ(ShortenPathToWidth("/home/me/pictures/a.jpg", 10, Chars), "..es/a.jpg");
    // The head "C:" is kept, then "..", then the longest tail that fits: 2 + 2 + 8 characters for
    // "er\a.jpg" make 12.
    EXPECT_EQ(ShortenPathToWidth("C:\\photos\\summer\\a.jpg", 12, Chars), "C:..er\\a.jpg");
    // No separator: shortened from its start.
    EXPECT_EQ(ShortenPathToWidth("averyveryverylongname.jpg", 9, Chars), "..ame.jpg");
    // Nothing fits: the head and the dots.
    EXPECT_EQ(ShortenPathToWidth("abc/def", 1, Chars), "abc..");
}

TEST(SearchRules, HoldingNextForTwelveSecondsShortensTheSteps) {
    // No timer runs here: the loop adds up the waits itself, ticks once per wait and compares the
    // sum with ElapsedMs. That shows a tick counting the interval that was in force before it, not
    // the new one it chooses.
    TNavigationRepeat repeat;
    repeat.Start(nmNext);
    std::vector<int> intervals;  // the interval each tick waited
    int held = 0;
    while (held < 12000) {
        intervals.push_back(repeat.IntervalMs);
        held += repeat.IntervalMs;
        EXPECT_EQ(repeat.Tick(), nmNext);
        EXPECT_EQ(repeat.ElapsedMs, held);
    }
    const auto countOf = [&](int ms) { return std::count(intervals.begin(), intervals.end(), ms); };
    // 500 ms to 1.5 s (and the tick landing on 2 s), then 400, 300, 200, 125 and from 10 s on 50 ms.
    EXPECT_EQ(std::vector<int>(intervals.begin(), intervals.begin() + 4),
              (std::vector<int>{500, 500, 500, 500}));
    // The waits end at 500, 1000, 1500 and 2000 ms. 1500 still gives 500, so the fourth wait is
    // long too; the tick at 2000 is the first to pick 400.
    EXPECT_EQ(intervals[4], 400);
    EXPECT_GT(countOf(300), 0);
    EXPECT_GT(countOf(200), 0);
    EXPECT_GT(countOf(125), 0);
    EXPECT_EQ(intervals.back(), 50);
    for (std::size_t i = 1; i < intervals.size(); ++i) EXPECT_LE(intervals[i], intervals[i - 1]);
    // The rows sit on both sides of each threshold. 1500, 3000, 5000 and 7000 still belong to the
    // slower step, while 10000 already belongs to the faster one.
    const struct {
        int elapsed, next;
    } table[] = {{1500, 500}, {1501, 400}, {3000, 400}, {3001, 300}, {5000, 300}, {5001, 200},
                 {7000, 200}, {7001, 125}, {9999, 125}, {10000, 50}, {60000, 50}};
    for (const auto& row : table) EXPECT_EQ(NavigationRepeatInterval(row.elapsed), row.next) << row.elapsed;
}

TEST(SearchRules, RecordNumberOfText) {
    // 0 is the answer for no usable number: letters, an empty field and a number too large for an
    // int all give it. RecordNumberChanged in the search window leaves the display alone for 0 or
    // less.
    EXPECT_EQ(RecordNumberFromText("0"), 0);
    EXPECT_EQ(RecordNumberFromText("abc"), 0);
    EXPECT_EQ(RecordNumberFromText(""), 0);
    EXPECT_EQ(RecordNumberFromText("12"), 12);
    EXPECT_EQ(RecordNumberFromText("99999999999"), 0);
}

TEST(SearchRules, PasteKeepsKeyAndTailAndTakesTheMiddle) {
    TNotesRecord shown = notes_test::MakeRecord("/p/shown.jpg", "mine");
    shown.SetFlags(0);
    TNotesRecord copied = notes_test::MakeRecord("/p/copied.jpg", "theirs");
    copied.SetCategory("Pasted");
    copied.SetResX(1);
    copied.SetFlags(kNotesHasNotes);
    const TNotesRecord before = shown;
    PasteNotesRecordData(shown, copied);
    EXPECT_EQ(shown.FileName(), "/p/shown.jpg");
    EXPECT_EQ(shown.Category(), "Pasted");
    EXPECT_EQ(shown.Notes(), "theirs");
    EXPECT_EQ(shown.ResX(), before.ResX()) << "the fingerprint block stays";
    // From byte 811 to the end the target keeps its own bytes; the pasted fields lie before that
    // offset.
    EXPECT_TRUE(std::equal(shown.Bytes.begin() + 811, shown.Bytes.end(), before.Bytes.begin() + 811));
    EXPECT_EQ(shown.Flags(), kNotesHasNotes | kNotesLive);
}

TEST(SearchRules, SaveChecksAndFlagRules) {
    TRecordEdits e;
    e.DateTaken = "2005-07-04";
    std::string error;
    EXPECT_TRUE(CheckRecordEdits(e, error));
    e.DateTaken = "";
    EXPECT_FALSE(CheckRecordEdits(e, error));
    EXPECT_NE(error.find("DATE TAKEN"), std::string::npos);
    e.DateTaken = "2005-07-04";
    e.Value1 = "-5";
    EXPECT_FALSE(CheckRecordEdits(e, error));
    EXPECT_NE(error.find("VALUE1"), std::string::npos);

    // With false as second argument a key has to look like a full path or be one of the $CORRUPTED
    // keys; with true even a relative name is accepted.
    EXPECT_TRUE(RecordKeyWritable("/p/a.jpg", false));
    EXPECT_TRUE(RecordKeyWritable("$CORRUPTED\\\\0001", false));
    EXPECT_FALSE(RecordKeyWritable("relative.jpg", false));
    EXPECT_FALSE(RecordKeyWritable("", false));
    EXPECT_TRUE(RecordKeyWritable("relative.jpg", true));

    // A blank record (flag 4 and live), no text edited, "Deleted Status" checked: the live bit goes.
    TNotesRecord blank = MakeBlankNotesRecord("/p/a.jpg", "[New] 2026-01-01", "");
    blank.SetFlags(4 | kNotesLive);
    blank.SetResX(77);
    e = {};
    // The Category typed here does not set the notes bit by itself: tag is 0, so no text counts as
    // edited, and the record has no fingerprint. With Deleted checked the flags go from 4 plus
    // live to 4.
    e.Category = "Cat";
    e.Value2 = "42";
    e.Deleted = true;
    int tag = 0;
    TNotesRecord r = BuildEditedRecord("/p/a.jpg", e, blank, tag);
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(r.Flags(), 4);
    EXPECT_EQ(r.Value2(), 42);
    EXPECT_EQ(r.ResX(), 77);
    // Edited text: the notes bit and the live bit.
    e.Deleted = false;
    tag = 1;
    r = BuildEditedRecord("/p/a.jpg", e, blank, tag);
    EXPECT_EQ(r.Flags(), 4 | kNotesLive | kNotesHasNotes);
    // A record with a fingerprint counts as edited text.
    blank.SetFlags(kNotesHasFingerprint);
    // tag goes in as 0 and comes back as 1, so BuildEditedRecord writes to its last argument and a
    // caller has to set it anew for each record.
    tag = 0;
    r = BuildEditedRecord("/p/a.jpg", e, blank, tag);
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(r.Flags(), kNotesHasFingerprint | kNotesLive | kNotesHasNotes);
}

TEST(SearchRules, TagQuestionsAndBatchTexts) {
    const TTagQuestion all = TagQuestion(TTagAction::All, 10, 3);
    EXPECT_EQ(all.Caption, "Multiple selected records...");
    EXPECT_EQ(all.Button1, "Tag All (10)");
    EXPECT_EQ(all.Button2, "Tag All Selected (3)");
    EXPECT_EQ(all.Button3, "-&Cancel");
    EXPECT_EQ(TagQuestion(TTagAction::Flip, 2, 2).Button2, "Flip-Tag All Selected (2)");
    EXPECT_NE(TagQuestion(TTagAction::None, 2, 2).Details.find("   1. Un-Tag all records."),
              std::string::npos);

    std::string error;
    // Field 5 is the date and has to hold a real one, so month 13 and an empty text fail. Fields 3
    // and 4 are the values: a letter fails in field 3, while an empty text passes in field 4.
    EXPECT_FALSE(CheckBatchFieldText(5, "2005-13-01", error));
    EXPECT_NE(error.find("DATE TAKEN"), std::string::npos);
    EXPECT_FALSE(CheckBatchFieldText(5, "", error));
    EXPECT_FALSE(CheckBatchFieldText(3, "1a", error));
    EXPECT_TRUE(CheckBatchFieldText(4, "", error));
    EXPECT_TRUE(CheckBatchFieldText(0, "anything", error));
    EXPECT_EQ(BatchConfirmationText(false, 3, "Cars", 0),
              "Do you wish to make ALL 3 TAGGED files have \"Cars\" as it's \"CATEGORY\" Field.");
    EXPECT_EQ(BatchConfirmationText(true, 2, "x", 5),
              "Do you wish to APPEND ALL 2 TAGGED files with \"x\" into the \"DATE PHOTO TAKEN\" Field.");
    EXPECT_EQ(BatchAppendReport(1, 4, 2, 0),
              "4 record(s) were appended with your text.\r2 record(s) were SKIPPED because they couldn't be "
              "appended.");
    EXPECT_NE(BatchAppendReport(2, 4, 2, 1).find("\r1 record(s) were SHORTENED"), std::string::npos);
    EXPECT_TRUE(BatchAppendReport(0, 1, 1, 1).empty());
    EXPECT_FALSE(BatchOutcomeCloses(3));
    EXPECT_TRUE(BatchOutcomeCloses(4));
}

// ---- The folder's record check ----

struct FolderCheck : ::testing::Test {
    // dir has to be declared before t: members are built in this order and destroyed in reverse,
    // so the folder exists before the database opens in it and outlives it.
    testing_support::TempDir dir;
    notes_test::TestDb t{dir / "QX_Database"};
    std::uint32_t now = 0;
    int opened = 0, notices = 0, progressCalls = 0, pumps = 0;
    bool cancelAt = false;
    TFolderCheckHooks hooks;

    void SetUp() override {
        ASSERT_EQ(t.result, kNotesOk);
        // An hour, so that no delayed commit falls due within a test.
        t.db.CommitDelayMs = 3600 * 1000;
        // now stands still unless a test moves it, so by default the check does not look slow and
        // the progress window depends on the file count alone.
        hooks.Clock = [this] { return now; };
        hooks.OpenProgress = [this] { ++opened; };
        hooks.LargeFolderNotice = [this](std::size_t) { ++notices; };
        hooks.Progress = [this](const std::string&, std::size_t, std::size_t) { ++progressCalls; };
        hooks.Pump = [this] { ++pumps; };
        hooks.Cancelled = [this] { return cancelAt; };
        hooks.DateTaken = [](const std::string&) { return std::string("2004-02-03"); };
    }
    static std::vector<std::string> Files(std::size_t n) {
        std::vector<std::string> f;
        for (std::size_t i = 0; i < n; ++i) f.push_back("/nowhere/f" + std::to_string(i) + ".jpg");
        return f;
    }
};

TEST_F(FolderCheck, ThreeThousandFilesShowNothingAndOneMoreShowsTheNotice) {
    const auto a = CheckFolderRecords(t.db, Files(3000), "", "[New] 2026-12-17", hooks);
    EXPECT_FALSE(a.ProgressShown);
    EXPECT_EQ(opened + notices + progressCalls, 0);
    EXPECT_EQ(a.AddedFiles.size(), 3000u);
    // One pump per 30 files: 3000 / 30 = 100.
    EXPECT_EQ(pumps, 100);
    std::uint16_t result = 0;
    const TNotesRecord r = notes_test::Fetch(t.db, "/nowhere/f7.jpg", result);
    EXPECT_EQ(result, kNotesOk);
    EXPECT_EQ(r.Category(), "[New] 2026-12-17");
    EXPECT_EQ(r.DatePhotoTaken(), "2004-02-03");
    EXPECT_EQ(r.Flags(), 4 | kNotesLive);

    // 3,001 files: the notice and the progress window before checking; the first 3,000 are known now.
    const auto b = CheckFolderRecords(t.db, Files(3001), "", "[New] 2026-12-17", hooks);
    EXPECT_TRUE(b.ProgressShown);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(b.AddedFiles, std::vector<std::string>{"/nowhere/f3000.jpg"});
    // The counters run on from the first call, which left this one at 0. One status per ten files,
    // at 0, 10 and so on up to 3000, makes 301.
    EXPECT_EQ(progressCalls, 301);
}

TEST_F(FolderCheck, ASlowCheckOpensTheProgressAfterThreeSecondsAndCancelKeepsWhatWasAdded) {
    hooks.Clock = [this] { return now += 100; };  // every file takes 100 ms
    // Replaces the fixed answer by one that turns true after the second status, the one of file
    // 40; files 0 to 40 make the 41 records.
    hooks.Cancelled = [this] { return progressCalls >= 2; };
    const auto r = CheckFolderRecords(t.db, Files(100), "", "[New]", hooks);
    EXPECT_TRUE(r.ProgressShown);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.AddedFiles.size(), 41u) << "opened at file 30, cancelled after the status of file 40";
    std::uint16_t result = 0;
    // The file in work when the cancel was seen has its record too, so a cancel takes nothing
    // back.
    notes_test::Fetch(t.db, "/nowhere/f40.jpg", result);
    EXPECT_EQ(result, kNotesOk);
}

}  // namespace
