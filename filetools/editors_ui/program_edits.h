// program_edits.h — what the editor windows share for an edit that names a program: files
// dropped on it from the file manager, the "Browse" dialog for a program, and its icon.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TEdit;
class TImage;

namespace filetools {

// Of the dropped files, the last one that exists and is no folder, a shortcut resolved to its
// target and environment references expanded; empty when none qualifies.
std::string DroppedProgram(const std::vector<std::string>& files);

// Lets the edit take files dropped from the file manager; `taken` gets the program chosen by
// DroppedProgram after it was put into the edit.
void AcceptProgramDrops(TEdit* edit, std::function<void(const std::string& program)> taken);

// The "Browse" dialog for a program, starting in the folder of `current` with it as the name;
// the chosen path, or empty when cancelled (tests answer "OpenDialog").
std::string BrowseForProgram(const std::string& current);

// The program's icon in the image (a blank square when it has none).
void ShowProgramIcon(TImage* image, const std::string& program);

}  // namespace filetools
