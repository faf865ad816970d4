// cache_options.h — the rules of the caching options window: what its sliders mean and say,
// the snapshot it compares at closing, the check of a manually chosen cache drive, and the
// timed write test that finds the fastest drive. Drives are mounted file systems named by their
// mount point ("/mnt/data/"); every file written on a drive is a new file of a unique name in
// the folder the cache would use there, and only that file is removed again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mainwindow {

// The slider ranges and their steps.
inline constexpr int kCacheFilesStep = 20;          // pictures per position (5 .. 50)
inline constexpr int kCacheSpaceStepMB = 40;        // MB per position (4 .. 100)
inline constexpr int kCachePixelsStep = 1'048'576;  // pixels per position (0 .. 8)

// The window's settings, as compared at closing.
struct TFCacheState {
    bool cachingOn = true;
    bool autoDrive = true;
    std::string drive;  // the text of the drive box
    int filesPosition = 15;
    int spacePosition = 4;
    int megaPixelsPosition = 1;
    bool operator==(const TFCacheState&) const = default;
};

// "1250x839" … for positions 1 to 8, "Any Image Size" for 0.
std::string MegaPixelSizeText(int position);
std::string CacheFilesLabel(int position);       // "300 Cached images"
std::string CacheSpaceLabel(int position);       // "160MB Minimum free space"
std::string CacheMegaPixelsLabel(int position);  // "1MP image size   (1250x839)"
// "12,345" (thousands grouped, no decimals).
std::string GroupedNumber(std::int64_t value);

// The folder the picture cache would use on a drive (the mount point, with "/").
std::string CacheFolderOnDrive(const std::string& drive, const std::string& subFolder);

// Creates a new file of a unique name in `folder` (made when missing), writes a byte, and
// removes that file and the folders it had to make. True when the folder can be written.
bool ProbeFolderWritable(const std::string& folder);

// One message of the drive check (all are warnings with one "-&Ok" button).
struct CacheMessage {
    std::string caption, shortText, longText;
};

struct CacheDriveCheckInput {
    std::string chosenDrive;   // the drive box's drive, with "/"
    std::string currentDrive;  // the drive the cache uses now, with "/"
    bool cachingOnNow = true;  // the cache's own switch, before Apply
    int minFreeMB = 160;       // the space slider's value
    std::int64_t freeMB = 0;   // of the chosen drive
};

struct CacheDriveCheckPorts {
    std::function<bool(const std::string& drive)> writable;  // the drive's cache folder takes a file
    std::function<void(const CacheMessage& message)> show;
    std::function<void()> clearCache;
};

// The check of a manually chosen drive before Apply; true when the choice may be stored. A
// drive left with less than 100 MB above the minimum is refused, unless it is the drive in use
// with caching on; a drive that cannot be written is refused; a change of drive clears the
// cache after saying so.
bool CheckCacheDrive(const CacheDriveCheckInput& input, const CacheDriveCheckPorts& ports);

// ---- The drive write test ----

inline constexpr std::uint64_t kDriveTestMinFree = 104'857'600;  // 100 MB
inline constexpr int kDriveTestRecordSize = 1024;
inline constexpr int kDriveTestRecords = 51'200;  // 50 MB a pass
inline constexpr std::int64_t kDriveTestLimitMs = 15'360;
// TimeDriveWrite's results besides a time: not tested, and over the limit.
inline constexpr std::int64_t kDriveNotTested = 0;
inline constexpr std::int64_t kDriveTooSlow = 1;

struct DriveWriteTest {
    std::function<std::int64_t()> nowMs;  // a monotonic clock
    int records = kDriveTestRecords;      // per pass
};

// Writes two passes of `records` records into a new file of a unique name in `folder` (made
// when missing) and removes the file and the folders it made. The elapsed milliseconds (at
// least 2); kDriveTooSlow past the limit; kDriveNotTested when the drive has less than 100 MB
// free (freeBytes) or the file cannot be made or written.
std::int64_t TimeDriveWrite(const std::string& folder, std::uint64_t freeBytes, const DriveWriteTest& test);

struct DriveTestResult {
    std::string drive;
    std::int64_t result = kDriveNotTested;
    std::uint64_t freeBytes = 0;
};
// The lines of the tested drives and the fastest one ("?" when none gave a time).
std::string DriveTestLines(const std::vector<DriveTestResult>& results);
std::string FastestDrive(const std::vector<DriveTestResult>& results);
// The whole report shown after the test.
std::string DriveTestReport(const std::vector<DriveTestResult>& results);

}  // namespace mainwindow
