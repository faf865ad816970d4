// file_queries.cpp — file and folder queries and operations over POSIX calls.
#include "platform/os/file_queries.h"

#include "platform/os/path_tools.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/exceptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <vector>

namespace os {

namespace {

bool IsShortcutName(const std::string& path) {
    return EndsWithNoCase(path, ".lnk");
}

int ErrorCodeOf(int err) {
    switch (err) {
        case ENOENT:
            return kErrorFileNotFound;
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrorAccessDenied;
        case EEXIST:
            return kErrorFileExists;
        default:
            return kErrorGeneral;
    }
}

// Fills facts from a stat record; `shortcutLink` when a "*.lnk" link is reported as itself.
void FillFacts(const struct statx& sx, const std::string& name, bool shortcutLink, EntryFacts& f) {
    f.isShortcutLink = shortcutLink;
    f.isDirectory = !shortcutLink && S_ISDIR(sx.stx_mode);
    f.size = f.isDirectory ? 0 : static_cast<std::int64_t>(sx.stx_size);
    f.modified = sx.stx_mtime.tv_sec;
    f.accessed = sx.stx_atime.tv_sec;
    f.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
    f.attr = 0;
    if (f.isDirectory) f.attr |= faDirectory;
    // A link's own permission bits mean nothing; a shortcut link is writable when its folder is.
    if (!shortcutLink && !(sx.stx_mode & S_IWUSR)) f.attr |= faReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") f.attr |= faHidden;
}

// Creates a file or link at `temp` and moves it to `target` without ever replacing
// what is there. The temp is removed when that fails.
bool PlaceWithoutReplacing(const std::string& temp, const std::string& target) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        // File systems without the no-replace rename: a hard link refuses an existing name too.
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            return true;
        }
        if (errno != EEXIST) {
            // Neither works (FAT and some network file systems): check, then rename. The
            // window between the two is the best such a file system allows.
            struct stat st {};
            if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT &&
                ::rename(temp.c_str(), target.c_str()) == 0)
                return true;
        }
    }
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

std::string TempNameBeside(const std::string& target, int attempt) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return WithSlash(ParentOf(target)) + "." + NameOf(target).substr(0, 180) + ".k7part" +
           std::to_string(rng() % 1000000) + std::to_string(attempt);
}

bool CopyBytes(int in, int out) {
    // copy_file_range lets the file system share or clone blocks; plain reads are the fallback.
    bool plain = false;
    std::vector<char> buf;
    while (true) {
        if (!plain) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n > 0) continue;
            if (n == 0) return true;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                return false;
            plain = true;
            buf.resize(1 << 20);
        }
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(n)) {
            const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n) - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += static_cast<std::size_t>(w);
        }
    }
}

// Copies a symbolic link as a link into a temporary name beside `target`; the temp's name.
std::string CopyLinkToTemp(const std::string& source, const std::string& target) {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(source.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return {};
    const std::string linkTarget(buf.data(), static_cast<std::size_t>(n));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TempNameBeside(target, attempt);
        if (::symlink(linkTarget.c_str(), temp.c_str()) == 0) return temp;
        if (errno != EEXIST) return {};
    }
    return {};
}

// Copies the regular file `source` into a flushed temporary file beside `target` that
// carries the source's permissions and times; the temp's name, empty on failure.
std::string CopyRegularToTemp(const std::string& source, const std::string& target) {
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid()) return {};
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return {};
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TempNameBeside(target, attempt);
        UniqueFd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!out.Valid()) {
            if (errno == EEXIST) continue;
            return {};
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        const bool ok = CopyBytes(in.Get(), out.Get()) &&
                        ::fchmod(out.Get(), st.st_mode & 07777 & ~06000) == 0 &&
                        ::futimens(out.Get(), times) == 0 && ::fsync(out.Get()) == 0;
        const int saved = errno;
        out.Reset();
        if (!ok) {
            ::unlink(temp.c_str());
            errno = saved;
            return {};
        }
        return temp;
    }
    return {};
}

}  // namespace

