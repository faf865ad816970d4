// cd_thumbnail_cache.h — building the thumbnail cache that is burned onto a CD beside the
// pictures: cached thumbnails are copied, missing ones are made (once the user agreed), and
// each file is stored under its "?:\" name relative to the burned folder.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

class TControl;

namespace browser {

// Progress (file name, index, cancel, percent): index -1 at the start, -2 at the end.
using TCDCacheProgress =
    std::function<void(const std::string& FileName, int Index, bool& Cancel, int Percent)>;
// Asked once, the first time a missing thumbnail would be made: whether to make them.
using TCDCacheAsk = std::function<bool()>;

// The "?:\" name of File in a CD cache: (Prefix when WebGalleryMode) + File relative to
// BaseFolder, with "..\" steps outside it, "\" between the parts; the whole name when File lies
// on another drive.
std::string CDCacheName(const std::string& File, const std::string& BaseFolder, bool WebGalleryMode,
                        const std::string& Prefix);

struct TCDCacheCounts {
    int Stored = 0;
    int NotBuilt = 0;
    int Movies = 0;
};

// Builds the cache of Files in Folder (an old one there is deleted first). Failed holds the
// files whose thumbnails could not be made; they are skipped and the caller keeps it across
// builds. Window, when given, is disabled meanwhile. Nothing when the main cache is not open.
struct TCDCacheRequest {
    TControl* window = nullptr;
    std::string folder;  // where the cache is written
    bool webGalleryMode = false;
    TCDCacheProgress progress;
    TCDCacheAsk ask;
    std::string prefix;      // of the names in web gallery mode
    std::string baseFolder;  // the names are relative to it
    std::vector<std::string> files;
};
TCDCacheCounts BuildCDThumbnailCache(const TCDCacheRequest& request, std::set<std::string>& Failed);
inline TCDCacheCounts BuildCDThumbnailCache(TControl* Window, const std::string& Folder, bool WebGalleryMode,
                                            const TCDCacheProgress& Progress, const TCDCacheAsk& Ask,
                                            const std::string& Prefix, const std::string& BaseFolder,
                                            const std::vector<std::string>& Files,
                                            std::set<std::string>& Failed) {
    return BuildCDThumbnailCache({.window = Window,
                                  .folder = Folder,
                                  .webGalleryMode = WebGalleryMode,
                                  .progress = Progress,
                                  .ask = Ask,
                                  .prefix = Prefix,
                                  .baseFolder = BaseFolder,
                                  .files = Files},
                                 Failed);
}

}  // namespace browser
