// network_folders.cpp — network mounts grouped by server, and drive captions.
#include "core/desktop/network_folders.h"

#include <algorithm>
#include <numeric>

#include "core/desktop/menu_helpers.h"
#include "core/base/system_helpers.h"
#include "core/base/text_helpers.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/menus.h"

namespace core {

// Turns the mount table into network servers with their folders, and drives into readable
// captions. Mounts are filtered by file system type, their source is split into server and remote
// folder, and the folders are grouped by server. The groups are then sorted and written to
// whichever of the menu, tree rows and text list was given. Server records and captions are
// parallel lists: an index means the same server in both. Captions of remote drives come from the
// same filter and split.
bool IsNetworkFileSystem(const std::string& fsType) {
    static const char* const kTypes[] = {"nfs", "nfs4",       "cifs",        "smb3",          "smbfs",
                                         "9p",  "fuse.sshfs", "sshfs",       "davfs",         "fuse.davfs2",
                                         "afs", "ncpfs",      "fuse.rclone", "fuse.smbnetfs", "glusterfs",
                                         "ceph"};
    return std::find(std::begin(kTypes), std::end(kTypes), fsType) != std::end(kTypes);
}

bool SplitNetworkSource(const os::MountEntry& mount, std::string& server, std::string& remoteFolder) {
    server.clear();
    remoteFolder.clear();
    const std::string& s = mount.source;
    if (s.size() > 2 && (s.rfind("//", 0) == 0 || s.rfind("\\\\", 0) == 0)) {
        const std::string rest = s.substr(2);
        auto cut = rest.find_first_of("/\\");
        // For "//nas/photos" the rest is "nas/photos" and cut is 3, so the server is the first 5
        // characters, "//nas", and the folder is "photos". A source with no server name or no
        // second separator is refused.
        if (cut == std::string::npos || cut == 0) return false;
        server = s.substr(0, 2 + cut);
        remoteFolder = rest.substr(cut + 1);
        // "//nas/" ends here with false although server is already filled, so callers must not use
        // server after a false result.
        return !remoteFolder.empty();
    }
    const auto colon = s.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    server = s.substr(0, colon);
    // "user@nas:/export" gives the server "nas", so mounts by different users of one machine share
    // a group.
    if (const auto at = server.find('@'); at != std::string::npos) server.erase(0, at + 1);  // user@host
    remoteFolder = s.substr(colon + 1);
    // A source such as "nas:" stands for the remote root.
    if (remoteFolder.empty()) remoteFolder = "/";
    return !server.empty();
}

bool EnumNetworkFolders(const std::vector<os::MountEntry>& mounts, std::vector<NetworkServer>& servers,
                        std::vector<std::string>& captions, const TEnumNetworkStatus& onStatus,
                        bool& Continue) {
    for (const auto& m : mounts) {
        // Checked before each mount, so a stop asked for by the callback takes effect on the next
        // one; the folder just reported stays in the result.
        if (!Continue) return false;
        if (!IsNetworkFileSystem(m.fsType)) continue;
        std::string server, remote;
        // A source in neither form becomes its own server name, so the mount is still listed.
        if (!SplitNetworkSource(m, server, remote)) server = m.source;
        auto it = std::find_if(servers.begin(), servers.end(),
                               [&](const NetworkServer& s) { return s.name == server; });
        // The caption is added together with the record to keep the two lists in step. It shows
        // the type of the server's first mount; later mounts of another type do not change it. The
        // iterator is taken anew because push_back may move the records.
        if (it == servers.end()) {
            servers.push_back({server, {}});
            captions.push_back("  (" + m.fsType + ")");
            it = servers.end() - 1;
        }
        auto& shares = it->shares;
        shares.insert(std::upper_bound(shares.begin(), shares.end(), m.mountPoint), m.mountPoint);
        if (onStatus) onStatus(m.mountPoint, Continue);
    }
    return Continue;
}

void FillNetworkFolders(int serverImageIndex, int shareImageIndex, const TNotifyEvent& onShareClick,
                        TMenuItem* menuItem, std::vector<NetworkTreeRow>* treeRows, TStrings* strings,
                        const TEnumNetworkStatus& onStatus, const std::vector<os::MountEntry>* mounts) {
    BeginShellCall();
    std::vector<NetworkServer> servers;
    std::vector<std::string> captions;
    bool cont = true;
    // The result is not looked at: after a stopped walk the targets are filled with what was found
    // until then.
    EnumNetworkFolders(mounts ? *mounts : os::ReadMountTable(), servers, captions, onStatus, cont);
    EndShellCall();

    // Ascending by name followed by caption (plain text order), each record with its caption.
    std::vector<std::size_t> order(servers.size());
    // Indexes are sorted instead of the records, so servers and captions stay matched.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return servers[a].name + captions[a] < servers[b].name + captions[b];
    });

    if (menuItem) {
        // Sub-item 0 is the placeholder and stays for now; the entries of an earlier fill, from
        // index 1 on, are deleted.
        DeletePopupItemsInRange(menuItem, 1, 9999);
        for (std::size_t i : order) {
            auto* server = new TMenuItem(menuItem->Owner());
            server->SetCaption(servers[i].name + captions[i]);
            server->SetImageIndex(serverImageIndex);
            menuItem->Add(server);
            for (const auto& share : servers[i].shares) {
                auto* item = new TMenuItem(menuItem->Owner());
                item->SetCaption(share);
                item->SetHint("Load the selected Network folder");
                item->OnClick = onShareClick;
                item->SetImageIndex(shareImageIndex);
                server->Add(item);
            }
        }
        // A count of 1 means that just the placeholder is there, so the notice is added after it.
        if (menuItem->Count() <= 1) {
            auto* none = new TMenuItem(menuItem->Owner());
            none->SetCaption("No Network folders found");
            none->SetHint("Either there are no Shared network folders, or your Network connection is faulty");
            menuItem->Add(none);
        }
        // The placeholder goes last, once something else can stand in its place.
        if (menuItem->Count() > 1) menuItem->Delete(0);
    }
    if (treeRows) {
        treeRows->clear();
        for (std::size_t i : order) {
            // For "//nas" with the caption "  (cifs)" nameLength is 5, which lets the reader of
            // the row tell the name from the caption.
            treeRows->push_back({0, servers[i].name + captions[i], static_cast<int>(servers[i].name.size())});
            for (const auto& share : servers[i].shares) treeRows->push_back({1, share, 0});
        }
    }
    if (strings) {
        strings->Clear();
        for (std::size_t i : order) {
            strings->Add("+" + servers[i].name + captions[i]);
            for (const auto& share : servers[i].shares) strings->Add("-" + share);
        }
    }
}

