// quick_rules_test.cpp — the quick window's field items, widths and search slots, the update of
// one field with its checks and the date filled in; and the import field mapping: a file exported
// by the program mapping every field, one unmatched column mapping nothing, two targets without
// the Keep row, the file name refusing a special row, unassigned fields and the 1,000 lines shown.
#include <gtest/gtest.h>

#include "database/quick/import_fields.h"
#include "database/quick/quick_fields.h"
#include "database/records/record_search.h"
#include "database/tools/notes_csv.h"
#include "database/tools/tests/notes_test_db.h"

using namespace database;

namespace {

// Exercises the field rules and the import mapping without opening a window. The QuickFields tests
// look at the item lists and tables, then run several updates on a single record, where later
// expectations build on earlier ones. The ImportFields tests load mappings from a full header,
// from one that matches nothing, from a two-target case and from an empty header, then follow them
// through assignment and the texts. ImportSpecialCount is shared by the loads, so it is checked
// before another load replaces it.
TEST(QuickFields, ItemsWidthsAndSlots) {
    const auto search = QuickFieldItems(true);
    ASSERT_EQ(search.size(), 9u);
    EXPECT_EQ(search[0].Text, "Search All Fields");
    EXPECT_EQ(search[0].Field, kQuickAllFields);
    EXPECT_EQ(search[7].Text, "Search Keywords");
    const auto entry = QuickFieldItems(false);
    ASSERT_EQ(entry.size(), 8u);
    EXPECT_EQ(entry[5].Text, "data for Date Photo Taken");
    EXPECT_EQ(QuickFieldItemIndex(entry, 6), 6);
    EXPECT_EQ(QuickFieldItemIndex(search, 6), 7) << "shifted by the all-fields item";
    EXPECT_EQ(QuickFieldItemIndex(entry, kQuickAllFields), 0);
    EXPECT_EQ(QuickFieldWidth(0), 25);
    EXPECT_EQ(QuickFieldWidth(7), 200);
    EXPECT_EQ(QuickFieldWidth(kQuickAllFields), 0);
    EXPECT_EQ(QuickSearchSlot(kQuickAllFields), sfCategory);
    EXPECT_EQ(QuickSearchSlot(0), sfCategory);
    EXPECT_EQ(QuickSearchSlot(1), sfType1);
    EXPECT_EQ(QuickSearchSlot(5), sfDateTaken);
    EXPECT_EQ(QuickSearchSlot(7), sfNotes);
}

TEST(QuickFields, OneFieldIsUpdatedAndChecked) {
    TNotesRecord r = notes_test::MakeRecord("/p/a.jpg", "n");
    std::string error;
    // Trimming has to come before the cut to 25: cutting first would keep the two leading blanks
    // and leave just 23 letters.
    EXPECT_TRUE(ApplyQuickFieldUpdate(r, 0, "  " + std::string(30, 'c') + " ", error));
    EXPECT_EQ(r.Category(), std::string(25, 'c'));
    EXPECT_EQ(r.Type1(), "Print") << "only the chosen field";
    // The trailing letter makes the value fail the check.
    EXPECT_FALSE(ApplyQuickFieldUpdate(r, 3, "12a", error));
    // rfind with position 0 tests for a beginning, so the rest of the check's message is left
    // open.
    EXPECT_EQ(error.rfind("Record NOT updated because of the following error...\r\rVALUE1", 0), 0u);
    // Month 13 makes the date invalid.
    EXPECT_FALSE(ApplyQuickFieldUpdate(r, 5, "2005-13-01", error));
    EXPECT_NE(error.find("DATE TAKEN"), std::string::npos);
    EXPECT_TRUE(ApplyQuickFieldUpdate(r, 4, "77", error));
    EXPECT_EQ(r.Value2(), 77);
    // Field 99 is outside 0 to 7, so the call succeeds and stores nothing; value 2 still reads 77
    // below.
    EXPECT_TRUE(ApplyQuickFieldUpdate(r, 99, "x", error));
    EXPECT_EQ(QuickFieldText(r, 4), "77");
    // An empty date fails the check, which is what triggers the fill.
    r.SetDatePhotoTaken("");
    FillMissingDateTaken(r, "2001-02-03");
    EXPECT_EQ(r.DatePhotoTaken(), "2001-02-03");
    FillMissingDateTaken(r, "1999-01-01");
    EXPECT_EQ(r.DatePhotoTaken(), "2001-02-03") << "a good date stays";
}

// Order and spelling matter. The first entry is the one that refuses special rows, and automatic
// mapping needs a name to be the beginning of a header column, so "Value 1" keeps its space while
// "Type1" has none.
const std::vector<std::string> kRecordTargets = {
    "FileName",         "Category", "Type1", "Type2",    "Value 1", "Value 2",
    "Date Photo Taken", "Keywords", "Notes", "FileDate", "FileSize"};

TEST(ImportFields, AnExportedFileMapsEveryFieldAutomatically) {
    std::vector<std::string> lines;
    TImportMapping m = LoadImportFields(kRecordTargets, lines, BuildNotesCsvHeader());
    EXPECT_EQ(m.SpecialCount, 3);
    EXPECT_EQ(ImportSpecialCount, 3);
    EXPECT_EQ(m.Rows[2].Text, kImportKeepOriginal);
    // Three special rows come first, so column 0 becomes object 0 + 3 = 3.
    EXPECT_EQ(m.Rows[3].Object, 3) << "the first column";
    ASSERT_TRUE(AutoMapImportFields(m));
    // Beginnings are compared, not whole texts, because a header column carries a suffix, as in
    // "Category[25]".
    for (std::size_t t = 0; t < kRecordTargets.size(); ++t)
        EXPECT_EQ(m.Rows[static_cast<std::size_t>(m.Assigned[t])].Text.rfind(kRecordTargets[t], 0), 0u)
            << kRecordTargets[t];
    EXPECT_TRUE(UnassignedImportMessages(m).empty());
    // The rule is set straight on the mapping; target 1 is Category.
    m.CaseRules[1] = kCaseLower;
    EXPECT_EQ(ImportedFromText(m, 1), "Category[25] converted to lowercase");
    // The rule here is still kCaseLeave, which adds a lone space.
    EXPECT_EQ(ImportedFromText(m, 0), "FileName[300] ");
    const std::string summary = ImportSummaryText(m);
    EXPECT_NE(summary.find("Category field imported from Category[25] (lowercase)\r"), std::string::npos);
    EXPECT_NE(summary.find("FileName field imported from FileName[300] (no case change)\r"),
              std::string::npos);
    EXPECT_NE(summary.find("\r\rDo you wish to continue?"), std::string::npos);
}

TEST(ImportFields, UnmatchedColumnsTwoTargetsAndTheChecks) {
    std::vector<std::string> lines;
    // None of the eleven names is a beginning of "Photo", so the mapping must fail as a whole.
    TImportMapping one = LoadImportFields(kRecordTargets, lines, "Photo");
    EXPECT_FALSE(AutoMapImportFields(one));
    EXPECT_EQ(one.Assigned, std::vector<int>(kRecordTargets.size(), 0)) << "nothing mapped";
    // Row 0 is still set throughout, giving one message per target.
    EXPECT_EQ(UnassignedImportMessages(one).size(), kRecordTargets.size());

    // The comments import: two targets, no Keep row, the first column is object 2.
    TImportMapping two = LoadImportFields({"Filename", "Text Comments"}, lines, "\"Name, with comma\",Text");
    EXPECT_EQ(two.SpecialCount, 2);
    EXPECT_EQ(ImportSpecialCount, 2);
    // Two special rows plus two columns; splitting at the comma inside the quotes would have given
    // five.
    ASSERT_EQ(two.Rows.size(), 4u);
    EXPECT_EQ(two.Rows[2].Text, "Name, with comma");
    EXPECT_EQ(two.Rows[2].Object, 2);
    std::string error;
    // Row 1 is below the special count of 2, so target 0 may not take it.
    EXPECT_FALSE(AssignImportRow(two, 0, 1, error));
    EXPECT_EQ(error, "You MUST assign a field to the \"Filename\" field.");
    // A refusal leaves the earlier row in place.
    EXPECT_EQ(two.Assigned[0], 0);
    EXPECT_TRUE(AssignImportRow(two, 1, 1, error)) << "Blank Data is fine for another field";
    EXPECT_EQ(ImportedFromText(two, 1), kImportBlankData);
    const auto messages = UnassignedImportMessages(two);
    // Text Comments now takes Blank Data, which counts as assigned, so Filename alone is reported.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("\"Filename\" field has not been assigned", 0), 0u);
    // Row 3 is the "Text" column: a choice by hand needs no matching name.
    EXPECT_TRUE(AssignImportRow(two, 0, 3, error));
    EXPECT_TRUE(UnassignedImportMessages(two).empty());

    // An empty header is one empty column; a long file shows its first 1,000 lines.
    std::vector<std::string> many(5000, "a,b");
    TImportMapping empty = LoadImportFields({"Filename", "Text Comments"}, many, "");
    // Two special rows and the one empty column.
    EXPECT_EQ(empty.Rows.size(), 3u);
    // The caller's own vector is cut, since it is passed by reference.
    EXPECT_EQ(many.size(), 1000u);
    EXPECT_EQ(NextCaseRule(kCaseLeave), kCaseLower);
    EXPECT_EQ(NextCaseRule(kCaseLower), kCaseUpperLower);
    EXPECT_EQ(NextCaseRule(kCaseUpperLower), kCaseLeave);
}

}  // namespace
