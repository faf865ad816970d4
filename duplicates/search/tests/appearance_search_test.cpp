// appearance_search_test.cpp — the appearance search over generated block pictures whose look-alike
// groups are known: the search flags, 10 and 11 members, tagged mode, the ranking with its percent
// texts and the report lines, the start prompts, stored fingerprints, the pair file's failure and
// a cancel in the comparison pass.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/services/file_kinds.h"
#include "database/engine/shared_notes_database.h"
#include "duplicates/search/match_groups.h"
#include "duplicates/search/tests/search_fixture.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/inifiles.h"

using namespace duplicates;
using namespace search_test;

namespace {

struct Appearance : SearchTest {};

TEST_F(Appearance, FlagsDecideWhichCopiesMatch) {
    struct Case {
        const char* what;
        Palette copy;
        int size;
        bool turned;
        TFingerprintFlags flags;
        bool grouped;
    };
    const Palette base{};
    const Case cases[] = {
        {"identical", base, 400, false, {}, true},
        {"resized", base, 200, false, {}, true},
        {"darker, brightness on", {.percent = 65}, 400, false, {.Brightness = true}, true},
        {"darker, brightness off", {.percent = 65}, 400, false, {}, false},
        {"grey, wrong colouring on", {.grey = true}, 400, false, {.Grey = true}, true},
        {"grey, wrong colouring off", {.grey = true}, 400, false, {.Brightness = true}, false},
        {"turned, only rotated", base, 400, true, {.RotatedOnly = true}, true},
        {"turned, plain", base, 400, true, {}, false},
        {"identical, only rotated", base, 400, false, {.RotatedOnly = true}, false},
        {"another picture", {.seed = 3}, 400, false, {.Brightness = true, .Grey = true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.clear();
        const std::string folder = dir.MakeDir(c.what);
        Add(WriteBmp(folder + "/a.bmp", base));
        Add(WriteBmp(folder + "/b.bmp", c.copy, c.size, c.size, c.turned));
        options.Flags = c.flags;
        const auto r = Search();
        EXPECT_EQ(r.GroupCount, c.grouped ? 1 : 0);
        EXPECT_EQ(r.ResultFiles.size(), c.grouped ? 2u : 0u);
    }
}

TEST_F(Appearance, TenMembersStayOneMainGroupElevenAreRegrouped) {
    for (const int members : {10, 11}) {
        SCOPED_TRACE(members);
        files.clear();
        const std::string folder = dir.MakeDir("g" + std::to_string(members));
        for (int i = 0; i < members; ++i) Add(WriteBmp(folder + "/m" + std::to_string(i) + ".bmp", {}));
        Add(WriteBmp(folder + "/other.bmp", {.seed = 5}));
        const auto r = Search();
        ASSERT_EQ(r.GroupCount, 1);
        ASSERT_EQ(r.ResultFiles.size(), std::size_t(members));
        const auto results = ResultLines(r);
        ASSERT_FALSE(results.empty());
        if (members == 10)
            EXPECT_EQ(results[0], "  [100%] Group [MAIN]:1 Of Possible Matching Images ****");
        else
            EXPECT_EQ(results[0],
                      "  [100%] Group [SUB]:1 Sub-Level of Main Group 1 [Refined group matching "
                      "because of long list of matches in a Main-Group Match List");
    }
}

TEST_F(Appearance, RankingPercentTextsAndReportLines) {
    // Group 1: a picture, its copy and a copy tinted by 6 in red (kind 1, sum 6 a cell); group 2: a
    // second picture and its half-size copy (sum 0). The better group 2 comes first.
    Add(WriteBmp(dir / "a.bmp", {}));
    Add(WriteBmp(dir / "a_copy.bmp", {}));
    Add(WriteBmp(dir / "a_tint.bmp", {.redShift = 6}));
    Add(WriteBmp(dir / "b.bmp", {.seed = 2}));
    Add(WriteBmp(dir / "b_small.bmp", {.seed = 2}, 200, 200));
    for (int i = 0; i < 5; ++i)
        Add(WriteBmp(dir / ("single" + std::to_string(i) + ".bmp"), {.seed = 10 + 3 * i}));
    Add(dir.Write("notes.txt", "no picture"));
    Add(WriteBmp(dir / "tiny.bmp", {}, 64, 64));  // 64 pixels a side: always left out
    options.Flags = {.Brightness = true};
    const auto r = Search();
    ASSERT_EQ(r.GroupCount, 2);
    // The tinted member's best is 64 x 6 weighted x 70 div 100 = 268; the group's (0 + 0 + 268) div 3.
    const std::string q1 = QualityPercentText(268 / 3);
    EXPECT_EQ(q1, "[94%]");
    const std::vector<std::string> expected = {
        "  [100%] Group [MAIN]:2 Of Possible Matching Images ****",
        "     File: 4=5  " + dir / "b.bmp",
        "     File: 5=4  " + dir / "b_small.bmp",
        "  " + q1 + " Group [MAIN]:1 Of Possible Matching Images ****",
        // Ring order: the tinted copy joined the ring right after a.
        "     File: 1=2  " + dir / "a.bmp",
        "     File: 3=1  " + dir / "a_tint.bmp",
        "     File: 2=1  " + dir / "a_copy.bmp",
    };
    EXPECT_EQ(ResultLines(r), expected);
    // Before the results: the preamble, the settings and the count.
    const std::vector<std::string> head(lines.begin(), lines.begin() + r.ResultsStart);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "<preamble>", "; Settings: Close Match", "; Settings: Include Lighter/Darker Photos",
                        "; Settings: EXCLUDE SMALLER images (less than 64x64) in the search", "; ",
                        "*** There are 2 Matching GROUPS in the list."}));
    EXPECT_EQ(r.ResultLineNumbers, (std::vector<int>{2, 2, 1, 1, 1}));
    ASSERT_EQ(r.ResultSizes.size(), 5u);
    EXPECT_GT(r.ResultSizes[0], 400 * 400 * 3);
    EXPECT_NE(r.ResultDates[0], -1);
    EXPECT_EQ(r.RecoverableBytes, 0);  // only the exact search counts it
    EXPECT_EQ(r.FailedCount, 0);
    EXPECT_EQ(r.ResultsEnd, static_cast<int>(lines.size()));  // no lists after the results
}

