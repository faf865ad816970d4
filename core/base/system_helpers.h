// system_helpers.h — deleting through the trash or for good, deletions put off until the next
// start, free numbered file names, byte comparison of two files, and the brackets that callers
// put around shell calls.
#pragma once

#include <string>
#include <vector>

class TStrings;

namespace core {

// Deletes the files and folders (up to the first empty item): into the freedesktop trash when
// toRecycleBin, else for good (a folder with everything in it; a link as the link). True when every
// item went. An item that cannot go to the trash stays where it is: it is never deleted for good
// instead, so the caller can ask the user and call again without the trash.
bool ShellDeleteFiles(const std::vector<std::string>& files, bool toRecycleBin);

// Deletes the files and folders named by `list` (or `path` alone when list is null) now when that
// can be done, and writes the rest to the pending-deletion list of the settings folder, which the
// next start of either program carries out. A folder goes only once it is empty.
void ScheduleDeleteOnReboot(const std::string& path, const TStrings* list);
// The pending-deletion list: "PendingDeletions.txt" in the settings folder.
std::string PendingDeletionsFile();
// Carries out the pending-deletion list: items deleted or gone leave it, the others stay for the
// next start. Only absolute paths are touched, files with unlink and folders only when empty.
// Answers how many items were deleted.
int CarryOutPendingDeletions();

// A name in `folder` that did not exist, reserved by an empty file: prefix + a number of `digits`
// digits (starting at the last digits of the milliseconds since midnight, up to 1,000 tried) + ext.
// Ext ".TMP" uses the system's temporary naming (createTmp makes the file; without it the name is
// only formed); a leading "@" asks for numbered names with the ext behind it. When no name can be
// reserved (the folder takes no files, every number is taken) `name` is a time-digit name that may
// exist already and the answer is false.
bool MakeUniqueFileName(const std::string& folder, const std::string& prefix, const std::string& ext,
                        int digits, bool createTmp, std::string& name);

// Byte comparison codes.
inline constexpr int kFilesEqual = 0;
inline constexpr int kFileSizesDiffer = 11;
inline constexpr int kFileContentsDiffer = 12;
inline constexpr int kFirstFileUnreadable = 13;  // also: a name is empty
inline constexpr int kSecondFileUnreadable = 14;
// Compares two files byte by byte (with ignoreSize over the length of the shorter one).
void CompareFiles(const std::string& file1, const std::string& file2, bool ignoreSize, int& code);

// The start-up warm-up of the shell on the Vista class. There is no shell to warm up here, and the
// probe files it made would litter the program folder: it does nothing on any class.
void WarmUpShellOnVista();

// Brackets around shell dialogs, drag and drop, program starts and network walks. They do no work;
// the nested pair keeps a count that never goes below 0.
void BeginShellCall();
void EndShellCall();
void BeginShellCallNested();
void EndShellCallNested();
int ShellCallNesting();

}  // namespace core
