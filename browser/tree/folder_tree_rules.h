// folder_tree_rules.h — the folder tree's plain rules, free of widgets: drive kinds with their
// captions and images, root texts, the slow-drive clock, listing sub-folders, the drop effect,
// the drop refusals, the in-place rename check and the file chosen after a drop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace browser {

// ---- Texts ----
inline constexpr const char* kNetworkFolderText = "//Network Folders/";
inline constexpr const char* kNetworkRootText = "//Network Folders/ *  (Networked Folders on system)";
inline constexpr const char* kDocumentsRootText = "(My Documents)";
inline constexpr const char* kDesktopRootText = "(Desktop)";
inline constexpr const char* kRefreshEntryText = "[ Refresh - Network list ]";
inline constexpr int kRefreshEntryData = 26;

// ---- State images ----
inline constexpr int kImageRemovable = 1;
inline constexpr int kImageFixed = 2;
inline constexpr int kImageNetwork = 3;
inline constexpr int kImageNetworkEmpty = 4;
inline constexpr int kImageRamDisk = 5;
inline constexpr int kImageCDRom = 6;
inline constexpr int kImageFixedEmpty = 7;
inline constexpr int kImageFolderClosed = 8;
inline constexpr int kImageFolderOpen = 9;
inline constexpr int kImageFolderUnchecked = 10;
inline constexpr int kImageDesktop = 11;
inline constexpr int kImageDocuments = 12;
inline constexpr int kImageNetworkRoot = 13;
inline constexpr int kImageServer = 14;
inline constexpr int kImageRefresh = 15;

// ---- Drives ----
enum class TreeDriveKind { Unknown, Removable, Fixed, Remote, CDRom, RamDisk };

// A mounted file system as the tree shows it.
struct TreeDrive {
    std::string root;  // the mount point with its trailing "/"; empty: no medium
    TreeDriveKind kind = TreeDriveKind::Unknown;
    std::string caption;  // a network drive's connected-share caption
};

// " (Removable)", " (CD-ROM)", " (RAM DISK)", the drive's own caption for a network drive, none
// for a fixed one.
std::string DriveKindCaption(const TreeDrive& drive);
int DriveKindImage(TreeDriveKind kind);
// A drive is shown when its kind is known and it has a root.
bool DriveShown(const TreeDrive& drive);
// The root's text: the mount point, then " * " and the caption when there is one.
std::string DriveRootText(const TreeDrive& drive);
// The shown drive whose root is the longest whole-component prefix of `path`, or nullptr.
const TreeDrive* DriveHolding(const std::vector<TreeDrive>& drives, const std::string& path);
// The drives of this computer: the mount table's browsable mounts.
std::vector<TreeDrive> SystemDrives();

// ---- Paths ----
// True when `dest` is `source` or lies inside it (whole components, exact spelling).
bool IsSameOrInside(const std::string& dest, const std::string& source);
// A drive root keeps its "/" ("/" itself, "/media/card/"); any other path gives its last name.
std::string DisplayNameOf(const std::string& path, const std::vector<TreeDrive>& drives);
// A new name typed over a folder's node names a folder beside it: not empty, not "." or "..",
// and without "/".
bool IsValidFolderRename(const std::string& name);

// ---- Slow-drive clock ----
enum TVTimeOutAllow { tvtaContinueAll = 0, tvtaContinue = 1, tvtaAbort = 2 };

// Milliseconds from an arbitrary start; the folder tree reads its listing time from it.
using TreeClock = std::function<std::int64_t()>;
TreeClock SteadyClock();

// ---- Listing ----
struct ListedFolder {
    std::string path;       // full name, without trailing "/"
    std::int32_t date = 0;  // last write, DOS date/time
};
// Called after every entry; answer false to stop the listing.
using ListingStep = std::function<bool(int count)>;
// The sub-folders of `folder` (with trailing "/"): quick lists only names without a dot,
// firstOnly stops at the first, recurse lists their sub-folders too but never enters a symbolic
// link to a folder. Nothing when the folder's drive is not ready (checkDrive off: the caller
// knows it is). Sorted by name (ASCII case folded) in mode 0, by date (oldest first) in mode 1.
struct ListingOptions {
    bool quick = false;
    bool firstOnly = false;
    bool recurse = false;
    int sortMode = 0;
    ListingStep step;
    bool checkDrive = true;
};
std::vector<ListedFolder> ListSubFolders(const std::string& folder, const ListingOptions& options);
inline std::vector<ListedFolder> ListSubFolders(const std::string& folder, bool quick, bool firstOnly,
                                                bool recurse, int sortMode, const ListingStep& step = {},
                                                bool checkDrive = true) {
    return ListSubFolders(folder, {.quick = quick,
                                   .firstOnly = firstOnly,
                                   .recurse = recurse,
                                   .sortMode = sortMode,
                                   .step = step,
                                   .checkDrive = checkDrive});
}

// ---- Drag and drop ----
enum TTVDragType { tvdtNone = 0, tvdtCopy = 1, tvdtMove = 2, tvdtLink = 3 };
// Move when Shift is held without Ctrl and the tree's own folder is dragged or drops inside
// folders are allowed; else copy.
struct DropEffectRequest {
    bool shift = false;
    bool ctrl = false;
    bool ownDrag = false;          // the tree's own folder is dragged
    bool allowInsideDrop = false;  // drops inside folders are allowed
};
TTVDragType DropEffectFor(const DropEffectRequest& request);
inline TTVDragType DropEffectFor(bool shift, bool ctrl, bool ownDrag, bool allowInsideDrop) {
    return DropEffectFor(
        {.shift = shift, .ctrl = ctrl, .ownDrag = ownDrag, .allowInsideDrop = allowInsideDrop});
}
// What a drop onto a tree folder asks its owner before anything is transferred: what goes where,
// with the names as the tree shows them.
struct TDropInsideFolderRequest {
    std::string source;
    std::string dest;
    std::string displaySource;
    std::string displayDest;
    bool allowEffectChange = false;  // the owner may turn the copy into a move or back
};
struct TDropInsideFilesRequest {
    std::vector<std::string> sourceList;
    std::string dest;
    std::string displayDest;
    bool allowEffectChange = false;
};
// The owner's answer: the effect (it comes in as the drop's) and whether the drop goes on.
struct TDropInsideAnswer {
    bool isMoving = false;
    bool continueDrop = true;
};
// A drag starts after 20 pixels either way.
bool DragDistanceReached(int downX, int downY, int x, int y);
// The file the owner should select after names were dropped: after a move, the file after the
// last one equal to `movedAway` (ASCII case folded; the last file when it was the last, the first
// when not found); `fileToSelect` replaces that choice when given.
std::string ChooseFileAfterDrop(const std::vector<std::string>& files, const std::string& movedAway,
                                const std::string& fileToSelect);

inline constexpr const char* kNotDroppableText =
    "You may NOT DROP onto the following entries...\r\r//Network Folders/\r[ Refresh - Network list ]";
inline constexpr const char* kInsideSourceText =
    "You may not move or copy a folder to a destination that is contained inside of the source "
    "folder.\r\rLikewise, the source and destination folders may not be the same.";

}  // namespace browser
