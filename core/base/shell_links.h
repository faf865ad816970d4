// shell_links.h — creating, reading, resolving and retargeting shortcuts, and the file query
// that looks through a shortcut to its target.
//
// A shortcut is a symbolic link whose name ends in ".lnk" (a desktop entry in the autostart
// folder); a regular ".lnk" file made on Windows is read too (its target only). A symbolic
// link has no room for a description: it reads back empty. Resolving asks whether the stored
// target exists, through the drive guard, so a target on a drive that is not ready counts as
// missing at once.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Resolve modes: 0 read only; 1 and 2 resolve quietly (2 with the busy cursor); 3 and 4 resolve
// with the wait cursor.
inline constexpr int kResolveReadOnly = 0;

// Resolve status: 0 found at the first try (or not resolved), 1 found at the second, 2 not found.
inline constexpr int kResolvedFirstTry = 0;
inline constexpr int kResolvedSecondTry = 1;
inline constexpr int kResolveFailed = 2;

// Creates (or replaces) the shortcut `linkFile` pointing at `target`; `arguments` is a command
// line (blank-separated, double quotes around tokens with blanks), kept where the shortcut can
// hold it. True when it was saved.
bool CreateShortcut(const std::string& target, const std::string& arguments, const std::string& linkFile,
                    const std::string& description);
// Reads the shortcut; with doResolve and a mode above 0 also asks whether its target exists
// (storedPath then holds the target as stored). True when it was read and, when resolving, its
// target was found; target and description are empty otherwise. Only the target of a Windows-made
// link has its %NAME% references expanded: a symbolic link's target is a literal path.
bool ResolveShortcut(const std::string& linkFile, std::string& target, std::string& description, int& status,
                     std::string& storedPath, bool doResolve, int mode);
// For a path ending in ".lnk" (any case): reads it with the mode and, when that answers true,
// replaces path by the target. False (path unchanged) for every other path.
bool ResolveIfShortcut(std::string& path, int mode);
// Points the shortcut at newPath: always, or with onlyIfOld only when it points at oldPath
// (compared exactly, as the file system compares paths). True when the last step worked; a
// shortcut left alone because it points elsewhere answers true when it could be read.
bool RetargetShortcut(const std::string& linkFile, const std::string& oldPath, const std::string& newPath,
                      bool onlyIfOld);

// Size, last-write DOS date/time and attribute bits of a file or folder; with resolveLink = 1 a
// ".lnk" path is first replaced by its stored target. Size 0, DosDate -1 and Attr -1 when it is
// not found. The path is looked up as written (no wildcards).
void GetFileSizeDateAttr(const std::string& path, std::int64_t& size, std::int32_t& dosDate, int& attr,
                         int resolveLink);

}  // namespace core
