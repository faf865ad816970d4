// quick_search_test.cpp — the quick-search keys as a table, and the sets over files of a real
// tree, among them a sparse file of more than 4 GB beside a small one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "core/base/program_globals.h"
#include "duplicates/finder/file_collection.h"
#include "duplicates/finder/quick_search.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

using testing_support::TempDir;

// 2^32, or 4294967296: the first size that no longer fits in 32 bits, with its low 32 bits all
// zero.
constexpr std::int64_t k4G = std::int64_t{1} << 32;

TEST(QuickSearchKey, WritesTheWholeSizeTheNameAndTheDate) {
    struct Case {
        TSearchFile file;
        bool withName;
        const char* key;
    };
    // The file's values are path, tagged, date and size; the key puts the size first and the date
    // last. The size is right-aligned in ten places: 77 gets eight spaces, 5368709220 fills the
    // field exactly, and 12884901888000 with its 14 digits widens it instead of being cut. The
    // name keeps its letter case, the folder is left out, and a negative date keeps its sign.
    const Case cases[] = {
        {{"/a/IMG_1.JPG", false, 1234, 77}, true, "|        77|IMG_1.JPG|1234"},
        {{"/a/IMG_1.JPG", false, 1234, 77}, false, "|        77|1234"},
        {{"/b/img_1.jpg", false, 1234, 77}, true, "|        77|img_1.jpg|1234"},
        {{"/f/film.mov", false, 5, 5 * k4G / 4 + 100}, false, "|5368709220|5"},
        {{"/f/film.mov", false, 5, 100}, false, "|       100|5"},
        {{"/f/huge.mov", false, -1, 3 * k4G * 1000}, false, "|12884901888000|-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(QuickSearchKey(c.file, c.withName), c.key);
    }
}

// The sets and their order against the plain rule: the keys as texts, sorted stably, each run of
// two or more equal keys one set. Names share long beginnings, one is the start of another, some
// hold bytes above 127 and "|"; sizes of 11 and more digits and dates of different lengths. With one
// size for all, the keys agree up to the name, which then decides.
TEST(QuickSearchOrder, SetsComeInTheOrderOfTheirKeysAndFilesInScanOrder) {
    // "caf\x65.jpg" is plain "cafe.jpg". It must sort before the name with the accent, whose byte
    // 0xc3 is larger than 0x65 only when bytes compare as unsigned, as std::string does. With "a"
    // and "a|b.jpg", a digit of the date in one key meets the "b" of the other after the same
    // "a|".
    const char* names[] = {"IMG_0001.JPG", "IMG_0001.JPG.jpg", "IMG_000", "img_0001.jpg",  "caf\xc3\xa9.jpg",
                           "caf\x65.jpg",  "a|b.jpg",          "a",       "IMG_0001.JPGX", "\xff.jpg"};
    // Up to ten digits the padding makes text order equal number order, so 7 comes before 10.
    // Beyond that it does not: 12884901888000 sorts before 99999999999 because 1 comes before 9.
    // The search must follow the text order.
    const std::vector<std::int64_t> mixedSizes = {0, 7, 10, 99999999999, 12884901888000, 1234567890};
    // Dates are not padded in the key, so as texts they sort 1234, 40, 5, 987654321.
    const std::int32_t dates[] = {5, 40, 1234, 987654321};
    for (const auto& sizes : {mixedSizes, std::vector<std::int64_t>{7}}) {
        std::vector<TSearchFile> files;
        // A fixed seed gives the same files on each run, so a failure can be repeated. The
        // unsigned arithmetic wraps by definition, and the upper bits are used because the low
        // bits of such a generator repeat quickly.
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::size_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        // Ten names, four dates and six sizes allow 240 different keys, so 400 files are bound to
        // repeat some. The paths are made up and not created on disk; the same path can occur
        // several times.
        for (int i = 0; i < 400; ++i)
            files.push_back({.Path = "/t/" + std::to_string(next(5)) + "/" + names[next(std::size(names))],
                             .Tagged = false,
                             .Date = dates[next(std::size(dates))],
                             .Size = sizes[next(sizes.size())]});
        for (const bool withName : {true, false}) {
            SCOPED_TRACE(testing::Message() << (withName ? "name, date and size" : "date and size") << ", "
                                            << sizes.size() << " sizes");
            std::vector<std::size_t> order(files.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            // Sorts indexes rather than files. Stability is what keeps files with equal keys in
            // scan order, which the expected list depends on.
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return QuickSearchKey(files[a], withName) < QuickSearchKey(files[b], withName);
            });
            std::vector<std::string> expected;
            int sets = 0;
            // Walks the sorted order one run of equal keys at a time. A run of one adds nothing to
            // the expected files; in both cases the next run starts at its end, so the loop moves
            // on by at least one file.
            for (std::size_t run = 0; run < order.size();) {
                std::size_t end = run + 1;
                const std::string key = QuickSearchKey(files[order[run]], withName);
                while (end < order.size() && QuickSearchKey(files[order[end]], withName) == key) ++end;
                if (end - run >= 2) {
                    ++sets;
                    for (std::size_t k = run; k < end; ++k) expected.push_back(files[order[k]].Path);
                }
                run = end;
            }
            std::vector<std::string> lines;
            TQuickSearchRequest request;
            request.WithName = withName;
            // The two callbacks share one vector: the first appends a report line, the second
            // tells the search how many lines there are so far.
            const TQuickSearchResult r = QuickSearch(
                files, request, [&lines](const std::string& l) { lines.push_back(l); },
                [&lines] { return static_cast<int>(lines.size()); }, {}, TFinderProgress{});
            EXPECT_EQ(r.ResultFiles, expected);
            // Guards against a pass that proves little: with few or no sets, the order between
            // sets would hardly be tested.
            ASSERT_GE(sets, 4);
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("**** Found", 0) == 0; }),
                      sets);
            // The file number is right-aligned in five places and runs on across the sets, so the
            // last line bears the total. 400 files at most means three digits at most, so the
            // count of spaces cannot go below zero.
            EXPECT_EQ(lines.back(),
                      "     File:" + std::string(5 - std::to_string(expected.size()).size(), ' ') +
                          std::to_string(expected.size()) + "  " + expected.back());
        }
    }
}

