// drive_probe.h — the drive-ready test: the size query of a file system, asked on a
// worker thread so that a mount that does not answer (a dead network server, a drive
// spinning up) never holds the caller longer than the limit.
#pragma once

#include "platform/os/mounts.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace os {

struct DiskSpace {
    std::uint64_t total = 0;      // bytes
    std::uint64_t free = 0;       // bytes free, including those kept for the super-user
    std::uint64_t available = 0;  // bytes this user may still write
};

// The size query itself: statvfs in the program, a stand-in in tests.
using DiskSpaceCall = std::function<bool(const std::string& path, DiskSpace& space)>;
bool StatvfsDiskSpace(const std::string& path, DiskSpace& space);

class DriveProbe {
public:
    static constexpr std::chrono::milliseconds kDefaultLimit{500};

    explicit DriveProbe(DiskSpaceCall call = StatvfsDiskSpace,
                        std::chrono::milliseconds limit = kDefaultLimit);
    ~DriveProbe();
    DriveProbe(const DriveProbe&) = delete;
    DriveProbe& operator=(const DriveProbe&) = delete;

    // The sizes of the file system that holds `path`, or nothing when it failed or did not
    // answer within the limit. At most one query per mount is out at a time: a caller that
    // finds one still running waits for it (never past the limit counted from when it was
    // asked), and once that has already run past the limit it is answered "not ready" at once.
    // An answer is kept for a second, so a burst of queries on one folder asks once.
    std::optional<DiskSpace> Query(const std::string& path);
    bool IsReady(const std::string& path) { return Query(path).has_value(); }

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

// The program's probe (statvfs, 500 ms).
DriveProbe& SharedDriveProbe();
// SharedDriveProbe().IsReady(path): false for a mount that does not answer in time.
bool IsDriveReady(const std::string& path);
// A drive of the drive list: one without a mounted medium is never ready.
bool IsDriveReady(const Drive& drive);

}  // namespace os
