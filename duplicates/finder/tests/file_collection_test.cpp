// file_collection_test.cpp — the scopes' roots over a made-up drive table, and the collection over
// temporary trees: a missing specific folder, a folder reached through a linked path (searched once)
// and a copied folder (searched twice), the excluded file types, excluded folders, tagged files
// and a drive's scan that stays on its own file system.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/program_globals.h"
#include "duplicates/exclusions/search_exclusions.h"
#include "duplicates/finder/file_collection.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// Builds a mount table entry that carries nothing but its mount point, so the tests using it
// depend on that field alone.
os::MountEntry Mount(const std::string& point) {
    os::MountEntry m;
    m.mountPoint = point;
    return m;
}

// One input feeds the whole table, so a row shows which fields its scope draws on. Folders come in
// with or without a final slash and the expected roots all end in one: "/data/x" becomes
// "/data/x/" and "/media/card" becomes "/media/card/".
TEST(SearchRoots, EachScopeScansItsFoldersOrDrives) {
    TScopeInput in;
    in.CurrentFolder = "/home/u/pics/";
    in.CustomFolder = "/data/x";
    in.DocumentsFolder = "/home/u/Documents";
    in.DriveList = {"/media/card", "/srv/share/"};
    // The kinds differ so that the two drive scopes can be told apart. AllLocalDrives yields the
    // fixed "/" and "/home/"; AllDrives adds the remote "/net/nas/". Neither takes the removable
    // card, nor the CD-ROM drive, which has no path.
    in.Drives = {{"/", "root", os::DriveKind::Fixed, "ext4", "sda1"},
                 {"/media/card/", "CARD", os::DriveKind::Removable, "vfat", "sdb1"},
                 {"/home/", "home", os::DriveKind::Fixed, "ext4", "sda2"},
                 {"/net/nas/", "nas", os::DriveKind::Remote, "nfs", ""},
                 {"", "DVD", os::DriveKind::CDRom, "", "sr0"}};
    // Mount points carry no final slash, unlike the drive paths above. The current folder
    // "/home/u/pics/" lies below both "/" and "/home", and CurrentDrive is expected to pick the
    // deeper one, "/home/".
    in.Mounts = {Mount("/"), Mount("/home"), Mount("/media/card"), Mount("/net/nas")};
    struct Case {
        TSearchScope where;
        bool sub;
        std::vector<TSearchRoot> roots;
    };
    // The second value of an expected root follows the sub-folder switch of its row. The third is
    // true just for the four drive scopes. Roots are compared as a vector, so their order counts
    // too.
    const Case cases[] = {
        {TSearchScope::CurrentFolder, false, {{"/home/u/pics/", false, false}}},
        {TSearchScope::SpecificFolder, true, {{"/data/x/", true, false}}},
        {TSearchScope::MyDocuments, true, {{"/home/u/Documents/", true, false}}},
        {TSearchScope::SpecificDrives, true, {{"/media/card/", true, true}, {"/srv/share/", true, true}}},
        {TSearchScope::CurrentDrive, true, {{"/home/", true, true}}},
        {TSearchScope::AllLocalDrives, true, {{"/", true, true}, {"/home/", true, true}}},
        {TSearchScope::AllDrives,
         true,
         {{"/", true, true}, {"/home/", true, true}, {"/net/nas/", true, true}}},
    };
    for (const Case& c : cases) {
        // Indexed by the scope's number, so the label of a failing row is right only while the
        // captions stand in the order of the enum.
        SCOPED_TRACE(kScopeCaptions[std::size_t(c.where)]);
        in.Where = c.where;
        in.SubFolders = c.sub;
        EXPECT_EQ(SearchRoots(in), c.roots);
    }
}

// Collects over a fresh temporary tree. SetUp ties the request to the folder lists and the message
// recorder; a test then writes files, changes the options, lists or system answers, and calls
// Collect. A test may collect more than once, since the request stays as it was left.
struct Collection : ::testing::Test {
    TempDir dir;
    TFinderProgress progress;
    TFinderSystem system;
    TFinderPrompts prompts;
    std::vector<std::string> messages;
    TStringList exclusions, inclusions;
    TCollectRequest request;

    void SetUp() override {
        // A program-wide global, which is why TearDown clears it: later tests in the same process
        // would otherwise inherit it. ICO and WMF are listed on purpose, so their absence from a
        // result comes from the collection's own exclusion and not from this list.
        core::SupportedImageExtensions = "*.BMP;*.ICO;*.JPG;*.MOV;*.WMF;";
        prompts.ShowMessage = [this](const std::string& text, int) { messages.push_back(text); };
        PrepareFolderList(exclusions);
        PrepareFolderList(inclusions);
        // The request holds the addresses of the fixture's lists, so entries a test adds after
        // SetUp are seen by the next Collect.
        request.Exclusions = &exclusions;
        request.Inclusions = &inclusions;
        request.CurrentFolder = dir.Path();
    }
    void TearDown() override { core::SupportedImageExtensions.clear(); }

