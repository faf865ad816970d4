// cache_options_test.cpp — the caching window's rules: slider texts, the manual drive check
// (room above the minimum, the drive in use, write access, the change that clears the cache)
// and the timed write test with its report, on a stepped clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "mainwindow/model/cache_options.h"
#include "tests/harness/fixtures.h"

namespace mainwindow {
namespace {

// Checks how the caching window turns slider positions into texts, judges a chosen drive, probes a
// folder for writing and times a write test. The drive check acts on the outside through ports, so
// the fixture decides whether the drive is writable and records messages and cache clears in its
// own fields. The probe and the timed test work on real temporary folders, and the timed test
// reads a stepped clock, which makes its result exact. Hand-made results, with the special values
// for slow and untested drives among them, then go into the report and the choice of the fastest
// drive.
TEST(CacheOptionsTexts, SliderLabelsFollowThePositions) {
    // The labels take slider positions, not amounts: position 15 reads as 300 images and position
    // 4 as 160MB.
    EXPECT_EQ(CacheFilesLabel(15), "300 Cached images");
    EXPECT_EQ(CacheSpaceLabel(4), "160MB Minimum free space");
    EXPECT_EQ(CacheMegaPixelsLabel(0), "0MP image size   (Any Image Size)");
    EXPECT_EQ(CacheMegaPixelsLabel(8), "8MP image size   (3535x2374)");
    EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(CacheFolderOnDrive("/mnt/data", "Tolvaro_Cache"), "/mnt/data/Temp/Tolvaro_Cache/");
}

struct DriveCheck : ::testing::Test {
    std::vector<CacheMessage> shown;
    int clears = 0;
    bool writable = true;
    // The lambdas capture this and read the fixture's fields when called, so a test can change
    // writable after the ports are built and the check still sees it.
    CacheDriveCheckPorts ports{[this](const std::string&) { return writable; },
                               [this](const CacheMessage& m) { shown.push_back(m); }, [this] { ++clears; }};
    // The drive in use is "/" and the minimum is 160 MB in every test here; only the chosen drive,
    // its free space and the caching state vary.
    CacheDriveCheckInput Input(std::string chosen, std::int64_t freeMB, bool onNow = true) {
        return {std::move(chosen), "/", onNow, 160, freeMB};
    }
};

TEST_F(DriveCheck, HundredMegabytesAboveTheMinimumPassAndNinetyNineFailUnlessTheDriveIsInUse) {
    struct Case {
        const char* drive;
        std::int64_t freeMB;
        bool cachingOnNow;
        bool passes;
        const char* firstCaption;
    };
    // With a minimum of 160, a new drive needs 160 + 100 = 260 MB: 260 passes and 259 fails. The
    // drive in use is let off this margin only while caching is on. At 100 it is below the minimum
    // itself, so it still passes but a message is shown.
    const Case cases[] = {
        {"/mnt/data/", 260, true, true, "Cache drive change..."},
        {"/mnt/data/", 259, true, false, "Drive full..."},
        {"/", 259, true, true, nullptr},                  // the drive in use, caching on
        {"/", 259, false, false, "Drive full..."},        // the drive in use, caching off
        {"/", 100, true, true, "Caching turned off..."},  // less than the minimum: warned, kept
    };
    for (const Case& c : cases) {
        // The messages and the count live in the fixture through the whole loop; without this,
        // shown[0] could be the message of an earlier case.
        shown.clear();
        clears = 0;
        EXPECT_EQ(CheckCacheDrive(Input(c.drive, c.freeMB, c.cachingOnNow), ports), c.passes)
            << c.drive << c.freeMB;
        if (c.firstCaption) {
            // Stops the test before shown[0] reads from an empty vector.
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0].caption, c.firstCaption);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
    shown.clear();
    // The drive is given without its closing slash, yet the message shows "/mnt/data/": the check
    // completes the path before it puts it into the text.
    CheckCacheDrive(Input("/mnt/data", 100), ports);
    EXPECT_EQ(shown[0].shortText, "Drive /mnt/data/ can not be used as your cache drive!");
}

TEST_F(DriveCheck, AChangedDriveClearsTheCacheAfterSayingSo) {
    EXPECT_TRUE(CheckCacheDrive(Input("/mnt/data", 5000), ports));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].shortText, "Cache is reset and will start slow again.");
    EXPECT_NE(shown[0].longText.find("from   /   to   /mnt/data/  , your cache will be reset."),
              std::string::npos);
    EXPECT_EQ(clears, 1);
}

