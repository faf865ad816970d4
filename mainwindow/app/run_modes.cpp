// run_modes.cpp — the switch table and the choice of the run mode.
#include "mainwindow/app/run_modes.h"

#include "platform/vcl/base/sysutils.h"

namespace app {

namespace {

// Turns the parameter list into switches, and the switches plus a few facts into one run mode.
// PlanStart is the full path: it parses first, then lets ChooseRunMode pick by a fixed precedence.
// ChooseInstalledCopy is a separate decision that PlanStart does not use. The functions keep no
// state, so the same input gives the same plan.
bool AnyParameterIs(const std::vector<std::string>& parameters, const char* upperSwitch) {
    for (const std::string& p : parameters)
        if (UpperCase(p) == upperSwitch) return true;
    return false;
}

}  // namespace

// Both flags are cleared first, so the caller's old values never survive. Order does not matter
// and other parameters are ignored. "/SHOW" alone sets showFlag but still returns false.
bool ParseMonitorSwitches(const std::vector<std::string>& parameters, bool& showFlag, bool& manualFlag) {
    showFlag = manualFlag = false;
    bool monitor = false;
    for (const std::string& p : parameters) {
        const std::string u = UpperCase(p);
        if (u == "/MONITORMANUALLOAD")
            manualFlag = monitor = true;
        else if (u == "/MONITOR")
            monitor = true;
        else if (u == "/SHOW")
            showFlag = true;
    }
    return monitor;
}

bool HasUninstallSwitch(const std::vector<std::string>& parameters) {
    return AnyParameterIs(parameters, "/UNINSTALL");
}

bool HasUninstallForceSwitch(const std::vector<std::string>& parameters) {
    return AnyParameterIs(parameters, "/UNINSTALLFORCE");
}

CommandSwitches ParseSwitches(const std::vector<std::string>& parameters) {
    CommandSwitches s;
    s.monitor = ParseMonitorSwitches(parameters, s.show, s.manualLoad);
    s.uninstall = HasUninstallSwitch(parameters);
    s.uninstallForce = HasUninstallForceSwitch(parameters);
    // Unlike the other switches this one depends on position: {"/AutoRun", "a.jpg"} sets it,
    // {"a.jpg", "/autorun"} does not. The size test must come before the indexing.
    if (parameters.size() >= 2 && LowerCase(parameters[0]) == "/autorun" && !parameters[1].empty()) {
        s.autorun = true;
        s.autorunFile = parameters[1];
    }
    return s;
}

const char* RunModeName(RunMode mode) {
    switch (mode) {
        case RunMode::Monitor:
            return "Monitor";
        case RunMode::Uninstall:
            return "Uninstall";
        case RunMode::UninstallForce:
            return "UninstallForce";
        case RunMode::Autorun:
            return "Autorun";
        case RunMode::CdAlreadyRunning:
            return "CdAlreadyRunning";
        case RunMode::AskSecondCopy:
            return "AskSecondCopy";
        case RunMode::HandOver:
            return "HandOver";
        case RunMode::Viewer:
            return "Viewer";
    }
    // Only a value outside the enumerators gets here.
    return "?";
}

RunMode ChooseRunMode(const RunModeArgs& a) {
    // The first match wins, so "/UNINSTALL /MONITOR" gives Monitor, and these four modes are
    // chosen even while another copy runs.
    if (a.switches.monitor) return RunMode::Monitor;
    if (a.switches.uninstall) return RunMode::Uninstall;
    if (a.switches.uninstallForce) return RunMode::UninstallForce;
    if (a.switches.autorun) return RunMode::Autorun;
    // Any parameter counts, even a lone "/SHOW", which therefore leads to HandOver when a copy
    // runs.
    if (a.copyRunning && !a.hasParameters)
        return a.removableStart ? RunMode::CdAlreadyRunning : RunMode::AskSecondCopy;
    if (a.copyRunning) return RunMode::HandOver;
    return RunMode::Viewer;
}

StartPlan PlanStart(const std::vector<std::string>& parameters, const StartFacts& facts) {
    StartPlan plan;
    plan.switches = ParseSwitches(parameters);
    plan.parameters = parameters;
    plan.tryVistaRelaunch = facts.windowsClass == 7;
    // Class 7 sets both this and tryVistaRelaunch; class 3 or 8 sets neither.
    plan.putInStartUp = facts.windowsClass >= 4 && facts.windowsClass <= 7 && !plan.switches.monitor;
    plan.mode = ChooseRunMode({.switches = plan.switches,
                               .hasParameters = !parameters.empty(),
                               .removableStart = facts.removableStart,
                               .copyRunning = facts.copyRunning});
    return plan;
}

std::string ChooseInstalledCopy(const InstalledCopyFacts& facts) {
    if (!facts.programOnCd || facts.installedPath.empty() || !facts.installedExists) return {};
    // Both optionals must hold a value before Number() is read below; an unknown version on either
    // side means no installed copy is chosen.
    if (!facts.installedVersion || !facts.ownVersion) return {};
    // Equal numbers also choose the installed copy; an empty string means there is none to start.
    return facts.installedVersion->Number() >= facts.ownVersion->Number() ? facts.installedPath
                                                                          : std::string();
}

}  // namespace app
