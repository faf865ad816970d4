// drive_watchers.cpp — the watchers per root, the drive list and its user control.
#include "monitor/pairing/drive_watchers.h"

#include <algorithm>

#include "core/ui/question_dialog.h"
#include "monitor/monitor_menu.h"
#include "platform/os/path_tools.h"

namespace monitor {

namespace {

// Keeps one item per root with a file watcher and a folder watcher, and feeds what they report
// into the pairing. Items are built by Make, switched on and off by Start and Stop as a pair, and
// found again by their root text. The user, arriving or leaving drives and broken watches all end
// in these same two steps, after which the owner is told that the list changed. An item that
// cannot be watched stays in the list unchecked.
constexpr const char* kProduct = "K7 - Tolvaro";

// Roots are stored and compared in this form, so "/media/a" and "/media/a/" find the same item.
std::string Slashed(const std::string& root) {
    return os::WithSlash(root);
}

bool AskKeepMonitoring(const std::string& root) {
    return core::ShowMultiAsk(
               "Monitoring drive...",
               "If you STOP monitoring drive " + root + ", then " + kProduct +
                   " may not be able to update it's internal components.",
               "You should keep monitoring all drives that can monitor themselves. This is so that when you "
               "move or rename a folder or move or rename a file, K7 - Tolvaro can update it's components:\r"
               "           FAVORITES list\r           DATABASE entries\r           THUMBNAIL caches\r"
               "           RECENTLY BROWSED FOLDERS list\r           HOME FOLDER\r           SHORTCUT "
               "fixing\r"
               "           All displaying thumbnail strips\r\rOf course if you stop monitoring, then you "
               "could "
               "end up with invalid shortcuts not pointing to valid source files. You could also end up with "
               "Orphans in the database. Most of the other components are self fixing.",
               core::mtWarning, 2, "+&Keep Monitoring " + root, "-&Stop Monitoring " + root) == 1;
}

void ShowCannotMonitor(const std::string& root) {
    core::ShowMultiAsk("Cannot monitor drive " + root,
                       "Drive " + root + " can NOT be monitored for renamed or moved files or folders.", {},
                       core::mtWarning, 1, "-&Ok");
}

}  // namespace

TDriveWatchers::TDriveWatchers(TRenamePairing& pairing, DriveWatcherServices services)
    : pairing_(pairing), s_(std::move(services)) {}

// Watchers are stopped while the object is still whole, because their handlers call back into it
// and the pairing.
TDriveWatchers::~TDriveWatchers() {
    for (Item& item : items_) Stop(item);
}

// Appends an unchecked item without starting it. The returned reference holds only until items_
// grows or shrinks again.
TDriveWatchers::Item& TDriveWatchers::Make(const std::string& root) {
    Item item;
    item.root = Slashed(root);
    item.device = s_.deviceOf ? s_.deviceOf(item.root) : 0;
    if (s_.makeWatcher) {
        // Device and root are captured by value, not through the item, because items move when the
        // vector grows or AddToList swaps them. The device is therefore fixed for the life of
        // these watchers.
        const std::uint64_t device = item.device;
        const std::string r = item.root;
        WatcherEvents files;
        files.renamed = [this](const std::string& a, const std::string& b) { pairing_.RenameFile(a, b); };
        files.removed = [this, device](const std::string& p) { pairing_.RemovedFile(p, device); };
        files.added = [this, device](const std::string& p, bool m) { pairing_.AddedFile(p, m, device); };
        files.notify = [this](const std::string& action, const std::string& p) {
            pairing_.Notify(action, p);
        };
        files.error = [this, r] { WatchError(r); };
        // Copying first lets the folder watcher share the notify and error handlers; the three
        // path events are then replaced by their folder versions.
        WatcherEvents folders = files;
        folders.renamed = [this](const std::string& a, const std::string& b) { pairing_.RenameFolder(a, b); };
        folders.removed = [this, device](const std::string& p) { pairing_.RemovedFolder(p, device); };
        folders.added = [this, device](const std::string& p, bool) { pairing_.AddedFolder(p, device); };
        item.files = s_.makeWatcher(WatchKind::File, item.root, std::move(files));
        item.folders = s_.makeWatcher(WatchKind::Folder, item.root, std::move(folders));
    }
    items_.push_back(std::move(item));
    return items_.back();
}

void TDriveWatchers::Init(const std::vector<std::string>& roots) {
    for (const auto& root : roots) {
        // A root given twice is listed once; a second item would report its changes to the pairing
        // twice.
        if (IndexOf(root) >= 0) continue;
        Item& item = Make(root);
        Start(item);
    }
    Changed();
}

int TDriveWatchers::IndexOf(const std::string& root) const {
    const std::string r = Slashed(root);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].root == r) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> TDriveWatchers::WatchedRoots() const {
    std::vector<std::string> roots;
    for (const Item& item : items_)
        if (item.checked) roots.push_back(item.root);
    return roots;
}

