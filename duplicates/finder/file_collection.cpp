// file_collection.cpp — the scopes' roots, the scan, the exclusions, the tagged files and the
// mirrored folders.
#include "duplicates/finder/file_collection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "core/base/windows_version.h"
#include "core/files/folder_lists.h"
#include "core/files/folder_scan.h"
#include "core/services/file_kinds.h"
#include "duplicates/exclusions/search_exclusions.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"

namespace duplicates {

// Gathers the picture files a duplicate search will compare. CollectSearchFiles turns the chosen
// scope into root folders, scans them into one vector, drops excluded folders and file types,
// merges the tagged files in and finally reduces folders that are the same directory on disk to
// one. These steps work on that same vector in turn, and one that is cancelled returns false so
// that the later ones are passed over. Progress and system queries go through optional callbacks,
// with the real system as the fallback.
std::uint32_t TFinderProgress::Now() const {
    return Ticks ? Ticks() : GetTickCount();
}

// Lets the first call through, then at most one per 150 ticks counted from the last one let
// through; a refused call does not restart the wait.
bool TStatusThrottle::Due() {
    const std::uint32_t now = progress_.Now();
    // The unsigned difference stays right when the tick counter wraps: last_ = 0xFFFFFFF0 and now
    // = 0x90 give 160, which is due.
    if (!first_ && now - last_ < 150) return false;
    first_ = false;
    last_ = now;
    return true;
}

namespace {

// Shared by the main scan and by AddFolderFiles, so files added later follow the same rules as
// those found first.
constexpr std::uint16_t kSearchFileKinds = core::kListPictures | core::kListNoShortcutFollow;

// This and the next three helpers use the caller's replacement when one is set and ask the real
// system otherwise.
std::vector<os::Drive> SystemDrives(const TFinderSystem& s) {
    return s.Drives ? s.Drives() : os::ListDrives();
}
std::vector<os::MountEntry> SystemMounts(const TFinderSystem& s) {
    return s.Mounts ? s.Mounts() : os::ReadMountTable();
}
bool NotReady(const TFinderSystem& s, const std::string& path) {
    return s.DriveNotReady ? s.DriveNotReady(path) : core::IsDriveNotReady(path);
}
bool FolderExists(const TFinderSystem& s, const std::string& folder) {
    return s.FolderExists ? s.FolderExists(folder) : core::DirectoryExists(folder);
}

// The folder part of a path with its final "/" (SafeExtractFilePath without the copy).
std::string_view FolderOf(const std::string& path) {
    // The result points into `path` and is valid only as long as that string is unchanged.
    // "/a/b.jpg" gives "/a/"; a path without a slash gives a view with null data, which
    // RemoveMirroredFolders tests for.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash + 1);
}

// Takes the scanned entries straight into the files, in the order the lists would hold them.
class TSearchFileSink : public core::TFolderScanSink {
public:
    // Keeps a reference and appends, so the vector must outlive the sink and may already hold
    // files from earlier roots.
    explicit TSearchFileSink(std::vector<TSearchFile>& files) : files_(files) {}
    void Listed(const std::string& folder, const std::string& name, bool, std::int32_t date,
                std::int64_t size, std::string&) override {
        // Folder and name are simply joined, so the folder must arrive with its final slash.
        files_.push_back({.Path = folder + name, .Tagged = false, .Date = date, .Size = size});
    }
    void Refused(const std::string&, const std::string&) override {}

private:
    std::vector<TSearchFile>& files_;
};

// Answers IsFolderIncluded for one folder after another, asking again only when the folder changes.
class TFolderExclusionTest {
public:
    TFolderExclusionTest(const TStrings& exclusions, const TStrings& inclusions)
        : exclusions_(exclusions), inclusions_(inclusions), mounts_(os::ReadMountTable()) {}
    // `folder` ends with "/".
    bool Excluded(std::string_view folder) {
        // valid_ is needed for the first call: folder_ starts empty and would match the empty
        // folder of a path without a slash, returning an answer that was never worked out.
        if (!valid_ || folder != folder_) {
            folder_.assign(folder);
            // A true result is taken here as "leave this folder out", whatever the function's name
            // suggests.
            excluded_ = IsFolderIncluded(folder_, exclusions_, inclusions_, first_, second_, &mounts_);
            valid_ = true;
        }
        return excluded_;
    }

private:
    // Both lists are held by reference: they must outlive this object, and a change to them would
    // not reach an answer already kept for the current folder.
    const TStrings& exclusions_;
    const TStrings& inclusions_;
    // Read once for the whole search: a folder's drive does not change while it is searched.
    const std::vector<os::MountEntry> mounts_;
    TFolderListCache first_, second_;
    std::string folder_;
    bool valid_ = false, excluded_ = false;
};

// One root scanned through BuildFileList with the progress callback; false when aborted.
class TRootScan {
public:
    // One object serves all the roots of a search, so the call counter, the cancelled state and
    // the count of excluded pictures run on from root to root.
    TRootScan(const TCollectRequest& request, const TFinderProgress& progress,
              const std::set<std::string>& mountPoints)
        : request_(request), progress_(progress), mountPoints_(mountPoints) {
        // The test exists only when both lists are given. LeadsToInclusion relies on this when it
        // uses Inclusions without a null check.
        if (request.Exclusions && request.Inclusions)
            exclusion_.emplace(*request.Exclusions, *request.Inclusions);
    }

