// start_up.h — the driver of a start: it wires the program, then carries out the plan of
// run_modes.h step by step (Vista relaunch, uninstall hook, autostart entry, monitor mode,
// uninstall runs, "/autorun", a running copy, an installed copy, the viewer). What touches the
// world outside the process comes through StartServices, so tests can replace it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/base/shared_requests.h"
#include "mainwindow/app/hand_over.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/run_modes.h"

namespace app {

struct StartServices {
    // SetVistaElevationLayer.
    std::function<bool(const std::string& programPath)> setVistaLayer;
    // Starts a program with an argument list in a working folder (never through a shell);
    // true when it started.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder)>
        startProgram;
    // Opens a file as a document with the desktop's program (QDesktopServices::openUrl).
    std::function<bool(const std::string& file)> openDocument;
    // IsRunningFromRemovableMedia.
    std::function<bool()> removableStart;
    // PreferInstalledCopy.
    std::function<std::string(const std::string& programPath)> preferInstalledCopy;
    // The hand-over's waits.
    core::SharedRequestTiming handOverTiming;
    // The viewer step; RunViewer.
    std::function<int(TProgram& program, const StartPlan& plan)> runViewer;
};
// The real ones.
StartServices DefaultStartServices();

struct StartResult {
    int exitCode = 0;
    RunMode mode = RunMode::Viewer;
    bool relaunched = false;     // the Vista relaunch started a new copy
    bool installedCopy = false;  // an installed copy was started instead
    bool secondCopy = false;     // the user chose to run beside the running copy
    bool viewerRan = false;
    HandOverResult handOver = HandOverResult::HandedOver;
};

// Runs the start of `program` to its end. Every road releases what it took.
StartResult RunStart(TProgram& program, const StartServices& services);

// The viewer: the main window TFZarnell1, the button bar TFZarnell2 and the message loop.
// Runs until the main window closes.
int RunViewer(TProgram& program, const StartPlan& plan);

// The current user's compatibility layer "ELEVATECREATEPROCESS" for the program path, in the
// registry store: true only when it was just written and reads back equal; any failure false.
inline constexpr const char* kAppCompatLayersKey =
    "\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";
inline constexpr const char* kElevateLayer = "ELEVATECREATEPROCESS";
bool SetVistaElevationLayer(const std::string& programPath);

// The installed copy that a copy on a CD should start instead (see ChooseInstalledCopy).
std::string PreferInstalledCopy(const std::string& programPath);

// The second-copy question's texts, exactly.
std::string SecondCopyLongText();
inline constexpr const char* kCdRunningCaption = "K7 - Tolvaro already running...";
inline constexpr const char* kCdRunningText =
    "Since another copy of K7 - Tolvaro is already running, K7 - Tolvaro will not start running another copy "
    "from the CD-ROM.";

}  // namespace app
