// drive_guard.cpp — the guarded queries over the platform's file queries and ready test.
#include "core/base/drive_guard.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>

#include "platform/os/file_queries.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"

namespace core {

namespace {

// Answers questions about files and folders, but first asks whether the mounted file system behind
// an absolute path responds. IsDriveNotReady finds the mount point in a briefly kept mount table
// and puts it to the current probe; when that fails, the guarded queries return their not-found
// value without touching the file. FindStoredName makes no such test, so GetTrueFileNameCase makes
// it first. The probe pointer and the mount table are shared between threads, while a
// TFolderFileCache belongs to its caller and is not locked.
std::atomic<os::DriveProbe*> g_probe{nullptr};

// The mount table, read again at most once a second: the guard runs before every query, and
// mounts come and go far more rarely than that.
std::string MountPointHolding(const std::string& absolute) {
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static std::vector<os::MountEntry> mounts;
    static Clock::time_point readAt;
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    // The empty test covers the first call, when readAt is not yet set. A fresh mount can go
    // unnoticed for up to a second.
    if (mounts.empty() || now - readAt > std::chrono::seconds(1)) {
        mounts = os::ReadMountTable();
        readAt = now;
    }
    // The mount point is copied into the returned string while the lock is held, so a refresh by
    // another thread cannot pull the text away.
    const os::MountEntry* mount = os::FindMountHolding(mounts, absolute);
    return mount ? mount->mountPoint : std::string("/");
}

}  // namespace

// Only the pointer is kept: the caller owns the probe and must keep it alive until it is replaced
// and running queries are done.
void SetDriveProbe(os::DriveProbe* probe) {
    g_probe.store(probe);
}

// ---- Drive guard -----------------------------------------------------------------------------

bool IsDriveReady(const std::string& path) {
    if (path.empty()) return false;
    // The mount point is asked, not the path itself: the size query of a path that does not
    // exist fails, and a missing file must not make its whole drive count as not ready.
    const std::string mountPoint = MountPointHolding(os::AbsolutePath(path));
    // Loaded once, so the null test and the call see the same probe even if SetDriveProbe swaps it
    // in between.
    os::DriveProbe* probe = g_probe.load();
    return (probe ? *probe : os::SharedDriveProbe()).IsReady(mountPoint);
}

bool IsDriveNotReady(const std::string& path) {
    // An empty path is "not not-ready" here although IsDriveReady answers false for it, so the two
    // are not exact opposites.
    if (path.empty() || path[0] != '/') return false;
    return !IsDriveReady(path);
}

std::int32_t FileAge(const std::string& path) {
    if (IsDriveNotReady(path)) return -1;
    return os::FileAge(path);
}

bool FileExists(const std::string& path) {
    if (IsDriveNotReady(path)) return false;
    return os::FileExists(path);
}

bool DoesFileExist(const std::string& path) {
    return FileExists(path);
}

bool DirectoryExists(const std::string& path) {
    if (IsDriveNotReady(path)) return false;
    return os::DirectoryExists(path);
}

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec) {
    if (IsDriveNotReady(pattern)) return -1;
    return os::FindFirst(pattern, attr, rec);
}

int FindFirstFolder(const std::string& pattern, int attr, TSearchRec& rec) {
    if (IsDriveNotReady(pattern)) return -1;
    return os::FindFirstFolder(pattern, attr, rec);
}

// ---- File queries ----------------------------------------------------------------------------

std::int64_t GetFileSizeByName(const std::string& path) {
    if (IsDriveNotReady(path)) return 0;
    const std::int64_t size = os::FileSizeOf(path);
    // A failed query and an empty file both give 0, so callers cannot tell them apart by the size.
    return size < 0 ? 0 : size;
}

bool SetFileDateByName(const std::string& path, std::int32_t dosDate) {
    if (IsDriveNotReady(path)) return false;
    return os::FileSetDate(path, dosDate) == 0;
}

std::int32_t GetFileDosDateTime(const std::string& path, bool modified) {
    if (path.empty() || IsDriveNotReady(path)) return 0;
    os::EntryFacts facts;
    if (!os::StatEntry(path, facts)) return 0;
    return os::DosDateTimeOf(modified ? facts.modified : facts.created);
}

std::int32_t GetFileModifiedDosDate(const std::string& path) {
    return GetFileDosDateTime(path, true);
}

std::int32_t GetFileCreatedDosDate(const std::string& path) {
    return GetFileDosDateTime(path, false);
}

void InitFolderFileCache(TFolderFileCache& cache) {
    FreeFolderFileCache(cache);
}

// Listings is left alone, so the count runs on across refills.
void FreeFolderFileCache(TFolderFileCache& cache) {
    cache.Names.clear();
    cache.Indexes.clear();
    cache.Dates.clear();
    cache.Sizes.clear();
}

