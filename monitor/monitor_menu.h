// monitor_menu.h — the questions behind the monitor's tray menu: leaving the monitor (mnuExit),
// switching shortcut fixing (mnuNoSC) and auto-loading at login (mnuAutoLoad). The window calls
// these from its menu items; the effects on the monitor go through MonitorSlots.
#pragma once

class TForm;

namespace monitor {

class MonitorRun;

// The short text of the question before the monitoring stops (the Exit of the classes from 2000
// on, and the drive list's Stop).
inline constexpr const char* kStopMonitoringText =
    "If you stop the monitoring of renamed or moved files, then K7 - Tolvaro won't be able to update its "
    "database, thumbnail cache or favorites information. It also won't be able to correct broken SHORTCUTs "
    "caused by the renaming or moving of the target files.";

// Brings a running viewer forward, then asks "Should stay running..." (on the classes before 2000
// only while the viewer runs with shortcut updates waiting); true unless the user keeps the
// monitor running.
bool ConfirmExitMonitor();
// mnuExit: after the confirmation the monitor ends through its termination check.
void ExitMonitorFromMenu(MonitorRun& run);
// mnuNoSC: "Monitor disabled..."; writes MonitorSCState and sets or clears the auto-fix.
void ChooseShortcutFixing();
// mnuAutoLoad: "Monitor Auto-Loading..."; SetMonitorAL with the monitor window (off removes the
// autostart entry and makes every running monitor quit, this one included).
void ChooseAutoLoading(TForm* monitorWindow);

}  // namespace monitor
