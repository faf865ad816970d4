// inotify_tree.cpp — the watches of one folder tree and the turning of inotify events into changes.
#include "monitor/watch/inotify_tree.h"

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/base/path_helpers.h"

namespace monitor {

namespace {

// The folders of one listing that are worth a look: not "." nor "..", and folders by their type
// (asked of the file system only where the listing does not say).
bool IsFolderEntry(const std::string& parent, const dirent* e) {
    if (e->d_type == DT_DIR) return true;
    if (e->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::lstat((parent + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDotName(const char* n) {
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

}  // namespace

InotifyCalls InotifyCalls::System() {
    InotifyCalls c;
    c.init = [](int flags) { return ::inotify_init1(flags); };
    c.addWatch = [](int fd, const std::string& path, std::uint32_t mask) {
        return ::inotify_add_watch(fd, path.c_str(), mask);
    };
    c.removeWatch = [](int fd, int wd) { return ::inotify_rm_watch(fd, wd); };
    c.read = [](int fd, void* buffer, std::size_t size) {
        return static_cast<long>(::read(fd, buffer, size));
    };
    c.mountTable = [] { return os::ReadMountTable(); };
    c.waitReadable = [](int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms);
    };
    return c;
}

InotifyTree::InotifyTree(TreeWatchSettings settings, InotifyCalls calls)
    : settings_(std::move(settings)), calls_(std::move(calls)) {
    settings_.root = core::AddTrailingBackslash(settings_.root);
    for (auto& u : settings_.unwatched) u = core::AddTrailingBackslash(u);
}

InotifyTree::~InotifyTree() = default;

std::uint32_t InotifyTree::Mask() const {
    const std::uint32_t f = settings_.filter;
    // Creations and moves keep the tree in step even when their names are not reported.
    std::uint32_t mask =
        IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
    if (f & (kFilterFileName | kFilterDirName)) mask |= IN_DELETE;
    if (f & (kFilterSize | kFilterLastWrite)) mask |= IN_CLOSE_WRITE;
    if (f & (kFilterAttributes | kFilterCreation | kFilterSecurity)) mask |= IN_ATTRIB;
    // The last-access date has no event here: IN_ACCESS tells every read, and listing a folder
    // is one, so the watcher's own listings would fill the queue. That option watches nothing.
    return mask;
}

bool InotifyTree::Wants(bool isDir) const {
    return (settings_.filter & (isDir ? kFilterDirName : kFilterFileName)) != 0;
}

void InotifyTree::Emit(std::vector<DirChange>& out, int action, const std::string& name) const {
    out.push_back(DirChange{action, name});
}

bool InotifyTree::Watchable(const std::string& relativeFolder) const {
    if (std::find(mountPoints_.begin(), mountPoints_.end(), relativeFolder) != mountPoints_.end())
        return false;
    const std::string full = settings_.root + relativeFolder;
    for (const auto& u : settings_.unwatched)
        if (full.starts_with(u)) return false;
    return true;
}

void InotifyTree::ReadMountPoints() {
    mountPoints_.clear();
    if (!calls_.mountTable) return;
    for (const auto& m : calls_.mountTable()) {
        const std::string point = core::AddTrailingBackslash(m.mountPoint);
        if (point.size() > settings_.root.size() && point.starts_with(settings_.root))
            mountPoints_.push_back(point.substr(settings_.root.size()));
    }
}

WatchFault InotifyTree::OpenRoot() {
    fd_.Reset(calls_.init(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd_.Valid()) return WatchFault{WatchFault::Init, errno, settings_.root};
    buffer_.resize(0);
    if (settings_.subTree) ReadMountPoints();
    // The root may be reached through a symbolic link; the folders below it never are.
    const int wd = calls_.addWatch(fd_.Get(), settings_.root, Mask() & ~IN_DONT_FOLLOW);
    if (wd < 0) {
        const int error = errno;
        fd_.Reset();
        return WatchFault{WatchFault::RootWatch, error, settings_.root};
    }
    rootWd_ = wd;
    paths_[wd] = "";
    byPath_[""] = wd;
    return {};
}

WatchFault InotifyTree::WatchTree(const std::function<bool()>& stop) {
    if (!settings_.subTree || !fd_.Valid()) return {};
    return WatchFolder("", false, nullptr, stop);
}

// Watches `relative` (already watched when it is the root) and every watchable folder below it.
// Each folder gets its watch before it is listed. With `reportContents` every entry found is
// appended to `out` as added.
WatchFault InotifyTree::WatchFolder(const std::string& relative, bool reportContents,
                                    std::vector<DirChange>* out, const std::function<bool()>& stop) {
    const std::uint32_t mask = Mask() | IN_DONT_FOLLOW;
    std::vector<std::string> todo{relative};
    while (!todo.empty()) {
        if ((stop && stop()) || (stop_ && stop_())) return {};
        const std::string folder = std::move(todo.back());
        todo.pop_back();
        const std::string full = settings_.root + folder;
        int wd = rootWd_;
        if (!folder.empty()) {
            wd = calls_.addWatch(fd_.Get(), full, mask);
            if (wd < 0) {
                if (errno == ENOSPC) return WatchFault{WatchFault::FolderWatch, ENOSPC, full};
                continue;  // gone again, or not ours to read: nothing to watch there
            }
            const auto known = paths_.find(wd);
            if (known != paths_.end() && known->second != folder) {
                // The same folder reached again under another path (a bind mount): once is enough.
                if (byPath_.count(known->second)) continue;
                known->second = folder;
            }
            paths_[wd] = folder;
            byPath_[folder] = wd;
        }
        DIR* dir = ::opendir(full.c_str());
        if (!dir) {
            if (reportContents && !folder.empty()) unlisted_.insert(wd);
            continue;
        }
        unlisted_.erase(wd);
        std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
        while (const dirent* e = ::readdir(dir)) {
            if (IsDotName(e->d_name)) continue;
            const bool isDir = IsFolderEntry(full, e);
            const std::string name = folder + e->d_name;
            if (reportContents && out) {
                if (Wants(isDir)) Emit(*out, kActionAdded, name);
                listed_[wd].insert(e->d_name);
            }
            if (isDir && Watchable(name + "/")) todo.push_back(name + "/");
        }
    }
    return {};
}

void InotifyTree::Forget(int wd) {
    const auto it = paths_.find(wd);
    if (it == paths_.end()) return;
    const auto p = byPath_.find(it->second);
    if (p != byPath_.end() && p->second == wd) byPath_.erase(p);
    listed_.erase(wd);
    unlisted_.erase(wd);
    paths_.erase(it);
}

void InotifyTree::UnwatchBelow(const std::string& relativeFolder) {
    std::vector<int> gone;
    for (auto it = byPath_.lower_bound(relativeFolder);
         it != byPath_.end() && it->first.starts_with(relativeFolder); ++it)
        gone.push_back(it->second);
    for (int wd : gone) {
        calls_.removeWatch(fd_.Get(), wd);
        Forget(wd);
    }
}

void InotifyTree::MoveWatches(const std::string& fromFolder, const std::string& toFolder) {
    // Watches left at the new place belong to folders the move replaced.
    UnwatchBelow(toFolder);
    std::vector<std::pair<std::string, int>> moved;
    for (auto it = byPath_.lower_bound(fromFolder);
         it != byPath_.end() && it->first.starts_with(fromFolder);) {
        moved.emplace_back(toFolder + it->first.substr(fromFolder.size()), it->second);
        it = byPath_.erase(it);
    }
    for (auto& [path, wd] : moved) {
        paths_[wd] = path;
        byPath_[path] = wd;
    }
    for (auto& m : mountPoints_)
        if (m.starts_with(fromFolder)) m = toFolder + m.substr(fromFolder.size());
}

bool InotifyTree::ListedAtOrBelow(const std::string& relativeFolder) const {
    const auto below = [&](int wd) {
        const auto p = paths_.find(wd);
        return p != paths_.end() && p->second.starts_with(relativeFolder);
    };
    for (const auto& entry : listed_)
        if (below(entry.first)) return true;
    return std::any_of(unlisted_.begin(), unlisted_.end(), below);
}

WatchFault InotifyTree::WatchUnwatchedBelow(const std::string& relativeFolder, std::vector<DirChange>& out) {
    std::vector<std::string> todo{relativeFolder};
    while (!todo.empty()) {
        const std::string folder = std::move(todo.back());
        todo.pop_back();
        if (const auto w = byPath_.find(folder); w != byPath_.end() && unlisted_.count(w->second)) {
            if (WatchFault fault = WatchFolder(folder, true, &out, {})) return fault;
            continue;
        }
        const std::string full = settings_.root + folder;
        DIR* dir = ::opendir(full.c_str());
        if (!dir) continue;
        std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
        std::vector<std::string> unwatched;
        while (const dirent* e = ::readdir(dir)) {
            if (IsDotName(e->d_name) || !IsFolderEntry(full, e)) continue;
            const std::string sub = folder + e->d_name + "/";
            if (!Watchable(sub)) continue;
            (byPath_.count(sub) ? todo : unwatched).push_back(sub);
        }
        closer.reset();
        // Its own creation was told already (by its parent's event or listing).
        for (const std::string& sub : unwatched)
            if (WatchFault fault = WatchFolder(sub, true, &out, {})) return fault;
    }
    return {};
}

void InotifyTree::FlushHeldMove(std::vector<DirChange>& out) {
    if (!held_) return;
    const HeldMove move = std::move(*held_);
    held_.reset();
    if (Wants(move.isDir)) Emit(out, kActionRemoved, move.name);
    if (move.isDir) UnwatchBelow(move.name + "/");
}

WatchFault InotifyTree::Recheck() {
    ReadMountPoints();
    auto before = std::move(paths_);
    paths_.clear();
    byPath_.clear();
    listed_.clear();
    paths_[rootWd_] = "";
    byPath_[""] = rootWd_;
    WatchFault fault = settings_.subTree ? WatchFolder("", false, nullptr, {}) : WatchFault{};
    for (const auto& [wd, path] : before)
        if (!paths_.count(wd)) calls_.removeWatch(fd_.Get(), wd);
    return fault;
}

WatchFault InotifyTree::TakeOne(int wd, std::uint32_t mask, std::uint32_t cookie, const std::string& name,
                                std::vector<DirChange>& out) {
    if (mask & IN_Q_OVERFLOW) {
        FlushHeldMove(out);
        Emit(out, kActionChangesLost, "");
        return Recheck();
    }
    const auto it = paths_.find(wd);
    if (it == paths_.end()) return {};
    if (mask & IN_IGNORED) {
        if (wd == rootWd_) return WatchFault{WatchFault::RootGone, ENOENT, settings_.root};
        Forget(wd);
        return {};
    }
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        // A folder below the root is reported by its parent's watch; the root itself going away
        // (removed, renamed, its drive unmounted) ends the watch.
        if (wd == rootWd_) {
            FlushHeldMove(out);
            return WatchFault{WatchFault::RootGone, ENOENT, settings_.root};
        }
        return {};
    }
    if (name.empty()) return {};  // the watched folder's own attributes: its parent reports them
    const bool isDir = (mask & IN_ISDIR) != 0;
    const std::string path = it->second + name;
    if (held_ && !((mask & IN_MOVED_TO) && cookie == held_->cookie)) FlushHeldMove(out);

    if (mask & IN_MOVED_FROM) {
        if (auto l = listed_.find(wd); l != listed_.end()) l->second.erase(name);
        held_ = HeldMove{cookie, path, isDir};
        return {};
    }
    if (mask & IN_MOVED_TO) {
        if (held_) {
            const HeldMove from = std::move(*held_);
            held_.reset();
            if (Wants(isDir)) {
                Emit(out, kActionRenamedOldName, from.name);
                Emit(out, kActionRenamedNewName, path);
            }
            if (!isDir) return {};
            const std::string oldFolder = from.name + "/", newFolder = path + "/";
            if (byPath_.count(oldFolder)) {
                if (!Watchable(newFolder)) {
                    UnwatchBelow(oldFolder);
                    return {};
                }
                const bool young = ListedAtOrBelow(oldFolder);
                MoveWatches(oldFolder, newFolder);
                // A folder made just now can be renamed before each new folder inside it got
                // its watch (the watch is asked for by the old path): those are watched now.
                if (young && settings_.subTree) return WatchUnwatchedBelow(newFolder, out);
                return {};
            }
            // A folder of the tree without a watch was renamed before its creation was read (its
            // watch came too late): what it holds now was made after it, and is reported so.
            if (settings_.subTree && Watchable(newFolder))
                return WatchFolder(newFolder, Watchable(oldFolder), &out, {});
            return {};
        }
        // Moved in from outside the tree: the folder's contents came with it.
        if (Wants(isDir)) Emit(out, kActionAdded, path);
        if (isDir && settings_.subTree && Watchable(path + "/"))
            return WatchFolder(path + "/", false, nullptr, {});
        return {};
    }
    if (mask & IN_CREATE) {
        if (auto l = listed_.find(wd); l != listed_.end() && l->second.erase(name)) return {};
        if (Wants(isDir)) Emit(out, kActionAdded, path);
        if (isDir && settings_.subTree && Watchable(path + "/"))
            return WatchFolder(path + "/", true, &out, {});
        return {};
    }
    if (mask & IN_DELETE) {
        if (auto l = listed_.find(wd); l != listed_.end()) l->second.erase(name);
        if (Wants(isDir)) Emit(out, kActionRemoved, path);
        return {};
    }
    const std::uint32_t f = settings_.filter;
    const bool modified =
        ((mask & IN_CLOSE_WRITE) && (f & (kFilterSize | kFilterLastWrite))) ||
        ((mask & IN_ATTRIB) && (f & (kFilterAttributes | kFilterCreation | kFilterSecurity)));
    if (modified) Emit(out, kActionModified, path);
    return {};
}

WatchFault InotifyTree::TakeEvents(const std::uint8_t* buffer, std::size_t size,
                                   std::vector<DirChange>& out) {
    std::size_t at = 0;
    while (at + sizeof(inotify_event) <= size) {
        inotify_event ev{};
        std::memcpy(&ev, buffer + at, sizeof ev);
        const std::size_t next = at + sizeof ev + ev.len;
        if (next > size) break;
        const char* text = reinterpret_cast<const char*>(buffer + at + sizeof ev);
        const std::string name(text, ::strnlen(text, ev.len));
        if (WatchFault fault = TakeOne(ev.wd, ev.mask, ev.cookie, name, out)) return fault;
        at = next;
    }
    return {};
}

WatchFault InotifyTree::ReadChanges(std::vector<DirChange>& out, int moveGraceMs) {
    if (buffer_.size() < kChangeBufferSize) buffer_.resize(kChangeBufferSize);
    std::optional<std::uint32_t> waitedFor;  // the cookie of the held half last waited for
    for (;;) {
        const long n = calls_.read(fd_.Get(), buffer_.data(), buffer_.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return WatchFault{WatchFault::Read, errno, settings_.root};
            // The queue is empty: every creation a new folder's listing saw has come by.
            listed_.clear();
            // The kernel queues a rename's two halves one after the other, and a read can come
            // between them: each held half gets its own wait for the other one.
            if (held_ && moveGraceMs > 0 && waitedFor != held_->cookie) {
                waitedFor = held_->cookie;
                if (calls_.waitReadable(fd_.Get(), moveGraceMs) > 0) continue;
            }
            FlushHeldMove(out);
            return {};
        }
        if (n == 0) {
            // Nothing to walk: what the kernel could not queue is lost.
            FlushHeldMove(out);
            Emit(out, kActionChangesLost, "");
            if (WatchFault fault = Recheck()) return fault;
            return {};
        }
        if (WatchFault fault = TakeEvents(buffer_.data(), static_cast<std::size_t>(n), out)) return fault;
        // A steady stream of events is handed on in parts rather than gathered without end.
        if (out.size() >= kMaxChangesPerRead) return {};
    }
}

std::vector<std::string> InotifyTree::WatchedFolders() const {
    std::vector<std::string> folders;
    folders.reserve(byPath_.size());
    for (const auto& [path, wd] : byPath_) folders.push_back(path);
    return folders;
}

}  // namespace monitor
