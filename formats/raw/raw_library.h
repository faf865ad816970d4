// raw_library.h — the program's side of the camera RAW library libTolvaro.so: loading it
// at start (dlopen), the file-access table over TFastFile, the builders of the tables and
// records handed to it, and the wrappers around its two calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/fast_file.h"
#include "rawlib/tolvaro_raw.h"

// The program's counterpart of a C file for the library. `Owned` is set for handles made
// by the table's open slot: closing those frees the file and the handle; the handles the
// program builds for its own files are never freed by the library.
struct TRawFileHandle {
    formats::TFastFile* File = nullptr;
    std::uint32_t Tag = 0;
    std::int32_t Append = 0;  // 1: every write goes to the end
    std::int64_t AppendPosition = 0;
    std::unique_ptr<formats::TFastFile> Owned;
};

namespace formats {

class TRAWImage;

inline constexpr const char* kRawLibraryName = "libTolvaro.so";
// Marks a valid TRawFileHandle ("TOLV").
inline constexpr std::uint32_t kRawFileHandleTag = 0x544F4C56;
// The result of the wrappers when the library is not loaded.
inline constexpr std::int32_t kRawLibraryMissing = -2;

// Loads the library at start: from the program's own folder first (the build), then from
// ../lib/k7tolvaro/ beside it (an installed program), then by the system's library path. False when it is not
// there (RAW files then fall back as the picture loader does when the RAW class refuses a file).
bool LoadRawLibrary();
// The files LoadRawLibrary tries for a program in `programFolder` (ends with "/"), in its order,
// before the system's library path: the build's, then the installed program's.
std::vector<std::string> RawLibraryCandidates(const std::string& programFolder);
// Loads the library from this file instead (an empty path only unloads); false when it
// cannot be loaded or lacks one of the two calls.
bool LoadRawLibraryFrom(const std::string& path);
void UnloadRawLibrary();
bool RawLibraryLoaded();

// ---- tables and records ----

void InitRawFileHandle(TRawFileHandle& handle);
void InitRawFileAccess(TRawFileAccess& access);
// With `host` as the picture the progress reports go to.
void InitRawImageSink(TRawImageSink& sink, TRAWImage* host);
void InitRawDecodeSettings(TRawDecodeSettings& settings);

// The slots of the file-access table (exposed for tests).
std::int32_t RawFileNumber(TRawFileHandle* handle);
char* RawFileReadLine(char* buffer, std::int32_t count, TRawFileHandle* handle);
TRawFileHandle* RawFileOpen(const char* fileName, const char* mode);
std::int32_t RawFileClose(TRawFileHandle* handle);
std::int32_t RawFileTell(TRawFileHandle* handle);
std::int32_t RawFileRead(void* buffer, std::int32_t itemSize, std::int32_t itemCount, TRawFileHandle* handle);
std::int32_t RawFileReadByte(TRawFileHandle* handle);
std::int32_t RawFileWrite(const void* buffer, std::int32_t itemSize, std::int32_t itemCount,
                          TRawFileHandle* handle);
std::int32_t RawFileWriteByte(std::int32_t byte, TRawFileHandle* handle);
std::int32_t RawFileWriteText(const char* text, TRawFileHandle* handle);
std::int32_t RawFileAtEnd(TRawFileHandle* handle);
std::int32_t RawFileSeek(TRawFileHandle* handle, std::int32_t offset, std::int32_t origin);

// ---- the wrappers ----

// What one RawInfo call answered.
struct TRawQuery {
    TRawExifLocation Exif{};
    TRawInfo Info{};
    std::int32_t Width = 0, Height = 0;
    std::string Make, Model, DateTaken;
};

// RawInfo: -1 when the library set its abort flag, kRawLibraryMissing without the library,
// else the library's result (0 success). Never raises, except that an exception a callback
// raised (a cancel) passes on.
std::int32_t CallRawInfo(const TRawFileAccess* access, const std::string& fileName, std::int32_t selector,
                         TRawQuery& query);
// FromRawToPSD with the same conventions; the texts the call returns replace `query`'s.
// The request form; the library's own argument order below is a one-line adapter over it.
struct TRawDecodeRequest {
    const TRawFileAccess* access = nullptr;
    TRawImageSink* sink = nullptr;
    std::string fileName;
    std::string outputName;
    TRawDecodeSettings* settings = nullptr;  // the library writes some of them back
    std::uint8_t** rows = nullptr;           // one entry per row; none for a preview
    std::int32_t width = 0;                  // of the rows
    std::int32_t height = 0;
};
struct TRawDecodeResult {
    std::int32_t code = 0;
    std::int32_t width = 0;  // as the library left them
    std::int32_t height = 0;
};
TRawDecodeResult CallFromRawToPSD(const TRawDecodeRequest& request, TRawQuery& query);
inline std::int32_t CallFromRawToPSD(const TRawFileAccess* access, TRawImageSink* sink,
                                     const std::string& fileName, const std::string& outputName,
                                     TRawDecodeSettings& settings, std::uint8_t** rows, std::int32_t& width,
                                     std::int32_t& height, TRawQuery& query) {
    const TRawDecodeResult r = CallFromRawToPSD({.access = access,
                                                 .sink = sink,
                                                 .fileName = fileName,
                                                 .outputName = outputName,
                                                 .settings = &settings,
                                                 .rows = rows,
                                                 .width = width,
                                                 .height = height},
                                                query);
    width = r.width, height = r.height;
    return r.code;
}

// Asks the library to write the embedded preview to access->Output: 1 with `kind` 1 (JPEG),
// 2 (PPM) or 3 (TIFF); 0 with kind 0 when there is none it could write; -1 when the library
// set its abort flag.
std::int32_t ExtractRawPreview(TRAWImage* picture, const TRawFileAccess& access, const std::string& fileName,
                               const std::string& outputName, std::int32_t& kind);

// The floating-point protocol of the calls. The original 32-bit program switched the x87
// control word around every call into the library and every callback; on x86-64 the
// arithmetic runs on SSE, whose state each side keeps for itself, so these do nothing.
inline void EnterRawLibraryFloatingPoint() {}
inline void LeaveRawLibraryFloatingPoint() {}

}  // namespace formats
