// shortcut_monitor.cpp — the monitor's shortcut keeping: scan, skip flags, auto-fix and repair.
#include "monitor/shortcuts/run/shortcut_monitor.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "core/settings/settings_store.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/monitor_settings.h"
#include "monitor/shortcuts/shortcut_status.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/sysutils.h"

namespace monitor {

// Keeps a store of shortcuts and their targets in step with the drives, and repairs links from the
// rename journal. A scan hands its results to ThreadOnDone, which fills the store; a timer runs
// XPUpdateShortCuts, which works only while the status is ready. Drives that come when no scan can
// start wait in newDrives_. Init has to run first, since it reads the skip flags and creates the
// timers. Some ports let events run in the middle of a step, so the repair and the re-check each
// hold a flag against re-entry.
TShortcutMonitor::TShortcutMonitor(ShortcutMonitorServices services, ShortcutMonitorPorts ports)
    : s_(std::move(services)), ports_(std::move(ports)), context_(std::make_unique<QObject>()) {}

// Members are destroyed in reverse order of declaration, so without the explicit reset context_
// and skip_ would be gone before thread_, whose callbacks use this object.
TShortcutMonitor::~TShortcutMonitor() {
    // A running scan is told to stop and waited for; its end is not delivered any more.
    thread_.reset();
}

journal::RenameJournals& TShortcutMonitor::Journals() {
    return s_.journals ? *s_.journals : journal::Journals();
}

std::string TShortcutMonitor::SettingsFolder() const {
    return s_.settingsFolder.empty() ? os::SettingsFolder() : s_.settingsFolder;
}

std::vector<std::string> TShortcutMonitor::Roots() const {
    return s_.roots ? s_.roots() : std::vector<std::string>{};
}

std::string TShortcutMonitor::RootOf(const std::string& path) const {
    return RootHolding(Roots(), path);
}

// The skip flags are read before the scan because ReadShortCuts builds its skip text from them.
void TShortcutMonitor::Init(bool autoFix) {
    autoFix_ = autoFix;
    ReadSkipFlags();
    store_.Clear();
    drives_ = Roots();
    newDrives_.clear();
    if (autoFix_)
        ReadShortCuts(drives_);
    else
        SetFinished(kScOff);
    repairTimer_ = std::make_unique<QTimer>();
    QObject::connect(repairTimer_.get(), &QTimer::timeout, context_.get(), [this] { RepairTick(); });
    // An EnableRepairTimer(false) made before Init was only remembered in this flag; it takes
    // effect here.
    if (repairTimerOn_) repairTimer_->start(s_.repairMs);
    recheckTimer_ = std::make_unique<QTimer>();
    QObject::connect(recheckTimer_.get(), &QTimer::timeout, context_.get(), [this] { RecheckTick(); });
    recheckTimer_->start(s_.recheckMs);
}

// Worked out afresh on each call. A scan told to stop still counts as running until ThreadOnDone
// has let go of thread_.
int TShortcutMonitor::ShortCutsStatus() const {
    return monitor::ShortCutsStatus(
        {.autoFix = autoFix_, .scanRunning = thread_ != nullptr, .scanFinished = scanFinished_});
}

// Only passes a state to the lamp. ShortCutsStatus does not read it back, so setting the lamp does
// not change what the repair or the re-check decides.
void TShortcutMonitor::SetFinished(int state) {
    if (ports_.setLamp) ports_.setLamp(state);
}

void TShortcutMonitor::ShowCount() {
    if (ports_.setCount) ports_.setCount(std::to_string(store_.Count()));
}

// ---- The scan ----

void TShortcutMonitor::ReadShortCuts(const std::vector<std::string>& drives) {
    // Cleared before anything else, so a new scan does not inherit the finished state of the one
    // before; ThreadOnDone sets it again only after a complete scan.
    scanFinished_ = false;
    if (!drives.empty() && ports_.showSplash) ports_.showSplash(true);
    if (thread_ && thread_->Stopping()) {
        // A scan told to stop has not ended yet: the new scan starts once it has.
        restart_ = true;
        restartDrives_ = drives;
    } else if (!thread_) {
        std::vector<std::string> skipped;
        for (const auto& [root, skip] : skip_)
            if (skip) skipped.push_back(root);
        ShortcutScanRequest request;
        request.drives = drives;
        request.skipText = SkipText(skipped);
        // The test is made anew for each scan thread, so two scans in a row do not share one.
        if (s_.makeExclusionTest) request.excluded = s_.makeExclusionTest();
        request.driveReady = s_.driveReady;
        thread_ = std::make_unique<TThreadFolders>(
            std::move(request),
            [this](const std::string& path, int count) {
                if (ports_.splashStatus) ports_.splashStatus(path, ScanProgress(count));
                if (ports_.setCount) ports_.setCount(ScanCountText(count, path));
            },
            [this](ShortcutScanResults results) { ThreadOnDone(std::move(results)); });
    }
    SetFinished(kScScanning);
}

void TShortcutMonitor::ThreadOnDone(ShortcutScanResults results) {
    if (ports_.showSplash) ports_.showSplash(false);
    if (results.finished) {
        SetFinished(kScReady);
        scanFinished_ = true;
        for (std::size_t i = 0; i < results.links.size(); ++i) {
            const std::string& link = results.links[i];
            // The flags are checked again on delivery: a root ticked as skipped while the scan was
            // running must not bring its links back into the store.
            if (Skipped(RootOf(link))) continue;
            // A link without a target is stored under the kNotThere marker instead of an empty
            // text; Fix_SCNOTTHERE is called on the store before the journal is applied.
            const std::string& target =
                results.targets[i].empty() ? std::string(kNotThere) : results.targets[i];
            store_.AddReplace(link, target, results.dates[i]);
        }
        ShowCount();
    } else {
        SetFinished(kScCancelled);
    }
    // The thread has sent its last report: it ends now.
    std::unique_ptr<TThreadFolders> ended = std::move(thread_);
    ended.reset();
    // A requested restart goes before the queued drives and returns, so newDrives_ stays as it is
    // and is looked at when the restarted scan ends. With auto-fix switched off meanwhile, the
    // request is dropped.
    if (restart_) {
        restart_ = false;
        if (autoFix_) ReadShortCuts(std::vector<std::string>(restartDrives_));
        return;
    }
    // After a cancelled scan the queued drives stay in newDrives_. After a finished one they are
    // scanned from the event loop, once this handler has returned; context_ as receiver drops the
    // call if the monitor is destroyed first.
    if (results.finished && !newDrives_.empty()) {
        drives_ = newDrives_;
        newDrives_.clear();
        // WM_USER+4: the drives that came meanwhile are scanned next.
        QTimer::singleShot(0, context_.get(), [this] { ReadShortCuts(drives_); });
    }
}

// The queue of new drives is emptied because Roots() is read afresh and the scan covers the whole
// list.
void TShortcutMonitor::DoReadShortCuts() {
    drives_ = Roots();
    newDrives_.clear();
    store_.Clear();
    ReadShortCuts(drives_);
}

// The store is not cleared here, unlike in DoReadShortCuts: the results for the new drives are
// added to what earlier scans found.
void TShortcutMonitor::ReReadShortCutsNew() {
    drives_ = newDrives_;
    newDrives_.clear();
    ReadShortCuts(drives_);
    ShowCount();
}

// Only asks the scan to stop and returns at once; thread_ stays set until the end is delivered.
// Clearing restart_ also cancels a scan that was to follow.
void TShortcutMonitor::StopThreadFolder() {
    restart_ = false;
    if (thread_) thread_->Stop();
}

// Waiting alone is not enough, since thread_ becomes null only when the end is delivered through
// the event loop. A scan restarted by that delivery sets thread_ again and is waited for too; 2000
// rounds are the limit.
void TShortcutMonitor::WaitForScan() {
    for (int i = 0; thread_ && i < 2000; ++i) {
        thread_->Wait();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents();
    }
}

// ---- Skip flags ----

void TShortcutMonitor::ReadSkipFlags() {
    skip_.clear();
    for (const auto& root : Roots()) {
        bool skip = false;
        core::IniReadBool(SettingsFolder(), kMonitorSection, SkipDriveKey(root), skip);
        // A network root is skipped whatever the settings say; the stored flag itself is not
        // rewritten here.
        if (s_.isNetwork && s_.isNetwork(root)) skip = true;
        skip_[root] = skip;
    }
}

void TShortcutMonitor::WriteSkipFlag(const std::string& root, bool skip) {
    core::IniWriteBool(SettingsFolder(), kMonitorSection, SkipDriveKey(root), skip);
}

std::vector<std::pair<std::string, bool>> TShortcutMonitor::SkipList() const {
    std::vector<std::pair<std::string, bool>> list;
    for (const auto& root : Roots()) list.emplace_back(root, Skipped(root));
    return list;
}

// A path under no known root is not skipped. A root without a flag yet is judged by the network
// test alone, without reading the settings.
bool TShortcutMonitor::Skipped(const std::string& root) const {
    if (root.empty()) return false;
    const auto it = skip_.find(root);
    if (it != skip_.end()) return it->second;
    return s_.isNetwork && s_.isNetwork(root);
}

// Checked means skipped. Checking takes the root's shortcuts out of the store at once; unchecking
// needs a scan to bring them back, so the root is queued and scanned now only if the status is
// ready. Otherwise it waits, for example until ThreadOnDone finds it after a running scan.
void TShortcutMonitor::ToggleSkip(const std::string& root, bool checked) {
    if (root.empty()) return;
    // Unchecking a network root is refused: the flag is set and saved as true, and the port is
    // told so that the user can be informed.
    if (!checked && s_.isNetwork && s_.isNetwork(root)) {
        skip_[root] = true;
        WriteSkipFlag(root, true);
        if (ports_.refuseNetworkRoot) ports_.refuseNetworkRoot(root);
    } else {
        skip_[root] = checked;
        WriteSkipFlag(root, checked);
        if (checked) {
            store_.RemoveAll(root, Roots());
        } else {
            if (std::find(newDrives_.begin(), newDrives_.end(), root) == newDrives_.end())
                newDrives_.push_back(root);
            if (ShortCutsStatus() == kScReady) ReReadShortCutsNew();
        }
    }
    ShowCount();
    if (ports_.skipFlagsChanged) ports_.skipFlagsChanged();
}

// ---- Auto-fix and the watchers ----

void TShortcutMonitor::SetAutoFix(bool on) {
    if (on == autoFix_) return;
    autoFix_ = on;
    if (s_.autoFixAtEndChanged) s_.autoFixAtEndChanged(on);
    if (on) {
        // A finished scan stays valid while auto-fix is off, so switching it on again scans only
        // the drives queued meanwhile, or nothing. Without a finished scan everything is read
        // again.
        if (scanFinished_) {
            if (!newDrives_.empty())
                ReReadShortCutsNew();
            else
                SetFinished(kScReady);
        } else {
            DoReadShortCuts();
        }
        if (ports_.showMainIcon) ports_.showMainIcon();
    } else {
        SetFinished(kScOff);
        if (ports_.startStopBlinking) ports_.startStopBlinking();
        StopThreadFolder();
    }
}

// The root's old entries go first, as the scan will read them anew. The saved flag is read only
// for a root not yet in skip_, so a choice made during this run is kept when a drive comes back.
void TShortcutMonitor::DriveArrived(const std::string& root) {
    store_.RemoveAll(root, Roots());
    if (!skip_.count(root)) {
        bool skip = false;
        core::IniReadBool(SettingsFolder(), kMonitorSection, SkipDriveKey(root), skip);
        skip_[root] = skip || (s_.isNetwork && s_.isNetwork(root));
    }
    if (std::find(newDrives_.begin(), newDrives_.end(), root) == newDrives_.end()) newDrives_.push_back(root);
    if (ShortCutsStatus() == kScReady) ReReadShortCutsNew();
    if (ports_.skipFlagsChanged) ports_.skipFlagsChanged();
}

// The skip flag stays in skip_, ready for the drive's return.
void TShortcutMonitor::DriveRemoved(const std::string& root) {
    store_.RemoveAll(root, Roots());
    ShowCount();
}

void TShortcutMonitor::ShortcutAdded(const std::string& link) {
    if (Skipped(RootOf(link))) return;
    std::string target;
    std::int32_t date = 0;
    GetLInkInfo(link, target, date);
    store_.AddReplace(link, target, date);
}

// ---- The repair cycle ----

RepairServices TShortcutMonitor::MakeRepairServices(bool withStatus) {
    RepairServices r;
    r.driveOf = [this](const std::string& link) { return RootOf(link); };
    r.driveReady = [this](const std::string& root) {
        if (root.empty()) return true;
        return s_.driveReady ? s_.driveReady(root) : true;
    };
    r.askInsertDisk = [this](const std::string& root) {
        return ports_.askInsertDisk ? ports_.askInsertDisk(root) : true;
    };
    r.wait = [this](int ms) {
        if (ports_.pause) ports_.pause(ms);
    };
    if (withStatus)
        r.status = [this](const std::string&, int) {
            // DisplayStatus: the watchers' changes and the monitor's commands go on meanwhile,
            // and an open removable-drive hint stays alive.
            if (s_.processImportant) s_.processImportant();
            if (ports_.removableHintOpen && ports_.removableHintOpen() && ports_.pumpHint) ports_.pumpHint(0);
        };
    return r;
}

void TShortcutMonitor::RepairTick() {
    if (!autoFix_) {
        // Nobody repairs these entries.
        std::vector<std::string> lines;
        Journals().ReadShortCutJournal(true, lines);
        return;
    }
    // Stopped for the length of the repair, so no tick arrives while it lets events run, and the
    // next one comes a full interval after the end.
    repairTimer_->stop();
    XPUpdateShortCuts();
    // The repair lets events run: the timer may have been switched off meanwhile.
    if (repairTimerOn_) repairTimer_->start(s_.repairMs);
}

void TShortcutMonitor::EnableRepairTimer(bool on) {
    repairTimerOn_ = on;
    if (!repairTimer_) return;  // Init starts it when it is on
    if (on)
        repairTimer_->start(s_.repairMs);
    else
        repairTimer_->stop();
}

bool TShortcutMonitor::RepairTimerEnabled() const {
    return repairTimer_ ? repairTimer_->isActive() : repairTimerOn_;
}

// When the status is not ready, the entries are left in the journal for a later tick. The
// updating_ flag turns away a second call made from events that run during the repair.
void TShortcutMonitor::XPUpdateShortCuts() {
    if (updating_ || ShortCutsStatus() != kScReady || !Journals().HasPendingShortCutUpdates()) return;
    updating_ = true;
    if (ports_.setBusy) ports_.setBusy(true);
    if (ports_.setStatusBar) ports_.setStatusBar("Updating ShortCuts...");
    std::vector<std::string> lines;
    bool read = false;
    std::vector<std::string> changed;
    try {
        store_.Fix_SCNOTTHERE();
        read = Journals().ReadShortCutJournal(true, lines) == journal::JournalStatus::Done;
        if (read && !lines.empty()) {
            // The store takes the renames before its lists are copied out, so both passes below
            // work on the renamed entries.
            store_.RenameShortCuts(lines);
            const std::int32_t now = s_.now ? s_.now() : DateTimeToFileDate(Now());
            ShortcutLists lists;
            store_.GetLists(lists);
            // The first pass serves to learn which links would change, so that the hint for
            // removable drives can be shown before the real pass. Both passes get the same lines
            // and the same time.
            const RepairResult dry =
                FixShortcutsFromJournal(lists, false, true, lines, now, MakeRepairServices(false));
            std::vector<std::string> removable;
            for (const auto& link : dry.changed) {
                const std::string root = RootOf(link);
                // Each removable root is listed once: three changed links on two such drives give
                // two entries.
                if (!root.empty() && s_.isRemovable && s_.isRemovable(root) &&
                    std::find(removable.begin(), removable.end(), root) == removable.end())
                    removable.push_back(root);
            }
            if (!removable.empty()) {
                if (ports_.showRemovableHint) ports_.showRemovableHint(removable);
                if (ports_.playSound) ports_.playSound(soundPlayed_ ? "ShortCutsB" : "ShortCutsA");
                soundPlayed_ = true;
                if (ports_.pumpHint) ports_.pumpHint(s_.hintWaitMs);
            }
            // Read again because events may have run while the hint was shown, and a drive or
            // shortcut may have come or gone in the store since the first pass.
            store_.GetLists(lists);
            const RepairResult real =
                FixShortcutsFromJournal(lists, true, true, lines, now, MakeRepairServices(true));
            lists.dates = real.outDates;
            store_.SetLists(lists);
            changed = real.changed;
        }
    } catch (...) {
        // The cycle failed: its entries go back into the shortcut journal for the next one (an
        // entry already applied does not apply again, the repaired link's date being newer).
        if (read && !lines.empty()) Journals().WriteShortCutJournal(true, lines);
        ShortcutLists none;
        store_.SetLists(none);  // no entry stays marked processing
        changed.clear();
    }
    // From here on the steps run after success and failure alike, so the busy state, the status
    // bar and the hint are put back in both cases. The history grows only when links were changed.
    if (ports_.setWarnBlinking) ports_.setWarnBlinking(false);
    if (ports_.showMainIcon) ports_.showMainIcon();
    if (!changed.empty()) {
        AddFixedLines(memoSC_, changed, s_.nowText ? s_.nowText() : DateTimeToStr(Now()));
        if (ports_.fixedHistoryChanged) ports_.fixedHistoryChanged(memoSC_);
    }
    if (ports_.setBusy) ports_.setBusy(false);
    if (ports_.setStatusBar) ports_.setStatusBar("Ready...");
    if (ports_.closeRemovableHint) ports_.closeRemovableHint();
    updating_ = false;
}

// Asks only after a cancelled scan with auto-fix still on. The timer keeps running during the
// question, so the flag prevents a second one on top. Answer 1, also the default without a port,
// scans everything again; an answer other than 1 or 3 changes nothing, and a later tick asks
// again.
void TShortcutMonitor::RecheckTick() {
    if (rechecking_ || !autoFix_ || ShortCutsStatus() != kScCancelled) return;
    rechecking_ = true;
    const int answer = ports_.askTurnAutoFixBackOn ? ports_.askTurnAutoFixBackOn() : 1;
    if (answer == 1) {
        DoReadShortCuts();
    } else if (answer == 3) {
        SetAutoFix(false);
        if (ports_.autoFixCleared) ports_.autoFixCleared();
    }
    rechecking_ = false;
}

// Reads the journal without emptying it, so the repair still finds the entries. Without clear the
// lines are appended to those already shown. The result and the blinking depend on this reading
// alone, not on older lines in memo98_.
bool TShortcutMonitor::LoadMemo(bool clear) {
    if (ports_.setBusy) ports_.setBusy(true);
    std::vector<std::string> lines;
    Journals().ReadShortCutJournal(false, lines);
    if (clear) memo98_.clear();
    const auto renamed = RenamedLines(lines);
    memo98_.insert(memo98_.end(), renamed.begin(), renamed.end());
    if (ports_.waitingHistoryChanged) ports_.waitingHistoryChanged(memo98_);
    const bool waiting = !renamed.empty();
    if (ports_.setWarnBlinking) ports_.setWarnBlinking(waiting);
    if (!waiting && ports_.showMainIcon) ports_.showMainIcon();
    if (ports_.setBusy) ports_.setBusy(false);
    return waiting;
}

// Brings only the store up to date: the journal is read without being emptied and no repair pass
// runs. The renames have to be applied before FlushPending.
void TShortcutMonitor::UpdateAtEnd() {
    StopThreadFolder();
    store_.Fix_SCNOTTHERE();
    std::vector<std::string> lines;
    Journals().ReadShortCutJournal(false, lines);
    store_.RenameShortCuts(lines);
    store_.FlushPending();
}

void TShortcutMonitor::ClearFixedHistory() {
    memoSC_.clear();
    if (ports_.fixedHistoryChanged) ports_.fixedHistoryChanged(memoSC_);
}

void TShortcutMonitor::ClearWaitingHistory() {
    memo98_.clear();
    if (ports_.waitingHistoryChanged) ports_.waitingHistoryChanged(memo98_);
}

}  // namespace monitor
