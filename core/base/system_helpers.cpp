// system_helpers.cpp — trash and deletion, pending deletions, unique names, file comparison.
#include "core/base/system_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>

#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/pending_deletions.h"
#include "platform/os/special_folders.h"
#include "platform/os/trash.h"
#include "platform/vcl/base/classes.h"

namespace core {

namespace {

// Changed only by the nested pair below; the plain BeginShellCall and EndShellCall leave it alone.
// Atomic, so brackets on different threads do not lose a step.
std::atomic<int> g_shellNesting{0};

}  // namespace

bool ShellDeleteFiles(const std::vector<std::string>& files, bool toRecycleBin) {
    std::vector<std::string> items;
    for (const auto& f : files) {
        // An empty item ends the list instead of being skipped: from "a", "", "b" only "a" is
        // deleted.
        if (f.empty()) break;
        items.push_back(f);
    }
    if (items.empty()) return false;
    bool all = true;
    for (const auto& item : items) {
        if (toRecycleBin) {
            // The call stands before "&& all" on purpose: the other way round, the first failure
            // would short-circuit and leave the remaining items untouched.
            all = os::MoveToTrash(item).ok && all;
            continue;
        }
        struct stat st {};
        // lstat looks at a link itself, so a link to a folder is not taken for a folder and its
        // target's contents survive. An item that does not exist counts as a failure.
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

// The list itself is kept by platform/os, which the setup helper shares.
std::string PendingDeletionsFile() {
    return os::PendingDeletionsFile();
}

void ScheduleDeleteOnReboot(const std::string& path, const TStrings* list) {
    std::vector<std::string> paths;
    // A list replaces the path altogether, even when the list is empty.
    if (list) {
        for (int i = 0; i < list->Count(); ++i) paths.push_back(list->Get(i));
    } else {
        paths.push_back(path);
    }
    os::SchedulePendingDeletions(paths, true);  // a failed write is not reported, as before
}

int CarryOutPendingDeletions() {
    return os::CarryOutPendingDeletions();
}

bool MakeUniqueFileName(const std::string& folder, const std::string& prefix, const std::string& ext,
                        int digits, bool createTmp, std::string& name) {
    // The check ignores case, so ".tmp" goes this way too. The digits argument plays no part in
    // temporary names.
    if (os::AsciiUpper(ext) == ".TMP")
        return MakeUniqueTempFileName(folder, prefix, ".TMP", 0, createTmp, name);
    const std::string dir = IncludeTrailingSlash(folder);
    const std::string extension = !ext.empty() && ext[0] == '@' ? ext.substr(1) : ext;
    const std::int64_t start = TextToInt(TimeStampDigits(digits));
    if (ReserveNumberedName(dir, prefix, extension, digits, start, 1000, name)) return true;
    // Nothing is reserved on this way out. The clock is read again, so the digits can differ from
    // the start number tried above.
    name = dir + prefix + TimeStampDigits(digits) + extension;
    return false;
}

void CompareFiles(const std::string& file1, const std::string& file2, bool ignoreSize, int& code) {
    code = kFilesEqual;
    if (file1.empty() || file2.empty()) {
        // An empty second name gives this code as well, before either file is opened.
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
        // The sizes come from the open descriptors, so they belong to the very files that are read
        // below. A failed query is answered like a size difference.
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
            // A read interrupted by a signal has delivered nothing and is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    };
    for (;;) {
        const std::size_t na = fill(a.Get(), ba), nb = fill(b.Get(), bb);
        const std::size_t n = na < nb ? na : nb;
        // Only the stretch both sides have is compared. With ignoreSize and files of 100000 and
        // 70000 bytes, the first round compares 64000 bytes, the second has 36000 against 6000,
        // compares 6000 and ends as equal.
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
    // A failed exchange loads the current count into n, so the test for above 0 is made afresh
    // each time. An end without a begin therefore leaves the count at 0.
    while (n > 0 && !g_shellNesting.compare_exchange_weak(n, n - 1)) {
    }
}

int ShellCallNesting() {
    return g_shellNesting.load();
}

}  // namespace core
