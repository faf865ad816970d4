// first_run.h — the hook in the uninstall entry that makes the system's uninstall run this
// program first ("/UnInStAlL"), that uninstall run (the product's uninstaller, then the removal
// of associations, the monitor's autostart entry and, on request, the program's data), and the
// setup helper Fendrow: its parameter file and how it is started and waited for.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {

inline constexpr const char* kUninstallEntryName = "K7-Tolvaro";
inline constexpr const char* kUninstallSwitch = "/UnInStAlL";
inline constexpr const char* kUninstallCommandValue = "UnInstallString";
inline constexpr const char* kUninstallOldCommandValue = "UnInstallStringOld";

// The uninstall entry's key. It lives in the current user's copy of the registry store
// (HKEY_LOCAL_MACHINE is read only here); the hook, the uninstall run and the helper all use
// this same copy.
std::string UninstallEntryKey(const std::string& entryName);

// Starts `programPath` with `parameters` (no shell: a program and an argument list) in the
// folder of `displayName` when that exists, else the temporary folder, and waits for it while
// the application's messages are processed. Answers its exit code, or -1 when it could not be
// started (errorCode and errorText then say why; unless quiet, the user is told).
int RunProgramAndWait(const std::string& displayName, const std::string& programPath,
                      const std::vector<std::string>& parameters, int& errorCode, std::string& errorText,
                      bool quiet);

// The setup helper: "fendrow" in the program folder.
std::string SetupHelperProgram();
// Writes the helper's parameter file (one line each, CR LF) as a new file made exclusively in
// this run's private temporary folder; its path, or empty when it could not be written.
std::string WriteHelperParameterFile(const std::vector<std::string>& lines);
// Writes the parameter file, runs the helper with `jobSwitch` and that file quietly and waits
// for it; the file is removed afterwards. The helper's exit code, -1 when it did not run.
int RunSetupHelper(const std::string& jobSwitch, const std::vector<std::string>& lines);

// What the uninstall needs of other parts of the program; unset hooks do nothing.
struct UninstallServices {
    std::function<void()> removeFileAssociations;
    std::function<void()> deleteMonitorShortcut;
    // The notes database files with their backup sets and backup folders.
    std::function<std::vector<std::string>()> databaseFiles;
    // The thumbnail cache files.
    std::function<std::vector<std::string>()> thumbnailCacheFiles;
};
// Installs the hooks (the main window does at start-up); answers the previous ones.
UninstallServices SetUninstallServices(UninstallServices services);

// Puts the switch into the entry's command unless it is there. On the class that needs the
// helper the user is told and the helper does it; else it is done here. True when the entry
// was changed here.
bool RegisterUninstallHook(const std::string& entryName);

// Removes the associations (and with removeMonitorShortcut the monitor's autostart entry) and
// puts the database and thumbnail cache files on the list of deletions at the next start.
void ScheduleDatabaseDeletion(bool removeMonitorShortcut);

// The product's uninstaller in the entry's old command: the text up to and including ".EXE"
// (found as ".EXE -F" in any case) and its arguments (blank-separated; double quotes group).
// Nothing when the command holds no ".EXE -F".
struct UninstallerCommand {
    std::string program;
    std::vector<std::string> arguments;
};
std::optional<UninstallerCommand> SplitUninstallerCommand(const std::string& oldCommand);

// The run the system's uninstall command starts. True when it went through (also when nothing
// was left to do).
bool RunUninstall(const std::string& entryName);

}  // namespace core
