// thumbnail_loading.h — loading a picture file for thumbnailing (JPEG files decoded at a
// reduced scale and turned upright, the EXIF texts gathered, Photo-CD and camera RAW sizes),
// and the room test of the temporary drive that decides whether thumbnails are stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "formats/exif/exif_block.h"
#include "formats/raw/raw_image.h"
#include "platform/vcl/graphics/graphic.h"

namespace browser {

// Loads FileName into L for a thumbnail WantWidth wide. FullW x FullH receive the picture's
// full upright size where the loader knows it (JPEG, Photo-CD, RAW), else -1 each. With
// UseJpegScale a JPEG is decoded at the largest reduction (down to one eighth) that keeps it
// wider than WantWidth; any other picture sets UseJpegScale false. PreviewUsed: a RAW file
// gave its embedded preview. False (L a 1 x 1 bitmap) when the drive is not ready or the file
// cannot be loaded.
struct TThumbnailLoadRequest {
    std::string fileName;
    int wantWidth = 0;
    bool useJpegScale = true;
    formats::TRawSettingsEvent rawHandler;
};
struct TThumbnailLoadResult {
    bool loaded = false;
    bool previewUsed = false;
    int fullWidth = -1;
    int fullHeight = -1;
    bool useJpegScale = false;  // the request's, or false for a picture that is not JPEG
};
TThumbnailLoadResult LoadPictureForThumbnail(const TThumbnailLoadRequest& request, TPicture& L,
                                             formats::TExifSummary& Exif);
inline bool LoadPictureForThumbnail(const std::string& FileName, TPicture& L, int WantWidth,
                                    bool& PreviewUsed, formats::TExifSummary& Exif, int& FullH, int& FullW,
                                    bool& UseJpegScale, const formats::TRawSettingsEvent& RawHandler) {
    const TThumbnailLoadResult r = LoadPictureForThumbnail({.fileName = FileName,
                                                            .wantWidth = WantWidth,
                                                            .useJpegScale = UseJpegScale,
                                                            .rawHandler = RawHandler},
                                                           L, Exif);
    PreviewUsed = r.previewUsed, FullW = r.fullWidth, FullH = r.fullHeight, UseJpegScale = r.useJpegScale;
    return r.loaded;
}

// The JPEG decode scale (0 full .. 3 one eighth) for a picture `width` wide shown WantWidth wide.
std::uint8_t ThumbnailJpegScale(int width, int WantWidth);

// The free bytes the temporary drive must have for thumbnails to be stored: 80 MiB.
inline constexpr std::int64_t kTempDriveRoom = 83886080;
// The drive of the run's temporary folder has at least 80 MiB free; false when it cannot be read.
bool TempDriveHasRoom();
// Free bytes on the drive of the run's temporary folder, -1 when unknown. Tests put in their own
// answer (an empty function restores the file system's).
std::int64_t TempDriveFreeBytes();
void SetTempDriveFreeBytesForTesting(std::function<std::int64_t()> query);

}  // namespace browser
