// path_tools.cpp — POSIX path and file helpers shared by the os modules.
#include "platform/os/path_tools.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <QString>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/exceptions.h"

namespace os {

// Works on the text alone, without resolving links or "..": "/a/b/" gives "/a", "/a" gives "/",
// "/" stays "/", and a bare name or an empty path gives ".".
std::string ParentOf(std::string_view path) {
    std::string p = WithoutSlash(path);
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string NameOf(std::string_view path) {
    std::string p = WithoutSlash(path);
    // The root has no name of its own; without this test the result would still be empty, but only
    // because nothing follows its slash.
    if (p == "/") return "";
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string WithSlash(std::string_view folder) {
    // An empty folder stays empty, as adding a slash would turn "no folder" into the root.
    // DriveWithSlash makes the opposite choice.
    if (folder.empty()) return {};
    std::string f(folder);
    while (f.size() > 1 && f.back() == '/' && f[f.size() - 2] == '/') f.pop_back();
    if (f.back() != '/') f += '/';
    return f;
}

std::string DriveWithSlash(std::string_view drive) {
    return drive.empty() ? std::string("/") : WithSlash(drive);
}

// The last remaining byte is never removed, so "/" and "///" both give "/", while "/a//" gives
// "/a". ParentOf and NameOf rely on this to recognise the root.
std::string WithoutSlash(std::string_view path) {
    std::string p(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Compares text only: "/a/" equals "/a", but a link and its target, or "/a/./b" and "/a/b", count
// as different.
bool SamePath(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
    while (b.size() > 1 && b.back() == '/') b.remove_suffix(1);
    return a == b;
}

bool PathIsWithin(std::string_view path, std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // An empty folder holds nothing. The length test also ensures that the index in the last line
    // is in range whenever the path is not equal to the folder.
    if (folder.empty() || path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // Equal, or the next byte starts a new component (the root's own "/" already ends one).
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

std::string UnicodeUpper(std::string_view text) {
    // Qt's mapping covers all of Unicode and can change the length ("ß" becomes "SS"). Invalid
    // UTF-8 is replaced on the way in, so such bytes do not come back as they were.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

std::string AbsolutePath(std::string_view path) {
    std::string full;
    if (!path.empty() && path[0] == '/') {
        full = path;
    } else {
        char buf[PATH_MAX];
        // When the current folder cannot be read, a relative path is taken from the root.
        full = ::getcwd(buf, sizeof buf) ? buf : "/";
        full += '/';
        full += path;
    }
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= full.size()) {
        const auto j = full.find('/', i);
        const std::string part = full.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (part == "..") {
            // A ".." above the root is dropped, so "/../a" gives "/a". The step is purely textual:
            // after a link it removes the link's name and does not go to the parent of its target.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string RealPathOf(std::string_view path) {
    if (path.empty()) return {};
    std::string abs = AbsolutePath(path);
    std::string head = abs;
    std::string tail;
    // Climbs until some ancestor resolves, keeping the unresolved rest in `tail`. If /lnk leads to
    // /data and "new" is missing, "/lnk/new/x" fails twice, then "/lnk" gives "/data" and the
    // result is "/data/new/x". Each turn takes one component off `head`, so the loop ends at "/"
    // at the latest.
    while (true) {
        char buf[PATH_MAX];
        if (::realpath(head.c_str(), buf)) {
            std::string out = buf;
            // A resolved root contributes nothing here, since `tail` starts with its own slash and
            // the result would begin with "//".
            if (!tail.empty()) out = (out == "/" ? "" : out) + tail;
            return out;
        }
        if (head == "/") return abs;
        const auto slash = head.rfind('/');
        tail = head.substr(slash) + tail;
        head = slash == 0 ? "/" : head.substr(0, slash);
    }
}

std::string ExtensionOf(std::string_view name) {
    const auto slash = name.rfind('/');
    // The folder part goes first, or the dot in "/x.d/file" would be taken for the start of an
    // extension.
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const auto dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".bashrc" gives nothing, "a.tar.gz"
    // gives ".gz" with its dot.
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot));
}

// Only the 26 ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8
// characters and the length are kept.
std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    // The length test must come first, as the subtraction would wrap round for a tail longer than
    // the text. An empty tail matches any text.
    return text.size() >= tail.size() &&
           AsciiLower(text.substr(text.size() - tail.size())) == AsciiLower(tail);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentEncode(std::string_view text, std::string_view alsoKept) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a signed 0xC3 would shift to a negative index into kHex. As it
    // is, 0xC3 gives index 12 and index 3, written "%C3".
    for (unsigned char c : text) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          alsoKept.find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string PercentEncodePath(std::string_view path) {
    return PercentEncode(path, "-._~/");
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it is. Decoding is a single pass, so
        // "%2520" gives "%20" and not a space, and "+" stays "+".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexDigitValue(text[i + 1]), lo = HexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
    // The leading "::" picks the global function; without it this function would call itself.
    // Exceptions other than EStreamError still reach the caller.
    try {
        ::WriteFileAtomically(path, bytes, mode);
        return true;
    } catch (const EStreamError&) {
        return false;  // the old file is left as it was; this call answers with false
    }
}

bool ReadWholeFile(const std::string& path, std::string& out, std::uint64_t limit) {
    out.clear();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return false;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Turns away a large file before reading it. The reported size may be too low, as for a file
    // that grows meanwhile, so the loop checks the limit again. On a failure there `out` keeps
    // what was read so far.
    if (static_cast<std::uint64_t>(st.st_size) > limit) return false;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > limit) return false;
    }
    return true;
}

namespace {

// Empties the folder open as `dirFd` (which is on device `dev`); closes nothing it did not open.
bool EmptyFolderAt(int dirFd, dev_t dev, int depth) {
    // Each level keeps its folder's descriptor open while it works on the ones below, so the limit
    // bounds both open descriptors and stack use.
    if (depth > 256) return false;
    // closedir closes the descriptor its stream was given, so the stream gets a copy and `dirFd`
    // stays usable for the calls below. If fdopendir fails, the copy still belongs to `dupFd`.
    UniqueFd dupFd(::dup(dirFd));
    if (!dupFd.Valid()) return false;
    DIR* dir = ::fdopendir(dupFd.Get());
    if (!dir) return false;
    dupFd.Release();  // the directory stream owns it now; closedir closes it
    bool ok = true;
    // All names are collected before anything is deleted, so the removals cannot disturb the
    // listing, and the stream is closed before going deeper.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const auto& name : names) {
        struct stat st {};
        // Links are looked at, not followed, so a link to a folder is unlinked below and its
        // target is left alone. An entry that has vanished meanwhile counts as removed.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (st.st_dev != dev) {  // another file system mounted inside: never entered
                ok = false;
                continue;
            }
            UniqueFd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.Valid()) {
                ok = false;
                continue;
            }
            // A failure is noted but does not stop the work: the remaining entries are still
            // removed.
            if (!EmptyFolderAt(sub.Get(), dev, depth + 1)) ok = false;
            if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) {
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool RemoveTree(const std::string& folder) {
    struct stat st {};
    // A folder that does not exist counts as removed, so a repeated call succeeds.
    if (::lstat(folder.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(folder.c_str()) == 0;
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) return false;
    // The result can be ignored, because rmdir refuses a folder that still holds something and so
    // gives the final answer.
    EmptyFolderAt(fd.Get(), st.st_dev, 0);
    fd.Reset();
    return ::rmdir(folder.c_str()) == 0 || errno == ENOENT;
}

}  // namespace os
