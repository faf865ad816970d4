// named_mutex.cpp — the runtime folder and flock-based named mutexes.
#include "platform/os/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace os {

namespace {

// A private folder: made 0700 when missing; an existing one must be ours and not a link.
bool EnsurePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return false;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.Get(), 0700) != 0) return false;
    return true;
}

// True when /proc/locks lists an flock on the file open as `fd`; nothing when that list
// cannot be read. Looking there takes no lock, so the look never makes another process's
// zero-wait test fail. Entries are matched by inode number: the device part the list shows
// is not always the one stat gives (btrfs sub-volumes).
std::optional<bool> LockedInKernelList(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    std::FILE* f = std::fopen("/proc/locks", "re");
    if (!f) return std::nullopt;
    const std::string inode = ":" + std::to_string(static_cast<unsigned long long>(st.st_ino));
    bool found = false;
    char line[512];
    while (!found && std::fgets(line, sizeof line, f)) {
        // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:123456 0 EOF"; lines of waiters hold "->".
        if (std::strstr(line, "->") || !std::strstr(line, "FLOCK")) continue;
        char* save = nullptr;
        for (char* word = ::strtok_r(line, " \t\n", &save); word;
             word = ::strtok_r(nullptr, " \t\n", &save)) {
            const std::string w = word;
            if (std::count(w.begin(), w.end(), ':') == 2 && w.size() > inode.size() &&
                w.compare(w.size() - inode.size(), inode.size(), inode) == 0)
                found = true;
        }
    }
    std::fclose(f);
    return found;
}

}  // namespace

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/')
        folder = WithSlash(runtime) + "k7tolvaro";
    else
        folder = "/tmp/k7tolvaro-" + std::to_string(::geteuid());
    return EnsurePrivateFolder(folder) ? folder + "/" : std::string();
}

std::string EncodedFileNamePart(std::string_view name) {
    return PercentEncode(name, "_-");
}

std::string MutexFileName(const std::string& name) {
    return ("mutex-" + EncodedFileNamePart(name)).substr(0, 240) + ".lock";
}

NamedMutex::NamedMutex(const std::string& name) {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return;
    path_ = folder + MutexFileName(name);
    fd_ = UniqueFd(::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd_.Valid()) return;
    if (const auto listed = LockedInKernelList(fd_.Get())) {
        alreadyExists_ = *listed;
    } else if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd_.Get(), LOCK_UN);  // without the list: a lock we could take was free
    } else {
        alreadyExists_ = true;
    }
}

NamedMutex::~NamedMutex() {
    Unlock();
}

bool NamedMutex::TryLock() {
    if (!fd_.Valid()) return false;
    if (owned_) return true;
    while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    owned_ = true;
    return true;
}

void NamedMutex::Unlock() {
    if (owned_ && fd_.Valid()) ::flock(fd_.Get(), LOCK_UN);
    owned_ = false;
}

}  // namespace os
