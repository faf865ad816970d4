// file_tool_slots.cpp — the file tools' slots and their defaults.
#include "core/files/file_tool_slots.h"

#include "core/settings/program_key.h"
#include "platform/vcl/base/registry.h"

namespace core {

// Forwards the file-tool calls to callbacks held in one global table, and gives a fixed default
// when a slot is empty. Each wrapper tests its slot at the moment of the call, so a slot that is
// filled or cleared later takes effect from the next call on. The table has no lock, so slots must
// not change while another thread calls through them. Only the executable path has a default that
// does real work: it is read from the registry.
FileToolOperations FileToolOperationHooks;

std::string ReadRecordedProgramExePath() {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        // A key that cannot be opened ends in the same empty string as an exception below, so
        // callers have one case to test.
        if (!reg.OpenKeyReadOnly(std::string(kProgramKey) + "\\ProgramEXE")) return {};
        std::string path = reg.ReadString("");
        reg.CloseKey();
        return path;
    } catch (...) {
        // A value of another type, or an unreadable store: no recorded copy.
        return {};
    }
}

std::string GetProgramExePath() {
    auto& h = FileToolOperationHooks;
    return h.GetProgramExePath ? h.GetProgramExePath() : ReadRecordedProgramExePath();
}

int EditWithEditor(const EditWithEditorRequest& request) {
    auto& h = FileToolOperationHooks;
    return h.EditWithEditor ? h.EditWithEditor(request) : kEditNoEditor;
}

bool SaveImageExecute(TForm* owner, TPicture& picture, int flag, const formats::TExifBlock& exif,
                      std::string& newFile, const std::string& suffix, const std::string& file) {
    auto& h = FileToolOperationHooks;
    if (h.SaveImageExecute) return h.SaveImageExecute(owner, picture, flag, exif, newFile, suffix, file);
    // Cleared so that a name left in the caller's string is not taken for a saved file.
    newFile.clear();
    return false;
}

void ShowFolderProperties(const FolderPropertiesRequest& request) {
    if (FileToolOperationHooks.ShowFolderProperties) FileToolOperationHooks.ShowFolderProperties(request);
}
void CloseFolderProperties() {
    if (FileToolOperationHooks.CloseFolderProperties) FileToolOperationHooks.CloseFolderProperties();
}
void DismissFolderProperties() {
    if (FileToolOperationHooks.DismissFolderProperties) FileToolOperationHooks.DismissFolderProperties();
}
void ShowFileProperties(TForm* owner, const std::string& file, const std::string& description,
                        const std::string& exifText, int height, int width) {
    if (FileToolOperationHooks.ShowFileProperties)
        FileToolOperationHooks.ShowFileProperties(owner, file, description, exifText, height, width);
}
bool IsDefaultViewer() {
    // The slot is tested first because calling an empty std::function throws
    // std::bad_function_call.
    return FileToolOperationHooks.IsDefaultViewer && FileToolOperationHooks.IsDefaultViewer();
}
bool AskToBecomeDefaultViewer(bool& madeDefault) {
    // Set before the slot runs, so the caller reads false even when the slot never touches it.
    madeDefault = false;
    auto& h = FileToolOperationHooks;
    return h.AskToBecomeDefaultViewer ? h.AskToBecomeDefaultViewer(madeDefault) : true;
}
bool ShowFileAssociations() {
    return FileToolOperationHooks.ShowFileAssociations && FileToolOperationHooks.ShowFileAssociations();
}
void SetProgramExePath(const std::string& path) {
    if (FileToolOperationHooks.SetProgramExePath) FileToolOperationHooks.SetProgramExePath(path);
}
void ShowPuzzles(const std::string& file) {
    if (FileToolOperationHooks.ShowPuzzles) FileToolOperationHooks.ShowPuzzles(file);
}
void SetWallPaperPicture(TPicture& picture) {
    if (FileToolOperationHooks.SetWallPaperPicture) FileToolOperationHooks.SetWallPaperPicture(picture);
}
void TouchLocalMachineRegistry() {
    if (FileToolOperationHooks.TouchLocalMachineRegistry) FileToolOperationHooks.TouchLocalMachineRegistry();
}

}  // namespace core
