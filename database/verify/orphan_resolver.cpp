// orphan_resolver.cpp — scanning, matching, linking and removing orphans.
#include "database/verify/orphan_resolver.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/base/drive_guard.h"
#include "platform/vcl/base/atomic_file.h"

namespace database {

namespace fs = std::filesystem;

// Finds new places for notes records whose pictures are gone and writes the records under the
// found names into the temporary database. SearchPlaces walks folders and passes the regular files
// it meets to MatchFoundFile, which puts likely pairs to the OnMatch hook; FindMatchesInFolder and
// FixAllInFolder pair up one folder in bulk. LinkOrphan reads from db_, writes to temp_ and moves
// the orphan from orphans_ to takenCareOf_. A hook can shorten orphans_ during a scan, so an index
// into it holds just until the next change. FinishResolving comes last, as it empties orphans_.
std::string OrphanFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Complements OrphanFolderOf: "/a/b.jpg" splits into "/a/" and "b.jpg", and a path without a slash
// is all name, so the two parts joined give the path again.
std::string OrphanNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mount table is read again on each call. The root is answered apart because adding the slash
// to it would give "//"; "/media/x" becomes "/media/x/". A path that no mount holds counts as on
// the root.
std::string OrphanDriveOf(const std::string& path) {
    const auto mounts = os::ReadMountTable();
    const os::MountEntry* m = os::FindMountHolding(mounts, path);
    if (!m || m->mountPoint == "/") return "/";
    return m->mountPoint + "/";
}

TOrphanResolver::TOrphanResolver(TNotesDatabase& db, TNotesDatabase& temp, TOrphanList orphans)
    : db_(db), temp_(temp), orphans_(std::move(orphans)) {}

bool TOrphanResolver::FixedDrive(const std::string& path) const {
    return IsFixedDrive ? IsFixedDrive(path) : IsOrphanOnFixedDrive(path);
}

// Erasing shifts the orphans behind this one down by an index. `key` may be a reference into the
// very entry that is moved away (DropOrphan passes it so), so it must not be read after the move.
bool TOrphanResolver::TakeOrphanOffList(const std::string& key) {
    const auto it =
        std::find_if(orphans_.begin(), orphans_.end(), [&](const TOrphan& o) { return o.Key == key; });
    if (it == orphans_.end()) return false;
    takenCareOf_.push_back(std::move(*it));
    orphans_.erase(it);
    return true;
}

// Reads the record under its old key from db_, gives the same record the new key and writes it to
// temp_. On a failed read or write the orphan stays in the list and the relinked count is
// unchanged.
bool TOrphanResolver::LinkOrphan(const std::string& orphanKey, const std::string& target) {
    TNotesRecord record;
    std::string folder, text;
    std::uint16_t result = 0;
    MakeNotesKey(folder, record, orphanKey);
    ReadNotesRecord(db_, record, folder, text, result);
    if (result != kNotesOk) {
        if (OnError) OnError(text.empty() ? "Could not read the record of " + orphanKey : text);
        return false;
    }
    record.SetFileModifiedDate(0);
    record.SetResX(0);
    record.SetResY(0);
    // Taken from the record as it was read, before the record is given to MakeNotesKey a second
    // time for the new name.
    const std::uint8_t flags = record.Flags();
    MakeNotesKey(folder, record, target);
    // The false with zero date and size makes the write use those of the target file;
    // AddOrphansBack passes true with the stored values instead, since its pictures are missing.
    WriteNotesRecord(temp_, record, folder, static_cast<std::uint8_t>(flags | kNotesReplaceFlags), false, 0,
                     0, result, text);
    if (result != kNotesOk) {
        if (OnError) OnError(text.empty() ? "Problem ADDING " + target + " to TEMP DataBase" : text);
        return false;
    }
    TakeOrphanOffList(orphanKey);
    ++relinked_;
    return true;
}

bool TOrphanResolver::ConfirmLinkTarget(const std::string& target, bool single, int& answer) {
    TNotesRecord record;
    std::string folder, text;
    std::uint16_t result = 0;
    MakeNotesKey(folder, record, target);
    NotesRecordExists(temp_, record, folder, text, result);
    // A lookup that ends in anything but kNotesOk counts as no record, so the link goes ahead
    // without a question.
    if (result != kNotesOk) return true;
    // `answer` carries over between calls: a caller that links several files starts it at 0 and
    // passes the same variable, so a to-all reply is asked for once. Without a hook the answer is
    // No.
    if (answer != kReplaceNoToAll && answer != kReplaceYesToAll)
        answer = AskReplace ? AskReplace(single, target) : kReplaceNo;
    return answer != kReplaceNo && answer != kReplaceNoToAll;
}

void TOrphanResolver::RemoveOrphans(Scope scope, int orphan) {
    if (orphan < 0 || orphan >= static_cast<int>(orphans_.size())) return;
    // Folder and drive are copied before the loop, because the orphan they come from may itself be
    // erased in it.
    const std::string folder = OrphanFolderOf(orphans_[orphan].Key);
    const std::string drive = scope == Scope::Drive ? OrphanDriveOf(orphans_[orphan].Key) : std::string();
    // Backwards, so that an erase moves just entries already visited.
    for (int i = static_cast<int>(orphans_.size()) - 1; i >= 0; --i) {
        const std::string& key = orphans_[i].Key;
        const bool inScope = scope == Scope::All ||
                             (scope == Scope::Folder && OrphanFolderOf(key) == folder) ||
                             (scope == Scope::Drive && OrphanDriveOf(key) == drive);
        if (!inScope) continue;
        // An erased orphan does not pass through takenCareOf_, and that is what keeps its line in
        // the removed list. The special mark on the others stops MatchFoundFile from pairing them
        // by name; date and size still count.
        if (FixedDrive(key))
            orphans_.erase(orphans_.begin() + i);
        else
            orphans_[i].Special = true;
    }
}

void TOrphanResolver::DropOrphan(int orphan) {
    if (orphan >= 0 && orphan < static_cast<int>(orphans_.size())) TakeOrphanOffList(orphans_[orphan].Key);
}

void TOrphanResolver::DropOrphansInFolder(const std::string& folder) {
    // TakeOrphanOffList shortens the list under the loop; going from the end keeps the indexes
    // still to come in range.
    for (int i = static_cast<int>(orphans_.size()) - 1; i >= 0; --i)
        if (orphans_[i].Key.find(folder) != std::string::npos) TakeOrphanOffList(orphans_[i].Key);
}

void TOrphanResolver::SearchPlaces(const std::vector<std::string>& places) {
    for (const auto& place : places) {
        if (orphans_.empty()) break;
        // Without the reset, a kScanNextPlace left by one place would end the next one at its
        // first entry.
        StopState = kScanGoOn;
        ScanFolderForOrphans(place, 0);
        if (StopState == kScanAbort) break;
    }
}

void TOrphanResolver::ScanFolderForOrphans(const std::string& folder, int depth) {
    if (OnScanFolder) OnScanFolder(folder);
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    if (!core::DirectoryExists(base)) return;
    std::error_code ec;
    // The folder is listed completely and its iterator closed before the recursion starts, so deep
    // trees do not hold a chain of open folders. Sorting makes the order of the questions
    // repeatable. A listing error ends the list quietly, and what was read so far is still
    // scanned.
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(base, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const auto& entry : entries) {
        if (orphans_.empty()) break;
        // scanned_ counts over the whole search, not per folder. The remainder keeps the bar
        // within 0 to 100: entry 120 shows 19, entry 240 shows 38.
        if (++scanned_ % 120 == 0 && OnScanTick) OnScanTick(static_cast<int>(scanned_ % 101));
        // Tested after the tick, so a stop state set while that hook ran takes effect before this
        // entry is looked at.
        if (StopState != kScanGoOn) break;
        std::error_code e;
        const fs::file_status own = entry.symlink_status(e);
        if (e) continue;
        const std::string path = entry.path().string();
        if (fs::is_directory(own)) {
            // The starting folder has depth 0 when called from SearchPlaces, so folders at level
            // 128 are still read and those below them are not.
            if (depth + 1 <= kMaxScanDepth) ScanFolderForOrphans(path + "/", depth + 1);
            continue;
        }
        // A link to a folder is never entered (it may lead back up the tree); a link to a file counts.
        const fs::file_status target = entry.status(e);
        if (e || !fs::is_regular_file(target)) continue;
        const auto size = fs::file_size(entry.path(), e);
        if (e) continue;
        // The size is cut to 32 bits, as CopyRecords does before storing it, so both sides of the
        // comparison are cut alike.
        MatchFoundFile(path, core::GetFileModifiedDosDate(path), static_cast<std::uint32_t>(size));
    }
    // Skipping ends with the folder it was chosen in, and the parent goes on with its next entry.
    // Abort and next-place stay set and so unwind the levels above too.
    if (StopState == kScanSkipFolder) StopState = kScanGoOn;
}

bool TOrphanResolver::MatchFoundFile(const std::string& path, std::int32_t dosDate, std::uint32_t size) {
    const std::string name = OrphanNameOf(path);
    for (int i = static_cast<int>(orphans_.size()) - 1; i >= 0; --i) {
        // The hook may have removed several orphans since the last round, which can leave i past
        // the end.
        if (i >= static_cast<int>(orphans_.size())) continue;
        const TOrphan& o = orphans_[i];
        const bool byName = OrphanNameOf(o.Key) == name;
        const bool bySizeDate = o.Size == size && o.Date == dosDate;
        // A special orphan passes on date and size alone; the name test is for the unmarked ones.
        if (!bySizeDate && !(byName && !o.Special)) continue;
        const int choice = OnMatch ? OnMatch(i, path, byName && !o.Special) : kResolveIgnore;
        switch (choice) {
            // The three remove choices below just end the offering of this file; the list is not
            // changed here. A skip choice is passed on through StopState, which the scan reads
            // before its next entry.
            case kResolveLinked:
                return true;
            case kResolveRemoveFolder:
            case kResolveRemoveDrive:
            case kResolveRemoveAll:
                return false;
            case kResolveSkipFolder:
                StopState = kScanSkipFolder;
                return false;
            case kResolveSkipDrive:
                StopState = kScanNextPlace;
                return false;
            case kResolveSkipAll:
                StopState = kScanAbort;
                return false;
            default:
                break;
        }
    }
    return false;
}

int TOrphanResolver::FindMatchesInFolder(const std::string& folder, const std::string& orphanFolder,
                                         std::vector<TOrphanMatches>& matches, bool all,
                                         const TMatchProgress& progress) {
    const auto status = [&](const char* what, const std::string& name) {
        if (progress.Status) progress.Status(what, name);
    };
    // `matches` runs parallel to orphans_, one entry per orphan, so it is valid just as long as
    // the list does not change.
    matches.assign(orphans_.size(), TOrphanMatches{});
    struct Found {
        std::string name;
        std::int32_t date;
        std::uint32_t size;
    };
    std::vector<Found> found;
    std::error_code ec;
    int listed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e) || e) continue;
        const std::string path = it->path().string();
        const auto size = fs::file_size(it->path(), e);
        if (e) continue;
        found.push_back({it->path().filename().string(), core::GetFileModifiedDosDate(path),
                         static_cast<std::uint32_t>(size)});
        if (listed % 100 == 0) status("Analyzing found folder..", found.back().name);
        if (listed % 20 == 0 && progress.Repaint) progress.Repaint();
        ++listed;
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    bool any = false;
    std::map<std::string, std::vector<int>> byName;
    for (int i = 0; i < static_cast<int>(orphans_.size()); ++i)
        if (OrphanFolderOf(orphans_[i].Key) == orphanFolder)
            byName[OrphanNameOf(orphans_[i].Key)].push_back(i);
    // Without `all` the first name found ends this loop. When several orphans share the name, the
    // file goes to the first of them.
    for (int f = 0; f < static_cast<int>(found.size()) && (all || !any); ++f) {
        if (f % 25 == 0) status("Analyzing filenames..", found[f].name);
        const auto it = byName.find(found[f].name);
        if (it == byName.end()) continue;
        matches[it->second.front()] = {found[f].name, f};
        any = true;
    }
    // Without `all` this pass runs just when no name matched, and it too ends after its first hit.
    if (all || !any) {
        for (int i = 0; i < static_cast<int>(orphans_.size()) && (all || !any); ++i) {
            const TOrphan& o = orphans_[i];
            if (i % 25 == 0) status("Analyzing Date & Size..", OrphanNameOf(o.Key));
            // The file with both the orphan's date and its size, when exactly one has them: photos
            // copied in one burst share a 2-second time stamp, so the first of that date may not be it.
            int match = -1, candidates = 0;
            // Counting goes on after the first hit, so a second file with the same date and size
            // makes candidates 2 and the orphan gets no match.
            for (int f = 0; f < static_cast<int>(found.size()); ++f)
                if (found[f].date == o.Date && found[f].size == o.Size && candidates++ == 0) match = f;
            if (candidates == 1) {
                matches[i] = {found[match].name, match};
                any = true;
            }
        }
    }
    return static_cast<int>(
        std::count_if(matches.begin(), matches.end(), [](const auto& m) { return m.Index >= 0; }));
}

