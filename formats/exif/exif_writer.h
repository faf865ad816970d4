// exif_writer.h — EXIF blocks that leave the program: the minimal block that carries
// only an Orientation (inserted into a JPEG file without re-encoding it), the block of
// a picture converted from a camera RAW file, and the writability test of a photo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/exif/exif_reader.h"

namespace formats {

// The 68-byte little-endian TIFF structure (without "Exif" 00 00) whose IFD0 holds the
// Orientation and a one-entry Exif directory.
inline constexpr std::size_t kOrientationExifBlockSize = 68;
std::vector<std::uint8_t> BuildOrientationExifBlock(std::int32_t orientation);

// Writes `targetName` as `sourceName` with an APP1 segment holding the orientation
// block inserted right after the start marker. False, without touching the target,
// when the source already has an EXIF block behind its start marker, is no JPEG file,
// or anything fails. The target is written beside its final place and renamed over it
// only when complete, so it may also be the source itself.
bool WriteJpegWithNewExif(const std::string& sourceName, const std::string& targetName,
                          std::int32_t orientation);

// True when the file has an EXIF block directly behind its start marker and can be
// opened for writing. The file is not written to.
bool CheckExifFileWritable(const std::string& fileName);

// Camera values the RAW library reports for a picture converted from RAW.
struct RawExifValues {
    std::string Make, Model, DateTime;  // empty when unknown
    std::int32_t IsoSpeed = -1;         // -1 when unknown
    double ExposureTime = -1;           // seconds; -1 or 0 when unknown
    double FNumber = -1;                // -1 or 0 when unknown
    double FocalLength = -1;            // mm; -1 or 0 when unknown
};

// "Exif" 00 00 and one little-endian directory with the table tags found in the RAW
// file's EXIF structure (`source` with its TIFF header at `sourceTiff`; a negative
// sourceTiff when there is none) plus the camera values it lacks.
std::vector<std::uint8_t> BuildRawExifBlock(ExifBytes source, std::int64_t sourceTiff,
                                            const RawExifValues& camera);

}  // namespace formats
