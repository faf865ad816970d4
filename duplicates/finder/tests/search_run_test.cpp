// search_run_test.cpp — a run of each method over a temporary tree with scripted answers: the
// report head and tail, the count messages, "Twinseek, cleanup..." opening the clean-up, a missing
// specific folder (no scan, no count message), and the close warning with injected times.
#include <gtest/gtest.h>

#include <filesystem>

#include "duplicates/exclusions/search_exclusions.h"
#include "duplicates/finder/search_run.h"
#include "duplicates/search/tests/search_fixture.h"

namespace duplicates {
namespace {

using search_test::Palette;
using search_test::WriteBmp;

// Drives whole runs over a small picture tree with recording fakes in the ports. A test sets
// options and scripted answers, calls Run, and then checks the result together with what was
// asked, shown and reported. The fakes write into the fixture's own members, so one run's records
// stay until a test clears them.
struct SearchRun : ::testing::Test {
    testing_support::TempDir dir;
    TSearchReport report;
    TSearchRunPorts ports;
    TSearchOptions options;
    TSearchRunRequest request;
    database::TNotesDatabase noDatabase;
    std::vector<std::string> asked, messages, phases;
    std::vector<int> answers;  // scripted ShowMultiAsk answers, in order (none left: the last button)
    std::vector<std::vector<std::string>> cleanups;
    bool cancel = false;
    std::uint32_t clock = 0;

