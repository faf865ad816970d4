// wire_monitor.cpp — the rename monitor's part of the wiring. The monitor is not part of this
// build yet: its slots stay empty and keep the defaults stated in rename_monitor_slots.h
// (RunMonitorMode says on standard error that the monitor is not built yet). When it comes, its
// install call goes here and the notes below go.
#include "core/files/file_operation_hooks.h"
#include "core/files/rename_monitor_slots.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"

namespace app {

void WireMonitor(TProgram&) {
    constexpr const char* kReason = "filled by the rename monitor";
    for (const char* slot :
         {"NotifyRenamedItemsHook", "ResetRenameNotifierHook", "RenameMonitorHooks.PutInStartUp",
          "RenameMonitorHooks.HasPendingShortCutUpdates", "RenameMonitorHooks.CheckForAutoLoad",
          "RenameMonitorHooks.CheckPendingRenames", "RenameMonitorHooks.IsMonitorLoaded",
          "RenameMonitorHooks.GetMonitorSC", "RenameMonitorHooks.SetMonitorSC",
          "RenameMonitorHooks.SetMonitorAL", "RenameMonitorHooks.RunMonitorMode"})
        NoteEmptySlot(slot, kReason);
}

void UnwireMonitor(TProgram&) {
    core::NotifyRenamedItemsHook = nullptr;
    core::ResetRenameNotifierHook = nullptr;
    core::RenameMonitorHooks = {};
}

}  // namespace app
