// wire_filetools.cpp — the file tools' part of the wiring. The file tools are not part of this
// build yet: their slots stay empty and keep the defaults stated in file_tool_slots.h and
// file_operation_hooks.h (GetProgramExePath reads ProgramEXE of the registry store itself).
// When they come, their install call goes here and the notes below go.
#include "core/files/file_operation_hooks.h"
#include "core/files/file_tool_slots.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"

namespace app {

void WireFileTools(TProgram&) {
    constexpr const char* kReason = "filled by the file tools";
    for (const char* slot :
         {"FileToolHooks.ShortCutsWindow", "FileToolHooks.RenameWindow",
          "FileToolOperationHooks.EditWithEditor", "FileToolOperationHooks.SaveImageExecute",
          "FileToolOperationHooks.ShowFolderProperties", "FileToolOperationHooks.CloseFolderProperties",
          "FileToolOperationHooks.DismissFolderProperties", "FileToolOperationHooks.ShowFileProperties",
          "FileToolOperationHooks.IsDefaultViewer", "FileToolOperationHooks.AskToBecomeDefaultViewer",
          "FileToolOperationHooks.ShowPuzzles", "FileToolOperationHooks.SetWallPaperPicture",
          "FileToolOperationHooks.TouchLocalMachineRegistry"})
        NoteEmptySlot(slot, kReason);
    NoteEmptySlot("FileToolOperationHooks.GetProgramExePath",
                  "empty on purpose: the default reads ProgramEXE of the registry store");
}

void UnwireFileTools(TProgram&) {
    core::FileToolHooks = {};
    core::FileToolOperationHooks = {};
}

}  // namespace app