namespace {

// The facts of `path` (relative to `dirFd`, or AT_FDCWD) whose last component is `name`.
bool StatFacts(int dirFd, const char* path, const std::string& name, EntryFacts& facts) {
    struct statx sx {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (::statx(dirFd, path, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0) return false;
    if (S_ISLNK(sx.stx_mode)) {
        if (IsShortcutName(name)) {
            FillFacts(sx, name, true, facts);
            return true;
        }
        struct statx target {};
        // A link whose target is gone is reported as the (file-like) link itself.
        if (::statx(dirFd, path, 0, mask, &target) == 0) sx = target;
    }
    FillFacts(sx, name, false, facts);
    return true;
}

}  // namespace

bool StatEntry(const std::string& path, EntryFacts& facts) {
    if (path.empty()) return false;
    return StatFacts(AT_FDCWD, path.c_str(), NameOf(path), facts);
}

bool StatEntryAt(int dirFd, const std::string& name, EntryFacts& facts) {
    if (name.empty() || name.find('/') != std::string::npos) return false;
    return StatFacts(dirFd, name.c_str(), name, facts);
}

std::int32_t DosDateTimeOf(std::int64_t unixSeconds) {
    return UnixTimeToFileDate(unixSeconds);
}

bool FileExists(const std::string& path) {
    EntryFacts f;
    return StatEntry(path, f) && !f.isDirectory;
}

bool DirectoryExists(const std::string& path) {
    EntryFacts f;
    return StatEntry(path, f) && f.isDirectory;
}

std::int32_t FileAge(const std::string& path) {
    EntryFacts f;
    if (!StatEntry(path, f) || f.isDirectory) return -1;
    return DosDateTimeOf(f.modified);
}

int FileGetAttr(const std::string& path) {
    EntryFacts f;
    return StatEntry(path, f) ? f.attr : faInvalid;
}

int FileSetAttr(const std::string& path, int attr) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return ErrorCodeOf(errno);
    if (S_ISLNK(st.st_mode)) {
        if (IsShortcutName(path)) return 0;  // a link has no permissions of its own
        if (::stat(path.c_str(), &st) != 0) return ErrorCodeOf(errno);
    }
    mode_t mode = st.st_mode & 07777;
    if (attr & faReadOnly)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (mode == (st.st_mode & 07777)) return 0;
    return ::chmod(path.c_str(), mode) == 0 ? 0 : ErrorCodeOf(errno);
}

int FileSetDate(const std::string& path, std::int32_t dosDateTime) {
    std::int64_t when = 0;
    try {
        when = FileDateToUnixTime(dosDateTime);
    } catch (const Exception&) {
        return kErrorGeneral;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(when);
    times[1].tv_nsec = 0;
    const int flags = IsShortcutName(path) ? AT_SYMLINK_NOFOLLOW : 0;
    return ::utimensat(AT_FDCWD, path.c_str(), times, flags) == 0 ? 0 : ErrorCodeOf(errno);
}

std::int64_t FileSizeOf(const std::string& path) {
    EntryFacts f;
    if (!StatEntry(path, f) || f.isDirectory) return -1;
    return f.size;
}

bool ForceDirectories(const std::string& folder) {
    if (folder.empty()) return false;
    const std::string path = WithoutSlash(AbsolutePath(folder));
    if (DirectoryExists(path)) return true;
    const std::string parent = ParentOf(path);
    if (parent != path && !ForceDirectories(parent)) return false;
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

bool CreateDir(const std::string& folder) {
    return !folder.empty() && ::mkdir(WithoutSlash(folder).c_str(), 0777) == 0;
}

bool RemoveDir(const std::string& folder) {
    return !folder.empty() && ::rmdir(WithoutSlash(folder).c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    if (oldName.empty() || newName.empty()) return false;
    const std::string from = WithoutSlash(oldName), to = WithoutSlash(newName);
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        // No no-replace rename on this file system: a hard link refuses an existing name
        // too (not for folders); only where neither works is it check, then rename.
        if (!S_ISDIR(st.st_mode)) {
            if (::link(from.c_str(), to.c_str()) == 0) {
                if (::unlink(from.c_str()) == 0) return true;
                ::unlink(to.c_str());
                return false;
            }
            if (errno == EEXIST) return false;
        }
        struct stat existing {};
        if (::lstat(to.c_str(), &existing) == 0) return false;
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    if (errno != EXDEV || S_ISDIR(st.st_mode)) return false;
    // Another file system: copy, and remove the source only when the copy is in place.
    const std::string temp = S_ISLNK(st.st_mode) ? CopyLinkToTemp(from, to) : CopyRegularToTemp(from, to);
    if (temp.empty() || !PlaceWithoutReplacing(temp, to)) return false;
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());  // the source stays; the move did not happen
        return false;
    }
    return true;
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
    if (source.empty() || target.empty()) return false;
    struct stat src {};
    if (::lstat(source.c_str(), &src) != 0) return false;
    const bool asLink = S_ISLNK(src.st_mode) && IsShortcutName(source);
    if (!asLink && ::stat(source.c_str(), &src) != 0) return false;
    struct stat dst {};
    if (::lstat(target.c_str(), &dst) == 0) {
        if (failIfExists || S_ISDIR(dst.st_mode)) return false;
        struct stat dstFollowed {};
        if (::stat(target.c_str(), &dstFollowed) == 0) {
            if (dstFollowed.st_dev == src.st_dev && dstFollowed.st_ino == src.st_ino) return false;
            if (!S_ISLNK(dst.st_mode) && !(dstFollowed.st_mode & S_IWUSR)) return false;
        }
    }
    const std::string temp = asLink ? CopyLinkToTemp(source, target) : CopyRegularToTemp(source, target);
    if (temp.empty()) return false;
    if (failIfExists) return PlaceWithoutReplacing(temp, target);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string GetCurrentDir() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return {};
    return WithoutSlash(buf);
}

}  // namespace os
