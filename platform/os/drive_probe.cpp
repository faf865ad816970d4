// drive_probe.cpp — size queries on worker threads with a time limit.
#include "platform/os/drive_probe.h"

#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"

#include <sys/statvfs.h>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace os {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kKeepAnswer{1000};

std::uint64_t Bytes(std::uint64_t blocks, std::uint64_t blockSize) {
    if (blockSize != 0 && blocks > UINT64_MAX / blockSize) return UINT64_MAX;
    return blocks * blockSize;
}

struct Probe {
    Clock::time_point started;
    bool done = false;
    bool ok = false;
    DiskSpace space;
};

struct Answer {
    Clock::time_point when;
    bool ok = false;
    DiskSpace space;
};

}  // namespace

struct DriveProbe::Shared {
    DiskSpaceCall call;
    std::chrono::milliseconds limit;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::shared_ptr<Probe>> running;  // by mount point
    std::map<std::string, Answer> answers;
    // The mount table, read again at most once a second like the answers: every guarded file
    // query comes here, and parsing the table each time would cost more than the query.
    std::vector<MountEntry> mounts;
    Clock::time_point mountsReadAt;
};

bool StatvfsDiskSpace(const std::string& path, DiskSpace& space) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0) return false;
    const std::uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    space.total = Bytes(st.f_blocks, unit);
    space.free = Bytes(st.f_bfree, unit);
    space.available = Bytes(st.f_bavail, unit);
    return true;
}

DriveProbe::DriveProbe(DiskSpaceCall call, std::chrono::milliseconds limit)
    : shared_(std::make_shared<Shared>()) {
    shared_->call = std::move(call);
    shared_->limit = limit;
}

// Workers still out keep the shared state alive; they end on their own.
DriveProbe::~DriveProbe() = default;

std::optional<DiskSpace> DriveProbe::Query(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const auto asked = Clock::now();
    // The mount is found in the table by the written path: resolving links could itself
    // hang on the mount in question. statvfs, on the worker, follows them.
    const std::string absolute = AbsolutePath(path);
    auto& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (s.mounts.empty() || asked - s.mountsReadAt >= kKeepAnswer) {
        s.mounts = ReadMountTable();
        s.mountsReadAt = asked;
    }
    const MountEntry* mount = FindMountHolding(s.mounts, absolute);
    const std::string key = mount ? mount->mountPoint : absolute;
    if (auto it = s.answers.find(key); it != s.answers.end() && asked - it->second.when < kKeepAnswer)
        return it->second.ok ? std::optional<DiskSpace>(it->second.space) : std::nullopt;

    std::shared_ptr<Probe> probe;
    if (auto it = s.running.find(key); it != s.running.end()) {
        probe = it->second;
        if (asked - probe->started >= s.limit) return std::nullopt;  // known to hang
    } else {
        probe = std::make_shared<Probe>();
        probe->started = asked;
        s.running[key] = probe;
        // The mount point is asked, not the path: a path that does not exist yet must not
        // make its whole drive look not ready.
        std::thread([shared = shared_, probe, key] {
            DiskSpace space;
            const bool ok = shared->call(key, space);
            std::lock_guard done(shared->mutex);
            probe->done = true;
            probe->ok = ok;
            probe->space = space;
            shared->answers[key] = Answer{Clock::now(), ok, space};
            if (auto it = shared->running.find(key); it != shared->running.end() && it->second == probe)
                shared->running.erase(it);
            shared->changed.notify_all();
        }).detach();
    }
    s.changed.wait_until(lock, asked + s.limit, [&] { return probe->done; });
    if (!probe->done || !probe->ok) return std::nullopt;
    return probe->space;
}

DriveProbe& SharedDriveProbe() {
    static DriveProbe probe;
    return probe;
}

bool IsDriveReady(const std::string& path) {
    return SharedDriveProbe().IsReady(path);
}

}  // namespace os
