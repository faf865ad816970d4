// search_report_test.cpp — the report's line grammar, fixed blocks, row looks, thumbnail links,
// button rules, cutting, finding, and a saved report loading back as it was.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "duplicates/report/search_report.h"
#include "platform/vcl/base/atomic_file.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

// Checks the report from its line texts up, comparing exact texts, colours and row numbers, so
// that a change of wording or spacing fails here. Grammar, fixed blocks and row looks are driven
// by literal lines. Links, buttons, cutting, finding, progress and saving start from the six-line
// report that Sample builds, and the row numbers they expect count its lines from 0. Each test
// makes its own report, so the order of the tests does not matter.
TEST(ReportLines, GrammarAndFileNames) {
    struct Case {
        const char* line;
        ReportLineKind kind;
        const char* fileName;
    };
    const Case cases[] = {
        {"File: 3=7   /photos/a b.jpg", ReportLineKind::File, "/photos/a b.jpg"},
        {"   file:   12   /p/x.jpg   ", ReportLineKind::File, "/p/x.jpg"},
        {"File: 1   /p/y.jpg > 95% alike", ReportLineKind::File, "/p/y.jpg"},
        {"!Could not read /p/z.jpg", ReportLineKind::Notice, "!Could not read /p/z.jpg"},
        {": help text", ReportLineKind::Help, ": help text"},
        {"; comment", ReportLineKind::Comment, "; comment"},
        {"**** Set 1: \"IMG_0001.JPG\" 3 files", ReportLineKind::SetHeader,
         "**** Set 1: \"IMG_0001.JPG\" 3 files"},
        {"Group 4 [85%] alike", ReportLineKind::GroupHeader, "Group 4 [85%] alike"},
        {"*** Searching done", ReportLineKind::Plain, "*** Searching done"},
        {"Profile: not a file line", ReportLineKind::Plain, "Profile: not a file line"},
    };
    // The trace puts the line under test into a failure message, since the checks themselves are
    // the same for every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(KindOfReportLine(c.line), c.kind);
        EXPECT_EQ(ReportLineFileName(c.line), c.fileName);
    }
    // Round trip: the builder gives "File: 2=5   /a/b.jpg", and the parser must step over the
    // token "2=5" to get the path back.
    EXPECT_EQ(ReportLineFileName(MakeFileLine("2=5", "/a/b.jpg")), "/a/b.jpg");
    EXPECT_EQ(ReplacePathInLine("File: 2   /a/b.jpg", "/a/b.jpg", "/c/b.jpg"), "File: 2   /c/b.jpg");
    // An old path that is not in the line leaves the line as it was, so a caller need not look for
    // it first.
    EXPECT_EQ(ReplacePathInLine("File: 2   /a/b.jpg", "/x.jpg", "/c/b.jpg"), "File: 2   /a/b.jpg");
}

TEST(ReportBlocks, PreambleListsTheFoldersWithTheirMarks) {
    TStringList exclusions, inclusions;
    // The flag decides the bracketed mark: "/tmp/" gets one, while "/old/" with flag 0 is listed
    // bare.
    AddFolderEntry(exclusions, "/tmp/", kFolderWithSubFolders);
    AddFolderEntry(exclusions, "/old/", 0);
    AddFolderEntry(inclusions, "/tmp/keep/", kFolderWithSubFolders);
    TSearchReport report;
    WriteReportPreamble(report, exclusions, inclusions, true);
    const std::vector<std::string> expected = {
        ";",
        "; Please scroll down to see the results from the search...",
        ";",
        "; File types NOT included in the search: *.ICO, *.EMF, *.WMF",
        ";",
        "; Settings:Used the EXCLUSION List Below",
        ";        /tmp/ [Exclude Sub-Folders as well]",
        ";        /old/",
        "; ",
        "; Settings:Used the INCLUSION List Below",
        ";        /tmp/keep/ [Include Sub-Folders as well]",
        "; ",
    };
    EXPECT_EQ(report.Lines(), expected);
    TSearchReport without;
    WriteReportPreamble(without, exclusions, inclusions, false);
    // Without inclusions their heading, the one folder and the closing "; " fall away: 12 - 3 = 9
    // lines.
    EXPECT_EQ(without.Count(), 9u);
}

