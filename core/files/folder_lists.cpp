// folder_lists.cpp — folder scans into the file lists, tree loading, the slow-drive question,
// captions, the folder signature and the folder dialogs.
#include "core/files/folder_lists.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QFileDialog>
#include <QString>
#include <unordered_set>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/record_checksum.h"
#include "core/base/shell_links.h"
#include "core/files/companions.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "platform/os/file_queries.h"
#include "platform/os/file_search.h"
#include "platform/os/mounts.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/modal_runner.h"

namespace core {

namespace {

constexpr int kEntryMask = os::faReadOnly | os::faHidden | os::faSysFile | os::faDirectory | os::faArchive;

std::string FullFolder(const std::string& folder) {
    std::string full = folder;
    if (!IsAbsolutePath(full)) {
        const std::string cur = os::GetCurrentDir();
        full = AddTrailingBackslash(cur) + full;
    }
    return AddTrailingBackslash(full);
}

// "/" and mount points are drive roots: their ".." leaves the drive (or does not exist).
bool IsDriveRootFolder(const std::string& folder) {
    if (folder == "/") return true;
    struct stat self {
    }, parent{};
    if (::stat(folder.c_str(), &self) != 0 || ::stat((folder + "..").c_str(), &parent) != 0) return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// A companion's name with its extension upper-cased, so "a.jpg.TXT" and "a.jpg.txt" meet.
std::string CompanionKey(const std::string& name) {
    const std::string ext = SafeExtractFileExt(name);
    return name.substr(0, name.size() - ext.size()) + UpperCase(ext);
}

bool AcceptFile(const std::string& fullName, const std::string& name, std::uint16_t flags,
                std::string& linkTarget) {
    linkTarget.clear();
    if (flags & kListAllFiles) return true;
    if (flags & kListNoFiles) return false;
    const std::string ext = UpperCase(SafeExtractFileExt(name));
    const bool isLink = ext == ".LNK";
    if (isLink && (flags & kListShortcuts)) {
        if (flags & kListLinkTargets) {
            std::string target, description, stored;
            int status = 0;
            if (ResolveShortcut(fullName, target, description, status, stored, false, kResolveReadOnly))
                linkTarget = target;
        }
        return true;
    }
    if (flags & kListPictures) {
        if (HasSupportedImageExtension(name)) return true;
        if (isLink && !(flags & kListNoShortcutFollow)) {
            std::string target, description, stored;
            int status = 0;
            if (ResolveShortcut(fullName, target, description, status, stored, false, kResolveReadOnly) &&
                HasSupportedImageExtension(target))
                return true;
        }
    }
    if ((flags & kListCompanions) && IsCommentFileName(name)) return true;
    if ((flags & kListWebFiles) && (IsCommonImageFileName(ext) || ext == ".HTML" || ext == ".HTM"))
        return true;
    if ((flags & kListPlayLists) && ext == ".PLYLST") return true;
    return false;
}

// Keeps the comment companions of this folder's listed pictures and moves the others to Rejected.
// Only the lines this scan added for `folder` are looked at: a parent folder still being listed
// must not lose companions whose picture comes later in its listing.
void FilterCompanions(const std::string& folder, int namesStart, int linksStart, TStrings& names,
                      TList& dates, TList& sizes, TStrings& linkTargets, TStrings& rejected) {
    // Most folders hold no comment companions at all: nothing to do then.
    bool companions = false;
    for (int i = namesStart; i < names.Count() && !companions; ++i)
        companions = names.Tags(i) != kFolderEntryTag && IsCommentFileName(names[i]);
    if (!companions) return;
    // Keys are names without the folder: every line looked at lies in `folder`.
    std::unordered_set<std::string> wanted;
    wanted.reserve(static_cast<std::size_t>(names.Count() - namesStart) * 4);
    for (int i = namesStart; i < names.Count(); ++i) {
        if (names.Tags(i) == kFolderEntryTag) continue;
        const std::string n = names[i];
        if (SafeExtractFilePath(n) != folder || !HasSupportedImageExtension(n)) continue;
        const std::string name = n.substr(folder.size());
        wanted.insert(CompanionKey(name + ".txt"));
        for (int style = 1; style <= 3; ++style) wanted.insert(CompanionKey(GetVoiceMemoName(name, style)));
    }
    // Decide first, then rebuild the tail of the lists once: deleting line by line from the
    // middle of a 20,000-line list would cost a move of the rest each time.
    const int total = names.Count();
    std::vector<char> drop(static_cast<std::size_t>(total - namesStart), 0);
    bool any = false;
    for (int i = namesStart; i < total; ++i) {
        if (names.Tags(i) == kFolderEntryTag) continue;
        const std::string n = names[i];
        if (SafeExtractFilePath(n) == folder && IsCommentFileName(n) && !HasSupportedImageExtension(n) &&
            !wanted.count(CompanionKey(n.substr(folder.size())))) {
            drop[static_cast<std::size_t>(i - namesStart)] = 1;
            any = true;
        }
    }
    if (!any) return;
    struct Line {
        std::string name;
        std::intptr_t tag;
        TList::Item date, size;
        bool hasLink;
        std::string link;
    };
    std::vector<Line> kept;
    kept.reserve(drop.size());
    int link = linksStart;
    for (int i = namesStart; i < total; ++i) {
        const bool isFile = names.Tags(i) != kFolderEntryTag;
        Line line{names[i], names.Tags(i), dates[i], sizes[i], false, {}};
        if (isFile && link < linkTargets.Count()) {
            line.hasLink = true;
            line.link = linkTargets[link];
            ++link;
        }
        if (drop[static_cast<std::size_t>(i - namesStart)])
            rejected.Add(line.name);
        else
            kept.push_back(std::move(line));
    }
    for (int i = total - 1; i >= namesStart; --i) names.Delete(i);
    for (int i = link - 1; i >= linksStart; --i) linkTargets.Delete(i);
    dates.SetCount(namesStart);
    sizes.SetCount(namesStart);
    for (const auto& line : kept) {
        names.AddTag(line.name, line.tag);
        dates.Add(line.date);
        sizes.Add(line.size);
        if (line.hasLink) linkTargets.Add(line.link);
    }
}

}  // namespace

FolderListHooks& FolderListServices() {
    static FolderListHooks hooks;
    return hooks;
}

void ScanFolderIntoLists(bool checkDrive, const std::string& folderIn, bool& abort, int depth, bool& isRoot,
                         std::uint16_t flags, std::uint8_t folderMode, TStrings& rejected, TList& sizes,
                         TList& dates, TStrings& linkTargets, TStrings& names, const TScanCallback& callback,
                         std::uint8_t recursionMode, int& count) {
    ++depth;
    isRoot = true;
    const std::string folder = FullFolder(folderIn);
    if (checkDrive && IsDriveNotReady(folder)) return;
    const bool driveRoot = IsDriveRootFolder(folder);
    const int namesStart = names.Count();
    const int linksStart = linkTargets.Count();
    const bool creation = (flags & kListCreationDates) != 0;

    TSearchRec rec;
    if (os::FindFirst(folder + "*.*", kEntryMask, rec) == 0) {
        do {
            bool skip = false;
            const std::string& name = rec.Name;
            if (rec.Attr & os::faDirectory) {
                ++count;
                if (callback) callback(folder, name, count, abort, skip);
                const bool dot = name == ".";
                const bool dotdot = name == "..";
                if (skip && !dot && !dotdot) continue;  // neither entered nor listed
                if (dot || dotdot) {
                    if (!driveRoot) isRoot = false;
                    // A drive root's ".." leaves the drive: it is not listed, as a root has none.
                    if (dot || driveRoot || folderMode != kFoldersWithParent) continue;
                } else if ((recursionMode == kWholeTree ||
                            (recursionMode == kDirectSubFolders && depth == 1)) &&
                           !IsFolderTooDeep(folder + name, depth + 1) && !IsLinkToFolder(folder + name)) {
                    bool subRoot = false;
                    ScanFolderIntoLists(false, folder + name, abort, depth, subRoot, flags, folderMode,
                                        rejected, sizes, dates, linkTargets, names, callback, recursionMode,
                                        count);
                }
                if (folderMode == kNoFolders || (folderMode == kSubFoldersOnly && dotdot)) continue;
                names.AddTag(folder + name, kFolderEntryTag);
                dates.Add(creation ? os::DosDateTimeOf(rec.FindData.ftCreationTime) : rec.Time);
                sizes.Add(static_cast<TList::Item>(rec.Size));
                continue;
            }
            ++count;
            if (callback) callback(folder, name, count, abort, skip);
            if (skip || (rec.Attr & os::faVolumeID)) continue;
            const std::string full = folder + name;
            std::string target;
            if (AcceptFile(full, name, flags, target)) {
                names.Add(full);
                linkTargets.Add(target);
                dates.Add(creation ? os::DosDateTimeOf(rec.FindData.ftCreationTime) : rec.Time);
                sizes.Add(static_cast<TList::Item>(rec.Size));
            } else {
                rejected.Add(full);
            }
        } while (!abort && os::FindNext(rec) == 0);
        os::FindClose(rec);
    }
    if (flags & kListCompanions)
        FilterCompanions(folder, namesStart, linksStart, names, dates, sizes, linkTargets, rejected);
}

void BuildFileList(bool checkDrive, const std::string& folder, bool& abort, bool& isRoot, std::uint16_t flags,
                   std::uint8_t folderMode, TStrings& rejected, TList& sizes, TList& dates, TStrings& names,
                   const TScanCallback& callback, std::uint8_t recursionMode) {
    auto& hooks = FolderListServices();
    if (hooks.PushDropState) hooks.PushDropState();
    if (hooks.SetDropAcceptance) hooks.SetDropAcceptance(false);
    TStringList linkTargets;
    int count = 0;
    ScanFolderIntoLists(checkDrive, folder, abort, 0, isRoot, flags, folderMode, rejected, sizes, dates,
                        linkTargets, names, callback, recursionMode, count);
    if (hooks.PopDropState) hooks.PopDropState();
}

TFolderScanResult BuildFileList(const TFolderScanRequest& r, const TFolderScanLists& lists) {
    auto& hooks = FolderListServices();
    if (hooks.PushDropState) hooks.PushDropState();
    if (hooks.SetDropAcceptance) hooks.SetDropAcceptance(false);
    TFolderScanRequest top = r;
    top.depth = 0;
    const TFolderScanResult result = ScanFolderIntoLists(top, lists);
    if (hooks.PopDropState) hooks.PopDropState();
    return result;
}

void ListFolderEntries(std::string& folder, TStrings& names, TList& dates, bool& isRoot, std::uint16_t flags,
                       std::uint8_t folderMode, TList& sizes) {
    TStringList rejected;
    bool abort = false;
    BuildFileList(true, folder, abort, isRoot, flags, folderMode, rejected, sizes, dates, names, {},
                  kThisFolderOnly);
    folder = AddTrailingBackslash(folder);
}

void LoadFolderIntoTree(bool expand, bool skipListView, TFolderLoadContext& context) {
    auto& hooks = FolderListServices();
    TStringList names;
    TList dates, sizes;
    bool isRoot = false;
    std::string folder = context.Folder;
    ListFolderEntries(folder, names, dates, isRoot, kListPictures, kNoFolders, sizes);
    if (context.HasTree && context.OpenInTree && hooks.FillTreeNodes)
        hooks.FillTreeNodes(context.Folder, expand);
    if (!context.RememberedSubPath.empty()) TrimTrailingBackslash(context.RememberedSubPath);
    if (!skipListView && hooks.LoadFileList) hooks.LoadFileList(names, sizes, dates);
    if (context.RefreshView && hooks.RefreshListView) hooks.RefreshListView();
    context.PathText = context.Folder;
    const int children = context.HasTree && hooks.SelectedNodeChildCount ? hooks.SelectedNodeChildCount() : 0;
    context.CountCaption = SubFolderCountCaption(children);
    context.ParentControlsEnabled =
        !(context.HasTree && hooks.SelectedNodeIsTopOrNetwork && hooks.SelectedNodeIsTopOrNetwork());
}

void AskContinueSlowFolderLoad(int milliseconds, int& choice) {
    const std::string n = std::to_string(milliseconds / 1000);
    const std::string longText =
        "This is probably because...\r\r"
        "   1. If Local Drive     - More than 20,000 files in some folder\r"
        "   2. If Network Drive - More than 1000 files in some folder\r"
        "   3. If Network Drive - Slow network hubs/routers or network folder is many hubs away\r"
        "   4. Physical drive media is naturally slow\r\r"
        "Basically, the time to load all of the folders structure (Tree View) could take quite some. You can "
        "choose to continue on a little further to see if it finishes or you can continue all the way "
        "without "
        "prompting. Also, you can choose to abort, which means the tree view would be incomplete.\r\r"
        "NOTE: If you abort, you will need to refresh the folder tree view to see the complete tree view "
        "structure.\r\r"
        "How do you wish to continue?";
    const std::vector<std::string> buttons = {
        "+&Continue for another " + n + " seconds|Continue loading the folder structure for another " + n +
            " seconds to create the visible Tree View window",
        "Continue without prompting|Continue loading the folder structure until complete. This COULD take "
        "some "
        "time if the reading process has a lot more processing to do",
        "-&Abort processing|Use this if loading time is taking too long for your liking. This ABORTS "
        "processing, "
        "the visible Tree View will be incomplete"};
    const int answer = ShowMultiAsk(
        "Slow drive or lots of files...",
        "The drive/folder you are about to view will take some time to show the folder tree view layout.",
        longText, mtWarning, 3, buttons[0], buttons[1], buttons[2]);
    if (answer == 1)
        choice = 1;
    else if (answer == 2)
        choice = 0;
    else if (answer == 3)
        choice = 2;
}

void PlaceSlowDriveNotice() {
    auto& hooks = FolderListServices();
    if (!hooks.ShowNoviceHint) return;
    const std::string text =
        "NOTE: It appears that the drive/folder you are loading into the visible Tree View window is "
        "operating "
        "slow. This could be because it's on a network. Some networks are slower than others.\r\r"
        "In the interest of saving time, the folders in the tree view window will NOT GET SCANNED to see if "
        "they "
        "contain sub-folders.\r\r"
        "HINT: In order to indicate folders that are unsure if they contain sub-folders, a yellow \"?\" will "
        "be "
        "placed next to the folder name. This means it's possible that these folders with a \"?\" will have "
        "a "
        "\"+\" next to it but in fact NOT contain sub-folders.";
    hooks.ShowNoviceHint(80, text, 350);
}

void FitPathCaption(const std::string& path, int width, const TextWidthFn& textWidth, std::string& caption,
                    std::string& hint) {
    FitTextToWidth(width, path, textWidth, caption);
    hint = SpaceAroundSlashes(path);
}

std::string SubFolderCountCaption(int count) {
    return "Sub folders:" + std::to_string(count);
}

// ---- Folder signature ----

std::string GetVolumeText(const std::string& folder) {
    const std::string path = FullFolder(folder);
    struct statvfs vfs {};
    if (IsDriveNotReady(path) || ::statvfs(path.c_str(), &vfs) != 0) return "call failed";
    std::string label;
    const auto mounts = os::ReadMountTable();
    std::string real = path;
    if (char* r = ::realpath(path.c_str(), nullptr)) {
        real = r;
        std::free(r);
    }
    if (const os::MountEntry* m = os::FindMountHolding(mounts, real)) label = os::DriveCaption(*m);
    return label + ", " + std::to_string(static_cast<unsigned long>(vfs.f_fsid));
}

namespace {

// Unix seconds as the 100-ns intervals since 1601 that Windows file times count.
std::uint64_t FileTimeOf(std::int64_t unixSeconds) {
    return static_cast<std::uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
}
void AppendHalves(std::string& line, std::uint64_t value) {
    line += std::to_string(static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
    line += std::to_string(static_cast<std::uint32_t>(value >> 32));
}

}  // namespace

std::string GetFolderSignature(const std::string& folderIn) {
    const std::string folder = FullFolder(folderIn);
    std::vector<std::string> lines;
    if (!IsDriveNotReady(folder)) {
        TSearchRec rec;
        if (os::FindFirst(folder + "*.*", kEntryMask, rec) == 0) {
            do {
                std::string line = rec.Name;
                line += std::to_string(rec.Time);
                line += std::to_string(rec.Size);
                AppendHalves(line, FileTimeOf(rec.FindData.ftCreationTime));
                AppendHalves(line, FileTimeOf(rec.FindData.ftLastAccessTime));
                AppendHalves(line, FileTimeOf(rec.FindData.ftLastWriteTime));
                lines.push_back(std::move(line));
            } while (os::FindNext(rec) == 0);
            os::FindClose(rec);
        }
    }
    std::string all;
    for (const auto& l : lines) all += l + "\r\n";
    const std::size_t n = lines.size();
    std::string sig = std::to_string(n) + "|" + GetVolumeText(folder) + "|";
    sig += (n ? lines.front() : std::string()) + "|";
    sig += (n ? lines[n / 2] : std::string()) + "|";
    sig += (n ? lines.back() : std::string()) + "|";
    sig += std::to_string(FileNameHash(all, false));
    return sig;
}

std::int64_t GetFileSizeOfFile(const std::string& fileName) {
    std::int64_t size = 0;
    std::int32_t date = 0;
    int attr = 0;
    GetFileSizeDateAttr(fileName, size, date, attr, 1);
    return size;
}

// ---- Folder dialogs ----

namespace {

bool ChooseFolder(const std::string& kind, const std::string& caption, const std::string& start,
                  std::string& folder) {
    std::string chosen;
    const int result = RunModalWindow(
        kind,
        [&]() {
            const QString dir = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(caption),
                                                                  QString::fromStdString(start));
            chosen = dir.toStdString();
            return dir.isEmpty() ? 2 : 1;
        },
        [&](const TModalAnswer& answer) {
            chosen = answer.Texts.empty() ? std::string() : answer.Texts.front();
            return answer.ModalResult;
        });
    if (result != 1 || chosen.empty()) return false;
    folder = chosen;
    return true;
}

}  // namespace

bool SelectDirectoryClassic(std::string& folder) {
    // A folder that does not exist starts the dialog in the home folder.
    std::string start = folder;
    if (start.empty() || !DirectoryExists(start)) start = os::GetCurrentDir();
    return ChooseFolder("SelectDirectory", "Select Directory", start, folder);
}

bool BrowseForFolder(const std::string& caption, const std::string& root, std::string& folder) {
    folder.clear();
    return ChooseFolder("BrowseForFolder", caption, root, folder);
}

TFolderScanResult ScanFolderIntoLists(const TFolderScanRequest& r, const TFolderScanLists& lists) {
    TFolderScanResult result;
    ScanFolderIntoLists(r.checkDrive, r.folder, result.aborted, r.depth, result.isRoot, r.flags, r.folderMode,
                        lists.rejected, lists.sizes, lists.dates, lists.linkTargets, lists.names, r.callback,
                        r.recursionMode, result.count);
    return result;
}

}  // namespace core
