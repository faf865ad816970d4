// exact_search_test.cpp — the exact-copies search against jdupes on the same generated tree: the same
// sets once small pictures, icons and metafiles and other non-pictures are set aside; the JPEG
// copies with up to two more trailing bytes checked on their own; the recoverable bytes; the
// options that narrow the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/services/file_kinds.h"
#include "duplicates/search/tests/search_fixture.h"

using namespace duplicates;
using namespace search_test;

namespace {

using Sets = std::set<std::set<std::string>>;

struct ExactSearch : TreeSearchTest {
    void Append(const std::string& from, const std::string& relative, const std::string& tail) {
        Copy(from, relative);
        auto bytes = testing_support::ReadBytes(root + "/" + relative);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        testing_support::WriteBytes(root + "/" + relative, bytes);
    }
    Sets OurSets(const TDuplicateSearchResult& r) const {
        Sets sets;
        std::set<std::string> current;
        int last = -1;
        for (std::size_t i = 0; i < r.ResultFiles.size(); ++i) {
            if (r.ResultLineNumbers[i] != last && !current.empty()) sets.insert(std::exchange(current, {}));
            last = r.ResultLineNumbers[i];
            current.insert(r.ResultFiles[i]);
        }
        if (!current.empty()) sets.insert(current);
        return sets;
    }
};

Sets JdupesSets(const std::string& root) {
    const auto run = testing_support::RunTool("jdupes", {"-r", "-q", root});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Sets sets;
    std::set<std::string> current;
    std::istringstream in(run.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!current.empty()) sets.insert(std::exchange(current, {}));
        } else {
            current.insert(line);
        }
    }
    if (!current.empty()) sets.insert(current);
    return sets;
}

// Drops the named files from every set, and the sets left with fewer than two.
Sets Without(const Sets& sets, const std::function<bool(const std::string&)>& drop) {
    Sets out;
    for (const auto& s : sets) {
        std::set<std::string> kept;
        for (const auto& f : s)
            if (!drop(f)) kept.insert(f);
        if (kept.size() >= 2) out.insert(kept);
    }
    return out;
}

TEST_F(ExactSearch, SameSetsAsJdupes) {
    if (!testing_support::ToolAvailable("jdupes")) GTEST_SKIP() << "jdupes is not installed";
    std::vector<std::string> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(
            WriteJpeg(Put("src/p" + std::to_string(i) + ".jpg"), {.seed = i}, 96 + 8 * i, 80 + 4 * i));
    // Sets of two to four copies, under other names and folders.
    Copy(pictures[0], "a/copy0.jpg");
    Copy(pictures[1], "a/p1.jpg");
    Copy(pictures[1], "b/deep/p1 again.jpg");
    Copy(pictures[2], "b/x.jpg");
    Copy(pictures[2], "c/y.jpg");
    Copy(pictures[2], "c/z.JPG");
    Copy(pictures[5], "c/p5.jpeg");
    // Up to two trailing bytes more is still a copy of a JPEG; three is not.
    Append(pictures[3], "d/p3_plus2.jpg", "\xFF\xD9");
    Append(pictures[4], "d/p4_plus1.jpg", "x");
    Append(pictures[6], "d/p6_plus3.jpg", "abc");
    // Set aside: small pictures, icons, other files.
    const std::string tiny = WriteJpeg(Put("src/tiny.jpg"), {.seed = 9}, 48, 48);
    Copy(tiny, "a/tiny copy.jpg");
    testing_support::WriteBytes(Put("src/icon.ico"), std::string(300, '\x11'));
    Copy(root + "/src/icon.ico", "a/icon.ico");
    testing_support::WriteBytes(Put("src/notes.txt"), "some notes");
    Copy(root + "/src/notes.txt", "b/notes.txt");
    // A copy with one byte changed is no copy.
    {
        auto bytes = testing_support::ReadBytes(pictures[7]);
        bytes[bytes.size() / 8] ^= 0x01;
        testing_support::WriteBytes(Put("d/p7_changed.jpg"), bytes);
    }
    Collect();
    const auto r = Search();
    ASSERT_FALSE(r.Cancelled);

    auto setAside = [](const std::string& f) {
        const std::string name = f.substr(f.rfind('/') + 1);
        return name.find("tiny") != std::string::npos || name.find(".ico") != std::string::npos ||
               name.find(".txt") != std::string::npos;
    };
    auto trailing = [](const std::string& f) { return f.find("_plus") != std::string::npos; };
    const Sets reference = Without(JdupesSets(root), setAside);
    EXPECT_EQ(Without(OurSets(r), trailing), reference);
    ASSERT_EQ(reference.size(), 4u);
    // jdupes knows nothing of the trailing bytes; the search pairs 1 and 2 more, never 3.
    const Sets ours = OurSets(r);
    auto together = [&](const std::string& a, const std::string& b) {
        for (const auto& s : ours)
            if (s.count(root + "/" + a) && s.count(root + "/" + b)) return true;
        return false;
    };
    EXPECT_TRUE(together("src/p3.jpg", "d/p3_plus2.jpg"));
    EXPECT_TRUE(together("src/p4.jpg", "d/p4_plus1.jpg"));
    for (const auto& s : ours) EXPECT_FALSE(s.count(root + "/d/p6_plus3.jpg"));
    EXPECT_EQ(r.GroupCount, 6);
    // Every member after the first of each group can go.
    std::int64_t recoverable = 0;
    int last = -1;
    for (std::size_t i = 0; i < r.ResultFiles.size(); ++i) {
        if (r.ResultLineNumbers[i] == last) recoverable += r.ResultSizes[i];
        last = r.ResultLineNumbers[i];
    }
    EXPECT_EQ(r.RecoverableBytes, recoverable);
    EXPECT_GT(r.RecoverableBytes, 0);
}

