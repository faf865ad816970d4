// thumbnail_services.cpp — InstallThumbnailServices.
#include "browser/list/thumbnail_services.h"

#include <QCoreApplication>

#include "browser/items/header_scan.h"
#include "browser/list/cool_list_view.h"
#include "browser/list/list_processing.h"
#include "browser/thumbs/placeholders.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/files/file_operation_hooks.h"
#include "core/pictures/picture_display.h"
#include "core/settings/first_run.h"

namespace browser {

namespace {

// Connects hook slots of the lower layers to the thumbnail cache front end, the lists' message
// pump and the placeholder drawing. Data crosses between two records on the way: the picture
// display's TPictureImageInfo is turned into a TclvImageInfo before a cache call and, on a load,
// the size found is copied back. The lambdas capture nothing, so they look up the cache at each
// call and may be installed before it is open. PlaceholderKind maps a resource name to a
// placeholder number, with -1 for an unknown name.
int PlaceholderKind(const std::string& name) {
    if (name == "SOUNDEAR") return ftbSound;
    if (name == "MOVIE") return ftbMovie;
    if (name == "FOLDER") return ftbFolder;
    return -1;
}

void InstallDisplayHooks() {
    auto& h = core::PictureDisplayHooks;
    h.ThumbnailCacheExists = [] { return IsThumbnailCacheOpen(); };
    h.LoadCachedThumbnail = [](const std::string& file, int width, int height, TPicture& picture,
                               core::TPictureImageInfo& info, bool& isJpeg, bool& wantsCellSize) {
        TclvImageInfo image;
        // A size the caller does not know, zero or less, goes in as -1.
        image.Width = info.Header.Width > 0 ? info.Header.Width : -1;
        image.Height = info.Header.Height > 0 ? info.Header.Height : -1;
        bool skip = false, small = false;
        const bool found = LoadCachedThumbnail(file, &picture, width, height, CacheBoxWidth(),
                                               CacheBoxHeight(), image, info.Exif, false, skip, small);
        // Set before the test for a hit, so the caller gets this answer on a miss as well.
        wantsCellSize = skip;
        if (!found) return false;
        info.Header.Width = image.Width;
        info.Header.Height = image.Height;
        isJpeg = true;
        return true;
    };
    h.StoreThumbnail = [](const std::string& file, TPicture& picture, const core::TPictureImageInfo& info) {
        TclvImageInfo image;
        image.Width = info.Header.Width;
        image.Height = info.Header.Height;
        image.FileDate = info.Header.Date;
        image.FileSize = info.Header.Size;
        return StoreThumbnail(file, &picture, image, info.Exif, 1, CacheBoxWidth(), CacheBoxHeight(), false);
    };
    h.IsThumbnailCached = [](const std::string& file, bool askCd) { return IsThumbnailCached(file, askCd); };
    h.ReadExifSummary = [](const std::uint8_t* bytes, std::int32_t length, formats::TExifSummary& summary) {
        // The length is signed; a negative one would turn into a huge size_t in the cast, so it is
        // stopped here.
        if (bytes && length > 0) ReadExifSummary(bytes, static_cast<std::size_t>(length), summary);
    };
    h.RefreshAllListViews = [] { TclvProcessMessages::Instance().RefreshAllLists(); };
    h.DrawTextFitted = [](bool, int, TCanvas& canvas, const std::string& text, const TRect& rect) {
        DrawFittedText(canvas, rect, text, false, false);
    };
    h.LoadBitmapResource = [](const std::string& name, TPicture& picture) {
        const int kind = PlaceholderKind(name);
        if (kind < 0) return false;
        auto bitmap = std::make_unique<TBitmap>();
        LoadFileTypeBitmap(kind, *bitmap);
        // LoadFileTypeBitmap reports no errors, so a bitmap that is still empty is the only sign
        // that loading failed.
        if (bitmap->Empty()) return false;
        picture.TakeGraphic(std::move(bitmap));
        return true;
    };
}

}  // namespace

void InstallThumbnailServices() {
    auto& cache = MainCacheHooks();
    cache.OpenThumbnailCache = [] { OpenThumbnailCache(); };
    cache.RemoveCamera = [](const std::string& extensions, const std::string& make,
                            const std::string& model) {
        if (auto* main = MainThumbnailCache()) main->RemoveCamera(extensions, make, model);
    };
    cache.DeleteScratchFile = [] {
        if (auto* main = MainThumbnailCache()) main->DeleteScratchFile();
    };
    InstallDisplayHooks();
    core::BrowserHooks.ThumbnailViewRenamed = [](const std::string& oldName, const std::string& newName) {
        TclvProcessMessages::Instance().RenameFile(oldName, newName, nullptr, nullptr);
    };
    // The set that comes back gets its one slot changed and is installed again below, which leaves
    // its other slots as they came.
    core::UninstallServices services = core::SetUninstallServices({});
    services.thumbnailCacheFiles = [] {
        std::vector<std::string> files;
        GetThumbnailCacheFileNames(files);
        return files;
    };
    core::SetUninstallServices(std::move(services));

    static bool quitHooked = false;
    // The flag is set only once an application object exists: a call made before that leaves the
    // connection to a later call, and further calls do not connect twice.
    if (!quitHooked && QCoreApplication::instance()) {
        quitHooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
            CloseThumbnailCache();
            ShutdownThumbnailCaches();
        });
    }
}

}  // namespace browser
