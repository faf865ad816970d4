// monitor_menu.cpp — the tray menu's questions.
#include "monitor/monitor_menu.h"

#include "core/base/windows_version.h"
#include "core/files/rename_monitor_slots.h"
#include "core/ui/question_dialog.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_run.h"
#include "monitor/monitor_settings.h"

namespace monitor {

// Asks the tray menu's questions and carries out the answers: whether to leave the monitor,
// whether to fix shortcuts and whether to load at start-up. Each question goes through
// core::ShowMultiAsk, and the number of the chosen button decides what happens. Leaving goes on to
// MonitorRun::RequestEnd. The other two answers are saved through SetMonitorSC or SetMonitorAL,
// and the shortcut answer is also passed to the running monitor through MonitorSlots.
bool ConfirmExitMonitor() {
    // Called before the version test although only the older branch uses the result: the call also
    // brings a running viewer forward, which is wanted in both cases.
    const bool viewerRuns = IsQXLoaded();
    if (core::IsWin2000OrLater()) {
        return core::ShowMultiAsk("Should stay running...", kStopMonitoringText, {}, core::mtConfirmation, 2,
                                  "+&Exit Monitor", "-&Keep Monitor Running") != 2;
    }
    // Without a running viewer, or with no shortcut updates waiting, the older classes leave
    // without asking.
    if (!viewerRuns || !core::HasPendingShortCutUpdates()) return true;
    return core::ShowMultiAsk(
               "Should stay running...",
               "If you stop the monitor, then any broken SHORTCUTs, caused by the renaming or moving "
               "of files, won't be fixed.",
               "You can exit safely at this time, but the next time you load the K7 - Tolvaro "
               "Monitor, you should Auto-Fix the ShortCuts in need of fixing.",
               core::mtConfirmation, 2, "+&Exit Monitor", "-&Keep Monitor Running") != 2;
}

void ExitMonitorFromMenu(MonitorRun& run) {
    if (ConfirmExitMonitor()) run.RequestEnd();
}

void ChooseShortcutFixing() {
    const int b = core::ShowMultiAsk(
        "Monitor disabled...",
        "By default, this Monitor can auto-fix any ShortCuts that may become broken when you rename or move "
        "files "
        "around.\r\rYou can choose if you want the Monitor to perform ShortCut fixing.",
        {}, core::mtConfirmation, 2, "+&Stop ShortCut Monitoring|Don't try to fix broken ShortCuts",
        "&ShortCut Monitoring|Try to fix broken ShortCuts as they become broken");
    // Only button 1 stops the fixing; any other result counts as on. Button 2, for example, gives
    // stop == false, the stored state kMonitorStateOn and SetAutoFix(true).
    const bool stop = b == 1;
    if (stop)
        core::ShowMultiAsk(
            "Monitor ShortCut Fixing:Turned Off",
            "You can turn the ShortCut fixing feature of the Monitor back on by using the "
            "\"OPTIONS\" main menu item inside of K7 - Tolvaro.",
            "It is suggested that if you don't know what you are doing, then turn the ShortCut "
            "fixing feature back on.",
            core::mtInformation, 1, "-&Ok");
    SetMonitorSC(stop ? core::kMonitorStateOff : core::kMonitorStateOn);
    // The same choice, inverted, goes to the running monitor's auto-fix. The slot is tested first
    // because calling an empty std::function throws.
    if (MonitorSlots.SetAutoFix) MonitorSlots.SetAutoFix(!stop);
}

void ChooseAutoLoading(TForm* monitorWindow) {
    const int b = core::ShowMultiAsk(
        "Monitor Auto-Loading...",
        "By default, this Monitor is loaded during your system start-up. That means that each time you "
        "boot-up "
        "your computer, this Monitor is loaded.\r\rYou can choose if you want the Monitor auto-loaded during "
        "system start-up",
        "NOTE: This Monitor performs 2 functions. 1) Auto-fixing of ShortCuts that may have become broken. "
        "2) "
        "Auto-fixing of various K7 - Tolvaro components including the database used by K7 - Tolvaro.",
        core::mtConfirmation, 2,
        "+&Stop Auto-Loading Monitor|Stop loading the Monitor when your system restarts.",
        "&Auto-Load Monitor|Auto load the Monitor everytime your system restarts");
    if (b == 1) {
        // The notice comes before the setting is written, because switching auto-loading off also
        // makes running monitors quit, this one included.
        core::ShowMultiAsk(
            "Monitor Auto-Load: Turned Off",
            "You can turn the auto-load feature of the Monitor back on by using the \"OPTIONS\" main "
            "menu item inside of K7 - Tolvaro.",
            "It is suggested that if you don't know what you are doing, then turn the auto-load "
            "feature back on.",
            core::mtInformation, 1, "-&Ok");
        SetMonitorAL(core::kMonitorStateOff, monitorWindow);
    } else {
        SetMonitorAL(core::kMonitorStateOn, monitorWindow);
    }
}

}  // namespace monitor
