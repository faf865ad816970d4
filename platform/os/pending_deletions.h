// pending_deletions.h — the list of files and folders to delete at the next start of either
// program (our form of a deletion at restart): "PendingDeletions.txt" in the settings folder,
// one path a line, with "%", "*", line feed and carriage return inside a name written as
// "%25", "%2A", "%0A" and "%0D".
#pragma once

#include <string>
#include <vector>

namespace os {

// The list file: "PendingDeletions.txt" in the settings folder.
std::string PendingDeletionsFile();

// Adds the paths to the list. Only absolute paths of things that exist are taken (a folder's
// one trailing "/" cut off, never the root); a path already listed is listed once. With
// deleteNowWhenPossible an item that can go at once (a file, an empty folder) is deleted
// instead of listed. Answers how many paths were added to the list.
int SchedulePendingDeletions(const std::vector<std::string>& paths, bool deleteNowWhenPossible);

// Carries out the list: items deleted or gone leave it, the others stay for the next start.
// Files (and links) go with unlink, folders only when empty. Answers how many were deleted.
int CarryOutPendingDeletions();

// The list as it stands, and writing it whole (an empty list removes the file).
std::vector<std::string> ReadPendingDeletions();
bool WritePendingDeletions(const std::vector<std::string>& items);

}  // namespace os
