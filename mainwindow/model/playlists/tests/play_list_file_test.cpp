// play_list_file_test.cpp — the play-list files: names, saving, the readers' fall-backs, the folder
// lists and their order, the search memory, and the rename repair.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/base/change_entries.h"
#include "mainwindow/model/playlists/play_list_file.h"
#include "platform/vcl/base/inifiles.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

using namespace mainwindow;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Builds a list file with the same key order and CRLF line ends that SavePlayList writes, so tests
// can compare whole files byte for byte. Files comes from the vector's size and the entries count
// from 1: two names give Files=2, File_1 and File_2.
std::string List(const std::string& title, const std::vector<std::string>& files,
                 const std::string& preview = "") {
    std::string text = "[General]\r\nTitle=" + title + "\r\nThumbnailPreview=" + preview +
                       "\r\nFiles=" + std::to_string(files.size()) + "\r\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        text += "File_" + std::to_string(i + 1) + "=" + files[i] + "\r\n";
    return text;
}

// The reader's own result is dropped and the vector starts empty, so a list that can't be read and
// one without entries look the same here.
std::vector<std::string> FilesOf(const std::string& path) {
    std::vector<std::string> files;
    ReadPlayListFiles(path, files);
    return files;
}

// Lets core::MakeChangeEntry spell the entry, so the tests don't depend on the text format of a
// rename.
std::string Rename(const std::string& from, const std::string& to) {
    std::string entry;
    core::MakeChangeEntry(from, to, 0, entry);
    return entry;
}

}  // namespace