    bool Scan(const TSearchRoot& root, std::vector<TSearchFile>& files) {
        const bool sameFileSystem = root.SameFileSystem;
        const core::TFolderScanRequest scan{
            .folder = root.Folder,
            .flags = kSearchFileKinds,
            .folderMode = core::kNoFolders,
            .recursionMode = root.SubFolders ? core::kWholeTree : core::kThisFolderOnly,
            .checkDrive = true,
            .callback = [this, sameFileSystem, subFolders = root.SubFolders](
                            const std::string& folder, const std::string& name, int count, bool& abort,
                            bool& skip) {
                Callback(folder, name, count, sameFileSystem, subFolders, abort, skip);
            }};
        TSearchFileSink sink(files);
        const core::TFolderScanResult result = core::BuildFileListIntoSink(scan, sink);
        // Either side can report the stop. aborted_ is not reset, so a scan started after a cancel
        // also returns false.
        return !result.aborted && !aborted_;
    }

private:
    void Callback(const std::string& folder, const std::string& name, int count, bool sameFileSystem,
                  bool subFolders, bool& abort, bool& skip) {
        ++calls_;
        // Handling waiting messages every 250 entries keeps the window responsive and lets a press
        // of the stop button arrive.
        if (calls_ % 250 == 0) progress_.Pump();
        // The folder being listed is tested (its cache answers at once for its other entries):
        // in an excluded folder nothing is listed and no sub-folder entered.
        if (exclusion_ && exclusion_->Excluded(folder)) {
            // A folder on the way to an included one is still entered.
            skip = !LeadsToInclusion(folder + name + "/");
            // The pictures the search does not see are counted, for the result to say so: those
            // listed here, and those of the folders below that the scan would have entered.
            if (skip && name != "." && name != "..") {
                // The two dot entries are left out before this point, since walking them would
                // count the folder itself or its parent.
                const std::string path = folder + name;
                std::error_code ec;
                // symlink_status looks at the link and not its target, so a link to a folder is
                // not walked.
                if (std::filesystem::symlink_status(path, ec).type() ==
                    std::filesystem::file_type::directory) {
                    // No included folder lies below a skipped one, so its whole tree can be
                    // counted. Without sub-folders in the search, the scan would not have gone
                    // there and nothing is added.
                    if (subFolders) excludedFiles_ += PicturesBelow(path, sameFileSystem);
                } else if (core::HasSupportedImageExtension(name)) {
                    ++excludedFiles_;
                }
            }
        } else if (sameFileSystem && !mountPoints_.empty() && mountPoints_.count(folder + name)) {
            // Mount points are matched without a final slash: "/mnt/" plus "usb" matches the mount
            // "/mnt/usb", which is then left to its own drive's scan.
            skip = true;
        }
        // Cancelling is looked at only here, so up to 999 more entries may pass before the scan
        // stops.
        if (calls_ % 1000 == 0) {
            const std::string text = "Searching:" + folder + name;
            progress_.Status(progress_.FitStatus ? progress_.FitStatus(text) : text);
            // The bar starts over after 20000 entries: a count of 45000 shows as 5000.
            if (progress_.SetProgress) progress_.SetProgress(count % 20000, 20000);
            if (progress_.Cancelled()) {
                abort = true;
                aborted_ = true;
            }
        }
    }

