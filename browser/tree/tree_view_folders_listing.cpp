// tree_view_folders_listing.cpp — the folder tree's listing: the slow-drive check, the network
// folders and the sub-folders of a node with their first-sub-folder probes (see tree_view_folders.h).
#include <QTreeWidget>
#include <set>

#include "browser/tree/tree_view_folders.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/forms.h"

namespace browser {

namespace {
// False until a slow-drive question was asked since a folder tree was last created.
bool g_slowDriveNotified = false;
}  // namespace

// The flag belongs to the module, not to one tree: a question asked by one folder tree makes the
// next one in another tree arrive with already = true until this is called.
void TTreeViewFolders::ForgetSlowDriveQuestion() {
    g_slowDriveNotified = false;
}

// ---- Slow drives ----

void TTreeViewFolders::ResetSlowDrive() {
    slowState_ = tvtaContinue;
    slowStart_ = env_.NowMs();
}

// Asks the owner whether to go on once the time since slowStart_ exceeds SlowDriveTimeOut. An
// answer other than tvtaContinue stays in slowState_ and ends the questions until ResetSlowDrive.
void TTreeViewFolders::SlowDriveCheck(const std::string& folder) {
    if (slowState_ != tvtaContinue || !OnSlowDriveTimeOut) return;
    const std::int64_t elapsed = env_.NowMs() - slowStart_;
    if (elapsed <= SlowDriveTimeOut) return;
    TVTimeOutAllow allow = slowState_;
    // Read before the flag is set, so the handler learns of an earlier question and not of this
    // one.
    const bool already = g_slowDriveNotified;
    g_slowDriveNotified = true;
    ++ownerEvent_;
    OnSlowDriveTimeOut(this, static_cast<int>(elapsed), already, folder, allow);
    --ownerEvent_;
    slowState_ = allow;
    // The clock restarts after the handler returns: the time the user took to answer is not
    // counted, and the next question needs another full timeout.
    if (allow == tvtaContinue) slowStart_ = env_.NowMs();
}

// A path that no entry of drives_ holds counts as not remote.
bool TTreeViewFolders::OnNetworkDrive(const std::string& path) const {
    const TreeDrive* d = DriveHolding(drives_, path);
    return d && d->kind == TreeDriveKind::Remote;
}

// ---- Listing ----

void TTreeViewFolders::AddNetworkNodes(TTreeNode* node) {
    // A server node is told by its non-zero data, the name length stored further down; the network
    // root and the refresh entry are ruled out first.
    const bool server = !IsNetworkRoot(node) && node->Data() != 0 && !IsRefreshEntry(node);
    const std::string serverName = server ? NodeFolderText(node) : std::string();
    ++changeOff_;
    ++expansionOff_;
    bool go = true;
    if (OnNetworkContinue) OnNetworkContinue("*START*", go);
    std::vector<core::NetworkTreeRow> rows;
    std::vector<os::MountEntry> mounts;
    // Without a Mounts hook the call below gets nullptr instead of an empty list, which keeps "no
    // table" apart from "nothing mounted".
    if (env_.Mounts) mounts = env_.Mounts();
    core::FillNetworkFolders(
        kImageServer, kImageFolderClosed, {}, nullptr, &rows, nullptr,
        [this](const std::string& folder, bool& cont) {
            if (OnNetworkContinue) OnNetworkContinue(folder, cont);
        },
        env_.Mounts ? &mounts : nullptr);
    go = true;
    if (OnNetworkContinue) OnNetworkContinue("*STOP*", go);
    // The old children are deleted after the enumeration has finished, so they stay in place while
    // the OnNetworkContinue calls run.
    BeginUpdate();
    node->DeleteChildren();
    if (!server) {
        TTreeNode* refresh = AddChild(node, kRefreshEntryText);
        refresh->SetData(kRefreshEntryData);
        SetNodeImage(refresh, kImageRefresh);
    }
    TTreeNode* current = nullptr;
    bool inServer = false;
    for (const core::NetworkTreeRow& row : rows) {
        if (row.level == 0) {
            // Compares the name part of the row, not its whole text: for serverName "nas" a row
            // with nameLength 3 and text starting "nas" matches, one named "nas2" with nameLength
            // 4 does not.
            inServer = row.text.compare(0, static_cast<std::size_t>(row.nameLength), serverName) == 0 &&
                       static_cast<std::size_t>(row.nameLength) == serverName.size();
            if (server) continue;
            current = AddChild(node, row.text);
            current->SetData(row.nameLength);
            SetNodeImage(current, kImageServer);
            continue;
        }
        // Relies on each server row coming before its shares. When a single server is filled,
        // shares of other servers are skipped; otherwise they go under the server added last.
        TTreeNode* parent = server ? (inServer ? node : nullptr) : current;
        if (!parent) continue;
        TTreeNode* share = AddChild(parent, row.text);
        // Shares get their expand mark without being probed, so listing the network does not open
        // each of them.
        share->SetHasChildren(true);
        SetNodeImage(share, kImageFolderClosed);
    }
    node->SetHasChildren(IsNetworkRoot(node) || node->Count() > 0);
    EndUpdate();
    --expansionOff_;
    --changeOff_;
}

// Lists the sub-folders first, then probes each one for a first sub-folder to decide its expand
// mark. New children are appended; the network and abort paths are the ones that clear the node.
// An abort during the work leaves the node empty but expandable, so it can be listed again later.
void TTreeViewFolders::AddNodes(TTreeNode* node, const std::string& path) {
    if (!node) return;
    if (path.find(kNetworkFolderText) != std::string::npos || IsNetworkTreeNode(node)) {
        AddNetworkNodes(node);
        return;
    }
    const bool isRoot = node->Level() == 0;
    // An abort still in force stops the work before the disk is touched. A root is reset to
    // unchecked; a deeper node stays as it is.
    if (slowState_ == tvtaAbort) {
        if (isRoot) {
            node->DeleteChildren();
            node->SetHasChildren(true);
            SetNodeImage(node, kImageFolderUnchecked);
        }
        return;
    }
    const std::string folder = os::WithSlash(path);
    const bool network = OnNetworkDrive(folder);
    TForm* form = ParentForm();
    const auto listed = ListSubFolders(folder, {.sortMode = sortMode_, .step = [&](int count) {
                                                    // The listing runs inside this call, so the form is
                                                    // repainted by hand at every 50th count; returning
                                                    // false ends the listing.
                                                    if (count % 50 == 0 && form && form->isVisible())
                                                        form->repaint();
                                                    SlowDriveCheck(folder);
                                                    return slowState_ != tvtaAbort;
                                                }});
    if (auto it = driveRoots_.find(node); isRoot && it != driveRoots_.end()) {
        const int image = node->StateIndex();
        const bool known = DriveHolding(drives_, folder) != nullptr;
        // The picture changes when the listing and drives_ agree: folders on a known drive turn an
        // empty picture into the filled one, no folders on an unknown drive do the reverse. A
        // known drive without folders keeps its picture.
        if (!listed.empty() && known) {
            if (image == kImageNetworkEmpty) SetNodeImage(node, kImageNetwork);
            if (image == kImageFixedEmpty) SetNodeImage(node, kImageFixed);
        } else if (listed.empty() && !known) {
            if (image == kImageNetwork) SetNodeImage(node, kImageNetworkEmpty);
            if (image == kImageFixed) SetNodeImage(node, kImageFixedEmpty);
        }
    }
    if (slowState_ == tvtaAbort) {
        node->DeleteChildren();
        node->SetHasChildren(true);
        return;
    }
    // The drive was found ready above; only a child that is a mount point of its own is asked again.
    std::set<std::string> mountPoints;
    for (const os::MountEntry& m : os::ReadMountTable()) mountPoints.insert(m.mountPoint);
    BeginUpdate();
    for (const ListedFolder& f : listed) {
        const bool checkDrive = mountPoints.count(f.path) > 0;
        TTreeNode* child = AddChild(node, os::NameOf(f.path));
        child->SetSortValue(f.date);
        SetFolderImage(child, kImageFolderClosed);
        const std::string sub = f.path + "/";
        // After one slow probe the network children get the quick probe. Its "none" is not taken
        // as proof: the expand mark stays and the unchecked picture shows the doubt.
        if (network && slowFound_ && SlowDriveQuick) {
            const bool any =
                !ListSubFolders(
                     sub, {.quick = true, .firstOnly = true, .sortMode = sortMode_, .checkDrive = checkDrive})
                     .empty();
            child->SetHasChildren(true);
            if (!any) SetFolderImage(child, kImageFolderUnchecked);
        } else {
            const std::int64_t t0 = env_.NowMs();
            child->SetHasChildren(
                !ListSubFolders(sub, {.firstOnly = true, .sortMode = sortMode_, .checkDrive = checkDrive})
                     .empty());
            // The first probe over 4000 ms sets slowFound_, so OnSlowDrive is not raised again
            // while the flag stands, and later children on a network drive can take the quick
            // branch.
            if (env_.NowMs() - t0 > 4000 && !slowFound_) {
                slowFound_ = true;
                if (OnSlowDrive) {
                    ++ownerEvent_;
                    OnSlowDrive(this, sub);
                    --ownerEvent_;
                }
            }
        }
        // Checked after each child; a single long probe is not interrupted by it. The abort path
        // must call EndUpdate itself to balance BeginUpdate.
        SlowDriveCheck(folder);
        if (slowState_ == tvtaAbort) {
            node->DeleteChildren();
            node->SetHasChildren(true);
            EndUpdate();
            return;
        }
    }
    EndUpdate();
    if (node->Count() == 0) {
        node->SetHasChildren(false);
        // Replaces the unchecked picture an earlier quick probe may have left, now that the folder
        // has really been listed.
        if (!isRoot && network) SetFolderImage(node, kImageFolderClosed);
    } else if (!isRoot) {
        SetFolderImage(node, kImageFolderClosed);
    }
}

}  // namespace browser
