// folder_places_test.cpp — the folder popup's places for one to five files at every size, the
// click test over overlapping places, and the size texts.
#include <gtest/gtest.h>

#include "filetools/folder_props/folder_places.h"

using namespace filetools;

namespace {

// Checks the popup's layout rules with tables of cases, each row holding the input and the result
// worked out by hand from the fixed rectangles. The functions keep no state, so the rows are
// independent and can be added or reordered freely. The numbers depend on the place table and the
// box sizes: moving a place means working out the cell, click and rectangle cases again.
TEST(FolderPlaces, FilesFillThePlacesBySize) {
    using P = std::array<int, 4>;
    struct Case {
        int size, files;
        P places;
    };
    // With three small files place 2 stays empty and the last file goes to place 3; with five,
    // file 2 is the one left out.
    const Case cases[] = {
        {ftsSmall, 0, {-1, -1, -1, -1}}, {ftsSmall, 1, {0, -1, -1, -1}}, {ftsSmall, 2, {0, 1, -1, -1}},
        {ftsSmall, 3, {0, 1, -1, 2}},    {ftsSmall, 4, {0, 1, 2, 3}},    {ftsSmall, 5, {0, 1, 3, 4}},
        {ftsMedium, 1, {0, -1, -1, -1}}, {ftsMedium, 2, {0, 1, -1, -1}}, {ftsMedium, 3, {0, 2, -1, -1}},
        {ftsMedium, 5, {0, 4, -1, -1}},  {ftsLarge, 1, {0, -1, -1, -1}}, {ftsLarge, 5, {0, -1, -1, -1}},
        {ftsNone, 1, {-1, -1, -1, -1}},  {ftsNone, 5, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssignThumbnailPlaces(c.size, c.files), c.places) << c.size << " " << c.files;
}

// Every rendered cell lands inside its place, whatever size the rendering came back in.
TEST(FolderPlaces, ACellNeverReachesOutOfItsPlace) {
    struct Case {
        const char* name;
        int place;
        TSize cell;
        TSize expected;
    };
    const Case cases[] = {
        {"fits as asked", 3, {64, 25}, {64, 25}},
        {"wide photo at its own size", 3, {448, 172}, {64, 24}},
        {"tall photo at its own size", 0, {172, 448}, {21, 55}},
        {"a little too large", 4, {91, 85}, {90, 84}},
        {"large place", 6, {1000, 1000}, {123, 123}},
        {"a line", 3, {5000, 1}, {64, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect place = ThumbnailPlaceRect(c.place);
        // The box is derived from the place number, so a case cannot pair a place with the wrong
        // box.
        const TRect at = ThumbnailCellRect(c.cell, place, ThumbnailBoxSize(ThumbnailBoxOfPlace(c.place)));
        EXPECT_EQ(TSize(at.Width(), at.Height()), c.expected);
        EXPECT_GE(at.Left, place.Left);
        EXPECT_GE(at.Top, place.Top);
        EXPECT_LE(at.Right, place.Right);
        EXPECT_LE(at.Bottom, place.Bottom);
    }
}

TEST(FolderPlaces, PlaceNumbersBoxesAndRectangles) {
    EXPECT_EQ(ThumbnailPlaceNumber(ftsSmall, 3), 3);
    EXPECT_EQ(ThumbnailPlaceNumber(ftsMedium, 1), 5);
    EXPECT_EQ(ThumbnailPlaceNumber(ftsLarge, 0), 6);
    EXPECT_EQ(ThumbnailPlaceNumber(ftsLarge, 1), -1);
    EXPECT_EQ(ThumbnailPlaceNumber(ftsNone, 0), -1);
    EXPECT_EQ(ThumbnailBoxOfPlace(3), 0);
    EXPECT_EQ(ThumbnailBoxOfPlace(4), 1);
    EXPECT_EQ(ThumbnailBoxOfPlace(6), 2);
    EXPECT_EQ(ThumbnailBoxSize(0), TSize(64, 55));
    EXPECT_EQ(ThumbnailBoxSize(1), TSize(90, 85));
    EXPECT_EQ(ThumbnailBoxSize(2), TSize(140, 123));
    EXPECT_EQ(ThumbnailPlaceRect(5).Left, 56);
    // 7 is the first number past the table and gives the empty rectangle.
    EXPECT_EQ(ThumbnailPlaceRect(7).Width(), 0);
}

TEST(FolderPlaces, ClickTestPicksThePlaceHit) {
    struct Case {
        int size;
        std::array<int, 4> places;
        TPoint p;
        int hit;
    };
    // The small places end at x = 78 and start again at 82, so 80 hits neither. The medium ones
    // share x 56 to 105 and y 60 to 116: (80, 80) is in both, (20, 40) only in the lower and (140,
    // 140) only in the upper.
    const Case cases[] = {
        {ftsSmall, {0, 1, 2, 3}, {14, 31}, 0},      // corner, edges count
        {ftsSmall, {0, 1, 2, 3}, {146, 145}, 3},    // far corner
        {ftsSmall, {0, 1, 2, 3}, {80, 50}, -1},     // between two places
        {ftsSmall, {0, 1, -1, 2}, {20, 100}, -1},   // an empty place
        {ftsMedium, {0, 4, -1, -1}, {80, 80}, 1},   // overlap: the upper one
        {ftsMedium, {0, -1, -1, -1}, {80, 80}, 0},  // overlap with the upper one empty
        {ftsMedium, {0, 4, -1, -1}, {20, 40}, 0},
        {ftsMedium, {0, 4, -1, -1}, {140, 140}, 1},
        {ftsMedium, {0, -1, -1, -1}, {140, 140}, -1},
        {ftsLarge, {0, -1, -1, -1}, {50, 50}, -1},  // the large size takes no clicks
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitThumbnailPlace(c.size, c.places, c.p), c.hit) << c.size << " " << c.p.X << "," << c.p.Y;
}

TEST(FolderPlaces, PopupGoesLeftOfTheAnchorAndMeetsTheNode) {
    // The left is 800 - 180 = 620 throughout, and the bottom without a line is 100 + 350 = 450.
    // Only the line at 600 moves the popup, to 600 - 350 = 250.
    EXPECT_EQ(PlaceFolderPopup({800, 100}, 180, 350, 0), TPoint(620, 100));
    EXPECT_EQ(PlaceFolderPopup({800, 100}, 180, 350, 600), TPoint(620, 250));
    EXPECT_EQ(PlaceFolderPopup({800, 100}, 180, 350, 450), TPoint(620, 100));  // the bottom is there
    EXPECT_EQ(PlaceFolderPopup({800, 100}, 180, 350, 300), TPoint(620, 100));  // above the bottom
}

TEST(FolderSizeText, UnitsDecimalsAndSeparators) {
    // The unit changes at round decimal numbers but the division is by 1024, so 1,000,000 bytes
    // are 0.95 MB, and one byte less is 976.56 KB. 5,000,000,000,000 bytes show the separator, as
    // there is no unit above GB.
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{0, "0.00 KB"},
                 {999'999, "976.56 KB"},
                 {1'000'000, "0.95 MB"},
                 {2'000'000'000, "1.86 GB"},
                 {999'999'999, "953.67 MB"},
                 {5'000'000'000'000ULL, "4,656.61 GB"}};
    for (const auto& c : cases) EXPECT_EQ(FormatFolderSize(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(FolderCountText(3, 2048), "3 ( 2.00 KB )");
}

}  // namespace
