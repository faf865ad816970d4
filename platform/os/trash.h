// trash.h — the freedesktop trash: files and folders moved into it, never deleted.
//
// A path on the file system of the home trash ($XDG_DATA_HOME/Trash) goes there; a path
// on another mount goes to that mount's trash: $topdir/.Trash/$uid when $topdir/.Trash is a
// real folder (not a link) with the sticky bit, else $topdir/.Trash-$uid. When neither can
// be used the call fails and nothing is touched: copying a file across file systems into
// the home trash is not done, and deleting for good is left to the caller, who must ask.
#pragma once

#include "platform/os/mounts.h"

#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

namespace os {

enum class TrashPlace { Home, VolumeShared, VolumeUser, None };

struct TrashChoice {
    TrashPlace place = TrashPlace::None;
    std::string trashFolder;  // with files/ and info/ inside; no trailing "/"
    std::string topFolder;    // the mount's top folder for a per-volume trash, else empty
};

// What the trash works with; the defaults are the running system's.
struct TrashContext {
    std::vector<MountEntry> mounts;      // the mount table (read from the system when empty)
    std::string homeTrash;               // $XDG_DATA_HOME/Trash when empty
    uid_t uid = static_cast<uid_t>(-1);  // the real user id when left at -1
};

// The trash that `realPath` (a real, absolute path) belongs in. Makes the per-user folder
// of a per-volume trash when it is missing; makes nothing else.
TrashChoice ChooseTrash(const std::string& realPath, const TrashContext& context);

struct TrashResult {
    bool ok = false;
    std::string trashedAs;  // the path of the item inside files/
    std::string error;      // a short reason when it failed
};

// Moves a file, link or folder to its trash with a ".trashinfo" record (Path= percent-
// encoded, absolute for the home trash and relative to the top folder for a per-volume
// trash; DeletionDate= local time). A name already in the trash gets the next free
// "name.2.ext", "name.3.ext" …; the record is made with O_EXCL first, so nothing in the trash
// is ever replaced. A symbolic link goes as the link, not as what it points to.
TrashResult MoveToTrash(const std::string& path, const TrashContext& context = {});

// Each path in turn; true when every one went to the trash.
bool MoveToTrash(const std::vector<std::string>& paths, std::vector<std::string>* failed = nullptr);

}  // namespace os
