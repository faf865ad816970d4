// rename_pairing.cpp — recording renames, pairing removals with additions, clean-up and flush.
#include "monitor/pairing/rename_pairing.h"

#include <cmath>
#include <cstdio>

#include "core/base/change_entries.h"
#include "monitor/journal/rename_journal.h"
#include "platform/os/path_tools.h"

namespace monitor {

namespace {

std::string NameOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return os::NameOf(p);
}

std::string FolderOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return os::WithSlash(os::ParentOf(p));
}

// Drops the entries older than a day, then the oldest when the list is too long.
void Shorten(std::vector<PendingChange>& list, double now) {
    std::erase_if(list, [now](const PendingChange& c) { return now - c.time > TRenamePairing::kOneDay; });
    if (list.size() > TRenamePairing::kPendingCap)
        list.erase(list.begin(), list.begin() + TRenamePairing::kPendingCut);
}

}  // namespace

std::string ClockText(double dateTime) {
    const double fraction = dateTime - std::floor(dateTime);
    long seconds = std::lround(fraction * 86400.0) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

TRenamePairing::TRenamePairing(PairingServices services) : s_(std::move(services)) {
    lastEvent_ = Now();
}

double TRenamePairing::Now() const {
    return s_.now ? s_.now() : 0.0;
}

void TRenamePairing::AddMemo(const std::string& line) {
    memo_.push_back(line);
    if (s_.memoChanged) s_.memoChanged();
}

void TRenamePairing::ClearMemo() {
    memo_.clear();
    if (s_.memoChanged) s_.memoChanged();
}

std::vector<std::string> TRenamePairing::MemoryList() const {
    std::vector<std::string> lines{"REMOVED FILES NOT PAIRED UP:"};
    for (const auto& r : removals_) lines.push_back(r.path);
    lines.push_back("ADDED FILES NOT PAIRED UP:");
    for (const auto& a : additions_) lines.push_back(a.path);
    return lines;
}

void TRenamePairing::Notify(const std::string& actionName, const std::string& path) {
    AddMemo("[" + ClockText(Now()) + "] " + actionName + ":\t" + path);
}

bool TRenamePairing::IsValidFileToAdd(const std::string& oldPath, const std::string& newPath) const {
    if (!s_.isWatchedFile || !s_.isWatchedFile(oldPath)) return false;
    if (!s_.isFolderExcluded) return true;
    return !(s_.isFolderExcluded(FolderOf(oldPath)) && s_.isFolderExcluded(FolderOf(newPath)));
}

bool TRenamePairing::IsValidFolderToAdd(const std::string& oldPath, const std::string& newPath) const {
    if (!s_.isFolderExcluded) return true;
    return !s_.isFolderExcluded(os::WithSlash(oldPath)) && !s_.isFolderExcluded(os::WithSlash(newPath));
}

void TRenamePairing::RenameFile(const std::string& oldPath, const std::string& newPath) {
    if (!IsValidFileToAdd(oldPath, newPath)) return;
    AddMemo("RENAMED: " + oldPath + " TO: " + newPath);
    pairs_.push_back({oldPath, newPath, WatchKind::File});
    lastEvent_ = Now();
}

void TRenamePairing::RenameFolder(const std::string& oldPath, const std::string& newPath) {
    if (!IsValidFolderToAdd(oldPath, newPath)) return;
    const std::string from = os::WithSlash(oldPath), to = os::WithSlash(newPath);
    AddMemo("RENAMED: " + from + " TO: " + to);
    pairs_.push_back({from, to, WatchKind::Folder});
    lastEvent_ = Now();
}

TRenamePairing::Pairing TRenamePairing::Match(std::vector<PendingChange>& list, const std::string& path,
                                              WatchKind kind, std::uint64_t device, std::string& partner) {
    const std::string name = NameOf(path);
    const double now = Now();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->kind != kind || NameOf(it->path) != name) continue;
        if (it->path == path) {
            list.erase(std::next(it).base());
            return Pairing::Cancelled;
        }
        const bool otherFileSystem = it->device == 0 || device == 0 || it->device != device;
        if (!otherFileSystem || now - it->time > kOneDay) continue;
        partner = it->path;
        list.erase(std::next(it).base());
        return Pairing::Paired;
    }
    return Pairing::None;
}

void TRenamePairing::RemovedFile(const std::string& path, std::uint64_t device) {
    if (!s_.isWatchedFile || !s_.isWatchedFile(path)) return;
    lastAdded_.clear();
    std::string added;
    if (Match(additions_, path, WatchKind::File, device, added) == Pairing::Paired) {
        RenameFile(path, added);
        return;
    }
    removals_.push_back({path, Now(), device, WatchKind::File});
}

void TRenamePairing::AddedFile(const std::string& path, bool actionModified, std::uint64_t device) {
    // The modification that follows an addition.
    if (actionModified && path == lastAdded_) return;
    if (!s_.isWatchedFile || !s_.isWatchedFile(path)) return;
    if (os::EndsWithNoCase(path, ".lnk") && s_.shortcutAdded) s_.shortcutAdded(path);
    std::string removed;
    if (Match(removals_, path, WatchKind::File, device, removed) == Pairing::Paired) {
        RenameFile(removed, path);
        return;
    }
    lastAdded_ = path;
    additions_.push_back({path, Now(), device, WatchKind::File});
}

void TRenamePairing::RemovedFolder(const std::string& path, std::uint64_t device) {
    lastAdded_.clear();
    std::string added;
    if (Match(additions_, path, WatchKind::Folder, device, added) == Pairing::Paired) {
        RenameFolder(path, added);
        return;
    }
    removals_.push_back({path, Now(), device, WatchKind::Folder});
}

void TRenamePairing::AddedFolder(const std::string& path, std::uint64_t device) {
    std::string removed;
    if (Match(removals_, path, WatchKind::Folder, device, removed) == Pairing::Paired) {
        RenameFolder(removed, path);
        return;
    }
    additions_.push_back({path, Now(), device, WatchKind::Folder});
}

void TRenamePairing::CleanUp() {
    const double now = Now();
    Shorten(removals_, now);
    Shorten(additions_, now);
    if (memo_.size() > kMemoCap) {
        memo_.erase(memo_.begin(), memo_.begin() + kMemoCut);
        if (s_.memoChanged) s_.memoChanged();
    }
}

bool TRenamePairing::FlushDue() const {
    return !pairs_.empty() && Now() - lastEvent_ > kOneSecond;
}

bool TRenamePairing::FlushData() {
    if (pairs_.empty()) return false;
    // One write in the order of the events: consecutive file pairs form one batch.
    std::vector<std::string> lines;
    lines.reserve(pairs_.size());
    for (const RenamePair& p : pairs_) {
        std::string entry;
        core::MakeChangeEntry(p.oldPath, p.newPath, 0, entry);
        lines.push_back((p.kind == WatchKind::File ? journal::kFileLineHead : journal::kFolderLineHead) +
                        entry);
    }
    if (!s_.writeJournal || !s_.writeJournal(lines)) return false;  // kept for the next flush
    pairs_.clear();
    if (s_.broadcast) s_.broadcast();
    return true;
}

}  // namespace monitor