TEST_F(ExactSearch, NamesDatesExifAndSizeOptionsNarrowTheSearch) {
    const std::string a = WriteJpeg(Put("x/photo.jpg"), {}, 700, 500);
    Copy(a, "y/photo.jpg");
    Copy(a, "y/other name.jpg");
    testing_support::SetModificationTime(root + "/y/photo.jpg", 1600000000);
    testing_support::SetModificationTime(root + "/y/other name.jpg", 1600000000);
    testing_support::SetModificationTime(a, 1600000000);
    const std::string small = WriteJpeg(Put("x/small.jpg"), {.seed = 2}, 600, 600);
    Copy(small, "y/small.jpg");
    testing_support::SetModificationTime(small, 1600000000);
    testing_support::SetModificationTime(root + "/y/small.jpg", 1600000000);
    Collect();
    struct Case {
        const char* what;
        bool namesMayDiffer, datesMayDiffer, exifOnly, largeOnly;
        std::size_t results;
    };
    const Case cases[] = {
        {"everything allowed", true, true, false, false, 5},
        {"names must agree", false, true, false, false, 4},
        {"only 640 x 480 or more", true, true, false, true, 3},
        {"only EXIF pictures", true, true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.NamesMayDiffer = c.namesMayDiffer;
        options.DatesMayDiffer = c.datesMayDiffer;
        options.ExifOnly = c.exifOnly;
        options.LargeOnly = c.largeOnly;
        EXPECT_EQ(Search().ResultFiles.size(), c.results);
    }
    // A date that differs only counts when dates must agree.
    testing_support::SetModificationTime(root + "/y/photo.jpg", 1600003600);
    options = {.Method = TSearchMethod::ExactCopies,
               .NamesMayDiffer = false,
               .DatesMayDiffer = false,
               .ExifOnly = false,
               .LargeOnly = false};
    EXPECT_EQ(Search().ResultFiles.size(), 2u);  // the small pair only
}

TEST_F(ExactSearch, OnlyRotatedDoesNotHideExactCopies) {
    const std::string a = WriteJpeg(Put("a.jpg"), {}, 200, 150);
    Copy(a, "b.jpg");
    Collect();
    options.Flags.RotatedOnly = true;
    EXPECT_EQ(Search().GroupCount, 1);
}

}  // namespace
