// editor_settings.h — the five external editors: the [Editors] section of "Tolvaro.ini", the
// per-type assignment list, the first automatic configuration from the desktop's current
// viewers, and the plan of one editor run (which program, with which argument list).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "filetools/assoc/mime_apps.h"

namespace filetools {

inline constexpr int kEditorCount = 5;
inline constexpr const char* kEditorsSection = "Editors";

// The program-wide editor state.
struct TEditorState {
    std::array<std::string, kEditorCount> Paths;  // EditorPaths[1..5]; empty = not set
    std::array<bool, kEditorCount> Quoted{true, true, true, true, true};  // EditorQuoted[1..5]
    // EditorTypes: "[" + digit + "] " + extension per picture type, e.g. "[1] .JPG".
    std::vector<std::string> Types;
    // The settings file the state was read from and is written to.
    std::string IniPath;
};
TEditorState& EditorState();

// One type entry and its parts.
std::string EditorTypeEntry(char digit, std::string_view extension);
char EditorTypeDigit(std::string_view entry);  // '0'..'5'
std::string EditorTypeExtension(std::string_view entry);
// Replaces the digit of an entry.
void SetEditorTypeDigit(std::string& entry, char digit);

// The extensions of the supported-files mask without the camera RAW types, upper-cased, in the
// mask's order, each as an entry with digit 1.
std::vector<std::string> EditorTypesFromMask(std::string_view mask);
// A stored "Type:" value: one digit 0..5, anything else reads as 1.
char EditorTypeDigitFromText(std::string_view value);

// Finds the program the desktop opens files of an extension with: the default application of
// the extension's MIME type and the program of its desktop entry's Exec (searched on PATH when
// it has no folder). Empty when there is none.
std::string FindShellViewer(const TXdgPlaces& places, std::string_view extension);

// What the automatic configuration consults.
struct TAutoConfigSources {
    // The viewer program of an extension (FindShellViewer over the environment by default).
    std::function<std::string(const std::string& extension)> ShellViewer;
    // The running program: never a candidate.
    std::string Self;
};
TAutoConfigSources DefaultAutoConfigSources();

// The automatic configuration over `state`. In list mode it only answers the candidate
// programs (most types first, at most five). Otherwise, when none of the five paths names an
// existing file, the candidates become editors 1.. with "Quotes Needed" ticked, each type
// gets the digit of the program that opens it, and the result is saved; answers the programs
// set (empty when nothing changed).
std::vector<std::string> AutoConfigureEditors(TEditorState& state, bool listMode,
                                              const TAutoConfigSources& sources);

// Reads the section of iniPath into `state` (the types from `supportedMask`), runs the
// automatic configuration when no path names an existing file, and copies the paths out.
void LoadEditorSettings(TEditorState& state, const std::string& iniPath, std::string_view supportedMask,
                        std::array<std::string, kEditorCount>& paths, const TAutoConfigSources& sources);
// Writes the five paths and quoted flags; with `types`, each of its entries replaces the one
// at the same position of state.Types and is written as "Type:" + extension.
void SaveEditorSettings(TEditorState& state, const std::vector<std::string>* types);

// The plan of one editor run.
struct TEditorLaunch {
    enum Outcome { Nothing, Run, NoEditor } outcome = Nothing;
    std::string extension;  // upper-cased, ".JPG"
    int editor = 0;         // 1..5 when known
    std::string program;
    // The picture's path exactly as it is: an argument list needs no quotes, and the path keeps
    // its own case (an upper-cased name is another file here).
    std::vector<std::string> arguments;
};
// editorNumber -1 chooses by the type (the last entry with the extension, else the first
// entry); 1..5 a given editor. A missing file plans nothing.
TEditorLaunch PlanEditorLaunch(const TEditorState& state, const std::string& file, int editorNumber);

// The message of a type without an editor.
std::string NoEditorMessage(const std::string& extension);
// The text of the novice hint before an edit.
std::string EditHintText(const std::string& extension, bool byType);

}  // namespace filetools
