// rename_pairing.cpp — recording renames, pairing removals with additions, clean-up and flush.
#include "monitor/pairing/rename_pairing.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/base/change_entries.h"
#include "monitor/journal/rename_journal.h"
#include "platform/os/path_tools.h"

namespace monitor {

namespace {

namespace fs = std::filesystem;

// The path without its final slashes ("/" stays).
std::string NoFinalSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string NameOf(const std::string& path) {
    return os::NameOf(NoFinalSlash(path));
}

std::string FolderOf(const std::string& path) {
    return os::WithSlash(os::ParentOf(NoFinalSlash(path)));
}

// One entry of a folder's facts: its name and size (a sub-folder -1, an unreadable size -2).
std::pair<std::string, std::int64_t> FolderEntryFact(const fs::directory_entry& entry) {
    std::error_code ec;
    const bool folder = entry.is_directory(ec) && !entry.is_symlink(ec);
    const auto size = folder ? std::int64_t{-1} : static_cast<std::int64_t>(entry.file_size(ec));
    return {entry.path().filename().string(), ec ? std::int64_t{-2} : size};
}

// A folder's facts from all its entries: the first ones in name order; nothing when it is empty.
std::optional<FileFacts> FolderFactsOf(std::vector<std::pair<std::string, std::int64_t>> entries) {
    if (entries.empty()) return std::nullopt;
    std::sort(entries.begin(), entries.end());
    if (entries.size() > kFolderFactEntries) entries.resize(kFolderFactEntries);
    return FileFacts{.entries = std::move(entries)};
}

// Drops the entries older than a day, then the oldest when the list is too long.
void Shorten(std::vector<PendingChange>& list, double now) {
    std::erase_if(list, [now](const PendingChange& c) { return now - c.time > TRenamePairing::kOneDay; });
    if (list.size() > TRenamePairing::kPendingCap)
        list.erase(list.begin(), list.begin() + TRenamePairing::kPendingCut);
}

// The remembered paths that begin with `prefix`: one range of the ordered map.
using KnownFacts = std::map<std::string, FileFacts>;
std::pair<KnownFacts::iterator, KnownFacts::iterator> KnownBelow(KnownFacts& known,
                                                                 const std::string& prefix) {
    const auto first = known.lower_bound(prefix);
    auto last = first;
    while (last != known.end() && last->first.compare(0, prefix.size(), prefix) == 0) ++last;
    return {first, last};
}

}  // namespace

std::optional<FileFacts> ReadFileFacts(const std::string& path, WatchKind kind) {
    const std::string p = NoFinalSlash(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return std::nullopt;
    if (kind == WatchKind::File) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return std::nullopt;
        return FileFacts{.size = static_cast<std::int64_t>(st.st_size),
                         .mtime = static_cast<std::int64_t>(st.st_mtime)};
    }
    if (!S_ISDIR(st.st_mode)) return std::nullopt;
    std::vector<std::pair<std::string, std::int64_t>> entries;
    std::error_code ec;
    for (fs::directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        entries.push_back(FolderEntryFact(*it));
    return FolderFactsOf(std::move(entries));
}

std::vector<std::pair<std::string, FileFacts>> ScanFileFacts(
    const std::string& root, const std::function<bool(const std::string&)>& isWatchedFile,
    const std::function<bool()>& stop) {
    std::vector<std::pair<std::string, FileFacts>> out;
    struct stat rootStat {};
    if (::stat(root.c_str(), &rootStat) != 0) return out;
    // A folder has facts when it is one itself: a root that is a link to a folder has none.
    struct stat rootLink {};
    bool withFacts = ::lstat(NoFinalSlash(root).c_str(), &rootLink) == 0 && S_ISDIR(rootLink.st_mode);
    std::vector<std::string> folders{os::WithSlash(root)};
    for (; !folders.empty(); withFacts = true) {
        if (stop && stop()) break;
        const std::string folder = folders.back();
        folders.pop_back();
        // One listing gives the folder's facts and what lies in it.
        const std::size_t folderAt = out.size();
        std::vector<std::pair<std::string, std::int64_t>> entries;
        std::error_code ec;
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            entries.push_back(FolderEntryFact(*it));
            const std::string path = it->path().string();
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                // The tree of one file system, as the watch of the root is.
                if (st.st_dev == rootStat.st_dev) folders.push_back(os::WithSlash(path));
            } else if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && isWatchedFile && isWatchedFile(path)) {
                out.emplace_back(path, FileFacts{.size = static_cast<std::int64_t>(st.st_size),
                                                 .mtime = static_cast<std::int64_t>(st.st_mtime)});
            }
        }
        if (withFacts)
            if (auto facts = FolderFactsOf(std::move(entries)))
                out.emplace(out.begin() + static_cast<std::ptrdiff_t>(folderAt), folder, std::move(*facts));
    }
    return out;
}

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
    // A burst of thousands of renames between two clean-ups still leaves the memo in its limit.
    if (memo_.size() > kMemoCap) {
        memo_.erase(memo_.begin(), memo_.begin() + kMemoCut);
        memoDropped_ += kMemoCut;
    }
    if (s_.memoChanged) s_.memoChanged();
}

