// quilt_tile_info.h — the tile cache file "~Tmp_FileInfo.dat" of a quilt folder: one 1,042-byte
// little-endian record per tile of the last complete build (thumbnail path, its size as loaded
// and turned, the average colour and the 16 x 16 sample grid), records back to back, no header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "publishing/quilt/quilt_signatures.h"

namespace publishing {

inline constexpr std::size_t kQuiltTileInfoSize = 1042;
inline constexpr std::size_t kQuiltTileNameField = 262;  // 261 bytes of name and a zero
inline constexpr std::size_t kQuiltTileNameLimit = kQuiltTileNameField - 1;
inline constexpr int kMaxQuiltTiles = 6000;  // MaxQuiltTiles
inline constexpr const char* kQuiltCacheFileName = "~Tmp_FileInfo.dat";

struct TQuiltTileInfo {
    std::string fileName;  // the tile's thumbnail path
    std::int32_t width = 0, height = 0;
    TQuiltRGB averageColor;
    TQuiltSampleGrid samples{};
};

using TQuiltTileInfoBytes = std::array<std::uint8_t, kQuiltTileInfoSize>;

// The record's bytes. A name longer than the field is not stored at all (the field stays zero):
// a name cut short could be another photo's, and that record would then give a tile the wrong
// samples.
TQuiltTileInfoBytes EncodeQuiltTileInfo(const TQuiltTileInfo& info);
// One record; nullopt when it is malformed (no zero inside the name field, bytes after the zero,
// a named record without a positive size, a non-zero fourth colour byte).
std::optional<TQuiltTileInfo> DecodeQuiltTileInfo(const std::uint8_t* bytes);

// True when the name fits the record's field whole.
inline bool QuiltTileNameFits(const std::string& name) {
    return name.size() <= kQuiltTileNameLimit;
}

// The records of a cache file. Missing, unreadable, short-read, longer than 6,000 records or
// holding a malformed record: no records (every tile is then a cache miss). A trailing part of
// less than one record is ignored.
std::vector<TQuiltTileInfo> ReadQuiltTileCache(const std::string& path);

// Rewrites the cache file whole (through a temporary file beside it). False when not every byte
// reached the file (a full disk, a refused write); the old file is then left as it was.
bool WriteQuiltTileCache(const std::string& path, const std::vector<TQuiltTileInfo>& records);

}  // namespace publishing
