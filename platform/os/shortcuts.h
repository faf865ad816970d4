// shortcuts.h — shortcuts as this system keeps them: a symbolic link whose name ends in
// ".lnk" (every program follows it; this one knows it by the ending), or, in the autostart
// folder, a desktop entry "Name.desktop", since only those are started at login. Reading
// also accepts a regular ".lnk" file made on Windows.
//
// A symbolic link cannot hold arguments or a description: both are dropped there. A
// desktop entry keeps the arguments (in Exec) and the description (as Comment).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace os {

struct ShortcutData {
    // The target: absolute for a link or entry made here (a relative link is read against
    // the link's folder); a Windows-made file's target as it stands ("C:\Photos\a.jpg").
    std::string target;
    std::vector<std::string> arguments;  // a Windows-made file's argument text is one item
    std::string description;
    std::string storedPath;  // the target exactly as stored
};

// The desktop entry that stands for `linkFile` when it lies in the autostart folder
// ("…/autostart/Monitor.lnk" -> "…/autostart/Monitor.desktop"); empty elsewhere.
std::string AutostartEntryFor(const std::string& linkFile);
// True for a name ending in ".lnk" (any case) and for a desktop entry in the autostart folder.
bool IsShortcutPath(const std::string& path);

// Creates or replaces the shortcut; true when it was saved. The link (or entry) is made
// under a temporary name and renamed into place, so an old shortcut is replaced whole.
bool CreateShortcut(const std::string& target, const std::vector<std::string>& arguments,
                    const std::string& linkFile, const std::string& description = {});
// The stored target (and arguments, description); nothing when the file is not a shortcut,
// cannot be read, or is a damaged Windows file.
std::optional<ShortcutData> ReadShortcut(const std::string& linkFile);
// Points the shortcut at `newTarget`, keeping an entry's arguments; atomic as above. A
// Windows-made file becomes a symbolic link. False when `linkFile` is no shortcut.
bool RetargetShortcut(const std::string& linkFile, const std::string& newTarget);

// Resolving a shortcut: status 0 when the stored target exists, 2 when it does not.
inline constexpr int kShortcutResolved = 0;
inline constexpr int kShortcutTargetMissing = 2;
// True when the shortcut was read; `status` tells whether its target exists.
bool ResolveShortcut(const std::string& linkFile, ShortcutData& data, int& status);

}  // namespace os
