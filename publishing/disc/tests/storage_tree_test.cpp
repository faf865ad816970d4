// storage_tree_test.cpp — the burn list placed into storages: one storage a folder, the sort that
// keeps a folder together (also for names that differ only by case), files that vanished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publishing/disc/storage_tree.h"
#include "tests/harness/fixtures.h"

using namespace publishing;

namespace {

// The tree as text: "name[files|sub-storages]", files and sub-storages in their order.
std::string Describe(const IBurnStorage& s) {
    std::string out = s.Name() + "[";
    for (int i = 0; i < s.FileCount(); ++i) out += (i ? "," : "") + s.FileName(i);
    out += "|";
    for (int i = 0; i < s.SubStorageCount(); ++i) out += (i ? "," : "") + Describe(s.GetSubStorage(i));
    return out + "]";
}

struct StorageTree : ::testing::Test {
    testing_support::TempDir dir;
    // A line whose source exists (its content names it).
    TBurnFileLine Line(const std::string& discPath) {
        return {discPath, dir.Write("src/" + discPath, discPath), 0};
    }
};

TEST_F(StorageTree, EachFolderBecomesOneStorage) {
    const auto root = BuildStorageTree({Line("A/x.jpg"), Line("A/B/y.jpg"), Line("C.jpg")});
    EXPECT_EQ(Describe(*root), "RootStorage[C.jpg|A[x.jpg|B[y.jpg|]]]");
    const IBurnStorage& a = root->GetSubStorage(0);
    EXPECT_EQ(a.FileSource(0), dir / "src/A/x.jpg");
    EXPECT_EQ(root->SubStorageName(0), "A");
}

TEST_F(StorageTree, FolderRunsAreKeptApart) {
    // After Photos/a.jpg, Trip/Photos/b.jpg belongs to Trip, not to Photos.
    auto root = BuildStorageTree({Line("Photos/a.jpg"), Line("Trip/Photos/b.jpg")});
    EXPECT_EQ(Describe(*root), "RootStorage[|Photos[a.jpg|],Trip[|Photos[b.jpg|]]]");
    // Names that sort between a folder and its files by whole text stay out of its run.
    root = BuildStorageTree(
        {Line("A/z.jpg"), Line("A b/c.jpg"), Line("A/a.jpg"), Line("A+/d.jpg"), Line("A.jpg")});
    EXPECT_EQ(Describe(*root), "RootStorage[A.jpg|A[a.jpg,z.jpg|],A b[c.jpg|],A+[d.jpg|]]");
}

TEST_F(StorageTree, FoldersThatDifferByCaseStayTwoFolders) {
    // Sorted without regard to case but split with regard to it, these made two "Photos".
    const auto root = BuildStorageTree({Line("Photos/a.jpg"), Line("photos/b.jpg"), Line("Photos/c.jpg")});
    EXPECT_EQ(Describe(*root), "RootStorage[|Photos[a.jpg,c.jpg|],photos[b.jpg|]]");
}

TEST_F(StorageTree, VanishedFilesAreLeftOut) {
    TBurnFileLine gone{"A/gone.jpg", dir / "nowhere.jpg", 0};
    TBurnFileLine folder{"A/folder.jpg", dir.MakeDir("a folder"), 0};
    const auto root = BuildStorageTree({Line("A/kept.jpg"), gone, folder, {"", dir / "x", 0}});
    EXPECT_EQ(Describe(*root), "RootStorage[|A[kept.jpg|]]");
}

TEST_F(StorageTree, ALaterLineForTheSameDiscPathWins) {
    TBurnFileLine first = Line("A/x.jpg");
    TBurnFileLine second{"/A//x.jpg", dir.Write("other.jpg", "other"), 7};
    const auto root = BuildStorageTree({first, second});
    EXPECT_EQ(Describe(*root), "RootStorage[|A[x.jpg|]]");
    EXPECT_EQ(root->GetSubStorage(0).FileSource(0), dir / "other.jpg");
    EXPECT_EQ(root->GetSubStorage(0).FileTag(0), 7);
}

TEST_F(StorageTree, IndexesOutsideTheStorageRaise) {
    TStorage s("S");
    s.AddFile("/src", "n", 0);
    IBurnStorage& sub = s.AddStorage("D");
    IBurnStorage& again = s.AddStorage("D");  // the same name twice makes two storages
    EXPECT_NE(&sub, &again);
    EXPECT_EQ(s.SubStorageCount(), 2);
    EXPECT_THROW(s.FileSource(1), std::out_of_range);
    EXPECT_THROW(s.GetSubStorage(-1), std::out_of_range);
}

}  // namespace
