// path_helpers_test.cpp — taking paths apart, true-case paths and unique names under a race.
#include "core/base/path_helpers.h"

#include <gtest/gtest.h>

#include <QRect>

#include <set>
#include <thread>

#include "tests/harness/fixtures.h"

namespace core {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

TEST(PathParts, SafeExtractors) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* ext;
        const char* base;
    };
    // Folder plus name gives the path again, and base plus extension gives the name. The extension
    // starts at the last dot of the name, so ".tar" stays in the base; a leading dot, as in
    // ".bashrc", or a dot in a folder's name starts none.
    const Case cases[] = {
        {"/photos/a.jpg", "a.jpg", "/photos/", ".jpg", "a"},
        {"/photos/archive.tar.gz", "archive.tar.gz", "/photos/", ".gz", "archive.tar"},
        {"a.JPG", "a.JPG", "", ".JPG", "a"},
        {"/photos/", "", "/photos/", "", ""},
        {"/home/me/.bashrc", ".bashrc", "/home/me/", "", ".bashrc"},
        {"/x/C:\\odd\\name.png", "C:\\odd\\name.png", "/x/", ".png",
         "C:\\odd\\name"},  // "\" and ":" are name characters
        {"/x.y/noext", "noext", "/x.y/", "", "noext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SafeExtractFileName(c.path), c.name);
        EXPECT_EQ(SafeExtractFilePath(c.path), c.folder);
        EXPECT_EQ(SafeExtractFileExt(c.path), c.ext);
        EXPECT_EQ(SafeExtractBaseName(c.path), c.base);
    }
}

TEST(PathParts, FinalSeparators) {
    // An empty path stays empty, because adding "/" would turn "no folder" into the root.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("/media/card"), "/media/card/");
    EXPECT_EQ(AddTrailingBackslash("/media/card/"), "/media/card/");
    // The root loses its only character, and AddTrailingBackslash leaves "" alone, so removing and
    // then adding the slash does not bring "/" back.
    EXPECT_EQ(RemoveTrailingBackslash("/"), "");
    EXPECT_EQ(RemoveTrailingBackslash(""), "");
    EXPECT_EQ(RemoveTrailingBackslash("/a/"), "/a");
    std::string t = "/a/b/";
    TrimTrailingBackslash(t);
    EXPECT_EQ(t, "/a/b");
    t.clear();
    TrimTrailingBackslash(t);
    EXPECT_EQ(t, "");
}

TEST(TrueCasePath, ExistingPartsKeepTheirSpellingMissingPartsTheCallers) {
    TempDir dir;
    dir.Write("Photos/Summer/IMG_1.JPG", "x");
    const std::string base = dir.Path();
    // The final slash is dropped from the result.
    EXPECT_EQ(GetTrueCasePath(base + "Photos/Summer/IMG_1.JPG/"), base + "Photos/Summer/IMG_1.JPG");
    // On a file system that tells case apart, "summer" is not the stored "Summer", so it counts as
    // missing and keeps the caller's spelling.
    EXPECT_EQ(GetTrueCasePath(base + "Photos/summer/img_1.jpg"), base + "Photos/summer/img_1.jpg");
    EXPECT_EQ(GetTrueCasePath(base + "Photos/Missing/x"), base + "Photos/Missing/x");
    EXPECT_EQ(GetTrueCasePath(""), "");
}

TEST(UniqueNames, NextFreeNumberIsReservedAndNothingIsReplaced) {
    TempDir dir;
    dir.Write("~S_512.JPG", "precious");
    std::string name;
    // The numbers are the digits in the name, the first number to try and the most tries. 512 is
    // taken, so the search moves on to 513.
    ASSERT_TRUE(ReserveNumberedName(dir.Path(), "~S_", ".JPG", 3, 512, 1000, name));
    EXPECT_EQ(name, dir / "~S_513.JPG");
    EXPECT_EQ(ReadText(name), "");
    EXPECT_EQ(ReadText(dir / "~S_512.JPG"), "precious");

    // Only the last digits of the number count: 999 + 1 wraps to 000.
    dir.Write("~S_999.JPG", "x");
    ASSERT_TRUE(ReserveNumberedName(dir.Path(), "~S_", ".JPG", 3, 999, 1000, name));
    EXPECT_EQ(name, dir / "~S_000.JPG");

    // Every candidate taken: no name, and the taken files are left as they were.
    dir.Write("~Q_1.txt", "a");
    dir.Write("~Q_2.txt", "b");
    // Starting at 1 with two tries covers "~Q_1" and "~Q_2" only, so the search ends before it
    // would reach a free number.
    EXPECT_FALSE(ReserveNumberedName(dir.Path(), "~Q_", ".txt", 1, 1, 2, name));
    EXPECT_EQ(ReadText(dir / "~Q_1.txt"), "a");
    EXPECT_EQ(ReadText(dir / "~Q_2.txt"), "b");
}