TEST_F(Appearance, TaggedModeComparesOnlyAgainstTaggedFiles) {
    Add(WriteBmp(dir / "u1.bmp", {}));
    Add(WriteBmp(dir / "u2.bmp", {}));
    Add(WriteBmp(dir / "t.bmp", {.seed = 4}), true);
    Add(WriteBmp(dir / "u3.bmp", {.seed = 4}));
    options.CompareTagged = true;
    const auto r = Search();
    // u1 and u2 look alike but are never each other's candidates.
    EXPECT_EQ(Groups(r), (std::vector<std::vector<std::string>>{{"t.bmp", "u3.bmp"}}));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "; Settings: Compare only TAGGED images against the rest of the images"),
              lines.end());
}

TEST_F(Appearance, ExcludedFoldersTakeNoPartUnlessTagged) {
    const std::string skip = dir.MakeDir("skip");
    Add(WriteBmp(dir / "a.bmp", {}));
    Add(WriteBmp(skip + "/a2.bmp", {}));
    Add(WriteBmp(dir / "b.bmp", {.seed = 6}));
    Add(WriteBmp(skip + "/b2.bmp", {.seed = 6}), true);
    exclusions.AddTag(skip + "/", 0);
    options.UseExclusions = true;
    options.CompareTagged = true;
    EXPECT_EQ(Groups(Search()), (std::vector<std::vector<std::string>>{{"b.bmp", "b2.bmp"}}));
    options.UseExclusions = false;
    options.CompareTagged = false;
    EXPECT_EQ(Search().GroupCount, 2);
}

TEST_F(Appearance, DamagedAndTooLargePicturesAreListed) {
    Add(WriteBmp(dir / "a.bmp", {}));
    Add(dir.Write("broken.png", "not a picture at all"));
    Add(WriteBmp(dir / "b.bmp", {}));
    const auto r = Search();
    EXPECT_EQ(r.GroupCount, 1);
    EXPECT_EQ(r.FailedCount, 1);
    const std::vector<std::string> tail(lines.begin() + r.ResultsEnd, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "; ", "; List Of files SKIPPED since they are corrupted or couldn't be loaded.",
                        ";           " + dir / "broken.png", "; "}));
}

