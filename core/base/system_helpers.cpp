// system_helpers.cpp — trash and deletion, pending deletions, unique names, file comparison.
#include "core/base/system_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <set>

#include "core/base/field_escape.h"
#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/os/trash.h"
#include "platform/vcl/base/classes.h"

namespace core {

namespace {

std::atomic<int> g_shellNesting{0};

// Deletes one item now: a folder only when empty, anything else (a link too) with unlink.
// True when it is gone afterwards.
bool DeleteNow(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return ::rmdir(path.c_str()) == 0;
    return ::unlink(path.c_str()) == 0;
}

std::vector<std::string> ReadPendingList() {
    std::string text;
    std::vector<std::string> items;
    if (!os::ReadWholeFile(PendingDeletionsFile(), text)) return items;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) items.push_back(UnescapeField(line));
        start = end + 1;
    }
    return items;
}

bool WritePendingList(const std::vector<std::string>& items) {
    const std::string file = PendingDeletionsFile();
    if (items.empty()) return ::unlink(file.c_str()) == 0 || errno == ENOENT;
    std::string text;
    // One path a line; a line break inside a name is written as its "%" code.
    for (const auto& item : items) text += EscapeField(item) + "\n";
    return os::ForceDirectories(os::ParentOf(file)) && os::WriteFileAtomically(file, text, 0600);
}

}  // namespace

bool ShellDeleteFiles(const std::vector<std::string>& files, bool toRecycleBin) {
    std::vector<std::string> items;
    for (const auto& f : files) {
        if (f.empty()) break;
        items.push_back(f);
    }
    if (items.empty()) return false;
    bool all = true;
    for (const auto& item : items) {
        if (toRecycleBin) {
            all = os::MoveToTrash(item).ok && all;
            continue;
        }
        struct stat st {};
        if (::lstat(item.c_str(), &st) != 0) {
            all = false;
        } else if (S_ISDIR(st.st_mode)) {
            all = os::RemoveTree(item) && all;
        } else {
            all = ::unlink(item.c_str()) == 0 && all;
        }
    }
    return all;
}

std::string PendingDeletionsFile() {
    return os::SettingsFolder() + "PendingDeletions.txt";
}

void ScheduleDeleteOnReboot(const std::string& path, const TStrings* list) {
    std::vector<std::string> paths;
    if (list) {
        for (int i = 0; i < list->Count(); ++i) paths.push_back(list->Get(i));
    } else {
        paths.push_back(path);
    }
    std::vector<std::string> pending = ReadPendingList();
    std::set<std::string> known(pending.begin(), pending.end());
    bool changed = false;
    for (std::string p : paths) {
        if (p.empty() || p[0] != '/') continue;
        if (p.size() > 1 && p.back() == '/') p.pop_back();
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;  // neither file nor folder: nothing to do
        if (DeleteNow(p)) continue;
        if (known.insert(p).second) {
            pending.push_back(p);
            changed = true;
        }
    }
    if (changed) WritePendingList(pending);  // a failed write is not reported, as before
}

int CarryOutPendingDeletions() {
    const std::vector<std::string> pending = ReadPendingList();
    if (pending.empty()) return 0;
    std::vector<std::string> left;
    int deleted = 0;
    for (const auto& p : pending) {
        if (p.empty() || p[0] != '/' || p == "/") continue;  // nothing but absolute paths, never the root
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (DeleteNow(p))
            ++deleted;
        else
            left.push_back(p);
    }
    WritePendingList(left);
    return deleted;
}

bool MakeUniqueFileName(const std::string& folder, const std::string& prefix, const std::string& ext,
                        int digits, bool createTmp, std::string& name) {
    if (os::AsciiUpper(ext) == ".TMP")
        return MakeUniqueTempFileName(folder, prefix, ".TMP", 0, createTmp, name);
    const std::string dir = IncludeTrailingSlash(folder);
    const std::string extension = !ext.empty() && ext[0] == '@' ? ext.substr(1) : ext;
    const std::int64_t start = TextToInt(TimeStampDigits(digits));
    if (ReserveNumberedName(dir, prefix, extension, digits, start, 1000, name)) return true;
    name = dir + prefix + TimeStampDigits(digits) + extension;
    return false;
}

void CompareFiles(const std::string& file1, const std::string& file2, bool ignoreSize, int& code) {
    code = kFilesEqual;
    if (file1.empty() || file2.empty()) {
        code = kFirstFileUnreadable;
        return;
    }
    os::UniqueFd a(::open(file1.c_str(), O_RDONLY | O_CLOEXEC));
    if (!a.Valid()) {
        code = kFirstFileUnreadable;
        return;
    }
    os::UniqueFd b(::open(file2.c_str(), O_RDONLY | O_CLOEXEC));
    if (!b.Valid()) {
        code = kSecondFileUnreadable;
        return;
    }
    if (!ignoreSize) {
        struct stat sa {
        }, sb{};
        if (::fstat(a.Get(), &sa) != 0 || ::fstat(b.Get(), &sb) != 0 || sa.st_size != sb.st_size) {
            code = kFileSizesDiffer;
            return;
        }
    }
    constexpr std::size_t kBuffer = 64000;
    std::vector<char> ba(kBuffer), bb(kBuffer);
    // Reads the buffer as full as the file allows, so both sides compare the same stretch.
    auto fill = [](int fd, std::vector<char>& buf) {
        std::size_t got = 0;
        while (got < buf.size()) {
            const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    };
    for (;;) {
        const std::size_t na = fill(a.Get(), ba), nb = fill(b.Get(), bb);
        const std::size_t n = na < nb ? na : nb;
        if (std::char_traits<char>::compare(ba.data(), bb.data(), n) != 0) {
            code = kFileContentsDiffer;
            return;
        }
        if (na == 0 || nb == 0) return;
        if (na != nb && !ignoreSize) {  // the file changed size while it was read
            code = kFileContentsDiffer;
            return;
        }
        if (na != nb) return;
    }
}

void WarmUpShellOnVista() {}

void BeginShellCall() {}

void EndShellCall() {}

void BeginShellCallNested() {
    ++g_shellNesting;
}

void EndShellCallNested() {
    int n = g_shellNesting.load();
    while (n > 0 && !g_shellNesting.compare_exchange_weak(n, n - 1)) {
    }
}

int ShellCallNesting() {
    return g_shellNesting.load();
}

}  // namespace core
