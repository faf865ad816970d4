// front_end_test.cpp — the main cache under the single-instance lock, CD caches built and read
// back under another mount point, the CD build's counters, and cache migration.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "browser/thumbs/cd_thumbnail_cache.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "core/base/drive_guard.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/named_mutex.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// A JPEG file of w x h with a pattern.
std::string WriteJpeg(const TempDir& dir, const std::string& relative, int w, int h) {
    auto bitmap = testing_support::PatternBitmap(pf24bit, w, h);
    return dir.Write(relative, formats::EncodeJpegBytes(*bitmap, 85));
}

// A child process that holds the named mutex until the object goes.
class LockHolder {
public:
    // Forks a child that tries the lock, reports the outcome through one pipe and then blocks on
    // the other until Release writes to it. A separate process is used because the test is about a
    // second running copy of the program.
    explicit LockHolder(const std::string& name) {
        // The child answers through up and waits on down; in each pair, index 0 is the reading end
        // and 1 the writing end.
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            os::NamedMutex mutex(name);
            const char ok = mutex.TryLock() ? 'y' : 'n';
            (void)!write(up[1], &ok, 1);
            char c;
            (void)!read(down[0], &c, 1);
            // Leaves without running the exit handlers and destructors inherited from the test
            // program. The lock ends with the process.
            _exit(0);
        }
        // With the parent's writing end closed, a child that dies before answering gives end of
        // file, and the read below returns instead of hanging.
        close(up[1]);
        close(down[0]);
        release_ = down[1];
        char c = 'n';
        // Blocks until the child has tried the lock, so its state is settled once the constructor
        // returns. A missing answer counts as not locked.
        locked_ = read(up[0], &c, 1) == 1 && c == 'y';
        close(up[0]);
    }
    ~LockHolder() { Release(); }
    void Release() {
        // Makes a second call harmless, such as the destructor's after an explicit Release, and
        // covers a pipe or fork that failed.
        if (pid_ <= 0) return;
        const char c = 'x';
        (void)!write(release_, &c, 1);
        close(release_);
        // Returns only when the child has ended, so the lock is free for the next statement of the
        // test.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool Locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// The front end keeps its caches, dialogs, mutex, drive resolver and free-space function in global
// state, so each test starts from closed caches and an emptied folder and puts the defaults back
// at its end.
class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The caches are shut down first, so that none is still open on the files removed next.
        ShutdownThumbnailCaches();
        fs::remove_all(os::ThumbnailCacheFolder());
        // Reports 2 to the power of 40 bytes as free, so the results do not depend on the temp
        // drive of the machine.
        SetTempDriveFreeBytesForTesting([] { return std::int64_t(1) << 40; });
    }
    void TearDown() override {
        ShutdownThumbnailCaches();
        SetThumbnailCacheDialogs({}, "");
        // The front end holds a plain pointer to the mutex. TearDown runs before the fixture's
        // members are destroyed, so the pointer is dropped while mutex_ still exists.
        SetInstanceMutex(nullptr);
        SetDriveRootResolverForTesting({});
        SetTempDriveFreeBytesForTesting({});
    }
    // The main cache, opened under a mutex of this test's own.
    void OpenMain() {
        mutex_ = std::make_unique<os::NamedMutex>("FrontEndTestMutex");
        SetInstanceMutex(mutex_.get());
        OpenThumbnailCache();
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(IsThumbnailCacheOpen());
    }
    std::unique_ptr<os::NamedMutex> mutex_;
    TempDir dir;
};

TEST_F(FrontEndTest, SecondProcessHoldingTheLockRunsWithoutTheMainCache) {
    const std::string file = WriteJpeg(dir, "a.jpg", 400, 300);
    LockHolder other("FrontEndLockTest");
    ASSERT_TRUE(other.Locked());
    // Bears the same name as the mutex the child holds, so this process cannot get it.
    os::NamedMutex mine("FrontEndLockTest");
    SetInstanceMutex(&mine);
    OpenThumbnailCache();
    EXPECT_FALSE(IsThumbnailCacheOpen());
    TPicture picture;
    picture.LoadFromFile(file);
    // Without a main cache the calls answer false or zero, so callers need not test for it first.
    EXPECT_FALSE(StoreThumbnail(file, &picture, {}, {}, 1, 150, 150, false));
    EXPECT_FALSE(IsThumbnailCached(file, true));
    EXPECT_EQ(GetThumbnailCacheCount(), 0);
    EXPECT_EQ(GetThumbnailCacheSize(), 0);
    ClearThumbnailCache();  // harmless without a cache

    // Once the first copy ended, this one takes the lock over and opens the cache.
    other.Release();
    // The failed attempt above is not final: calling the function again tries the lock once more.
    OpenThumbnailCache();
    EXPECT_TRUE(IsThumbnailCacheOpen());
    EXPECT_TRUE(mine.Owned());
}

