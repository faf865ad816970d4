// first_run.cpp — the uninstall hook, the uninstall run and the start of the setup helper.
#include "core/settings/first_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <utility>

#include "core/base/program_globals.h"
#include "core/base/start_values.h"
#include "core/base/windows_version.h"
#include "core/ui/question_dialog.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/pending_deletions.h"
#include "platform/os/processes.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/registry.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace core {

namespace {

constexpr const char* kUninstallCaption = "Uninstall of K7 - Tolvaro";
constexpr const char* kCRCR = "\r\r";

UninstallServices& Services() {
    static UninstallServices services;
    return services;
}

std::string ProgramFullPath() {
    return ExeFolder + "zarnell";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The folder where the helper's parameter file goes: this run's private temporary folder. A
// folder that is not ours alone (another user could put a file at the name first) is refused.
std::string PrivateTempFolder() {
    std::string folder = TempFolder.empty() ? GetTempFolder() : TempFolder;
    folder = os::WithSlash(folder);
    struct stat st {};
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return {};
    return folder;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Blank-separated words; a double-quoted stretch is one word without its quotes.
std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inQuotes = false, inWord = false;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

void ScheduleFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    if (IsVistaOrLater()) {
        RunSetupHelper("/DELETE_AFTER_REBOOT", files);
    } else {
        // Listed only, as the helper does: another copy of the viewer may still hold the
        // database, and the user is told the files go at the next start.
        os::SchedulePendingDeletions(files, false);
    }
}

}  // namespace

std::string UninstallEntryKey(const std::string& entryName) {
    return "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entryName;
}

int RunProgramAndWait(const std::string& displayName, const std::string& programPath,
                      const std::vector<std::string>& parameters, int& errorCode, std::string& errorText,
                      bool quiet) {
    errorCode = 0;
    os::ProcessOptions options;
    const std::string displayFolder = os::ParentOf(displayName);
    options.workingFolder = displayName.find('/') != std::string::npos && os::DirectoryExists(displayFolder)
                                ? displayFolder
                                : (TempFolder.empty() ? GetTempFolder() : TempFolder);
    options.whileWaiting = [] { Application->ProcessMessages(); };
    const os::ProcessResult r = os::RunProgramAndWait(programPath, parameters, options);
    if (!r.started) {
        errorCode = r.errorCode;
        errorText = r.errorText;
        if (!quiet)
            AskMessageDlg(errorText + kCRCR + "The program " + displayName + " couldn't run." + kCRCR +
                              "The command line is:" + programPath,
                          mtError, mbOK);
        return -1;
    }
    return r.exitCode;
}

std::string SetupHelperProgram() {
    return ExeFolder + "fendrow";
}

std::string WriteHelperParameterFile(const std::vector<std::string>& lines) {
    const std::string folder = PrivateTempFolder();
    if (folder.empty()) return {};
    std::string name = folder + "Fendrow-XXXXXX.txt";
    const int fd = ::mkstemps(name.data(), 4);  // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) return {};
    os::UniqueFd file(fd);
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(file.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::unlink(name.c_str());
            return {};
        }
        done += static_cast<std::size_t>(n);
    }
    return name;
}

int RunSetupHelper(const std::string& jobSwitch, const std::vector<std::string>& lines) {
    const std::string file = WriteHelperParameterFile(lines);
    if (file.empty()) return -1;  // no parameter file: the helper is not started
    int code = 0;
    std::string text;
    const int result =
        RunProgramAndWait(SetupHelperProgram(), SetupHelperProgram(), {jobSwitch, file}, code, text, true);
    ::unlink(file.c_str());
    return result;
}

UninstallServices SetUninstallServices(UninstallServices services) {
    return std::exchange(Services(), std::move(services));
}

bool RegisterUninstallHook(const std::string& entryName) {
    const std::string key = UninstallEntryKey(entryName);
    try {
        TRegistry reg(KEY_READ);
        reg.RootKey = HKEY_CURRENT_USER;
        if (reg.OpenKeyReadOnly(key) && Contains(reg.ReadString(kUninstallCommandValue), kUninstallSwitch))
            return false;
    } catch (...) {
        // An unreadable entry counts as not registered, so it is written below.
    }
    if (IsVistaOrLater()) {
        ShowMultiAsk("First time program run...",
                     std::string("This is the first time you have run K7 - Tolvaro.") + kCRCR +
                         "There is some final installation code that needs to run for Windows Vista systems. "
                         "When prompted to allow the Fendrow program to run, click to run the program so "
                         "that it can finish the installation.",
                     {}, mtInformation, 1, "-&Ok");
        RunSetupHelper("/UNINSTALL_SET", {ProgramFullPath(), entryName, kUninstallSwitch,
                                          kUninstallCommandValue, kUninstallOldCommandValue});
        return false;
    }
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKey(key, false)) return false;
        const std::string current = reg.ReadString(kUninstallCommandValue);
        if (!Contains(current, kUninstallSwitch)) {
            reg.WriteString(kUninstallCommandValue, ProgramFullPath() + " " + kUninstallSwitch);
            reg.WriteString(kUninstallOldCommandValue, current);
        }
        reg.CloseKey();
        return true;
    } catch (...) {
        // A store that cannot be written is reported as false.
        return false;
    }
}

