// search_results_pane_test.cpp — the results pane in a test window: a report of real files, the
// buttons a selection enables, and the file actions with their questions answered by script and
// the preview windows and the rename journal as recording fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "browser/list/cool_list_view.h"
#include "controls/xp/xp_button.h"
#include "core/files/file_operation_hooks.h"
#include "duplicates/report_ui/report_dialogs.h"
#include "duplicates/report_ui/search_results_pane.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

using testing_support::TempDir;

// Gives each test a pane over a seven-line report, so the tests can name rows by fixed numbers.
// Rows 0 and 4 are plain text lines and row 1 is a set header; rows 2, 3, 5 and 6 are file lines
// and own thumbnails 0 to 3. A test queues the answers to the dialogs it expects, calls the pane's
// action, then checks the report, the files on disk and the recorded previews or journal entries.
// Rows 2 and 3 hold equal bytes, row 5 differs, and row 6 names a file that is never written.
class ResultsPane : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        a = dir.Write("one/IMG_1.jpg", "same bytes");
        b = dir.Write("two/IMG_1.jpg", "same bytes");
        c = dir.Write("two/IMG_2.jpg", "other bytes!");
        form = std::make_unique<TForm>(nullptr);
        pane = new TSearchResultsPane(form.get());  // owned by the form
        pane->SetParent(form.get());
        pane->Slots.ShowImagePreview = [this](const std::string& p) { previews.push_back(p); };
        pane->Slots.ShowImageComparison = [this](const std::string& x, const std::string& y) {
            previews.push_back(x + " | " + y);
        };
        // The hook is a global that captures this fixture, so TearDown has to clear it before the
        // fixture dies.
        core::NotifyRenamedItemsHook = [this](int, int, const std::vector<std::string>& list,
                                              const std::string&, const std::string&) {
            journal.insert(journal.end(), list.begin(), list.end());
        };
        for (const std::string& l : {std::string("; head"), std::string("**** Set \"IMG_1.jpg\""),
                                     MakeFileLine("1", a), MakeFileLine("2", b), std::string("; gap"),
                                     MakeFileLine("3", c), MakeFileLine("4", dir / "gone.jpg")})
            pane->Report().AddReportLine(l);
        // The lines above went straight into the report object; this call makes the list, links
        // and strip follow them.
        pane->ReportChanged();
    }
    void TearDown() override {
        core::NotifyRenamedItemsHook = nullptr;
        // An answer still queued means a dialog the test expected never opened.
        EXPECT_EQ(responder.Pending(), 0u);
    }

    // Members are destroyed in reverse order, so the form and its pane go before the responder and
    // the temporary folder.
    TempDir dir;
    std::string a, b, c;
    TModalResponder responder;
    std::unique_ptr<TForm> form;
    TSearchResultsPane* pane = nullptr;
    std::vector<std::string> previews, journal;
};

TEST_F(ResultsPane, SelectionEnablesTheButtonsItAllows) {
    EXPECT_EQ(pane->ListView1->ItemCount(), 7);
    EXPECT_EQ(pane->Links().files.size(), 4u);
    struct Case {
        std::vector<int> rows;
        bool single, compare;
    };
    // One file line enables the single-file buttons only when its file exists, which rules out row
    // 6. Comparing needs two file lines, so {1, 2} fails because row 1 is a header.
    const Case cases[] = {{{2}, true, false},
                          {{6}, false, false},
                          {{1}, false, false},
                          {{2, 3}, false, true},
                          {{1, 2}, false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.rows));
        pane->SelectRows(k.rows);
        EXPECT_EQ(pane->SBTagsDelete->Enabled(), k.single);
        EXPECT_EQ(pane->SBPreview->Enabled(), k.single);
        EXPECT_EQ(pane->SBCompare->Enabled(), k.compare);
        EXPECT_EQ(pane->SBCompare2->Enabled(), k.compare);
        EXPECT_TRUE(pane->SBCut->Enabled());
    }
    pane->SelectRows({2});
    EXPECT_EQ(pane->CurrentFile(), a);
    EXPECT_EQ(pane->LStatus->Caption(), "Previewing: " + a);
    // The file holds "same bytes", which is 10 characters.
    EXPECT_EQ(pane->LSize->Caption(), "File Size:10");
    EXPECT_EQ(pane->LResolution->Caption(), "Image couldn't load...");  // its bytes are no picture
    pane->SelectRows({6});
    EXPECT_EQ(pane->LSize->Caption(), "File Size:: N/A");
}

TEST_F(ResultsPane, ReportAndStripSelectEachOther) {
    // The strip shows the file lines in report order (its data indexes are the thumbnails' numbers).
    EXPECT_EQ(pane->CoolListView1->ItemCount(), 4);
    // Row 3 is the second file line and row 5 the third, because the gap line in row 4 takes no
    // thumbnail number; hence indexes 1 and 2.
    pane->SelectRows({3, 5});
    EXPECT_EQ(pane->SelectedThumbnails(), (std::vector<int>{1, 2}));
    pane->SelectRows({1});  // a header line has no thumbnail
    EXPECT_TRUE(pane->SelectedThumbnails().empty());
    pane->SelectThumbnails({0, 3});
    pane->StripSelectionChanged();
    // Thumbnail 0 leads back to row 2 and thumbnail 3 to row 6.
    EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{2, 6}));
}

