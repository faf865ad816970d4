// search_list_test.cpp — the search window's found list and its operations: the tag question with
// ten rows and three highlighted, "Del" with No to All and Yes to All, "Un-Del" leaving a damaged
// record alone, "Move" renaming the moved rows, "Fix" with "Don't replace record", and "Batch DB"
// opening the batch editor without "Batch Delete".
#include <memory>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/change_entries.h"
#include "core/ui/check_list_box.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/search_ui/search_window.h"
#include "database/search_ui/tests/search_test_support.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"

using namespace database;

namespace {

struct SearchList : search_test::DbTest {
    std::unique_ptr<TFZarnellDataBaseSearch> w;

    void TearDown() override {
        w.reset();
        DbTest::TearDown();
    }
    void Open() {
        w = std::make_unique<TFZarnellDataBaseSearch>(nullptr);
        w->KeepPreviewErrors = false;
        w->StartUp();
        Application->ProcessMessages();  // the first record's move posted by the start-up
    }
    void Rows(const std::vector<std::string>& keys) {
        w->CLBFound->Items().Clear();
        for (const auto& k : keys) w->CLBFound->Items().Add(k);
        w->UpdateTagCount();
    }
    int Tagged() const { return w->TaggedCount(); }
    static std::vector<std::string> Names(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back("/p/f" + std::to_string(i) + ".jpg");
        return names;
    }
};

TEST_F(SearchList, TheTagQuestionWithThreeOfTenRowsHighlighted) {
    Open();
    Rows(Names(10));
    EXPECT_FALSE(w->TBDelete->Enabled());
    EXPECT_TRUE(w->TBTagAll->Enabled());
    for (int i : {2, 4, 6}) w->CLBFound->SetSelected(i, true);
    Answer(3);  // cancel
    w->TagRows(TTagAction::All);
    EXPECT_TRUE(AskedAbout("Tag All (10)") && AskedAbout("Tag All Selected (3)"));
    EXPECT_TRUE(AskedAbout("Multiple selected records..."));
    EXPECT_EQ(Tagged(), 0);
    Answer(2);
    w->TagRows(TTagAction::All);
    EXPECT_EQ(Tagged(), 3);
    EXPECT_TRUE(w->CLBFound->Checked(4));
    EXPECT_TRUE(w->TBDelete->Enabled());
    Answer(1);
    w->TagRows(TTagAction::Flip);
    EXPECT_EQ(Tagged(), 7);
    EXPECT_FALSE(w->CLBFound->Checked(4));
    // One row highlighted: every row without a question.
    w->CLBFound->ClearSelection();
    w->TagRows(TTagAction::None);
    EXPECT_EQ(Tagged(), 0);
    EXPECT_EQ(w->StatusBar1->Panels()[2]->Text(), "Tagged:0");
}

TEST_F(SearchList, DelWithNoToAllKeepsEverythingAndYesToAllAsksOnce) {
    const auto names = Names(3);
    for (const auto& n : names) Put(n, "x");
    Open();
    Rows(names);
    Answer(1);
    w->DeleteTaggedClick();
    EXPECT_TRUE(AskedAbout("It appears like you have NOT tagged any files."));
    w->TagRows(TTagAction::All);
    Answer(3);  // No to All at the first row
    w->DeleteTaggedClick();
    std::uint16_t result = 0;
    for (const auto& n : names) EXPECT_TRUE(Get(n, result).Flags() & kNotesLive) << n;
    asked.clear();
    Answer(4);  // Yes to All
    w->DeleteTaggedClick();
    EXPECT_EQ(asked.size(), 1u);
    for (const auto& n : names) EXPECT_FALSE(Get(n, result).Flags() & kNotesLive) << n;
    EXPECT_EQ(w->StatusBar1->Panels()[3]->Text(), "Done Deleting!");
}

TEST_F(SearchList, UnDelLeavesADamagedRecordAlone) {
    Put("/p/a.jpg", "A", false);
    Put("/p/b.jpg", "B", false);
    Damage(2);
    Answer(1);  // the start-up probe: the last record does not read
    Open();
    Rows({"/p/a.jpg", "/p/b.jpg"});
    w->TagRows(TTagAction::All);
    Answer(4);  // Yes to All
    w->UnDeleteTaggedClick();
    std::uint16_t result = 0;
    EXPECT_TRUE(Get("/p/a.jpg", result).Flags() & kNotesLive);
    Get("/p/b.jpg", result);
    EXPECT_EQ(result, kNotesCorrupted);
    EXPECT_EQ(w->StatusBar1->Panels()[3]->Text(), "Done UN-Deleting!");
}

TEST_F(SearchList, MoveRenamesTheMovedRowsOnly) {
    Put("/p/a.jpg", "A");
    Put("/p/b.jpg", "B");
    Open();
    Rows({"/p/a.jpg", "/p/b.jpg"});
    w->CLBFound->SetChecked(0, true);
    w->UpdateTagCount();
    std::vector<std::string> handed;
    int handedMode = -1;
    w->TransferFileList = [&](TForm*, const TStrings& files, int mode, TStrings& changes, const std::string&,
                              const std::string&, const std::string&) {
        for (int i = 0; i < files.Count(); ++i) handed.push_back(files[i]);
        handedMode = mode;
        std::string entry;
        core::MakeChangeEntry("/p/a.jpg", "/q/a.jpg", 0, entry);
        changes.Add(entry);
        return true;
    };
    w->TransferTagged(1);
    EXPECT_EQ(handedMode, 1);
    EXPECT_EQ(handed, std::vector<std::string>{"/p/a.jpg"}) << "the stored paths, not capitalised";
    // The list is in key order again once a record is shown.
    EXPECT_EQ(w->CLBFound->Items()[0], "/p/b.jpg");
    EXPECT_EQ(w->CLBFound->Items()[1], "/q/a.jpg");
    EXPECT_TRUE(Db().Open) << "opened again after the operation";
}

TEST_F(SearchList, FixWithDontReplaceChangesNothing) {
    Put("/p/a.jpg", "A");
    Put("/p/b.jpg", "B");
    Open();
    w->ShowRecordOfFile("/p/a.jpg");
    responder.Answer("OpenDialog", TModalAnswer(mrOk, {}, {"/p/b.jpg"}));
    Answer(2);  // "Don't replace record"
    Answer(1);  // the note about the order
    w->FixClick();
    EXPECT_TRUE(AskedAbout("A database record for that filename ALREADY EXISTS."));
    std::uint16_t result = 0;
    EXPECT_EQ(Get("/p/a.jpg", result).Category(), "A");
    EXPECT_EQ(Get("/p/b.jpg", result).Category(), "B");
    EXPECT_EQ(w->EFileName->Text(), "/p/a.jpg");
    // Relinked to a file without a record: the record moves there.
    responder.Answer("OpenDialog", TModalAnswer(mrOk, {}, {"/p/c.jpg"}));
    Answer(1);
    w->FixClick();
    EXPECT_EQ(Get("/p/c.jpg", result).Category(), "A");
    EXPECT_EQ(w->EFileName->Text(), "/p/c.jpg");
}

TEST_F(SearchList, BatchDbOpensTheEditorWithoutBatchDelete) {
    Put("/p/a.jpg", "A");
    Open();
    Rows({"/p/a.jpg"});
    w->TagRows(TTagAction::All);
    bool checked = false;
    responder.Answer("TFZarnellDatabaseEdit", kBatchEditClosed, [&](TForm& f) {
        auto& editor = dynamic_cast<TFZarnellDatabaseEdit&>(f);
        EXPECT_FALSE(editor.SBDelete->Visible());
        EXPECT_TRUE(editor.FromSearchWindow);
        EXPECT_EQ(editor.FileList(), std::vector<std::string>{"/p/a.jpg"});
        EXPECT_FALSE(Db().Open) << "the database is let go meanwhile";
        checked = true;
    });
    w->BatchTaggedClick();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Db().Open);
    EXPECT_EQ(FZarnellDatabaseEdit, nullptr);
}

}  // namespace
