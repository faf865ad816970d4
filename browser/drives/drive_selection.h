// drive_selection.h — what the drive-list picker holds: the drive rows, the network-folder
// rows, the two "use ALL" boxes and the rules of showing a saved selection, scanning the
// network and reading the selection back; and the two plain drive listings.
//
// A selection is a list of texts: a drive root (a mount point with its trailing "/", as the
// drive listing gives it) or a network folder (the mount point of a network share, without a
// trailing "/").
#pragma once

#include <string>
#include <vector>

#include "platform/os/mounts.h"

namespace browser {

struct DriveRow {
    std::string caption;  // "Drive /media/u/STICK/ - removable"
    std::string root;     // "/media/u/STICK/"
    bool checked = false;
};

struct NetworkRow {
    std::string path;  // also the caption
    bool checked = false;
};

// An entry of a selection that names a drive (ends with "/"), and one that names a network
// folder (any other entry longer than one character).
bool IsDriveEntry(const std::string& entry);
bool IsNetworkEntry(const std::string& entry);

class DriveSelection {
public:
    // The drive rows, parallel lists as the core drive listing gives them.
    void SetDrives(const std::vector<std::string>& captions, const std::vector<std::string>& roots);

    // Unchecks every drive row and replaces the network rows by the selection's network
    // folders, checked; a drive entry checks the last row of that root (none when gone).
    void LoadSelection(const std::vector<std::string>& selection);
    // The network was scanned: the rows become the shares found (sorted), those checked
    // before stay checked, and "use ALL network folders" may be ticked from now on.
    void ScanNetwork(std::vector<std::string> shares);
    // Checked drive roots (all with allDrives), then checked network folders (all with
    // allFolders), in row order.
    std::vector<std::string> GetSelection() const;
    // Whether Accept may close the window: the selection holds a text that is not blank.
    bool CanAccept() const;

    std::vector<DriveRow> drives;
    std::vector<NetworkRow> network;
    bool allDrives = false;
    bool allFolders = false;
    bool networkRowsEnabled = false;
    bool allFoldersEnabled = false;  // only after a scan
};

// The roots of the fixed drives, and of the removable or fixed drives, in list order.
std::vector<std::string> GetFixedDrives(const std::vector<os::Drive>& drives);
std::vector<std::string> GetLocalDrives(const std::vector<os::Drive>& drives);
std::vector<std::string> GetFixedDrives();
std::vector<std::string> GetLocalDrives();

}  // namespace browser
