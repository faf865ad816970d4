// cd_thumbnail_cache.cpp — BuildCDThumbnailCache.
#include "browser/thumbs/cd_thumbnail_cache.h"

#include <filesystem>
#include <memory>

#include "browser/cache/thumbnail_cache.h"
#include "browser/items/file_data.h"
#include "browser/items/header_scan.h"
#include "browser/thumbs/placeholders.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "core/files/file_kinds.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace browser {

namespace {

// "*.EXT;" entries of every registered picture format, upper-cased, ";"-terminated.
std::string PictureMask() {
    return UpperCase(GraphicFileMask(GraphicClassOf<TGraphic>())) + ";";
}

// The closing ";" makes the match cover the whole extension: "a.jpg" looks for "*.JPG;", while
// "a.jp" looks for "*.JP;" and does not match inside "*.JPG;".
bool InMask(const std::string& mask, const std::string& file) {
    const std::string ext = UpperCase(ExtractFileExt(file));
    if (ext.empty()) return false;
    return mask.find("*" + ext + ";") != std::string::npos;
}

// Holds the window disabled for the length of a scope, so that every way out of the scope enables
// it again. A null window is allowed. Copying is ruled out because a copy's end would enable the
// window too early.
struct WindowDisabled {
    explicit WindowDisabled(TControl* w) : window(w) {
        if (window) window->SetEnabled(false);
    }
    ~WindowDisabled() {
        if (window) window->SetEnabled(true);
    }
    WindowDisabled(const WindowDisabled&) = delete;
    WindowDisabled& operator=(const WindowDisabled&) = delete;
    TControl* window;
};

// The cached thumbnail's JPEG bytes from the main cache, else from the CD's.
bool FetchCached(const std::string& file, std::vector<std::uint8_t>& bytes, TclvImageInfo& info,
                 formats::TExifSummary& exif) {
    info = TclvImageInfo{};
    ClearExifInfo(exif);
    info.Width = 5000;
    info.Height = 5000;
    bool skip = false, small = false;
    const int w = CacheBoxWidth(), h = CacheBoxHeight();
    // No picture is passed, only the byte buffer, so the JPEG is taken over without being decoded.
    // A hit in the main cache decides the result: if it brings no bytes, the CD's cache is not
    // tried.
    if (auto* main = MainThumbnailCache();
        main && main->Get(file, nullptr, w, h, w, h, info, exif, true, false, &bytes, skip, small))
        return !bytes.empty();
    if (CDThumbnailCache() &&
        LoadFromCDCache(file, nullptr, w, h, w, h, info, exif, true, false, &bytes, skip, small))
        return !bytes.empty();
    return false;
}

}  // namespace

// Works on the text of the names: with the base "/data/Photos/", "/data/Photos/2004/a.jpg" becomes
// "2004/a.jpg" and then "?:\2004\a.jpg".
std::string CDCacheName(const std::string& File, const std::string& BaseFolder, bool WebGalleryMode,
                        const std::string& Prefix) {
    namespace fs = std::filesystem;
    std::string rel;
    if (DriveRootOf(File) != DriveRootOf(BaseFolder)) {
        // Leading slashes go, since "?:\" already ends in a separator: "/media/x.jpg" becomes
        // "?:\media\x.jpg".
        rel = File;
        while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    } else {
        rel = fs::path(File)
                  .lexically_normal()
                  .lexically_relative(fs::path(BaseFolder).lexically_normal())
                  .string();
        // lexically_relative gives an empty path when it finds no relation, for example between an
        // absolute and a relative name.
        if (rel.empty()) rel = File;
    }
    for (char& ch : rel)
        if (ch == '/') ch = '\\';
    return "?:\\" + (WebGalleryMode ? Prefix : std::string()) + rel;
}

