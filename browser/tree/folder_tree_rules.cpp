// folder_tree_rules.cpp — the folder tree's plain rules (see folder_tree_rules.h).
#include "browser/tree/folder_tree_rules.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "core/base/drive_guard.h"
#include "core/base/network_folders.h"
#include "platform/os/file_queries.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"

namespace browser {

// Holds the folder tree's decisions that need no widget: how drives are named and found, how
// sub-folders are listed, and what a drag or drop means. SystemDrives turns the mount list into
// TreeDrive records, which the caption, lookup and display-name functions then work on. Path
// comparisons add a trailing slash first, so that they match whole components. ListSubFolders
// collects entries through the recursive ListInto and sorts them afterwards. Apart from the
// queries to the system, results depend only on the arguments.
std::string DriveKindCaption(const TreeDrive& drive) {
    switch (drive.kind) {
        case TreeDriveKind::Removable:
            return " (Removable)";
        case TreeDriveKind::CDRom:
            return " (CD-ROM)";
        case TreeDriveKind::RamDisk:
            return " (RAM DISK)";
        case TreeDriveKind::Remote:
            return drive.caption;
        default:
            return {};
    }
}

// An unknown kind gives -1, no image; DriveShown leaves such drives out.
int DriveKindImage(TreeDriveKind kind) {
    switch (kind) {
        case TreeDriveKind::Removable:
            return kImageRemovable;
        case TreeDriveKind::Fixed:
            return kImageFixed;
        case TreeDriveKind::Remote:
            return kImageNetwork;
        case TreeDriveKind::CDRom:
            return kImageCDRom;
        case TreeDriveKind::RamDisk:
            return kImageRamDisk;
        default:
            return -1;
    }
}

bool DriveShown(const TreeDrive& drive) {
    return drive.kind != TreeDriveKind::Unknown && !drive.root.empty();
}

// The caption brings its own leading space, so a removable drive reads "/media/card/ *
// (Removable)" with two spaces after the star.
std::string DriveRootText(const TreeDrive& drive) {
    const std::string caption = DriveKindCaption(drive);
    return caption.empty() ? drive.root : drive.root + " * " + caption;
}

// For "/media/card/dcim" both "/" and "/media/card/" match, and the longer root wins.
// "/media/card2" does not match "/media/card/", because the root's final slash is compared too.
const TreeDrive* DriveHolding(const std::vector<TreeDrive>& drives, const std::string& path) {
    const std::string p = os::WithSlash(path);
    const TreeDrive* best = nullptr;
    for (const TreeDrive& d : drives) {
        // DriveShown also drops empty roots, which would otherwise be a prefix of every path.
        if (!DriveShown(d) || p.compare(0, d.root.size(), d.root) != 0) continue;
        if (!best || d.root.size() > best->root.size()) best = &d;
    }
    return best;
}

namespace {
TreeDriveKind KindOf(os::DriveKind kind) {
    switch (kind) {
        case os::DriveKind::Fixed:
            return TreeDriveKind::Fixed;
        case os::DriveKind::Removable:
            return TreeDriveKind::Removable;
        case os::DriveKind::CDRom:
            return TreeDriveKind::CDRom;
        case os::DriveKind::Remote:
            return TreeDriveKind::Remote;
        case os::DriveKind::RamDisk:
            return TreeDriveKind::RamDisk;
    }
    // Reached only by a kind the switch does not name; as Unknown, the drive is not shown.
    return TreeDriveKind::Unknown;
}
}  // namespace

std::vector<TreeDrive> SystemDrives() {
    std::vector<TreeDrive> out;
    const std::vector<os::Drive> drives = os::ListDrives();
    for (const os::Drive& d : drives) {
        std::string caption;
        if (d.kind == os::DriveKind::Remote && !d.root.empty()) {
            std::string remote;
            core::GetConnectedDriveCaption(d.root, caption, remote);
        }
        out.push_back(TreeDrive{d.root, KindOf(d.kind), caption});
    }
    // The root of the whole tree is always a drive, even where the table leaves it out.
    if (std::none_of(out.begin(), out.end(), [](const TreeDrive& d) { return d.root == "/"; }))
        out.insert(out.begin(), TreeDrive{"/", TreeDriveKind::Fixed, {}});
    return out;
}

// With the slashes added, "/a/b" and "/a/b/c" count as inside "/a/b", but "/a/b2" does not. An
// empty path on either side gives false.
bool IsSameOrInside(const std::string& dest, const std::string& source) {
    if (dest.empty() || source.empty()) return false;
    const std::string d = os::WithSlash(dest);
    const std::string s = os::WithSlash(source);
    return d.compare(0, s.size(), s) == 0;
}

std::string DisplayNameOf(const std::string& path, const std::vector<TreeDrive>& drives) {
    if (path == "/") return path;
    for (const TreeDrive& d : drives)
        if (DriveShown(d) && os::WithSlash(path) == d.root) return d.root;
    return os::NameOf(path);
}

bool IsValidFolderRename(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A steady clock is not moved by changes to the system time, so differences between two readings
// stay valid; a single reading means nothing by itself.
TreeClock SteadyClock() {
    return [] {
        using namespace std::chrono;
        return static_cast<std::int64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

namespace {

// Names that differ only in case are ordered by exact spelling, which gives them a fixed order
// although std::sort is not stable.
bool LessFolded(const std::string& a, const std::string& b) {
    const std::string fa = os::AsciiUpper(a), fb = os::AsciiUpper(b);
    return fa != fb ? fa < fb : a < b;
}

// lstat looks at the link itself, where stat would follow it. The path must come without a
// trailing slash, which would make lstat follow the link as well.
bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Returns false when the listing was stopped.
bool ListInto(const std::string& folder, bool quick, bool firstOnly, bool recurse, bool checkDrive,
              const ListingStep& step, int& count, std::vector<ListedFolder>& out) {
    os::TSearchRec rec;
    const int attr = os::faDirectory | os::faHidden | os::faSysFile | os::faReadOnly | os::faArchive;
    // Only folders are listed: the files of a large folder are passed over unread.
    const int first = checkDrive ? core::FindFirstFolder(folder + "*", attr, rec)
                                 : os::FindFirstFolder(folder + "*", attr, rec);
    // Finding nothing counts as a finished listing, not as a stopped one.
    if (first != 0) return true;
    bool go = true;
    do {
        // In a do-while loop, continue still runs the condition, so FindNext moves on to the next
        // entry.
        if (!(rec.Attr & os::faDirectory) || rec.Name == "." || rec.Name == "..") continue;
        if (quick && rec.Name.find('.') != std::string::npos) continue;
        const std::string full = folder + rec.Name;
        out.push_back({full, rec.Time});
        // The count is shared with the nested calls, so the step sees a running total over all
        // levels. The entry is stored before the step is asked and stays in the list even when the
        // answer is to stop.
        ++count;
        if (step && !step(count)) {
            go = false;
            break;
        }
        if (firstOnly) break;
        // A link to a folder is listed but not entered, so a link back to a parent cannot make the
        // recursion endless. A stop in a nested call is passed up through each level.
        if (recurse && !IsLink(full) &&
            !ListInto(full + "/", quick, false, true, checkDrive, step, count, out)) {
            go = false;
            break;
        }
    } while (core::FindNext(rec) == 0);
    // The breaks above also lead here, so a search that was opened is closed however the loop
    // ends.
    core::FindClose(rec);
    return go;
}

}  // namespace

std::vector<ListedFolder> ListSubFolders(const std::string& folder, const ListingOptions& options) {
    std::vector<ListedFolder> out;
    const std::string f = os::WithSlash(folder);
    if (f.empty() || (options.checkDrive && core::IsDriveNotReady(f))) return out;
    int count = 0;
    // The answer is not needed: a stopped listing still returns, sorted, what it had gathered.
    ListInto(f, options.quick, options.firstOnly, options.recurse, options.checkDrive, options.step, count,
             out);
    // The stable sort keeps folders of equal date in listing order. Any mode other than 1 sorts by
    // name.
    if (options.sortMode == 1)
        std::stable_sort(out.begin(), out.end(),
                         [](const ListedFolder& a, const ListedFolder& b) { return a.date < b.date; });
    else
        std::sort(out.begin(), out.end(),
                  [](const ListedFolder& a, const ListedFolder& b) { return LessFolded(a.path, b.path); });
    return out;
}

TTVDragType DropEffectFor(const DropEffectRequest& r) {
    return r.shift && !r.ctrl && (r.ownDrag || r.allowInsideDrop) ? tvdtMove : tvdtCopy;
}

// Each axis is measured alone: 20 across is enough, while 19 across and 19 down is not.
bool DragDistanceReached(int downX, int downY, int x, int y) {
    return std::abs(x - downX) >= 20 || std::abs(y - downY) >= 20;
}

// For files a, b, c, d: moving b away chooses c, moving d chooses d, and a name not in the list
// chooses a. Without a moved name, or with no files, the result is fileToSelect, which may be
// empty.
std::string ChooseFileAfterDrop(const std::vector<std::string>& files, const std::string& movedAway,
                                const std::string& fileToSelect) {
    std::string chosen;
    if (!movedAway.empty() && !files.empty()) {
        const std::string key = os::AsciiUpper(movedAway);
        int last = -1;
        // Runs to the end without stopping at a match, so the last of several equal names counts.
        for (int i = 0; i < static_cast<int>(files.size()); ++i)
            if (os::AsciiUpper(files[static_cast<std::size_t>(i)]) == key) last = i;
        if (last < 0)
            chosen = files.front();
        else if (last + 1 < static_cast<int>(files.size()))
            chosen = files[static_cast<std::size_t>(last + 1)];
        else
            chosen = files.back();
    }
    if (!fileToSelect.empty()) chosen = fileToSelect;
    return chosen;
}

}  // namespace browser