TEST(ReportBlocks, MirroredHelpAndCancel) {
    TSearchReport report;
    WriteMirroredFoldersReport(report, {});
    // With no pairs nothing is written, not even the heading.
    EXPECT_EQ(report.Count(), 0u);
    WriteMirroredFoldersReport(report, {{"/mnt/bind/", "/home/u/Pictures/"}});
    EXPECT_EQ(report.Line(2), "; MIRRORED FOLDERS IGNORED: ");
    // The first path of a pair is the ignored folder and the second, two lines further down, the
    // kept one; swapping them would tell the user the opposite.
    EXPECT_EQ(report.Line(8), ";         /mnt/bind/");
    EXPECT_EQ(report.Line(10), ";         /home/u/Pictures/");
    EXPECT_EQ(report.Line(report.Count() - 3), "; END OF MIRRORED FOLDERS LIST");
    WriteReportHelp(report);
    EXPECT_EQ(report.Lines().back(), ": *** END OF HELP ***");
    WriteCancelReport(report);
    // Cancelling replaces the report: the mirrored folders and the help written above are gone,
    // and two lines are left.
    EXPECT_EQ(report.Lines(),
              (std::vector<std::string>{";Searching was canceled!", ";No search results to display."}));
}

TEST(ReportRows, LooksOfEachKind) {
    struct Case {
        const char* line;
        bool selected, exists;
        TColor background;
        std::vector<std::pair<std::string, TColor>> runs;
    };
    // The runs joined together give the whole line again: "G [20%] x" becomes "G ", "[20%]" and "
    // x". The percentage picks the colour of its run, here red for 20, yellow for 50 and lime for
    // 99, whether or not the row is selected.
    const Case cases[] = {
        {"File: 1   /p/a.jpg", false, true, clWhite, {{"File: 1   ", clBlue}, {"/p/a.jpg", clBlack}}},
        {"File: 1   /p/a.jpg", true, true, clBlack, {{"File: 1   ", clAqua}, {"/p/a.jpg", clWhite}}},
        {"File: 1   /p/a.jpg", false, false, clWhite, {{"File: 1   ", clRed}, {"/p/a.jpg", clBlack}}},
        {"!notice", false, true, clRed, {{"!notice", clWhite}}},
        {"!notice", true, true, clBlack, {{"!notice", clRed}}},
        {": help", false, true, clBlue, {{": help", clWhite}}},
        {"; note", true, true, clBlack, {{"; note", clLime}}},
        {"**** Set \"A.JPG\" 2",
         false,
         true,
         clWhite,
         {{"**** Set ", clBlack}, {"\"A.JPG\"", clMaroon}, {" 2", clBlack}}},
        {"G [20%] x", false, true, clWhite, {{"G ", clBlack}, {"[20%]", clRed}, {" x", clBlack}}},
        {"G [50%]", false, true, clWhite, {{"G ", clBlack}, {"[50%]", clYellow}}},
        {"G [99%]", true, true, clBlack, {{"G ", clWhite}, {"[99%]", clLime}}},
        {"*** done", false, true, clWhite, {{"*** done", clBlack}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ReportRowLook look = ReportRowStyle(c.line, c.selected, c.exists);
        EXPECT_EQ(look.background, c.background);
        // An assertion that stops the case, because the loop below indexes the segments by the
        // expected count and would read past a shorter list.
        ASSERT_EQ(look.segments.size(), c.runs.size());
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(look.segments[i].text, c.runs[i].first);
            EXPECT_EQ(look.segments[i].color, c.runs[i].second);
        }
    }
    EXPECT_TRUE(ReportRowStyle("File: 1   /p/a.jpg", false, true).segments[0].fixedPitch);
    // The percentage run has a black background of its own, even on the white row of an unselected
    // line.
    EXPECT_EQ(ReportRowStyle("G [99%]", false, true).segments[1].background, clBlack);
}

// File lines stand at rows 2, 3 and 5. The comment at row 4 makes row and thumbnail numbers drift
// apart, and the header at row 1 holds a file name without being a file line.
TSearchReport Sample() {
    TSearchReport r;
    for (const char* l : {"; head", "**** Set \"A.JPG\"", "File: 1   /p/A.JPG", "File: 2   /q/A.JPG", "; gap",
                          "File: 3   /r/b.jpg"})
        r.AddReportLine(l);
    return r;
}

TEST(ReportActions, LinksAndButtons) {
    const TSearchReport r = Sample();
    const ThumbnailLinks links = LinkThumbnails(r);
    EXPECT_EQ(links.files, (std::vector<std::string>{"/p/A.JPG", "/q/A.JPG", "/r/b.jpg"}));
    // The two tables are inverse to each other: row 5 gives thumbnail 2, and thumbnail 2 gives row
    // 5. Rows without a file give -1.
    EXPECT_EQ(links.lineToThumbnail, (std::vector<int>{-1, -1, 0, 1, -1, 2}));
    EXPECT_EQ(links.thumbnailToLine, (std::vector<int>{2, 3, 5}));

    // "/r/b.jpg" is left out, so row 5 plays a file that is gone.
    const std::set<std::string> existing{"/p/A.JPG", "/q/A.JPG"};
    auto exists = [&](const std::string& p) { return existing.count(p) != 0; };
    struct Case {
        std::vector<int> rows;
        bool single, compare;
    };
    const Case cases[] = {
        {{2}, true, false},  {{5}, false, false},  // its file was deleted
        {{1}, false, false}, {{2, 3}, false, true}, {{1, 2}, false, false}, {{2, 3, 5}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rows));
        const ReportButtons b = ReportButtonStates(r, c.rows, exists);
        EXPECT_EQ(b.singleFile, c.single);
        EXPECT_EQ(b.compare, c.compare);
        // Cutting depends on the report having lines, not on what is selected.
        EXPECT_TRUE(b.cut);
    }
    EXPECT_FALSE(ReportButtonStates(TSearchReport{}, {}, exists).cut);
}

