// folder_places.h — the folder popup's plain rules: where its thumbnails go, which file fills
// each place, the click test over the places and the size texts of its counts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/vcl/graphics/geometry.h"

namespace filetools {

// The thumbnail sizes of the popup (the setting FolderThumbnailSize).
enum TFolderThumbSize : int { ftsSmall = 0, ftsMedium = 1, ftsLarge = 2, ftsNone = 3 };

// Place numbers of a draw request: 0-3 small, 4-5 medium, 6 large (also every enlarged view).
inline constexpr int kFirstSmallPlace = 0, kFirstMediumPlace = 4, kLargePlace = 6;
// The place's rectangle in the 160 x 160 thumbnail picture (right and bottom included in the
// click test); an empty rectangle for a number out of range.
TRect ThumbnailPlaceRect(int placeNumber);
// The picture box drawn into a place of each size (0 small, 1 medium, 2 large).
TSize ThumbnailBoxSize(int boxSize);
// The place number of the size's n-th place (n = 0..3 small, 0..1 medium, 0 large); -1 when the
// size has no such place.
int ThumbnailPlaceNumber(int size, int n);
// The box size of a place number (0 small, 1 medium, 2 large).
int ThumbnailBoxOfPlace(int placeNumber);

// Where a rendered thumbnail of `cell` size goes in its place: centred, and scaled down (keeping
// its proportions) when it is larger than the place's box or the place itself, so it never
// reaches into another place or the frame.
TRect ThumbnailCellRect(TSize cell, const TRect& place, TSize box);

// Which file of the list fills each of the four places (-1 = empty). Small: the first, the
// second (2 files or more), the second-last (4 or more) and the last (3 or more); medium: the
// first and the last (2 or more); large: the first; none: nothing.
std::array<int, 4> AssignThumbnailPlaces(int size, int fileCount);

// The place (0..3) a click at `p` (in the thumbnail picture's coordinates) opens enlarged, or -1.
// Only the small and medium sizes answer clicks; where the two medium places overlap the second
// (drawn on top) counts unless it is empty; the place hit must hold a file.
int HitThumbnailPlace(int size, const std::array<int, 4>& places, TPoint p);

// The popup's top-left on the screen: just left of the anchor at its top; with a bottom line that
// is not above the popup's bottom there, the popup's bottom meets that line instead.
TPoint PlaceFolderPopup(TPoint anchorTopLeft, int width, int height, int bottomLine);

// "976.56 KB", "0.95 MB", "1.86 GB": the size in units of 1024 with two decimals and thousand
// separators; GB from 1,000,000,000 bytes, MB from 1,000,000.
std::string FormatFolderSize(std::uint64_t bytes);

// The count text of a label: the count, " ( ", the size and " )".
std::string FolderCountText(std::int64_t count, std::uint64_t bytes);

}  // namespace filetools
