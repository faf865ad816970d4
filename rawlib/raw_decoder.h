// raw_decoder.h — the inside of libTolvaro.so: opening a RAW file with LibRaw (by name or
// through the caller's file-access table), the facts RawInfo reports, the settings
// mapping, the embedded preview and the full decode into the caller's rows.
#pragma once

#include <libraw/libraw.h>

#include <cstdint>
#include <span>
#include <string>

#include "rawlib/tolvaro_raw.h"

namespace rawlib {

// LibRaw refuses to allocate raw buffers above this many megabytes.
inline constexpr unsigned kMaxRawMemoryMb = 2048;
// A developed picture above this many pixels is refused.
inline constexpr std::uint64_t kMaxOutputPixels = 400'000'000;

// Sets the LibRaw parameters from the settings record (see the table in tolvaro_raw.h).
// False when the record is too short to be one.
bool MapDecodeSettings(const TRawDecodeSettings& settings, libraw_output_params_t& params);

// The index into a working picture of iwidth x iheight of the output pixel (row, col)
// when the picture is turned by LibRaw's flip code (4 swap, 2 upside down, 1 mirrored).
std::int64_t FlipIndex(int row, int col, int flip, int iwidth, int iheight);

// Rotation in degrees of a LibRaw flip code (6 90, 3 180, 5 270, others 0).
std::int32_t RotationOfFlip(int flip);

// "YYYY:MM:DD HH:MM:SS" in local time, or "" for 0.
std::string DateTakenText(std::int64_t timestamp);

// The width and height in a JPEG stream's frame header; false when there is none.
bool JpegFrameSize(std::span<const std::uint8_t> jpeg, std::int32_t& width, std::int32_t& height);

// The two exported calls (tolvaro_raw.cpp forwards to these).
std::int32_t RunRawInfo(const TRawFileAccess* access, TRawExifLocation* exifLocation, TRawInfo* info,
                        const char* fileName, std::int32_t previewSelector, std::int32_t* width,
                        std::int32_t* height, std::int32_t* colors, std::int32_t* bits, char* make,
                        char* model, char* dateTaken, std::uint8_t* abortFlag);
std::int32_t RunFromRawToPSD(const TRawFileAccess* access, TRawInfo* info, TRawImageSink* sink,
                             const char* fileName, TRawDecodeSettings* settings, std::uint8_t** rows,
                             std::int32_t* width, std::int32_t* height, char* make, char* model,
                             char* dateTaken, std::uint8_t* abortFlag);

}  // namespace rawlib