// Builds a cache for a folder to be burned, copies it to a folder that plays the mounted CD, and
// looks the picture up there. The hit depends on the "?:\" name, which is the same in both places:
// "?:\2004\a.jpg".
TEST_F(FrontEndTest, CDCacheBuiltForOneMountPointIsReadBackUnderAnother) {
    OpenMain();
    const std::string burned = dir.MakeDir("burn");
    const std::string photo = WriteJpeg(dir, "burn/2004/a.jpg", 640, 480);
    const std::string staging = dir.MakeDir("cdA");
    std::set<std::string> failed;
    const auto counts = BuildCDThumbnailCache(
        nullptr, staging, false, {}, [] { return true; }, "", burned, {photo}, failed);
    EXPECT_EQ(counts.Stored, 1);
    EXPECT_EQ(counts.NotBuilt, 0);
    EXPECT_TRUE(failed.empty());

    // The burned CD shows up at another mount point.
    const std::string cd = dir.MakeDir("cdB");
    for (const char* ext : {".thm", ".dir", ".dat"})
        fs::copy_file(staging + "ThumbsCache" + ext, cd + "ThumbsCache" + ext);
    const std::string onCD = dir.Write("cdB/2004/a.jpg", testing_support::ReadBytes(photo));
    // Names below the pretended CD get it as their drive root and all others get "/", so the
    // lookup sees a drive of its own.
    SetDriveRootResolverForTesting(
        [cd](const std::string& name) { return name.rfind(cd, 0) == 0 ? cd : "/"; });

    // The second argument decides whether the CD's cache is asked. The main cache knows the
    // picture only under its name in the burn folder, so without the CD there is no hit.
    EXPECT_FALSE(IsThumbnailCached(onCD, false));
    EXPECT_TRUE(IsThumbnailCached(onCD, true));
    TPicture thumb;
    TclvImageInfo info;
    formats::TExifSummary exif;
    bool skip = false, small = false;
    ASSERT_TRUE(LoadCachedThumbnail(onCD, &thumb, 150, 150, 150, 150, info, exif, false, skip, small));
    EXPECT_GT(thumb.Width(), 100);
    // The entry keeps the width of the full picture, although the picture loaded is only the
    // thumbnail.
    EXPECT_EQ(info.Width, 640);
    EXPECT_EQ(CDCacheRoot(), cd);
    EXPECT_FALSE(CDThumbnailCache()->WriteBack());

    // The same CD again keeps its cache object; a changed cache file gives a fresh one.
    TCache_Thumbs* first = CDThumbnailCache();
    SelectCDCache(onCD);
    EXPECT_EQ(CDThumbnailCache(), first);
    EXPECT_FALSE(first->Closed());
    {
        // One more byte changes the size of the cache file, which is enough for the next selection
        // to see a different cache.
        std::ofstream out(cd + "ThumbsCache.thm", std::ios::binary | std::ios::app);
        out << 'x';
    }
    SelectCDCache(onCD);
    EXPECT_TRUE(CDThumbnailCache()->Closed());
}