    TCollectResult Collect() { return CollectSearchFiles(request, progress, system, prompts); }
    // Cuts the temporary folder's path off by length, which works for paths below that folder and
    // relies on Path() ending in a slash. Sorting makes the comparison independent of scan order.
    // Repeats are kept, so a file collected twice would show up twice.
    std::vector<std::string> Relative(const TCollectResult& r) const {
        std::vector<std::string> out;
        for (const TSearchFile& f : r.Files) out.push_back(f.Path.substr(dir.Path().size()));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Collection, AMissingSpecificFolderIsToldAndNothingIsScanned) {
    // A picture in the current folder, so an empty result proves that the scan did not fall back
    // to that folder.
    dir.Write("a.jpg", "x");
    request.Options.Where = TSearchScope::SpecificFolder;
    request.Options.CustomFolder = dir / "gone";
    const TCollectResult r = Collect();
    // Ok is false after a cancelled collection too; CustomFolderMissing is what tells the two
    // cases apart.
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.CustomFolderMissing);
    EXPECT_TRUE(r.Files.empty());
    EXPECT_EQ(messages, std::vector<std::string>{kMissingCustomFolderText});
}

TEST_F(Collection, LeavesOutTheThreeFileTypesAndNonPictures) {
    // Mixed letter case shows that extensions match regardless of it. "f.jpg.lnk" has a picture
    // extension inside its name, but the last one decides.
    for (const char* f : {"a.jpg", "b.ICO", "c.wmf", "d.txt", "sub/e.BMP", "sub/f.jpg.lnk"})
        dir.Write(f, "x");
    const TCollectResult r = Collect();
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(Relative(r), (std::vector<std::string>{"a.jpg", "sub/e.BMP"}));
    // The same request again without sub-folders: "sub/e.BMP" drops out and the file directly in
    // the folder stays.
    request.Options.SubFolders = false;
    EXPECT_EQ(Relative(Collect()), (std::vector<std::string>{"a.jpg"}));
}

TEST_F(Collection, ExcludedFoldersAndTheirInclusions) {
    for (const char* f : {"keep/a.jpg", "old/b.jpg", "old/new/c.jpg", "old/deep/d.jpg"}) dir.Write(f, "x");
    // The exclusion reaches down to "old/deep/", while the inclusion brings back "old/new/" inside
    // it. The more specific inclusion has to win, or c.jpg would be lost along with b.jpg and
    // d.jpg.
    AddFolderEntry(exclusions, dir / "old/", kFolderWithSubFolders);
    AddFolderEntry(inclusions, dir / "old/new/", 0);
    EXPECT_EQ(Relative(Collect()), (std::vector<std::string>{"keep/a.jpg", "old/new/c.jpg"}));
}

TEST_F(Collection, ThePicturesOfExcludedFoldersAreCountedAtEveryDepth) {
    // Three of these seven files count as excluded. c.jpg is brought back by the inclusion, a.jpg
    // was never excluded, and the two .txt files are no pictures.
    for (const char* f : {"keep/a.jpg", "old/b.jpg", "old/new/c.jpg", "old/deep/d.jpg",
                          "old/deep/deeper/e.BMP", "old/deep/deeper/notes.txt", "old/deep/empty/f.txt"})
        dir.Write(f, "x");
    AddFolderEntry(exclusions, dir / "old/", kFolderWithSubFolders);
    AddFolderEntry(inclusions, dir / "old/new/", 0);
    struct Case {
        bool subFolders;
        int excluded;  // b, d and e when the scan goes below the search's folder; none otherwise
    };
    for (const Case c : {Case{true, 3}, Case{false, 0}}) {
        SCOPED_TRACE(c.subFolders ? "with sub-folders" : "this folder only");
        request.Options.SubFolders = c.subFolders;
        const TCollectResult r = Collect();
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.ExcludedCount, c.excluded);
    }
}

TEST_F(Collection, AFolderThroughALinkedPathIsSearchedOnce) {
    dir.Write("real/a.jpg", "x");
    dir.Write("real/b.jpg", "y");
    fs::create_directory_symlink(dir / "real", dir / "link");
    request.Options.Where = TSearchScope::SpecificDrives;
    // The link comes first in the list, yet the files are expected under the real path, so it is
    // not the order of the drives that decides which path is kept.
    request.Options.Drives = {dir / "link", dir / "real"};
    // Scripted answers keep the machine's own mounts and drives out of the test. DriveNotReady
    // must say false, so that both roots count as ready to scan.
    system.Mounts = [] { return std::vector<os::MountEntry>{}; };
    system.Drives = [] { return std::vector<os::Drive>{}; };
    system.DriveNotReady = [](const std::string&) { return false; };
    const TCollectResult r = Collect();
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(Relative(r), (std::vector<std::string>{"real/a.jpg", "real/b.jpg"}));
    // In a mirrored pair the first folder is the one left out and the second is the one kept.
    EXPECT_EQ(r.Mirrored, (std::vector<TMirroredFolder>{{dir / "link/", dir / "real/"}}));
}

