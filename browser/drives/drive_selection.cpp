// drive_selection.cpp — the drive-list picker's rules and the plain drive listings.
#include "browser/drives/drive_selection.h"

#include <algorithm>

#include "platform/vcl/base/sysutils.h"

namespace browser {

// Turns a saved list of texts into checked rows and back again. Drive rows must be set before a
// selection is loaded, because loading only checks drive rows that already exist, whereas network
// rows are built from the selection itself and later replaced by a scan. The selection read back
// is computed from the rows and the two "use ALL" flags, and the accept test judges that same
// result. The trailing "/" alone decides the kind: "/" and "/home/" are drives, "/mnt/nas" is a
// network folder. The listings at the end filter by drive kind and share none of this state.
bool IsDriveEntry(const std::string& entry) {
    return entry.size() >= 1 && entry.back() == '/';
}

// An empty text or a single character such as "x" is neither kind, so LoadSelection skips it.
bool IsNetworkEntry(const std::string& entry) {
    return entry.size() > 1 && !IsDriveEntry(entry);
}

void DriveSelection::SetDrives(const std::vector<std::string>& captions,
                               const std::vector<std::string>& roots) {
    drives.clear();
    // Stops at the shorter list, so a caption without a root, or the reverse, makes no row.
    for (std::size_t i = 0; i < captions.size() && i < roots.size(); ++i)
        drives.push_back({captions[i], roots[i], false});
}

void DriveSelection::LoadSelection(const std::vector<std::string>& selection) {
    for (auto& d : drives) d.checked = false;
    network.clear();
    for (const std::string& entry : selection) {
        if (IsDriveEntry(entry)) {
            // A root without a row is dropped here and so is absent from the next GetSelection.
            auto it = std::find_if(drives.rbegin(), drives.rend(),
                                   [&](const DriveRow& d) { return d.root == entry; });
            if (it != drives.rend()) it->checked = true;
        } else if (IsNetworkEntry(entry)) {
            networkRowsEnabled = true;
            auto it = std::find_if(network.begin(), network.end(),
                                   [&](const NetworkRow& r) { return r.path == entry; });
            if (it == network.end()) {
                // The binary search needs sorted rows, which holds because the list starts empty
                // and each insert keeps the order.
                auto at =
                    std::upper_bound(network.begin(), network.end(), entry,
                                     [](const std::string& e, const NetworkRow& r) { return e < r.path; });
                it = network.insert(at, {entry, false});
            }
            it->checked = true;
        }
    }
}

void DriveSelection::ScanNetwork(std::vector<std::string> shares) {
    allFoldersEnabled = true;
    networkRowsEnabled = true;
    // Collected before the rows are cleared; a checked folder that the scan does not find loses
    // its row and its check.
    std::vector<std::string> wasChecked;
    for (const auto& r : network)
        if (r.checked) wasChecked.push_back(r.path);
    std::sort(shares.begin(), shares.end());
    // unique removes only neighbouring duplicates, so the sort has to come first.
    shares.erase(std::unique(shares.begin(), shares.end()), shares.end());
    network.clear();
    for (auto& s : shares) {
        // Must be looked up before s is moved from on the next line.
        const bool checked = std::find(wasChecked.begin(), wasChecked.end(), s) != wasChecked.end();
        network.push_back({std::move(s), checked});
    }
}

std::vector<std::string> DriveSelection::GetSelection() const {
    std::vector<std::string> out;
    for (const auto& d : drives)
        if (allDrives || d.checked) out.push_back(d.root);
    for (const auto& r : network)
        if (allFolders || r.checked) out.push_back(r.path);
    return out;
}

// Goes through GetSelection, so a "use ALL" flag counts as a choice only when there are rows for
// it to cover.
bool DriveSelection::CanAccept() const {
    for (const auto& s : GetSelection())
        if (!Trim(s).empty()) return true;
    return false;
}

namespace {
std::vector<std::string> RootsOfKinds(const std::vector<os::Drive>& drives, bool removableToo) {
    std::vector<std::string> out;
    for (const auto& d : drives) {
        if (d.root.empty()) continue;
        if (d.kind == os::DriveKind::Fixed || (removableToo && d.kind == os::DriveKind::Removable))
            out.push_back(d.root);
    }
    return out;
}
}  // namespace

std::vector<std::string> GetFixedDrives(const std::vector<os::Drive>& drives) {
    return RootsOfKinds(drives, false);
}
std::vector<std::string> GetLocalDrives(const std::vector<os::Drive>& drives) {
    return RootsOfKinds(drives, true);
}
std::vector<std::string> GetFixedDrives() {
    return GetFixedDrives(os::ListDrives());
}
std::vector<std::string> GetLocalDrives() {
    return GetLocalDrives(os::ListDrives());
}

}  // namespace browser
