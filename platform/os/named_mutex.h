// named_mutex.h — named mutexes between the program's processes: a lock file in the
// user's private runtime folder, held with flock. The kernel lets go of the lock when
// the process ends, however it ends, so an abandoned mutex is simply free again.
#pragma once

#include "platform/os/path_tools.h"

#include <string>
#include <string_view>

namespace os {

// The program's private runtime folder, with a trailing "/": $XDG_RUNTIME_DIR/k7tolvaro/,
// or /tmp/k7tolvaro-<uid>/ when XDG_RUNTIME_DIR is unset. Made with mode 0700 when missing;
// an existing one must be a real folder (not a link) owned by this user, and is narrowed to
// 0700 when it is wider. Empty when no such folder can be had.
std::string RuntimeFolder();

class NamedMutex {
public:
    // Opens (creating it) the lock file of `name` without taking the lock. Any name is
    // allowed: it is encoded into one file name, so "/" or ".." never leave the folder.
    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when the lock file could not be opened (no runtime folder); every other call
    // then answers as if no other process held the mutex, and TryLock fails.
    bool Valid() const { return fd_.Valid(); }
    // True when another process (or another NamedMutex object) held the mutex when this one
    // was opened: the "already exists" answer of the system call.
    bool AlreadyExists() const { return alreadyExists_; }

    // Takes the mutex without waiting; true when this object holds it now (also when it
    // already did).
    bool TryLock();
    // The zero-wait test: true when someone else holds the mutex. A free mutex is taken
    // by the test (and the answer is false).
    bool IsHeldByOther() { return Valid() && !TryLock(); }
    void Unlock();
    bool Owned() const { return owned_; }

    // The lock file's path (for tests and messages).
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    UniqueFd fd_;
    bool owned_ = false;
    bool alreadyExists_ = false;
};

// A name of any text as one file-name part: letters, digits, "_" and "-" stay, every other
// byte is written %XX, so no name can reach outside the runtime folder.
std::string EncodedFileNamePart(std::string_view name);
// The lock-file name of a mutex name (kept apart for tests).
std::string MutexFileName(const std::string& name);

}  // namespace os
