// header_scan.h — the quick look at a listed file before its thumbnail is built: folder flag,
// file size and date, picture width and height, the animated flag and, for JPEG and camera RAW
// files, the EXIF summary, all read from the head of the file without decoding pixels (GIF
// files are also walked once by the GIF codec, which is how animations are recognised).
//
// Sizes are read as 16-bit values: of the 32-bit sides of BMP and PNG files only the low 16
// bits are taken. Every read is bounded by the file: a file cut short answers width and height
// 1 (a read error), never a read outside it, and every walk ends at the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "browser/items/file_data.h"
#include "formats/exif/exif_block.h"

class TStream;

namespace browser {

// Fills the record from the file, unless its header-scanned flag is already set. `fileName`
// is the file itself (the caller resolved shortcuts); its extension picks the format.
//
// Written: folder flag, animated flag, width, height, file date (-1 when missing) and size,
// the EXIF texts found, and the header-scanned flag. Width and height are:
//   16 x 16     a folder (the flag stays clear, so it is looked at again next time);
//   0 x 0       a file that cannot be opened (flag clear), a damaged GIF, a file that is not
//               what its extension says, or an extension without a header rule;
//   1 x 1       a read error inside a format (the file ends inside its header);
//   -1 x -1     a camera RAW file (or a ".JPG" that is no JPEG) the RAW class cannot read.
// A JPEG whose EXIF orientation turns it a quarter reports its upright size. Movie files get
// the animated flag. Nothing raises.
void ScanPictureHeader(const std::string& fileName, TclvFileData& record);

// Walks the JPEG segments of `stream` from `start` (the marker code behind an 0xFF) up to the
// first start of frame, which gives width and height; those are exchanged when an EXIF block
// on the way carries an Orientation of 5 to 8. The nine camera texts of every EXIF block on
// the way are copied into `exif` (see ReadExifSummary). When no start of frame is found (the
// file ends, or a segment length below 2 leaves no way forward) width and height keep their
// values. Raises EReadError when the stream ends inside a marker, a segment length or the
// frame header.
void ScanJpegSegments(TStream& stream, std::int64_t start, std::int32_t& width, std::int32_t& height,
                      formats::TExifSummary& exif);

// Copies the nine camera texts (make, model, date taken, exposure time, f-number, focal
// length, ISO, exposure bias, flash) of an EXIF block (the APP1 payload from "Exif" on, TIFF
// header at offset 6) into `summary`, each only when its tag exists and cut to its field
// width; fields whose tags are missing keep their value. A block too short or without a
// TIFF header changes nothing.
void ReadExifSummary(const std::uint8_t* bytes, std::size_t length, formats::TExifSummary& summary);

}  // namespace browser
