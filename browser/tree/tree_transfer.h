// tree_transfer.h — the folder tree's own copy or move of dropped files and folders into a
// folder, with the progress window. There is no undo of it.
#pragma once

#include <string>
#include <vector>

class TControl;

namespace browser {

// Copies or moves each source (a file or a whole folder, links copied as links) into `dest`.
// An existing target is never replaced, and a folder never goes into itself; those sources fail.
// A move within one file system is a rename; across file systems it copies, then deletes the
// source once the copy is complete. True when every source was done and nothing was cancelled.
bool TransferIntoFolder(const std::vector<std::string>& sources, const std::string& dest, bool moving,
                        TControl* owner);

}  // namespace browser