// Runs one list of files through the build three times: with the answer No, with Yes, and with the
// failure already known. The list holds one file for each way through the loop.
TEST_F(FrontEndTest, CDBuildCountsAskOnceAndRemembersFailures) {
    OpenMain();
    // With this box the 200 x 150 picture is smaller both ways, so it is skipped and appears in no
    // counter.
    SetCacheBoxSize(225, 225);
    const std::string base = dir.MakeDir("burn");
    const std::string small = WriteJpeg(dir, "burn/small.jpg", 200, 150);
    const std::string movie = dir.Write("burn/clip.avi", std::string(4000, 'm'));
    const std::string fresh = WriteJpeg(dir, "burn/fresh.jpg", 640, 480);
    const std::string cached = WriteJpeg(dir, "burn/cached.jpg", 640, 480);
    auto damaged = testing_support::ReadBytes(WriteJpeg(dir, "burn/whole.jpg", 640, 480));
    damaged.resize(400);  // the picture's size is still there, its tables are cut short
    const std::string broken = dir.Write("burn/broken.jpg", damaged);
    fs::remove(dir / "burn/whole.jpg");
    {
        TPicture picture;
        picture.LoadFromFile(cached);
        TclvImageInfo info;
        info.Width = 640;
        info.Height = 480;
        // The entry gets the file's real date and size, as they are on disk.
        info.FileDate = core::FileAge(cached);
        info.FileSize = static_cast<std::int32_t>(core::GetFileSizeByName(cached));
        ASSERT_TRUE(StoreThumbnail(cached, &picture, info, {}, 1, 225, 225, false));
    }
    // The text file is not written by this test; its extension is not in the picture mask, so the
    // loop passes over it.
    const std::vector<std::string> files = {small, movie, fresh, cached, broken, dir / "burn/notes.txt"};

    int asked = 0;
    std::set<std::string> failed;
    // The comma expression counts the call and then answers No.
    auto counts = BuildCDThumbnailCache(
        nullptr, dir.MakeDir("stage1"), false, {}, [&] { return ++asked, false; }, "", base, files, failed);
    // Two files would need a new thumbnail, fresh and broken, yet the question comes only once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(counts.Stored, 1);    // the cached one is copied all the same
    EXPECT_EQ(counts.Movies, 1);    // a movie without a thumbnail
    EXPECT_EQ(counts.NotBuilt, 2);  // fresh and broken were not made
    // A refusal is not a failure, so these files stay open to the next build.
    EXPECT_TRUE(failed.empty());

    asked = 0;
    counts = BuildCDThumbnailCache(
        nullptr, dir.MakeDir("stage2"), false, {}, [&] { return ++asked, true; }, "", base, files, failed);
    EXPECT_EQ(asked, 1);
    // The copied one and fresh; broken is now tried, fails and is counted as not built.
    EXPECT_EQ(counts.Stored, 2);
    EXPECT_EQ(counts.NotBuilt, 1);
    EXPECT_EQ(failed, std::set<std::string>{broken});
    EXPECT_TRUE(IsThumbnailCached(fresh, false));  // made for the CD, kept in the main cache too

    // A file that failed before is not tried again.
    counts = BuildCDThumbnailCache(
        nullptr, dir.MakeDir("stage3"), false, {}, [] { return true; }, "", base, {broken}, failed);
    // The file is passed over before any counter is reached, so a known failure shows up in none
    // of them.
    EXPECT_EQ(counts.NotBuilt, 0);
    EXPECT_EQ(counts.Stored, 0);
}

