// picture_save.h — writing an edited picture to a file in the format its name asks for
// (JPEG at a quality or fitted to a byte size, GIF with a colour count, PNG, BMP), keeping
// its EXIF block, and estimating the JPEG quality that reproduces a file's size.
#pragma once

#include <cstdint>
#include <string>

#include "formats/exif/exif_block.h"
#include "platform/vcl/graphics/graphic.h"

namespace core {

// Result codes of every routine here.
inline constexpr std::int32_t kSaveWritten = 0;
inline constexpr std::int32_t kSaveEncodeFailed = 1;  // the JPEG encoder failed before writing
inline constexpr std::int32_t kSaveWriteFailed = 2;   // writing failed (or any non-JPEG failure)

// Quality arguments of SavePictureFile for JPEG names.
inline constexpr std::int32_t kJpegDefaultQuality = -1;  // quality 92
inline constexpr std::int32_t kJpegFitToSize = -2;       // fit into SizeLimit bytes

// Writes Picture to FileName. For JPEG names QualityOrMode is 1..100, kJpegDefaultQuality or
// kJpegFitToSize (SizeLimit below 1 means no limit); for GIF names it is the colour mode
// (1 = 256, 2 = 128, 3 = 64, 4 = 32 colours, others no reduction). The file is replaced
// atomically: on any failure an existing file stays as it was. A read-only target is
// overwritten.
std::int32_t SavePictureFile(std::int32_t QualityOrMode, std::int32_t SizeLimit, const std::string& FileName,
                             TPicture& Picture, const formats::TExifBlock& ExifBlock);

// Writes the picture as a JPEG at Quality (-1 = 92) with the EXIF block. Answers the size of
// the written file (0 when it cannot be read); Error is the result code. A failed encode or
// write leaves an existing file untouched.
std::int64_t SaveJpegAtQuality(std::int32_t Quality, std::int32_t& Error, TPicture& Picture,
                               const formats::TExifBlock& ExifBlock, const std::string& FileName);

// The size of the JPEG encoding at Quality, in memory only; -1 when it could not be made.
std::int64_t MeasureJpegAtQuality(std::int32_t Quality, std::int32_t& Error, TPicture& Picture,
                                  const formats::TExifBlock& ExifBlock);

// The quality (11..99) whose encoding of Picture is about TargetSize bytes: one above the
// lowest quality in 10..97 that reaches TargetSize (98 when none does). Only measures:
// FileName is neither read nor changed. Answers the result code; Quality is set when 0.
std::int32_t FindJpegQualityForSize(std::int64_t TargetSize, const std::string& FileName, TPicture& Picture,
                                    std::int32_t& Quality, const formats::TExifBlock& ExifBlock);

// The JPEG encoding of the picture (for callers that write it themselves). Raises on failure.
std::string EncodeJpeg(std::int32_t Quality, TPicture& Picture, const formats::TExifBlock& ExifBlock);

}  // namespace core
