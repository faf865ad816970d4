// drive_guard.h — file queries that never wait for a drive that is not ready, and the small
// file queries built on them: size, DOS dates, a per-folder listing cache, true-case names.
//
// A drive is the mounted file system that holds a path. It is not ready when it is a removable
// or optical device without a medium, or a mount whose size query does not answer within the
// platform's bound (a dead network mount); every guarded query then answers "not found" at once.
// A file whose date lies before 1980 still exists: existence is the file system's answer, and
// such a file's DOS date reads as 1980-01-01 00:00:00.
//
// Single-file queries look the path up as it is written: a "*" or "?" in a Linux file name is
// part of the name, never a wildcard. Only FindFirst takes a pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/drive_probe.h"
#include "platform/os/file_search.h"

namespace core {

using os::TSearchRec;

// ---- Drive guard -----------------------------------------------------------------------------

// The ready test the guard asks; nullptr (the default) is the program's shared probe. Tests put
// in a probe whose size query they control.
void SetDriveProbe(os::DriveProbe* probe);
// True when the drive holding `path` (a mount point or any path on it) answers its size query.
bool IsDriveReady(const std::string& path);
// True when `path` is absolute and its drive is not ready; relative and empty paths count as ready.
bool IsDriveNotReady(const std::string& path);
// Last-write time of a file as local DOS date/time; -1 when the drive is not ready, the path is
// missing or is a folder.
std::int32_t FileAge(const std::string& path);
// True for an existing file (not a folder); a "*.lnk" shortcut link is a file whatever it points to.
bool FileExists(const std::string& path);
bool DoesFileExist(const std::string& path);
// True for an existing folder; false at once when the drive is not ready.
bool DirectoryExists(const std::string& path);
// The platform's search (pattern with wildcards, attribute mask); -1 at once, record untouched,
// when the drive is not ready. Call it as core::FindFirst: the search record is the platform's,
// so an unqualified call would also see os::FindFirst, which has no guard.
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec);
// os::FindFirstFolder (plain files passed over unread) with the same guard.
int FindFirstFolder(const std::string& pattern, int attr, TSearchRec& rec);
using os::FindClose;
using os::FindNext;

// ---- File queries ----------------------------------------------------------------------------

// Size of a file in bytes; 0 when it cannot be read.
std::int64_t GetFileSizeByName(const std::string& path);
// Sets the last-write time from a local DOS date/time; true on success.
bool SetFileDateByName(const std::string& path, std::int32_t dosDate);
// Last-write (modified) or creation DOS date/time of a file or folder; 0 when there is none.
std::int32_t GetFileDosDateTime(const std::string& path, bool modified);
std::int32_t GetFileModifiedDosDate(const std::string& path);
std::int32_t GetFileCreatedDosDate(const std::string& path);

// The listing of one folder for fast look-ups of many of its files' dates and sizes.
struct TFolderFileCache {
    std::vector<std::string> Names;    // full paths, sorted once filled
    std::vector<std::size_t> Indexes;  // per sorted name: its place in Dates and Sizes
    std::vector<std::int32_t> Dates;   // DOS date/times, in listing order
    std::vector<std::int64_t> Sizes;   // in listing order
    int Listings = 0;                  // how often a folder was listed (for callers' statistics)
};
void InitFolderFileCache(TFolderFileCache& cache);
void FreeFolderFileCache(TFolderFileCache& cache);
// Date and size of `fileName` from its folder's listing; the folder is listed when it is not the
// one the cache holds (paths compare exactly, as the file system does). True when the file is
// in the listing; else false with dosDate and size 0.
bool LookupFolderFileCache(TFolderFileCache& cache, const std::string& fileName, std::int32_t& dosDate,
                           std::int64_t& size);

// Short names do not exist here: the path itself when it exists, else empty.
std::string GetShortPath(const std::string& path);
// The path with its last component spelled as the file system stores it (the folder part keeps
// the caller's spelling, a final "/" stays); the path unchanged when it is not found.
std::string GetTrueFileNameCase(const std::string& path);
// True for a path that begins with "/".
bool IsAbsolutePath(const std::string& path);

// The name under which `folder` stores the entry that `name` finds: `name` itself when an entry
// is spelled so, else an entry that differs only in case and is the same file (on file systems
// that ignore case). False when `folder` + `name` does not exist.
bool FindStoredName(const std::string& folder, const std::string& name, std::string& stored);

}  // namespace core
