// file_data.h — the per-item record of a thumbnail list (TclvFileData, 229 bytes when stored),
// the three parallel structures every list keeps (names, display order, records) and the small
// record rules shared by the list, its per-folder store, the header scan and the main window.
//
// The record is also written into the per-folder thumbnail store, so its stored form is a file
// format: EncodeFileData / DecodeFileData give and read the exact packed little-endian layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browser/cache/cache_records.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/base/classes.h"

namespace browser {

// Bytes 11..37 of the record: the state a list keeps for an item across a change of thumbnail
// size. Only Checked and Rotation carry behaviour; the reserved fields keep their place and
// their initial values because the record is stored.
struct TclvItemState {
    std::uint8_t Checked = 0;      // 11
    std::int32_t Rotation = 0;     // 12: quarter turns, positive clockwise, may exceed a turn
    std::int32_t Reserved16 = 0;   // 16
    std::uint8_t Reserved20 = 0;   // 20
    std::int32_t Reserved21 = 0;   // 21
    std::int32_t Reserved25 = 0;   // 25
    std::uint8_t Reserved29 = 32;  // 29
    std::int32_t Reserved30 = 0;   // 30
    std::int32_t Reserved34 = 0;   // 34

    bool operator==(const TclvItemState&) const = default;
};

struct TclvFileData {
    std::uint8_t HeaderScanned = 0;          // 0: the picture-header scan has read the file
    std::uint8_t ShortcutTargetMissing = 0;  // 1: a ".LNK" item whose target was not found
    std::int32_t StoreOffset = -1;           // 2: the rendered cell's entry in the store, -1 none
    std::int32_t StoreLength = -1;           // 6: length of that entry's image data, -1 none
    std::uint8_t Rebuild = 1;                // 10: the thumbnail must be (re)built
    TclvItemState State;                     // 11..37
    TclvImageInfo Info;                      // 38..72
    formats::TExifSummary Exif;              // 73..228

    bool operator==(const TclvFileData&) const = default;
};

inline constexpr std::size_t kFileDataSize = 229;
inline constexpr std::size_t kItemStateOffset = 11;
inline constexpr std::size_t kItemStateSize = 27;
inline constexpr std::size_t kImageInfoOffset = 38;
inline constexpr std::size_t kExifSummaryOffset = 73;

std::array<std::uint8_t, kFileDataSize> EncodeFileData(const TclvFileData& record);
// Reads a stored record; the texts of the EXIF summary are cut to their fields as stored.
TclvFileData DecodeFileData(const std::uint8_t* bytes);

// The cleared EXIF summary (the thumbnail cache and the main window use it too).
void ClearExifInfo(formats::TExifSummary& summary);
// Resets a record: flags clear, image info and EXIF summary cleared, the state block reset, the
// folder flag from isFolder, no store entry and the rebuild flag set.
void InitFileData(TclvFileData& record, bool isFolder);

// The remembered rotation as it is applied: -2, -1, 0, 1 or 2 (positive clockwise); a null
// record gives 0.
int NormalizedRotation(const TclvFileData* record);
// True when a cell wider than high shows an image higher than wide, or the other way round;
// a square cell never mismatches.
bool OrientationMismatch(int cellWidth, int cellHeight, const TclvFileData& record);

// The three parallel structures of a list, all indexed by the data index:
//   Names   full path names (folders as full folder paths), unsorted between operations;
//   Kinds   the names' companion numbers (the strings' objects of the class library's list):
//           1 for a folder entry and 0 for a file while the list is being filled, data indexes
//           while it is sorted or merged; kept in step with Names by whoever reorders Names;
//   Order   one data index per display index, always a permutation of 0..Count-1;
//   Data    one record per name.
// Invariant between operations: Names, Data and Order have the same count.
struct TclvListItems {
    TStringList Names;
    std::vector<std::intptr_t> Kinds;
    std::vector<std::int32_t> Order;
    std::vector<TclvFileData> Data;

    int Count() const { return static_cast<int>(Order.size()); }
    bool Consistent() const;
    // The record, data index and full name of a display index; nullptr, -1 and an empty name
    // outside the list.
    TclvFileData* ItemAt(int displayIndex, int& dataIndex, std::string& fileName);
    const TclvFileData* ItemAt(int displayIndex) const;
};

}  // namespace browser
