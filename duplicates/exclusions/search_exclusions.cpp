// search_exclusions.cpp — the exclusion and inclusion lists: defaults, registry store, matching.
#include "duplicates/exclusions/search_exclusions.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/base/path_helpers.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/registry.h"

namespace duplicates {

namespace {

// Builds, loads, saves and matches the two folder lists. Loading puts the defaults into the
// exclusions only while no exclusion key is stored, then reads numbered entries from the registry;
// saving hands both lists to one registry write. Matching works on the folder part of a path with
// its final "/", so a prefix test cannot stop in the middle of a name. Drive-relative entries are
// first joined to the root of the mount that holds the tested folder. IsFolderIncluded puts a
// one-folder cache per list in front of that match, and TDefaultExclusions runs it over the
// defaults alone.
bool IsDriveRelative(const TStrings& list, int i, const std::string& entry) {
    return (list.Tags(i) & kFolderDriveRelative) != 0 || (!entry.empty() && entry[0] != '/');
}

// The folder as the file system spells it, with its final "/".
std::string Normalised(const std::string& folder) {
    return core::AddTrailingBackslash(core::GetTrueCasePath(core::RemoveTrailingBackslash(folder)));
}

std::string SystemTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset, empty or relative TMPDIR falls back to /tmp; without a leading "/" the value would
    // be matched as a drive-relative entry.
    return tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
}

// The root of the mount that holds `folder`, with its final "/".
std::string MountRootOf(const std::string& folder, const std::vector<os::MountEntry>* mounts) {
    // Declared outside the block so that the table `mounts` points to lives until the return.
    std::vector<os::MountEntry> own;
    if (!mounts) {
        own = os::ReadMountTable();
        mounts = &own;
    }
    // "/" alone keeps its slash, since removing it would leave no path to look up.
    const std::string path = folder.size() > 1 ? core::RemoveTrailingBackslash(folder) : folder;
    const os::MountEntry* m = os::FindMountHolding(*mounts, path);
    return m ? core::AddTrailingBackslash(m->mountPoint) : std::string("/");
}

void LoadList(const char* key, TStrings& list) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(key)) return;
    try {
        // The limit counts entry numbers, not entries kept: an empty entry still uses up one of 0
        // to 149.
        for (int n = 0; n < kMaxFolderListEntries; ++n) {
            const std::string name = std::to_string(n);
            std::string folder = reg.ReadString(name);
            if (folder.empty()) continue;
            // A missing or unreadable flag ends the list here; the entries read so far stay.
            const bool withSubFolders = reg.ReadBool("Checked:" + name);
            folder = core::AddTrailingBackslash(folder);
            std::intptr_t flags = withSubFolders ? kFolderWithSubFolders : 0;
            // The drive-relative mark is not stored but derived again from the missing leading
            // "/": "backup/" gets it, "/tmp/" does not.
            if (folder[0] != '/') flags |= kFolderDriveRelative;
            AddFolderEntry(list, folder, flags);
        }
    } catch (const ERegistryException&) {
    }
}

TRegKeyContent ListContent(const char* key, const TStrings& list) {
    TRegKeyContent content(key);
    const int count = std::min(list.Count(), kMaxFolderListEntries);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        content.WriteString(n, core::AddTrailingBackslash(list.Get(i)));
        content.WriteBool("Checked:" + n, (list.Tags(i) & kFolderWithSubFolders) != 0);
    }
    return content;
}

}  // namespace

void PrepareFolderList(TStringList& list) {
    // Exact comparison is set before sorting, so that "/A/" and "/a/" are ordered and kept as two
    // different folders.
    list.SetCaseSensitive(true);
    list.Duplicates = dupIgnore;
    list.SetSorted(true);
}

int AddFolderEntry(TStrings& list, const std::string& folder, std::intptr_t flags) {
    // The scan compares exactly whatever the list's settings, so it also keeps duplicates out of a
    // list not yet prepared, as in the TDefaultExclusions constructor.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i) == folder) return -1;
    return list.AddTag(folder, flags);
}

void AddDefaultSearchExclusions(TStrings& list) {
    const std::intptr_t relative = kFolderWithSubFolders | kFolderDriveRelative;
    AddFolderEntry(list, ".Trash-" + std::to_string(::getuid()) + "/", relative);
    AddFolderEntry(list, ".Trash/", relative);
    // With TMPDIR unset, the temporary folder comes out as "/tmp/" a second time and
    // AddFolderEntry drops it.
    for (const std::string& folder : {os::DataHome() + "Trash/", std::string("/tmp/"),
                                      std::string("/var/tmp/"), SystemTempFolder(), os::CacheHome()})
        AddFolderEntry(list, Normalised(folder), kFolderWithSubFolders);
}

