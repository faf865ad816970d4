// header_info.h — a picture file's pixel size, colour count, file size and date, read from the
// first bytes of the file without decoding it (GIF, BMP, PCX, PIC, TGA, camera RAW, PNG, JPEG).
#pragma once

#include <cstdint>
#include <string>

namespace core {

// What the header reader fills; the thumbnail view copies it into its per-file record.
struct TImageHeaderInfo {
    bool HeaderRead = false;  // set once the file was opened and examined; later reads do nothing
    bool IsFolder = false;
    std::int32_t Width = 0, Height = 0;
    std::int16_t Colors = 0;  // 2^bits up to 8 bits, 16000 for true colour, 0 unknown
    bool Interlaced = false;
    bool Compressed = false;
    std::int32_t Size = 0;  // bytes (files above 2 GB read as the largest 32-bit value)
    std::int32_t Date = 0;  // last-write local DOS date/time
};

inline constexpr std::int16_t kTrueColourCount = 16000;

// Reads the header of `fileName` (a ".lnk" shortcut is followed) into `info` unless its
// HeaderRead flag is set. With swapForExif a JPEG whose EXIF orientation turns it a quarter
// reports its sides exchanged. Never raises: what could be read stays, the rest is 0.
void ReadImageHeaderInfo(const std::string& fileName, TImageHeaderInfo& info, bool swapForExif);

}  // namespace core