void GetConnectedDriveCaption(const std::string& path, std::string& caption, std::string& remoteName,
                              const std::vector<os::MountEntry>* mounts) {
    caption.clear();
    remoteName.clear();
    BeginShellCall();
    const std::vector<os::MountEntry> table = mounts ? *mounts : os::ReadMountTable();
    EndShellCall();
    const os::MountEntry* m = os::FindMountHolding(table, os::AbsolutePath(path));
    if (!m || !IsNetworkFileSystem(m->fsType)) return;
    // Set before the split, so a source in neither form still gives a remote name while the
    // caption stays empty.
    remoteName = m->source;
    std::string server, remote;
    if (!SplitNetworkSource(*m, server, remote)) return;
    if (server.rfind("//", 0) == 0 || server.rfind("\\\\", 0) == 0) server.erase(0, 2);
    caption = ProperCase(remote) + " on " + ProperCase(server);
}

void ListDriveCaptions(TStrings& roots, TStrings& captions, const std::vector<os::Drive>* drives) {
    const std::vector<os::Drive> list = drives ? *drives : os::ListDrives();
    // The two lists are sorted separately, so a root and its caption are matched by tag and not by
    // line. Lists of another class keep the drive order.
    if (auto* r = dynamic_cast<TStringList*>(&roots)) r->SetSorted(true);
    if (auto* c = dynamic_cast<TStringList*>(&captions)) c->SetSorted(true);
    roots.Clear();
    captions.Clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const os::Drive& d = list[i];
        if (d.root.empty()) continue;  // no medium: no root to browse
        std::string suffix;
        switch (d.kind) {
            case os::DriveKind::Removable:
                suffix = " - removable";
                break;
            case os::DriveKind::CDRom:
                suffix = " - CD-ROM";
                break;
            case os::DriveKind::RamDisk:
                suffix = " - RAM-DISK";
                break;
            case os::DriveKind::Remote: {
                std::string caption, remote;
                GetConnectedDriveCaption(d.root, caption, remote);
                suffix = " - " + caption;
                break;
            }
            case os::DriveKind::Fixed:
                break;
        }
        // The tag is the position in the full drive list, skipped drives included: if drive 1 has
        // no root, drive 2 still gets tag 2.
        roots.AddTag(d.root, static_cast<std::intptr_t>(i));
        captions.AddTag("Drive " + d.root + suffix, static_cast<std::intptr_t>(i));
    }
}

}  // namespace core