TEST(ReportActions, CutAndFind) {
    TSearchReport r = Sample();
    EXPECT_EQ(r.Find("a.jpg", -1, true), 1);  // letters compared without case
    // The start row itself is not searched, so starting from the hit at row 1 moves on to row 2.
    EXPECT_EQ(r.Find("a.jpg", 1, true), 2);
    EXPECT_EQ(r.Find("a.jpg", 2, false), 1);
    // Upwards from the end, row 5 is passed over because "b.jpg" does not hold "a.jpg"; row 3 is
    // the first hit.
    EXPECT_EQ(r.Find("a.jpg", -1, false), 3);
    EXPECT_EQ(r.Find("nothing", 0, true), -1);
    // Row 3 is given twice but removed once. The answer is the lowest removed position, 2, where
    // "; gap" now stands.
    EXPECT_EQ(r.CutLines({3, 2, 3}), 2);
    EXPECT_EQ(r.Lines(),
              (std::vector<std::string>{"; head", "**** Set \"A.JPG\"", "; gap", "File: 3   /r/b.jpg"}));
    EXPECT_EQ(r.CutLines({3}), 2);  // the last row went: the new last row
    EXPECT_EQ(r.CutLines({0, 1, 2}), -1);
    EXPECT_EQ(LinkThumbnails(r).files.size(), 0u);
}