void TRenamePairing::ClearMemo() {
    memoDropped_ += memo_.size();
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

void TRenamePairing::Remember(const std::vector<std::pair<std::string, FileFacts>>& facts) {
    std::lock_guard lock(knownMutex_);
    for (const auto& [path, f] : facts) known_.insert_or_assign(path, f);
}

std::optional<FileFacts> TRenamePairing::Remembered(const std::string& path, WatchKind kind) const {
    const std::string key = kind == WatchKind::Folder ? os::WithSlash(path) : path;
    std::lock_guard lock(knownMutex_);
    const auto it = known_.find(key);
    if (it == known_.end()) return std::nullopt;
    return it->second;
}

std::optional<FileFacts> TRenamePairing::FactsNow(const std::string& path, WatchKind kind) const {
    return s_.factsOf ? s_.factsOf(path, kind) : ReadFileFacts(path, kind);
}

void TRenamePairing::Learn(const std::string& path, WatchKind kind) {
    const std::string key = kind == WatchKind::Folder ? os::WithSlash(path) : path;
    auto facts = FactsNow(path, kind);
    std::lock_guard lock(knownMutex_);
    if (facts)
        known_.insert_or_assign(key, std::move(*facts));
    else
        known_.erase(key);
}

void TRenamePairing::Forget(const std::string& path, WatchKind kind) {
    std::lock_guard lock(knownMutex_);
    if (kind == WatchKind::File) {
        known_.erase(path);
        return;
    }
    const auto [first, last] = KnownBelow(known_, os::WithSlash(path));
    known_.erase(first, last);
}

void TRenamePairing::LearnRename(const std::string& oldPath, const std::string& newPath, WatchKind kind) {
    if (kind == WatchKind::File) {
        Forget(oldPath, kind);
        Learn(newPath, kind);
        return;
    }
    // Everything below the folder moves with it.
    const std::string from = os::WithSlash(oldPath), to = os::WithSlash(newPath);
    std::lock_guard lock(knownMutex_);
    const auto [first, last] = KnownBelow(known_, from);
    std::vector<std::pair<std::string, FileFacts>> moved;
    for (auto it = first; it != last; ++it)
        moved.emplace_back(to + it->first.substr(from.size()), std::move(it->second));
    known_.erase(first, last);
    for (auto& [path, facts] : moved) known_.insert_or_assign(std::move(path), std::move(facts));
}

void TRenamePairing::RenameFile(const std::string& oldPath, const std::string& newPath) {
    LearnRename(oldPath, newPath, WatchKind::File);
    if (!IsValidFileToAdd(oldPath, newPath)) return;
    AddMemo("RENAMED: " + oldPath + " TO: " + newPath);
    // The file and folder watchers report apart, so a folder's rename can come first although the
    // file was moved into it before: the file's new path is then gone and lies, renamed, below
    // the folder's new path. The file's move goes before the folder's, as it happened.
    std::size_t at = pairs_.size();
    if (!PathExists(newPath))
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            const RenamePair& f = pairs_[i];
            if (f.kind == WatchKind::Folder && newPath.rfind(f.oldPath, 0) == 0 &&
                PathExists(f.newPath + newPath.substr(f.oldPath.size()))) {
                at = i;
                break;
            }
        }
    if (pairs_.empty()) firstPending_ = Now();
    pairs_.insert(pairs_.begin() + static_cast<std::ptrdiff_t>(at), {oldPath, newPath, WatchKind::File});
    lastEvent_ = Now();
}

void TRenamePairing::RenameFolder(const std::string& oldPath, const std::string& newPath) {
    LearnRename(oldPath, newPath, WatchKind::Folder);
    if (!IsValidFolderToAdd(oldPath, newPath)) return;
    const std::string from = os::WithSlash(oldPath), to = os::WithSlash(newPath);
    AddMemo("RENAMED: " + from + " TO: " + to);
    // A file moved out of the folder after its rename, reported first: the folder's rename goes
    // before it.
    std::size_t at = pairs_.size();
    for (std::size_t i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].kind == WatchKind::File && pairs_[i].oldPath.rfind(to, 0) == 0) {
            at = i;
            break;
        }
    if (pairs_.empty()) firstPending_ = Now();
    pairs_.insert(pairs_.begin() + static_cast<std::ptrdiff_t>(at), {from, to, WatchKind::Folder});
    lastEvent_ = Now();
}

