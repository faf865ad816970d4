// file_collection.h — the files a duplicate search looks at: the folders and drives of the chosen
// scope, scanned through BuildFileList (a drive's scan stays on its own file system), less the
// excluded folders and the ".EMF", ".WMF" and ".ICO" files, with the tagged files marked or added,
// and without the mirrored folders: one physical folder reached under two paths (a bind mount, a
// path through a linked folder) is searched under one of them only. Folders are the same when
// their device and inode are; a copy is another folder, however alike its entries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "duplicates/finder/finder_ports.h"
#include "duplicates/search/fingerprint_search.h"

class TStrings;

namespace duplicates {

// One place a scope scans.
struct TSearchRoot {
    std::string Folder;  // with its final "/"
    bool SubFolders = true;
    bool SameFileSystem = false;  // a drive: mount points below it are not entered
    bool operator==(const TSearchRoot&) const = default;
};

struct TScopeInput {
    TSearchScope Where = TSearchScope::CurrentFolder;
    bool SubFolders = true;  // as SearchesSubFolders decided
    std::string CurrentFolder, CustomFolder, DocumentsFolder;
    std::vector<std::string> DriveList;  // "Specific Drives"
    std::vector<os::Drive> Drives;       // the system's drives
    std::vector<os::MountEntry> Mounts;  // for "Current Drive"
};
// The roots of a scope, drives in the order of their mount points. Drives without a medium are
// left out; whether the others answer is asked when they are scanned.
std::vector<TSearchRoot> SearchRoots(const TScopeInput& input);
// The mount point (with its final "/") of the mount that holds `folder`, "" when none does.
std::string DriveOfFolder(const std::string& folder, const std::vector<os::MountEntry>& mounts);

// ".EMF", ".WMF" and ".ICO" in any case.
bool IsExcludedFileType(const std::string& path);

struct TMirroredFolder {
    std::string Ignored, Kept;
    bool operator==(const TMirroredFolder&) const = default;
};

struct TCollectRequest {
    TSearchOptions Options;
    std::string CurrentFolder;
    // The main window's tagged files (full paths) with their dates and sizes.
    std::vector<TSearchFile> Tagged;
    const TStrings* Exclusions = nullptr;
    const TStrings* Inclusions = nullptr;
};

struct TCollectResult {
    bool Ok = false;  // false: aborted, cancelled, or no folder to scan
    std::vector<TSearchFile> Files;
    std::vector<TMirroredFolder> Mirrored;
    bool CustomFolderMissing = false;  // the "Custom Folder" button should get the focus
    int ExcludedCount = 0;             // files left out because they lie below an excluded folder
};

TCollectResult CollectSearchFiles(const TCollectRequest& request, const TFinderProgress& progress,
                                  const TFinderSystem& system, const TFinderPrompts& prompts);

// Removes, from the last file to the first, the files of excluded folders, then the files of the
// three excluded types. False when the cancel flag ended it.
// `excludedCount`, when given, receives the number of files left out for their folder.
bool ApplySearchExclusions(std::vector<TSearchFile>& files, const TStrings& exclusions,
                           const TStrings& inclusions, const TFinderProgress& progress,
                           int* excludedCount = nullptr);

// Marks the listed files that are tagged, appends the tagged files not listed; the folders of the
// appended ones are returned.
std::vector<std::string> MergeTaggedFiles(std::vector<TSearchFile>& files,
                                          const std::vector<TSearchFile>& tagged);

// Leaves out the files of mirrored folders and answers the pairs (ignored, kept). `taggedFolders`
// prefer to be kept. False when the cancel flag ended it.
bool RemoveMirroredFolders(std::vector<TSearchFile>& files, const std::vector<std::string>& taggedFolders,
                           std::vector<TMirroredFolder>& pairs, const TFinderProgress& progress);

}  // namespace duplicates
