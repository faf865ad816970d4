// folder_commands.h — the folder commands of the main window and the folder tree (new sub
// folder, rename folder, delete folder), the silent deletions the program uses to clean its own
// output folders, reading a file drop, and three prompts that several windows share.
#pragma once

#include <string>
#include <vector>

class TForm;
class TStrings;

namespace core {

// The eight causes listed when a folder cannot be made or renamed.
std::string FolderFailureCauses();

bool CreateSubFolderWithPrompt(const std::string& folder);
bool RenameFolderWithPrompt(const std::string& oldFolder, const std::string& newFolder);
bool DeleteFolderWithPrompt(const std::string& folder, TForm* ownerWindow);

// Deletes the files of the folder (with recurse, the folders below as well) and then the folder,
// for good and without questions. Symbolic links are removed as links, never followed; another
// file system mounted below is not entered. "/", the home folder and mount points are refused.
// True when the folder is gone afterwards.
bool DeleteFolderTree(const std::string& folder, bool recurse);
// True for the folders that a silent delete refuses.
bool IsProtectedFolder(const std::string& folder);
// Deletes every file (not folder) of the folder whose name matches the mask part ("*", "?").
void DeleteFilesByMask(const std::string& mask);

// Only the first dropped item is read: a folder goes to names; a file goes to names and becomes
// firstFile.
void GetDroppedFileNames(const std::vector<std::string>& drop, TStrings& names, std::string& firstFile);

void ShowDropNotAllowed();
int ShowSelectFileFirstMessage();
TForm* ShowStrengthSlidersHint(TForm* ownerForm);

// The platform's input query through the modal runner (kind "InputQuery"; the scripted answer's
// first text is the value). True when confirmed.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace core
