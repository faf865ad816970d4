// folder_places.cpp — the folder popup's places, click test and size texts.
#include "filetools/folder_props/folder_places.h"

#include <algorithm>

#include <cstdio>

namespace filetools {

namespace {

// Works out where the popup's thumbnails go and how its sizes read, from the arguments and this
// fixed table alone, with nothing kept between calls. A size and a position n give a place number,
// and that number is the index into the table: four small places, two overlapping medium ones,
// then the large one, an order the place constants rely on. AssignThumbnailPlaces puts file
// indexes at the same positions n, and the click test walks them back from a point to a position
// that holds a file.
constexpr std::array<TRect, 7> kPlaces{
    TRect(14, 31, 78, 86),   TRect(82, 31, 146, 86),  TRect(14, 90, 78, 145), TRect(82, 90, 146, 145),
    TRect(10, 27, 105, 116), TRect(56, 60, 150, 150), TRect(10, 27, 150, 150)};

bool InsideWithEdges(const TRect& r, TPoint p) {
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

// Digits with a "," every three from the right.
std::string WithThousands(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes before a digit when a multiple of three digits is left: in "4656" at i = 1
        // three remain, giving "4,656". The test for i > 0 keeps "656" from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

TRect ThumbnailPlaceRect(int placeNumber) {
    // Checked before the cast, which would turn a negative number into a huge index.
    if (placeNumber < 0 || placeNumber >= static_cast<int>(kPlaces.size())) return {};
    return kPlaces[static_cast<std::size_t>(placeNumber)];
}

TSize ThumbnailBoxSize(int boxSize) {
    switch (boxSize) {
        case 0:
            return {64, 55};
        case 1:
            return {90, 85};
        default:
            return {140, 123};
    }
}

TRect ThumbnailCellRect(TSize cell, const TRect& place, TSize box) {
    // The room is the smaller of box and place, and 0 for a reversed rectangle.
    const int roomW = std::max(0, std::min<int>(box.cx, place.Width()));
    const int roomH = std::max(0, std::min<int>(box.cy, place.Height()));
    int w = std::max<int>(cell.cx, 0), h = std::max<int>(cell.cy, 0);
    if (w > roomW || h > roomH) {
        // The larger of the two overshoots decides; the other side follows, at least 1.
        if (static_cast<std::int64_t>(w) * roomH >= static_cast<std::int64_t>(h) * roomW) {
            // Width decides: 448 x 172 in 64 x 55 gives 172 * 64 / 448 = 24, so 64 x 24. The
            // products are 64-bit because two large sides could overflow an int.
            h = w > 0 ? std::max(1, static_cast<int>(static_cast<std::int64_t>(h) * roomW / w)) : 0;
            w = roomW;
        } else {
            // Height decides: 172 x 448 in 64 x 55 gives 172 * 55 / 448 = 21, so 21 x 55.
            w = h > 0 ? std::max(1, static_cast<int>(static_cast<std::int64_t>(w) * roomH / h)) : 0;
            h = roomH;
        }
        // The minimum of 1 above can exceed a room of 0, so both sides are cut once more.
        w = std::min(w, roomW);
        h = std::min(h, roomH);
    }
    const int x = place.Left + (place.Width() - w) / 2;
    const int y = place.Top + (place.Height() - h) / 2;
    return TRect(x, y, x + w, y + h);
}

int ThumbnailPlaceNumber(int size, int n) {
    switch (size) {
        case ftsSmall:
            return n >= 0 && n < 4 ? kFirstSmallPlace + n : -1;
        case ftsMedium:
            return n >= 0 && n < 2 ? kFirstMediumPlace + n : -1;
        case ftsLarge:
            return n == 0 ? kLargePlace : -1;
        default:
            return -1;
    }
}

int ThumbnailBoxOfPlace(int placeNumber) {
    if (placeNumber < kFirstMediumPlace) return 0;
    return placeNumber < kLargePlace ? 1 : 2;
}

std::array<int, 4> AssignThumbnailPlaces(int size, int fileCount) {
    std::array<int, 4> places{-1, -1, -1, -1};
    if (fileCount < 1) return places;
    const int last = fileCount - 1;
    switch (size) {
        case ftsSmall:
            places[0] = 0;
            if (fileCount >= 2) places[1] = 1;
            // Only from four files on; with three, last - 1 would be file 1, which place 1 already
            // shows.
            if (fileCount >= 4) places[2] = last - 1;
            if (fileCount >= 3) places[3] = last;
            break;
        case ftsMedium:
            places[0] = 0;
            if (fileCount >= 2) places[1] = last;
            break;
        case ftsLarge:
            places[0] = 0;
            break;
        default:
            break;
    }
    return places;
}

int HitThumbnailPlace(int size, const std::array<int, 4>& places, TPoint p) {
    if (size != ftsSmall && size != ftsMedium) return -1;
    const int count = size == ftsSmall ? 4 : 2;
    int hit = -1, hits = 0;
    for (int n = 0; n < count; ++n)
        if (InsideWithEdges(ThumbnailPlaceRect(ThumbnailPlaceNumber(size, n)), p)) {
            ++hits;
            hit = n;
        }
    // The medium places overlap: the upper one counts where it holds a file, else the lower.
    if (size == ftsMedium && hits == 2) {
        // At (80, 80) both medium places are hit: files {0, 4} give place 1, while {0, -1} gives
        // place 0.
        hits = 1;
        hit = places[1] >= 0 ? 1 : 0;
    }
    // The hit count is tested first, since with no hit the index would still be -1.
    if (hits != 1 || places[static_cast<std::size_t>(hit)] < 0) return -1;
    return hit;
}

TPoint PlaceFolderPopup(TPoint anchorTopLeft, int width, int height, int bottomLine) {
    TPoint p{anchorTopLeft.X - width, anchorTopLeft.Y};
    // With the top at 100 and a height of 350, a line at 600 moves the top to 250; a line at 300
    // lies above the bottom of 450 and changes nothing. 0 means no line.
    if (bottomLine != 0 && bottomLine >= p.Y + height) p.Y = bottomLine - height;
    return p;
}

std::string FormatFolderSize(std::uint64_t bytes) {
    double value = static_cast<double>(bytes) / 1024;
    const char* unit = " KB";
    if (bytes >= 1'000'000'000ULL) {
        value = static_cast<double>(bytes) / 1024 / 1024 / 1024;
        unit = " GB";
    } else if (bytes >= 1'000'000ULL) {
        value = static_cast<double>(bytes) / 1024 / 1024;
        unit = " MB";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    const std::string fixed = text;
    const std::size_t dot = fixed.find('.');
    // Only the digits before the point are grouped: "4656.61" becomes "4,656" and ".61".
    return WithThousands(fixed.substr(0, dot)) + fixed.substr(dot) + unit;
}

std::string FolderCountText(std::int64_t count, std::uint64_t bytes) {
    return std::to_string(count) + " ( " + FormatFolderSize(bytes) + " )";
}

}  // namespace filetools
