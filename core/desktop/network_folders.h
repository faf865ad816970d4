// network_folders.h — what the user can browse besides local folders: the network folders
// (here the mounted network file systems: NFS, SMB/CIFS, SSHFS, WebDAV …, grouped by server),
// and every drive with a readable caption.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os/mounts.h"
#include "platform/vcl/forms/controls.h"

class TMenuItem;
class TStrings;

namespace core {

// Called with each folder found; setting Continue to false stops the walk.
using TEnumNetworkStatus = std::function<void(const std::string& folder, bool& Continue)>;

// One server with its network folders (the mount points, sorted).
struct NetworkServer {
    std::string name;  // "//server" for SMB, "server" for NFS and SSHFS
    std::vector<std::string> shares;
};

// True for the file system types that reach another computer.
bool IsNetworkFileSystem(const std::string& fsType);
// The server and the remote folder of a network mount's source ("//nas/photos" gives "//nas"
// and "photos"; "nas:/export/photos" gives "nas" and "/export/photos"); false when the source
// has neither form.
bool SplitNetworkSource(const os::MountEntry& mount, std::string& server, std::string& remoteFolder);

// Collects the network mounts into server records (in mount order) with a caption each,
// "  (" + the file system type + ")". False when the walk was stopped.
bool EnumNetworkFolders(const std::vector<os::MountEntry>& mounts, std::vector<NetworkServer>& servers,
                        std::vector<std::string>& captions, const TEnumNetworkStatus& onStatus,
                        bool& Continue);

// One row of the tree target: a server (level 0, its text name + caption, nameLength the
// length of the name part) or one of its folders (level 1).
struct NetworkTreeRow {
    int level = 0;
    std::string text;
    int nameLength = 0;
};

// Walks the network folders of this process's mount table and fills each target given (any
// may be null): the menu item (its first sub-item, shown while the walk runs, goes at the end),
// the tree rows, and the text list ("+" server line, "-" folder lines).
void FillNetworkFolders(int serverImageIndex, int shareImageIndex, const TNotifyEvent& onShareClick,
                        TMenuItem* menuItem, std::vector<NetworkTreeRow>* treeRows, TStrings* strings,
                        const TEnumNetworkStatus& onStatus,
                        const std::vector<os::MountEntry>* mounts = nullptr);

// The caption of a network drive holding `path`: folder + " on " + server, both proper-cased,
// and the mount's source; both empty for a path not on a network mount.
void GetConnectedDriveCaption(const std::string& path, std::string& caption, std::string& remoteName,
                              const std::vector<os::MountEntry>* mounts = nullptr);

// Every drive: Roots get the drive's root, Captions "Drive " + root + a suffix (" - removable",
// " - " + the network caption, " - CD-ROM", " - RAM-DISK", none for a fixed drive); the tag of
// each line is the drive's number in the drive list. Both lists are cleared and sorted. Drives
// without a medium are left out.
void ListDriveCaptions(TStrings& roots, TStrings& captions, const std::vector<os::Drive>* drives = nullptr);

}  // namespace core