bool LookupFolderFileCache(TFolderFileCache& cache, const std::string& fileName, std::int32_t& dosDate,
                           std::int64_t& size) {
    const std::string folder = os::WithSlash(os::ParentOf(fileName));
    const std::string cached =
        cache.Names.empty() ? std::string() : os::WithSlash(os::ParentOf(cache.Names[0]));
    // The folder held is read off the first name. While it stays the same the listing is not
    // renewed, so later changes on disk show only after FreeFolderFileCache. A folder without
    // files leaves Names empty and is listed again at the next look-up.
    if (cache.Names.empty() || cached != folder) {
        FreeFolderFileCache(cache);
        ++cache.Listings;
        std::vector<std::string> names;
        if (!IsDriveNotReady(folder)) {
            TSearchRec rec;
            if (os::FindFirst(folder + "*", os::faAnyFile, rec) == 0) {
                do {
                    // In a do-while loop, continue still runs the FindNext condition, so the
                    // search moves on. Skipping before the three push_backs keeps names, Dates and
                    // Sizes in step.
                    if (rec.Attr & (os::faDirectory | os::faVolumeID)) continue;
                    names.push_back(folder + rec.Name);
                    cache.Dates.push_back(rec.Time);
                    cache.Sizes.push_back(rec.Size);
                } while (os::FindNext(rec) == 0);
                os::FindClose(rec);
            }
        }
        // Sorted once, then every look-up is a binary search.
        std::vector<std::size_t> order(names.size());
        // Sorts places instead of names, as Dates and Sizes stay in listing order. If b.jpg is
        // listed before a.jpg, order becomes {1, 0}: a.jpg is found at sorted place 0, and
        // Indexes[0] = 1 leads to its date and size.
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        cache.Names.reserve(names.size());
        // Names may be moved out only now, since the sort compares them; order is moved last
        // because this loop reads it.
        for (std::size_t i : order) cache.Names.push_back(std::move(names[i]));
        cache.Indexes = std::move(order);
    }
    dosDate = 0;
    size = 0;
    const auto it = std::lower_bound(cache.Names.begin(), cache.Names.end(), fileName);
    // lower_bound gives the first name not less than the wanted one, which may be a different
    // file, hence the equality test.
    if (it == cache.Names.end() || *it != fileName) return false;
    const std::size_t at = cache.Indexes[static_cast<std::size_t>(it - cache.Names.begin())];
    dosDate = cache.Dates[at];
    size = cache.Sizes[at];
    return true;
}

std::string GetShortPath(const std::string& path) {
    if (path.empty() || IsDriveNotReady(path)) return {};
    os::EntryFacts facts;
    return os::StatEntry(path, facts) ? path : std::string();
}

bool FindStoredName(const std::string& folder, const std::string& name, std::string& stored) {
    const std::string dir = folder.empty() ? std::string("./") : os::WithSlash(folder);
    struct stat wanted {};
    // lstat looks at the entry itself, so a symbolic link whose target is gone is still found.
    if (name.empty() || lstat((dir + name).c_str(), &wanted) != 0) return false;
    DIR* d = opendir(dir.c_str());
    // A folder may allow access to its entries yet refuse to be listed; the entry is known to
    // exist, so the given spelling stands.
    if (!d) {
        stored = name;
        return true;
    }
    std::string candidate;
    const QString folded = QString::fromStdString(name);
    while (dirent* e = readdir(d)) {
        const std::string entry = e->d_name;
        if (entry == name) {
            candidate = entry;
            break;
        }
        // A match that differs in case is only kept as a candidate while the loop goes on, because
        // an exact spelling may still follow and wins.
        if (candidate.empty() && QString::fromStdString(entry).compare(folded, Qt::CaseInsensitive) == 0) {
            struct stat st {};
            // Names differing only in case can be separate files, so device and inode must both
            // match.
            if (lstat((dir + entry).c_str(), &st) == 0 && st.st_dev == wanted.st_dev &&
                st.st_ino == wanted.st_ino)
                candidate = entry;
        }
    }
    closedir(d);
    stored = candidate.empty() ? name : candidate;
    return true;
}

std::string GetTrueFileNameCase(const std::string& path) {
    if (path.empty()) return {};
    const bool endsInSlash = path.back() == '/';
    std::string p = path;
    if (endsInSlash) p.pop_back();
    const auto slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    // "/" has no last component and comes back unchanged. A bare name has no folder, so p itself
    // is tested and, being relative, counts as ready.
    if (name.empty() || IsDriveNotReady(folder.empty() ? p : folder)) return path;
    std::string stored;
    if (!FindStoredName(folder, name, stored)) return path;
    return folder + stored + (endsInSlash ? "/" : "");
}

bool IsAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

}  // namespace core
