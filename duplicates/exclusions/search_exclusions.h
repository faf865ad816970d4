// search_exclusions.h — the folders searches leave out: the per-user exclusion list (folders not
// searched), the inclusion list (folders searched although a parent is excluded), the fixed system
// folders that are always excluded, and the test `IsFolderIncluded` that the duplicate finder and
// the rename monitor share.
//
// A folder list is a TStringList of folder paths, each ending in "/", with each line's tag holding
// its flags: kFolderWithSubFolders (the entry covers the folders below it too) and
// kFolderDriveRelative (the entry is a path below the root of a mount, such as ".Trash/", taken on
// the mount that holds the tested path). Every absolute path starts with "/", so a drive-relative
// entry is marked by its flag, and stored as a path without the leading "/".
//
// Paths compare exactly, as the file system does: "/Photos/" does not cover "/photos/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/mounts.h"
#include "platform/vcl/base/classes.h"

namespace duplicates {

inline constexpr std::intptr_t kFolderWithSubFolders = 1;
inline constexpr std::intptr_t kFolderDriveRelative = 2;

// The registry keys of the two lists and the most entries read or written per list.
inline constexpr const char* kExclusionListKey = "\\Software\\Brontel\\K7Tolvaro\\ExclusionList";
inline constexpr const char* kInclusionListKey = "\\Software\\Brontel\\K7Tolvaro\\InclusionList";
inline constexpr int kMaxFolderListEntries = 150;

// A list as the routines here expect it: sorted, paths compared exactly, duplicates ignored.
void PrepareFolderList(TStringList& list);
// Adds an entry unless the list holds that text already; answers its index (-1 when ignored).
int AddFolderEntry(TStrings& list, const std::string& folder, std::intptr_t flags);

// The one-entry cache of a list that a caller of IsFolderIncluded keeps: the last folder tested
// against the list and its answer.
struct TFolderListCache {
    bool valid = false;
    std::string folder;
    bool result = false;
};

// Appends the fixed exclusions, each covering its sub-folders: ".Trash-<uid>/" and ".Trash/"
// (drive-relative), $XDG_DATA_HOME/Trash/, /tmp/, /var/tmp/, the system temporary folder
// ($TMPDIR) and $XDG_CACHE_HOME/, each spelled as the file system stores it.
void AddDefaultSearchExclusions(TStrings& list);

// The defaults, then the stored exclusions, into `exclusions`; the stored inclusions into
// `inclusions` (both ignore entries they hold already).
void LoadSearchExclusions(TStrings& exclusions, TStrings& inclusions);

struct SaveResult {
    bool ok = true;
    std::string message;  // why the lists could not be saved
};
// Replaces both stored lists in one write of the registry store (at most 150 entries each): either
// both lists are stored as given, or the stored ones stay as they were and the result says so.
SaveResult SaveSearchExclusions(const TStrings& exclusions, const TStrings& inclusions);

// True when the folder of `path` (its folder part, with its final "/") matches an entry: a
// drive-relative entry when the folder lies in or below it on the tested path's mount; another
// entry with kFolderWithSubFolders when the folder is it or lies below it, without when the folder
// is it. `mounts` is the mount table to use (nullptr: this process's, read when a drive-relative
// entry needs it).
bool FolderMatchesList(const TStrings& list, const std::string& path,
                       const std::vector<os::MountEntry>* mounts = nullptr);

// True when the folder of `path` matches `first` and not `second` (with exclusions and inclusions:
// the folder is skipped). Each list's answer is kept in its cache for the folder tested, so the files
// of one folder evaluate each list once.
bool IsFolderIncluded(const std::string& path, const TStrings& first, const TStrings& second,
                      TFolderListCache& firstCache, TFolderListCache& secondCache,
                      const std::vector<os::MountEntry>* mounts = nullptr);

// The default exclusions alone as one test with its own caches, for one scan or watch (a thread of
// its own keeps its own): Excluded is IsFolderIncluded over the defaults and an empty second list.
class TDefaultExclusions {
public:
    TDefaultExclusions();
    bool Excluded(const std::string& path);

private:
    TStringList first_, second_;
    TFolderListCache firstCache_, secondCache_;
};

// The folders of the tree below `root` that the list's entries cover with all their sub-folders,
// as full paths ending in "/": absolute entries that lie below `root`, and drive-relative entries
// taken below the root of the mount that holds `root` (a tree that does not cross into other mounts
// meets no other). For a directory watcher, which gives them no watches.
std::vector<std::string> CoveredFoldersBelow(const TStrings& list, const std::string& root,
                                             const std::vector<os::MountEntry>* mounts = nullptr);

}  // namespace duplicates