TEST_F(Collection, ATaggedFolderIsKeptOverItsMirror) {
    dir.Write("real/a.jpg", "x");
    dir.Write("real/b.jpg", "y");
    fs::create_directory_symlink(dir / "real", dir / "link");
    request.Options.Where = TSearchScope::SpecificFolder;
    request.Options.CustomFolder = dir / "real";
    request.Options.CompareTagged = true;
    // The entry comes in with Tagged false; the collection has to set the mark itself, which the
    // last check of this test relies on. The path goes through the link although the search folder
    // is the real one.
    request.Tagged = {{.Path = dir / "link/a.jpg", .Tagged = false, .Date = 1, .Size = 1}};
    const TCollectResult r = Collect();
    ASSERT_TRUE(r.Ok);
    // The tagged path's folder is kept, and its other files come in under that path.
    EXPECT_EQ(Relative(r), (std::vector<std::string>{"link/a.jpg", "link/b.jpg"}));
    EXPECT_EQ(r.Mirrored, (std::vector<TMirroredFolder>{{dir / "real/", dir / "link/"}}));
    // Checks both directions: link/a.jpg is marked, and link/b.jpg, which came in from the scan of
    // the same folder, is not.
    for (const TSearchFile& f : r.Files) EXPECT_EQ(f.Tagged, f.Path == dir / "link/a.jpg") << f.Path;
}

TEST_F(Collection, ACopiedFolderIsSearchedTwice) {
    dir.Write("one/a.jpg", "x");
    testing_support::SetModificationTime(dir / "one/a.jpg", 1000000000);
    testing_support::SetModificationTime(dir / "one", 1000000000);
    fs::copy(dir / "one", dir / "two", fs::copy_options::recursive);
    // fs::copy does not promise to keep modification times, so the copy gets the original's times
    // by hand. The two folders then agree in file names, sizes and times, and still must not be
    // taken for one folder under two paths.
    testing_support::SetModificationTime(dir / "two/a.jpg", 1000000000);
    testing_support::SetModificationTime(dir / "two", 1000000000);
    const TCollectResult r = Collect();
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(Relative(r), (std::vector<std::string>{"one/a.jpg", "two/a.jpg"}));
    EXPECT_TRUE(r.Mirrored.empty());
}

TEST_F(Collection, ADriveScanStaysOnItsFileSystem) {
    dir.Write("drive/a.jpg", "x");
    dir.Write("drive/other/b.jpg", "x");  // another mount below the drive
    dir.Write("drive/sub/c.jpg", "x");
    // Ends in a slash, as the drive table has it. The mount table below needs the same path
    // without the slash, hence the substr.
    const std::string drive = dir / "drive/";
    system.Drives = [drive] {
        return std::vector<os::Drive>{{drive, "d", os::DriveKind::Fixed, "ext4", ""}};
    };
    // In the temporary tree "other" is an ordinary folder on the same file system. This table
    // alone makes it a separate mount, so b.jpg can be left out only by looking the folder up
    // here.
    system.Mounts = [drive] {
        return std::vector<os::MountEntry>{Mount(drive.substr(0, drive.size() - 1)), Mount(drive + "other")};
    };
    system.DriveNotReady = [](const std::string&) { return false; };
    request.Options.Where = TSearchScope::AllLocalDrives;
    EXPECT_EQ(Relative(Collect()), (std::vector<std::string>{"drive/a.jpg", "drive/sub/c.jpg"}));
}

TEST_F(Collection, TheCancelFlagEndsTheCollection) {
    // Enough files for the collection to let messages through at least once while it is still
    // running; with too few, the flag would never be raised.
    for (int i = 0; i < 1100; ++i) dir.Write("many/" + std::to_string(i) + ".jpg", "");
    bool cancel = false;
    // The progress object keeps the address of a local variable, so Collect must run before this
    // test's scope ends. The flag starts false, which means the collection begins normally and is
    // stopped on the way.
    progress.CancelFlag = &cancel;
    progress.ProcessMessages = [&] { cancel = true; };  // the click arrives with the messages
    EXPECT_FALSE(Collect().Ok);
}

}  // namespace
}  // namespace duplicates