TEST(PlayListFile, ReadersFallBackToTheirDefaults) {
    TempDir dir;
    // File_2 is present but blank. The file reader drops it and returns two names, while the count
    // is the stored Files value, 3, so the two can differ.
    const std::string gap = dir.Write(
        "gap.plylst", "[General]\r\nTitle=Gap\r\nFiles=3\r\nFile_1=a.jpg\r\nFile_2=\r\nFile_3=c.jpg\r\n");
    const std::string bare = dir.Write("bare.plylst", "[General]\r\nThumbnailPreview=p.jpg\r\n");
    // A directory under a list's name gives a path that exists but fails to open, which must be
    // told apart from a missing path.
    const std::string unreadable = dir.MakeDir("folder.plylst");  // exists, cannot be read as a file
    EXPECT_EQ(FilesOf(gap), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_EQ(ReadPlayListCount(gap), 3);
    EXPECT_EQ(ReadPlayListTitle(gap), "Gap");
    EXPECT_EQ(ReadPlayListPreview(gap), "");

    // A readable file without a Title key gives the same text as a missing file; the other default
    // is kept for a path that exists but can't be read.
    EXPECT_EQ(ReadPlayListTitle(bare), "Play List Not Found");
    EXPECT_EQ(ReadPlayListCount(bare), 0);
    EXPECT_TRUE(FilesOf(bare).empty());
    EXPECT_EQ(ReadPlayListPreview(bare), "p.jpg");

    EXPECT_EQ(ReadPlayListTitle(dir / "missing.plylst"), "Play List Not Found");
    EXPECT_EQ(ReadPlayListTitle(unreadable), "Slide Show (Problem)");
    EXPECT_EQ(ReadPlayListPreview(unreadable), "Slide Show (Problem)");
    EXPECT_EQ(ReadPlayListCount(unreadable), 0);
}

TEST(PlayListFile, NewListsTakeTheFirstFreeNumberAndNeverWriteOverAList) {
    TempDir dir;
    // Numbers 1 and 3 leave a gap, so the expected 2 shows that the lowest free number is taken,
    // not the highest plus one.
    dir.Write("Zarnell1.plylst", List("one", {"a.jpg"}));
    dir.Write("Zarnell3.plylst", List("three", {"a.jpg"}));
    EXPECT_EQ(NewPlayListFileName(dir.Path()), "Zarnell2.plylst");
    std::string saved;
    // An empty file name asks for a new list; the name chosen comes back through `saved`, which
    // the caller needs for later saves of the same list.
    ASSERT_TRUE(SavePlayList(dir.Path(), "", saved, "two", "b.jpg", {"b.jpg", "a.jpg"}));
    EXPECT_EQ(saved, "Zarnell2.plylst");
    EXPECT_EQ(
        ReadText(dir / "Zarnell2.plylst"),
        "[General]\r\nTitle=two\r\nThumbnailPreview=b.jpg\r\nFiles=2\r\nFile_1=b.jpg\r\nFile_2=a.jpg\r\n");

    // All 99 taken: a new list is refused and every existing one keeps its bytes.
    for (int n = 1; n <= 99; ++n)
        dir.Write("Zarnell" + std::to_string(n) + ".plylst", List(std::to_string(n), {"x.jpg"}));
    // 99 is the highest number tried. With none free the name is empty, and the save must fail
    // instead of falling back to an existing file.
    EXPECT_EQ(NewPlayListFileName(dir.Path()), "");
    EXPECT_FALSE(SavePlayList(dir.Path(), "", saved, "new", "", {"y.jpg"}));
    for (int n = 1; n <= 99; ++n)
        EXPECT_EQ(ReadText(dir / ("Zarnell" + std::to_string(n) + ".plylst")),
                  List(std::to_string(n), {"x.jpg"}));
    // The count also shows that the refused save left no extra file behind, such as one numbered
    // 100.
    EXPECT_EQ(testing_support::NamesIn(dir.Path()).size(), 99u);
}

TEST(PlayListFile, ReplacingAListRewritesItsGeneralSectionOnceAndKeepsTheRest) {
    TempDir dir;
    // The old section claims five files and holds a File_5 key. A save with one file must drop
    // that key as well, while the section in front of it stays as it was.
    const std::string path = dir.Write(
        "Mine.plylst", "[Other]\r\nKeep=1\r\n[General]\r\nTitle=old\r\nFiles=5\r\nFile_5=e.jpg\r\n");
    ::chmod(path.c_str(), 0444);  // a read-only list can be rewritten
    std::string saved;
    ASSERT_TRUE(SavePlayList(dir.Path(), "Mine.plylst", saved, "new", "", {"z.jpg"}));
    EXPECT_EQ(saved, "Mine.plylst");
    // Comparing the whole text catches a second [General] section, a leftover File_5 and a moved
    // [Other] section at once.
    EXPECT_EQ(
        ReadText(path),
        "[Other]\r\nKeep=1\r\n[General]\r\nTitle=new\r\nThumbnailPreview=\r\nFiles=1\r\nFile_1=z.jpg\r\n");
    // The save is handed over as a callable so that the harness can run it under its own faults
    // and see its result.
    testing_support::ExpectReplaceFaultsKeepOldFile(
        path, [&] { return SavePlayList(dir.Path(), "Mine.plylst", saved, "again", "", {"q.jpg"}); });
}

TEST(PlayListFile, ASaveCutByAFullDiskKeepsTheOldList) {
    TempDir dir;
    const std::string path = dir.Write("Zarnell1.plylst", List("kept", {"a.jpg", "b.jpg"}));
    const std::string before = ReadText(path);
    std::vector<std::string> many;
    // Each name is at least 32 characters long, so ten entries already pass the 256 bytes allowed
    // below and the save can't fit.
    for (int i = 0; i < 500; ++i) many.push_back("a_rather_long_picture_name_" + std::to_string(i) + ".jpg");
    std::string saved;
    {
        // The inner block ends the limit's life before the checks, so reading back and later tests
        // run without it.
        testing_support::FileSizeLimit limit(256);
        EXPECT_FALSE(SavePlayList(dir.Path(), "Zarnell1.plylst", saved, "grown", "", many));
    }
    EXPECT_EQ(ReadText(path), before);
    // Only the old list may remain: a partly written helper file in the folder would fail here.
    EXPECT_EQ(testing_support::NamesIn(dir.Path()), (std::set<std::string>{"Zarnell1.plylst"}));
}

TEST(PlayListFile, FolderListsAreFoundOnceSortedAndListed) {
    TempDir dir;
    // The mixed-case extension must still count as a play list, and writing b before a shows that
    // the result's order is not the order of creation.
    dir.Write("b.PlyLst", List("beta", {}));
    dir.Write("a.plylst", List("Alpha", {}));
    dir.Write("picture.jpg", "x");
    dir.Write("sub/c.plylst", List("gamma", {}));
    dir.Write("sub/deeper/d.plylst", List("delta", {}));
    std::vector<std::string> paths;
    // Without sub-folders only the folder's own two lists are found, and picture.jpg is left out.
    ASSERT_TRUE(FindFolderPlayLists(dir.Path(), false, paths));
    EXPECT_EQ(paths, (std::vector<std::string>{dir / "a.plylst", dir / "b.PlyLst"}));
    // The vector must be emptied first, because a result that already holds paths is returned
    // without a new scan.
    paths.clear();
    ASSERT_TRUE(FindFolderPlayLists(dir.Path(), true, paths));
    // The search goes down one level only: sub/c.plylst is found, sub/deeper/d.plylst is not.
    EXPECT_EQ(paths, (std::vector<std::string>{dir / "a.plylst", dir / "b.PlyLst", dir / "sub/c.plylst"}));
    // A result already there is kept without a scan.
    std::vector<std::string> given{"/elsewhere/x.plylst"};
    EXPECT_TRUE(FindFolderPlayLists(dir.Path(), true, given));
    EXPECT_EQ(given, (std::vector<std::string>{"/elsewhere/x.plylst"}));

    std::vector<std::string> lines{"untouched"};
    // The path leads to a folder that was never created. With nothing to list, the caller's lines
    // stay as they are, so a caller that wants an empty result must clear them itself.
    ListFolderPlayLists(dir / "sub/deeper/../../empty-none/", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"untouched"}));
    ListFolderPlayLists(dir / "sub/", lines);
    // When there are lists, the lines are replaced, not added to: "untouched" is gone. The deeper
    // list is not shown either.
    EXPECT_EQ(lines, (std::vector<std::string>{"(c.plylst)  gamma"}));
}

