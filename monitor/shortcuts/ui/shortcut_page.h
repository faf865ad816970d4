// shortcut_page.h — the monitor window with its shortcut keeping: the page PMonitorSC (CBAutoFix,
// LBNoSCDrives, the lamps, SCListCount, MemoSC), the splash while shortcuts are found, the
// removable-drive hint, the questions of the repair, and the page P98 of the classes before 2000
// (the waiting entries and the manual auto-fix). It fills the monitor slots of the shortcut store
// while it lives.
#pragma once

#include <memory>

#include "monitor/shortcuts/run/shortcut_monitor.h"
#include "monitor/ui/monitor_window.h"

namespace monitor {

class TFZarnellMonitor2;

class TFZarnellMonitorWithShortcuts : public TFZarnellMonitor {
public:
    TFZarnellMonitorWithShortcuts(TComponent* owner, MonitorRun& run, ShortcutMonitorServices services);
    ~TFZarnellMonitorWithShortcuts() override;

    TShortcutMonitor& Shortcuts() { return *shortcuts_; }
    TFZarnellMonitor2& Splash() { return *splash_; }
    // The lamp and status of a SetFinished state.
    void ShowLamp(int state);
    // LBNoSCDrives as the skip flags are now.
    void ShowSkipList();
    // B98Update and the P98 page's "Cancel Fixing ShortCuts".
    void AutoFixFromPage98();
    void CancelFixingFromPage98();
    // "Show SC": asks for a drive and lists its stored shortcuts in Memo1.
    void ShowShortcutsOfDrive();

private:
    void BindPorts();
    void BindControls();

    std::unique_ptr<TFZarnellMonitor2> splash_;
    std::unique_ptr<TShortcutMonitor> shortcuts_;
};

// The monitor run mode with its window and its shortcut keeping.
int RunMonitorWithShortcuts(bool manualLoad, bool showWindow, const ShortcutMonitorServices& services);

}  // namespace monitor
