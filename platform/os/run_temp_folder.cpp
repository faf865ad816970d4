// run_temp_folder.cpp — a private per-run temporary folder with a liveness lock.
#include "platform/os/run_temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

namespace os {

namespace {

std::string RunPrefix() {
    return "k7tolvaro-" + std::to_string(::geteuid()) + "-";
}

// A run makes its folder, then its lock file, then takes the lock: a folder changed within
// this time may belong to a run that is still starting, and is left for a later sweep.
constexpr std::time_t kStartingRunGrace = 60;

// True when the run that owned `folder` is gone: its lock file can be locked, or is missing.
bool IsDeadRun(const std::string& folder, const struct stat& folderSt) {
    if (std::time(nullptr) - folderSt.st_mtime < kStartingRunGrace) return false;
    const std::string lockPath = folder + "/" + RunTempFolder::kLockName;
    UniqueFd fd(::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return errno == ENOENT;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

std::string SystemTempBase() {
    const char* tmp = std::getenv("TMPDIR");
    return WithSlash(tmp && tmp[0] == '/' ? tmp : "/tmp");
}

int RunTempFolder::SweepDeadRuns(const std::string& base) {
    const std::string folder = WithSlash(base.empty() ? SystemTempBase() : base);
    const std::string prefix = RunPrefix();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const auto& name : names) {
        const std::string path = folder + name;
        struct stat st {};
        // Only real folders of this user are ever looked into.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (IsDeadRun(path, st) && RemoveTree(path)) ++removed;
    }
    return removed;
}

std::unique_ptr<RunTempFolder> RunTempFolder::Create(const std::string& base) {
    const std::string folder = WithSlash(base.empty() ? SystemTempBase() : base);
    SweepDeadRuns(folder);
    std::string pattern = folder + RunPrefix() + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return nullptr;  // mode 0700
    const std::string path = pattern;
    UniqueFd lock(
        ::open((path + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.Valid() || ::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        RemoveTree(path);
        return nullptr;
    }
    return std::unique_ptr<RunTempFolder>(new RunTempFolder(path + "/", std::move(lock)));
}

RunTempFolder::~RunTempFolder() {
    // Removed while the lock is still held, so no other run's sweep takes part.
    RemoveTree(WithoutSlash(path_));
}

std::string RunTempFolder::MakeUniqueFile(const std::string& prefix, const std::string& ext) const {
    static thread_local std::mt19937 rng{std::random_device{}()};
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string unique;
        for (int i = 0; i < 8; ++i) unique += kChars[rng() % 36];
        const std::string candidate = path_ + prefix + unique + ext;
        UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.Valid()) return candidate;
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace os