    // The pictures in `folder` and every folder below it, as the scan would have listed them: links
    // to folders are not followed and a drive's scan leaves the drives mounted below it alone.
    int PicturesBelow(const std::string& folder, bool sameFileSystem) const {
        namespace fs = std::filesystem;
        int pictures = 0;
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        // An error while moving on ends the walk, and the pictures counted so far stand.
        for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
            const fs::file_type type = it->symlink_status(ec).type();
            // An entry whose type cannot be read is left out of the count, but the walk goes on
            // with the next.
            if (ec) {
                ec.clear();
                continue;
            }
            if (type == fs::file_type::directory) {
                if (sameFileSystem && !mountPoints_.empty() && mountPoints_.count(it->path().string()))
                    it.disable_recursion_pending();
            } else if (core::HasSupportedImageExtension(it->path().filename().string())) {
                ++pictures;
            }
        }
        return pictures;
    }

    // True when an included folder is `path` itself or lies below it. The final slash in `path`
    // keeps "/a/b/" from matching "/a/bc/".
    bool LeadsToInclusion(const std::string& path) const {
        const TStrings& inclusions = *request_.Inclusions;
        for (int i = 0; i < inclusions.Count(); ++i)
            if (inclusions.Get(i).rfind(path, 0) == 0) return true;
        return false;
    }

    const TCollectRequest& request_;
    const TFinderProgress& progress_;
    // Held by reference and empty unless the search runs over drives, in which case the mount
    // tests are skipped.
    const std::set<std::string>& mountPoints_;
    std::optional<TFolderExclusionTest> exclusion_;
    std::int64_t calls_ = 0;
    bool aborted_ = false;
    int excludedFiles_ = 0;

public:
    // The pictures left unlisted because their folder is excluded.
    int ExcludedFiles() const { return excludedFiles_; }
};

}  // namespace

// Finds the mount that holds the folder after links are resolved, so a link to another drive
// yields that drive. It ends with a slash to compare equal with the roots in SearchRoots, and is
// empty when no mount is found.
std::string DriveOfFolder(const std::string& folder, const std::vector<os::MountEntry>& mounts) {
    std::string real = folder;
    // realpath allocates the result, which must be released with free. When it fails, as for a
    // missing folder, the text as given is looked up instead.
    if (char* r = ::realpath(folder.c_str(), nullptr)) {
        real = r;
        std::free(r);
    }
    const os::MountEntry* m = os::FindMountHolding(mounts, real);
    return m ? core::AddTrailingBackslash(m->mountPoint) : std::string();
}

// Turns the scope into roots. A folder root follows the sub-folder option and may cross into other
// mounts; a drive root takes the whole tree but stays on its file system. Empty names are dropped,
// so a scope without a usable folder gives no roots and the search finds nothing.
std::vector<TSearchRoot> SearchRoots(const TScopeInput& in) {
    std::vector<TSearchRoot> roots;
    auto folder = [&](const std::string& f) {
        if (!f.empty()) roots.push_back({core::AddTrailingBackslash(f), in.SubFolders, false});
    };
    auto drives = [&](auto&& wanted) {
        std::vector<std::string> list;
        for (const os::Drive& d : in.Drives)
            if (!d.root.empty() && wanted(d)) list.push_back(core::AddTrailingBackslash(d.root));
        // unique removes only neighbours that are equal, so the list is sorted first; a drive
        // listed twice would otherwise be scanned twice.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        for (const std::string& r : list) roots.push_back({r, true, true});
    };
    switch (in.Where) {
        case TSearchScope::CurrentFolder:
            folder(in.CurrentFolder);
            break;
        case TSearchScope::SpecificFolder:
            folder(in.CustomFolder);
            break;
        case TSearchScope::MyDocuments:
            folder(in.DocumentsFolder);
            break;
        case TSearchScope::SpecificDrives:
            // The chosen drives keep the order of the list and are not checked against the drives
            // present.
            for (const std::string& d : in.DriveList)
                if (!d.empty()) roots.push_back({core::AddTrailingBackslash(d), true, true});
            break;
        case TSearchScope::CurrentDrive: {
            const std::string drive = DriveOfFolder(in.CurrentFolder, in.Mounts);
            // Both sides carry the final slash. An empty `drive` matches nothing, because roots
            // that are empty were already left out.
            drives([&](const os::Drive& d) { return core::AddTrailingBackslash(d.root) == drive; });
            break;
        }
        case TSearchScope::AllLocalDrives:
            drives([](const os::Drive& d) { return d.kind == os::DriveKind::Fixed; });
            break;
        case TSearchScope::AllDrives:
            drives([](const os::Drive& d) {
                return d.kind == os::DriveKind::Fixed || d.kind == os::DriveKind::Remote;
            });
            break;
    }
    return roots;
}

