// start_up.cpp — the start's driver.
#include "mainwindow/app/start_up.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <memory>

#include "browser/thumbs/thumbnail_front_end.h"
#include "core/base/program_globals.h"
#include "core/base/single_instance.h"
#include "core/base/start_values.h"
#include "core/base/windows_version.h"
#include "core/files/edit_kinds.h"
#include "core/files/file_tool_slots.h"
#include "core/files/program_version.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/first_run.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/notes_file_swap.h"
#include "mainwindow/app/program_end.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/vcr_bar.h"
#include "monitor/monitor_protocol.h"
#include "platform/os/mounts.h"
#include "platform/os/named_mutex.h"
#include "platform/os/processes.h"
#include "platform/vcl/base/registry.h"
#include "platform/vcl/forms/application.h"

namespace app {

namespace {

bool OpenAsDocument(const std::string& file) {
    const QString absolute = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

bool ProgramOnCd(const std::string& programPath) {
    try {
        const auto mounts = os::ReadMountTable();
        const os::MountEntry* mount = os::FindMountHolding(mounts, programPath);
        return mount && os::ClassifyMount(*mount) == os::DriveKind::CDRom;
    } catch (...) {
        // An unreadable mount table means "not on a CD": the program starts as from a disk.
        return false;
    }
}

void Release(std::unique_ptr<os::NamedMutex>& mutex) {
    if (mutex) mutex->Unlock();
    if (core::ProgramMutex == mutex.get()) core::ProgramMutex = nullptr;
    mutex.reset();
}

}  // namespace

std::string SecondCopyLongText() {
    return "1. Additional copies that you start will NOT have DataBase functionality. This means that the "
           "file "
           "properties won't show any database comments/keywords and you will not be able to use the web "
           "page "
           "creation function to build pages THAT HAVE COMMENTS displayed on the web page THAT COME FROM THE "
           "DATABASE.\r\r"
           "2. Portions of the file caching will be turned off too. This means a little slower operation "
           "when "
           "loading files and thumbnailing images.\r\r\r"
           "NOTE: You can close out all of the other K7 - Tolvaro programs running to turn the DataBase "
           "functionality and file caching back on.\r\r"
           "HINT: Nothing to worry about, it' just a little slower and some functionality disabled in this "
           "copy "
           "of K7 - Tolvaro that you are about to start.";
}

bool SetVistaElevationLayer(const std::string& programPath) {
    bool written = false;
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (reg.OpenKey(kAppCompatLayersKey, true)) {
            if (reg.ReadString(programPath) != kElevateLayer) {
                reg.WriteString(programPath, kElevateLayer);
                written = reg.ReadString(programPath) == kElevateLayer;
            }
            reg.CloseKey();
        }
    } catch (...) {
        // Registry errors are swallowed: the program then starts normally.
        return false;
    }
    return written;
}

std::string PreferInstalledCopy(const std::string& programPath) {
    InstalledCopyFacts facts;
    facts.programOnCd = ProgramOnCd(programPath);
    if (!facts.programOnCd) return {};
    facts.installedPath = core::GetProgramExePath();
    facts.installedExists =
        !facts.installedPath.empty() && QFileInfo(QString::fromStdString(facts.installedPath)).isFile();
    core::ProgramVersion v;
    if (core::ReadProgramVersion(facts.installedPath, v)) facts.installedVersion = v;
    if (core::ReadProgramVersion(programPath, v)) facts.ownVersion = v;
    return ChooseInstalledCopy(facts);
}

int RunViewer(TProgram& program, const StartPlan&) {
    mainwindow::MainFormStart start;
    // Relative folders and files of the command line are taken from the folder zarnell was
    // started in, before anything changes the current folder.
    for (const std::string& parameter : program.Parameters()) {
        const QFileInfo info(QString::fromStdString(parameter));
        start.parameters.push_back(info.exists() ? info.absoluteFilePath().toStdString() : parameter);
    }
    start.fromRemovableMedia = core::IsRunningFromRemovableMedia();
    start.secondCopy = core::SecondCopyRunning != 0;
    os::NamedMutex* lock = program.viewerMutex.get();
    start.holdsProgramLock = [lock] { return lock && (lock->Owned() || lock->TryLock()); };
    // The main thumbnail cache opens only while this copy holds the viewer's lock.
    browser::SetInstanceMutex(lock);
    mainwindow::TFZarnell1* form = mainwindow::CreateMainForm(std::move(start));
    // The slide show's button bar, a child window of the main window, shown by it when wanted.
    mainwindow::FZarnell2 = new mainwindow::TFZarnell2(form, form->VcrBarHost());
    mainwindow::FZarnell2->Hide();
    // Every way of ending runs the window's close: File > Exit and the close box by themselves,
    // a termination signal and the session's end through this.
    ProgramEnd end(
        {.closeWithoutQuestions = [form](bool evenWhileBusy) { form->CloseWithoutQuestions(evenWhileBusy); },
         .writeBack = [form] { form->WriteBackForSessionEnd(); },
         .closed = [form] { return form->CloseDone; }});
    form->Show();
    Application->Run();
    return 0;
}

StartServices DefaultStartServices() {
    StartServices s;
    s.setVistaLayer = SetVistaElevationLayer;
    s.startProgram = [](const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder) {
        return os::StartProgram(program, arguments, folder).started;
    };
    s.openDocument = OpenAsDocument;
    s.removableStart = core::IsRunningFromRemovableMedia;
    s.preferInstalledCopy = PreferInstalledCopy;
    s.runViewer = RunViewer;
    return s;
}

StartResult RunStart(TProgram& program, const StartServices& services) {
    StartResult result;
    const std::vector<std::string> parameters = program.Parameters();
    const int windowsClass = core::GetWindowsVersionClass();
    StartPlan plan = PlanStart(parameters, {.windowsClass = windowsClass});
    result.mode = plan.mode;

    WireProgram(program, plan.switches.monitor ? WiringMode::Monitor : WiringMode::Viewer);
    core::ShowMonitorFlag = plan.switches.show;
    core::ManualLoadFlag = plan.switches.manualLoad;
    const std::string programPath = program.ProgramPath();

    // Vista class: the first start sets the compatibility layer and starts itself again with the
    // same parameters; the new copy finds the layer set and goes on.
    if (plan.tryVistaRelaunch && services.setVistaLayer && services.setVistaLayer(programPath)) {
        result.relaunched = services.startProgram(programPath, parameters, core::ExeFolder);
        return result;
    }

    core::RegisterUninstallHook(core::kUninstallEntryName);

    if (plan.putInStartUp) {
        bool exitRequested = false;
        core::PutInStartUp(nullptr, exitRequested);
        if (exitRequested) return result;
    }

    // Both run modes work on the same stores: the notes database's base path is set before the
    // mode is chosen, so the monitor's own apply of the journal reaches the real records and not
    // a database in its working folder. (The thumbnail cache, the favourites, the play lists and
    // the recent lists lie at fixed places of the user's folders.)
    core::InitDatabasePath();

    if (plan.mode == RunMode::Monitor) {
        program.monitorMutex = std::make_unique<os::NamedMutex>(core::kMonitorMutexName);
        core::InstanceWindow monitor;
        // A second monitor ends silently.
        if (core::FindAndActivateInstance(core::kMonitorWindowClass, program.monitorMutex.get(), monitor,
                                          true)) {
            // "/SHOW" asks the running monitor for its window.
            if (core::ShowMonitorFlag) core::PostToInstance(monitor, monitor::kShowMonitorMessage, 0, 0);
            Release(program.monitorMutex);
            return result;
        }
        // A monitor the viewer starts ("/MonitorManualLoad /Show") shows its window only when
        // shortcuts wait to be repaired; "/SHOW" given by the user always shows it.
        if (core::ManualLoadFlag && !core::HasPendingShortCutUpdates()) core::ShowMonitorFlag = false;
        result.exitCode = core::RunMonitorMode(core::ManualLoadFlag, core::ShowMonitorFlag);
        Release(program.monitorMutex);
        return result;
    }

    if (plan.mode == RunMode::Uninstall) {
        core::RunUninstall(core::kUninstallEntryName);
        return result;
    }
    if (plan.mode == RunMode::UninstallForce) {
        core::ScheduleDatabaseDeletion(true);
        return result;
    }

    core::CheckForAutoLoad(true, true);

    program.viewerMutex = std::make_unique<os::NamedMutex>(core::kViewerMutexName);
    core::InstanceWindow other;
    const bool running =
        core::FindAndActivateInstance(core::kViewerWindowClass, program.viewerMutex.get(), other, true);
    const bool removable =
        running && parameters.empty() && services.removableStart && services.removableStart();
    plan = PlanStart(parameters,
                     {.windowsClass = windowsClass, .removableStart = removable, .copyRunning = running});
    result.mode = plan.mode;

    if (plan.mode == RunMode::Autorun) {
        if (services.openDocument) services.openDocument(plan.switches.autorunFile);
        Release(program.viewerMutex);
        return result;
    }

    core::SecondCopyRunning = 0;
    core::ProgramMutex = program.viewerMutex.get();

    if (plan.mode == RunMode::CdAlreadyRunning) {
        core::ShowMultiAsk(kCdRunningCaption, kCdRunningText, {}, core::mtInformation, 1, "-&Ok");
        Release(program.viewerMutex);
        return result;
    }
    if (plan.mode == RunMode::AskSecondCopy) {
        const int answer = core::ShowMultiAsk(kAlreadyRunningCaption,
                                              "It appears that another copy of K7 - Tolvaro is running and "
                                              "you are about to start another copy.",
                                              SecondCopyLongText(), core::mtWarning, 2,
                                              "+&Continue|Continue running additional copy of program.",
                                              "-&Exit|Don't run another copy.");
        if (answer != 1) {
            Release(program.viewerMutex);
            return result;
        }
        WireSecondCopy(program);
        result.secondCopy = true;
    }
    if (plan.mode == RunMode::HandOver) {
        std::vector<std::string> commandLine{programPath};
        commandLine.insert(commandLine.end(), parameters.begin(), parameters.end());
        result.handOver = HandOverToRunningViewer(other, commandLine, services.handOverTiming);
        Release(program.viewerMutex);
        return result;
    }

    // An installed copy is preferred to one on a CD; it gets this run's parameters, so what the
    // user asked to open still opens.
    if (services.preferInstalledCopy) {
        const std::string installed = services.preferInstalledCopy(programPath);
        if (!installed.empty() && services.startProgram &&
            services.startProgram(installed, parameters, core::ExeFolder)) {
            result.installedCopy = true;
            Release(program.viewerMutex);
            return result;
        }
    }

    // A restore of the database cut short by a crash is finished (or undone) before the first open.
    if (!result.secondCopy) database::RecoverNotesDatabasePair(database::DatabasePath);
    result.viewerRan = true;
    result.exitCode = services.runViewer ? services.runViewer(program, plan) : 0;
    Release(program.viewerMutex);
    return result;
}

}  // namespace app
