// viewer_copy_lock.h — every running viewer copy holds a shared lock on one lock file of the
// private runtime folder, so a closing copy can tell whether it is the last one: it is when it
// can take that lock alone. Files every copy uses (the RAW development settings) are removed
// only by the last copy. The kernel lets go of the lock however a process ends.
#pragma once

#include <functional>
#include <string>

#include "platform/os/path_tools.h"

namespace mainwindow {

inline constexpr const char* kViewerCopiesLockName = "ViewerCopies";

class ViewerCopyLock {
public:
    // Opens the lock file of `name` and takes the shared lock, waiting while a closing copy
    // holds it alone (it does so only for the moment of its clean-up).
    explicit ViewerCopyLock(const std::string& name = kViewerCopiesLockName);
    ~ViewerCopyLock();
    ViewerCopyLock(const ViewerCopyLock&) = delete;
    ViewerCopyLock& operator=(const ViewerCopyLock&) = delete;

    // This copy holds the shared lock (false when there is no runtime folder).
    bool Held() const { return shared_; }
    // True when no other copy holds the lock: this copy then holds it alone until Release or
    // its end. False (the shared lock kept) when another copy runs or the lock cannot be had.
    bool TakeAlone();
    bool HeldAlone() const { return alone_; }
    void Release();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    os::UniqueFd fd_;
    bool shared_ = false;
    bool alone_ = false;
};

// Runs `remove` only when this copy can take the lock alone, so no copy starting meanwhile
// reads the file half removed; then lets go of the lock. True when it ran.
bool RemoveWhenLastCopy(ViewerCopyLock& lock, const std::function<void()>& remove);

}  // namespace mainwindow
