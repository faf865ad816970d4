// folder_lists.h — a folder's files in the program's form: parallel lists of full names, dates
// and sizes filtered by kind, with or without sub folders and with the rejected names kept apart;
// loading a folder into the folder tree and the thumbnail view; the slow-drive question; fitted
// path captions; the folder signature for change detection; and the two folder-choosing dialogs.
//
// What the folder tree, the thumbnail view, the main window and the hints do for these
// operations comes through FolderListServices(): slots filled at start-up by those
// windows (tests fill them with recording fakes). An empty slot does nothing. The slow-drive
// question is the program's question dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/text_helpers.h"

class TList;
class TStrings;

namespace core {

// ---- Kind flags and modes ----
inline constexpr std::uint16_t kListAllFiles = 1;
inline constexpr std::uint16_t kListCreationDates = 2;
inline constexpr std::uint16_t kListNoFiles = 4;
inline constexpr std::uint16_t kListPictures = 8;
inline constexpr std::uint16_t kListNoShortcutFollow = 16;
inline constexpr std::uint16_t kListLinkTargets = 32;
inline constexpr std::uint16_t kListShortcuts = 64;
inline constexpr std::uint16_t kListCompanions = 128;
inline constexpr std::uint16_t kListWebFiles = 256;
inline constexpr std::uint16_t kListPlayLists = 512;

// Folder mode: 0 sub folders and "..", 1 no folders, 2 sub folders only.
inline constexpr std::uint8_t kFoldersWithParent = 0;
inline constexpr std::uint8_t kNoFolders = 1;
inline constexpr std::uint8_t kSubFoldersOnly = 2;
// Recursion mode: 0 this folder, 1 and its direct sub folders, 2 the whole tree.
inline constexpr std::uint8_t kThisFolderOnly = 0;
inline constexpr std::uint8_t kDirectSubFolders = 1;
inline constexpr std::uint8_t kWholeTree = 2;

// The tag that marks a folder line in Names.
inline constexpr std::intptr_t kFolderEntryTag = 1;

// Called for every entry seen: the folder being listed, the entry name, the running count of
// entries, the abort flag (set it to stop) and a skip flag (set it to leave the file out, or the
// folder: it is then neither entered nor listed).
using TScanCallback = std::function<void(const std::string& folder, const std::string& name, int count,
                                         bool& abort, bool& skip)>;

// Appends the entries of `folder` accepted by `flags` to Names (full names; folder lines tagged
// kFolderEntryTag), Dates (DOS date/times) and Sizes, the shortcut targets of accepted files to
// LinkTargets and the names of refused files to Rejected. isRoot tells whether the folder is the
// root of a drive ("/" or a mount point). Symbolic links to folders are listed but never entered.
void ScanFolderIntoLists(bool checkDrive, const std::string& folder, bool& abort, int depth, bool& isRoot,
                         std::uint16_t flags, std::uint8_t folderMode, TStrings& rejected, TList& sizes,
                         TList& dates, TStrings& linkTargets, TStrings& names, const TScanCallback& callback,
                         std::uint8_t recursionMode, int& count);
// The same scan as a request with named fields; the lists are filled as above.
//   ScanFolderIntoLists({.folder = f, .flags = kScanFiles}, {names, dates, sizes, targets, rejected})
struct TFolderScanRequest {
    std::string folder;
    std::uint16_t flags = 0;
    std::uint8_t folderMode = 0;
    std::uint8_t recursionMode = 0;
    int depth = 0;
    bool checkDrive = false;
    TScanCallback callback;
};
struct TFolderScanLists {
    TStrings& names;
    TList& dates;
    TList& sizes;
    TStrings& linkTargets;
    TStrings& rejected;
};
struct TFolderScanResult {
    bool aborted = false;
    bool isRoot = false;
    int count = 0;
};
TFolderScanResult ScanFolderIntoLists(const TFolderScanRequest& request, const TFolderScanLists& lists);
// The scan with the main window refusing drops meanwhile.
void BuildFileList(bool checkDrive, const std::string& folder, bool& abort, bool& isRoot, std::uint16_t flags,
                   std::uint8_t folderMode, TStrings& rejected, TList& sizes, TList& dates, TStrings& names,
                   const TScanCallback& callback, std::uint8_t recursionMode);
// The same as a request with named fields (request.depth is ignored: the scan starts at the top):
//   BuildFileList({.folder = f, .flags = kListAllFiles, .checkDrive = true}, {names, dates, sizes, targets,
//   rejected})
TFolderScanResult BuildFileList(const TFolderScanRequest& request, const TFolderScanLists& lists);
// One folder, drive checked, no callback; folder gets its trailing "/".
void ListFolderEntries(std::string& folder, TStrings& names, TList& dates, bool& isRoot, std::uint16_t flags,
                       std::uint8_t folderMode, TList& sizes);

// ---- Services of the later windows ----
struct FolderListHooks {
    // Main window: save, switch and restore its acceptance of dropped files.
    std::function<void()> PushDropState;
    std::function<void(bool accept)> SetDropAcceptance;
    std::function<void()> PopDropState;
    // Folder tree: list its roots and open `path`.
    std::function<void(const std::string& path, bool expand)> FillTreeNodes;
    // Folder tree: child count of the selected node (0 without tree or selection), and whether
    // the selected node is at the top level or under the network-folders entry.
    std::function<int()> SelectedNodeChildCount;
    std::function<bool()> SelectedNodeIsTopOrNetwork;
    // Thumbnail view: fill from full names with sizes and dates; refresh.
    std::function<void(const TStrings& names, const TList& sizes, const TList& dates)> LoadFileList;
    std::function<void()> RefreshListView;
    // Novice hints: show hint `number` with `text`, right-aligned over the folder tree's top
    // edge, `width` pixels wide.
    std::function<void(int number, const std::string& text, int width)> ShowNoviceHint;
};
FolderListHooks& FolderListServices();

// ---- The folder tree and thumbnail view ----
// What a window hands in when it loads a folder, and what it should show afterwards.
struct TFolderLoadContext {
    std::string Folder;
    bool HasTree = false;
    bool OpenInTree = false;
    bool RefreshView = false;
    std::string RememberedSubPath;  // its trailing "/" is removed
    // Set by LoadFolderIntoTree:
    std::string PathText;      // the folder, for ShowFittedPath
    std::string CountCaption;  // "Sub folders:N"
    bool ParentControlsEnabled = false;
};
void LoadFolderIntoTree(bool expand, bool skipListView, TFolderLoadContext& context);

// The question asked when loading the tree takes long: choice 1 continue for another
// milliseconds/1000 seconds, 0 continue without asking, 2 abort; other answers leave it.
void AskContinueSlowFolderLoad(int milliseconds, int& choice);
// The hint over the folder tree that says the drive is slow.
void PlaceSlowDriveNotice();

// ---- Captions ----
// The caption (the middle cut out to fit `width`) and the hint (blanks around slashes) of a path.
void FitPathCaption(const std::string& path, int width, const TextWidthFn& textWidth, std::string& caption,
                    std::string& hint);
// "Sub folders:" + count.
std::string SubFolderCountCaption(int count);

// ---- Folder signature ----
// The volume label and serial number of the folder's file system, "call failed" when unknown.
std::string GetVolumeText(const std::string& folder);
std::string GetFolderSignature(const std::string& folder);
// Size of a file in bytes, a shortcut followed; 0 when missing.
std::int64_t GetFileSizeOfFile(const std::string& fileName);

// ---- Choosing folders (through the modal runner; kinds "SelectDirectory" and "BrowseForFolder",
// the scripted answer's first text is the folder) ----
bool SelectDirectoryClassic(std::string& folder);
bool BrowseForFolder(const std::string& caption, const std::string& root, std::string& folder);

}  // namespace core
