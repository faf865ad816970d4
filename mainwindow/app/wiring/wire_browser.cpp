// wire_browser.cpp — the folder and thumbnail browser's part of the wiring: the program-wide
// decoded-picture cache behind PictureDisplayHooks, the header scan's EXIF summary, and the
// thumbnail-cache, thumbnail-view and folder-tree slots that the browser's front ends fill, and
// the thumbnail cache's questions (compaction, orphans, missing drives) and notices.
#include <algorithm>
#include <array>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/items/header_scan.h"
#include "browser/list/cool_list_view.h"
#include "browser/list/thumbnail_services.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/folder_lists.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace app {

namespace {

constexpr int kCacheThumbnailSize = 225;

// The slots of the thumbnail cache: a second copy works without it.
constexpr const char* kThumbnailCacheSlots[] = {
    "PictureDisplayHooks.ThumbnailCacheExists",
    "PictureDisplayHooks.LoadCachedThumbnail",
    "PictureDisplayHooks.StoreThumbnail",
    "PictureDisplayHooks.IsThumbnailCached",
    "PictureDisplayHooks.ThumbnailWidth",
    "PictureDisplayHooks.ThumbnailHeight",
    "MainCacheHooks.OpenThumbnailCache",
    "MainCacheHooks.RemoveCamera",
    "MainCacheHooks.DeleteScratchFile",
    "ThumbCacheHooks.AskCompact",
    "ThumbCacheHooks.Inform",
    "ThumbCacheHooks.AskRemoveOrphans",
    "ThumbCacheHooks.AskRemoveDrive",
};

// The name the compaction question shows, as the thumbnail lists know the program.
constexpr const char* kProgramName = "K7 - Tolvaro";

// The thumbnail cache's questions and notices on the program's question dialog.
browser::TThumbCacheHooks ThumbnailCacheQuestions() {
    browser::TThumbCacheHooks d;
    d.AskCompact = [](const std::string& shortText, const std::string& longText) {
        return core::ShowMultiAsk("Compact Thumbnail Cache...", shortText, longText, core::mtConfirmation, 2,
                                  "+&Start Compacting", "-&Cancel") == 1;
    };
    d.Inform = [](const std::string& text) { core::AskMessageDlg(text, core::mtInformation, core::mbOK); };
    const auto yes = [](const std::string& text) {
        return core::AskMessageDlg(text, core::mtConfirmation, core::mbYes | core::mbNo) == mrYes;
    };
    d.AskRemoveOrphans = yes;
    d.AskRemoveDrive = yes;
    return d;
}

bool GetCachedPicture(const core::TCacheRequest& r, core::TCacheLoadOptions& o, TPicture& picture,
                      formats::TExifBlock& exif, bool& aborted, TSize& size, bool& isRaw) {
    if (!core::ImageCache) return false;
    std::array<std::int32_t, 2> pictureSize{};
    const bool ok = core::ImageCache->GetPicture(r.MaxWidth, r.MaxHeight, pictureSize, r.TurnToFit, o,
                                                 r.FileName, picture, aborted, r.WantExif, exif, r.AutoRotate,
                                                 r.Make24Bit, r.NoStore);
    size = TSize(pictureSize[0], pictureSize[1]);
    isRaw = o.WasRaw != 0;
    return ok;
}

}  // namespace

std::vector<std::string> ThumbnailCacheFileList() {
    const std::string folder = os::ThumbnailCacheFolder();
    std::vector<std::string> files{folder + "ThumbsCache.thm", folder + "ThumbsCache.dir",
                                   folder + "ThumbsCache.dat"};
    // The lists' kept stores of rendered cells go with the cache.
    for (auto& store : browser::KeptStoreFiles(folder + "Stores/")) files.push_back(std::move(store));
    return files;
}

void WireImageCache(TProgram&) {
    // A drawing asked for at its full size is drawn at the size of the largest monitor (the
    // viewer and the slide show show it there), each side on its own.
    browser::InstallImageCache([] { return TScreen::Instance().LargestMonitorSize(); });
}

void WirePictureDisplay(TProgram& program) {
    auto& pd = core::PictureDisplayHooks;
    pd.GetPicture = GetCachedPicture;
    pd.DefaultOptions = [](core::TCacheLoadOptions& o) { browser::TCacheFile::DefaultOptions(o); };
    pd.ReadExifSummary = [](const std::uint8_t* bytes, std::int32_t length, formats::TExifSummary& summary) {
        if (bytes && length > 0) browser::ReadExifSummary(bytes, static_cast<std::size_t>(length), summary);
    };

    // The thumbnail cache's front end (it opens the main thumbnail cache only while this copy holds
    // the viewer's lock) and the lists' message pump; the cached thumbnails fit a 225 x 225 box.
    // (The print layout's start-up, in wire_publishing.cpp, makes output ask for 360 x 270; the box
    // stays.)
    browser::InstallThumbnailServices();
    browser::SetCacheBoxSize(kCacheThumbnailSize, kCacheThumbnailSize);
    browser::SetThumbnailCacheDialogs(ThumbnailCacheQuestions(), kProgramName);
    pd.ThumbnailWidth = [] { return kCacheThumbnailSize; };
    pd.ThumbnailHeight = [] { return kCacheThumbnailSize; };
    // The main window's thumbnail view removes its own entries.
    NoteEmptySlot("BrowserHooks.RemoveListViewEntries", "filled by the main window's thumbnail view");
    // The folder tree of the main window fills these while it exists.
    for (const char* slot : {"FolderListServices.FillTreeNodes", "FolderListServices.SelectedNodeChildCount",
                             "FolderListServices.SelectedNodeIsTopOrNetwork"})
        NoteEmptySlot(slot, "filled by the main window's folder tree while it exists");
}

// A second copy: whatever the front end put into the thumbnail-cache slots goes.
void EmptyThumbnailCacheSlots() {
    auto& pd = core::PictureDisplayHooks;
    pd.ThumbnailCacheExists = nullptr;
    pd.LoadCachedThumbnail = nullptr;
    pd.StoreThumbnail = nullptr;
    pd.IsThumbnailCached = nullptr;
    pd.ThumbnailWidth = nullptr;
    pd.ThumbnailHeight = nullptr;
    browser::MainCacheHooks() = {};
    browser::SetThumbnailCacheDialogs({}, "");
    for (const char* slot : kThumbnailCacheSlots)
        NoteEmptySlot(slot, "a second copy works without the thumbnail cache");
}

void UnwireBrowser(TProgram&) {
    core::PictureDisplayHooks.GetPicture = nullptr;
    core::PictureDisplayHooks.DefaultOptions = nullptr;
    core::PictureDisplayHooks.ReadExifSummary = nullptr;
    EmptyThumbnailCacheSlots();
    core::SetImageCacheFactory({});
}

}  // namespace app