// The dialogs the program sets reach the main cache, whether it opens before or after.
TEST_F(FrontEndTest, DialogsReachTheMainCacheOpenedBeforeOrAfter) {
    // The dialog functions hold references to these locals, which is why the test clears the
    // dialogs itself before it ends.
    std::vector<std::string> told, asked;
    TThumbCacheHooks dialogs;
    dialogs.AskRemoveOrphans = [&](const std::string& text) { return asked.push_back(text), true; };
    dialogs.Inform = [&](const std::string& text) { told.push_back(text); };
    dialogs.TempFreeSpace = [] { return std::int64_t(0); };  // not the front end's to take
    // Leaves an orphan behind: an entry in the cache whose picture no longer exists on disk.
    const auto storeThenDelete = [&](const std::string& name) {
        const std::string file = WriteJpeg(dir, name, 640, 480);
        TPicture picture;
        picture.LoadFromFile(file);
        TclvImageInfo info;
        info.Width = 640;
        info.Height = 480;
        info.FileDate = core::FileAge(file);
        info.FileSize = static_cast<std::int32_t>(core::GetFileSizeByName(file));
        ASSERT_TRUE(StoreThumbnail(file, &picture, info, {}, 1, 225, 225, false));
        fs::remove(file);
    };

    SetThumbnailCacheDialogs(dialogs, "K7 - Tolvaro");
    OpenMain();
    EXPECT_EQ(MainThumbnailCache()->ProgramName, "K7 - Tolvaro");
    EXPECT_TRUE(ThumbnailCacheDialogs().Inform);
    // Only the dialogs are taken over; the free-space function stays with the front end and is
    // dropped from the set.
    EXPECT_FALSE(ThumbnailCacheDialogs().TempFreeSpace);
    storeThenDelete("gone/a.jpg");
    // The answer is Yes here, so the single orphan goes, the report names 1, and the count falls
    // to 0.
    PurgeThumbnailCacheOrphans({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("You have the option to REMOVE all thumbnails", 0), 0u) << asked[0];
    EXPECT_EQ(told,
              std::vector<std::string>{"REPORT: 1 Orphans have been removed from the thumbnail cache."});
    EXPECT_EQ(GetThumbnailCacheCount(), 0);

    // Set again while the cache is open: the open cache takes the new ones at once.
    std::vector<std::string> later;
    TThumbCacheHooks keep;
    keep.AskRemoveOrphans = [&](const std::string& text) { return later.push_back(text), false; };
    // Replaces the whole set, not just single functions. This one has no Inform and answers No.
    SetThumbnailCacheDialogs(keep, "");
    storeThenDelete("gone/b.jpg");
    PurgeThumbnailCacheOrphans({});
    EXPECT_EQ(later.size(), 1u);
    // Still 1 from the first purge, which shows that the replaced dialog was not called again.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(GetThumbnailCacheCount(), 1) << "the answer No keeps the orphan";
    SetThumbnailCacheDialogs({}, "");
}

// Leaves out OpenMain, and SetUp has closed the caches, so the build returns at its first test and
// not even the opening progress call arrives.
TEST_F(FrontEndTest, CDBuildWithoutMainCacheDoesNothing) {
    std::set<std::string> failed;
    int progress = 0;
    const auto counts = BuildCDThumbnailCache(
        nullptr, dir.MakeDir("stage"), false, [&](const std::string&, int, bool&, int) { ++progress; },
        [] { return true; }, "", dir.Path(), {WriteJpeg(dir, "a.jpg", 640, 480)}, failed);
    EXPECT_EQ(counts.Stored + counts.NotBuilt + counts.Movies, 0);
    EXPECT_EQ(progress, 0);
}

// Covers a file below the base, the same file with the web prefix, and a file in a neighbouring
// folder, which is reached through a "..\" step.
TEST(CDCacheNames, AreRelativeToTheBurnedFolderWithBackslashes) {
    struct Case {
        std::string file, base;
        bool web;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/Photos/2004/a.jpg", "/data/Photos/", false, "?:\\2004\\a.jpg"},
        {"/data/Photos/2004/a.jpg", "/data/Photos/", true, "?:\\WebGallery\\2004\\a.jpg"},
        {"/data/Other/b.jpg", "/data/Photos/", false, "?:\\..\\Other\\b.jpg"},
    };
    // The prefix is passed in each case but shows up only where web is true. It brings its own
    // closing backslash, as CDCacheName adds none.
    for (const auto& c : cases)
        EXPECT_EQ(CDCacheName(c.file, c.base, c.web, "WebGallery\\"), c.expected) << c.file;
    // The name made from a CD's mount point must equal the one made at build time in the first
    // case, or entries would not be found on the CD.
    EXPECT_EQ(CDNameBelowRoot("/media/cd/2004/a.jpg", "/media/cd/"), "?:\\2004\\a.jpg");
}

TEST(CacheMigration, MovesOnlyIntoAFolderWithoutACache) {
    TempDir dir;
    const std::string old = dir.MakeDir("old"), fresh = dir.MakeDir("new"), kept = dir.MakeDir("kept");
    // Each file holds its own extension as text, so a mix-up during the move would show in the
    // contents.
    for (const char* ext : {".thm", ".dir", ".dat"}) dir.Write(std::string("old/ThumbsCache") + ext, ext);
    dir.Write("kept/ThumbsCache.dir", "mine");

    MigrateThumbnailCache(old, kept);  // an existing cache is never overwritten
    EXPECT_EQ(testing_support::ReadText(kept + "ThumbsCache.dir"), "mine");
    // A single file of an existing cache blocks the whole move, so parts of two caches are never
    // mixed.
    EXPECT_FALSE(fs::exists(kept + "ThumbsCache.thm"));

    MigrateThumbnailCache(old, fresh);
    for (const char* ext : {".thm", ".dir", ".dat"}) {
        EXPECT_EQ(testing_support::ReadText(fresh + "ThumbsCache" + ext), ext);
        // The files are moved and not copied: nothing stays in the old folder.
        EXPECT_FALSE(fs::exists(old + "ThumbsCache" + ext));
    }
    EXPECT_TRUE(GetOldThumbnailCacheFolder().empty());
}

// Checks the list that the uninstall also receives: three files in the cache folder, with ".thm"
// first and ".dat" last.
TEST(CacheFiles, NameTheMainCacheFolder) {
    std::vector<std::string> files;
    GetThumbnailCacheFileNames(files);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], GetThumbnailCacheFolder() + "ThumbsCache.thm");
    EXPECT_EQ(files[2], GetThumbnailCacheFolder() + "ThumbsCache.dat");
    EXPECT_EQ(GetThumbnailCacheBaseName(), "ThumbsCache");
}

}  // namespace
}  // namespace browser