    void SetUp() override {
        // Program-wide, so TearDown clears it again. ICO is listed as supported, so the icon in
        // the tree has to be left out by the search itself.
        core::SupportedImageExtensions = "*.BMP;*.ICO;*.JPG;*.MOV;";
        ports.Report = &report;
        // Answers count from 1, so the number of buttons stands for the last one. An answer is
        // used up when given, and the caption is recorded even when no answer is scripted.
        ports.Prompts.ShowMultiAsk = [this](const std::string& caption, const std::string&,
                                            const std::string&, int,
                                            const std::vector<std::string>& buttons) {
            asked.push_back(caption);
            if (answers.empty()) return static_cast<int>(buttons.size());
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        ports.Prompts.ShowMessage = [this](const std::string& text, int) { messages.push_back(text); };
        ports.Progress.Show = [this](const std::string& caption, const std::string&) {
            phases.push_back(caption);
        };
        ports.Progress.CancelFlag = &cancel;
        // Time moves by 200 milliseconds per call and otherwise stands still, so elapsed time does
        // not depend on the speed of the machine.
        ports.Progress.Ticks = [this] { return clock += 200; };
        // Leaves both lists empty. Without this the run would load the stored exclusions or the
        // defaults, and the results would depend on them.
        ports.LoadExclusions = [](bool, TStrings&, TStrings&) {};
        ports.NowText = [] { return "12/17/2026 10:00:00am"; };
        // Derived from the same clock: a date-time counts days, and a day has 86400000
        // milliseconds. End can be later than Start only because Ticks is called in between.
        ports.Now = [this] { return 46000.0 + clock / 86400000.0; };
        ports.Fingerprint.Database = &noDatabase;
        // Both folders lie beside "photos" and not in it, so what a search writes there is not
        // found by its own scan.
        ports.Fingerprint.SettingsFolder = dir.MakeDir("settings");
        ports.Fingerprint.TempFolder = dir.MakeDir("temp");
        // Records the files offered and claims to have cleaned up without touching them, which is
        // what sets CleanedUp in the result.
        ports.ExactCleanup = [this](std::vector<std::string>& files, const std::vector<int>&,
                                    const std::vector<std::int64_t>&) {
            cleanups.push_back(files);
            return true;
        };
        // The test bitmaps carry no EXIF block and are smaller than 640x480. With either filter
        // on, an exact search would leave out the whole tree.
        options.ExactExif = options.ExactLarge = false;
        request.CurrentFolder = dir.MakeDir("photos");
        for (const char* d : {"photos/a", "photos/b", "photos/c"}) dir.MakeDir(d);
        // Equal seeds give equal pictures: one.bmp is there twice under the same name, and
        // dark.bmp is two.bmp at 80 percent. The first pair suits the exact search, the second
        // takes the search by appearance.
        WriteBmp(dir / "photos/a/one.bmp", Palette{.seed = 1});
        WriteBmp(dir / "photos/b/one.bmp", Palette{.seed = 1});
        WriteBmp(dir / "photos/b/two.bmp", Palette{.seed = 2});
        WriteBmp(dir / "photos/c/dark.bmp", Palette{.seed = 2, .percent = 80});
        dir.Write("photos/c/icon.ico", "x");
        // The files are written one after the other, so their times could differ. One common time
        // lets the quick methods tell the bitmaps apart by name and size alone.
        for (const char* f :
             {"photos/a/one.bmp", "photos/b/one.bmp", "photos/b/two.bmp", "photos/c/dark.bmp"})
            testing_support::SetModificationTime(dir / f, 1200000000);
    }
    void TearDown() override {
        core::SupportedImageExtensions.clear();
        // An answer left over means that a question the test counted on was never asked.
        EXPECT_TRUE(answers.empty());
    }
    TSearchRunResult Run(TSearchHow how) {
        // RunDuplicateSearch takes the options by reference and may change them, so a test that
        // runs more than once sets again what it depends on.
        options.How = how;
        return RunDuplicateSearch(request, options, ports);
    }
    bool Has(const std::string& line) const {
        return std::find(report.Lines().begin(), report.Lines().end(), line) != report.Lines().end();
    }
};

TEST_F(SearchRun, NameDateAndSizeFindsTheSameNameOnly) {
    const TSearchRunResult r = Run(TSearchHow::NameDateSize);
    // The two one.bmp. The other two bitmaps share their date and size but not their name. The
    // quick methods count files, so one pair gives 2.
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(report.Line(0), "*** Search Start:\"12/17/2026 10:00:00am\" ***");
    EXPECT_EQ(report.Line(1), "*** Searching Current Folder   (" + request.CurrentFolder + ")");
    EXPECT_EQ(report.Line(2), "*** Searching Sub Folders TURNED ON.");
    EXPECT_EQ(report.Line(3), "*** Searching by: Name/Date/Time/Size Duplicates (Quick)");
    EXPECT_EQ(report.Lines().back(), "*** END OF SEARCH RESULTS \"12/17/2026 10:00:00am\" ***");
    EXPECT_EQ(messages, std::vector<std::string>{"There are 2 duplicates found."});
    // A quick search shows just the collection phase; the appearance search below adds a second
    // one for the comparison.
    EXPECT_EQ(phases, std::vector<std::string>{"Searching for file info..."});
    EXPECT_GT(r.End, r.Start);
}

TEST_F(SearchRun, DateAndSizeWarnsFirstAndFindsTheSameSizes) {
    const TSearchRunResult r = Run(TSearchHow::DateSize);
    EXPECT_EQ(r.Count, 4);  // all four bitmaps have one size and one date
    // The warning has to come before the count, so the position of the messages is checked as well
    // as their text.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Since you have selected to match on Date, Time and Size", 0), 0u);
    EXPECT_EQ(messages[1], "There are 4 duplicates found.");
    for (const std::string& f : r.ResultFiles) EXPECT_EQ(f.find(".ico"), std::string::npos);
}

TEST_F(SearchRun, AppearanceFindsTheDarkerCopy) {
    const TSearchRunResult r = Run(TSearchHow::Appearance);
    EXPECT_EQ(r.Count, 2);  // one.bmp twice; two.bmp with its darker copy
    EXPECT_EQ(phases,
              (std::vector<std::string>{"Searching for file info...", "Searching for duplicate images..."}));
    // Calling back() on an empty vector is undefined, hence the ASSERT. Only the last message is
    // compared, which leaves room for others before the count.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "There are 2 duplicates found.");
}

TEST_F(SearchRun, ExactCopiesOfferTheCleanUp) {
    // Picks the first button. Count is 1 because an exact search counts groups, while the clean-up
    // receives the two files of that group.
    answers = {1};  // "+&Twinseek / Clean-Up Wizard"
    const TSearchRunResult r = Run(TSearchHow::ExactCopies);
    EXPECT_EQ(r.Count, 1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Twinseek, cleanup...");
    ASSERT_EQ(cleanups.size(), 1u);
    EXPECT_EQ(cleanups[0].size(), 2u);
    EXPECT_TRUE(r.CleanedUp);
}

TEST_F(SearchRun, ManualCleanUpOpensNoCleanUpWindow) {
    // Picks the second button. That the question was put at all is proved by TearDown, which finds
    // the answer used up.
    answers = {2};
    const TSearchRunResult r = Run(TSearchHow::ExactCopies);
    EXPECT_TRUE(cleanups.empty());
    EXPECT_FALSE(r.CleanedUp);
}

TEST_F(SearchRun, NoDuplicatesSaysSo) {
    // This folder holds one bitmap and the icon, so there is nothing to form a pair with.
    request.CurrentFolder = dir / "photos/c/";
    Run(TSearchHow::NameDateSize);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Your search options resulted in no duplicates found.", 0), 0u);
}

TEST_F(SearchRun, FilesTheFiltersLeftOutAreCountedNotPassedOffAsNoDuplicates) {
    struct Case {
        const char* label;
        bool exif, large, excludeB;
        const char* said;  // the result box's "not compared" line
    };
    const Case cases[] = {
        {"the window's defaults", true, true, false,
         "4 files were not compared: 4 have no EXIF information."},
        {"size only", false, true, false, "4 files were not compared: 4 are smaller than 640\u00d7480."},
        {"an excluded folder", false, true, true,
         "4 files were not compared: 2 are smaller than 640\u00d7480, 2 lie below an excluded folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Messages and report outlive a run, so both are emptied to judge a case by its own
        // output.
        messages.clear();
        report.ClearReport();
        options.ExactExif = c.exif;
        options.ExactLarge = c.large;
        options.UseExclusions = c.excludeB;
        const std::string excluded = dir / "photos/b/";
        // Refers to this round's case and path by reference, so the function may be called only
        // within the same round; the next one replaces it.
        ports.LoadExclusions = [&](bool, TStrings& exclusions, TStrings&) {
            if (c.excludeB) AddFolderEntry(exclusions, excluded, kFolderWithSubFolders);
        };
        const TSearchRunResult r = Run(TSearchHow::ExactCopies);
        EXPECT_EQ(r.Count, 0);
        ASSERT_EQ(messages.size(), 1u);
        // The wording differs from the plain "no duplicates found" message, which would wrongly
        // suggest that the files had been compared.
        EXPECT_EQ(messages[0].rfind("No duplicates were found among the files that were compared.", 0), 0u)
            << messages[0];
        EXPECT_NE(messages[0].find(c.said), std::string::npos) << messages[0];
        EXPECT_TRUE(Has(std::string("*** ") + c.said));
    }
    // With nothing left out the text is empty, and for a single file the noun and both verbs turn
    // singular.
    EXPECT_EQ(NotComparedText(0, 0, 0), "");
    EXPECT_EQ(NotComparedText(1, 0, 0), "1 file was not compared: 1 lies below an excluded folder.");
}

TEST_F(SearchRun, AMissingSpecificFolderScansNothingAndCountsNothing) {
    options.Where = TSearchScope::SpecificFolder;
    options.CustomFolder = dir / "nowhere";
    const TSearchRunResult r = Run(TSearchHow::NameDateSize);
    EXPECT_TRUE(r.CustomFolderMissing);
    // A missing folder counts as a cancelled run too, so code that looks at Cancelled alone cannot
    // tell the two apart.
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(messages, std::vector<std::string>{kMissingCustomFolderText});
    EXPECT_TRUE(Has(";Searching was canceled!"));
}

TEST_F(SearchRun, MirroredFoldersAreReportedInTheTail) {
    std::filesystem::create_directory_symlink(dir / "photos/a", dir / "photos/link");
    options.Where = TSearchScope::SpecificDrives;
    options.Drives = {dir / "photos/a", dir / "photos/link"};
    // Empty tables and a ready drive keep the mounts of the machine out of the result.
    ports.System.Drives = [] { return std::vector<os::Drive>{}; };
    ports.System.Mounts = [] { return std::vector<os::MountEntry>{}; };
    ports.System.DriveNotReady = [](const std::string&) { return false; };
    Run(TSearchHow::NameDateSize);
    EXPECT_TRUE(Has("; MIRRORED FOLDERS IGNORED: "));
    // The slash operator binds tighter than plus, so the path is joined first and then put behind
    // the prefix. The link is the folder reported as ignored; the real folder is the one searched.
    EXPECT_TRUE(Has(";         " + dir / "photos/link/"));
}

TEST(CloseWarning, AfterLongSearchesButExactOnes) {
    struct Case {
        double minutes;
        TSearchHow how;
        int warn;
    };
    // Rounding comes before the comparison with 10: 10.4 becomes 10 and gives no warning, 10.6
    // becomes 11 and does. The second row has the length for a warning, but an exact search gets
    // none.
    const Case cases[] = {{12, TSearchHow::Appearance, 12},
                          {12, TSearchHow::ExactCopies, 0},
                          {10.4, TSearchHow::NameDateSize, 0},
                          {10.6, TSearchHow::DateSize, 11},
                          {0, TSearchHow::Appearance, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        const TDateTime start = 46000.5;
        // Dates count days, so minutes are divided by 24 * 60; 12 minutes are about 0.0083. The
        // sum near 46000 is not exact in a double, which the rounding to whole minutes absorbs.
        EXPECT_EQ(CloseWarningMinutes(start, start + c.minutes / (24 * 60), c.how), c.warn);
    }
    EXPECT_EQ(CloseWarningTexts(12).shortText.rfind("The last search took 12 minutes.", 0), 0u);
}

}  // namespace
}  // namespace duplicates
