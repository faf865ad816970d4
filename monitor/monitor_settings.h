// monitor_settings.h — the monitor's two user settings in section [Monitor] of "Tolvaro.ini"
// (shortcut auto-fix and loading at login) and the monitor's autostart entry.
//
// The entry is the desktop entry "Tolvaro Monitor for Renamed & Moved files" in the autostart
// folder ($XDG_CONFIG_HOME/autostart/), which runs this program with "/Monitor". On the Vista
// class the entry is made and removed by the setup helper Fendrow; on the classes 2000 to Server
// 2003 by this program itself. Every outside effect goes through MonitorSettingsServices, so tests
// put recorders there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms/messages.h"

class TForm;

namespace monitor {

inline constexpr const char* kMonitorSection = "Monitor";
inline constexpr const char* kMonitorSCKey = "MonitorSCState";
inline constexpr const char* kMonitorAutoLoadKey = "MonitorAutoLoadState";
inline constexpr const char* kStartupShortcutName = "Tolvaro Monitor for Renamed & Moved files.LNK";
inline constexpr const char* kStartupArguments = "/Monitor";
inline constexpr const char* kStartupDescription =
    "This program monitors files and folders that are renamed or moved so that K7 - Tolvaro can make the "
    "appropriate updates to its internal database and thumbnails cache etc...";
inline constexpr const char* kHelperDisplayName = "Fendrow.exe";
inline constexpr const char* kAddToStartUpFunction = "<Add Monitor to StartUp>";
inline constexpr const char* kDeleteFromStartUpFunction = "<Delete Monitor from StartUp>";

// What the settings and the autostart entry need from the rest of the program.
struct MonitorSettingsServices {
    // The folder of "Tolvaro.ini"; os::SettingsFolder() when empty.
    std::string settingsFolder;
    // This program's executable (the entry's target); the running executable when empty.
    std::string programPath;
    // Runs Fendrow with the switch and the parameter lines and waits; answers its exit code, or
    // -1 with errorCode (an errno) and errorText when it could not be started. Empty: the real
    // helper in the program folder.
    std::function<int(const std::string& jobSwitch, const std::vector<std::string>& lines, int& errorCode,
                      std::string& errorText)>
        runHelper;
    // "MonitorZarnell" with a command to every running copy of this user (HWND_BROADCAST). Empty:
    // PostToAllInstances.
    std::function<void(WPARAM command)> broadcast;
    // Closes the window that asked (the user chose to leave after a privilege error). Empty:
    // WM_CLOSE is posted to it.
    std::function<void(TForm* form)> closeForm;
    // The help on the monitor, shown modally from the "Adding Monitor to StartUp..." message.
    // Empty: ShowHelpTip(true, "Monitor").
    std::function<void()> showMonitorHelp;
    // Whether the start folder lies on a CD (no entry is made then). Empty: the start folder's drive.
    std::function<bool()> startFolderOnCD;
};
// Replaces the services; returns the previous ones.
MonitorSettingsServices SetMonitorSettingsServices(MonitorSettingsServices services);

// [Monitor] "MonitorSCState": 1 on, 2 off; missing or 0 reads 2.
int GetMonitorSC();
void SetMonitorSC(int value);
// [Monitor] "MonitorAutoLoadState": missing or 0 reads 1 on the classes 2000 and later, 2 before.
int GetMonitorAL();
// Writes the value; on the classes 2000 and later 1 also calls PutInStartUp and 2 DeleteFromStartUp.
void SetMonitorAL(int value, TForm* form);

// The shortcut path of the entry: the autostart folder + kStartupShortcutName.
std::string MonitorStartupShortcut();
// The entry's file as it lies on disk (the ".desktop" file standing for the shortcut path).
std::string MonitorStartupEntryFile();
bool MonitorStartupEntryExists();
// The parameter lines for Fendrow's "/MONITOR_YES" (add) or "/MONITOR_NO" (remove).
std::vector<std::string> MonitorHelperLines(bool add);

// Makes the entry unless auto-loading is off, the class is before 2000, the entry exists or the
// start folder is on a CD. quitRequested is set when the user chose to leave after a privilege
// error and no form was given.
void PutInStartUp(TForm* form, bool& quitRequested);
// Removes the entry (directly, or through Fendrow on the Vista class when it exists), then tells
// every running monitor to quit.
void DeleteFromStartUp(TForm* form, bool& quitRequested);

// The message for a helper that could not be started: errorCode is an errno; ENOENT gives
// "couldn't be located", every other code the general message with the system's text. (The
// elevation errors of the Vista class have no counterpart here.)
void ReportHelperError(int errorCode, const std::string& errorText, const std::string& functionName,
                       TForm* form, bool& quitRequested);

}  // namespace monitor
