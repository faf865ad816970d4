// storage_tree.h — turns the burner's list of files (a path on the disc and a source path for
// each) into the disc's storage tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "publishing/disc/burn_storage.h"

namespace publishing {

// One file of the burn list. The disc path is relative to the disc's root, its folders separated
// by "/" (a leading "/" and empty parts are ignored).
struct TBurnFileLine {
    std::string discPath;
    std::string source;
    std::uint16_t tag = 0;
};

// Orders disc paths folder by folder, each part compared exactly (byte for byte), so the lines of
// one folder follow each other and folders whose names differ only by case stay apart.
bool DiscPathLess(const std::string& a, const std::string& b);

// The tree of `lines` under a root named "RootStorage": each folder one sub-storage holding its
// files and its own sub-folders. Files that no longer exist (or are not regular files) are left
// out without a message. When a disc path is listed twice, the later line's source is used.
std::unique_ptr<TStorage> BuildStorageTree(std::vector<TBurnFileLine> lines);

}  // namespace publishing