TEST(UniqueNames, TwoCreatorsAtOnceGetDifferentNames) {
    TempDir dir;
    constexpr int kEach = 40;
    std::vector<std::string> a(kEach), b(kEach);
    auto run = [&](std::vector<std::string>& out) {
        // ASSERT_TRUE leaves only the lambda when it fails, and it needs a function that returns
        // void. Both threads start at 42, and 200 tries are more than the 80 names they need, so
        // neither can run out.
        for (auto& n : out) ASSERT_TRUE(ReserveNumberedName(dir.Path(), "~QXundo", ".TMP", 5, 42, 200, n));
    };
    // std::thread copies its arguments, so std::ref is needed for the names to reach a and b. Each
    // thread writes to its own vector, which leaves the folder as the only thing they share.
    std::thread t1(run, std::ref(a)), t2(run, std::ref(b));
    t1.join();
    t2.join();
    std::set<std::string> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    // The set drops duplicates, so 80 entries mean that no name was given out twice.
    EXPECT_EQ(all.size(), 2u * kEach);
    // Padding to five digits makes text order the same as number order, so the smallest name
    // carries the first number tried.
    EXPECT_EQ(*all.begin(), dir / "~QXundo00042.TMP");
}

TEST(UniqueNames, TemporaryNames) {
    TempDir dir;
    std::string name;
    ASSERT_TRUE(MakeUniqueTempFileName(dir.Path(), "~QXundo", "@.TMP", 5, true, name));
    EXPECT_EQ(name.rfind(dir / "~QXundo", 0), 0u);
    // The "@" of the suffix does not appear in the name: after the prefix come five characters for
    // the number and four for ".TMP".
    EXPECT_EQ(name.size(), (dir / "~QXundo").size() + 5 + 4);
    EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
    EXPECT_EQ(ReadText(name), "");

    std::string tmp1, tmp2;
    ASSERT_TRUE(MakeUniqueTempFileName(dir.Path(), "zn", ".tmp", 0, true, tmp1));
    ASSERT_TRUE(MakeUniqueTempFileName(dir.Path(), "zn", ".tmp", 0, true, tmp2));
    // The first call created its file, so the second has to move on to another name.
    EXPECT_NE(tmp1, tmp2);
    EXPECT_TRUE(MakeUniqueTempFileName(dir.Path(), "zn", ".TMP", 0, false, name));
    // A width of 0 writes the number without padding. The capital ".TMP" makes this a different
    // file from the two ".tmp" ones above, so 1 is still free.
    EXPECT_EQ(name, dir / "zn1.TMP");

    // A folder that takes no files: a time-based name, no file made, and the answer says so.
    const std::string missing = dir / "no-such-folder/";
    EXPECT_FALSE(MakeUniqueTempFileName(missing, "~S_", ".JPG", 3, true, name));
    EXPECT_EQ(name.rfind(missing + "~S_", 0), 0u);
}

TEST(Monitors, IndexUnderAPoint) {
    const std::vector<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024),
                                         QRect(100, 100, 50, 50)};
    struct Case {
        int x, y, index;
    };
    // Right and bottom edges are exclusive: x = 1919 is on the first monitor and 1920 on the
    // second. (120, 120) lies in both 0 and 2, and the later one wins. A point on no monitor gives
    // 0.
    const Case cases[] = {{10, 10, 0},   {1919, 1079, 0}, {1920, 0, 1},
                          {120, 120, 2}, {-5, 0, 0},      {5000, 5, 0}};
    for (const auto& c : cases) EXPECT_EQ(MonitorIndexAt(c.x, c.y, monitors), c.index) << c.x << "," << c.y;
}

}  // namespace
}  // namespace core