void TDriveWatchers::Stop(Item& item) {
    if (item.files) item.files->SetActive(false);
    if (item.folders) item.folders->SetActive(false);
    item.checked = false;
}

bool TDriveWatchers::Start(Item& item) {
    const bool ok =
        item.files && item.folders && item.files->SetActive(true) && item.folders->SetActive(true);
    if (!ok) Stop(item);
    item.checked = ok;
    return ok;
}

void TDriveWatchers::Changed() {
    if (s_.listChanged) s_.listChanged();
}

bool TDriveWatchers::SetWatched(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    Item& item = items_[static_cast<std::size_t>(index)];
    if (!on) {
        Stop(item);
        return true;
    }
    return Start(item);
}

void TDriveWatchers::UserToggled(int index, bool checked) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    Item& item = items_[static_cast<std::size_t>(index)];
    if (!checked && AskKeepMonitoring(item.root)) {
        item.checked = true;  // kept: the watchers never stopped
        Changed();
        return;
    }
    // Stopping a valid item always succeeds, so this message can appear only after a failed start.
    if (!SetWatched(index, checked)) ShowCannotMonitor(item.root);
    Changed();
}

void TDriveWatchers::StartAll() {
    for (Item& item : items_) {
        Start(item);
        // The pause follows each drive, the last one included. A drive that fails to start is not
        // reported here, only left unchecked.
        if (s_.pause) s_.pause();
    }
    Changed();
}

void TDriveWatchers::StopAll() {
    // Only button 2 stops the drives; any other answer leaves everything running.
    if (core::ShowMultiAsk(
            "Should stay running...", kStopMonitoringText,
            "NOTE: There is no reason to STOP monitoring drives for moved or renamed files or "
            "folders, unless you find that there is some conflicts with other running software.",
            core::mtConfirmation, 2, "-&Keep Monitoring All Drives", "+&Stop Monitoring All Drives") != 2)
        return;
    for (Item& item : items_) {
        if (s_.pause) s_.pause();
        Stop(item);
    }
    Changed();
}

// Called from the watcher's own error handler, so the item is stopped but not removed: erasing it
// would destroy the watcher while it is still calling. An unlisted root is ignored.
void TDriveWatchers::WatchError(const std::string& root) {
    const int i = IndexOf(root);
    if (i < 0) return;
    Stop(items_[static_cast<std::size_t>(i)]);
    Changed();
}

void TDriveWatchers::DispatchQueued() {
    for (Item& item : items_) {
        if (item.files) item.files->DispatchQueued();
        if (item.folders) item.folders->DispatchQueued();
    }
}

bool TDriveWatchers::WaitUntilWatching(int timeoutMs) {
    bool ok = true;
    for (Item& item : items_) {
        if (!item.checked) continue;
        // With ok placed last, later drives are still waited for after one has failed. The
        // time-out applies to each wait, not to the whole: three drives at 1000 ms can take up to
        // six seconds.
        ok = item.files->WaitUntilWatching(timeoutMs) && item.folders->WaitUntilWatching(timeoutMs) && ok;
    }
    return ok;
}

void TDriveWatchers::AddToList(const std::vector<std::string>& roots) {
    for (const auto& root : roots) {
        const int i = IndexOf(root);
        // A drive that comes again is watched afresh (its old watches went with its mount) and
        // keeps its place in the list.
        if (i >= 0) Stop(items_[static_cast<std::size_t>(i)]);
        Make(root);
        if (i >= 0) {
            // Make appended the fresh item, so it is swapped into the old place and the old one
            // dropped from the end. With A, B, C and B arriving again, the list goes from A, B, C,
            // new B to A, new B, C, B and then A, new B, C.
            std::swap(items_[static_cast<std::size_t>(i)], items_.back());
            items_.pop_back();
        }
        // Taken only after the swap, since the reference returned by Make would now name the wrong
        // or a removed item.
        Item& item = items_[i >= 0 ? static_cast<std::size_t>(i) : items_.size() - 1];
        Start(item);
        // Called even when the start failed, so an arrived drive is announced whether or not it
        // can be watched.
        if (s_.driveArrived) s_.driveArrived(item.root);
    }
    Changed();
}

// A drive that left is stopped and unchecked but keeps its item, which is how AddToList can give
// it the same place when it returns.
void TDriveWatchers::RemoveFromList(const std::vector<std::string>& roots) {
    for (const auto& root : roots) {
        const int i = IndexOf(root);
        if (i < 0) continue;
        Stop(items_[static_cast<std::size_t>(i)]);
        if (s_.driveRemoved) s_.driveRemoved(items_[static_cast<std::size_t>(i)].root);
    }
    Changed();
}

}  // namespace monitor
