// batch_edit_window_test.cpp — the batch record editor: the no-tags notice, a bad date refused,
// No keeping the window and the records, a set closing it, an append reporting appended and
// skipped records, the digits-only value fields and "Batch Delete" with its question.
#include <memory>

#include "controls/xp/fancy_button.h"
#include "database/records_ui/batch_record_commands.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/search_ui/tests/search_test_support.h"

using namespace database;

namespace {

struct BatchEditor : search_test::DbTest {
    std::unique_ptr<TFZarnellDatabaseEdit> w;
    void SetUp() override {
        DbTest::SetUp();
        Put("/p/full.jpg", "Full");
        Put("/p/room.jpg", "Room");
        w = std::make_unique<TFZarnellDatabaseEdit>(nullptr);
        w->SetFileList({"/p/full.jpg", "/p/room.jpg"}, true, false);
        ShowProblemRecordsHook = [](bool, const std::vector<std::string>&) {};
    }
    void TearDown() override {
        w.reset();
        ShowProblemRecordsHook = nullptr;
        DbTest::TearDown();
    }
    std::string Category(const std::string& n) {
        std::uint16_t result = 0;
        return Get(n, result).Category();
    }
};

TEST_F(BatchEditor, NoTaggedFilesGiveTheNoticeAndCloseIt) {
    w->SetFileList({}, true, false);
    Answer(1);
    w->StartUp();
    EXPECT_TRUE(AskedAbout("You need to TAG some files before using this batch function."));
    // The database switched off in a second copy.
    w->SetFileList({"/p/full.jpg"}, true, false);
    NotesDatabaseDisabled = true;
    Answer(1);
    w->StartUp();
    NotesDatabaseDisabled = false;
    EXPECT_TRUE(AskedAbout("Database functions are turned off"));
}

TEST_F(BatchEditor, ABadDateIsRefusedAndNoKeepsEverything) {
    Answer(1);
    w->BatchFieldOperation(false, 5, "2005-13-01");
    EXPECT_TRUE(AskedAbout("DATE TAKEN should have a length of 10"));
    EXPECT_EQ(asked.size(), 1u) << "refused before anything is asked";
    Answer(2);  // No
    w->BatchFieldOperation(false, 0, "Cars");
    EXPECT_TRUE(
        AskedAbout("Do you wish to make ALL 2 TAGGED files have \"Cars\" as it's \"CATEGORY\" Field."));
    EXPECT_EQ(w->LastOutcome(), -1);
    EXPECT_EQ(w->ModalResult(), mrNone);
    EXPECT_EQ(Category("/p/full.jpg"), "Full");
    // Yes: both records take the text and the window closes.
    Answer(1);
    Answer(1);  // "Process completed..."
    w->BatchFieldOperation(false, 0, "Cars");
    EXPECT_EQ(w->LastOutcome(), kAppendOutcomeSet);
    EXPECT_EQ(Category("/p/room.jpg"), "Cars");
    EXPECT_EQ(w->ModalResult(), mrOk);
}

TEST_F(BatchEditor, AnAppendReportsAppendedAndSkippedRecords) {
    Put("/p/full.jpg", std::string(25, 'w'));
    Answer(1);  // confirmation
    Answer(1);  // "Append If Possible"
    Answer(1);  // "Appending error..."
    Answer(1);  // "Process completed..."
    Answer(1);  // the window's report
    w->BatchFieldOperation(true, 0, "x");
    EXPECT_EQ(w->LastOutcome(), kAppendOutcomeAppendIfPossible);
    EXPECT_TRUE(AskedAbout("1 record(s) were appended with your text."));
    EXPECT_TRUE(AskedAbout("1 record(s) were SKIPPED because they couldn't be appended."));
    EXPECT_EQ(Category("/p/room.jpg"), " Room x");  // the batch append's own spacing
    EXPECT_EQ(Category("/p/full.jpg"), std::string(25, 'w'));
}

TEST_F(BatchEditor, ValueFieldsTakeDigitsOnlyAndBatchDeleteAsksFirst) {
    char key = 'a';
    w->EValue1->OnKeyPress(w->EValue1, key);
    EXPECT_EQ(key, 0);
    key = '-';
    w->EValue2->OnKeyPress(w->EValue2, key);
    EXPECT_EQ(key, 0);
    key = '7';
    w->EValue1->OnKeyPress(w->EValue1, key);
    EXPECT_EQ(key, '7');
    key = 8;
    w->EValue1->OnKeyPress(w->EValue1, key);
    EXPECT_EQ(key, 8);
    EXPECT_TRUE(w->SBDelete->Visible());
    Answer(2);
    w->BatchDeleteClick();
    EXPECT_EQ(w->ModalResult(), mrNone);
    Answer(1);  // "Remove entries from database..."
    Answer(4);  // Yes to All at the first record
    Answer(1);  // "Process completed..."
    w->BatchDeleteClick();
    EXPECT_EQ(w->ModalResult(), mrOk);
    std::uint16_t result = 0;
    EXPECT_FALSE(Get("/p/room.jpg", result).Flags() & kNotesLive);
}

}  // namespace
