// atomic_file.cpp — whole-file replacement through a temporary file and rename.
#include "platform/vcl/base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/unique_fd.h"

namespace {

// Replaces whole files by writing a temporary file in the target's folder, flushing it and
// renaming it over the target. The WriteFileAtomically overloads wrap their bytes in a callback
// for ReplaceFileAtomically, which settles the target path, creates the temporary file, runs the
// callback, then flushes, closes and renames. A failed step unlinks the temporary file and raises,
// so the target's content changes through the rename alone. Live fault scopes form a chain headed
// by g_fault, which the steps consult through ReplaceStepFails.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (realpath(path.c_str(), buf)) return buf;
        // A dangling link: write where it points, relative to the link's folder.
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n > 0) {
            std::string target(buf, static_cast<std::size_t>(n));
            if (target[0] == '/') return target;
            const auto slash = path.rfind('/');
            return slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
        }
    }
    return path;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x". The temporary file is made in
// this folder because rename cannot cross file systems.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take fewer bytes than asked, so the loop advances by what was taken until nothing is
// left; an interrupted call is simply repeated.
bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, bool& missing) {
    missing = false;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        missing = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    std::string bytes;
    char buf[65536];
    // Reads until end of file instead of asking for the size first, so a file that grows or
    // reports no size is still read to its end.
    while (true) {
        const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string SystemErrorText(int error) {
    char buf[256];
    // The GNU strerror_r returns its text (maybe not in buf).
    const char* text = strerror_r(error, buf, sizeof buf);
    return text ? text : "Unknown error";
}

namespace {
ReplaceFaultScope* g_fault = nullptr;
}  // namespace

// The previous scope is kept in outer_ and put back by the destructor, so scopes must end in the
// reverse order of their creation.
ReplaceFaultScope::ReplaceFaultScope(ReplaceStep step) : outer_(g_fault), step_(step) {
    g_fault = this;
}

ReplaceFaultScope::~ReplaceFaultScope() {
    g_fault = outer_;
}

bool ReplaceStepFails(ReplaceStep step) {
    return g_fault != nullptr && g_fault->step_ == step;
}

void WriteAllToFd(int fd, const void* data, std::size_t size) {
    if (ReplaceStepFails(ReplaceStep::Write) || !WriteAll(fd, static_cast<const char*>(data), size)) {
        // errno becomes EIO for an injected fault and a real one alike, whatever write itself
        // reported.
        errno = EIO;
        throw EReplaceError(ReplaceStep::Write);
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

void WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
    ReplaceFileAtomically(path, [&](int fd) { WriteAllToFd(fd, data, size); });
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode) {
    ReplaceFileAtomically(path, [&](int fd) { WriteAllToFd(fd, bytes.data(), bytes.size()); },
                          {.newFileMode = newFileMode, .followLink = false});
}

void ReplaceFileAtomically(const std::string& path, const std::function<void(int fd)>& writeContent,
                           const ReplaceOptions& options) {
    // Shared by all calls in the process, so two threads replacing the same file get different
    // temporary names; the process id keeps other processes apart.
    static std::atomic<unsigned> counter{0};
    const auto fails = [&options](ReplaceStep step) {
        return ReplaceStepFails(step) || (options.fault && options.fault(step));
    };
    const std::string target = options.followLink ? ResolveTarget(path) : path;
    const std::string folder = FolderOf(target);
    const auto slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;

    std::string temp;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100 && !fd.Valid(); ++attempt) {
        // For "/x/a.txt", process 42 and counter 0 this is "/x/.a.txt.tmp42-0".
        temp = folder + "/." + name + ".tmp" + std::to_string(getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
        // The umask decides a new file's bits, as for any new file; an old file's bits are kept.
        fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.newFileMode & 07777));
        // O_EXCL turns a leftover file of the same name into EEXIST, which is worth another try
        // with the next counter; another error would just repeat, so it ends the loop.
        if (!fd.Valid() && errno != EEXIST) break;
    }
    if (!fd.Valid()) {
        // Saved before the message is built, since the string work may change errno.
        const int err = errno;
        throw EFCreateError("Cannot create file \"" + path + "\". " + SystemErrorText(err));
    }

    try {
        writeContent(fd.Get());
    } catch (...) {
        // Boundary: whatever the content writer raised goes on to the caller; the temporary goes.
        fd.Reset();
        ::unlink(temp.c_str());
        throw;
    }
    // Checked again after the callback, because options.fault is unknown to WriteAllToFd and a
    // callback may write without that function.
    if (fails(ReplaceStep::Write)) {
        fd.Reset();
        ::unlink(temp.c_str());
        throw EReplaceError(ReplaceStep::Write);
    }
    // fchmod is not subject to the umask, so the old bits arrive whole: 0440 with keptModeAdd 0200
    // gives 0640. It comes before fsync so that the mode is flushed with the content.
    if (hadOld) ::fchmod(fd.Get(), (old.st_mode & 07777) | (options.keptModeAdd & 07777));
    bool flushed = !fails(ReplaceStep::Flush) && ::fsync(fd.Get()) == 0;
    // close() reports a late write error (NFS, quotas): the descriptor leaves its owner for it.
    flushed = ::close(fd.Release()) == 0 && flushed;
    if (!flushed) {
        ::unlink(temp.c_str());
        throw EReplaceError(ReplaceStep::Flush);
    }
    // A rename the seam fails is failed before the old file's last chance, which cannot be undone.
    if (fails(ReplaceStep::Rename) || (options.beforeRename && !options.beforeRename()) ||
        ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        // The conditions above run in order and stop at the first failure, so beforeRename is not
        // called under an injected fault, and rename is not tried once beforeRename has refused.
        throw EReplaceError(ReplaceStep::Rename);
    }
    // Make the rename itself durable.
    FlushFolder(folder);
}

void FlushFolder(const std::string& folder) {
    const UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}