TEST_F(ResultsPane, IdenticalAndSideBySide) {
    std::vector<std::string> captions;
    // Runs while the message window is open, the only time its caption can be read.
    auto record = [&](TForm& f) { captions.push_back(f.Caption()); };
    pane->SelectRows({2, 3});
    responder.Answer("TMultiAskMenu", 1, record);
    pane->SBCompareClick();
    // These two differ in length as well as content: 10 bytes against 12.
    pane->SelectRows({2, 5});
    responder.Answer("TMultiAskMenu", 1, record);
    pane->SBCompareClick();
    pane->SelectRows({2});
    responder.Answer("TMultiAskMenu", 1, record);  // needs two files
    pane->SBCompareClick();
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Files are DUPLICATES...", "Files are different...", "Information"}));
    pane->SelectRows({2, 3});
    // No answer is queued, since side by side goes directly to the slot, which records both paths
    // as one entry.
    pane->SBCompare2Click();
    EXPECT_EQ(previews, (std::vector<std::string>{a + " | " + b}));
}

TEST_F(ResultsPane, PreviewRefusesAFileThatIsGone) {
    pane->OpenLargePreview(a);
    // Queued only after the first preview, which must therefore open without a question.
    responder.Answer("TMultiAskMenu", 1);
    pane->OpenLargePreview(dir / "gone.jpg");
    EXPECT_EQ(previews, (std::vector<std::string>{a}));
    EXPECT_TRUE(form->Enabled());
}

TEST_F(ResultsPane, MoveReplacesThePathAndTellsTheJournal) {
    const std::string target = dir.MakeDir("moved");
    pane->SelectRows({3});
    // The two answers follow the order of the move: first the target folder, then the
    // confirmation.
    responder.Answer("SelectDirectory", TModalAnswer(mrOk, {}, {target}));
    responder.Answer("TMultiAskMenu", 1);  // "Moving a file...": Yes
    pane->SBTagsMoveClick();
    const std::string moved = target + "IMG_1.jpg";
    EXPECT_TRUE(std::filesystem::exists(moved));
    EXPECT_FALSE(std::filesystem::exists(b));
    // Only the path changes; the line keeps its number "2" and its row.
    EXPECT_EQ(pane->Report().Line(3), MakeFileLine("2", moved));
    EXPECT_EQ(pane->CurrentFile(), moved);
    // Row 3 is the second file line, so its path sits at index 1 of the links.
    EXPECT_EQ(pane->Links().files[1], moved);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_NE(journal[0].find(moved), std::string::npos) << journal[0];
}

TEST_F(ResultsPane, DeleteAsksAndLeavesTheLineOfAFileThatIsGone) {
    pane->SelectRows({2});
    responder.Answer("TMultiAskMenu", 1);  // Yes, delete
    pane->SBTagsDeleteClick();
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(pane->Report().Line(2), MakeFileLine("1", a));  // the line stays, drawn red
    // Row 2 no longer has a file behind it, so the single-file buttons go off.
    EXPECT_FALSE(pane->SBTagsDelete->Enabled());
    EXPECT_EQ(ReportRowStyle(pane->Report().Line(2), false, false).segments[0].color, clRed);
}

TEST_F(ResultsPane, RenameReplacesThePathOfItsLine) {
    const std::string renamed = dir / "two/Renamed.jpg";
    pane->Slots.RenameFile = [&](const std::string& path, std::string& newPath, TStrings& changes) {
        // The fake renames on disk too, because the rename button stays enabled afterwards only if
        // the new path exists.
        std::filesystem::rename(path, renamed);
        newPath = renamed;
        changes.Add("*R*" + path + "*" + renamed);
        return true;
    };
    pane->SelectRows({5});
    pane->SBTagsRenameClick();
    EXPECT_EQ(pane->Report().Line(5), MakeFileLine("3", renamed));
    EXPECT_EQ(pane->CurrentFile(), renamed);
    EXPECT_EQ(pane->LStatus->Caption(), "Previewing: " + renamed);
    EXPECT_TRUE(pane->SBTagsRename->Enabled());
}

