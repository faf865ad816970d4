// exif_fitting.h — keeps a photo's EXIF block honest about the picture it is saved with.
// A block read with a photo describes the pixels as they were on disk: their size in the
// Exif directory, their Orientation in IFD0 (0 once the program turned the pixels upright),
// and a small JPEG of them in IFD1. When the picture saved with the block differs — resized,
// cropped, turned, or edited — those three are made to match it; a block that already
// matches is left byte for byte.
#pragma once

#include <cstdint>

#include "formats/exif/exif_block.h"

class TBitmap;

namespace formats {

// The longest side of an embedded thumbnail that is made again.
inline constexpr int kExifThumbnailMaxSide = 160;
// An APP1 segment's payload (from "Exif" on) is at most this long.
inline constexpr std::int64_t kExifMaxBlockSize = 65533;

// What FitExifBlockToPicture did.
struct ExifPictureFit {
    bool Changed = false;           // the block's bytes changed
    bool DimensionsSet = false;     // PixelXDimension / PixelYDimension (or IFD0's size) rewritten
    bool OrientationSet = false;    // Orientation 0 (turned upright) written as 1
    bool ThumbnailRebuilt = false;  // IFD1's JPEG made again from the picture
    bool ThumbnailDropped = false;  // IFD1 unlinked: it could not be made again
};

// Fits `block` (the APP1 payload from "Exif" on, as TExifBlock holds it) to `picture`, the
// pixels that are saved with it:
//  - the pixel dimensions (Exif directory 40962/40963, and IFD0 256/257 when present) are
//    set to the picture's width and height;
//  - an Orientation of 0 (the program's mark of pixels turned upright) becomes 1;
//  - when either of these changed anything, or `pixelsEdited` says the pixels differ from
//    the ones the block was read with, the embedded JPEG thumbnail (IFD1) is made again
//    from the picture, at most kExifThumbnailMaxSide pixels on its longer side; when it
//    cannot be made (an uncompressed thumbnail, no room in the segment, a picture that
//    does not encode) IFD1 is unlinked instead, so no stale thumbnail stays.
// A block that is absent or not a readable TIFF structure is left alone. Nothing in the
// block changes when the picture already matches it and `pixelsEdited` is false.
ExifPictureFit FitExifBlockToPicture(TExifBlock& block, const TBitmap& picture, bool pixelsEdited = false);

}  // namespace formats
