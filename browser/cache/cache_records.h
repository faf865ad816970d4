// cache_records.h — the byte layouts of the thumbnail cache files: the 35-byte image
// information of a file, the 201-byte cache entry, the 206-byte record of the ".dat" file
// and the 16-byte header of a blob in the ".thm" file. All little-endian, field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/exif/exif_block.h"
#include "platform/vcl/base/byte_io.h"

namespace browser {

// ---- Little-endian byte access with a known end ----------------------------------------------
// The platform's bounded reader and writer (platform/vcl/base/byte_io.h), under the names this
// library has always used.
using ::ByteReader;
using ::ByteWriter;
inline std::uint32_t GetU32(const std::uint8_t* p) {
    return GetU32LE(p);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
    PutU32LE(p, v);
}

// ---- The image information of a file --------------------------------------------------------

// What the thumbnail list keeps for each file and every cache entry carries. The cache reads
// only Width, Height, FileDate and FileSize; the other fields belong to the list and are
// copied unchanged.
struct TclvImageInfo {
    std::uint8_t IsFolder = 0;
    std::uint8_t Animated = 0;
    std::int32_t PointX = 0, PointY = 0;
    std::uint8_t ListByte = 0;
    std::int32_t Width = -1;
    std::int32_t Height = -1;
    std::int32_t FileDate = -1;  // local DOS date and time of the last write
    std::int32_t FileSize = 0;
    std::array<std::int16_t, 4> ListWords{};

    bool operator==(const TclvImageInfo&) const = default;
};
inline constexpr std::size_t kImageInfoSize = 35;

// The list keeps a file's remembered quarter turns (0..3, clockwise) in ListByte, so that they
// last as long as the file's cache entry, across runs of the program.
inline int RememberedTurns(const TclvImageInfo& info) {
    return info.ListByte & 3;
}
inline void SetRememberedTurns(TclvImageInfo& info, int turns) {
    info.ListByte = static_cast<std::uint8_t>(((turns % 4) + 4) % 4);
}

// The cleared values: unknown size and date, everything else zero.
void ClearImageInfo(TclvImageInfo& info);
void WriteImageInfo(ByteWriter& w, const TclvImageInfo& info);
TclvImageInfo ReadImageInfo(ByteReader& r);

// ---- One cache entry ---------------------------------------------------------------------------

struct TThumbCacheEntry {
    std::int32_t Position = 0;  // of the blob in the blob file
    std::int32_t Length = 0;    // of the blob, its 16-byte header included
    std::uint8_t Quality = 0;   // 1 full quality, 0 made from a preview
    TclvImageInfo Info;
    formats::TExifSummary Exif;
    std::uint8_t Reserved = 0;

    bool operator==(const TThumbCacheEntry&) const = default;
};
inline constexpr std::size_t kEntrySize = 201;
inline constexpr std::size_t kDatRecordSize = 206;
inline constexpr std::size_t kDatEntryOffset = 5;

std::array<std::uint8_t, kEntrySize> EncodeEntry(const TThumbCacheEntry& entry);
TThumbCacheEntry DecodeEntry(const std::uint8_t* bytes);

// A written record: checksum over the entry's bytes, valid flag 1, the entry.
std::array<std::uint8_t, kDatRecordSize> EncodeDatRecord(const TThumbCacheEntry& entry);
// The entry of one record, or nothing for an empty slot (valid flag 0) or a checksum that
// does not match.
std::optional<TThumbCacheEntry> DecodeDatRecord(const std::uint8_t* record);

// ---- The header of one blob ----------------------------------------------------------------

struct TBlobHeader {
    std::int32_t TotalLength = 0;  // JPEG length + name length + 8 when stored; never checked
    std::uint32_t DataSum = 0;     // WeightedByteSum of the JPEG data
    std::int32_t NameLength = 0;   // bytes of the file name the entry was stored under
    std::uint32_t NameSum = 0;     // WeightedByteSum of that name with a..z upper-cased
};
inline constexpr std::size_t kBlobHeaderSize = 16;

std::array<std::uint8_t, kBlobHeaderSize> EncodeBlobHeader(const TBlobHeader& header);
TBlobHeader DecodeBlobHeader(const std::uint8_t* bytes);
// The header of a blob stored under `name` for `jpeg`.
TBlobHeader MakeBlobHeader(std::string_view name, const std::uint8_t* jpeg, std::size_t jpegLength);

}  // namespace browser
