// rename_monitor_slots.h — the operations of the rename monitor that the program body and the
// main window call: named slots that the monitor fills at start-up. An empty slot gives the
// default stated beside it. The monitor's own report of the program's file changes is the
// NotifyRenamedItemsHook of file_operation_hooks.h. Tests fill the slots with recording fakes.
#pragma once

#include <functional>
#include <string>

class TForm;

namespace core {

// The [Monitor] states of "Tolvaro.ini": 1 on, 2 off.
inline constexpr int kMonitorStateOn = 1;
inline constexpr int kMonitorStateOff = 2;

struct RenameMonitorServices {
    // Creates the monitor's autostart entry when it is missing; exitRequested is set when the
    // user chose to end so that a compatibility setting takes effect. Empty slot: nothing.
    std::function<void(TForm* owner, bool& exitRequested)> PutInStartUp;
    // Whether shortcut updates wait in the monitor's shortcut list. Empty slot: false.
    std::function<bool()> HasPendingShortCutUpdates;
    // Starts the monitor when its settings want it and it does not run. Empty slot: nothing.
    std::function<void(bool atStart, bool startNow)> CheckForAutoLoad;
    // Applies the rename journal to this copy's lists (at most once per 10 s unless forced).
    std::function<void(bool force)> CheckPendingRenames;
    // Whether the monitor runs (bringForward: bring it to the front too). Empty slot: whether a
    // monitor of this user listens at its socket.
    std::function<bool(bool bringForward)> IsMonitorLoaded;
    // The shortcut auto-fix and auto-loading states ([Monitor] MonitorSCState and
    // MonitorAutoLoadState). Empty slots: nothing is written; the state reads as off.
    std::function<int()> GetMonitorSC;
    std::function<void(int state)> SetMonitorSC;
    std::function<void(int state, TForm* owner)> SetMonitorAL;
    // Monitor mode: makes TFZarnellMonitor the main form (shown with showWindow, manual-load flag
    // from "/MONITORMANUALLOAD") and runs the message loop; answers the exit code. Empty slot:
    // says on standard error that the monitor is not built yet and answers 0.
    std::function<int(bool manualLoad, bool showWindow)> RunMonitorMode;
};
extern RenameMonitorServices RenameMonitorHooks;

inline constexpr const char* kMonitorNotBuiltText = "K7 - Tolvaro: the rename monitor is not built yet.";

// The calls, each through its slot or with the slot's default.
void PutInStartUp(TForm* owner, bool& exitRequested);
bool HasPendingShortCutUpdates();
void CheckForAutoLoad(bool atStart, bool startNow);
void CheckPendingRenames(bool force);
bool IsMonitorLoaded(bool bringForward);
int GetMonitorSC();
void SetMonitorSC(int state);
void SetMonitorAL(int state, TForm* owner);
int RunMonitorMode(bool manualLoad, bool showWindow);

}  // namespace core
