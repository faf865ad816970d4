// picture_roads_fuzzer.cpp — one picture file along the program's own roads rather than the
// reader's: the viewer's load through the decoded-picture cache (at its full size, on a display
// of 1920 x 1080 as the program tells the cache, made 24-bit and stored; then fitted to that
// display as the slide show asks), and the thumbnail's load, its cell drawing and the thumbnail
// cache's scaling. Built once a reader, with TOLVARO_FUZZ_EXTENSION naming its extension.
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/fuzz/fuzz_support.h"

#ifndef TOLVARO_FUZZ_EXTENSION
#error "TOLVARO_FUZZ_EXTENSION names the reader's extension"
#endif

namespace {

constexpr int kDisplayWidth = 1920, kDisplayHeight = 1080;
constexpr int kThumbnailBox = 225, kCellWidth = 160, kCellHeight = 120;

void ViewerRoad(const std::string& path) {
    browser::TCacheFile cache;
    cache.SetCacheFolder(fuzzing::PrivateFolder());
    cache.MinPixels = 0;  // stored whatever its size, as a slow decode is
    cache.DisplaySize = [] { return TSize{kDisplayWidth, kDisplayHeight}; };
    for (const TSize box : {TSize{0, 0}, TSize{kDisplayWidth, kDisplayHeight}}) {
        try {
            TPicture picture;
            browser::TCacheFile::PictureRequest request;
            request.file = path;
            request.box = box;
            request.make24Bit = true;
            cache.GetPicture(request, picture);
        } catch (const std::exception&) {
        }
    }
    cache.Clear();
}

void ThumbnailRoad(const std::string& path) {
    try {
        TPicture picture;
        formats::TExifSummary exif;
        if (!browser::LoadPictureForThumbnail({.fileName = path, .wantWidth = kThumbnailBox}, picture, exif)
                 .loaded)
            return;
        // The thumbnail cache's entry, scaled from the loaded picture.
        TPicture rendered;
        rendered.Bitmap().SetPixelFormat(pf24bit);
        rendered.Bitmap().SetSize(kThumbnailBox, kThumbnailBox);
        formats::SmoothDrawPicture(true, true, &rendered, picture, nullptr,
                                   TRect(0, 0, kThumbnailBox, kThumbnailBox), formats::kDrawSmoothAlways);
        // The list's cell, drawn from the picture's bitmap.
        TBitmap cell;
        cell.SetPixelFormat(pf24bit);
        cell.SetSize(kCellWidth, kCellHeight);
        formats::SmoothDrawPicture(true, false, nullptr, picture.Bitmap(), &cell.Canvas(),
                                   TRect(0, 0, kCellWidth, kCellHeight), formats::kDrawSmoothAlways);
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PrepareOnce();
    if (size == 0) return 0;
    const std::string path = fuzzing::WriteInput(data, size, TOLVARO_FUZZ_EXTENSION);
    ViewerRoad(path);
    ThumbnailRoad(path);
    return 0;
}