TEST_F(Appearance, NothingFingerprintedCountsNoGroups) {
    Add(dir.Write("a.txt", "x"));
    Add(WriteBmp(dir / "tiny.bmp", {}, 40, 40));
    const auto r = Search();
    EXPECT_EQ(r.GroupCount, 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "*** There are 0 Matching GROUPS in the list."),
              lines.end());
}

TEST_F(Appearance, UnwritableTempFolderGivesTheErrorBoxAndNoGroups) {
    Add(WriteBmp(dir / "a.bmp", {}));
    Add(WriteBmp(dir / "b.bmp", {}));
    // A folder below a plain file can never take a file, whoever runs the test.
    ports.TempFolder = dir.Write("plain", "x") + "/temp/";
    const auto r = Search();
    EXPECT_TRUE(r.Aborted);
    EXPECT_EQ(r.GroupCount, 0);
    EXPECT_TRUE(r.ResultFiles.empty());
    EXPECT_EQ(messages, (std::vector<std::string>{kTempFileErrorText}));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("%]") != std::string::npos; }),
              0);
}

TEST_F(Appearance, CancelInTheComparisonPassLeavesTheCancelLines) {
    Add(WriteBmp(dir / "a.bmp", {}));
    Add(WriteBmp(dir / "b.bmp", {}));
    ports.SetButtonCaption = [this](const std::string& caption) {
        if (caption == "Stop Comparing Images...") cancel = true;
    };
    const auto r = Search();
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.GroupCount, 0);
    EXPECT_EQ(lines,
              (std::vector<std::string>{";Searching was canceled!", ";No search results to display."}));
    // The pair file is gone with the search.
    TStringList listing;
    core::AddFolderFilesToList(ports.TempFolder, listing, false, false);
    EXPECT_EQ(listing.Count(), 0);
}

TEST_F(Appearance, CompactionPromptAndLastUpdated) {
    const std::string ini = ports.SettingsFolder + "/Tolvaro.ini";
    struct Case {
        double compressedDaysAgo;  // 0: never
        double updatedDaysAgo;     // 0: never
        bool prompt;
    };
    const Case cases[] = {{40, 0, true}, {20, 90, false}, {0, 40, true}, {0, 20, false}, {0, 0, false}};
    Add(WriteBmp(dir / "a.bmp", {}));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.compressedDaysAgo) + " " + std::to_string(c.updatedDaysAgo));
        std::remove(ini.c_str());
        {
            TIniFile settings(ini);
            if (c.compressedDaysAgo)
                settings.WriteFloat("DataBase", "LastCompressed", Now() - c.compressedDaysAgo);
            if (c.updatedDaysAgo) settings.WriteFloat("DataBase", "LastUpdated", Now() - c.updatedDaysAgo);
        }
        asked.clear();
        std::vector<bool> maintenance;
        ports.RunDatabaseMaintenance = [&](bool compact, const std::string&) {
            maintenance.push_back(compact);
        };
        ports.ShowMultiAsk = [&](const std::string& caption, const std::string&, const std::string&, int,
                                 const std::vector<std::string>& buttons) {
            asked.push_back(caption);
            EXPECT_EQ(buttons, (std::vector<std::string>{"+&Yes: Compact Now", "-&No: Compact later"}));
            return 1;
        };
        Search();
        EXPECT_EQ(asked.size(), c.prompt ? 1u : 0u);
        EXPECT_EQ(maintenance, c.prompt ? std::vector<bool>{true} : std::vector<bool>{});
        const TIniFile settings(ini);
        EXPECT_NEAR(settings.ReadFloat("DataBase", "LastUpdated", 0), Now(), 0.01);
    }
}

