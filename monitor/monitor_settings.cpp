// monitor_settings.cpp — [Monitor] settings, the autostart entry and the helper's messages.
#include "monitor/monitor_settings.h"

#include <unistd.h>
#include <cerrno>

#include "controls/help/help_tips_window.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/shared_requests.h"
#include "core/base/system_helpers.h"
#include "core/base/windows_version.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/first_run.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "monitor/monitor_protocol.h"
#include "platform/os/file_queries.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"

namespace monitor {

namespace {

// Stores the monitor's two numeric settings in the settings folder and keeps the autostart entry
// in step with the auto-load one. The auto-load setter writes its value first and then adds or
// removes the entry, because the adding side reads the stored value back before it acts. From
// Vista on, the helper process makes and removes the entry; on older classes this code does it
// directly. One static set of services is consulted at each call, and an empty member selects the
// real implementation, so a replaced service takes effect from the next call on.
MonitorSettingsServices& Services() {
    static MonitorSettingsServices services;
    return services;
}

std::string SettingsFolder() {
    const auto& s = Services().settingsFolder;
    return s.empty() ? os::SettingsFolder() : s;
}

std::string ProgramPath() {
    if (!Services().programPath.empty()) return Services().programPath;
    return Application->ExeName();
}

// A failed read and a stored 0 give the same answer, so 0 can be written but never read back as
// such. Other numbers pass through unchecked: a stored 7 returns 7, which callers then match
// against neither on nor off.
int ReadState(const char* key, int missing) {
    std::int32_t value = 0;
    if (!core::IniReadInteger(SettingsFolder(), kMonitorSection, key, value) || value == 0) return missing;
    return value;
}

void Broadcast(WPARAM command) {
    if (Services().broadcast)
        Services().broadcast(command);
    else
        PostToAllInstances(MonitorMessage(), command, 0);
}

// Answers the helper's result, where -1 means it could not be started and errorCode and errorText
// say why. Callers report -1 only, so a missing parameter file has its own value, -2, to stay
// silent.
int RunHelper(const std::string& jobSwitch, const std::vector<std::string>& lines, int& errorCode,
              std::string& errorText) {
    errorCode = 0;
    if (Services().runHelper) return Services().runHelper(jobSwitch, lines, errorCode, errorText);
    const std::string file = core::WriteHelperParameterFile(lines);
    if (file.empty()) return -2;  // no parameter file: nothing is started and nothing said
    // The call has to wait for the helper to end, since the parameter file it reads is deleted
    // right afterwards.
    const int result = core::RunProgramAndWait(core::SetupHelperProgram(), core::SetupHelperProgram(),
                                               {jobSwitch, file}, errorCode, errorText, true);
    ::unlink(file.c_str());
    return result;
}

// The start folder is made absolute before the search for the mount that holds it. When no mount
// is found, the answer is false, so an unknown drive does not prevent the entry.
bool StartFolderOnCD() {
    if (Services().startFolderOnCD) return Services().startFolderOnCD();
    const auto mounts = os::ReadMountTable();
    const os::MountEntry* m = os::FindMountHolding(mounts, os::AbsolutePath(core::StartFolder));
    return m && os::ClassifyMount(*m) == os::DriveKind::CDRom;
}

constexpr const char* kFendrowNotFound =
    "The Fendrow.exe program couldn't be located on your system to run. This is a serious error and you "
    "should RE=INSTALL the K7 - Tolvaro to get this file back onto your system.";

void WriteState(const char* key, int value) {
    const std::string folder = SettingsFolder();
    // The folder is created before the write, so that a first setting can be stored where no
    // settings folder exists yet.
    os::ForceDirectories(folder);
    core::IniWriteInteger(folder, kMonitorSection, key, value);
}

}  // namespace

// Handing back the previous set lets a test restore it when it is done.
MonitorSettingsServices SetMonitorSettingsServices(MonitorSettingsServices services) {
    return std::exchange(Services(), std::move(services));
}

int GetMonitorSC() {
    return ReadState(kMonitorSCKey, core::kMonitorStateOff);
}

void SetMonitorSC(int value) {
    WriteState(kMonitorSCKey, value);
}

// The default depends on the Windows class: with nothing stored, 2000 and later read as on, so
// PutInStartUp passes its first check without the setting ever having been saved.
int GetMonitorAL() {
    return ReadState(kMonitorAutoLoadKey,
                     core::IsWin2000OrLater() ? core::kMonitorStateOn : core::kMonitorStateOff);
}

void SetMonitorAL(int value, TForm* form) {
    // Must come before the calls below. When switching from 2 to 1, PutInStartUp asks GetMonitorAL
    // again and would return at once if it still found the old 2.
    WriteState(kMonitorAutoLoadKey, value);
    if (!core::IsWin2000OrLater()) return;
    bool quit = false;
    if (value == core::kMonitorStateOn) PutInStartUp(form, quit);
    if (value == core::kMonitorStateOff) DeleteFromStartUp(form, quit);
}

std::string MonitorStartupShortcut() {
    return core::GetCommonStartupFolder() + kStartupShortcutName;
}

std::string MonitorStartupEntryFile() {
    const std::string name = kStartupShortcutName;
    // Cuts the last four characters, ".LNK", so "... Moved files.LNK" becomes "... Moved
    // files.desktop". A shortcut name with an extension of another length would be cut in the
    // wrong place. The folder is joined without a separator and has to end in one.
    return core::GetCommonStartupFolder() + name.substr(0, name.size() - 4) + ".desktop";
}

bool MonitorStartupEntryExists() {
    return core::DoesFileExist(MonitorStartupEntryFile());
}

// The helper gets four lines in a fixed order: program, description, shortcut path, arguments. For
// removal the second and fourth are empty strings instead of being left out, which keeps the
// shortcut path in third place.
std::vector<std::string> MonitorHelperLines(bool add) {
    return {ProgramPath(), add ? kStartupDescription : "", MonitorStartupShortcut(),
            add ? kStartupArguments : ""};
}

void ReportHelperError(int errorCode, const std::string& errorText, const std::string& functionName,
                       TForm* form, bool& quitRequested) {
    (void)functionName;  // named by the elevation message, which has no counterpart here
    (void)form;
    (void)quitRequested;
    const std::string caption = "Error while running Fendrow.exe...";
    // ENOENT means that the program file was not found and gets its own message; another code,
    // such as EACCES, falls through to the general one with the system's text.
    if (errorCode == ENOENT) {
        core::ShowMultiAsk(caption, kFendrowNotFound, {}, core::mtInformation, 1, "-&Ok");
        return;
    }
    core::ShowMultiAsk(
        caption, "The Fendrow.exe program couldn't be run. The following error occured:\r\r" + errorText, {},
        core::mtInformation, 1, "-&Ok");
}

void PutInStartUp(TForm* form, bool& quitRequested) {
    quitRequested = false;
    if (GetMonitorAL() == core::kMonitorStateOff || !core::IsWin2000OrLater() || StartFolderOnCD()) return;
    if (MonitorStartupEntryExists()) {
        // An entry that another copy of the program made (the build's, before the program was
        // installed, or the other way round) is pointed at the copy that runs; its arguments stay.
        const auto entry = os::ReadShortcut(MonitorStartupShortcut());
        // The paths are compared as plain text. An entry that cannot be read is left as it is, and
        // one that already names this program is not rewritten.
        if (entry && entry->target != ProgramPath())
            os::RetargetShortcut(MonitorStartupShortcut(), ProgramPath());
        return;
    }
    if (core::IsVistaOrLater()) {
        // Button 2 shows the help and then asks again, so the user can read it and return to the
        // message. Any other answer leaves the loop and goes on to the helper: the message
        // announces the change and offers no way to decline it.
        for (;;) {
            const int b = core::ShowMultiAsk(
                "Adding Monitor to StartUp...",
                "The first time K7 - Tolvaro runs or when you use the \"Options\" menu, the Monitor is "
                "loaded.\r\r"
                "The Tolvaro MONITOR will now be added to your system StartUp folder so that when you login, "
                "it "
                "will be loaded and able to do it's monitoring functions.\r\rThe Monitor watches for renamed "
                "or "
                "moved files or folders and then updates the various K7 - Tolvaro components, even when K7 - "
                "Tolvaro is not loaded and running.",
                "NOTE: If you are not sure of what components get updated as files are moved & renamed, then "
                "click on the HELP button.",
                core::mtInformation, 2, "-&Ok", "Help about Monitor");
            if (b != 2) break;
            if (Services().showMonitorHelp)
                Services().showMonitorHelp();
            else
                controls::ShowHelpTip(true, "Monitor");
        }
        int code = 0;
        std::string text;
        if (RunHelper("/MONITOR_YES", MonitorHelperLines(true), code, text) == -1)
            ReportHelperError(code, text, kAddToStartUpFunction, form, quitRequested);
        return;
    }
    // Reached only on the classes from 2000 up to, but not including, Vista, as the branch above
    // returns.
    os::ForceDirectories(core::GetCommonStartupFolder());
    os::CreateShortcut(ProgramPath(), {kStartupArguments}, MonitorStartupShortcut(), kStartupDescription);
}

void DeleteFromStartUp(TForm* form, bool& quitRequested) {
    quitRequested = false;
    if (core::IsVistaOrLater() && MonitorStartupEntryExists()) {
        core::ShowMultiAsk(
            "Removing Monitor from StartUp...",
            "The Tolvaro Monitor will now be removed from your system StartUp folder. On your next "
            "login, the Monitor will NOT be loaded.",
            "NOTE: If you are not sure of what components get updated as files are moved & renamed, "
            "then click on the HELP button.",
            core::mtInformation, 1, "-&Ok");
        int code = 0;
        std::string text;
        if (RunHelper("/MONITOR_NO", MonitorHelperLines(false), code, text) == -1)
            ReportHelperError(code, text, kDeleteFromStartUpFunction, form, quitRequested);
    } else if (MonitorStartupEntryExists()) {
        core::ScheduleDeleteOnReboot(MonitorStartupEntryFile(), nullptr);
        ::unlink(MonitorStartupEntryFile().c_str());
    }
    // Sent on every path, whether or not there was an entry and whatever the helper answered, so
    // running monitors are told to quit now and not just kept from loading at the next login.
    Broadcast(kCommandQuit);
}

}  // namespace monitor
