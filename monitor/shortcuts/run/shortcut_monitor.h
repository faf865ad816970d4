// shortcut_monitor.h — the monitor's shortcut keeping for one monitor run: the store, the scan
// thread and its status (the lamps), the roots whose shortcuts are not repaired (LBNoSCDrives with
// the [Monitor] "XP_SkipDrives_" keys; network mounts always), the auto-fix switch, the repair
// cycle every ten seconds (XPUpdateShortCuts), the half-hourly re-check after a stopped scan,
// LoadMemo and the last update at the end.
//
// What it shows and asks goes through ShortcutMonitorPorts, filled by the monitor's windows
// (recording fakes in tests); an empty port does nothing, an empty question answers its first
// button.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monitor/shortcuts/run/shortcut_scan.h"
#include "monitor/shortcuts/shortcut_repair.h"
#include "monitor/shortcuts/shortcut_store.h"

class QTimer;

namespace journal {
class RenameJournals;
}

namespace monitor {

struct ShortcutMonitorPorts {
    // SetFinished: the lamp and LXPStatus for state 0 to 3.
    std::function<void(int state)> setLamp;
    // SCListCount, the status bar, the hourglass.
    std::function<void(const std::string& text)> setCount;
    std::function<void(const std::string& text)> setStatusBar;
    std::function<void(bool busy)> setBusy;
    // The splash TFZarnellMonitor2: shown or hidden, its status (path, progress 0..99).
    std::function<void(bool show)> showSplash;
    std::function<void(const std::string& path, int progress)> splashStatus;
    // The tray: the warning blink on or off, the stop blink, the main icon back.
    std::function<void(bool on)> setWarnBlinking;
    std::function<void()> startStopBlinking;
    std::function<void()> showMainIcon;
    // MemoSC and the rename history of waiting entries (M98Memo) changed.
    std::function<void(const std::vector<std::string>& lines)> fixedHistoryChanged;
    std::function<void(const std::vector<std::string>& lines)> waitingHistoryChanged;
    // The skip flags changed (LBNoSCDrives and UpdateBadList show them again).
    std::function<void()> skipFlagsChanged;
    // CBAutoFix is shown cleared ("Turn Off" of the re-check).
    std::function<void()> autoFixCleared;
    // The removable-drive hint 100: shown over these roots, whether it is still open, closed.
    std::function<void(const std::vector<std::string>& roots)> showRemovableHint;
    std::function<bool()> removableHintOpen;
    std::function<void()> closeRemovableHint;
    // Lets the removable-drive hint (and the monitor's own commands) run for a moment.
    std::function<void(int ms)> pumpHint;
    // The insert-disk question's wait before the drive is tested again.
    std::function<void(int ms)> pause;
    std::function<void(const std::string& name)> playSound;
    // Questions: insert disk (true Fix), the re-check (1 on, 2 remind, 3 off), the refused
    // unchecking of a network root.
    std::function<bool(const std::string& root)> askInsertDisk;
    std::function<int()> askTurnAutoFixBackOn;
    std::function<void(const std::string& root)> refuseNetworkRoot;
};

struct ShortcutMonitorServices {
    // The monitor's roots (ending in "/"), as the drive list has them.
    std::function<std::vector<std::string>()> roots;
    // Whether a root is a network mount (always skipped) or a removable drive, and ready.
    std::function<bool(const std::string& root)> isNetwork;
    std::function<bool(const std::string& root)> isRemovable;
    std::function<bool(const std::string& root)> driveReady;
    // "Tolvaro.ini"'s folder (the skip flags). Empty: the settings folder.
    std::string settingsFolder;
    // The shortcut journal. Empty: journal::Journals().
    journal::RenameJournals* journals = nullptr;
    // A fresh exclusion test for one scan thread. Empty: nothing excluded.
    std::function<std::function<bool(const std::string&)>()> makeExclusionTest;
    // The local DOS date and time now, and as text for MemoSC.
    std::function<std::int32_t()> now;
    std::function<std::string()> nowText;
    // Dispatches the watchers' queued changes and the monitor's commands (during a repair).
    std::function<void()> processImportant;
    // The auto-fix flag used at the end follows the check box.
    std::function<void(bool on)> autoFixAtEndChanged;
    int repairMs = 10000;
    int recheckMs = 1800000;
    int hintWaitMs = 5000;
};

class TShortcutMonitor {
public:
    explicit TShortcutMonitor(ShortcutMonitorServices services, ShortcutMonitorPorts ports = {});
    ~TShortcutMonitor();
    TShortcutMonitor(const TShortcutMonitor&) = delete;
    TShortcutMonitor& operator=(const TShortcutMonitor&) = delete;

