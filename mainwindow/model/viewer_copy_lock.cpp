// viewer_copy_lock.cpp — the shared lock of the running viewer copies (flock).
#include "mainwindow/model/viewer_copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/named_mutex.h"

namespace mainwindow {

namespace {
bool Flock(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}
}  // namespace

ViewerCopyLock::ViewerCopyLock(const std::string& name) {
    const std::string folder = os::RuntimeFolder();
    if (folder.empty()) return;
    path_ = folder + os::MutexFileName(name);
    fd_ = os::UniqueFd(::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd_.Valid()) shared_ = Flock(fd_.Get(), LOCK_SH);
}

ViewerCopyLock::~ViewerCopyLock() {
    Release();
}

bool ViewerCopyLock::TakeAlone() {
    if (!fd_.Valid() || (!shared_ && !alone_)) return false;
    if (alone_) return true;
    // Turning a shared lock into an exclusive one lets go of it first; a refusal leaves no lock,
    // so the shared one is taken again.
    if (Flock(fd_.Get(), LOCK_EX | LOCK_NB)) {
        alone_ = true;
        shared_ = false;
        return true;
    }
    shared_ = Flock(fd_.Get(), LOCK_SH);
    return false;
}

void ViewerCopyLock::Release() {
    if (fd_.Valid() && (shared_ || alone_)) ::flock(fd_.Get(), LOCK_UN);
    shared_ = alone_ = false;
}

bool RemoveWhenLastCopy(ViewerCopyLock& lock, const std::function<void()>& remove) {
    if (!lock.TakeAlone()) return false;
    if (remove) remove();
    // The file is gone: a copy starting from now on may go ahead.
    lock.Release();
    return true;
}

}  // namespace mainwindow