// Takes each file through a row of tests, from cheap to costly: a known kind, already cached,
// cancelled or failed before, smaller than the box, a movie, and the user's consent. Only what
// passes them all is decoded, stored in the main cache and then in the CD's.
TCDCacheCounts BuildCDThumbnailCache(const TCDCacheRequest& request, std::set<std::string>& Failed) {
    TControl* Window = request.window;
    const std::string& Folder = request.folder;
    const bool WebGalleryMode = request.webGalleryMode;
    const TCDCacheProgress& Progress = request.progress;
    const TCDCacheAsk& Ask = request.ask;
    const std::string& Prefix = request.prefix;
    const std::string& BaseFolder = request.baseFolder;
    const std::vector<std::string>& Files = request.files;
    TCDCacheCounts counts;
    // Returns before the window is disabled and before the first progress call, so the caller sees
    // neither index -1 nor -2.
    if (!MainThumbnailCache()) return counts;
    const int boxW = CacheBoxWidth(), boxH = CacheBoxHeight();
    TPicture picture;
    picture.InstallGraphic(std::make_unique<TBitmap>(), false);
    std::string folder = Folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    TCache_Thumbs cache(folder);
    cache.Hooks.TempFreeSpace = [] { return TempDriveFreeBytes(); };
    // Has to come before Open, so that the new cache does not start from the files of an earlier
    // build.
    cache.DeleteFiles();
    cache.Open();
    const std::string mask = PictureMask();
    bool cancel = false;
    int asked = -1;  // -1 not asked yet, else the answer
    // Lives until the function returns, so the window stays disabled during Save as well.
    WindowDisabled disabled(Window);
    if (Progress) Progress("", -1, cancel, 0);
    try {
        const int n = static_cast<int>(Files.size());
        for (int i = 0; i < n; ++i) {
            const std::string& f = Files[static_cast<std::size_t>(i)];
            // With 4 files the percentages are 25, 50, 75 and 100. The callback may set cancel,
            // which is looked at further down.
            if (Progress) Progress(f, i, cancel, (i + 1) * 100 / n);
            const bool movie = core::IsMovieFile(f);
            if (!InMask(mask, f) && !movie) continue;
            const std::string cdName = CDCacheName(f, BaseFolder, WebGalleryMode, Prefix);
            // Stands before the test of cancel and Failed, so thumbnails that exist are still
            // copied after a cancel and for files that failed in an earlier build.
            if (IsThumbnailCached(f, true)) {
                std::vector<std::uint8_t> bytes;
                TclvImageInfo info;
                formats::TExifSummary exif;
                if (!FetchCached(f, bytes, info, exif)) {
                    Failed.insert(f);
                    ++counts.NotBuilt;
                } else if (cache.Store(cdName, nullptr, boxW, boxH, info, exif, 0, true, &bytes, false)) {
                    ++counts.Stored;
                } else {
                    Failed.insert(f);
                }
                continue;
            }
            // A cancel does not leave the loop; the remaining files still pass through for the
            // sake of the cached ones. Files skipped here are not counted.
            if (cancel || Failed.count(f)) continue;
            TclvFileData record;
            InitFileData(record, false);
            ScanPictureHeader(f, record);
            // A picture smaller than the box needs no thumbnail (an unknown size is not smaller).
            if (record.Info.Width > 0 && record.Info.Height > 0 &&
                BothSmaller(record.Info.Width, boxW, record.Info.Height, boxH))
                continue;
            if (movie) {
                ++counts.Movies;
                continue;
            }
            // Comes after the tests for small pictures and movies, so these never raise the
            // question. The answer is kept in asked for the rest of the build; without an Ask
            // function it counts as yes.
            if (asked < 0) asked = Ask ? (Ask() ? 1 : 0) : 1;
            if (asked == 0) {
                ++counts.NotBuilt;
                continue;
            }
            InitFileData(record, false);
            ScanPictureHeader(f, record);
            const TThumbnailLoadResult loaded =
                LoadPictureForThumbnail({.fileName = f, .wantWidth = boxW}, picture, record.Exif);
            if (!loaded.loaded) {
                Failed.insert(f);
                ++counts.NotBuilt;
                continue;
            }
            // A fullWidth of -1 means that the loader gave no full size. Height tests fullWidth
            // too, so both values come from the same source.
            record.Info.Width = loaded.fullWidth != -1 ? loaded.fullWidth : picture.Width();
            record.Info.Height = loaded.fullWidth != -1 ? loaded.fullHeight : picture.Height();
            // Also kept in the main cache, so that a later build finds this file cached and copies
            // it.
            StoreThumbnail(f, &picture, record.Info, record.Exif, 0, boxW, boxH, false);
            if (cache.Store(cdName, &picture, boxW, boxH, record.Info, record.Exif, 0, false, nullptr, false))
                ++counts.Stored;
            else
                Failed.insert(f);
        }
    } catch (const std::exception&) {
        // The cache keeps what was stored so far.
    }
    // Reached after a cancel or an exception too, so the thumbnails gathered until then are
    // written before the closing progress call.
    cache.Save(true, true);
    if (Progress) Progress("", -2, cancel, 0);
    return counts;
}

}  // namespace browser