bool TRenamePairing::PathExists(const std::string& path) const {
    if (s_.exists) return s_.exists(path);
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TRenamePairing::Pairing TRenamePairing::Match(std::vector<PendingChange>& list, const std::string& path,
                                              WatchKind kind, std::uint64_t device,
                                              const std::optional<FileFacts>& facts, bool listIsAdditions,
                                              std::string& partner) {
    const std::string name = NameOf(path);
    const double now = Now();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->kind != kind || NameOf(it->path) != name) continue;
        if (it->path == path) {
            list.erase(std::next(it).base());
            return Pairing::Cancelled;
        }
        const bool unknownSystem = it->device == 0 || device == 0;
        if ((!unknownSystem && it->device == device) || now - it->time > kOneDay) continue;
        if (!unknownSystem) {
            // An addition is compared as it is now: a copy that was still being written when
            // it was seen has its final size and time once the source is removed.
            const std::optional<FileFacts> other = listIsAdditions ? FactsNow(it->path, kind) : it->facts;
            if (!facts || !other || *facts != *other) continue;
        }
        partner = it->path;
        list.erase(std::next(it).base());
        return Pairing::Paired;
    }
    return Pairing::None;
}

void TRenamePairing::RemovedFile(const std::string& path, std::uint64_t device) {
    if (!s_.isWatchedFile || !s_.isWatchedFile(path)) return;
    lastAdded_.clear();
    const std::optional<FileFacts> was = Remembered(path, WatchKind::File);
    Forget(path, WatchKind::File);
    std::string added;
    if (Match(additions_, path, WatchKind::File, device, was, true, added) == Pairing::Paired) {
        RenameFile(path, added);
        return;
    }
    removals_.push_back({path, Now(), device, WatchKind::File, was});
}

void TRenamePairing::AddedFile(const std::string& path, bool actionModified, std::uint64_t device) {
    if (!s_.isWatchedFile || !s_.isWatchedFile(path)) return;
    // The modification that follows an addition: the file is offered again with what it holds
    // now, in place of the addition seen while it was being written.
    const bool rewritten = actionModified && path == lastAdded_;
    if (!rewritten && os::EndsWithNoCase(path, ".lnk") && s_.shortcutAdded) s_.shortcutAdded(path);
    const auto dropWaitingAddition = [this, &path] {
        std::erase_if(additions_, [&path](const PendingChange& c) {
            return c.kind == WatchKind::File && c.path == path;
        });
    };
    // The addition it replaces goes whether or not it pairs now; a new addition replaces one of
    // the same path only when it waits itself.
    if (rewritten) dropWaitingAddition();
    Learn(path, WatchKind::File);
    const std::optional<FileFacts> is = Remembered(path, WatchKind::File);
    std::string removed;
    if (Match(removals_, path, WatchKind::File, device, is, false, removed) == Pairing::Paired) {
        RenameFile(removed, path);
        return;
    }
    lastAdded_ = path;
    if (!rewritten) dropWaitingAddition();
    additions_.push_back({path, Now(), device, WatchKind::File, is});
}

void TRenamePairing::RemovedFolder(const std::string& path, std::uint64_t device) {
    lastAdded_.clear();
    const std::optional<FileFacts> was = Remembered(path, WatchKind::Folder);
    Forget(path, WatchKind::Folder);
    std::string added;
    if (Match(additions_, path, WatchKind::Folder, device, was, true, added) == Pairing::Paired) {
        RenameFolder(path, added);
        return;
    }
    removals_.push_back({path, Now(), device, WatchKind::Folder, was});
}

void TRenamePairing::AddedFolder(const std::string& path, std::uint64_t device) {
    Learn(path, WatchKind::Folder);
    const std::optional<FileFacts> is = Remembered(path, WatchKind::Folder);
    std::string removed;
    if (Match(removals_, path, WatchKind::Folder, device, is, false, removed) == Pairing::Paired) {
        RenameFolder(removed, path);
        return;
    }
    additions_.push_back({path, Now(), device, WatchKind::Folder, is});
}

void TRenamePairing::CleanUp() {
    const double now = Now();
    Shorten(removals_, now);
    Shorten(additions_, now);
}

bool TRenamePairing::FlushDue() const {
    // A steady stream of renames is written at least every few seconds, so a crash or a kill
    // loses no more than that.
    return !pairs_.empty() && (Now() - lastEvent_ > kOneSecond || Now() - firstPending_ > kLongestWait);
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
    // A burst's list gives its memory back.
    std::vector<RenamePair>().swap(pairs_);
    if (s_.broadcast) s_.broadcast();
    return true;
}

}  // namespace monitor