TEST(PlayListFile, SearchMemoryTakesSavedListsWhereTheyBelong) {
    // This is a reference to shared memory that outlives the test, so it is reset here and again
    // at the end to keep tests independent of their order.
    PlayListSearchMemory& m = PlayListSearches();
    m = {};
    AddPlayListToSearchLists("/photos/trip/Zarnell1.plylst");
    // The all-drives list takes a saved list even when nothing was remembered before, unlike the
    // other two.
    EXPECT_EQ(m.FoundPlayListsAllDrives.size(), 1u);
    EXPECT_TRUE(m.FoundPlayListsDrive.empty());   // no drive search remembered
    EXPECT_TRUE(m.FoundPlayListsFolder.empty());  // no folder search remembered
    m.FoundPlayListsFolder = {"/photos/old.plylst"};
    m.FoundPlayListsFolderName = "/photos/";
    m.FoundPlayListsDrive = {"/photos/old.plylst"};
    m.FoundPlayListsDriveName = PlayListDriveOf("/photos/");
    AddPlayListToSearchLists("/photos/trip/Zarnell2.plylst");
    // The second call with the same path must not add a duplicate.
    AddPlayListToSearchLists("/photos/trip/Zarnell2.plylst");
    // "/photosets/" shares its first letters with "/photos/" but lies outside it, so the folder
    // test has to respect the closing slash.
    AddPlayListToSearchLists("/photosets/Zarnell1.plylst");
    EXPECT_EQ(m.FoundPlayListsFolder,
              (std::vector<std::string>{"/photos/old.plylst", "/photos/trip/Zarnell2.plylst"}));
    // Three different paths were added in four calls: Zarnell1 and Zarnell2 under trip, and
    // Zarnell1 under photosets.
    EXPECT_EQ(m.FoundPlayListsAllDrives.size(), 3u);
    // Remembered results are offered for the same drive or folder only.
    EXPECT_NE(RememberedPlayListSearch(PlayListSearchScope::CurrentFolder, "/photos/"), nullptr);
    // A folder result is offered for exactly the remembered folder. A sub-folder doesn't qualify,
    // although lists saved there were added to the result above.
    EXPECT_EQ(RememberedPlayListSearch(PlayListSearchScope::CurrentFolder, "/photos/trip/"), nullptr);
    EXPECT_NE(RememberedPlayListSearch(PlayListSearchScope::CurrentDrive, "/photos/trip/"), nullptr);
    m.FoundPlayListsDriveName = "/no-such-drive/";
    EXPECT_EQ(RememberedPlayListSearch(PlayListSearchScope::CurrentDrive, "/photos/trip/"), nullptr);
    // One call removes the path from the folder list and the all-drives list alike, taking the
    // latter from three to two.
    RemovePlayListFromSearchLists("/photos/trip/Zarnell2.plylst");
    EXPECT_EQ(m.FoundPlayListsFolder, (std::vector<std::string>{"/photos/old.plylst"}));
    EXPECT_EQ(m.FoundPlayListsAllDrives.size(), 2u);
    m = {};
}

