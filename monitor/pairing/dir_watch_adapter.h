// dir_watch_adapter.h — the monitor's directory watchers over the inotify watcher TFDirWatchXP:
// the file watcher of a root reports file names (options dw_file_name and dw_file_creation_date)
// of pictures and ".lnk" shortcuts, the folder watcher folder names (dw_dir_name) of every folder;
// both watch the whole tree below the root. Their changes arrive on the owner's thread.
#pragma once

#include <memory>
#include <string>

#include "monitor/pairing/drive_watchers.h"

namespace monitor {

// The watcher of one kind for a root, wired to `events`; it starts disabled.
std::unique_ptr<IDirectoryWatcher> MakeDirWatcher(WatchKind kind, const std::string& root,
                                                  WatcherEvents events);

// Whether a file name counts for the file watchers: a supported picture or a ".lnk" shortcut.
bool IsWatchedFileName(const std::string& path);

}  // namespace monitor
