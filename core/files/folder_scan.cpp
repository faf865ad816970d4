// folder_scan.cpp — folder scans into the file lists or a sink: the entries accepted by the kind
// flags, the folders entered, the comment companions sorted out.
#include "core/files/folder_scan.h"

#include <sys/stat.h>

#include <unordered_set>
#include <utility>
#include <vector>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/files/companions.h"
#include "core/services/file_kinds.h"
#include "platform/os/file_search.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"

namespace core {

// Walks a folder through one recursive scanner and reports what it meets to a sink as it goes. The
// public entry points differ in the sink they supply and in whether dropped files are refused
// meanwhile; abort flag and entry count are shared by reference through the whole recursion. The
// list sink appends to parallel lists and remembers where each open folder's lines began, so that
// companions can be sorted out once that folder ends. Its folder begin and end calls must
// therefore nest, and names, dates and sizes must stay index-aligned, while link targets get a
// line for files but none for folders.
std::string AbsoluteScanFolder(const std::string& folder) {
    std::string full = folder;
    if (!IsAbsolutePath(full)) {
        const std::string cur = os::GetCurrentDir();
        full = AddTrailingBackslash(cur) + full;
    }
    return AddTrailingBackslash(full);
}

namespace {

// "/" and mount points are drive roots: their ".." leaves the drive (or does not exist).
bool IsDriveRootFolder(const std::string& folder) {
    if (folder == "/") return true;
    struct stat self {
    }, parent{};
    // The folder must already end in "/", since ".." is appended directly. When either stat call
    // fails the folder counts as an ordinary one.
    if (::stat(folder.c_str(), &self) != 0 || ::stat((folder + "..").c_str(), &parent) != 0) return false;
    // A different device number means that ".." crosses a mount point; an equal inode on the same
    // device means that ".." leads back to the folder itself, as it does at "/".
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// A companion's name with its extension upper-cased, so "a.jpg.TXT" and "a.jpg.txt" meet.
std::string CompanionKey(const std::string& name) {
    // Only the extension is folded: "a.jpg.txt" becomes "a.jpg.TXT", while "A.jpg.txt" keeps its
    // capital A and is a different key.
    const std::string ext = SafeExtractFileExt(name);
    return name.substr(0, name.size() - ext.size()) + UpperCase(ext);
}

// The full name is made only for a shortcut, whose target is read.
bool AcceptFile(const std::string& folder, const std::string& name, std::uint16_t flags,
                std::string& linkTarget) {
    // The caller reuses one string for all entries, so a target left from an earlier file must not
    // survive into this one.
    linkTarget.clear();
    // Order matters: kListAllFiles wins over kListNoFiles and over the other kinds. It also
    // returns before a shortcut is read, so the target stays empty even with kListLinkTargets set.
    if (flags & kListAllFiles) return true;
    if (flags & kListNoFiles) return false;
    const std::string ext = UpperCase(SafeExtractFileExt(name));
    const bool isLink = ext == ".LNK";
    if (isLink && (flags & kListShortcuts)) {
        if (flags & kListLinkTargets) {
            std::string target, description, stored;
            int status = 0;
            // A shortcut that can't be resolved is still accepted, with an empty target.
            if (ResolveShortcut(folder + name, target, description, status, stored, false, kResolveReadOnly))
                linkTarget = target;
        }
        return true;
    }
    if (flags & kListPictures) {
        if (HasSupportedImageExtension(name)) return true;
        // Here the target only decides acceptance: a shortcut to a picture is listed, but
        // linkTarget stays empty because the resolved path is kept local.
        if (isLink && !(flags & kListNoShortcutFollow)) {
            std::string target, description, stored;
            int status = 0;
            if (ResolveShortcut(folder + name, target, description, status, stored, false,
                                kResolveReadOnly) &&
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
    // Four keys per line is the upper bound: one for the ".txt" comment and three for the voice
    // memo styles, so the set need not rehash while it fills.
    wanted.reserve(static_cast<std::size_t>(names.Count() - namesStart) * 4);
    for (int i = namesStart; i < names.Count(); ++i) {
        if (names.Tags(i) == kFolderEntryTag) continue;
        const std::string n = names[i];
        // Lines of sub folders lie in the same range, but they were sorted out when their own
        // folder ended. Matching the path exactly also makes the substr below valid.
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
        // A name that counts both as a companion and as a supported picture is kept, whether or
        // not another picture claims it.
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
    // Link targets have no line for folders, so they need a cursor of their own. With namesStart
    // 10, linksStart 4 and the lines file, folder, file, names 10 and 12 pair with links 4 and 5,
    // and name 11 with none.
    int link = linksStart;
    for (int i = namesStart; i < total; ++i) {
        const bool isFile = names.Tags(i) != kFolderEntryTag;
        Line line{names[i], names.Tags(i), dates[i], sizes[i], false, {}};
        // hasLink records whether a target line existed at all, so an empty target is put back as
        // an empty line and the pairing holds.
        if (isFile && link < linkTargets.Count()) {
            line.hasLink = true;
            line.link = linkTargets[link];
            ++link;
        }
        // A refused companion loses its date, size and target line together with its name; only
        // the full name goes on to Rejected.
        if (drop[static_cast<std::size_t>(i - namesStart)])
            rejected.Add(line.name);
        else
            kept.push_back(std::move(line));
    }
    // Everything needed was copied into kept above, so the tail can go. Deleting from the end
    // avoids shifting later lines, and lines before the start indexes, from earlier folders or
    // from the caller, stay untouched.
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

// One scan: the request's fixed parts, walked folder by folder into the sink.
class TScanner {
public:
    // The request, sink, abort flag and count are held by reference and must outlive the scanner.
    // The count goes on from the caller's value.
    TScanner(const TFolderScanRequest& r, TFolderScanSink& sink, bool& abort, int& count)
        : request_(r), sink_(sink), abort_(abort), count_(count) {}

    void Scan(bool checkDrive, const std::string& folderIn, int depth, bool& isRoot) {
        // The top folder runs at depth 1 when the request says 0. kDirectSubFolders enters sub
        // folders only at depth 1, so those run at 2 and go no further; a request that starts at
        // depth 1 enters none.
        ++depth;
        // Starts as true and is cleared on meeting "." or ".." in a folder that is not a drive
        // root. A drive that is not ready, or a search that finds nothing, leaves it true.
        isRoot = true;
        const std::string folder = AbsoluteScanFolder(folderIn);
        if (checkDrive && IsDriveNotReady(folder)) return;
        const bool driveRoot = IsDriveRootFolder(folder);
        const std::uint16_t flags = request_.flags;
        const std::uint8_t folderMode = request_.folderMode;
        const std::uint8_t recursionMode = request_.recursionMode;
        const bool creation = (flags & kListCreationDates) != 0;
        const TScanCallback& callback = request_.callback;
        sink_.FolderBegin(folder);

        TSearchRec rec;
        std::string target;
        if (os::FindFirst(folder + "*.*", kScanEntryMask, rec) == 0) {
            do {
                bool skip = false;
                const std::string& name = rec.Name;
                // Worked out on demand, so entries that are skipped or refused cost no date
                // conversion.
                const auto date = [&] {
                    return creation ? os::DosDateTimeOf(rec.FindData.ftCreationTime) : rec.Time;
                };
                if (rec.Attr & os::faDirectory) {
                    // Counted before the callback and before any filtering, so the count includes
                    // ".", "..", skipped and refused entries and can exceed the number of listed
                    // lines.
                    ++count_;
                    if (callback) callback(folder, name, count_, abort_, skip);
                    const bool dot = name == ".";
                    const bool dotdot = name == "..";
                    // The callback can't skip "." or "..", because isRoot depends on seeing them.
                    // A continue in this do-while still runs the loop condition, so abort is
                    // checked and the next entry is fetched.
                    if (skip && !dot && !dotdot) continue;  // neither entered nor listed
                    if (dot || dotdot) {
                        if (!driveRoot) isRoot = false;
                        // A drive root's ".." leaves the drive: it is not listed, as a root has none.
                        if (dot || driveRoot || folderMode != kFoldersWithParent) continue;
                    } else if (recursionMode == kWholeTree ||
                               (recursionMode == kDirectSubFolders && depth == 1)) {
                        const std::string sub = folder + name;
                        // Not entering links keeps a link that points back up the tree from
                        // sending the recursion round in circles.
                        if (!IsFolderTooDeep(sub, depth + 1) && !IsLinkToFolder(sub)) {
                            bool subRoot = false;
                            // The drive was dealt with at the top, so it is not checked again.
                            // subRoot is thrown away so that a sub folder can't change the
                            // caller's isRoot.
                            Scan(false, sub, depth, subRoot);
                        }
                    }
                    // The recursion has already happened: kNoFolders hides the folder's own line
                    // but not the files found below it. When the line is listed, it follows the
                    // folder's contents, so "/a/b/x" comes before "/a/b".
                    if (folderMode == kNoFolders || (folderMode == kSubFoldersOnly && dotdot)) continue;
                    target.clear();
                    sink_.Listed(folder, name, true, date(), rec.Size, target);
                    continue;
                }
                ++count_;
                if (callback) callback(folder, name, count_, abort_, skip);
                // A skipped file goes neither to Listed nor to Refused, so it does not show up
                // among the rejected names.
                if (skip || (rec.Attr & os::faVolumeID)) continue;
                if (AcceptFile(folder, name, flags, target))
                    sink_.Listed(folder, name, false, date(), rec.Size, target);
                else
                    sink_.Refused(folder, name);
            } while (!abort_ && os::FindNext(rec) == 0);
            os::FindClose(rec);
        }
        // Also reached after an abort or an empty search, so that each FolderBegin gets its
        // matching end.
        sink_.FolderEnd(folder);
    }

private:
    const TFolderScanRequest& request_;
    TFolderScanSink& sink_;
    bool& abort_;
    int& count_;
};

// The sink that fills the lists, with the companions of each folder sorted out after it.
class TListsSink : public TFolderScanSink {
public:
    TListsSink(const TFolderScanLists& lists, bool companions) : lists_(lists), companions_(companions) {}

    void Listed(const std::string& folder, const std::string& name, bool isFolder, std::int32_t date,
                std::int64_t size, std::string& linkTarget) override {
        if (isFolder) {
            lists_.names.AddTag(folder + name, kFolderEntryTag);
        } else {
            lists_.names.Add(folder + name);
            // Added even when empty, because FilterCompanions pairs targets with file lines by
            // position.
            lists_.linkTargets.Add(linkTarget);
        }
        lists_.dates.Add(date);
        lists_.sizes.Add(static_cast<TList::Item>(size));
    }
    void Refused(const std::string& folder, const std::string& name) override {
        lists_.rejected.Add(folder + name);
    }
    void FolderBegin(const std::string&) override {
        starts_.emplace_back(lists_.names.Count(), lists_.linkTargets.Count());
    }
    void FolderEnd(const std::string& folder) override {
        const auto [namesStart, linksStart] = starts_.back();
        starts_.pop_back();
        if (companions_)
            FilterCompanions(folder, namesStart, linksStart, lists_.names, lists_.dates, lists_.sizes,
                             lists_.linkTargets, lists_.rejected);
    }

private:
    const TFolderScanLists& lists_;
    bool companions_;
    std::vector<std::pair<int, int>> starts_;
};

// Runs `scan` with the main window refusing drops meanwhile.
template <typename Scan>
void WithDropsRefused(Scan&& scan) {
    // Calling an empty std::function throws, hence the test before each slot. The state must be
    // pushed before acceptance is switched off, or the pop would bring back the refusing state.
    auto& hooks = FolderListServices();
    if (hooks.PushDropState) hooks.PushDropState();
    if (hooks.SetDropAcceptance) hooks.SetDropAcceptance(false);
    scan();
    if (hooks.PopDropState) hooks.PopDropState();
}

}  // namespace

void ScanFolderIntoLists(bool checkDrive, const std::string& folder, bool& abort, int depth, bool& isRoot,
                         std::uint16_t flags, std::uint8_t folderMode, TStrings& rejected, TList& sizes,
                         TList& dates, TStrings& linkTargets, TStrings& names, const TScanCallback& callback,
                         std::uint8_t recursionMode, int& count) {
    const TFolderScanRequest request{.folder = folder,
                                     .flags = flags,
                                     .folderMode = folderMode,
                                     .recursionMode = recursionMode,
                                     .depth = depth,
                                     .checkDrive = checkDrive,
                                     .callback = callback};
    // The fields are filled by position, in an order that differs from this function's parameters.
    // Several share a type, so a swap would compile unnoticed.
    const TFolderScanLists lists{names, dates, sizes, linkTargets, rejected};
    TListsSink sink(lists, (flags & kListCompanions) != 0);
    TScanner(request, sink, abort, count).Scan(checkDrive, folder, depth, isRoot);
}

// The lists are appended to, not cleared, while the abort flag and the count start afresh in the
// result.
TFolderScanResult ScanFolderIntoLists(const TFolderScanRequest& r, const TFolderScanLists& lists) {
    TFolderScanResult result;
    TListsSink sink(lists, (r.flags & kListCompanions) != 0);
    TScanner(r, sink, result.aborted, result.count).Scan(r.checkDrive, r.folder, r.depth, result.isRoot);
    return result;
}

TFolderScanResult ScanFolderIntoSink(const TFolderScanRequest& r, TFolderScanSink& sink) {
    TFolderScanResult result;
    TScanner(r, sink, result.aborted, result.count).Scan(r.checkDrive, r.folder, r.depth, result.isRoot);
    return result;
}

void BuildFileList(bool checkDrive, const std::string& folder, bool& abort, bool& isRoot, std::uint16_t flags,
                   std::uint8_t folderMode, TStrings& rejected, TList& sizes, TList& dates, TStrings& names,
                   const TScanCallback& callback, std::uint8_t recursionMode) {
    WithDropsRefused([&] {
        // This form has no parameter for shortcut targets, but the scan needs the list to keep
        // files and targets paired; it is dropped at the end.
        TStringList linkTargets;
        int count = 0;
        ScanFolderIntoLists(checkDrive, folder, abort, 0, isRoot, flags, folderMode, rejected, sizes, dates,
                            linkTargets, names, callback, recursionMode, count);
    });
}

TFolderScanResult BuildFileList(const TFolderScanRequest& r, const TFolderScanLists& lists) {
    TFolderScanRequest top = r;
    // Resetting the depth in a copy leaves the caller's request alone and makes kDirectSubFolders
    // count from this folder.
    top.depth = 0;
    TFolderScanResult result;
    WithDropsRefused([&] { result = ScanFolderIntoLists(top, lists); });
    return result;
}

TFolderScanResult BuildFileListIntoSink(const TFolderScanRequest& r, TFolderScanSink& sink) {
    TFolderScanRequest top = r;
    top.depth = 0;
    TFolderScanResult result;
    WithDropsRefused([&] { result = ScanFolderIntoSink(top, sink); });
    return result;
}

void ListFolderEntries(std::string& folder, TStrings& names, TList& dates, bool& isRoot, std::uint16_t flags,
                       std::uint8_t folderMode, TList& sizes) {
    TStringList rejected;
    bool abort = false;
    BuildFileList(true, folder, abort, isRoot, flags, folderMode, rejected, sizes, dates, names, {},
                  kThisFolderOnly);
    // Only the slash is added here: a relative folder stays relative, although the listed names
    // are absolute. It happens even when the drive was not ready and nothing was listed.
    folder = AddTrailingBackslash(folder);
}

}  // namespace core
