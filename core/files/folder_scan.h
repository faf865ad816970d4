// folder_scan.h — the folder scan behind the file lists of folder_lists.h, with what it accepts
// handed to a sink in place of the lists. A caller that keeps the entries in its own form (a
// search over a whole drive) takes them from the sink as they come, without the lists' copies.
#pragma once

#include <cstdint>
#include <string>

#include "core/files/folder_lists.h"
#include "platform/os/file_queries.h"

namespace core {

// What a scan hands over, in the order the lists would get it.
class TFolderScanSink {
public:
    virtual ~TFolderScanSink() = default;
    // An accepted entry of `folder` (which ends with "/"): a file with its shortcut target ("" for
    // none; the sink may take it), or a folder line.
    virtual void Listed(const std::string& folder, const std::string& name, bool isFolder, std::int32_t date,
                        std::int64_t size, std::string& linkTarget) = 0;
    // A file the kind flags refused.
    virtual void Refused(const std::string& folder, const std::string& name) = 0;
    // Around the entries of `folder` and of everything below it; not called for a folder whose
    // drive is not ready.
    virtual void FolderBegin(const std::string& /*folder*/) {}
    virtual void FolderEnd(const std::string& /*folder*/) {}
};

// The scan of ScanFolderIntoLists into a sink. kListCompanions keeps every comment companion:
// sorting out the orphans needs the lists.
TFolderScanResult ScanFolderIntoSink(const TFolderScanRequest& request, TFolderScanSink& sink);
// The same with the main window refusing drops meanwhile, as BuildFileList (request.depth is ignored).
TFolderScanResult BuildFileListIntoSink(const TFolderScanRequest& request, TFolderScanSink& sink);

// The entries a scan asks the folder search for.
inline constexpr int kScanEntryMask =
    os::faReadOnly | os::faHidden | os::faSysFile | os::faDirectory | os::faArchive;

// `folder` as an absolute path (from the current folder) with its final "/".
std::string AbsoluteScanFolder(const std::string& folder);

}  // namespace core
