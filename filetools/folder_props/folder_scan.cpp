// folder_scan.cpp — the folder popup's scan and its worker thread.
#include "filetools/folder_props/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/services/file_kinds.h"
#include "platform/vcl/base/sysutils.h"

namespace filetools {

namespace {

// Reads one folder on a worker thread and passes copies of what it finds to the popup. The
// constructor starts the thread, which checks the path, counts the entries, sorts the list and
// stores a copy under the mutex before it posts a message, so the receiver finds the result
// waiting. The atomic stop flag is polled between entries; once the worker sees it set it posts
// nothing more, though it still stores what it found.
bool EndsWithLnk(const std::string& name) {
    return name.size() >= 4 && CompareText(std::string_view(name).substr(name.size() - 4), ".lnk") == 0;
}

// Closes the folder stream however the scan ends.
struct DirCloser {
    DIR* dir;
    ~DirCloser() {
        if (dir) closedir(dir);
    }
};

void ScanEntries(const std::string& path, const std::atomic<bool>& terminated, const TFolderScanHooks& hooks,
                 TFolderScanResult& result) {
    DirCloser d{opendir(path.c_str())};
    if (!d.dir) return;
    const int fd = dirfd(d.dir);
    bool partialSent = false;
    int entries = 0;
    while (!terminated) {
        const dirent* e = readdir(d.dir);
        if (!e) break;
        ++entries;
        // Looked at before the current entry is counted, so the partial result covers the entries
        // before it, at the earliest the first 2000. Skipped names count as entries too, and the
        // list is still unsorted.
        if (!partialSent && entries > kPartialAfterEntries && result.files.size() >= kPartialMinFiles) {
            partialSent = true;
            if (hooks.onPartial) hooks.onPartial(result);
        }
        const std::string name = e->d_name;
        // This also drops "." and "..", which would otherwise count as sub-folders.
        if (name.empty() || name[0] == '.') continue;
        const bool shortcut = EndsWithLnk(name);
        // When following a link fails, the second call reads the link itself, so a link with a
        // missing target still counts as a file.
        struct stat st {};
        // A shortcut is a file with its own size, whatever it points at; other links are followed.
        if (fstatat(fd, name.c_str(), &st, shortcut ? AT_SYMLINK_NOFOLLOW : 0) != 0 &&
            fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!shortcut && S_ISDIR(st.st_mode)) {
            ++result.counts.folders;
            continue;
        }
        const std::uint64_t size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
        ++result.counts.files;
        result.counts.totalSize += size;
        std::string full = path + name;
        // From here on the target's name decides between picture and movie, while the size added
        // stays that of the shortcut.
        if (shortcut) core::ResolveIfShortcut(full, 0);
        if (core::IsStillPictureFile(full)) {
            ++result.counts.pictures;
            result.counts.pictureSize += size;
            result.files.push_back(std::move(full));
        } else if (core::IsMovieFile(full)) {
            ++result.counts.movies;
            result.counts.movieSize += size;
            result.files.push_back(std::move(full));
        }
    }
}

}  // namespace

bool IsNetworkPath(const std::string& path) {
    return path.size() >= 3 && ((path[0] == '/' && path[1] == '/') || (path[0] == '\\' && path[1] == '\\'));
}

void ScanFolder(const std::string& path, const std::atomic<bool>& terminated, const TFolderScanHooks& hooks,
                TFolderScanResult& result) {
    try {
        // A network path that opens as a folder is scanned like any other; one that does not is
        // taken as a server, whose shares count as folders.
        if (IsNetworkPath(path) && !core::DirectoryExists(path)) {
            if (hooks.countServerShares) {
                std::string server = path;
                // "//server/" becomes "//server"; the two leading separators are kept.
                while (server.size() > 2 && (server.back() == '/' || server.back() == '\\'))
                    server.pop_back();
                result.counts.folders =
                    hooks.countServerShares(server, [&terminated] { return terminated.load(); });
            }
        } else {
            const bool notReady =
                hooks.isDriveNotReady ? hooks.isDriveNotReady(path) : core::IsDriveNotReady(path);
            if (!notReady) ScanEntries(path, terminated, hooks, result);
        }
    } catch (const std::exception&) {
        // A failing read ends the scan with what was found so far.
    }
    // Runs after an error or a stop as well. Names equal but for case are ordered by their bytes,
    // so the order does not depend on how the folder was read.
    std::sort(result.files.begin(), result.files.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
}

TThreadFolder::TThreadFolder(std::string path, std::function<void(unsigned message)> post,
                             TFolderScanHooks hooks)
    : path_(std::move(path)), post_(std::move(post)), hooks_(std::move(hooks)) {
    // Started in the body, when all members are constructed, because Execute uses the mutex and
    // the flags at once.
    thread_ = std::thread([this] { Execute(); });
}

TThreadFolder::~TThreadFolder() {
    // The flag comes first, so that the join waits only until the worker notices it; the worker
    // uses the members and must end before they go.
    Terminate();
    WaitFor();
}

void TThreadFolder::WaitFor() {
    if (thread_.joinable()) thread_.join();
}

TFolderScanResult TThreadFolder::TakeResult() {
    std::lock_guard lock(mutex_);
    return handed_;
}

void TThreadFolder::HandOver(const TFolderScanResult& result) {
    // The strings are copied here, so the popup never shares a text with the worker.
    TFolderScanResult copy = result;
    // The copy is made before locking, so the popup waits for no more than a move.
    std::lock_guard lock(mutex_);
    handed_ = std::move(copy);
}

void TThreadFolder::Execute() {
    TFolderScanResult found;
    TFolderScanHooks hooks = hooks_;
    const auto userPartial = hooks_.onPartial;
    hooks.onPartial = [this, userPartial](const TFolderScanResult& partial) {
        HandOver(partial);
        if (userPartial) userPartial(partial);
        if (!terminated_ && post_) post_(kFolderScanPartial);
    };
    ScanFolder(path_, terminated_, hooks, found);
    HandOver(found);
    if (!terminated_ && post_) post_(kFolderScanDone);
    // Set after a normal end too, so Terminated() alone does not tell a stopped scan from a
    // complete one.
    terminated_ = true;
    finished_ = true;
}

}  // namespace filetools
