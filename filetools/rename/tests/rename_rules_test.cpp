// rename_rules_test.cpp — the name rules as tables, sequential numbers, camera-date names, the
// checks of a new name and the shortcut choice's option bits.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "filetools/rename/rename_rules.h"
#include "filetools/rename/shortcut_choice.h"

using namespace filetools;

namespace {

// Checks the name rules and the shortcut choice as pure functions, without a window or real files.
// The base-name rules run from a table: each RuleCase starts from default settings, changes what
// it needs through `adjust`, and compares the whole file name with the expected one. Sequential
// numbers, camera dates, name checks and shortcut plans have tests of their own. Where a rule has
// to know which files exist, a set of paths stands for the folder.
struct RuleCase {
    const char* what;
    int method;
    const char* name;
    const char* expected;
    void (*adjust)(TAdjustRename&);
};

// Splits the name, changes the base and puts the extension back, as the rename window does for
// these methods, so the expected names in the table can include the extension.
std::string Apply(const TAdjustRename& s, const std::string& name) {
    const TNameParts parts = SplitFileName(name);
    return ApplyBaseNameRule(s, parts.base) + parts.extension;
}

TEST(RenameRules, EachMethodAsATable) {
    const RuleCase cases[] = {
        {"insert at 1", rmInsertAnywhere, "IMG_1.jpg", "new_IMG_1.jpg",
         [](TAdjustRename& s) { s.InsertText = "new_"; }},
        {"insert inside", rmInsertAnywhere, "IMG_1.jpg", "IMx_G_1.jpg",
         [](TAdjustRename& s) {
             // Position 3 puts the text before the third character: "IM" + "x_" + "G_1".
             s.InsertText = "x_";
             s.InsertPosition = 3;
         }},
        {"insert beyond the end", rmInsertAnywhere, "IMG.jpg", "IMG.jpg",
         [](TAdjustRename& s) {
             // "IMG" has three characters, so position 4 lies past the last one and the name stays
             // as it is; adding at the end is a method of its own.
             s.InsertText = "x";
             s.InsertPosition = 4;
         }},
        {"add to end", rmAddToEnd, "IMG.jpg", "IMG_b.jpg", [](TAdjustRename& s) { s.InsertText = "_b"; }},
        {"replace first", rmReplaceFirst, "IMG_0001.jpg", "PICT0001.jpg",
         [](TAdjustRename& s) { s.InsertText = "PICT"; }},
        {"replace first, longer than the name", rmReplaceFirst, "AB.jpg", "Holiday.jpg",
         [](TAdjustRename& s) { s.InsertText = "Holiday"; }},
        {"delete first 4", rmDeleteFirst, "IMG_0001.jpg", "0001.jpg",
         [](TAdjustRename& s) { s.CharCount = 4; }},
        {"delete first 10 of IMG_1", rmDeleteFirst, "IMG_1.jpg", ".jpg",
         [](TAdjustRename& s) { s.CharCount = 10; }},
        {"delete last 2", rmDeleteLast, "IMG_0001.jpg", "IMG_00.jpg",
         [](TAdjustRename& s) { s.CharCount = 2; }},
        {"delete anywhere", rmDeleteAnywhere, "IMG_0001.jpg", "IMG0001.jpg",
         [](TAdjustRename& s) {
             // The fourth character of "IMG_0001" is the underscore, and one character is removed.
             s.DeletePosition = 4;
             s.CharCount = 1;
         }},
        {"delete anywhere past the end", rmDeleteAnywhere, "IMG.jpg", "IM.jpg",
         [](TAdjustRename& s) {
             // Nine characters are asked for from position 3, but just the "G" is left there, so
             // the deletion stops at the end of the base name.
             s.DeletePosition = 3;
             s.CharCount = 9;
         }},
        {"delete beyond the name", rmDeleteAnywhere, "IMG.jpg", "IMG.jpg",
         [](TAdjustRename& s) { s.DeletePosition = 9; }},
        {"swap at 5", rmSwap, "IMG_0001.jpg", "0001IMG_.jpg", [](TAdjustRename& s) { s.SwapPosition = 5; }},
        {"swap at 1", rmSwap, "IMG_0001.jpg", "IMG_0001.jpg", [](TAdjustRename& s) { s.SwapPosition = 1; }},
        {"rename text, any case", rmRenameText, "IMG_img.jpg", "Photo_Photo.jpg",
         [](TAdjustRename& s) {
             s.FindText = "img";
             s.ReplaceText = "Photo";
         }},
        {"the extension is never touched", rmRenameText, "a.jpg", "a.jpg",
         [](TAdjustRename& s) {
             // The base name is "a"; "jpg" occurs in the extension alone, which the rule does not
             // see.
             s.FindText = "jpg";
             s.ReplaceText = "x";
         }},
        {"replace with nothing", rmRenameText, "IMG_IMG_1.jpg", "1.jpg",
         [](TAdjustRename& s) {
             // Both occurrences go: "IMG_IMG_1" loses "IMG_" twice and leaves "1".
             s.FindText = "IMG_";
             s.ReplaceText = "";
         }},
        {"an empty find text", rmRenameText, "IMG.jpg", "IMG.jpg", [](TAdjustRename& s) { s.FindText = ""; }},
        {"characters, not bytes", rmDeleteFirst, "\xC3\xA9t\xC3\xA9.jpg", "t\xC3\xA9.jpg",
         [](TAdjustRename& s) { s.CharCount = 1; }},
        {"no extension", rmAddToEnd, "README", "README_x", [](TAdjustRename& s) { s.InsertText = "_x"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAdjustRename s;
        InitRenameSettings(s);
        // The method is set after InitRenameSettings, which would put it back to 0.
        s.Method = c.method;
        c.adjust(s);
        EXPECT_EQ(Apply(s, c.name), c.expected);
    }
}

TEST(RenameRules, DefaultsAndMethodTexts) {
    TAdjustRename s;
    // Values other than the defaults are set first, so the checks below show that
    // InitRenameSettings overwrites a used record.
    s.Method = 5;
    s.FindText = "x";
    InitRenameSettings(s);
    EXPECT_EQ(s.Method, 0);
    EXPECT_TRUE(s.NumberAtEnd);
    EXPECT_EQ(s.MinDigits, 3);
    EXPECT_EQ(s.StartValue, 100);
    EXPECT_EQ(s.FindText, "texttofind");
    EXPECT_EQ(s.ReplaceText, "replacewith");
    // The window finds its method by the item's text, so each text has to lead back to its own
    // index; two equal texts would break this.
    for (int m = 0; m < kRenameMethodCount; ++m) EXPECT_EQ(RenameMethodOfText(RenameMethodItems()[m]), m);
    EXPECT_EQ(RenameMethodOfText("something else"), -1);
}

TEST(RenameRules, SequentialNumbers) {
    TAdjustRename s;
    s.BaseName = "MyPics_";
    s.AppendOriginal = true;
    // With the number at the end, the original name follows it after an underscore.
    EXPECT_EQ(SequentialBaseName(s, "D_IMG_8091", 100), "MyPics_100_D_IMG_8091");
    s.AppendOriginal = false;
    s.MinDigits = 1;
    EXPECT_EQ(SequentialBaseName(s, "x", 99), "MyPics_99");
    EXPECT_EQ(SequentialBaseName(s, "x", 100), "MyPics_100");  // grows past the minimum
    s.MinDigits = 4;
    s.NumberAtEnd = false;
    // With the number in front, 7 is padded to four digits and no underscore is put between it and
    // the base name.
    EXPECT_EQ(SequentialBaseName(s, "x", 7), "0007MyPics_");

    // The minimum-digits question.
    EXPECT_TRUE(SequenceNeedsDigitsQuestion(1, 12, 1));
    // Numbers 1 to 12 need two digits, which a minimum of 2 already gives.
    EXPECT_FALSE(SequenceNeedsDigitsQuestion(1, 12, 2));
    // 100 to 104 have three digits throughout, so they line up although the minimum is 1.
    EXPECT_FALSE(SequenceNeedsDigitsQuestion(100, 5, 1));
    const std::string text = SequenceDigitsQuestionText(1, 12, 12);
    EXPECT_NE(text.find("you have 12 files tagged"), std::string::npos);
    // The last number, 12, has two digits, and that is the value the text proposes.
    EXPECT_NE(text.find("using a value of 2 for"), std::string::npos);
}

TEST(RenameRules, CameraDateNames) {
    auto date = ParseExifDateTaken("2004:05:17 13:05:09");
    ASSERT_TRUE(date);
    EXPECT_EQ(CameraDateStem(*date, 0), "2004_05_17");
    EXPECT_EQ(CameraDateStem(*date, 1), "2004_05_17-13_05_09");
    EXPECT_FALSE(ParseExifDateTaken("2004:02:30 10:00:00"));  // no such day
    EXPECT_FALSE(ParseExifDateTaken("    :  :     :  :  "));
    EXPECT_FALSE(ParseExifDateTaken("2004:05"));

    // Three pictures of one second take _n001, _n002, _n003.
    std::set<std::string> taken;
    auto exists = [&](const std::string& p) { return taken.count(p) > 0; };
    for (const char* expected : {"2004_05_17_n001.jpg", "2004_05_17_n002.jpg", "2004_05_17_n003.jpg"}) {
        const auto name = CameraDateName("/f/", "2004_05_17", ".jpg", exists);
        ASSERT_TRUE(name);
        EXPECT_EQ(*name, expected);
        // The name is marked as taken, so the next round has to move on to the following counter.
        taken.insert("/f/" + *name);
    }
    // When all thousand suffixes are taken the file keeps its name.
    for (int i = 0; i < 1000; ++i) {
        // Fills the suffixes "000" to "999"; the three names already in the set are simply not
        // added again. "000" belongs to the counter 1000, the last one tried.
        std::string n = std::to_string(i);
        n.insert(0, 3 - n.size(), '0');
        taken.insert("/f/2004_05_17_n" + n + ".jpg");
    }
    EXPECT_FALSE(CameraDateName("/f/", "2004_05_17", ".jpg", exists));
}

TEST(RenameRules, NewNamesStayInTheirFolder) {
    for (const char* bad : {"", ".", "..", "a/b.jpg", "../x.jpg"})
        EXPECT_FALSE(IsAcceptableNewName(bad)) << bad;
    // The explicit length of 7 keeps the zero byte and what follows it; without it the string
    // would end after "a" and be acceptable.
    EXPECT_FALSE(IsAcceptableNewName(std::string("a\0b.jpg", 7)));
    // ".jpg" and "..x" pass here although they are hidden names; hiding is a matter for a
    // question, not for a refusal.
    for (const char* good : {".jpg", "a.jpg", "a b.JPG", "..x"})
        EXPECT_TRUE(IsAcceptableNewName(good)) << good;
}

TEST(ShortCutChoice, PlansAndOptionBits) {
    struct Case {
        int operation;
        std::vector<std::string> files;
        bool real, links, skip;
    };
    const Case cases[] = {
        {soMove, {"/a.jpg", "/b.jpg"}, true, false, true}, {soDrop, {"/a.jpg"}, true, false, true},
        {soCopy, {"/a.jpg"}, true, false, false},          {soMove, {"/a.jpg", "/b.LNK"}, true, true, false},
        {soDrop, {"/b.lnk"}, false, true, false},
    };
    for (const auto& c : cases) {
        // The single name is left empty because it is not read when singleFile is false.
        const TShortCutPlan plan = PlanShortCutChoice(c.operation, c.files, {}, false);
        EXPECT_EQ(plan.hasRealFiles, c.real);
        EXPECT_EQ(plan.hasShortcuts, c.links);
        EXPECT_EQ(plan.skipWindow, c.skip);
    }
    // A single file looks at the file name only.
    EXPECT_TRUE(PlanShortCutChoice(soDrop, {"/x.lnk"}, "/a.jpg", true).skipWindow);
    EXPECT_EQ(DefaultShortCutOptions, 3);
    EXPECT_EQ(ShortCutOptionsOf(0, 0), 3);
    // Shortcuts made from real files (4) with shortcuts as they are (2) give 6; the next two lines
    // are 1 | 8 and 4 | 8.
    EXPECT_EQ(ShortCutOptionsOf(1, 0), 6);
    EXPECT_EQ(ShortCutOptionsOf(0, 1), 9);
    EXPECT_EQ(ShortCutOptionsOf(1, 1), 12);
    EXPECT_EQ(ShortCutGroupsOf(soMove).realItems.size(), 1u);
    EXPECT_TRUE(ExplainRealFileChoice(soCopy, 1).needsCare);
    EXPECT_EQ(ExplainRealFileChoice(soCopy, 1).noviceHint, 97);
    EXPECT_EQ(ExplainShortcutChoice(soMove, 1).noviceHint, 98);
}

}  // namespace