TEST_F(ResultsPane, CutFindSaveAndLoad) {
    pane->SelectRows({4, 5});
    responder.Answer("TMultiAskMenu", 1);  // Yes, remove the lines
    pane->SBCutClick();
    // Cutting the gap line and one file line leaves 7 - 2 = 5 lines and 4 - 1 = 3 files. The
    // selection settles on row 4, which now holds the former row 6.
    EXPECT_EQ(pane->Report().Count(), 5u);
    EXPECT_EQ(pane->Links().files.size(), 3u);
    EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{4}));

    pane->SelectRows({0});
    // Lower-case text finds "IMG_1.jpg" in the set header, so the search ignores case.
    EXPECT_TRUE(pane->FindText("img_1", true));
    EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{1}));
    EXPECT_FALSE(pane->FindText("no such text", true));
    // A failed search leaves the selection where it was.
    EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{1}));

    const std::string saved = dir / "report.txt";
    responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {saved}));
    pane->SBSaveClick();
    // A copy, because Report() returns the live report that ClearReport empties next.
    const std::vector<std::string> before = pane->Report().Lines();
    pane->ClearReport();
    EXPECT_EQ(pane->ListView1->ItemCount(), 0);
    responder.Answer("OpenDialog", TModalAnswer(mrOk, {}, {saved}));
    pane->SBLoadClick();
    EXPECT_EQ(pane->Report().Lines(), before);
    EXPECT_EQ(pane->ListView1->ItemCount(), static_cast<int>(before.size()));
    pane->SelectRows({2, 3});
    EXPECT_TRUE(pane->SBCompare->Enabled());  // a loaded report works like a fresh one
}

TEST_F(ResultsPane, FindDialogSearchesDownThenUp) {
    pane->SelectRows({0});
    // The callback drives the dialog while it is open; mrCancel then closes it.
    responder.Answer("TReportFindDialog", mrCancel, [&](TForm& f) {
        auto& d = static_cast<TReportFindDialog&>(f);
        d.EFind->SetCaption("IMG_1");
        d.FindNext();  // down from row 0: the set header
        EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{1}));
        // Each search starts beyond the selected row, otherwise it would find row 1 again.
        d.FindNext();
        EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{2}));
        d.RBUp->SetChecked(true);
        d.FindNext();
        EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{1}));
    });
    pane->SBSearch2Click();
}

// The status line shows where a long pass is (the tick counter moves 200 ms at every reading,
// so every step is shown) and afterwards what it showed before.
TEST_F(ResultsPane, LongPassesShowWhereTheyAreAndGiveTheStatusBack) {
    EXPECT_EQ(pane->LStatus->Caption(), "Loading thumbnails list:");
    std::vector<std::string> seen;  // the status line at each reading of the counter
    std::uint32_t now = 0;
    pane->Ticks = [&] {
        seen.push_back(pane->LStatus->Caption());
        return now += 200;
    };
    const auto saw = [&](const std::string& text) {
        return std::find(seen.begin(), seen.end(), text) != seen.end();
    };

    // A marker text, so that the checks below can tell a restored status from a newly written one.
    pane->LStatus->SetCaption("before");
    pane->SelectRows({0});
    responder.Answer("TMultiAskMenu", 1);  // Yes, remove the line
    pane->SBCutClick();
    EXPECT_TRUE(saw("Removing lines from report list [0]"));
    // Six lines remain after the cut, and the links are rebuilt over them.
    EXPECT_TRUE(saw("Loading thumbnails list: [6)"));
    EXPECT_TRUE(saw("Loading thumbnails list: [2)"));
    EXPECT_EQ(pane->LStatus->Caption(), "before");
    EXPECT_EQ(pane->SelectedRows(), (std::vector<int>{0}));  // the set header: no preview

    // Drops the texts of the cut, so that only the search can satisfy the next checks.
    seen.clear();
    EXPECT_FALSE(pane->FindText("no such text", true));
    // The remaining rows are 0 to 5; a search down from row 0 that finds nothing passes row 2 and
    // ends at row 5.
    EXPECT_TRUE(saw("FINDing text in results window [5 ]..."));
    EXPECT_TRUE(saw("FINDing text in results window [2 ]..."));
    EXPECT_EQ(pane->LStatus->Caption(), "before");
    // The hit is a plain text line without a file, so no preview text replaces the restored
    // status.
    EXPECT_TRUE(pane->FindText("gap", true));
    EXPECT_EQ(pane->LStatus->Caption(), "before");

    // A hit on a file line previews that file.
    EXPECT_TRUE(pane->FindText("gone.jpg", true));
    EXPECT_EQ(pane->LStatus->Caption(), "Previewing: " + dir / "gone.jpg");

    pane->ReportChanged();
    EXPECT_EQ(pane->LStatus->Caption(), "Loading thumbnails list:");
}

TEST_F(ResultsPane, CuttingEverythingLeavesAnEmptyReport) {
    std::vector<int> all;
    for (int i = 0; i < pane->ListView1->ItemCount(); ++i) all.push_back(i);
    pane->SelectRows(all);
    responder.Answer("TMultiAskMenu", 1);
    pane->SBCutClick();
    EXPECT_EQ(pane->ListView1->ItemCount(), 0);
    EXPECT_TRUE(pane->Links().files.empty());
    // Cutting needs a selected row, and an empty list has none.
    EXPECT_FALSE(pane->SBCut->Enabled());
}

}  // namespace
}  // namespace duplicates