// The long passes show where they are, but at most once per 150 ms of the tick counter: the
// fake counter moves `step` milliseconds each time it is read.
TEST(ReportActions, PassesShowTheirProgressAtMostEvery150Ms) {
    enum class Pass { Links, Cut, FindDown, FindUp };
    struct Case {
        const char* name;
        Pass pass;
        std::uint32_t step;
        std::vector<std::string> shown;
    };
    // With a step of 75 the pass starts at 1000, reads 1075 at the first row (too early) and 1150
    // at the second, which shows 5 rows left; then every other row shows. A step of 10 gives only
    // 60 ms over six rows, so nothing is shown.
    const Case cases[] = {
        {"no time passes", Pass::Links, 0, {}},
        {"strip list",
         Pass::Links,
         75,
         {"Loading thumbnails list: [5)", "Loading thumbnails list: [3)", "Loading thumbnails list: [1)"}},
        {"cutting",
         Pass::Cut,
         150,
         {"Removing lines from report list [4]", "Removing lines from report list [3]",
          "Removing lines from report list [1]"}},
        {"finding down",
         Pass::FindDown,
         75,
         {"FINDing text in results window [5 ]...", "FINDing text in results window [3 ]...",
          "FINDing text in results window [1 ]..."}},
        {"finding up",
         Pass::FindUp,
         75,
         {"FINDing text in results window [5 ]...", "FINDing text in results window [3 ]...",
          "FINDing text in results window [1 ]..."}},
        {"a fast find", Pass::FindDown, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchReport r = Sample();
        std::vector<std::string> shown;
        std::uint32_t now = 1000;
        TReportProgress progress;
        progress.Status = [&](const std::string& text) { shown.push_back(text); };
        // The exchange hands out the old value and then moves the counter, so the first reading is
        // 1000.
        progress.Ticks = [&] { return std::exchange(now, now + c.step); };
        switch (c.pass) {
            case Pass::Links:
                EXPECT_EQ(LinkThumbnails(r, progress).files.size(), 3u);
                break;
            case Pass::Cut:
                // The rows are given unsorted; the expected texts prove that they are cut as 4, 3,
                // 1, so that a removal never shifts a row still to be cut.
                EXPECT_EQ(r.CutLines({4, 1, 3}, progress), 1);
                EXPECT_EQ(r.Count(), 3u);
                break;
            case Pass::FindDown:
                // The text must be absent: a hit would end the pass early and shorten the list of
                // texts.
                EXPECT_EQ(r.Find("nothing", -1, true, progress), -1);
                break;
            case Pass::FindUp:
                EXPECT_EQ(r.Find("nothing", -1, false, progress), -1);
                break;
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(ReportActions, SavedReportLoadsBackTheSame) {
    testing_support::TempDir dir;
    const TSearchReport r = Sample();
    ASSERT_TRUE(r.SaveToFile(dir / kReportFileName));
    TSearchReport loaded;
    // This line must be gone after loading, which replaces the report and does not append to it.
    loaded.AddReportLine("stale");
    ASSERT_TRUE(loaded.LoadFromFile(dir / kReportFileName));
    EXPECT_EQ(loaded.Lines(), r.Lines());
    EXPECT_EQ(LinkThumbnails(loaded).files, LinkThumbnails(r).files);
    {
        // The block limits the forced write failure to this one save.
        ReplaceFaultScope fault(ReplaceStep::Write);
        EXPECT_FALSE(r.SaveToFile(dir / "other.txt"));
    }
    EXPECT_FALSE(loaded.LoadFromFile(dir / "missing.txt"));
    // A failed open still empties the report, so the lines loaded before are not kept.
    EXPECT_EQ(loaded.Count(), 0u);
}

TEST(ReportActions, CompareTexts) {
    EXPECT_EQ(CompareResultTexts(0).caption, "Files are DUPLICATES...");
    EXPECT_EQ(CompareResultTexts(11).shortText, "Files have DIFFERENT SIZES.");
    EXPECT_EQ(CompareResultTexts(12).shortText, "Files have DIFFERENT DATA.");
    EXPECT_EQ(CompareResultTexts(13).shortText, "First file can't be found.");
    EXPECT_EQ(CompareResultTexts(14).longText, "Files DO NOT compare. They are different!");
}

}  // namespace
}  // namespace duplicates