// At least one character must stand between the last slash and the dot: "/a/x.ico" is excluded,
// while "/a/.ico" is a name without an extension and stays.
bool IsExcludedFileType(const std::string& path) {
    // The last four characters, letters folded, against the three extensions (no copy of the path).
    if (path.size() < 5 || path[path.size() - 4] != '.' || path[path.size() - 5] == '/') return false;
    char ext[3];
    for (int i = 0; i < 3; ++i) {
        const char c = path[path.size() - 3 + std::size_t(i)];
        // Only the letters a to z are folded, so the result does not depend on the locale.
        ext[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    const std::string_view e(ext, 3);
    return e == "EMF" || e == "WMF" || e == "ICO";
}

// Removes files in excluded folders, then files of excluded types. It returns false on a cancel,
// and the pass that was cancelled leaves the list as it found it, because files move only after
// all the marks are set. Only the folder pass adds to *excludedCount.
bool ApplySearchExclusions(std::vector<TSearchFile>& files, const TStrings& exclusions,
                           const TStrings& inclusions, const TFinderProgress& progress, int* excludedCount) {
    TStatusThrottle throttle(progress);
    TFolderExclusionTest exclusion(exclusions, inclusions);
    // Each pass marks from the last file to the first, then closes the gaps in one go.
    auto pass = [&](const char* text, auto&& remove) {
        std::vector<char> drop(files.size(), 0);
        // The test comes before the decrement, so three files are visited as 2, 1, 0 and an empty
        // list is not entered.
        for (std::size_t n = files.size(); n-- > 0;) {
            // Index 0 is a multiple of 50 too, so a list with any files checks for a cancel at
            // least once in each pass.
            if (n % 50 == 0) {
                if (throttle.Due()) {
                    progress.Status(std::string(text) + core::IntToText(static_cast<std::int64_t>(n)) + ")");
                    progress.Pump();
                }
                if (progress.Cancelled()) return false;
            }
            drop[n] = remove(files[n]) ? 1 : 0;
        }
        std::size_t out = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (drop[i]) continue;
            // Keeps the order. With marks 0, 1, 0, 0 file 2 moves to place 1 and file 3 to place
            // 2, and the size becomes 3. The test avoids moving a file onto itself.
            if (out != i) files[out] = std::move(files[i]);
            ++out;
        }
        files.resize(out);
        return true;
    };
    const std::size_t before = files.size();
    if (!pass("Determining what folders to EXCLUDE...(",
              [&](const TSearchFile& f) { return exclusion.Excluded(FolderOf(f.Path)); }))
        return false;
    // Added, not assigned, because the count already holds the pictures the scan skipped.
    if (excludedCount) *excludedCount += static_cast<int>(before - files.size());
    return pass("Determining what file types to EXCLUDE...(",
                [](const TSearchFile& f) { return IsExcludedFileType(f.Path); });
}

// Marks the listed files that are tagged and appends the tagged ones the scan did not find. Only
// the folders of appended files are returned, without repeats; RemoveMirroredFolders prefers these
// when it must choose between two paths.
std::vector<std::string> MergeTaggedFiles(std::vector<TSearchFile>& files,
                                          const std::vector<TSearchFile>& tagged) {
    std::unordered_set<std::string> taggedPaths;
    for (const TSearchFile& t : tagged) taggedPaths.insert(t.Path);
    std::unordered_set<std::string> listed;
    for (TSearchFile& f : files) {
        listed.insert(f.Path);
        if (taggedPaths.count(f.Path)) f.Tagged = true;
    }
    std::vector<std::string> folders;
    for (const TSearchFile& t : tagged) {
        // A failed insert means the path is already in the list, either from the scan or from an
        // earlier entry in `tagged`, so no file appears twice.
        if (!listed.insert(t.Path).second) continue;
        TSearchFile added = t;
        added.Tagged = true;
        files.push_back(added);
        const std::string folder = core::SafeExtractFilePath(t.Path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

namespace {

// A folder's identity on disk: its device and inode, or its text when it cannot be asked.
struct TFolderIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string text;
    // Gives the map a strict order: unknown folders first, by text, then known ones by device and
    // inode. An unknown folder equals only its own text, so it is not taken for the mirror of
    // another path.
    bool operator<(const TFolderIdentity& o) const {
        if (known != o.known) return known < o.known;
        if (!known) return text < o.text;
        return device != o.device ? device < o.device : inode < o.inode;
    }
};
TFolderIdentity IdentityOf(const std::string& folder) {
    struct stat st {};
    // stat follows links, so a folder and a link to it get the same device and inode, and so count
    // as one.
    if (::stat(folder.c_str(), &st) == 0) return {true, st.st_dev, st.st_ino, {}};
    return {false, 0, 0, folder};
}

// The files of one folder (not its sub-folders) that the list does not hold yet.
void AddFolderFiles(const std::string& folder, std::vector<TSearchFile>& files,
                    std::unordered_set<std::string>& listed) {
    core::TFolderScanRequest scan;
    scan.folder = folder;
    scan.flags = kSearchFileKinds;
    scan.folderMode = core::kNoFolders;
    scan.checkDrive = true;
    std::vector<TSearchFile> found;
    TSearchFileSink sink(found);
    core::BuildFileListIntoSink(scan, sink);
    // The type test is repeated because these files come in after ApplySearchExclusions has run.
    for (TSearchFile& f : found)
        if (!IsExcludedFileType(f.Path) && listed.insert(f.Path).second) files.push_back(std::move(f));
}

}  // namespace

// Finds folders reached by more than one path and keeps a single path for each, so that a file is
// not reported as a duplicate of itself. A pair holds the dropped path first and the kept one
// second. It returns false on a cancel, before any file has been removed.
bool RemoveMirroredFolders(std::vector<TSearchFile>& files, const std::vector<std::string>& taggedFolders,
                           std::vector<TMirroredFolder>& pairs, const TFinderProgress& progress) {
    if (progress.SetButtonCaption) progress.SetButtonCaption("Stop Finding Mirrored Folders...", 12);
    // The set holds copies, since `files` may grow and move its strings in the loop below. Its
    // sorted order also settles which path counts as the earlier one.
    std::set<std::string> folders;
    std::string_view previous;
    for (const TSearchFile& f : files) {
        // The files of a folder come together: each folder is looked up once.
        const std::string_view folder = FolderOf(f.Path);
        // The null test lets a path without a slash through: its empty view equals the starting
        // value of `previous` and would otherwise be passed over, and its file lost at the end.
        if (folder.data() && folder == previous) continue;
        previous = folder;
        folders.emplace(folder);
    }
    const std::set<std::string> tagged(taggedFolders.begin(), taggedFolders.end());
    // The listed paths are needed only when a tagged folder takes its files in.
    std::unordered_set<std::string> listed;
    const auto listedPaths = [&]() -> std::unordered_set<std::string>& {
        // Filled on first use and then shared. AddFolderFiles adds to it and to `files` together,
        // so it stays in step.
        if (listed.empty())
            for (const TSearchFile& f : files) listed.insert(f.Path);
        return listed;
    };

    // Maps each directory on disk to the path that keeps it for now.
    std::map<TFolderIdentity, std::string> owners;
    TStatusThrottle throttle(progress);
    for (const std::string& folder : folders) {
        if (throttle.Due()) {
            progress.Status("Analyzing:" + folder);
            progress.Pump();
        }
        if (progress.Cancelled()) return false;
        // emplace leaves an existing entry alone, so isNew is false exactly when another path
        // already led to this directory.
        auto [it, isNew] = owners.emplace(IdentityOf(folder), folder);
        if (isNew) continue;
        const std::string earlier = it->second;
        if (tagged.count(folder)) {
            pairs.push_back({earlier, folder});
            it->second = folder;
            // The list may hold just the tagged file under this path, with the others under the
            // path being dropped. They are added here under the kept path, or they would vanish
            // from the search.
            AddFolderFiles(folder, files, listedPaths());
        } else if (tagged.count(earlier)) {
            pairs.push_back({folder, earlier});
            AddFolderFiles(earlier, files, listedPaths());
        } else {
            // With no tagged folder the later path wins: "/a/" and "/b/" give the pair "/a/",
            // "/b/" and "/b/" is kept. A third path "/c/" then gives "/b/", "/c/".
            pairs.push_back({earlier, folder});
            it->second = folder;
        }
    }
    if (pairs.empty()) return true;
    std::unordered_set<std::string> kept;
    // Whatever path still owns its directory is kept; the files under the others go in one sweep.
    for (const auto& [identity, folder] : owners) kept.insert(folder);
    std::erase_if(files,
                  [&](const TSearchFile& f) { return !kept.count(core::SafeExtractFilePath(f.Path)); });
    return true;
}

// Runs the steps in an order that matters: tagged files are merged after the exclusions, and
// mirrored folders are looked for last, when the returned tagged folders are known.
TCollectResult CollectSearchFiles(const TCollectRequest& request, const TFinderProgress& progress,
                                  const TFinderSystem& system, const TFinderPrompts& prompts) {
    TCollectResult result;
    const TSearchOptions& o = request.Options;
    // A missing folder is reported before anything is scanned, and the result carries
    // CustomFolderMissing to tell this from a search that found nothing.
    if (o.Where == TSearchScope::SpecificFolder && !FolderExists(system, o.CustomFolder)) {
        prompts.Message(kMissingCustomFolderText, kSearchBoxWarning);
        result.CustomFolderMissing = true;
        return result;
    }
    TScopeInput scope;
    scope.Where = o.Where;
    scope.SubFolders = SearchesSubFolders(o);
    scope.CurrentFolder = request.CurrentFolder;
    scope.CustomFolder = o.CustomFolder;
    scope.DriveList = o.Drives;
    if (o.Where == TSearchScope::MyDocuments)
        scope.DocumentsFolder =
            system.DocumentsFolder ? system.DocumentsFolder() : core::GetMyDocumentsFolder();
    const bool onDrives = o.Where == TSearchScope::CurrentDrive || o.Where == TSearchScope::AllLocalDrives ||
                          o.Where == TSearchScope::AllDrives || o.Where == TSearchScope::SpecificDrives;
    std::set<std::string> mountPoints;
    // The mount table and drives are read only for drive searches. For a folder search mountPoints
    // stays empty.
    if (onDrives) {
        scope.Mounts = SystemMounts(system);
        scope.Drives = SystemDrives(system);
        for (const os::MountEntry& m : scope.Mounts) mountPoints.insert(m.mountPoint);
    }
    TRootScan scan(request, progress, mountPoints);
    bool completed = true;
    for (const TSearchRoot& root : SearchRoots(scope)) {
        // A drive that is not ready, such as a reader without a disc, is passed over without
        // ending the search.
        if (root.SameFileSystem && NotReady(system, root.Folder)) continue;
        // A drive's scan stays on it: the mount points below it are other drives.
        if (!scan.Scan(root, result.Files)) {
            completed = false;
            break;
        }
    }
    // Set even after a cancelled scan, and before the exclusion passes, which add to this number.
    result.ExcludedCount = scan.ExcludedFiles();
    if (completed && request.Exclusions && request.Inclusions)
        completed = ApplySearchExclusions(result.Files, *request.Exclusions, *request.Inclusions, progress,
                                          &result.ExcludedCount);
    std::vector<std::string> taggedFolders;
    // Coming after the exclusions, the merge keeps a tagged file even when its folder or type is
    // excluded.
    if (completed && o.CompareTagged) taggedFolders = MergeTaggedFiles(result.Files, request.Tagged);
    if (completed) completed = RemoveMirroredFolders(result.Files, taggedFolders, result.Mirrored, progress);
    // A cancel that arrives after the last step's own check still makes the result not Ok.
    result.Ok = completed && !progress.Cancelled();
    return result;
}

}  // namespace duplicates