TEST_F(Appearance, DatabaseTurnedOffWarnsAndSearchesOn) {
    database::NotesDatabaseDisabled = true;
    ports.Database = nullptr;
    Add(WriteBmp(dir / "a.bmp", {}));
    Add(WriteBmp(dir / "b.bmp", {}));
    const auto r = Search();
    database::NotesDatabaseDisabled = false;
    EXPECT_EQ(asked, (std::vector<std::string>{"Database turned off..."}));
    EXPECT_EQ(r.GroupCount, 1);
}

TEST_F(Appearance, StoredFingerprintsAreNotDecodedAgain) {
    database::DatabasePath = dir.MakeDir("db") + "/QX_Database";
    database::TNotesDatabaseUse use;
    database::OpenNotesDatabase(use);
    ASSERT_TRUE(database::SharedNotesDatabase().Open);
    ports.Database = &database::SharedNotesDatabase();
    int decodes = 0;
    const TFingerprintSources direct = DirectFingerprintSources();
    ports.Sources = direct;
    ports.Sources.RenderCell = [&](const std::string& f, int w, int h, TReducedPicture& out) {
        ++decodes;
        return direct.RenderCell(f, w, h, out);
    };
    Add(WriteBmp(dir / "a.bmp", {}));
    Add(WriteBmp(dir / "b.bmp", {}));
    EXPECT_EQ(Search().GroupCount, 1);
    EXPECT_EQ(decodes, 2);
    EXPECT_EQ(Search().GroupCount, 1);
    EXPECT_EQ(decodes, 2);
    // A changed file is decoded again.
    WriteBmp(dir / "b.bmp", {.seed = 1});
    testing_support::SetModificationTime(dir / "b.bmp", std::time(nullptr) - 7200);
    EXPECT_EQ(Search().GroupCount, 0);
    EXPECT_EQ(decodes, 3);
    database::ReleaseNotesDatabase(use);
    database::CloseSharedNotesDatabase();
    database::DatabasePath = "KVNOTES";
}

}  // namespace

namespace {

// The look-alike class of a ground-truth file: its name up to the first "-" or ".".
std::string TruthClass(const std::string& name) {
    return name.substr(0, name.find_first_of("-."));
}
bool Turned(const std::string& name) {
    return name.find("-turn") != std::string::npos;
}

struct PairCounts {
    int reported = 0, correct = 0;  // pairs within the groups, and those the truth wants
    int wanted = 0, found = 0;      // what recall counts, and how much of it was found
    double Precision() const { return reported ? double(correct) / reported : 1.0; }
    double Recall() const { return wanted ? double(found) / wanted : 1.0; }
};

// The truth wants every two unturned pictures of a class together in the plain search; in the
// rotated-only search every pair of a group must be a turned picture with an unturned one of its
// class, and recall counts the turned pictures found with one of their originals (two originals
// match each other unturned, so no group may hold two).
PairCounts CountPairs(const std::vector<std::vector<std::string>>& groups,
                      const std::vector<std::string>& names, bool rotatedOnly) {
    const auto wanted = [rotatedOnly](const std::string& a, const std::string& b) {
        if (TruthClass(a) != TruthClass(b)) return false;
        return rotatedOnly ? Turned(a) != Turned(b) : !Turned(a) && !Turned(b);
    };
    PairCounts c;
    if (rotatedOnly) {
        for (const std::string& n : names) c.wanted += Turned(n);
    } else {
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j) c.wanted += wanted(names[i], names[j]);
    }
    for (const auto& g : groups) {
        for (std::size_t i = 0; i < g.size(); ++i)
            for (std::size_t j = i + 1; j < g.size(); ++j) {
                ++c.reported;
                c.correct += wanted(g[i], g[j]);
            }
        if (rotatedOnly)
            for (const std::string& t : g)
                c.found += Turned(t) && std::any_of(g.begin(), g.end(), [&](const std::string& o) {
                               return !Turned(o) && TruthClass(o) == TruthClass(t);
                           });
    }
    if (!rotatedOnly) c.found = c.correct;
    return c;
}

}  // namespace

