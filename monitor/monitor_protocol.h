// monitor_protocol.h — how viewers and the monitor talk: the "MonitorZarnell" command table, the
// drive query (asker and reply text), the broadcast to every running copy, the instance tests
// and the start of a wanted monitor.
//
// The drive reply after the tag holds each watched root ending in "/", field-escaped, one per
// line ("\n"), sorted. A path counts as watched when it lies below one of the roots, compared
// exactly (paths keep their spelling here).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/base/shared_requests.h"
#include "platform/vcl/base/message_numbers.h"

namespace monitor {

// wParam of "MonitorZarnell".
inline constexpr WPARAM kCommandQuit = 1;
inline constexpr WPARAM kCommandShortcutJournal = 2;
inline constexpr WPARAM kCommandAutoFix = 3;
inline constexpr WPARAM kCommandMonitorOptions = 4;  // the main window's broadcast; no effect here
inline constexpr WPARAM kCommandPing = core::kSharedPing;
inline constexpr WPARAM kCommandDrives = core::kSharedRequest;
// The monitor's private "show the window" message, which a second start with "/SHOW" posts to
// the running monitor.
inline constexpr UINT kShowMonitorMessage = WM_USER + 5;

// The registered number of "MonitorZarnell".
UINT MonitorMessage();

// What the monitor does with one message taken from its socket.
enum class MonitorAction {
    None,          // not "MonitorZarnell", or a command without effect
    Quit,          // command 1: the termination check, then the end
    LoadMemo,      // command 2 on the classes before 2000 (ignored on later ones)
    AutoFixOn,     // command 3, lParam 1
    AutoFixOff,    // command 3, lParam 2
    SignalFlag,    // command 96: raise the asker's flag
    AnswerDrives,  // command 69: flush, then the drive reply
};
MonitorAction DecodeMonitorCommand(UINT msg, WPARAM wParam, LPARAM lParam, UINT monitorMessage,
                                   bool before2000);

// The reply text for the roots (each made to end in "/", escaped, sorted, one per line).
std::string FormatDriveReply(std::vector<std::string> roots);
// The roots of a reply (unescaped); empty lines are skipped.
std::vector<std::string> ParseDriveReply(const std::string& reply);
// True when `path` lies below (or is) one of the roots.
bool PathIsBelowRoots(const std::string& path, const std::vector<std::string>& roots);

// Posts the message to every copy of this user that listens at a socket of the runtime folder
// (the viewer, the monitor, and any other listening window); answers how many got it.
int PostToAllInstances(UINT msg, WPARAM wParam, LPARAM lParam);

// The drive query: true when the monitor runs, raises its flag within 5 s, replies within 3 s,
// and every path lies below a root of its reply (no paths: true once the flag came).
bool AskMonitorWatchesDrives(const std::vector<std::string>& paths,
                             const core::SharedRequestTiming& timing = {});
// The same for a rename or move (both paths) or for one item (second empty).
bool AskMonitorWatchesDrives(const std::string& first, const std::string& second,
                             const core::SharedRequestTiming& timing = {});

// The paths a drive query asks about: both paths of every rename entry (kind 0, change_entries.h)
// of `items` that has both; without such entries `first` and `second` (when not empty).
std::vector<std::string> PathsToAskAbout(const std::vector<std::string>& items, const std::string& first,
                                         const std::string& second);
// The drive query for those paths.
bool AskMonitorWatchesDrives(const std::vector<std::string>& items, const std::string& first,
                             const std::string& second, const core::SharedRequestTiming& timing = {});

// Whether the monitor runs ("TolvaroMonitor" held or its window listens); with activate the
// running monitor comes forward.
bool IsMonitorLoaded(bool activate);
// The same for the viewer ("VexorZarnellMutex", TFZarnell1), always bringing it forward.
bool IsQXLoaded();

// What CheckForAutoLoad needs of the system; empty members take the real ones.
struct AutoLoadServices {
    std::function<bool(bool activate)> isMonitorLoaded;
    std::function<bool()> runningFromRemovableMedia;
    // Starts the program with the arguments, never through a shell; true when it started.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startProgram;
    // Reads and empties the shortcut journal (nobody will fix those shortcuts). Empty: nothing.
    std::function<void()> emptyShortcutJournal;
    std::string programPath;  // the running executable when empty
};
AutoLoadServices SetAutoLoadServices(AutoLoadServices services);

// Makes sure a wanted monitor runs: started with "/MonitorManualLoad" (and "/Show"), after the
// "Monitor not running..." message unless silent; never from removable media.
void CheckForAutoLoad(bool silent, bool show);

}  // namespace monitor