void LoadSearchExclusions(TStrings& exclusions, TStrings& inclusions) {
    // The defaults stand in for a list the user has not saved yet; a saved list is taken as saved,
    // also when the user deleted defaults from it.
    if (!TRegistry().KeyExists(kExclusionListKey)) AddDefaultSearchExclusions(exclusions);
    LoadList(kExclusionListKey, exclusions);
    LoadList(kInclusionListKey, inclusions);
}

SaveResult SaveSearchExclusions(const TStrings& exclusions, const TStrings& inclusions) {
    TRegistry reg;
    // One call carries both keys, so a failed write cannot leave new exclusions beside old
    // inclusions.
    if (reg.ReplaceKeys(
            {ListContent(kExclusionListKey, exclusions), ListContent(kInclusionListKey, inclusions)}))
        return {};
    return {false, "The lists of folders could not be saved: the settings file \"" +
                       TRegistry::UserStoreFile() +
                       "\" could not be written. The lists saved before are kept."};
}

bool FolderMatchesList(const TStrings& list, const std::string& path,
                       const std::vector<os::MountEntry>* mounts) {
    const std::string folder = core::SafeExtractFilePath(path);
    std::string root;
    bool haveRoot = false;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string entry = list.Get(i);
        if (entry.empty()) continue;
        if (IsDriveRelative(list, i, entry)) {
            // The root depends only on the tested folder, so one lookup serves all drive-relative
            // entries of this call, and a list without them needs none.
            if (!haveRoot) {
                root = MountRootOf(folder, mounts);
                haveRoot = true;
            }
            // Below the mount's root, and always with the folders below it.
            if (folder.starts_with(root + entry)) return true;
            continue;
        }
        const std::string entryFolder = core::SafeExtractFilePath(entry);
        // For "/c/OLD/", the folder "/c/OLD/2004/" matches only with the sub-folder flag, and
        // "/c/OLDER/" not at all.
        if ((list.Tags(i) & kFolderWithSubFolders) ? folder.starts_with(entryFolder) : folder == entryFolder)
            return true;
    }
    return false;
}

std::vector<std::string> CoveredFoldersBelow(const TStrings& list, const std::string& root,
                                             const std::vector<os::MountEntry>* mounts) {
    const std::string tree = core::AddTrailingBackslash(root);
    std::vector<std::string> folders;
    std::string mountRoot;
    bool haveMountRoot = false;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string entry = list.Get(i);
        if (entry.empty()) continue;
        std::string folder;
        if (IsDriveRelative(list, i, entry)) {
            if (!haveMountRoot) {
                mountRoot = MountRootOf(tree, mounts);
                haveMountRoot = true;
            }
            folder = mountRoot + entry;
        } else if (list.Tags(i) & kFolderWithSubFolders) {
            folder = core::SafeExtractFilePath(entry);
        } else {
            continue;
        }
        // A drive-relative "Old/" and an absolute "/home/Old/" can give the same path on the mount
        // "/home", hence the search for duplicates.
        if (folder.starts_with(tree) && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

bool IsFolderIncluded(const std::string& path, const TStrings& first, const TStrings& second,
                      TFolderListCache& firstCache, TFolderListCache& secondCache,
                      const std::vector<os::MountEntry>* mounts) {
    const std::string folder = core::SafeExtractFilePath(path);
    auto answer = [&](const TStrings& list, TFolderListCache& cache) {
        // The cache is keyed by the folder alone, so a caller that changes the list or the mounts
        // must start with a fresh cache.
        if (!cache.valid || cache.folder != folder) {
            cache.result = FolderMatchesList(list, folder, mounts);
            cache.folder = folder;
            cache.valid = true;
        }
        return cache.result;
    };
    // When the first list does not match, the second is not evaluated and its cache stays as it
    // was.
    return answer(first, firstCache) && !answer(second, secondCache);
}

TDefaultExclusions::TDefaultExclusions() {
    AddDefaultSearchExclusions(first_);
    PrepareFolderList(first_);
    PrepareFolderList(second_);
}

bool TDefaultExclusions::Excluded(const std::string& path) {
    return IsFolderIncluded(path, first_, second_, firstCache_, secondCache_);
}

}  // namespace duplicates
