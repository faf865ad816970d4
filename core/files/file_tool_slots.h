// file_tool_slots.h — the operations of the file tools and shell integration that the program
// body and the main window call: named slots that the file tools fill at start-up. An empty
// slot gives the default stated beside it (most do nothing), so a road that the file tools do
// not serve yet ends quietly instead of failing. Tests fill the slots with recording fakes.
//
// The windows among these operations (save-as, batch options, make smaller, wallpaper, TWAIN)
// arrive with their own classes; until then their slot is the one call the main window makes.
#pragma once

#include <functional>
#include <string>

#include "formats/exif/exif_block.h"
#include "platform/vcl/forms/controls.h"

class TForm;
class TPicture;

namespace core {

struct TGeneralSettings;

// What the folder-properties popup is shown for: a node of a folder tree and the window the tree
// belongs to.
struct FolderPropertiesRequest {
    bool hasNode = true;       // false: the tree event named no node (the popup closes)
    std::string folder;        // the node's path
    std::string caption;       // the node's folder name
    int nodeIndex = -1;        // the node's absolute index in its tree
    int nodeCount = -1;        // the tree's node count
    bool treeEditing = false;  // the tree is editing a node's label
    // The screen line the popup's bottom meets (0: none; the popup's top is at the anchor's top).
    int bottomLine = 0;
    TControl* anchor = nullptr;  // the popup goes just left of it
    TForm* owner = nullptr;
    TGeneralSettings* settings = nullptr;  // the program's, read and changed by the popup
    TKeyEvent onKeyUp, onKeyDown;
    TKeyPressEvent onKeyPress;
    bool showSettingsButton = true;
    bool stayOpen = false;  // a tool window that never closes by itself
};

// One run of an external editor on a picture file.
struct EditWithEditorRequest {
    TForm* owner = nullptr;  // disabled while the editor runs
    std::string file;
    int editorNumber = -1;  // 1..5, or -1: the editor of the file's type
    // The file is a temporary copy of the shown picture: saving in the editor overwrites no
    // original, so the "Editing file..." warning is not shown.
    bool noOverwriteWarning = false;
};
// What the editor run answers.
enum EditWithEditorResult { kEditDone = 0, kEditNotStarted = 1, kEditNoEditor = 2 };

struct FileToolOperations {
    // The executable path that an installed copy recorded. Empty slot: the ProgramEXE key of the
    // product key in the registry store (ReadRecordedProgramExePath).
    std::function<std::string()> GetProgramExePath;
    // Runs the request's external editor on its file and waits: kEditDone (also when there was
    // nothing to do), kEditNotStarted or kEditNoEditor. Empty slot: kEditNoEditor.
    std::function<int(const EditWithEditorRequest& request)> EditWithEditor;
    // TFZarnellSave.Execute: the save-image window for the picture; true when saved, with the
    // saved file's name. Empty slot: false (nothing saved).
    std::function<bool(TForm* owner, TPicture& picture, int flag, const formats::TExifBlock& exif,
                       std::string& newFile, const std::string& suffix, const std::string& file)>
        SaveImageExecute;
    // The folder-properties pop-up beside a tree node, and closing it (soon, or now).
    std::function<void(const FolderPropertiesRequest& request)> ShowFolderProperties;
    std::function<void()> CloseFolderProperties;
    std::function<void()> DismissFolderProperties;
    // The "Image Properties" window.
    std::function<void(TForm* owner, const std::string& file, const std::string& description,
                       const std::string& exifText, int height, int width)>
        ShowFileProperties;
    // The default-viewer test and prompt. Empty slots: not the default viewer; no prompt.
    std::function<bool()> IsDefaultViewer;
    // The prompt: madeDefault set when the user made the program the default viewer; the result
    // is whether the check should run again at the next start. Empty slot: true, nothing made.
    std::function<bool(bool& madeDefault)> AskToBecomeDefaultViewer;
    // The "Setup File Types" window shown modally; true when its changes were applied. Empty
    // slot: false.
    std::function<bool()> ShowFileAssociations;
    // Records the running executable's path as the installed copy's. Empty slot: nothing.
    std::function<void(const std::string& path)> SetProgramExePath;
    // The picture puzzles on a file.
    std::function<void(const std::string& file)> ShowPuzzles;
    // The wallpaper window on the picture shown.
    std::function<void(TPicture& picture)> SetWallPaperPicture;
    // Opens and frees the machine-wide registry once (no lasting effect).
    std::function<void()> TouchLocalMachineRegistry;
};
extern FileToolOperations FileToolOperationHooks;

// The calls, each through its slot or with the slot's default.
std::string GetProgramExePath();
// The default value of the ProgramEXE key under the product key; empty when none (or the store
// cannot be read).
std::string ReadRecordedProgramExePath();
int EditWithEditor(const EditWithEditorRequest& request);
bool SaveImageExecute(TForm* owner, TPicture& picture, int flag, const formats::TExifBlock& exif,
                      std::string& newFile, const std::string& suffix, const std::string& file);
void ShowFolderProperties(const FolderPropertiesRequest& request);
void CloseFolderProperties();
void DismissFolderProperties();
void ShowFileProperties(TForm* owner, const std::string& file, const std::string& description,
                        const std::string& exifText, int height, int width);
bool IsDefaultViewer();
bool AskToBecomeDefaultViewer(bool& madeDefault);
bool ShowFileAssociations();
void SetProgramExePath(const std::string& path);
void ShowPuzzles(const std::string& file);
void SetWallPaperPicture(TPicture& picture);
void TouchLocalMachineRegistry();

}  // namespace core
