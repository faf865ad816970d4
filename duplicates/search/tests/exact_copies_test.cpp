// exact_copies_test.cpp — the exact pre-check (the 2 bytes of JPEG names, dates, names, the
// shortened quick signatures) and the byte comparison with its memory.
#include <gtest/gtest.h>

#include <string>

#include "duplicates/search/exact_copies.h"
#include "tests/harness/fixtures.h"

using namespace duplicates;
using testing_support::TempDir;

namespace {

// Bytes that differ everywhere, so a signature over any other stretch differs too.
std::string Content(int n, int seed = 0) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((i * 131 + seed * 17 + (i >> 7)) & 255);
    return s;
}

struct File {
    std::string path;
    std::int64_t size = 0;
    std::int32_t date = 100;
    TQuickSignatures signatures;
    std::string upper;
    TExactCandidate Candidate() {
        upper = ExactCompareName(path);
        return {.Path = &path,
                .Size = size,
                .Date = date,
                .JpegName = IsExactJpegName(path),
                .UpperName = &upper,
                .Signatures = &signatures};
    }
};

File Make(const TempDir& dir, const std::string& name, const std::string& bytes, std::int32_t date = 100) {
    File f;
    f.path = dir.Write(name, bytes);
    f.size = std::int64_t(bytes.size());
    f.date = date;
    return f;
}

TEST(ExactPrecheck, SizesDatesNamesAndSignatures) {
    TempDir dir;
    const std::string base = Content(5000);
    const TExactCopyOptions loose{.NamesMayDiffer = true, .DatesMayDiffer = true};
    const TExactCopyOptions strict{.NamesMayDiffer = false, .DatesMayDiffer = false};
    struct Case {
        const char* name1;
        std::string bytes1;
        const char* name2;
        std::string bytes2;
        std::int32_t date2;
        TExactCopyOptions options;
        bool passes;
    };
    const Case cases[] = {
        {"a/p.jpg", base, "b/p.jpg", base, 100, strict, true},
        {"a/p.jpg", base, "b/P.JPG", base, 100, strict, true},   // names compared upper-cased
        {"a/p.jpg", base, "b/q.jpg", base, 100, strict, false},  // another name
        {"a/p.jpg", base, "b/q.jpg", base, 100, loose, true},
        {"a/p.jpg", base, "b/p.jpg", base, 999, strict, false},  // another date
        {"a/p.jpg", base, "b/p.jpg", base, 999, loose, true},
        {"a/p.jpg", base + "xy", "b/p.jpg", base, 100, loose, true},  // 2 trailing bytes of a JPEG
        {"a/p.jpeg", base, "b/p.jpg", base + "x", 100, loose, true},  // 1, the other way round
        {"a/p.JFIF", base + "xy", "b/p.jpg", base, 100, loose, true},
        {"a/p.jpg", base + "xyz", "b/p.jpg", base, 100, loose, false},      // 3 bytes
        {"a/p.png", base + "xy", "b/p.png", base, 100, loose, false},       // no JPEG: equal sizes only
        {"a/p.jpg", "x" + base, "b/p.jpg", base + "x", 100, loose, false},  // same size, other bytes
        {"a/p.jpg", base + "xy", "b/p.jpg", Content(5000, 3), 100, loose, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name1) + " / " + c.name2 + " " + std::to_string(c.bytes1.size()) + " " +
                     std::to_string(c.bytes2.size()));
        TempDir cell;
        cell.MakeDir("a");
        cell.MakeDir("b");
        File one = Make(cell, c.name1, c.bytes1), two = Make(cell, c.name2, c.bytes2, c.date2);
        EXPECT_EQ(ExactCopyPrecheck(one.Candidate(), two.Candidate(), c.options), c.passes);
    }
}

TEST(ExactPrecheck, UnreadableFilesAreNoCopies) {
    TempDir dir;
    File one = Make(dir, "p.jpg", Content(3000));
    File gone;
    gone.path = dir / "gone.jpg";
    gone.size = 3000;
    EXPECT_FALSE(ExactCopyPrecheck(one.Candidate(), gone.Candidate(), {}));
    EXPECT_FALSE(ExactCopyPrecheck(gone.Candidate(), one.Candidate(), {}));
    // The signatures are read once and kept.
    EXPECT_TRUE(one.signatures.Computed);
    EXPECT_NE(one.signatures.Full, -1);
}

TEST(FilesIdentical, ComparesBytesOnceForBothOrders) {
    TempDir dir;
    const std::string a = dir.Write("a.jpg", Content(70000)), b = dir.Write("b.jpg", Content(70000));
    const std::string c = dir.Write("c.jpg", Content(70000, 1));
    const std::string longer = dir.Write("d.jpg", Content(70000) + "zz");
    TIdenticalPairs pairs;
    EXPECT_TRUE(pairs.FilesIdenticalCached(a, b));
    EXPECT_EQ(pairs.Count(), 2u);
    // Remembered: the pair answers without reading, even once a file changed.
    testing_support::WriteBytes(b, Content(70000, 2));
    EXPECT_TRUE(pairs.FilesIdenticalCached(b, a));
    EXPECT_FALSE(pairs.FilesIdenticalCached(a, c));
    EXPECT_TRUE(pairs.FilesIdenticalCached(a, longer));  // sizes ignored: the pre-check bounds them
    EXPECT_FALSE(pairs.FilesIdenticalCached(a, dir / "missing.jpg"));
    EXPECT_EQ(pairs.Count(), 4u);
    // A pair that differs is remembered too, in both orders.
    testing_support::WriteBytes(c, Content(70000));
    EXPECT_FALSE(pairs.FilesIdenticalCached(c, a));
    EXPECT_EQ(pairs.Count(), 4u);
}

}  // namespace
