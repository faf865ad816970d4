// run_modes.h — how a start of zarnell chooses its run mode: the switch table (each switch
// compared with a whole parameter, never as a prefix) and the choice of mode, as pure functions
// of the parameter list and a few facts. The driver (start_up.h) carries the plan out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/files/program_version.h"

namespace app {

// The parameters of a command line (without the program path) read against the switch table.
struct CommandSwitches {
    bool monitor = false;         // "/MONITOR" or "/MONITORMANUALLOAD", any parameter, any case
    bool manualLoad = false;      // "/MONITORMANUALLOAD"
    bool show = false;            // "/SHOW" (only in monitor mode)
    bool uninstall = false;       // "/UNINSTALL"
    bool uninstallForce = false;  // "/UNINSTALLFORCE"
    bool autorun = false;         // the first parameter is "/autorun" (any case) and a second is given
    std::string autorunFile;      // that second parameter
};

CommandSwitches ParseSwitches(const std::vector<std::string>& parameters);
// The flags of the monitor switches; true when either monitor switch occurs.
bool ParseMonitorSwitches(const std::vector<std::string>& parameters, bool& showFlag, bool& manualFlag);
bool HasUninstallSwitch(const std::vector<std::string>& parameters);
bool HasUninstallForceSwitch(const std::vector<std::string>& parameters);

// What the driver knows about the run before it chooses.
struct StartFacts {
    int windowsClass = 5;         // GetWindowsVersionClass()
    bool removableStart = false;  // IsRunningFromRemovableMedia()
    bool copyRunning = false;     // FindAndActivateInstance("TFZarnell1", …)
};

enum class RunMode {
    Monitor,           // monitor mode (lock "TolvaroMonitor", then RunMonitorMode)
    Uninstall,         // RunUninstall("K7-Tolvaro")
    UninstallForce,    // ScheduleDatabaseDeletion(true)
    Autorun,           // the file opened as a document, then the end
    CdAlreadyRunning,  // no parameters, a copy runs, started from a CD: the CD message
    AskSecondCopy,     // no parameters, a copy runs: the second-copy question
    HandOver,          // parameters and a copy runs: the hand-over to it
    Viewer,            // this copy becomes the viewer
};
const char* RunModeName(RunMode mode);

struct StartPlan {
    CommandSwitches switches;
    std::vector<std::string> parameters;  // as given: handed over, or read by the main window
    bool tryVistaRelaunch = false;        // class 7: set the compatibility layer, relaunch once
    bool putInStartUp = false;            // classes 4 to 7 without a monitor switch
    RunMode mode = RunMode::Viewer;
};

// The mode for the facts, in the order of the start: monitor, uninstall, uninstall-force,
// "/autorun", then by a running copy.
struct RunModeArgs {
    CommandSwitches switches;
    bool hasParameters = false;
    bool removableStart = false;  // started from removable media
    bool copyRunning = false;     // another copy runs
};
RunMode ChooseRunMode(const RunModeArgs& args);
inline RunMode ChooseRunMode(const CommandSwitches& switches, bool hasParameters, bool removableStart,
                             bool copyRunning) {
    return ChooseRunMode({.switches = switches,
                          .hasParameters = hasParameters,
                          .removableStart = removableStart,
                          .copyRunning = copyRunning});
}
StartPlan PlanStart(const std::vector<std::string>& parameters, const StartFacts& facts);

// The installed copy a copy run from a CD should start instead: `installedPath` when this copy
// lies on a CD, the installed file exists, both have a version and the installed one is not
// older; else nothing.
struct InstalledCopyFacts {
    bool programOnCd = false;
    std::string installedPath;  // GetProgramExePath()
    bool installedExists = false;
    std::optional<core::ProgramVersion> installedVersion;
    std::optional<core::ProgramVersion> ownVersion;
};
std::string ChooseInstalledCopy(const InstalledCopyFacts& facts);

}  // namespace app
