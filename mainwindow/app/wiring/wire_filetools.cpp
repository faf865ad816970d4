// wire_filetools.cpp — the file tools' part of the wiring: the rename window and the shortcuts-or-
// real-files window fill core's driver slots, the save-image window and the file-type associations
// their operation slots (with the uninstall's removal of the associations), the reduced copies of a
// drop and the puzzles the main window's slots. The tools not built yet
// leave their slots empty, with the defaults stated in file_tool_slots.h and file_operation_hooks.h.
#include "core/files/file_operation_hooks.h"
#include "core/files/file_tool_slots.h"
#include "core/settings/first_run.h"
#include "filetools/assoc/program_path.h"
#include "filetools/assoc_ui/assoc_window.h"
#include "filetools/batch_ui/batch_window.h"
#include "filetools/folder_props_ui/folder_popup.h"
#include "filetools/puzzles_ui/puzzles_window.h"
#include "filetools/rename_ui/rename_window.h"
#include "filetools/rename_ui/shortcut_window.h"
#include "filetools/save_ui/save_window.h"
#include "filetools/smaller_ui/smaller_window.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/popup_rules.h"
#include "mainwindow/model/tool_slots.h"

namespace app {

// Connects the file tools' windows and services to callback records held by core, the main window
// and the folder popup, so callers reach the tools through slots. WireFileTools fills the slots
// and passes the names of some it leaves empty to NoteEmptySlot, and UnwireFileTools empties them
// again. Other wiring writes to the same records: WireEditors to the operation slots, WirePreviews
// to the popup's slots and WireMonitor to the uninstall services. Filling therefore goes field by
// field, while unwiring resets some of the records whole.
void WireFileTools(TProgram&) {
    core::FileToolHooks.RenameWindow = filetools::RunRenameWindow;
    core::FileToolHooks.ShortCutsWindow = filetools::RunShortCutsWindow;
    auto& ft = core::FileToolOperationHooks;
    ft.SaveImageExecute = filetools::RunSaveImageWindow;
    ft.IsDefaultViewer = [] { return filetools::IsDefaultViewer(); };
    ft.AskToBecomeDefaultViewer = [](bool& madeDefault) {
        return filetools::AskToBecomeDefaultViewer(madeDefault);
    };
    ft.ShowFileAssociations = [] { return filetools::RunFileAssociationsWindow(); };
    ft.GetProgramExePath = [] { return filetools::GetProgramExePath(); };
    ft.SetProgramExePath = [](const std::string& path) { filetools::SetProgramExePath(path); };

    // Setting an empty record hands back the current one, so the services are taken out, given one
    // more field and put back. Starting from a fresh record would drop deleteMonitorShortcut if
    // WireMonitor had already set it.
    core::UninstallServices uninstall = core::SetUninstallServices({});
    uninstall.removeFileAssociations = [] { filetools::RemoveFileAssociations(); };
    core::SetUninstallServices(std::move(uninstall));

    mainwindow::EditingTools().AskDropSmallerSettings = [](const std::vector<std::string>& files,
                                                           mainwindow::DropSmallerSettings& settings) {
        filetools::TSmallerResults r;
        // On false the caller's settings stay untouched.
        if (!filetools::AskDropSmallerSettings(files, r)) return false;
        // Values are matched by position, so their order must follow the fields of
        // DropSmallerSettings; swapping two int fields there would still compile.
        settings = {r.MaxWidth, r.MaxHeight, r.Quality, r.MaximumQuality, r.KeepCameraInfo};
        return true;
    };
    mainwindow::FileToolWindows().ShowPuzzles = [](const std::string& file, TPicture& picture) {
        filetools::ShowPuzzles(file, picture);
    };
    mainwindow::FileToolWindows().AskBatchOptions = filetools::AskBatchOptions;
    ft.ShowFolderProperties = [](const core::FolderPropertiesRequest& r) { filetools::ShowFolderProperties(r); };
    ft.DismissFolderProperties = [] { filetools::DismissFolderProperties(); };
    ft.CloseFolderProperties = [] { filetools::CloseFolderProperties(); };
    filetools::FolderPropertiesSlots().IsFolderPreviewOn = [](const core::TGeneralSettings& s) {
        return mainwindow::FolderPreviewOn(s);
    };

    constexpr const char* kReason = "filled by the file tools";
    // WireEditors assigns the first three. The names are plain text, so the compiler does not
    // notice when a slot is renamed.
    for (const char* slot :
         {"FileToolOperationHooks.EditWithEditor", "FileToolOperationHooks.ShowFileProperties", "FileToolOperationHooks.SetWallPaperPicture",
          "FileToolOperationHooks.TouchLocalMachineRegistry"})
        NoteEmptySlot(slot, kReason);
    NoteEmptySlot("FolderPropertiesHooks.CountServerShares",
                  "empty on purpose: the popup counts a server's shares from the mount table");
    NoteEmptySlot(
        "FileToolOperationHooks.ShowPuzzles",
        "the main window opens the puzzles through FileToolWindows.ShowPuzzles, on the picture it shows");
}

void UnwireFileTools(TProgram&) {
    mainwindow::EditingTools().AskDropSmallerSettings = nullptr;
    mainwindow::FileToolWindows().ShowPuzzles = nullptr;
    mainwindow::FileToolWindows().AskBatchOptions = nullptr;
    // The popup is closed while its slots are still filled; the next line empties them.
    filetools::CloseFolderProperties();
    filetools::FolderPropertiesSlots() = {};
    core::FileToolHooks = {};
    // This also clears the three slots set by WireEditors, so WireFileTools alone does not bring
    // them back.
    core::FileToolOperationHooks = {};
    core::UninstallServices uninstall = core::SetUninstallServices({});
    // Only this field is emptied; the rest of the record, such as deleteMonitorShortcut, goes back
    // as it was.
    uninstall.removeFileAssociations = nullptr;
    core::SetUninstallServices(std::move(uninstall));
}

}  // namespace app
