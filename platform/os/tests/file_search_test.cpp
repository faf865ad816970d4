// file_search_test.cpp — folder searches (attribute masks, wildcards, extension case,
// "." and "..") and the file queries and operations beside them.
#include "platform/os/file_search.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/datetime.h"
#include "tests/harness/fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <set>

namespace {

using testing_support::TempDir;

// Tests folder searches and file operations against real files in temporary folders. This helper
// runs a whole search, from FindFirst through FindNext to FindClose, and returns the names as a
// set, so tests that use it do not depend on the order of entries; tests that care about order or
// fields drive the record themselves. The SearchTree tests share one prepared tree, built anew for
// each of them, and the others make their own folder. Expected values are mostly complete sets, so
// an extra name fails a test just as a missing one does.
std::set<std::string> Listing(const std::string& pattern, int attr, int* firstCode = nullptr) {
    std::set<std::string> names;
    os::TSearchRec rec;
    int rc = os::FindFirst(pattern, attr, rec);
    if (firstCode) *firstCode = rc;
    while (rc == 0) {
        names.insert(rec.Name);
        rc = os::FindNext(rec);
    }
    os::FindClose(rec);
    return names;
}

class SearchTree : public ::testing::Test {
protected:
    // Each name stands for one matching rule: endings in different case, no ending at all, a
    // leading dot for hidden, two endings in one name, and a folder that looks like a picture.
    // Adding a name here changes the expected sets in the tests below.
    void SetUp() override {
        dir.Write("a.jpg", "1");
        dir.Write("B.JPG", "22");
        dir.Write("c.Jpeg", "333");
        dir.Write("noext", "");
        dir.Write(".hidden.jpg", "h");
        dir.Write("ro.png", "r");
        dir.Write("a1.txt", "");
        dir.Write("ab.txt", "");
        dir.Write("IMG.jpg.bak", "");
        dir.MakeDir("sub.jpg");
        dir.MakeDir(".hiddendir");
        // Mode 0444 takes away write permission, which the search should report as the read-only
        // attribute.
        chmod((dir / "ro.png").c_str(), 0444);
    }
    TempDir dir;
};

// One row of the table: a pattern, the attribute mask, and the complete set of names expected for
// the two together.
struct MaskCase {
    const char* mask;
    int attr;
    std::set<std::string> names;
};

TEST_F(SearchTree, AttributeMasksAndWildcards) {
    // The result for mask 0. "ro.png" belongs to it, so a read-only file is listed without being
    // asked for.
    const std::set<std::string> plainFiles = {"a.jpg",  "B.JPG",  "c.Jpeg", "noext",
                                              "ro.png", "a1.txt", "ab.txt", "IMG.jpg.bak"};
    // The larger sets are built by adding to the plain one, which shows that an attribute bit
    // widens a search and does not restrict it to such entries.
    std::set<std::string> withDirs = plainFiles;
    withDirs.insert({".", "..", "sub.jpg"});
    std::set<std::string> everything = withDirs;
    everything.insert({".hidden.jpg", ".hiddendir"});
    std::set<std::string> hiddenFiles = plainFiles;
    hiddenFiles.insert(".hidden.jpg");

    const MaskCase cases[] = {
        // Files come with any mask; folders and hidden entries only when asked for.
        {"*", 0, plainFiles},
        {"*.*", 0, plainFiles},
        {"*", os::faReadOnly, plainFiles},
        {"*", os::faDirectory, withDirs},
        {"*", os::faHidden, hiddenFiles},
        {"*.*", os::faAnyFile, everything},
        // The extension is matched without case, the rest of the name exactly.
        {"*.jpg", 0, {"a.jpg", "B.JPG"}},
        {"*.JPG", os::faDirectory, {"a.jpg", "B.JPG", "sub.jpg"}},
        {"*.jp?", os::faAnyFile, {"a.jpg", "B.JPG", ".hidden.jpg", "sub.jpg"}},
        {"b.jpg", 0, {}},
        {"B.jpg", 0, {"B.JPG"}},
        {"a?.txt", 0, {"a1.txt", "ab.txt"}},
        {"IMG*", 0, {"IMG.jpg.bak"}},
        {"*.bak", 0, {"IMG.jpg.bak"}},
        {"*.", 0, {"noext"}},
    };
    for (const auto& c : cases) {
        // Adds the pattern and mask to a failure message; without them a failing row of the loop
        // could not be told from the others.
        SCOPED_TRACE(std::string(c.mask) + " attr " + std::to_string(c.attr));
        // Rows worth tracing: "*.jpg" leaves out "IMG.jpg.bak", as its last ending is ".bak";
        // "*.jp?" leaves out "c.Jpeg", as "?" stands for a single character; "*." finds just the
        // name without an ending.
        EXPECT_EQ(Listing(dir / c.mask, c.attr), c.names);
    }
}

TEST_F(SearchTree, RecordFields) {
    os::TSearchRec rec;
    ASSERT_EQ(os::FindFirst(dir / "ro.png", os::faAnyFile, rec), 0);
    EXPECT_EQ(rec.Name, "ro.png");
    EXPECT_EQ(rec.Size, 1);
    // The attribute is masked out because other bits are not the subject here; the next check
    // names the ones that must be clear.
    EXPECT_EQ(rec.Attr & os::faReadOnly, os::faReadOnly);
    EXPECT_EQ(rec.Attr & (os::faSysFile | os::faArchive | os::faHidden), 0);
    EXPECT_EQ(rec.Time, os::FileAge(dir / "ro.png"));
    os::FindClose(rec);

    ASSERT_EQ(os::FindFirst(dir / ".hidden.jpg", os::faHidden, rec), 0);
    // Compared as a whole value, so a stray extra bit on a hidden file fails the test.
    EXPECT_EQ(rec.Attr, os::faHidden);
    ASSERT_EQ(os::FindFirst(dir / "sub.jpg", os::faDirectory, rec), 0);
    EXPECT_EQ(rec.Attr, os::faDirectory);
    // A folder reports size 0, whatever size the file system gives its directory.
    EXPECT_EQ(rec.Size, 0);
    // "." and ".." are folders, never hidden, and come first.
    ASSERT_EQ(os::FindFirst(dir / "*", os::faDirectory, rec), 0);
    EXPECT_EQ(rec.Name, ".");
    EXPECT_EQ(rec.Attr, os::faDirectory);
    ASSERT_EQ(os::FindNext(rec), 0);
    EXPECT_EQ(rec.Name, "..");
    os::FindClose(rec);
}

TEST_F(SearchTree, AFolderSearchAnswersWhatTheFullSearchAnswersOfItsFolders) {
    // A symbolic link to a folder, under a name without ".lnk", must be listed as a folder by both
    // searches.
    ASSERT_EQ(::symlink((dir / "sub.jpg").c_str(), (dir / "link").c_str()), 0);
    const int attr = os::faDirectory | os::faHidden;
    std::set<std::string> folders, all;
    os::TSearchRec rec;
    // Both loops keep just the records marked as folders, so the folder search may return other
    // entries too without failing. FindNext serves both kinds of search.
    for (int rc = os::FindFirstFolder(dir / "*", attr, rec); rc == 0; rc = os::FindNext(rec))
        if (rec.Attr & os::faDirectory) folders.insert(rec.Name);
    os::FindClose(rec);
    for (int rc = os::FindFirst(dir / "*", attr, rec); rc == 0; rc = os::FindNext(rec))
        if (rec.Attr & os::faDirectory) all.insert(rec.Name);
    os::FindClose(rec);
    EXPECT_EQ(folders, all);
    // The fixed set is needed beside the comparison above: two searches that both found nothing
    // would also be equal.
    EXPECT_EQ(folders, (std::set<std::string>{".", "..", "sub.jpg", ".hiddendir", "link"}));
    // A plain name is answered as by FindFirst, whatever it names.
    EXPECT_EQ(os::FindFirstFolder(dir / "a.jpg", os::faAnyFile, rec), 0);
    EXPECT_EQ(rec.Name, "a.jpg");
    os::FindClose(rec);
}

TEST(FileSearch, ReturnCodes) {
    TempDir dir;
    os::TSearchRec rec;
    // Two failures are told apart: the folder exists but nothing in it matches, or the folder
    // itself is missing.
    EXPECT_EQ(os::FindFirst(dir / "*.jpg", os::faAnyFile, rec), os::kErrorFileNotFound);
    EXPECT_EQ(os::FindFirst(dir / "missing/*", os::faAnyFile, rec), os::kErrorPathNotFound);
    dir.Write("one.jpg", "x");
    ASSERT_EQ(os::FindFirst(dir / "*.jpg", 0, rec), 0);
    // Running out after a match has its own code, different in meaning from a first search that
    // finds nothing.
    EXPECT_EQ(os::FindNext(rec), os::kErrorNoMoreFiles);
    os::FindClose(rec);
    // The root of the whole tree lists neither "." nor "..".
    const auto root = Listing("/*", os::faDirectory);
    EXPECT_EQ(root.count("."), 0u);
    EXPECT_EQ(root.count(".."), 0u);
}

TEST(FileSearch, TheRootUnderAnotherPathListsNoDotEntriesEither) {
    TempDir dir;
    dir.MakeDir("plain");
    // The link makes the root reachable under a path that does not look like "/", so the root has
    // to be recognised by what the folder is, not by its text.
    ASSERT_EQ(::symlink("/", (dir / "root").c_str()), 0);
    const auto throughLink = Listing(dir / "root/*", os::faDirectory);
    EXPECT_EQ(throughLink.count("."), 0u);
    EXPECT_EQ(throughLink.count(".."), 0u);
    // Two separate listings of the real root are compared, so an entry made or removed there
    // between them would make this fail.
    EXPECT_EQ(throughLink, Listing("/*", os::faDirectory));
    // Any other folder lists both, first.
    os::TSearchRec rec;
    ASSERT_EQ(os::FindFirst(dir / "plain/*", os::faDirectory, rec), 0);
    EXPECT_EQ(rec.Name, ".");
    ASSERT_EQ(os::FindNext(rec), 0);
    EXPECT_EQ(rec.Name, "..");
    // The folder is empty, so the two dot entries are the whole result.
    EXPECT_EQ(os::FindNext(rec), os::kErrorNoMoreFiles);
    os::FindClose(rec);
}

TEST(FileQueries, ExistenceAgeAndAttributes) {
    TempDir dir;
    const std::string file = dir.Write("photo.jpg", "abc");
    const std::string folder = dir.MakeDir("folder");
    EXPECT_TRUE(os::FileExists(file));
    EXPECT_FALSE(os::FileExists(folder));
    EXPECT_TRUE(os::DirectoryExists(folder));
    EXPECT_FALSE(os::DirectoryExists(file));
    // A folder gives -1 just as a missing name does, so FileAge alone cannot tell them apart.
    EXPECT_EQ(os::FileAge(folder), -1);
    EXPECT_EQ(os::FileAge(dir / "missing"), -1);
    EXPECT_EQ(os::FileSizeOf(file), 3);
    EXPECT_EQ(os::FileGetAttr(dir / "missing"), os::faInvalid);

    // A file from before 1980 still exists and gives the first DOS date.
    testing_support::SetModificationTime(file, 100000);
    // The time set above is 100000 seconds after the start of 1970, on 2 January. DOS dates begin
    // in 1980, so the age is held at the first one and does not become -1, which would read as a
    // missing file.
    EXPECT_EQ(os::FileAge(file), kFirstFileDate);
    // A DOS date set is read back unchanged.
    const std::int32_t when = UnixTimeToFileDate(1700000000);
    EXPECT_EQ(os::FileSetDate(file, when), 0);
    EXPECT_EQ(os::FileAge(file), when);
    EXPECT_NE(os::FileSetDate(file, 0), 0);  // month 0: not a date

    EXPECT_EQ(os::FileSetAttr(file, os::faReadOnly), 0);
    EXPECT_EQ(os::FileGetAttr(file), os::faReadOnly);
    // Setting 0 must take the read-only attribute away again, not merely add nothing.
    EXPECT_EQ(os::FileSetAttr(file, 0), 0);
    EXPECT_EQ(os::FileGetAttr(file), 0);
}

TEST(FileQueries, ShortcutLinkIsAFileOfItsOwn) {
    TempDir dir;
    const std::string folder = dir.MakeDir("target folder");
    const std::string toFolder = dir / "folder.lnk";
    const std::string dangling = dir / "gone.lnk";
    ASSERT_EQ(symlink(folder.c_str(), toFolder.c_str()), 0);
    ASSERT_EQ(symlink((dir / "nothing").c_str(), dangling.c_str()), 0);
    // The ".lnk" ending makes the link count as a file although it leads to a folder; the link
    // named "link" in the folder search test has no such ending and counts as a folder.
    EXPECT_TRUE(os::FileExists(toFolder));
    EXPECT_FALSE(os::DirectoryExists(toFolder));
    // Nothing stands behind this link, so existence and age have to be answered without following
    // it.
    EXPECT_TRUE(os::FileExists(dangling));
    EXPECT_NE(os::FileAge(dangling), -1);
    EXPECT_EQ(Listing(dir / "*.lnk", 0), (std::set<std::string>{"folder.lnk", "gone.lnk"}));
    // Copying a shortcut copies the link, not what it points to.
    ASSERT_TRUE(os::CopyFile(toFolder, dir / "copy.lnk", true));
    // The zeroed buffer, with one byte held back from readlink, makes sure the text ends with a
    // zero before it is turned into a string.
    char buf[4096] = {};
    ASSERT_GT(readlink((dir / "copy.lnk").c_str(), buf, sizeof buf - 1), 0);
    EXPECT_EQ(std::string(buf), folder);
}

TEST(FileOperations, RenameNeverReplaces) {
    TempDir dir;
    const std::string a = dir.Write("a.jpg", "A");
    const std::string b = dir.Write("b.jpg", "B");
    // Both files are read afterwards: a refused rename must leave the source in place as well as
    // the target.
    EXPECT_FALSE(os::RenameFile(a, b));
    EXPECT_EQ(testing_support::ReadText(b), "B");
    EXPECT_EQ(testing_support::ReadText(a), "A");
    EXPECT_TRUE(os::RenameFile(a, dir / "c.jpg"));
    EXPECT_FALSE(os::FileExists(a));
    EXPECT_EQ(testing_support::ReadText(dir / "c.jpg"), "A");
    // Folders are renamed too.
    dir.MakeDir("f1");
    EXPECT_TRUE(os::RenameFile(dir / "f1", dir / "f2"));
    EXPECT_TRUE(os::DirectoryExists(dir / "f2"));
}

TEST(FileOperations, CopyKeepsTargetsItMustNotReplace) {
    TempDir dir;
    const std::string src = dir.Write("src.jpg", "new bytes");
    const std::string dst = dir.Write("dst.jpg", "old");
    // A time well in the past is set so that the equal ages checked later show the time was
    // copied; a fresh copy would otherwise carry the current time.
    testing_support::SetModificationTime(src, 1600000000);
    // With true as the last argument an existing target makes the copy fail; with false it may be
    // replaced.
    EXPECT_FALSE(os::CopyFile(src, dst, true));
    EXPECT_EQ(testing_support::ReadText(dst), "old");
    // A read-only target is kept until the caller clears the attribute.
    chmod(dst.c_str(), 0444);
    EXPECT_FALSE(os::CopyFile(src, dst, false));
    EXPECT_EQ(testing_support::ReadText(dst), "old");
    chmod(dst.c_str(), 0644);
    EXPECT_TRUE(os::CopyFile(src, dst, false));
    EXPECT_EQ(testing_support::ReadText(dst), "new bytes");
    EXPECT_EQ(os::FileAge(dst), os::FileAge(src));
    // Copying a file onto itself is refused, and the content is read again because opening the
    // target for writing could have emptied the source.
    EXPECT_FALSE(os::CopyFile(src, src, false));
    EXPECT_EQ(testing_support::ReadText(src), "new bytes");
    EXPECT_FALSE(os::CopyFile(dir / "missing", dir / "x", false));
    // A copy that fails for want of a source must not leave an empty target behind.
    EXPECT_FALSE(os::FileExists(dir / "x"));
    // No temporary file is left beside the copies.
    EXPECT_EQ(Listing(dir / "*", os::faAnyFile & ~os::faDirectory),
              (std::set<std::string>{"src.jpg", "dst.jpg"}));
}

TEST(FileOperations, FoldersAndDeletes) {
    TempDir dir;
    // Creates three levels in one call, and the slash at the end is accepted.
    EXPECT_TRUE(os::ForceDirectories(dir / "x/y/z/"));
    EXPECT_TRUE(os::DirectoryExists(dir / "x/y/z"));
    // Unlike ForceDirectories with its missing parents, CreateDir makes a single folder and
    // reports false when the name is already there.
    EXPECT_FALSE(os::CreateDir(dir / "x"));
    EXPECT_FALSE(os::DeleteFile(dir / "x/y/z"));  // never a folder
    EXPECT_FALSE(os::RemoveDir(dir / "x"));       // not empty
    // The innermost folder is empty, so the same call that failed for "x" succeeds here.
    EXPECT_TRUE(os::RemoveDir(dir / "x/y/z"));
    const std::string f = dir.Write("f.txt", "");
    EXPECT_TRUE(os::DeleteFile(f));
    EXPECT_FALSE(os::FileExists(f));
    EXPECT_FALSE(os::GetCurrentDir().empty());
}

}  // namespace
