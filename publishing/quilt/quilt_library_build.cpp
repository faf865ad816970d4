// quilt_library_build.cpp — building the photo and texture tiles: stale thumbnails removed, the
// cache file read, thumbnails made where missing, every tile's samples taken from the cache or
// from its thumbnail, and the cache file written anew.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "core/base/bitmap_helpers.h"
#include "core/base/size_fitting.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/gallery/gallery_thumbnails.h"
#include "publishing/quilt/quilt_library.h"
#include "publishing/quilt/quilt_pictures.h"
#include "publishing/quilt/quilt_tile_info.h"

namespace publishing {

using TDatedFile = std::pair<std::string, std::int32_t>;

// Lists the regular files directly inside the folder as path and DOS date pairs. The sort by path
// is required: ListedDate runs a binary search over such a list. A folder that cannot be opened
// gives an empty list, so thumbnail folders that do not exist yet simply count as holding nothing.
std::vector<TDatedFile> ListQuiltFolderFiles(const std::string& folder) {
    std::vector<TDatedFile> files;
    const std::string base = os::WithSlash(folder);
    DIR* dir = ::opendir(base.c_str());
    if (!dir) return files;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string path = base + entry->d_name;
        struct stat st {};
        // The stat call follows symbolic links, so a link to a photo is listed with the photo's
        // own date. Subfolders, the dot entries and files that vanish during the scan are passed
        // over.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files.emplace_back(path, os::DosDateTimeOf(st.st_mtime));
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

TQuiltTilePicture LoadQuiltTilePicture(const std::string& file, int patchWidth, int patchHeight, int shape,
                                       const std::function<void()>& showImageError) {
    TQuiltTilePicture out;
    // A patch side of zero or less counts as 1, so the box handed to the fitting code is at least
    // 2 x 2.
    const int boxW = 2 * std::max(patchWidth, 1), boxH = 2 * std::max(patchHeight, 1);
    TFittedPicture fitted;
    const bool loaded = LoadPictureFitted(
        file,
        [&](int w, int h, int& fw, int& fh) {
            std::uint32_t a = 0, b = 0;
            core::FitSizeKeepAspect(std::uint32_t(w), std::uint32_t(h), std::uint32_t(boxW),
                                    std::uint32_t(boxH), a, b);
            fw = int(a);
            fh = int(b);
        },
        fitted);
    if (!loaded || !fitted.bitmap) {
        if (showImageError) showImageError();
        return out;
    }
    out.loaded = true;
    TPicture picture;
    picture.Assign(fitted.bitmap.get());
    // Only patches that are really oblong in the direction their shape names can cause a turn.
    // With landscape patches of 40 x 30 the box is 80 x 60: a 60 x 80 thumbnail is fitted to 45 x
    // 60, turned to 60 x 45 and then resampled to 80 x 60.
    const bool landscape = shape == kQuiltShapeLandscape && patchHeight < patchWidth;
    const bool portrait = shape == kQuiltShapePortrait && patchWidth < patchHeight;
    if ((landscape && picture.Height() > picture.Width()) ||
        (portrait && picture.Width() > picture.Height())) {
        // A failed turn is reported but does not end the load: what the picture holds is still
        // measured and resampled below.
        bool done = false;
        core::RotatePicture90(picture, true, done);
        if (!done && showImageError) showImageError();
    }
    // The size is read after the turn and before the resampling. BuildFromFiles stores it in the
    // cache record and later judges from it whether the cached grid lies the right way round.
    out.width = picture.Width();
    out.height = picture.Height();
    out.picture = QuiltResample(picture.Bitmap(), boxW, boxH);
    return out;
}

namespace {

constexpr const char* kDiskFullText =
    "You have run out of disk space on your temp drive. Please clean up and remove unwanted files and re-run "
    "this process.";
constexpr std::int64_t kMessageLoopMs = 150;

// Only differences between two readings are used, so the clock's starting point does not matter,
// but it must not run backwards.
std::int64_t NowMs(const TQuiltBuildHooks& hooks) {
    if (hooks.clockMs) return hooks.clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The date of a listed file, or -1 when it is not listed.
std::int32_t ListedDate(const std::vector<TDatedFile>& listing, const std::string& path) {
    // INT32_MIN makes the probe sort before any real entry with the same path, so the search lands
    // on that path whenever it is listed.
    const auto it = std::lower_bound(listing.begin(), listing.end(), TDatedFile(path, INT32_MIN));
    return it != listing.end() && it->first == path ? it->second : -1;
}

// The photo rendered into its thumbnail (fitted inside twice the cache size when larger), saved at
// quality 80 and dated like the photo. An unreadable photo gives a grey thumbnail of the box, so
// its tile is still drawn; false then, and the caller shows the image error.
bool MakeQuiltThumbnail(const std::string& photo, const std::string& thumbnail, int boxWidth, int boxHeight,
                        TQuiltBuildResult& result) {
    TFittedPicture fitted;
    // Counted before the attempt, so an unreadable photo counts as a decode too.
    ++result.decodes;
    const bool rendered = LoadPictureFitted(
        photo,
        [&](int w, int h, int& fw, int& fh) {
            std::uint32_t a = 0, b = 0;
            bool fits = false;
            core::FitSizeNoEnlarge(std::uint32_t(w), std::uint32_t(h), std::uint32_t(boxWidth),
                                   std::uint32_t(boxHeight), a, b, fits);
            fw = int(a);
            fh = int(b);
        },
        fitted);
    std::unique_ptr<TBitmap> bitmap = std::move(fitted.bitmap);
    if (!rendered || !bitmap) {
        bitmap = std::make_unique<TBitmap>(std::max(boxWidth, 1), std::max(boxHeight, 1), pf24bit);
        bitmap->Canvas().Brush().SetColor(clGray);
        bitmap->Canvas().FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    }
    try {
        // A thumbnail is a disposable copy: written in place, without a flush. One cut short by a
        // crash keeps the date of its writing, so the next build finds it stale and makes it again.
        const std::vector<std::uint8_t> bytes = formats::EncodeJpegBytes(*bitmap, 80);
        UniqueFd fd(::open(thumbnail.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        // The return value tells whether the photo was read, not whether its thumbnail reached the
        // disk. A thumbnail that could not be opened shows up later, when the tile is loaded from
        // it.
        if (!fd.Valid()) return rendered;
        WriteAllToFd(fd.Get(), bytes.data(), bytes.size());
        fd.Reset();
        os::FileSetDate(thumbnail, os::FileAge(photo));
        ++result.thumbnailsMade;
    } catch (...) {
        // The thumbnail could not be written (a full disk): the tile is then a plain miss.
    }
    return rendered;
}

// When the thumbnail cannot be decoded, width and height stay 0. BuildFromFiles uses that zero
// size to keep the tile out of the cache file.
struct TMissOutcome {
    bool loaded = false;
    std::int32_t width = 0, height = 0;
    TQuiltRGB average;
    TQuiltSampleGrid grid{};
};

// A cache miss: the tile's picture as drawn, its average colour and sample grid.
TMissOutcome LoadMissedTile(const std::string& thumbnail, const TQuiltBuildRequest& request,
                            const TQuiltBuildHooks& hooks, TQuiltBuildResult& result) {
    TMissOutcome out;
    ++result.decodes;
    const TQuiltTilePicture loaded = LoadQuiltTilePicture(thumbnail, request.patchWidth, request.patchHeight,
                                                          request.shape, hooks.showImageError);
    out.width = loaded.width;
    out.height = loaded.height;
    if (!loaded.picture) return out;
    if (hooks.showStatus) hooks.showStatus(*loaded.picture);
    out.average = QuiltAverageColourOf(*loaded.picture);
    out.grid = QuiltSampleGridOf(*loaded.picture);
    out.loaded = true;
    return out;
}

}  // namespace

// Entry t of tiles_, signatures_ and records belongs to files[t], also after an abort, so a tile
// index found by a search picks the right tile. The photos list must be sorted by path for
// ListedDate. The order of the stages matters: stale thumbnails go first, so that the loop can
// tell which ones may be reused.
void TQuiltLibrary::BuildFromFiles(const TQuiltBuildRequest& request, const std::vector<std::string>& files,
                                   const std::vector<TDatedFile>& photos, bool newFolder,
                                   const TQuiltBuildHooks& hooks, TQuiltBuildResult& result) {
    const std::size_t count = files.size();
    std::vector<TQuiltTileInfo> records(count);
    tiles_.clear();
    tiles_.resize(count);
    signatures_.assign(count, {});

    // Stale thumbnails: a photo whose date changed, or one that is no longer a tile.
    std::unordered_set<std::string> tileSet(files.begin(), files.end());
    std::unordered_set<std::string> keptThumbnails;
    // A texture build skips this pass, so keptThumbnails stays empty and its thumbnails are made
    // anew each time.
    if (!request.texturize) {
        std::vector<TDatedFile> thumbnails;
        for (int h = 0; h < kQuiltThumbnailFolders; ++h) {
            auto listed = ListQuiltFolderFiles(tempFolder_ + "SP_" + std::to_string(h) + "/");
            thumbnails.insert(thumbnails.end(), listed.begin(), listed.end());
        }
        // The gauge appears only above 2500 thumbnails and moves on every tenth one. With 3000
        // thumbnails, i = 1250 shows 1251 * 100 / 3000 = 41 percent.
        const bool showGauge = thumbnails.size() > 2500;
        if (showGauge && hooks.gauge) hooks.gauge(true, 0);
        for (std::size_t i = 0; i < thumbnails.size(); ++i) {
            const auto& [thumbnail, date] = thumbnails[i];
            const std::string photoName = QuiltPhotoNameOfThumbnail(os::NameOf(thumbnail));
            const std::string photo = os::WithSlash(request.quiltFolder) + photoName;
            // The dates must be equal, not merely in order, so a photo replaced by an older copy
            // is noticed too. A photo that is gone from the folder is given the date -1.
            if (photoName.empty() || ListedDate(photos, photo) != date || !tileSet.count(photo))
                os::DeleteFile(thumbnail);
            else
                keptThumbnails.insert(thumbnail);
            if (showGauge && hooks.gauge && i % 10 == 0)
                hooks.gauge(true, int((i + 1) * 100 / thumbnails.size()));
        }
        if (showGauge && hooks.gauge) hooks.gauge(false, 0);
    }

    // The cache of the last complete build, by thumbnail path.
    std::vector<TQuiltTileInfo> cached = ReadQuiltTileCache(tempFolder_ + kQuiltCacheFileName);
    // The map holds indexes into cached, so that vector must stay unchanged during the loop. If a
    // path occurs twice, emplace keeps the first record.
    std::unordered_map<std::string, std::size_t> lookup;
    for (std::size_t i = 0; i < cached.size(); ++i)
        if (!cached[i].fileName.empty()) lookup.emplace(cached[i].fileName, i);

    // MakeQuiltThumbnail opens its file without creating folders, so they must all exist before
    // the loop starts.
    for (int h = 0; h < kQuiltThumbnailFolders; ++h)
        os::ForceDirectories(tempFolder_ + "SP_" + std::to_string(h));

    // These two tests must match the ones in LoadQuiltTilePicture. Otherwise grids from the cache
    // and pictures loaded for drawing would be turned by different rules.
    const bool landscape = request.shape == kQuiltShapeLandscape && request.patchHeight < request.patchWidth;
    const bool portrait = request.shape == kQuiltShapePortrait && request.patchWidth < request.patchHeight;
    std::int64_t lastMessages = NowMs(hooks);
    for (std::size_t t = 0; t < count; ++t) {
        if (NowMs(hooks) - lastMessages >= kMessageLoopMs) {
            if (hooks.processMessages) hooks.processMessages();
            // The clock is read again after the messages are handled, so time spent in them does
            // not count towards the next interval.
            lastMessages = NowMs(hooks);
        }
        // Once aborted, the build stays aborted and the hook is not asked again. The loop still
        // visits the remaining tiles to mark them, since their default kind would claim a file to
        // load while the path is empty.
        if (result.aborted || (hooks.abortRequested && hooks.abortRequested())) {
            result.aborted = true;
            tiles_[t].kind = kQuiltTileNone;
            continue;
        }
        TQuiltTile& tile = tiles_[t];
        const std::string thumbnail = QuiltThumbnailPath(tempFolder_, files[t]);
        bool madeAnew = false;
        // A new folder remakes every thumbnail. Otherwise only those that did not pass the date
        // check above are made.
        if (newFolder || !keptThumbnails.count(thumbnail)) {
            madeAnew = true;
            if (!MakeQuiltThumbnail(files[t], thumbnail, 2 * request.thumbnailCacheWidth,
                                    2 * request.thumbnailCacheHeight, result) &&
                hooks.showImageError)
                hooks.showImageError();
        }
        TQuiltTileInfo& record = records[t];
        record.fileName = thumbnail;
        tile.file = thumbnail;
        tile.kind = kQuiltTileFromFile;
        // A thumbnail just made may show a changed photo, so the cached samples under its path are
        // ignored and the tile is sampled again.
        const auto hit = madeAnew || !QuiltTileNameFits(thumbnail) ? lookup.end() : lookup.find(thumbnail);
        if (hit != lookup.end()) {
            const TQuiltTileInfo& info = cached[hit->second];
            ++result.cacheHits;
            // The record takes over the cached size together with the unturned grid, so the two
            // still agree in the new cache file. Only the local copy below is turned.
            record.width = info.width;
            record.height = info.height;
            record.averageColor = info.averageColor;
            record.samples = info.samples;
            TQuiltSampleGrid grid = info.samples;
            // The cached size is the one after any turn made when the tile was sampled. A grid
            // sampled at 60 x 45 is used as it stands for landscape patches and turned for
            // portrait ones.
            if ((landscape && info.width < info.height) || (portrait && info.height < info.width))
                grid = TurnGridClockwise(grid);
            MakePlainSignatures(grid, signatures_[t]);
        } else {
            const TMissOutcome miss = LoadMissedTile(thumbnail, request, hooks, result);
            record.width = miss.width;
            record.height = miss.height;
            record.averageColor = miss.average;
            record.samples = miss.grid;
            MakePlainSignatures(miss.grid, signatures_[t]);
        }
        tile.width = record.width;
        tile.height = record.height;
        tile.average = record.averageColor;
        if (hooks.refresh) {
            unsigned what = 0;
            // For a known folder, tile 20 asks for the status and the main window (1 + 4), and
            // tile 100 for all three (7). A new folder, where each tile is slower, refreshes the
            // status on every tile and the window on every fifth.
            if (newFolder ? true : (t + 1) % 20 == 0) what |= kQuiltRepaintStatus;
            if ((t + 1) % (newFolder ? 5 : 100) == 0) what |= kQuiltUpdateWindow;
            if ((t + 1) % 10 == 0) what |= kQuiltUpdateMainWindow;
            if (what) hooks.refresh(what);
        }
    }

    // An aborted build leaves the old cache file alone, because its records are blank from the
    // abort onwards and would replace good ones.
    if (!request.texturize && !result.aborted) {
        // A record of a tile that could not be loaded would claim a size it has not.
        for (TQuiltTileInfo& record : records)
            if (record.width <= 0 || record.height <= 0) record = TQuiltTileInfo{};
        result.cacheWritten = WriteQuiltTileCache(tempFolder_ + kQuiltCacheFileName, records);
        if (!result.cacheWritten && hooks.message) hooks.message(kDiskFullText, TQuiltMessage::Error);
    }
}

}  // namespace publishing