void ScheduleDatabaseDeletion(bool removeMonitorShortcut) {
    try {
        const UninstallServices& s = Services();
        if (s.removeFileAssociations) s.removeFileAssociations();
        if (removeMonitorShortcut && s.deleteMonitorShortcut) s.deleteMonitorShortcut();
        std::vector<std::string> files;
        if (s.databaseFiles) files = s.databaseFiles();
        if (s.thumbnailCacheFiles)
            for (auto& f : s.thumbnailCacheFiles()) files.push_back(std::move(f));
        ScheduleFiles(files);
    } catch (...) {
        // Failures are swallowed: the uninstall goes on.
    }
}

std::optional<UninstallerCommand> SplitUninstallerCommand(const std::string& oldCommand) {
    const auto pos = os::AsciiUpper(oldCommand).find(".EXE -F");
    if (pos == std::string::npos) return std::nullopt;
    UninstallerCommand command;
    command.program = oldCommand.substr(0, pos + 4);
    // A program path written in double quotes loses them.
    if (command.program.size() >= 2 && command.program.front() == '"') command.program.erase(0, 1);
    command.arguments = SplitArguments(oldCommand.substr(pos + 4));
    return command;
}

bool RunUninstall(const std::string& entryName) {
    std::string oldCommand;
    try {
        TRegistry reg(KEY_READ);
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKeyReadOnly(UninstallEntryKey(entryName))) return false;
        reg.ReadString(kUninstallCommandValue);
        oldCommand = reg.ReadString(kUninstallOldCommandValue);
    } catch (...) {
        // An unreadable entry is reported as false: nothing to restore.
        return false;
    }
    if (oldCommand.empty()) return false;
    const auto command = SplitUninstallerCommand(oldCommand);
    if (!command) return true;
    // No administrator test here: the entry and everything the run touches are the current
    // user's own.
    // The uninstaller is run as a program with an argument list, never through a shell, and
    // only when the stored path is absolute and names an executable file.
    if (!IsExecutableFile(command->program)) return false;
    int exitCode = 0;
    {
        // The helper is held open while the uninstaller runs, as the product's uninstaller
        // expects it to stay.
        os::UniqueFd helper(::open(SetupHelperProgram().c_str(), O_RDONLY | O_CLOEXEC));
        int errorCode = 0;
        std::string errorText;
        exitCode =
            RunProgramAndWait("Uninstall", command->program, command->arguments, errorCode, errorText, false);
    }
    if (exitCode != 0) return true;
    // The product is still installed: its help file is beside the program, or in the data
    // folder ../share/k7tolvaro/ beside it (the build's and the installed layout).
    if (os::FileExists(ExeFolder + kHelpFileName) ||
        os::FileExists(os::ProgramDataFolderOf(ExeFolder) + kHelpFileName))
        return true;

    const UninstallServices& s = Services();
    if (s.removeFileAssociations) s.removeFileAssociations();
    if (s.deleteMonitorShortcut) s.deleteMonitorShortcut();

    const std::string deleteButton = "+&Delete database files";
    const std::string keepButton = "-&Keep database files";
    if (ShowMultiAsk(
            kUninstallCaption,
            "Since you are uninstalling K7 - Tolvaro, you might consider removing the database files "
            "and thumbnail caches as well.",
            std::string("This program creates its own database files for various purposes including the "
                        "fingerprints used for searching for duplicate images. It also creates a thumbnail "
                        "database cache to speed up the display of the thumbnails.") +
                kCRCR +
                "NOTE: These files can be deleted IF you don't plan on re-installing K7 - Tolvaro. If "
                "you plan on re-installing, then DON'T delete them.",
            mtConfirmation, 2, deleteButton, keepButton) != 1)
        return true;
    if (ShowMultiAsk(kUninstallCaption,
                     std::string("LAST WARNING...") + kCRCR +
                         "ARE YOU SURE you want to delete K7 - Tolvaro's database files?",
                     {}, mtConfirmation, 2, deleteButton, keepButton) != 1)
        return true;
    ScheduleDatabaseDeletion(false);
    ShowMultiAsk(kUninstallCaption,
                 "Remember: The Database files won't be removed from your system until you RE-BOOT", {},
                 mtInformation, 1, "-&Ok");
    return true;
}

}  // namespace core
