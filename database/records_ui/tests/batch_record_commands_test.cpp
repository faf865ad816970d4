// batch_record_commands_test.cpp — the batch append with its four-choice question, its messages
// and the problem list; the tagged delete with its to-all answers; the reading notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/records/field_lists.h"
#include "database/records_ui/batch_record_commands.h"
#include "database/tools/tests/notes_test_db.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Runs the batch append, the tagged delete and the field list loading against a real notes
// database in a temporary folder, with queued answers in place of a user. The fixture stores two
// records, one with a 23-character category and one with a short one. A test queues its button
// answers before the call that asks the questions, then compares the captions seen, the stored
// records and the problem windows opened. An answer left over at the end fails the test, so a
// missing question is noticed as well as a wrong one.
constexpr const char* kAsk = "TMultiAskMenu";

// State shared by the tests: the answer queue, the captions collected from answered questions, and
// one entry for each problem window with its from-search flag and file names.
struct Batch : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::pair<bool, std::vector<std::string>>> problemWindows;
    std::vector<std::string> captions;  // of every question, in order

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        DatabasePath = dir / "QX_Database";
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        // One hour, far longer than a test runs, so a commit put off by this delay does not come
        // due in the middle of one.
        SharedNotesDatabase().CommitDelayMs = 3600 * 1000;
        Put("/p/full.jpg", std::string(23, 'w'));
        Put("/p/room.jpg", "Cars");
        ReleaseNotesDatabase(use);
        // The hook records what the problem list would show. It captures the fixture, so TearDown
        // has to clear it before the fixture is gone.
        ShowProblemRecordsHook = [this](bool fromSearch, const std::vector<std::string>& names) {
            problemWindows.emplace_back(fromSearch, names);
        };
    }
    void TearDown() override {
        ShowProblemRecordsHook = nullptr;
        // Every queued answer must have been used; a question that was expected but not asked
        // shows up here.
        EXPECT_EQ(responder.Pending(), 0u);
        CloseSharedNotesDatabase();
        DatabasePath = "KVNOTES";
    }
    // Needs the shared database already open, so callers place it between OpenNotesDatabase and
    // ReleaseNotesDatabase. A failed ASSERT returns from this helper only, and the calling test
    // runs on.
    static void Put(const std::string& name, const std::string& category) {
        auto r = notes_test::MakeRecord(name, "n");
        r.SetCategory(category);
        ASSERT_EQ(notes_test::Store(SharedNotesDatabase(), r, kNotesHasNotes), kNotesOk);
    }
    // Opens and releases the database around a single read, so it can be called after the command
    // under test has given its own use back. A failed fetch answers "(none)", which keeps a
    // missing record apart from an empty category.
    static std::string Category(const std::string& name) {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        std::uint16_t result = 0;
        const auto r = notes_test::Fetch(SharedNotesDatabase(), name, result);
        ReleaseNotesDatabase(use);
        return result == kNotesOk ? r.Category() : "(none)";
    }
    // Answers the next question with `button` and notes its caption.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& form) { captions.push_back(form.Caption()); });
    }
    TAppendRequest Request(bool append, const std::string& text) {
        TAppendRequest r;
        r.Append = append;
        r.FieldIndex = 0;
        r.Files = {"/p/full.jpg", "/p/room.jpg"};
        r.Text = text;
        r.FromSearchWindow = true;
        return r;
    }
};

// One row of the append test: the button pressed at the problem question and all that must follow
// from it.
struct ChoiceCase {
    int button;  // of the problem question
    int outcome;
    const char* full;  // Category afterwards
    const char* room;
    std::vector<const char*> captions;  // the questions after the problem question
    bool problemList;
};

