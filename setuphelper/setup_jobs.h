// setup_jobs.h — the jobs of Fendrow, the setup helper: its parameter file, the autostart
// shortcut of the monitor (made and removed), the uninstall entry and the deletions put off
// until the next start. Every job checks its lines first and does nothing when they are unfit.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace setuphelper {

// The job switches (compared without regard to case).
inline constexpr const char* kMonitorYes = "/MONITOR_YES";
inline constexpr const char* kMonitorNo = "/MONITOR_NO";
inline constexpr const char* kUninstallSet = "/UNINSTALL_SET";
inline constexpr const char* kDeleteAfterReboot = "/DELETE_AFTER_REBOOT";

// The parent key of the uninstall entries, in the current user's copy of the registry store:
// HKEY_LOCAL_MACHINE is read only here, so the entry lives under HKEY_CURRENT_USER, where the
// viewer's hook and uninstall run read it too.
inline constexpr const char* kUninstallKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The first five lines of the parameter file (CR LF or LF ended); missing lines are empty.
// False (all lines empty) when the file cannot be read.
bool ReadParameterFile(const std::string& path, std::array<std::string, 5>& lines);
// Every line of the parameter file (a last line without its line break too).
std::vector<std::string> ReadParameterList(const std::string& path);

// Creates the shortcut `linkPath` to `target` (with one argument text, may be empty, and a
// description); in the autostart folder it becomes a desktop entry. True when it was saved.
bool CreateShellLink(const std::string& target, const std::string& arguments, const std::string& linkPath,
                     const std::string& description);
// The stored target of a shortcut, with every %NAME% that names a set environment variable
// replaced by its value, and its description. False when `link` is no readable shortcut.
bool GetShortcutInfo(const std::string& link, std::string& target, std::string& description);
// The points of the signs that a shortcut starts this program (see the .cpp); two or more
// make it the program's.
int ProgramShortcutScore(const std::string& link, const std::string& programPath);
bool IsProgramShortcut(const std::string& link, const std::string& programPath);

// Points the uninstall entry `keyName` at `programPath` + " " + `switchText` unless its command
// already holds the switch (letter case included), keeping the former command in
// `oldValueName`. Never creates the entry. True when the entry opened.
bool SetUninstallCommand(const std::string& keyName, const std::string& programPath,
                         const std::string& switchText, const std::string& valueName,
                         const std::string& oldValueName);

// Puts the paths on the pending-deletion list that the next start carries out; missing or
// relative paths are skipped. Answers how many were listed.
int DeleteAfterReboot(const std::vector<std::string>& paths);

// Removes from the folder of `shortcutPath` every shortcut that starts `programPath`; the number
// removed.
int RemoveProgramShortcuts(const std::string& shortcutPath, const std::string& programPath);

// What became of a job.
enum class JobResult {
    Done,           // the job ran (it may still have found nothing to do)
    Refused,        // a required line was empty or a path not absolute: nothing was touched
    UnknownSwitch,  // no such job
};
// Runs the job `switchText` with the parameter file `parameterFile`.
JobResult RunJob(const std::string& switchText, const std::string& parameterFile);

}  // namespace setuphelper
