// play_list_file.cpp — the play-list files and the repair of their entries.
#include "mainwindow/model/playlists/play_list_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "platform/os/file_queries.h"
#include "platform/os/mounts.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/sysutils.h"

namespace mainwindow {

namespace {

// Keeps slide-show lists as one section of a settings file and does everything to them that needs
// the disk. Saving picks a name, lifts a write protection and rewrites the section; the readers
// open the file anew on each call and keep nothing. Folder searches go through one collector,
// which joins folder and name as plain text and so needs folders that end with a slash. The
// remembered searches live in one shared object that saves and deletes keep up to date. The rename
// repair groups the changes by folder and then edits the lists found there.
std::string NumberedName(int n) {
    return "Zarnell" + std::to_string(n) + kPlayListExtension;
}

// Makes a read-only list writable again (the owner's write bit), as the save and the repair ask.
void AllowOwnerWrite(const std::string& path) {
    struct stat st {};
    // Only a regular file that lacks the owner's write bit is touched, and its other permission
    // bits are kept. The result of chmod is ignored, so a refusal is not reported from here.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

// The play lists of one folder, in the order the folder lists them.
void CollectFolderPlayLists(const std::string& folder, std::vector<std::string>& paths,
                            std::vector<std::string>* subFolders) {
    // Two searches that each read only what they want: the play lists by their extension, and
    // the sub-folders; a folder of many photos is not looked at file by file.
    core::TSearchRec rec;
    if (core::FindFirst(folder + "*" + kPlayListExtension, os::faAnyFile, rec) == 0) {
        do {
            const std::string& name = rec.Name;
            // The search asks for any kind of entry, so a folder whose name ends in the play-list
            // extension would match the pattern too and is dropped here.
            if (name == "." || name == ".." || (rec.Attr & os::faDirectory)) continue;
            if (IsPlayListFileName(name)) paths.push_back(folder + name);
        } while (core::FindNext(rec) == 0);
        core::FindClose(rec);
    }
    // Passing null for subFolders ends the work after the first search; the callers use this to
    // stay within one folder.
    if (!subFolders || core::FindFirstFolder(folder + "*", os::faAnyFile, rec) != 0) return;
    do {
        const std::string& name = rec.Name;
        if (name == "." || name == ".." || !(rec.Attr & os::faDirectory)) continue;
        // A symbolic link to a folder is not entered, as the folder scans do.
        const std::string full = folder + name;
        struct stat st {};
        // The slash is added here because the collector builds its patterns and paths by plain
        // joining when it is called again for this folder.
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) subFolders->push_back(full + "/");
    } while (os::FindNext(rec) == 0);
    os::FindClose(rec);
}

bool Contains(const std::vector<std::string>& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
}

void AddOnce(std::vector<std::string>& list, const std::string& path) {
    if (!Contains(list, path)) list.push_back(path);
}

void RemoveAll(std::vector<std::string>& list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

// Folder lies at or below `root` (both end with "/").
bool IsAtOrBelow(const std::string& folder, const std::string& root) {
    // The closing slashes matter: "/pics/a/" is not a prefix of "/pics/ab/", whereas "/pics/a"
    // would wrongly match it. An empty root would be a prefix of everything, hence the first test.
    return !root.empty() && folder.compare(0, root.size(), root) == 0;
}

}  // namespace

bool IsPlayListFileName(const std::string& name) {
    return SameText(ExtractFileExt(name), kPlayListExtension);
}

std::string NewPlayListFileName(const std::string& folder) {
    for (int n = 1; n <= kMaxNumberedPlayLists; ++n) {
        const std::string name = NumberedName(n);
        // A folder of that name blocks the number as well, since a file could not be written
        // there. With 1 and 3 in use, the answer is number 2.
        if (!os::FileExists(folder + name) && !os::DirectoryExists(folder + name)) return name;
    }
    return {};
}

bool SavePlayList(const std::string& folder, const std::string& fileName, std::string& savedName,
                  const std::string& title, const std::string& preview,
                  const std::vector<std::string>& files) {
    savedName = fileName.empty() ? NewPlayListFileName(folder) : fileName;
    // Every numbered name is taken: a new list would have to write over one of them.
    if (savedName.empty()) return false;
    const std::string target = folder + savedName;
    // This has to come before the write. It is not undone when the write fails, so the old list
    // then stays writable.
    AllowOwnerWrite(target);
    try {
        TMemIniFile ini(target);
        // Without this, saving three files over a list of five would leave the old File_4 and
        // File_5 entries behind.
        ini.EraseSection(kPlayListSection);
        ini.WriteString(kPlayListSection, "Title", title);
        ini.WriteString(kPlayListSection, "ThumbnailPreview", preview);
        ini.WriteInteger(kPlayListSection, "Files", static_cast<int>(files.size()));
        // The keys count from 1 while the vector counts from 0, so files[0] is stored as File_1.
        // The readers and the rename repair use the same numbering.
        for (std::size_t i = 0; i < files.size(); ++i)
            ini.WriteString(kPlayListSection, "File_" + std::to_string(i + 1), files[i]);
        ini.UpdateFile();
    } catch (const Exception&) {
        return false;
    }
    return true;
}

std::string ReadPlayListTitle(const std::string& file) {
    const TMemIniFile ini(file);
    if (ini.ReadFailed()) return kPlayListProblem;
    return ini.ReadString(kPlayListSection, "Title", kPlayListNotFound);
}

std::string ReadPlayListPreview(const std::string& file) {
    const TMemIniFile ini(file);
    if (ini.ReadFailed()) return kPlayListProblem;
    return ini.ReadString(kPlayListSection, "ThumbnailPreview", "");
}

int ReadPlayListCount(const std::string& file) {
    const TMemIniFile ini(file);
    if (ini.ReadFailed()) return 0;
    // A negative number in the file counts as no files.
    return std::max(0, ini.ReadInteger(kPlayListSection, "Files", 0));
}

void ReadPlayListFiles(const std::string& file, std::vector<std::string>& list) {
    list.clear();
    const TMemIniFile ini(file);
    const int count = std::max(0, ini.ReadInteger(kPlayListSection, "Files", 0));
    for (int i = 1; i <= count; ++i) {
        std::string name = ini.ReadString(kPlayListSection, "File_" + std::to_string(i), "");
        // Skipped entries close up, so the list can be shorter than the Files value that
        // ReadPlayListCount reports. With Files = 3 and an empty File_2, two names come back.
        if (!name.empty()) list.push_back(std::move(name));
    }
}

bool FindFolderPlayLists(const std::string& folderIn, bool subFolders, std::vector<std::string>& paths) {
    // The caller's earlier result is used without a look at the disk; to search again, it has to
    // empty the vector first.
    if (!paths.empty()) return true;
    const std::string folder = IncludeTrailingPathDelimiter(folderIn);
    std::vector<std::string> found, children;
    CollectFolderPlayLists(folder, found, subFolders ? &children : nullptr);
    // The null argument keeps the search to one level: the children's own sub-folders are not
    // collected.
    for (const auto& child : children) CollectFolderPlayLists(child, found, nullptr);
    paths = SortPlayListsByFolderAndTitle(found);
    return !paths.empty();
}

std::vector<std::string> SortPlayListsByFolderAndTitle(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(paths.size());
    // Reading a title opens the file, so each key is built once here instead of inside the
    // comparison. A list titled "Summer" in "/pics/" sorts under "/pics/ Summer".
    for (const auto& p : paths) keyed.emplace_back(ExtractFilePath(p) + " " + ReadPlayListTitle(p), p);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& k : keyed) sorted.push_back(std::move(k.second));
    return sorted;
}

void ListFolderPlayLists(const std::string& folder, std::vector<std::string>& lines) {
    std::vector<std::string> found;
    CollectFolderPlayLists(IncludeTrailingPathDelimiter(folder), found, nullptr);
    // Leaving before the clear keeps what the caller put in; CreatorComboItems relies on it for
    // its line that says there are no lists.
    if (found.empty()) return;
    lines.clear();
    for (const auto& p : found) lines.push_back("(" + ExtractFileName(p) + ")  " + ReadPlayListTitle(p));
}

PlayListSearchMemory& PlayListSearches() {
    // One object for the whole program, created on the first call. The reference stays valid, so
    // changes made through it are seen by every later caller.
    static PlayListSearchMemory memory;
    return memory;
}

std::string PlayListDriveOf(const std::string& path) {
    const auto mounts = os::ReadMountTable();
    const os::MountEntry* mount = os::FindMountHolding(mounts, path);
    // With no matching mount, the root folder stands for the drive.
    return mount ? IncludeTrailingPathDelimiter(mount->mountPoint) : std::string("/");
}

void AddPlayListToSearchLists(const std::string& path) {
    PlayListSearchMemory& m = PlayListSearches();
    AddOnce(m.FoundPlayListsAllDrives, path);
    // An empty list means that no result is remembered for the drive. Adding to it would make a
    // single saved file look like the outcome of a full search. The folder list below follows the
    // same rule.
    if (!m.FoundPlayListsDrive.empty() && PlayListDriveOf(path) == m.FoundPlayListsDriveName)
        AddOnce(m.FoundPlayListsDrive, path);
    if (!m.FoundPlayListsFolder.empty() && IsAtOrBelow(ExtractFilePath(path), m.FoundPlayListsFolderName))
        AddOnce(m.FoundPlayListsFolder, path);
}

void RemovePlayListFromSearchLists(const std::string& path) {
    PlayListSearchMemory& m = PlayListSearches();
    // A list that loses its last path here counts as not remembered, so RememberedPlayListSearch
    // stops offering it although its drive or folder name stays set.
    RemoveAll(m.FoundPlayListsAllDrives, path);
    RemoveAll(m.FoundPlayListsDrive, path);
    RemoveAll(m.FoundPlayListsFolder, path);
}

const std::vector<std::string>* RememberedPlayListSearch(PlayListSearchScope scope,
                                                         const std::string& currentFolder) {
    const PlayListSearchMemory& m = PlayListSearches();
    switch (scope) {
        case PlayListSearchScope::AllDrives:
            // The answer points into the shared memory, not to a copy, so a later add or remove
            // changes what the caller sees through it.
            return m.FoundPlayListsAllDrives.empty() ? nullptr : &m.FoundPlayListsAllDrives;
        case PlayListSearchScope::CurrentDrive:
            // The emptiness test comes first and spares reading the mount table when there is
            // nothing to offer.
            return m.FoundPlayListsDrive.empty() ||
                           m.FoundPlayListsDriveName != PlayListDriveOf(currentFolder)
                       ? nullptr
                       : &m.FoundPlayListsDrive;
        case PlayListSearchScope::CurrentFolder:
            // The folder has to be the very one searched; a sub-folder of it does not get the
            // result, although AddPlayListToSearchLists accepts files from below.
            return m.FoundPlayListsFolder.empty() ||
                           m.FoundPlayListsFolderName != IncludeTrailingPathDelimiter(currentFolder)
                       ? nullptr
                       : &m.FoundPlayListsFolder;
    }
    return nullptr;
}

bool RenameFilesInPlayList(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& renames) {
    const std::string folder = ExtractFilePath(path);
    try {
        TMemIniFile ini(path);
        if (ini.ReadFailed()) return false;
        const auto replace = [&](const std::string& key) {
            const std::string value = ini.ReadString(kPlayListSection, key, "");
            if (value.empty()) return;
            for (const auto& [oldName, newName] : renames) {
                if (!SameText(value, oldName)) continue;
                // Names differ in case only: when the entry's own spelling is a file of the folder,
                // it names that other file (the file system tells case apart).
                if (value != oldName && os::FileExists(folder + value)) continue;
                ini.WriteString(kPlayListSection, key, newName);
                // The first fitting pair ends the search, so a value changes at most once. With
                // the pairs a to b and b to a, an entry a becomes b and is not turned back.
                return;
            }
        };
        const int count = std::max(0, ini.ReadInteger(kPlayListSection, "Files", 0));
        replace("ThumbnailPreview");
        for (int i = 1; i <= count; ++i) replace("File_" + std::to_string(i));
        // Leaving before AllowOwnerWrite means that a list without any of the renamed files is
        // neither rewritten nor has its permissions changed.
        if (!ini.Modified()) return false;
        AllowOwnerWrite(path);
        ini.UpdateFile();
    } catch (const Exception&) {
        return false;
    }
    return true;
}

int RenameFilesInPlayLists(const std::vector<std::string>& changeEntries) {
    // The rename entries, grouped by the folder of the old path, in the order the folders come.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> folders;
    for (const auto& entry : changeEntries) {
        std::string oldPath, newPath;
        // Starting from -1 means that an entry whose kind is not filled in cannot pass for a
        // rename, which is kind 0.
        int kind = -1;
        core::ParseChangeEntry(entry, oldPath, newPath, kind);
        if (kind != 0 || oldPath.empty() || newPath.empty()) continue;
        const std::string folder = ExtractFilePath(oldPath);
        auto it =
            std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
        if (it == folders.end()) it = folders.insert(folders.end(), {folder, {}});
        // Gathering the pairs per folder lets each play list be opened and written once, however
        // many of its pictures were renamed.
        it->second.emplace_back(ExtractFileName(oldPath), ExtractFileName(newPath));
    }
    int rewritten = 0;
    for (const auto& [folder, renames] : folders) {
        std::vector<std::string> lists;
        CollectFolderPlayLists(folder, lists, nullptr);
        for (const auto& list : lists)
            if (RenameFilesInPlayList(list, renames)) ++rewritten;
    }
    return rewritten;
}

}  // namespace mainwindow