    ShortcutMonitorPorts& Ports() { return ports_; }
    TMonShortCuts& Store() { return store_; }

    // Init_XP_Stuff's part: the skip flags read, the store cleared, the first scan (when auto-fix
    // is on), the timers started.
    void Init(bool autoFix);
    int ShortCutsStatus() const;
    void SetFinished(int state);
    bool ScanRunning() const { return thread_ != nullptr; }
    bool ScanFinished() const { return scanFinished_; }

    // The scan: ReadShortCuts(Drives), DoReadShortCuts (everything again), ReReadShortCutsNew (the
    // drives that came), StopThreadFolder (the splash's "Don't Auto-Fix ShortCuts").
    void ReadShortCuts(const std::vector<std::string>& drives);
    void DoReadShortCuts();
    void ReReadShortCutsNew();
    void StopThreadFolder();
    // Waits for a running scan and delivers its end (tests).
    void WaitForScan();

    // The skip flags (LBNoSCDrives): the roots and whether each is skipped; the user's click.
    std::vector<std::pair<std::string, bool>> SkipList() const;
    bool Skipped(const std::string& root) const;
    void ToggleSkip(const std::string& root, bool checked);

    // CBAutoFix's click (also the monitor command 3).
    void SetAutoFix(bool on);
    bool AutoFix() const { return autoFix_; }

    // The watchers: a root came or went; a shortcut file was added.
    void DriveArrived(const std::string& root);
    void DriveRemoved(const std::string& root);
    void ShortcutAdded(const std::string& link);

    // TimerXPSC: with auto-fix off the journal is emptied, otherwise XPUpdateShortCuts.
    void RepairTick();
    // TimerXPSC on or off (the debug page's "Timer SC On"); it runs from Init on.
    void EnableRepairTimer(bool on);
    bool RepairTimerEnabled() const;
    void XPUpdateShortCuts();
    // TimerCheckSCLoaded.
    void RecheckTick();
    // The waiting entries as "RENAMED:" lines (emptied first when clear); true when some wait.
    bool LoadMemo(bool clear);
    // The last update at the end (auto-fix flag set).
    void UpdateAtEnd();

    const std::vector<std::string>& FixedHistory() const { return memoSC_; }
    void ClearFixedHistory();
    const std::vector<std::string>& WaitingHistory() const { return memo98_; }
    void ClearWaitingHistory();

    // The shortcut journal it reads.
    journal::RenameJournals& Journals();

private:
    std::string SettingsFolder() const;
    std::vector<std::string> Roots() const;
    std::string RootOf(const std::string& path) const;
    void ReadSkipFlags();
    void WriteSkipFlag(const std::string& root, bool skip);
    void ThreadOnDone(ShortcutScanResults results);
    void ShowCount();
    RepairServices MakeRepairServices(bool withStatus);

    ShortcutMonitorServices s_;
    ShortcutMonitorPorts ports_;
    TMonShortCuts store_;
    std::unique_ptr<TThreadFolders> thread_;
    std::vector<std::string> drives_;
    std::vector<std::string> newDrives_;
    std::map<std::string, bool> skip_;
    std::vector<std::string> memoSC_;
    std::vector<std::string> memo98_;
    bool autoFix_ = true;
    bool repairTimerOn_ = true;
    bool scanFinished_ = false;
    bool updating_ = false;
    bool rechecking_ = false;
    bool soundPlayed_ = false;
    bool restart_ = false;
    std::vector<std::string> restartDrives_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QTimer> repairTimer_;
    std::unique_ptr<QTimer> recheckTimer_;
};

}  // namespace monitor
