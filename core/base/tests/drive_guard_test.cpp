// drive_guard_test.cpp — guarded queries on a drive that does not answer, dates before 1980,
// the folder listing cache and true-case names.
#include "core/base/drive_guard.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/mounts.h"
#include "platform/vcl/base/datetime.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

using testing_support::SetModificationTime;
using testing_support::TempDir;

// HangingMount compares this result with "==", so it has to be spelled exactly as the guard passes
// the mount point to the probe. A path that no mount entry covers counts as being on "/".
std::string MountPointOf(const std::string& path) {
    const auto mounts = os::ReadMountTable();
    const os::MountEntry* m = os::FindMountHolding(mounts, path);
    return m ? m->mountPoint : "/";
}

// Puts a probe into the guard whose size query hangs (well past the limit) for one mount.
class HangingMount {
public:
    // Members are initialised in the order they are declared, so mountPoint_ and calls_ exist
    // before probe_, whose callback reads both through `this`. Keep probe_ last.
    explicit HangingMount(std::string mountPoint)
        : mountPoint_(std::move(mountPoint)),
          probe_(
              [this](const std::string& path, os::DiskSpace& space) {
                  // Counted before the sleep, so Calls() includes a query that is still hanging.
                  // The counter is atomic because the query can run on a worker thread while the
                  // test reads it.
                  ++calls_;
                  if (path == mountPoint_) {
                      // The 700 ms sleep is seven times the probe's 100 ms limit, so the guard
                      // gives up long before the answer comes. Other mounts get their real disk
                      // space and stay usable.
                      std::this_thread::sleep_for(std::chrono::milliseconds(700));
                      return false;
                  }
                  return os::StatvfsDiskSpace(path, space);
              },
              std::chrono::milliseconds(100)) {
        SetDriveProbe(&probe_);
    }
    ~HangingMount() {
        // The probe is taken out before the wait, so no later query can start another sleep; the
        // 800 ms below then outlast a 700 ms sleep that began just before.
        SetDriveProbe(nullptr);
        // Let the stuck worker finish before `this` goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    int Calls() const { return calls_; }

private:
    std::string mountPoint_;
    std::atomic<int> calls_{0};
    os::DriveProbe probe_;
};

TEST(DriveGuard, AMountThatDoesNotAnswerIsNotReadyAndEveryQueryAnswersNotFound) {
    TempDir dir;
    const std::string file = dir.Write("a.jpg", "12345");
    // Checked while the drive still answers, so the "not found" results below come from the guard
    // and not from a file that was never written.
    ASSERT_TRUE(FileExists(file));

    HangingMount hang(MountPointOf(dir.Path()));
    EXPECT_TRUE(IsDriveNotReady(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(DoesFileExist(file));
    EXPECT_FALSE(DirectoryExists(dir.Path()));
    // The "not found" value differs by query: -1 for the age and for FindFirst, 0 for the size and
    // the DOS date.
    EXPECT_EQ(FileAge(file), -1);
    EXPECT_EQ(GetFileSizeByName(file), 0);
    EXPECT_EQ(GetFileDosDateTime(file, true), 0);
    TSearchRec rec;
    rec.Name = "untouched";
    EXPECT_EQ(core::FindFirst(dir.Path() + "*", os::faAnyFile, rec), -1);
    // A refused search must leave the caller's record as it was.
    EXPECT_EQ(rec.Name, "untouched");
    // The name comes back as given, not empty, so a caller can go on using it.
    EXPECT_EQ(GetTrueFileNameCase(file), file);
    // Only a lower bound, which leaves the guard free to use one probe answer for several queries.
    EXPECT_GE(hang.Calls(), 1);
    // Relative paths are never guarded.
    EXPECT_FALSE(IsDriveNotReady("relative/a.jpg"));
}

TEST(DriveGuard, AMissingFileDoesNotMakeItsDriveNotReady) {
    TempDir dir;
    const std::string file = dir.Write("here.jpg", "x");
    // The miss comes first, so the two checks after it would fail if a missing file marked the
    // whole drive as not ready.
    EXPECT_FALSE(FileExists(dir / "missing.jpg"));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(IsDriveNotReady(file));
}

TEST(DriveGuard, FilesAndFolders) {
    TempDir dir;
    const std::string file = dir.Write("sub/a.jpg", "12345");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_FALSE(FileExists(dir / "sub"));
    EXPECT_TRUE(DirectoryExists(dir / "sub"));
    EXPECT_EQ(GetFileSizeByName(file), 5);
    EXPECT_EQ(GetFileSizeByName(dir / "none"), 0);
    // The age is for files only: a folder that exists still gives -1.
    EXPECT_EQ(FileAge(dir / "sub"), -1);
    // An existing path is its own short path, and a missing one gives an empty string.
    EXPECT_EQ(GetShortPath(file), file);
    EXPECT_EQ(GetShortPath(dir / "none"), "");
    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
}

TEST(DriveGuard, AFileFromBefore1980StillExists) {
    TempDir dir;
    const std::string file = dir.Write("old.jpg", "x");
    SetModificationTime(file, 0);  // 1970
    EXPECT_TRUE(FileExists(file));
    // DOS dates start in 1980, so an earlier time is raised to kFirstFileDate. Returning -1
    // instead would make the file look missing.
    EXPECT_EQ(FileAge(file), kFirstFileDate);
    EXPECT_EQ(GetFileModifiedDosDate(file), kFirstFileDate);
    SetModificationTime(dir / "", 86400);
    EXPECT_TRUE(DirectoryExists(dir.Path()));
}

TEST(DriveGuard, WildcardCharactersInANameAreNotAPattern) {
    TempDir dir;
    const std::string exact = dir.Write("a?.jpg", "1");
    dir.Write("ab.jpg", "22222");
    // The two files differ in date and in size (1 and 5 bytes), so reading "a?.jpg" as a pattern
    // and picking "ab.jpg" would show in the checks below.
    SetModificationTime(dir / "ab.jpg", 1600000000);
    SetModificationTime(exact, 1500000000);
    EXPECT_EQ(GetFileDosDateTime(exact, true), FileAge(exact));
    EXPECT_NE(GetFileDosDateTime(exact, true), FileAge(dir / "ab.jpg"));
    EXPECT_EQ(GetFileSizeByName(exact), 1);
}

TEST(DriveGuard, FileDates) {
    TempDir dir;
    const std::string file = dir.Write("a.jpg", "x");
    // DOS times count in steps of two seconds. The even second 10 can be stored exactly, which the
    // equality checks below rely on; an odd second could not be.
    const std::int32_t dos = DateTimeToFileDate(EncodeDate(2011, 5, 6) + EncodeTime(7, 8, 10, 0));
    EXPECT_TRUE(SetFileDateByName(file, dos));
    EXPECT_EQ(FileAge(file), dos);
    EXPECT_EQ(GetFileModifiedDosDate(file), dos);
    EXPECT_NE(GetFileCreatedDosDate(file), 0);
    EXPECT_FALSE(SetFileDateByName(dir / "none", dos));
}

TEST(FolderFileCache, ListsAFolderOnceAndAnswersFromIt) {
    TempDir a, b;
    a.Write("z.jpg", "1");
    a.Write("m.jpg", "22");
    a.Write("A.jpg", "333");
    // A folder with a picture's name, to show that the listing takes in files only.
    a.MakeDir("folder.jpg");
    b.Write("one.png", "4444");
    SetModificationTime(a / "m.jpg", 1300000000);

    TFolderFileCache cache;
    InitFolderFileCache(cache);
    std::int32_t date = -5;
    std::int64_t size = -5;
    EXPECT_TRUE(LookupFolderFileCache(cache, a / "m.jpg", date, size));
    EXPECT_EQ(size, 2);
    EXPECT_EQ(date, FileAge(a / "m.jpg"));
    EXPECT_TRUE(LookupFolderFileCache(cache, a / "A.jpg", date, size));
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(LookupFolderFileCache(cache, a / "z.jpg", date, size));
    EXPECT_EQ(size, 1);
    // A miss sets date and size to 0, so values from the lookup before it cannot be mistaken for
    // an answer.
    EXPECT_FALSE(LookupFolderFileCache(cache, a / "folder.jpg", date, size));
    EXPECT_EQ(date, 0);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(LookupFolderFileCache(cache, a / "a.jpg", date, size));  // names compare exactly
    // Five lookups, hits and misses alike, were answered from one listing of the folder.
    EXPECT_EQ(cache.Listings, 1);

    EXPECT_TRUE(LookupFolderFileCache(cache, b / "one.png", date, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(cache.Listings, 2);
    // The cache holds one folder at a time: asking for b replaced the listing of a, so coming back
    // to a lists it again.
    EXPECT_TRUE(LookupFolderFileCache(cache, a / "z.jpg", date, size));
    EXPECT_EQ(cache.Listings, 3);
    FreeFolderFileCache(cache);
    EXPECT_TRUE(cache.Names.empty());
}

TEST(TrueFileNameCase, LastComponentAsStored) {
    TempDir dir;
    const std::string file = dir.Write("Photos/img_1.jpg", "x");
    EXPECT_EQ(GetTrueFileNameCase(file), file);
    // A final slash is kept.
    EXPECT_EQ(GetTrueFileNameCase(file + "/"), file + "/");
    EXPECT_EQ(GetTrueFileNameCase(dir / "Photos/IMG_1.JPG"),
              dir / "Photos/IMG_1.JPG");  // not found: unchanged
    EXPECT_EQ(GetTrueFileNameCase(""), "");
    std::string stored;
    EXPECT_TRUE(FindStoredName(dir / "Photos", "img_1.jpg", stored));
    EXPECT_EQ(stored, "img_1.jpg");
    EXPECT_FALSE(FindStoredName(dir / "Photos", "nothing", stored));
}

}  // namespace
}  // namespace core