// Runs the quick search over files that exist on disk with the sizes their records claim. Files
// builds the tree and the records in the order given, Search runs over them, and Names reduces the
// result to bare file names.
struct QuickSearchTree : ::testing::Test {
    TempDir dir;
    std::vector<std::string> lines;
    TFinderProgress progress;

    // The date goes into the record alone; the modification time on disk is left as it is. A test
    // that changes it must not expect the disk to follow.
    std::vector<TSearchFile> Files(const std::vector<std::pair<std::string, std::int64_t>>& sizes,
                                   std::int32_t date) {
        std::vector<TSearchFile> files;
        for (const auto& [name, size] : sizes) {
            const std::string path = dir / name;
            dir.Write(name, "");
            const int fd = ::open(path.c_str(), O_WRONLY);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return one. If the open failed, ftruncate fails on the bad descriptor and is
            // reported here.
            EXPECT_EQ(::ftruncate(fd, size), 0);  // sparse: no blocks written
            ::close(fd);
            files.push_back({.Path = path, .Tagged = false, .Date = date, .Size = size});
        }
        return files;
    }
    TQuickSearchResult Search(const std::vector<TSearchFile>& files, bool withName, bool tagged = false) {
        // A test may search twice, and ResultsStart is an index into these lines, so each search
        // has to start from an empty list.
        lines.clear();
        TQuickSearchRequest r;
        r.WithName = withName;
        r.CompareTagged = tagged;
        return QuickSearch(
            files, r, [this](const std::string& l) { lines.push_back(l); },
            [this] { return static_cast<int>(lines.size()); }, {}, progress);
    }
    static std::vector<std::string> Names(const TQuickSearchResult& r) {
        std::vector<std::string> names;
        for (const std::string& f : r.ResultFiles) names.push_back(f.substr(f.rfind('/') + 1));
        return names;
    }
};

TEST_F(QuickSearchTree, NameMethodNeedsTheSameNameLetterForLetter) {
    // Size and date are the same for the four files, so the name alone separates them: by name the
    // two IMG_1.JPG remain, without it the four form one set.
    const auto files =
        Files({{"a/IMG_1.JPG", 10}, {"b/img_1.jpg", 10}, {"c/IMG_1.JPG", 10}, {"d/IMG_2.JPG", 10}}, 900);
    const TQuickSearchResult byName = Search(files, true);
    EXPECT_EQ(Names(byName), (std::vector<std::string>{"IMG_1.JPG", "IMG_1.JPG"}));
    const TQuickSearchResult bySize = Search(files, false);
    EXPECT_EQ(bySize.Count(), 4);
    // One header, then the numbered file lines.
    ASSERT_EQ(int(lines.size()) - bySize.ResultsStart, 5);
    EXPECT_EQ(lines[std::size_t(bySize.ResultsStart)].rfind("**** Found \"", 0), 0u);
    EXPECT_NE(lines[std::size_t(bySize.ResultsStart)].find(
                  "10 Bytes.\" match on these files in: DATE and SIZE ****"),
              std::string::npos);
    EXPECT_EQ(lines[std::size_t(bySize.ResultsStart) + 1], "     File:    1  " + files[0].Path);
    EXPECT_EQ(lines[std::size_t(bySize.ResultsStart) - 1], "*** There are 4 Duplicates in the list.");
}

TEST_F(QuickSearchTree, AFileOfMoreThan4GBIsNoCopyOfASmallOne) {
    // 4 GB + 1234 bytes and 1234 bytes agree in their low 32 bits.
    const auto files =
        Files({{"films/a.mov", k4G + 1234}, {"small/a.mov", 1234}, {"films2/a.mov", k4G + 1234}}, 5);
    // Name and date agree throughout, so the size alone has to separate the small file. The two
    // large ones must still find each other, with their full sizes of 4294968530 in the result.
    const TQuickSearchResult r = Search(files, true);
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.ResultFiles, (std::vector<std::string>{files[0].Path, files[2].Path}));
    EXPECT_EQ(r.ResultSizes, (std::vector<std::int64_t>{k4G + 1234, k4G + 1234}));
}

TEST_F(QuickSearchTree, TaggedModeKeepsOnlySetsWithATaggedFile) {
    auto files = Files({{"a/x.jpg", 1}, {"b/x.jpg", 1}, {"a/y.jpg", 2}, {"b/y.jpg", 2}}, 3);
    // Tags a/y.jpg alone. Its untagged partner b/y.jpg stays, because a set is kept or dropped as
    // a whole; the x.jpg set has no tagged file and goes.
    files[2].Tagged = true;
    const TQuickSearchResult r = Search(files, true, true);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"y.jpg", "y.jpg"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "; Settings: Compare only TAGGED images against the rest of the images"),
              lines.end());
}

}  // namespace
}  // namespace duplicates
