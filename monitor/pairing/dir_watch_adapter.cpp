// dir_watch_adapter.cpp — IDirectoryWatcher over TFDirWatchXP.
#include "monitor/pairing/dir_watch_adapter.h"

#include "core/services/file_kinds.h"
#include "monitor/watch/dir_watch.h"
#include "platform/os/path_tools.h"

namespace monitor {

namespace {

// Adapts TFDirWatchXP to the watcher interface that the drive list drives. The constructor sets
// the root, the options and the name filter for the wanted kind and attaches handlers that forward
// each change to the caller's events, skipping those left empty. Watching begins only with
// SetActive(true).
class DirWatcher : public IDirectoryWatcher {
public:
    DirWatcher(WatchKind kind, const std::string& root, WatcherEvents events)
        : events_(std::move(events)), watch_(nullptr) {
        watch_.SetDirectory(root);
        watch_.SetWatchSubTree(true);
        if (kind == WatchKind::File) {
            watch_.SetOptions(DirWatchOption(TDirWatchOption::dw_file_name) |
                              DirWatchOption(TDirWatchOption::dw_file_creation_date));
            watch_.OnValidFileExt = [](const std::string& name, bool& valid) {
                valid = IsWatchedFileName(name);
            };
        } else {
            watch_.SetOptions(DirWatchOption(TDirWatchOption::dw_dir_name));
            // Folder names carry no extension to judge by, so every name is let through.
            watch_.OnValidFileExt = [](const std::string&, bool& valid) { valid = true; };
        }
        // This handler and the ones below capture the object's address, so a DirWatcher must not
        // be copied or moved once built. MakeDirWatcher creates it on the heap, where its address
        // stays fixed.
        watch_.OnNotify = [this](TObject*, int action, const std::string& path) {
            if (events_.notify) events_.notify(DirWatchActionName(action), path);
        };
        watch_.OnRename = [this](TObject*, const std::string& from, const std::string& to) {
            if (events_.renamed) events_.renamed(from, to);
        };
        watch_.OnRemoved = [this](TObject*, const std::string& path) {
            if (events_.removed) events_.removed(path);
        };
        watch_.OnAdded = [this](TObject*, const std::string& path, bool modified) {
            if (events_.added) events_.added(path, modified);
        };
        watch_.OnWatchError = [this](TObject*, int) {
            if (events_.error) events_.error();
        };
    }

    bool SetActive(bool on) override {
        // The exception ends here and becomes false, so callers have a single failure path. A
        // watch that raises nothing but does not reach the asked state also gives false.
        try {
            watch_.SetEnabled(on);
            return watch_.Enabled() == on;
        } catch (const EDirWatchError&) {
            return false;
        }
    }
    bool Active() const override { return watch_.Enabled(); }
    void DispatchQueued() override { watch_.DispatchQueuedChanges(); }
    bool WaitUntilWatching(int timeoutMs) override { return watch_.WaitUntilWatching(timeoutMs); }

private:
    // Declared before the watch so that it is destroyed after it, and the handlers never outlive
    // the events they call.
    WatcherEvents events_;
    TFDirWatchXP watch_;
};

}  // namespace

bool IsWatchedFileName(const std::string& path) {
    return core::HasSupportedImageExtension(path) || os::EndsWithNoCase(path, ".lnk");
}

std::unique_ptr<IDirectoryWatcher> MakeDirWatcher(WatchKind kind, const std::string& root,
                                                  WatcherEvents events) {
    return std::make_unique<DirWatcher>(kind, root, std::move(events));
}

}  // namespace monitor
