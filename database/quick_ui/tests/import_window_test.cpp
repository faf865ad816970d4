// import_window_test.cpp — the import field mapping window: an exported file mapped automatically
// with its notice, an unmatched column mapping nothing, "  [Blank Data]" refused for the file name,
// two unassigned fields giving two messages, the summary question, the case rules read back from
// the check marks, and a long file showing its first 1,000 lines.
#include <gtest/gtest.h>

#include "core/ui/check_list_box.h"
#include "database/quick_ui/import_window.h"
#include "database/search_ui/tests/search_test_support.h"
#include "database/tools/notes_csv.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace database;

namespace {

const std::vector<std::string> kTargets = {"FileName", "Category",         "Type1",    "Type2", "Value 1",
                                           "Value 2",  "Date Photo Taken", "Keywords", "Notes", "FileDate",
                                           "FileSize"};

struct ImportWindow : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> asked;
    TFZarnellImport w{nullptr};
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    void Answer(int button) {
        responder.Answer(search_test::kAsk, button, [this](TForm& f) {
            asked.push_back(dynamic_cast<core::TMultiAskMenu&>(f).MAsk->Caption());
        });
    }
};

TEST_F(ImportWindow, AnExportedFileIsMappedAutomaticallyAndApplied) {
    std::vector<std::string> lines(5000, "\"/p/a.jpg\",\"Cat\"");
    w.LoadImportFields(kTargets, lines, BuildNotesCsvHeader());
    EXPECT_EQ(w.LBImportData->Count(), 1000);
    EXPECT_EQ(lines.size(), 1000u);
    EXPECT_EQ(w.CLBFieldsImport->Items()[2], kImportKeepOriginal);
    EXPECT_EQ(w.CLBFieldsReal->ItemIndex(), 0);
    Answer(1);
    w.AutoMap();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("map ALL fields automatically"), std::string::npos);
    EXPECT_EQ(w.CLBFieldsImport->Items()[w.CLBFieldsImport->ItemIndex()], "FileName[300]");
    EXPECT_EQ(w.LVFields->Items()[1], "Category\tCategory[25] ");
    // A case rule per check mark: checked lower case, grayed upper/lower.
    w.CLBFieldsReal->SetState(1, cbChecked);
    w.CLBFieldsReal->SetState(8, cbGrayed);
    w.RefreshView();
    EXPECT_EQ(w.LVFields->Items()[1], "Category\tCategory[25] converted to lowercase");
    EXPECT_EQ(w.LVFields->Items()[8], "Notes\tNotes[200] converted to UpperLower Case");
    Answer(2);  // No: the window stays
    w.ApplyClick();
    EXPECT_NE(asked.back().find("You are about to import data with the following assignments..."),
              std::string::npos);
    EXPECT_EQ(w.ModalResult(), mrNone);
    Answer(1);
    w.ApplyClick();
    EXPECT_EQ(w.ModalResult(), mrOk);
    std::vector<std::pair<std::string, int>> targets;
    std::vector<TImportRow> rows;
    std::vector<int> cases;
    w.GetFieldAssignments(targets, rows, cases);
    ASSERT_EQ(targets.size(), kTargets.size());
    EXPECT_EQ(rows[static_cast<std::size_t>(targets[1].second)].Object - ImportSpecialCount, 1) << "column 1";
    EXPECT_EQ(cases[1], kCaseLower);
    EXPECT_EQ(cases[8], kCaseUpperLower);
    EXPECT_EQ(cases[0], kCaseLeave);
}

TEST_F(ImportWindow, ChoicesAndTheirRefusals) {
    std::vector<std::string> lines = {"a.jpg,nice"};
    w.LoadImportFields({"Filename", "Text Comments"}, lines, "Picture");
    w.AutoMap();  // "Picture" matches neither field: nothing mapped, nothing said
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(w.CLBFieldsImport->Count(), 3) << "no Keep row with two target fields";
    // The file name refuses "  [Blank Data]".
    w.CLBFieldsReal->SetItemIndex(0);
    w.CLBFieldsImport->SetItemIndex(1);
    Answer(1);
    w.ImportRowClick();
    EXPECT_EQ(asked.back(), "You MUST assign a field to the \"Filename\" field.");
    EXPECT_EQ(w.Mapping().Assigned[0], 0);
    // Two fields unassigned: two messages, and the window stays.
    Answer(1);
    Answer(1);
    w.ApplyClick();
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(w.ModalResult(), mrNone);
    // The column for the file name, Blank Data for the comment.
    w.CLBFieldsImport->SetItemIndex(2);
    w.ImportRowClick();
    w.CLBFieldsReal->SetItemIndex(1);
    w.TargetRowSelected();
    EXPECT_EQ(w.CLBFieldsImport->ItemIndex(), 0);
    w.CLBFieldsImport->SetItemIndex(1);
    w.ImportRowClick();
    EXPECT_EQ(w.LVFields->Items()[0], "Filename\tPicture ");
    EXPECT_EQ(w.LVFields->Items()[1], std::string("Text Comments\t") + kImportBlankData);
    Answer(1);
    w.ApplyClick();
    EXPECT_EQ(w.ModalResult(), mrOk);
}

}  // namespace
