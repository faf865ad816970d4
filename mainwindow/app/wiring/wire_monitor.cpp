// wire_monitor.cpp — the rename monitor's part of the wiring: its settings, autostart entry,
// instance test, start of a wanted monitor, the monitor run mode, and the rename journal with the
// road that carries renames to every store keyed by path go into the program's slots. The
// watchers, the shortcut keeping and the monitor's windows fill their slots while monitor mode
// runs; they stay empty with the reasons noted here, as do the stores of the rename road whose
// owners are not built yet.
#include "core/files/file_operation_hooks.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/first_run.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "monitor/journal/rename_road.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_settings.h"
#include "monitor/shortcuts/ui/shortcut_page.h"
#include "monitor/ui/monitor_window.h"

namespace app {

void WireMonitor(TProgram& program) {
    const std::string programPath = program.ProgramPath();
    monitor::MonitorSettingsServices settings;
    settings.programPath = programPath;
    monitor::SetMonitorSettingsServices(std::move(settings));
    monitor::AutoLoadServices autoLoad;
    autoLoad.programPath = programPath;
    // Nobody will repair the shortcuts of the journal: it is emptied.
    autoLoad.emptyShortcutJournal = [] {
        std::vector<std::string> lines;
        journal::Journals().ReadShortCutJournal(true, lines);
    };
    monitor::SetAutoLoadServices(std::move(autoLoad));

    auto& rm = core::RenameMonitorHooks;
    rm.PutInStartUp = [](TForm* owner, bool& exitRequested) { monitor::PutInStartUp(owner, exitRequested); };
    rm.CheckForAutoLoad = [](bool silent, bool show) { monitor::CheckForAutoLoad(silent, show); };
    rm.IsMonitorLoaded = [](bool bringForward) { return monitor::IsMonitorLoaded(bringForward); };
    rm.GetMonitorSC = [] { return monitor::GetMonitorSC(); };
    rm.SetMonitorSC = [](int state) { monitor::SetMonitorSC(state); };
    rm.SetMonitorAL = [](int state, TForm* owner) { monitor::SetMonitorAL(state, owner); };
    rm.RunMonitorMode = [](bool manualLoad, bool showWindow) {
        // The drives are watched for the whole run; the slots of the watching live as long.
        monitor::TMonitorWatching watching(MonitorWatchingServices());
        watching.Start();
        return monitor::RunMonitorWithShortcuts(manualLoad, showWindow, MonitorShortcutServices());
    };

    core::UninstallServices uninstall = core::SetUninstallServices({});
    uninstall.deleteMonitorShortcut = [] {
        bool quit = false;
        monitor::DeleteFromStartUp(nullptr, quit);
    };
    core::SetUninstallServices(std::move(uninstall));

    // The rename journal: the program's own reports, the viewer's checks and the monitor's apply.
    core::NotifyRenamedItemsHook = [](int mode, int kind, const std::vector<std::string>& list,
                                      const std::string& newName, const std::string& oldName) {
        journal::NotifyRenamedItems(mode, kind, list, oldName, newName);
    };
    core::ResetRenameNotifierHook = [] { journal::ResetRenameNotifier(); };
    rm.HasPendingShortCutUpdates = [] { return journal::HasPendingShortCutUpdates(); };
    rm.CheckPendingRenames = [](bool force) { journal::CheckPendingRenames(force); };
    monitor::MonitorSlots.UpdateQX = [] { return journal::UpdateQX(); };
    WireRenameRoad(program);
    constexpr const char* kWatchers = "filled by the monitor's drive watchers while monitor mode runs";
    for (const char* slot :
         {"MonitorSlots.ProcessImportantRenameMessages", "MonitorSlots.FlushData",
          "MonitorSlots.WatchedRoots", "MonitorSlots.DriveList", "MonitorSlots.ToggleDrive",
          "MonitorSlots.StartAllDrives", "MonitorSlots.StopAllDrives", "MonitorSlots.HistoryLines",
          "MonitorSlots.ClearHistory", "MonitorSlots.RaiseWatcherChange", "MonitorSlots.AddToList",
          "MonitorSlots.RemoveFromList", "MonitorSlots.MemoryList", "MonitorSlots.EnableWatchTimer",
          "MonitorSlots.SkippedRoots"})
        NoteEmptySlot(slot, kWatchers);
    constexpr const char* kShortcuts =
        "filled by the monitor window's shortcut keeping (TFZarnellMonitorWithShortcuts) while monitor mode "
        "runs";
    for (const char* slot :
         {"MonitorSlots.SetAutoFix", "MonitorSlots.LoadMemo", "MonitorSlots.UpdateShortcutsAtEnd",
          "MonitorSlots.ShowCountdown", "MonitorSlots.ShortcutsSkipped", "MonitorSlots.ShortcutDriveArrived",
          "MonitorSlots.ShortcutDriveRemoved", "MonitorSlots.ShortcutAdded"})
        NoteEmptySlot(slot, kShortcuts);
    constexpr const char* kWindow = "filled by the monitor window TFZarnellMonitor while monitor mode runs";
    for (const char* slot :
         {"MonitorSlots.ShowWindow", "MonitorSlots.RemoveTrayIcon", "MonitorSlots.ActivateWindow",
          "MonitorSlots.DrivesChanged", "MonitorSlots.HistoryChanged"})
        NoteEmptySlot(slot, kWindow);
}

void UnwireMonitor(TProgram&) {
    UnwireRenameRoad();
    core::NotifyRenamedItemsHook = nullptr;
    core::ResetRenameNotifierHook = nullptr;
    core::RenameMonitorHooks = {};
    monitor::MonitorSlots = {};
    monitor::SetMonitorSettingsServices({});
    monitor::SetAutoLoadServices({});
}

}  // namespace app
