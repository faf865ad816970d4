// file_queries.h — the class library's file and folder queries over POSIX: existence,
// DOS dates, attributes, sizes, and the create, delete, rename and copy calls.
//
// A symbolic link whose name ends in ".lnk" is a shortcut file: these queries see the
// link itself (a file, its own date and size), never what it points to, so a shortcut
// whose target is gone or is a folder still exists as a file. Every other symbolic
// link is followed. No query raises; failures come back as -1, false or an error code.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// Attribute bits of the class library.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faAnyFile = 0x3F;
inline constexpr int faInvalid = -1;

// Error codes as the class library's calls return them (0 is success).
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorNoMoreFiles = 18;
inline constexpr int kErrorFileExists = 80;
inline constexpr int kErrorGeneral = 31;

// What one directory entry is, as the searches and queries report it.
struct EntryFacts {
    bool isDirectory = false;
    bool isShortcutLink = false;  // a symbolic link named "*.lnk", reported as itself
    std::int64_t size = 0;        // 0 for folders
    std::int64_t modified = 0;    // Unix seconds
    std::int64_t accessed = 0;
    std::int64_t created = 0;  // birth time where the file system keeps one, else the modification time
    int attr = 0;              // fa* bits
};
// Facts of `path` (hidden when its last component begins with "."); false when absent.
bool StatEntry(const std::string& path, EntryFacts& facts);
// The same for the entry `name` (no "/") of the folder open as `dirFd`: the folder's path is not
// walked again for each of its entries.
bool StatEntryAt(int dirFd, const std::string& name, EntryFacts& facts);

// The local DOS date/time of a Unix time; times before 1980 give 1980-01-01 00:00:00.
std::int32_t DosDateTimeOf(std::int64_t unixSeconds);

// True for an existing file (not a folder).
bool FileExists(const std::string& path);
// True for an existing folder (a link to a folder counts).
bool DirectoryExists(const std::string& path);
// The last-write time of a file as a local DOS date/time, -1 for a folder or a missing path.
std::int32_t FileAge(const std::string& path);
// Attribute bits of a file or folder, faInvalid when it does not exist.
int FileGetAttr(const std::string& path);
// Only faReadOnly can be changed: set, it removes every write permission; cleared, it gives
// the owner write permission back. Hidden, system and archive bits are ignored (hiding would
// mean renaming). 0 on success, else an error code.
int FileSetAttr(const std::string& path, int attr);
// Sets the last-write time from a local DOS date/time; 0 on success, else an error code
// (an invalid DOS value gives kErrorGeneral).
int FileSetDate(const std::string& path, std::int32_t dosDateTime);
// Size of a file in bytes, -1 when it is missing or a folder.
std::int64_t FileSizeOf(const std::string& path);

// Makes the folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& folder);
bool CreateDir(const std::string& folder);
// Removes an empty folder.
bool RemoveDir(const std::string& folder);
// Deletes a file (never a folder).
bool DeleteFile(const std::string& path);
// Renames or moves a file or folder. Never replaces an existing target. A file moved to
// another file system is copied (contents, permissions, date) and the source removed only
// once the copy is complete; folders are not moved across file systems.
bool RenameFile(const std::string& oldName, const std::string& newName);
// Copies a file with its permissions and last-write time. The copy is written under a
// temporary name in the target folder and renamed into place, so a failed copy never leaves
// half a file. With failIfExists an existing target is kept and the call fails; without it,
// a target that is read-only is kept as well (the caller clears the attribute and retries,
// as with the class library). A shortcut link is copied as a link.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);
// The current folder without a trailing "/" ("/" itself excepted); empty when unreadable.
std::string GetCurrentDir();

}  // namespace os
