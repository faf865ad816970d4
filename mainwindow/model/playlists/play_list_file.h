// play_list_file.h — slide-show play lists: small settings files ".plylst" in the folder of the
// pictures they list ([General] Title, ThumbnailPreview, Files, File_1 .. File_n, bare names in
// play order). Naming, saving, reading, listing and sorting them, the program's memory of the
// last searches, and the repair of their entries after files were renamed.
//
// Every routine here is plain file logic: the picker and the creator windows and the main window
// call it; the rename journal calls RenameFilesInPlayLists through its slot.
#pragma once

#include <string>
#include <vector>

namespace mainwindow {

inline constexpr const char* kPlayListExtension = ".plylst";
inline constexpr const char* kPlayListSection = "General";
// A folder holds at most this many numbered play lists "Zarnell1.plylst" .. "Zarnell99.plylst".
inline constexpr int kMaxNumberedPlayLists = 99;

// The readers' fall-back texts.
inline constexpr const char* kPlayListNotFound = "Play List Not Found";
inline constexpr const char* kPlayListProblem = "Slide Show (Problem)";

// True for a name with the extension ".plylst" in any case.
bool IsPlayListFileName(const std::string& name);

// The first free numbered name in `folder` (which ends with "/"): "Zarnell" + n + ".plylst" with n
// the smallest of 1 to 99 for which no such file exists; empty when all 99 are taken.
std::string NewPlayListFileName(const std::string& folder);

// Writes a play list: to folder + fileName when fileName is given, else to the first free numbered
// name (savedName receives the bare name written, or the name that was meant). The whole file is
// written once (other sections of an existing file kept, its [General] section replaced) through a
// temporary file and a rename, so a failed save leaves the old list as it was. A read-only list is
// made writable first. False when writing fails, and when a new list is asked for while all 99
// numbered names are taken (nothing is then written, no existing list is touched).
bool SavePlayList(const std::string& folder, const std::string& fileName, std::string& savedName,
                  const std::string& title, const std::string& preview,
                  const std::vector<std::string>& files);

// The Title; kPlayListNotFound when the key or the file is missing; kPlayListProblem when the file
// cannot be read.
std::string ReadPlayListTitle(const std::string& file);
// The ThumbnailPreview name, empty when missing; kPlayListProblem when the file cannot be read.
std::string ReadPlayListPreview(const std::string& file);
// The Files value; 0 when missing, not a number, or when the file cannot be read.
int ReadPlayListCount(const std::string& file);
// The values of File_1 .. File_<Files>, empty and missing entries skipped (list cleared first).
void ReadPlayListFiles(const std::string& file, std::vector<std::string>& list);

// The play lists of `folder` (with subFolders also those of its direct sub-folders, one level),
// ordered by SortPlayListsByFolderAndTitle. When `paths` already holds entries it is left as it is.
// True when `paths` holds any afterwards.
bool FindFolderPlayLists(const std::string& folder, bool subFolders, std::vector<std::string>& paths);
// The paths ordered by their folder + " " + title, compared without regard to case (stable).
std::vector<std::string> SortPlayListsByFolderAndTitle(const std::vector<std::string>& paths);
// The lines "(" + bare name + ")" + "  " + title for the play lists of `folder` (no sub-folders);
// `lines` is replaced only when the folder holds any.
void ListFolderPlayLists(const std::string& folder, std::vector<std::string>& lines);

// ---- The picker's memory of the last searches (empty at start, never stored) ----
struct PlayListSearchMemory {
    std::vector<std::string> FoundPlayListsAllDrives;
    std::vector<std::string> FoundPlayListsDrive;
    std::string FoundPlayListsDriveName;  // the drive's mount point, ending with "/"
    std::vector<std::string> FoundPlayListsFolder;
    std::string FoundPlayListsFolderName;  // the folder searched, ending with "/"
    // Whether the main window offers the picker on each folder load (the picker's CBShowMe).
    bool ShowPlayListPickerOnFolder = true;
};
PlayListSearchMemory& PlayListSearches();

// The mount point holding a path (the drive of the searches), ending with "/".
std::string PlayListDriveOf(const std::string& path);

// After a save: Path joins the all-drives list always, the drive list when that list is not empty
// and Path lies on its drive, the folder list when that list is not empty and Path lies in that
// folder or below it. Each list holds a path once.
void AddPlayListToSearchLists(const std::string& path);
// After a delete: Path leaves the three lists.
void RemovePlayListFromSearchLists(const std::string& path);

// The three search choices of the picker.
enum class PlayListSearchScope { AllDrives = 1, CurrentDrive = 2, CurrentFolder = 3 };
// The remembered result offered for a search, or nullptr: the drive and folder results only when
// they were made for the drive or folder of currentFolder; an empty list is never offered.
const std::vector<std::string>* RememberedPlayListSearch(PlayListSearchScope scope,
                                                         const std::string& currentFolder);

// ---- Rename repair ----
// For every rename entry (kind 0) among the change entries: the play lists of the old path's folder
// get every File_ value and the ThumbnailPreview value equal to the old bare name (in any mix of
// case) replaced by the new bare name. A value that differs from the old name in case and names a
// file that exists in the folder is another file and stays. Each play list is rewritten once; one
// that cannot be rewritten is left as it was and the others go on. Answers how many play lists
// were rewritten.
int RenameFilesInPlayLists(const std::vector<std::string>& changeEntries);
// The rename repair of one play list, for (old bare name, new bare name) pairs; true when rewritten.
bool RenameFilesInPlayList(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& renames);

}  // namespace mainwindow
