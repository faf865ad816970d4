// gallery_thumbnails.h — the thumbnails of a gallery: a picture decoded once at a reduced size,
// fitted into the thumbnail box with its aspect kept, and saved as a JPEG of quality 80.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/exif/exif_block.h"
#include "platform/vcl/graphics/bitmap.h"

namespace publishing {

inline constexpr std::uint8_t kGalleryThumbnailQuality = 80;

struct TGalleryThumbnail {
    bool rendered = false;                    // the picture could be read
    bool saved = false;                       // the thumbnail file was written
    int pictureWidth = 0, pictureHeight = 0;  // the picture's own size (upright)
    int width = 0, height = 0;                // the thumbnail's size
};

// Makes `dest` from `source` inside maxWidth x maxHeight. A picture that cannot be read gives a
// plain grey thumbnail of the box (rendered false), so the page's links still lead somewhere.
TGalleryThumbnail MakeThumbnail(const std::string& source, const std::string& dest, int maxWidth,
                                int maxHeight);

// A picture decoded at the smallest size that still covers the size `fit` gives its upright
// size, and scaled to that size with the high-quality scaler; its EXIF block (JPEG) comes along,
// its orientation already applied. False when the picture cannot be read.
using TFitRule = std::function<void(int width, int height, int& fittedWidth, int& fittedHeight)>;
struct TFittedPicture {
    std::unique_ptr<TBitmap> bitmap;
    int width = 0, height = 0;  // the picture's own upright size
    formats::TExifBlock exif;
};
bool LoadPictureFitted(const std::string& file, const TFitRule& fit, TFittedPicture& out);

// One thumbnail to make.
struct TThumbnailJob {
    std::string source, dest;
};
// Makes the thumbnails of one index page on a few worker threads (each picture decoded once, on
// one thread, into its own file); `wait` is called on the calling thread while they work, so the
// window keeps painting. The results are in the order of the jobs.
std::vector<TGalleryThumbnail> MakeThumbnails(const std::vector<TThumbnailJob>& jobs, int maxWidth,
                                              int maxHeight, const std::function<void()>& wait);

}  // namespace publishing
