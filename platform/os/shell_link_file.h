// shell_link_file.h — reading the target of a shortcut file made on Windows (the
// documented binary shell-link format). Only reading: every length and offset in the file
// is checked against its size, and a file that does not add up gives no target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace os {

struct ShellLinkData {
    std::string target;  // as stored, a Windows path such as "C:\Photos\a.jpg" (UTF-8)
    std::string arguments;
    std::string description;
    std::string relativePath;
    std::string workingFolder;
};

// The link's target from its LinkInfo (the local base path, Unicode when present, with the
// common path suffix; or the network share name with the suffix), else its relative path.
// Nothing when the bytes are not a shell link or no target can be read.
std::optional<ShellLinkData> ParseShellLink(std::string_view bytes);

// True when the bytes begin with a shell-link header (size 0x4C and the link class id).
bool LooksLikeShellLink(std::string_view bytes);

// Windows code page 1252 text to UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
// UTF-16LE bytes to UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf16LeToUtf8(std::string_view bytes);

}  // namespace os
