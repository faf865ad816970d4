// rename_monitor_slots.cpp — the rename monitor's slots and their defaults.
#include "core/files/rename_monitor_slots.h"

#include <cstdio>

#include "core/base/shared_requests.h"

namespace core {

// The table of slots behind the functions below. Each tests its slot before calling it, so all can
// be used while the table is empty.
RenameMonitorServices RenameMonitorHooks;

void PutInStartUp(TForm* owner, bool& exitRequested) {
    // Cleared first, so an empty slot never requests an exit.
    exitRequested = false;
    if (RenameMonitorHooks.PutInStartUp) RenameMonitorHooks.PutInStartUp(owner, exitRequested);
}

// An empty slot means nothing is pending.
bool HasPendingShortCutUpdates() {
    return RenameMonitorHooks.HasPendingShortCutUpdates && RenameMonitorHooks.HasPendingShortCutUpdates();
}

void CheckForAutoLoad(bool atStart, bool startNow) {
    if (RenameMonitorHooks.CheckForAutoLoad) RenameMonitorHooks.CheckForAutoLoad(atStart, startNow);
}

void CheckPendingRenames(bool force) {
    if (RenameMonitorHooks.CheckPendingRenames) RenameMonitorHooks.CheckPendingRenames(force);
}

// Without a slot, the monitor counts as loaded when an instance listens on its shared socket; an
// empty path means no. `bringForward` has no effect in that case.
bool IsMonitorLoaded(bool bringForward) {
    if (RenameMonitorHooks.IsMonitorLoaded) return RenameMonitorHooks.IsMonitorLoaded(bringForward);
    const std::string socket = SharedSocketPath(kMonitorWindowClass);
    return !socket.empty() && InstanceListens(socket);
}

// Reports the off state when no slot is set.
int GetMonitorSC() {
    return RenameMonitorHooks.GetMonitorSC ? RenameMonitorHooks.GetMonitorSC() : kMonitorStateOff;
}

void SetMonitorSC(int state) {
    if (RenameMonitorHooks.SetMonitorSC) RenameMonitorHooks.SetMonitorSC(state);
}

void SetMonitorAL(int state, TForm* owner) {
    if (RenameMonitorHooks.SetMonitorAL) RenameMonitorHooks.SetMonitorAL(state, owner);
}

// Without a slot it only prints the notice to stderr and returns 0.
int RunMonitorMode(bool manualLoad, bool showWindow) {
    if (RenameMonitorHooks.RunMonitorMode) return RenameMonitorHooks.RunMonitorMode(manualLoad, showWindow);
    std::fprintf(stderr, "%s\n", kMonitorNotBuiltText);
    return 0;
}

}  // namespace core
