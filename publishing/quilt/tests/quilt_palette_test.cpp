// The palette stage: the palettes of the colour sources, the tie of palette entries to tiles and
// the cell index map.
#include <gtest/gtest.h>

#include "publishing/quilt/quilt_palette.h"

namespace publishing {
namespace {

struct LevelCase {
    int item;
    std::vector<int> levels;
};
const LevelCase kLevelCases[] = {
    {7, {0, 128, 255}},
    {5, {0, 85, 171, 255}},
    {3, {0, 51, 102, 154, 205, 255}},
};

TEST(QuiltPalette, ColourCubeLevels) {
    for (const LevelCase& c : kLevelCases) {
        SCOPED_TRACE(c.item);
        const int a = QuiltPaletteLevels(c.item);
        ASSERT_EQ(a, int(c.levels.size()));
        for (int n = 0; n < a; ++n) EXPECT_EQ(QuiltPaletteLevel(a, n), c.levels[std::size_t(n)]);
        // The colour item beside the grey one: red fastest, then green, then blue.
        const TQuiltPalette colour = BuildQuiltPalette(c.item + 1, false, {});
        ASSERT_EQ(colour.count, a * a * a);
        EXPECT_EQ(colour.entries[1], (TQuiltRGB{std::uint8_t(c.levels[1]), 0, 0}));
        EXPECT_EQ(colour.entries[std::size_t(a)], (TQuiltRGB{0, std::uint8_t(c.levels[1]), 0}));
        EXPECT_EQ(colour.entries[std::size_t(a * a)], (TQuiltRGB{0, 0, std::uint8_t(c.levels[1])}));
        // The grey item: the same cube, every entry its weighted brightness.
        const TQuiltPalette grey = BuildQuiltPalette(c.item, false, {});
        ASSERT_EQ(grey.count, a * a * a);
        const auto g = std::uint8_t(QuiltBrightness(c.levels[1], 0, 0));
        EXPECT_EQ(grey.entries[1], (TQuiltRGB{g, g, g}));
    }
}

TEST(QuiltPalette, TilesAndBlackAndWhite) {
    const std::vector<TQuiltRGB> tiles = {{255, 0, 0}, {0, 255, 0}, {10, 20, 30}};
    const TQuiltPalette own = BuildQuiltPalette(0, false, tiles);
    ASSERT_EQ(own.count, 3);
    EXPECT_EQ(own.entries[2], tiles[2]);
    const TQuiltPalette grey = BuildQuiltPalette(1, true, tiles);
    EXPECT_EQ(grey.entries[0], (TQuiltRGB{72, 72, 72}));  // 4·255 / 14
    const TQuiltPalette bw = BuildQuiltPalette(2, false, tiles);
    ASSERT_EQ(bw.count, 2);
    EXPECT_EQ(bw.entries[1], (TQuiltRGB{255, 255, 255}));
    std::vector<TQuiltRGB> many(300, TQuiltRGB{1, 2, 3});
    EXPECT_EQ(BuildQuiltPalette(0, false, many).count, 256);
}

TEST(QuiltPalette, NearestTileWeighsGreenMostAndKeepsTheLowestOnATie) {
    const std::vector<TQuiltRGB> tiles = {{100, 100, 100}, {110, 100, 100}, {100, 100, 110}, {90, 100, 100}};
    // 3·10² against 1·10²: the blue difference is the smaller distance.
    EXPECT_EQ(NearestQuiltTile({100, 100, 110}, tiles), 2);
    // (105, 100, 100) lies 3·25 from tile 0 and from tile 1: the lower index wins.
    EXPECT_EQ(NearestQuiltTile({105, 100, 100}, tiles), 0);
    EXPECT_EQ(NearestQuiltTile({95, 100, 100}, tiles), 0);
    EXPECT_EQ(NearestQuiltTile({90, 100, 100}, tiles), 3);
}

TEST(QuiltPalette, IdentityUpTo256TilesElseTheGridPicturesOwnPalette) {
    TBitmap grid(8, 4, pf24bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = grid.ScanLine(y) + 3 * x;
            p[0] = std::uint8_t(x * 30);  // blue
            p[1] = std::uint8_t(y * 60);
            p[2] = 200;
        }
    std::vector<TQuiltRGB> tiles(200);
    for (std::size_t t = 0; t < tiles.size(); ++t) tiles[t] = {std::uint8_t(t), 0, 0};
    TQuiltPalette palette = BuildQuiltPalette(0, false, tiles);
    auto mapped = MapPaletteToTiles(palette, 0, tiles, grid);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(mapped[std::size_t(i)], i);
    EXPECT_EQ(palette.count, 200);

    tiles.resize(400);
    for (std::size_t t = 0; t < tiles.size(); ++t)
        tiles[t] = {std::uint8_t(t % 256), std::uint8_t((t * 7) % 256), std::uint8_t((t * 13) % 256)};
    palette = BuildQuiltPalette(0, false, tiles);
    mapped = MapPaletteToTiles(palette, 0, tiles, grid);
    EXPECT_EQ(palette.count, 256);
    EXPECT_NE(palette.entries[0], tiles[0]);  // the grid picture's colours now
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(mapped[std::size_t(i)], NearestQuiltTile(palette.entries[std::size_t(i)], tiles));
    // A solid palette keeps its cube whatever the tiles.
    TQuiltPalette cube = BuildQuiltPalette(4, false, tiles);
    mapped = MapPaletteToTiles(cube, 4, tiles, grid);
    EXPECT_EQ(cube.count, 216);
    EXPECT_EQ(mapped[100], 100);
}

TEST(QuiltPalette, CellIndexMapGivesEveryCellItsDefaultTile) {
    // A source of 3 x 2 cells of 10 x 10 pixels, left half black, right half white.
    TBitmap source(30, 20, pf24bit);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            std::fill_n(source.ScanLine(y) + 3 * x, 3, std::uint8_t(x < 15 ? 0 : 255));
    const std::vector<TQuiltRGB> tiles = {{255, 255, 255}, {0, 0, 0}};
    TQuiltPalette palette = BuildQuiltPalette(0, false, tiles);
    const TQuiltCellIndexMap map = BuildCellIndexMap(source, 10, 10, palette, 0, tiles, false);
    ASSERT_EQ(map.columns, 3);
    ASSERT_EQ(map.rows, 2);
    EXPECT_EQ(map.DefaultTile(0, 0), 1);
    EXPECT_EQ(map.DefaultTile(2, 1), 0);
}

}  // namespace
}  // namespace publishing
