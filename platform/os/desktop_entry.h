// desktop_entry.h — desktop entries of type Application (the autostart form of a
// shortcut): writing one for a program and its arguments, and reading them back.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace os {

struct DesktopEntry {
    std::string name;
    std::string comment;
    std::string program;
    std::vector<std::string> arguments;
};

// The Exec value for a program and its arguments, each quoted by the desktop-entry rules
// where needed ("%" doubled, so no argument is ever taken for a field code).
std::string BuildExecLine(const std::string& program, const std::vector<std::string>& arguments);
// The program and arguments of an Exec value (field codes such as %f dropped); nothing when
// the value is malformed (an unclosed quote).
std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec);

// The text of a desktop entry file, and its reading ([Desktop Entry] group, Type=Application).
std::string FormatDesktopEntry(const DesktopEntry& entry);
std::optional<DesktopEntry> ParseDesktopEntry(const std::string& text);
// The program the desktop entry file `entryFile` starts: its Exec's program as written when that
// names a path, else as found on the PATH. Empty when the file is not read or is no application
// entry, or the PATH does not find the program.
std::string ProgramOfEntryFile(const std::string& entryFile);
// True when `a` and `b` name the same program: the same text, or the same real path. An empty
// name is never the same.
bool SameProgram(const std::string& a, const std::string& b);

// Escapes and unescapes a value of type string (\s \n \t \r \\).
std::string EscapeDesktopValue(const std::string& value);
std::string UnescapeDesktopValue(const std::string& value);

}  // namespace os