TEST_F(DriveCheck, ADriveThatCannotBeWrittenIsRefusedAndTheCacheKept) {
    writable = false;
    // 5000 MB is well over the 260 needed, so the refusal comes from the write check and not from
    // the room.
    EXPECT_FALSE(CheckCacheDrive(Input("/mnt/data", 5000), ports));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Drive access error...");
    // The cache must outlive a refused change, because the old drive stays in use.
    EXPECT_EQ(clears, 0);
}

TEST(DriveProbe, WritesOnlyItsOwnFileAndLeavesAUsersFilesAlone) {
    testing_support::TempDir dir;
    const std::string folder = dir / "Temp/Cache/";
    // A user's files of the names older tests used are untouched.
    dir.Write("dummy.txt", "mine");
    dir.Write("Temp/Cache/TmpCache.tmp", "mine too");
    EXPECT_TRUE(ProbeFolderWritable(folder));
    EXPECT_EQ(testing_support::ReadText(dir / "dummy.txt"), "mine");
    EXPECT_EQ(testing_support::ReadText(folder + "TmpCache.tmp"), "mine too");
    // The one entry left is TmpCache.tmp, so the probe has removed the file it wrote itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    // Folders it had to make are gone again.
    EXPECT_TRUE(ProbeFolderWritable(dir / "New/Cache/"));
    EXPECT_FALSE(std::filesystem::exists(dir / "New"));
    // The /proc file system takes no new folders, not even from root, so this fails whichever user
    // runs the tests.
    EXPECT_FALSE(ProbeFolderWritable("/proc/no-such-folder/"));
}

TEST(DriveWriteTestRun, TimesTwoPassesAndMarksASlowDrive) {
    testing_support::TempDir dir;
    dir.Write("dummy.txt", "mine");
    std::int64_t now = 0, step = 0;
    // Each reading moves the clock on by step, so the measured time depends on the number of
    // readings and not on the speed of the machine. The 64 is the number of records in one pass.
    DriveWriteTest test{[&] { return now += step; }, 64};
    // 1 ms a clock reading: the start, one per record of two passes, the end.
    step = 1;
    // The start reads 1, the 128 records read 2 to 129 and the end reads 130, so the difference is
    // 129.
    EXPECT_EQ(TimeDriveWrite(dir.Path(), kDriveTestMinFree, test), 2 * 64 + 1);
    // Too little free space: not tested.
    EXPECT_EQ(TimeDriveWrite(dir.Path(), kDriveTestMinFree - 1, test), kDriveNotTested);
    // A drive that needs longer than the limit.
    step = 1000;
    EXPECT_EQ(TimeDriveWrite(dir.Path(), kDriveTestMinFree, test), kDriveTooSlow);
    EXPECT_EQ(TimeDriveWrite("/proc/no-such-folder/", kDriveTestMinFree, test), kDriveNotTested);
    EXPECT_EQ(testing_support::ReadText(dir / "dummy.txt"), "mine");
    // Only dummy.txt remains, so the test file is removed even after a run that was judged too
    // slow.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(DriveWriteTestRun, TheReportListsSlowDrivesButNeverNamesThemFastest) {
    const std::vector<DriveTestResult> results = {{"/slow/", kDriveTooSlow, 300ull << 20},
                                                  {"/none/", kDriveNotTested, 1ull << 20},
                                                  {"/fast/", 2048, 12345ull << 20},
                                                  {"/mid/", 4096, 200ull << 20}};
    // Times are divided by 1024, so 2048 prints as 2.00, and the free space is given in bytes, so
    // 300 << 20 prints as 300MB. The untested drive gets no line at all, while the slow one is
    // listed with the limit in place of a time.
    EXPECT_EQ(DriveTestLines(results),
              "           /slow/   test time: ( >20 Seconds)  (Available space=300MB\r"
              "           /fast/   test time: (  2.00)  (Available space=12,345MB\r"
              "           /mid/   test time: (  4.00)  (Available space=200MB\r");
    EXPECT_EQ(FastestDrive(results), "/fast/");
    // A slow drive cannot win even when it is the only result; "?" then stands for the missing
    // name.
    EXPECT_EQ(FastestDrive({{"/slow/", kDriveTooSlow, 0}}), "?");
    EXPECT_NE(DriveTestReport(results).find("drive for the cache is \"/fast/\". NOTE"), std::string::npos);
}

}  // namespace
}  // namespace mainwindow