// A ground-truth folder: photo-like pictures (plasma fractals) with an exact copy, a re-encoded,
// a half-size, a cropped, a turned and a BMP copy each, and four near-but-different grey textures
// (bricks, a grey plasma, noise, a soft plasma) with a true copy each. Groups hold true matches
// only, the two even textures aside, and the rotated-only search reports only turned copies with
// an original. Precision and recall are printed.
TEST_F(Appearance, AGroundTruthFolderGivesOnlyTrueGroups) {
    const std::string folder = dir.MakeDir("truth") + "/";
    std::vector<std::vector<std::string>> makes;
    for (int s = 1; s <= 4; ++s) {
        const std::string p = folder + "p" + std::to_string(s);
        makes.push_back({"-seed", std::to_string(s), "-size", "320x240", "plasma:fractal", "-blur", "0x2",
                         "-quality", "92", p + ".jpg"});
        makes.push_back({p + ".jpg", p + "-copy.jpg"});
        makes.push_back({p + ".jpg", "-quality", "60", p + "-q60.jpg"});
        makes.push_back({p + ".jpg", "-resize", "50%", p + "-half.jpg"});
        makes.push_back(
            {p + ".jpg", "-gravity", "center", "-crop", "92%x92%+0+0", "+repage", p + "-crop.jpg"});
        makes.push_back({p + ".jpg", "-rotate", "90", p + "-turn.jpg"});
        makes.push_back({p + ".jpg", "BMP3:" + p + "-copy.bmp"});
    }
    const std::vector<std::vector<std::string>> textures = {
        {"-size", "320x240", "pattern:bricks", "-colorspace", "gray", "-blur", "0x1", "-level", "20%,80%"},
        {"-seed", "11", "-size", "320x240", "plasma:grey40-grey60", "-colorspace", "gray"},
        {"-seed", "12", "-size", "320x240", "xc:gray50", "+noise", "Gaussian", "-colorspace", "gray", "-blur",
         "0x1"},
        {"-seed", "13", "-size", "320x240", "plasma:grey30-grey70", "-colorspace", "gray", "-blur", "0x4"}};
    const char* const textureNames[] = {"tbrick", "tgrass", "tgravel", "tmoon"};
    for (std::size_t t = 0; t < textures.size(); ++t) {
        std::vector<std::string> args = textures[t];
        args.push_back(folder + textureNames[t] + ".jpg");
        makes.push_back(args);
        makes.push_back({folder + textureNames[t] + ".jpg", folder + textureNames[t] + "-copy.jpg"});
    }
    if (!testing_support::ToolAvailable(testing_support::kImageMagick))
        GTEST_SKIP() << "ImageMagick is not installed";
    for (const auto& args : makes)
        ASSERT_EQ(testing_support::RunTool(testing_support::kImageMagick, args).exitCode, 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) Add(folder + n);

    for (const bool rotatedOnly : {false, true}) {
        SCOPED_TRACE(rotatedOnly ? "rotated only" : "plain");
        options.Flags.RotatedOnly = rotatedOnly;
        const auto r = Search();
        const auto groups = Groups(r);
        const PairCounts c = CountPairs(groups, names, rotatedOnly);
        std::printf(
            "[ ground truth ] %s: %d groups, %d of %d pairs true (precision %.2f), %d of %d found "
            "(recall %.2f)\n",
            rotatedOnly ? "rotated only" : "plain", r.GroupCount, c.correct, c.reported, c.Precision(),
            c.found, c.wanted, c.Recall());
        for (const auto& g : groups) {
            std::string line;
            for (const auto& n : g) line += " " + n;
            std::printf("[ ground truth ]   group:%s\n", line.c_str());
        }
        EXPECT_EQ(c.Recall(), 1.0);
        if (rotatedOnly) {
            EXPECT_EQ(c.correct, c.reported) << "every reported pair is a turned copy";
        } else {
            // Two even grey textures (the bricks and the noise) have alike 8 x 8 fingerprints and match
            // each other within "Close Match" themselves; no other class shares a group.
            for (const auto& g : groups) {
                std::set<std::string> classes;
                for (const auto& n : g) classes.insert(TruthClass(n));
                if (classes.size() > 1) EXPECT_EQ(classes, (std::set<std::string>{"tbrick", "tgravel"}));
            }
            EXPECT_GE(c.Precision(), 0.9);
        }
    }
}
