// wire_filetools.cpp — the file tools' part of the wiring: the rename window and the shortcuts-or-
// real-files window fill core's driver slots, the save-image window its operation slot. The tools not built
// yet leave their slots empty, with the defaults stated in file_tool_slots.h and file_operation_hooks.h
// (GetProgramExePath reads ProgramEXE of the registry store itself).
#include "core/files/file_operation_hooks.h"
#include "core/files/file_tool_slots.h"
#include "filetools/rename_ui/rename_window.h"
#include "filetools/rename_ui/shortcut_window.h"
#include "filetools/save_ui/save_window.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"

namespace app {

void WireFileTools(TProgram&) {
    core::FileToolHooks.RenameWindow = filetools::RunRenameWindow;
    core::FileToolHooks.ShortCutsWindow = filetools::RunShortCutsWindow;
    core::FileToolOperationHooks.SaveImageExecute = filetools::RunSaveImageWindow;
    constexpr const char* kReason = "filled by the file tools";
    for (const char* slot :
         {"FileToolOperationHooks.EditWithEditor", "FileToolOperationHooks.ShowFolderProperties",
          "FileToolOperationHooks.CloseFolderProperties", "FileToolOperationHooks.DismissFolderProperties",
          "FileToolOperationHooks.ShowFileProperties", "FileToolOperationHooks.IsDefaultViewer",
          "FileToolOperationHooks.AskToBecomeDefaultViewer", "FileToolOperationHooks.ShowPuzzles",
          "FileToolOperationHooks.SetWallPaperPicture", "FileToolOperationHooks.TouchLocalMachineRegistry"})
        NoteEmptySlot(slot, kReason);
    NoteEmptySlot("FileToolOperationHooks.GetProgramExePath",
                  "empty on purpose: the default reads ProgramEXE of the registry store");
}

void UnwireFileTools(TProgram&) {
    core::FileToolHooks = {};
    core::FileToolOperationHooks = {};
}

}  // namespace app