TEST(PlayListFile, RenamesRepairEveryListOfBothFolders) {
    TempDir dir;
    // Two entries and the preview name the renamed picture in different letter case. All three
    // must change, so neither case nor a repeated entry may stop the repair.
    const std::string one =
        dir.Write("trip/Zarnell1.plylst", List("one", {"IMG_1.JPG", "img_2.jpg", "Img_1.jpg"}, "img_1.jpg"));
    const std::string two = dir.Write("trip/other.PLYLST", List("two", {"img_1.jpg"}));
    const std::string three = dir.Write("home/Zarnell1.plylst", List("three", {"cat.png", "dog.png"}));
    // It holds the same picture name in a folder that no rename touches, which shows that entries
    // are matched by folder as well as by name.
    const std::string untouched = dir.Write("elsewhere/Zarnell1.plylst", List("four", {"img_1.jpg"}));
    const std::string before = ReadText(untouched);
    const int rewritten = RenameFilesInPlayLists({
        Rename(dir / "trip/img_1.jpg", dir / "trip/beach.jpg"),
        Rename(dir / "home/dog.png", dir / "home/rex.png"),
        "*D*" + dir / "trip/img_2.jpg" + "*?",  // deletes are not renames
    });
    // The result counts list files, not entries: two in trip and one in home, although the first
    // list had three values changed.
    EXPECT_EQ(rewritten, 3);
    EXPECT_EQ(FilesOf(one), (std::vector<std::string>{"beach.jpg", "img_2.jpg", "beach.jpg"}));
    EXPECT_EQ(ReadPlayListPreview(one), "beach.jpg");
    EXPECT_EQ(FilesOf(two), (std::vector<std::string>{"beach.jpg"}));
    EXPECT_EQ(FilesOf(three), (std::vector<std::string>{"cat.png", "rex.png"}));
    EXPECT_EQ(ReadText(untouched), before);
}

TEST(PlayListFile, AnEntrySpelledAsAnotherExistingFileIsThatFile) {
    TempDir dir;
    // Names normally match without regard to case. Since A.jpg exists on disk, the entry spelled
    // that way means that file and must not follow the rename of a.jpg. The test needs a
    // case-sensitive file system.
    dir.Write("A.jpg", "x");  // a different file from a.jpg on this file system
    const std::string path = dir.Write("Zarnell1.plylst", List("t", {"a.jpg", "A.jpg"}));
    RenameFilesInPlayLists({Rename(dir / "a.jpg", dir / "b.jpg")});
    EXPECT_EQ(FilesOf(path), (std::vector<std::string>{"b.jpg", "A.jpg"}));
}

TEST(MemIniFile, ReadsOnceAndWritesOnce) {
    TempDir dir;
    const std::string path = dir.Write("x.ini", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n");
    TMemIniFile ini(path);
    EXPECT_FALSE(ini.ReadFailed());
    // Section and key are found regardless of letter case: "a" and "K" reach k=1 in [A].
    EXPECT_EQ(ini.ReadInteger("a", "K", 0), 1);
    ini.WriteString("B", "j", "3");
    ini.EraseSection("A");
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(ReadText(path), "[A]\r\nk=1\r\n[B]\r\nj=2\r\n");  // nothing written yet
    // The changes are held in memory until this call, so a caller that leaves it out loses them.
    ini.UpdateFile();
    EXPECT_EQ(ReadText(path), "[B]\r\nj=3\r\n");
    TMemIniFile folder(dir.MakeDir("d.ini"));
    EXPECT_TRUE(folder.ReadFailed());
    // After a failed read the object doesn't know the real content, so writing throws even though
    // no value was changed.
    EXPECT_THROW(folder.UpdateFile(), EIniFileException);
}
