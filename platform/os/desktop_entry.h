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

// Escapes and unescapes a value of type string (\s \n \t \r \\).
std::string EscapeDesktopValue(const std::string& value);
std::string UnescapeDesktopValue(const std::string& value);

}  // namespace os