TEST_F(Batch, AppendChoices) {
    // The table below keeps pointers into this string, so it must outlive the rows.
    const std::string word = std::string(23, 'w');
    // An append writes a space, the old text, a space and the new text: "Cars" becomes " Cars x".
    // For the 23-character word that would make 26 characters, and this is the record reported as
    // a problem. Button 1 leaves it alone, button 2 drops the old word whole and keeps " x", and
    // buttons 3 and 4 change neither record. Button and outcome numbers cross over in the last two
    // rows: button 3 gives outcome 4, button 4 gives outcome 3.
    const ChoiceCase cases[] = {
        {1, 1, word.c_str(), " Cars x", {"Appending error...", "Process completed..."}, true},
        {2, 2, " x", " Cars x", {"Some appended records were shortened...", "Process completed..."}, true},
        {3, 4, word.c_str(), "Cars", {}, true},
        {4, 3, word.c_str(), "Cars", {}, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each row starts from the same two records.
        TearDown();
        // The number is raised only in the next statement, so the folder made and the path used
        // belong to the same row: "row0", then "row0/QX_Database".
        dir.MakeDir("row" + std::to_string(row));
        DatabasePath = dir / ("row" + std::to_string(row++) + "/QX_Database");
        {
            TNotesDatabaseUse use;
            OpenNotesDatabase(use);
            Put("/p/full.jpg", word);
            Put("/p/room.jpg", "Cars");
            ReleaseNotesDatabase(use);
        }
        // TearDown at the top of the row cleared the hook, so it is installed again.
        ShowProblemRecordsHook = [this](bool fromSearch, const std::vector<std::string>& names) {
            problemWindows.emplace_back(fromSearch, names);
        };
        problemWindows.clear();
        captions.clear();
        Answer(c.button);
        // The messages after the problem question are each closed with button 1, and must be
        // queued before the call as well.
        for (std::size_t i = 0; i < c.captions.size(); ++i) Answer(1);
        std::vector<std::int32_t> percents;
        auto request = Request(true, "x");
        request.Progress = [&](void*, const std::string&, std::int32_t p) { percents.push_back(p); };
        const TAppendOutcome out = AppendTextToTaggedRecords(request);
        EXPECT_EQ(out.Outcome, c.outcome);
        EXPECT_EQ(Category("/p/full.jpg"), c.full);
        EXPECT_EQ(Category("/p/room.jpg"), c.room);
        // One more than the row lists, because the problem question itself comes first.
        ASSERT_EQ(captions.size(), c.captions.size() + 1);
        EXPECT_EQ(captions[0], "Problem with appending....");
        for (std::size_t i = 0; i < c.captions.size(); ++i) EXPECT_EQ(captions[i + 1], c.captions[i]);
        ASSERT_EQ(problemWindows.size(), c.problemList ? 1u : 0u);
        if (c.problemList) {
            EXPECT_TRUE(problemWindows[0].first);
            EXPECT_EQ(problemWindows[0].second, std::vector<std::string>{"/p/full.jpg"});
        }
        ASSERT_FALSE(percents.empty());
        // Progress starts with -1 and ends with -2 whichever button was chosen, even when nothing
        // is written.
        EXPECT_EQ(percents.front(), -1);
        EXPECT_EQ(percents.back(), -2);
    }
}

TEST_F(Batch, AppendWithoutProblemsAsksNothingAndReplaceSetsTheText) {
    Answer(1);  // "Process completed..."
    int shortened = -1, unchanged = -1, appended = -1;
    EXPECT_EQ(AppendTextToTaggedRecords(false, true, 0, shortened, unchanged, appended, {"/p/room.jpg"},
                                        "Boats", {}, nullptr),
              kAppendOutcomeAppendIfPossible);
    EXPECT_EQ(Category("/p/room.jpg"), " Cars Boats");
    EXPECT_EQ(appended, 1);
    // The text fits, so the closing message is the only question.
    EXPECT_EQ(captions, std::vector<std::string>{"Process completed..."});

    Answer(1);
    // Replacing keeps nothing of the old text, so the full record raises no problem question and
    // one queued answer is enough.
    const TAppendOutcome out = AppendTextToTaggedRecords(Request(false, "Same"));
    EXPECT_EQ(out.Outcome, kAppendOutcomeSet);
    EXPECT_EQ(Category("/p/full.jpg"), "Same");
    EXPECT_EQ(Category("/p/room.jpg"), "Same");
}

TEST_F(Batch, DeleteTaggedRecordsWithTheToAllAnswers) {
    {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        Put("/p/third.jpg", "c");
        Put("/p/fourth.jpg", "d");
        ReleaseNotesDatabase(use);
    }
    Answer(2);  // No for full
    Answer(1);  // Yes for room
    Answer(4);  // Yes to All from third on
    Answer(1);  // "Process completed..."
    // Four files but only three delete questions: the Yes to All given for the third also covers
    // the fourth.
    DeleteTaggedRecords({"/p/full.jpg", "/p/room.jpg", "/p/third.jpg", "/p/fourth.jpg"}, {}, nullptr);
    EXPECT_EQ(captions, (std::vector<std::string>{"Delete entry?", "Delete entry?", "Delete entry?",
                                                  "Process completed..."}));
    // Has to be checked before the calls of live below, which open the database again.
    EXPECT_FALSE(SharedNotesDatabase().Open);  // given back with the close flag
    // A record counts as live only when it is found and its live bit is set, so a deleted one may
    // be either unmarked or absent.
    const auto live = [](const std::string& name) {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        std::uint16_t result = 0;
        const auto r = notes_test::Fetch(SharedNotesDatabase(), name, result);
        ReleaseNotesDatabase(use);
        return result == kNotesOk && (r.Flags() & kNotesLive);
    };
    EXPECT_TRUE(live("/p/full.jpg"));
    EXPECT_FALSE(live("/p/room.jpg"));
    EXPECT_FALSE(live("/p/third.jpg"));
    EXPECT_FALSE(live("/p/fourth.jpg"));
}

TEST_F(Batch, FieldListsNoticeOnlyOncePerWindowLife) {
    bool listsLoaded = false;
    // One answer for two loads: the first call raises the flag, and the second sees it raised and
    // asks nothing.
    responder.Answer(kAsk, 1);
    LoadFieldLists(listsLoaded, {});
    EXPECT_TRUE(listsLoaded);
    // The list comes back sorted and with the first letter in upper case: 23 times 'w' is listed
    // as one 'W' and 22 'w'.
    EXPECT_EQ(FieldValueLists().FoundCategory.ToVector(),
              (std::vector<std::string>{"Cars", std::string(1, 'W') + std::string(22, 'w')}));
    LoadFieldLists(listsLoaded, {});  // no second notice
    // These lists live outside the fixture and TearDown leaves them alone, so they are emptied
    // here for the tests that follow.
    FieldValueLists().FoundCategory.Clear();
    FieldValueLists().KeywordList.Clear();
}

}  // namespace