int TOrphanResolver::FixAllInFolder(const std::string& folder, const std::vector<TOrphanMatches>& matches,
                                    const TStatusText& status) {
    // Keys and targets are collected first, because LinkOrphan erases from orphans_ and would
    // shift the indexes that `matches` relies on. `folder` is joined to the name as it is and so
    // must end in a slash.
    std::vector<std::pair<std::string, std::string>> links;
    for (std::size_t i = 0; i < matches.size() && i < orphans_.size(); ++i)
        if (matches[i].Index >= 0) links.emplace_back(orphans_[i].Key, folder + matches[i].Name);
    // One `answer` for the whole loop lets a to-all reply hold for the remaining links.
    int answer = 0, linked = 0;
    for (const auto& [key, target] : links) {
        if (!ConfirmLinkTarget(target, false, answer) || !LinkOrphan(key, target)) continue;
        if (linked % 20 == 0 && status) status("Fixing:", OrphanNameOf(key));
        ++linked;
    }
    return linked;
}

void TOrphanResolver::AddBack(TOrphanList& list, const TResolveProgress& progress) {
    AddOrphansBack(db_, temp_, list, takenCareOf_, progress, OnError, "Adding Orphans back:");
}

TOrphanResolver::Finish TOrphanResolver::FinishResolving(const std::string& tempFolder,
                                                         const std::function<bool(int count)>& keep,
                                                         const TResolveProgress& progress) {
    Finish out;
    TOrphanList fixed, other;
    // Splits the list in two by drive, as the two groups end differently.
    for (auto& o : orphans_) {
        o.Special = false;
        (FixedDrive(o.Key) ? fixed : other).push_back(std::move(o));
    }
    orphans_.clear();
    if (!other.empty()) {
        std::string text = "Files that possibly need removing from the Notes DataBase...\n";
        // The names are gathered before AddBack, which empties the list it is given.
        for (std::size_t k = 0; k < other.size(); ++k) {
            const std::string& key = other[k].Key;
            if (k % 50 == 0 && progress) progress("Creating un-linked list:" + OrphanNameOf(key), -1);
            out.Missing.push_back(key);
            text += key + "\n";
        }
        std::string folder = tempFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        out.MissingFile = folder + "~MISSING.TXT";
        try {
            WriteFileAtomically(out.MissingFile, text, 0600);
        } catch (const std::exception&) {
            // A failed write costs just the text file: the records are added back all the same,
            // and an empty MissingFile tells the caller there is none.
            if (OnError) OnError("Could not write " + out.MissingFile);
            out.MissingFile.clear();
        }
        AddBack(other);
    }
    out.FixedLeft = static_cast<int>(fixed.size());
    // When keep is unset or answers false, these orphans go into no list, so their lines stay in
    // the removed list.
    if (!fixed.empty() && keep && keep(out.FixedLeft)) AddBack(fixed, progress);
    return out;
}

}  // namespace database
