// list_sorting.h — the orders of a thumbnail list: the twenty sort modes, the key each mode
// makes of an item's record and name, and the new display order a stable sort of those keys
// gives. Plain logic over the list's structures; the list applies the order it gets back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser/items/file_data.h"

namespace browser {

// The orders of a list.
enum TSortMode {
    smFileNone,
    smImageDimensionsAsc,
    smImageDimensionsDesc,
    smFileExtensionAsc,
    smFileExtensionDesc,
    smFileNameAsc,
    smFileNameDesc,
    smFileNamePartialAsc,
    smFileNamePartialDesc,
    smFileDateAsc,
    smFileDateDesc,
    smFileSizeAsc,
    smFileSizeDesc,
    smFileCheckedAsc,
    smFileCheckedDesc,
    smFileRandom,
    smExifDateAsc,
    smExifDateDesc,
    smExifMakeModelAsc,
    smExifMakeModelDesc,
};
inline constexpr int kSortModeCount = 20;

struct TclvSortRequest {
    TSortMode Mode = smFileNone;
    int PartialStart = -1;   // clvSortModePartialStart: first character (1-based) of the name part
    int PartialLen = -1;     // clvSortModePartialLen
    std::uint32_t Seed = 0;  // smFileRandom's generator; 0 seeds it from the clock
};

// Whether the mode sorts text keys (else integer keys), and the sorter's direction 'A' or 'D'.
bool SortModeUsesText(TSortMode mode);
char SortModeDirection(TSortMode mode);

// The text key of smFileNamePartial…: the part of the name without folder and extension from
// `start` (1-based; below 1 counts as 1), `len` characters long (below 1: empty).
std::string PartialNameKey(const std::string& fileName, int start, int len);
// The text key of smExifDate…: the EXIF date; when it is empty or begins with a blank, the
// file date as "yyyy:mm:dd hh:mm:ss " (a blank alone when the date cannot be converted).
std::string ExifDateKey(const TclvFileData& record);
// The text key of smExifMakeModel…: make and model joined, at most 45 bytes (whole characters).
std::string MakeModelKey(const TclvFileData& record);

// The display order after sorting by the request: one key per display position, sorted stably
// (equal keys keep their order). smFileNone, and an inconsistent list, give the order as it is.
std::vector<std::int32_t> SortedDisplayOrder(const TclvListItems& items, const TclvSortRequest& request);

}  // namespace browser
