// quick_search_test.cpp — the quick-search keys as a table, and the sets over files of a real
// tree, among them a sparse file of more than 4 GB beside a small one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "core/base/program_globals.h"
#include "duplicates/finder/file_collection.h"
#include "duplicates/finder/quick_search.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

using testing_support::TempDir;

constexpr std::int64_t k4G = std::int64_t{1} << 32;

TEST(QuickSearchKey, WritesTheWholeSizeTheNameAndTheDate) {
    struct Case {
        TSearchFile file;
        bool withName;
        const char* key;
    };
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

struct QuickSearchTree : ::testing::Test {
    TempDir dir;
    std::vector<std::string> lines;
    TFinderProgress progress;

    std::vector<TSearchFile> Files(const std::vector<std::pair<std::string, std::int64_t>>& sizes,
                                   std::int32_t date) {
        std::vector<TSearchFile> files;
        for (const auto& [name, size] : sizes) {
            const std::string path = dir / name;
            dir.Write(name, "");
            const int fd = ::open(path.c_str(), O_WRONLY);
            EXPECT_EQ(::ftruncate(fd, size), 0);  // sparse: no blocks written
            ::close(fd);
            files.push_back({.Path = path, .Tagged = false, .Date = date, .Size = size});
        }
        return files;
    }
    TQuickSearchResult Search(const std::vector<TSearchFile>& files, bool withName, bool tagged = false) {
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
    const TQuickSearchResult r = Search(files, true);
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.ResultFiles, (std::vector<std::string>{files[0].Path, files[2].Path}));
    EXPECT_EQ(r.ResultSizes, (std::vector<std::int64_t>{k4G + 1234, k4G + 1234}));
}

TEST_F(QuickSearchTree, TaggedModeKeepsOnlySetsWithATaggedFile) {
    auto files = Files({{"a/x.jpg", 1}, {"b/x.jpg", 1}, {"a/y.jpg", 2}, {"b/y.jpg", 2}}, 3);
    files[2].Tagged = true;
    const TQuickSearchResult r = Search(files, true, true);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"y.jpg", "y.jpg"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "; Settings: Compare only TAGGED images against the rest of the images"),
              lines.end());
}

}  // namespace
}  // namespace duplicates
