// quilt_palette.h — the palette stage of the quilt: the quilt palette of the colour source, each
// palette entry tied to the tile of the nearest average colour, and the cell index map that gives
// every cell of the quilt grid its default tile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "publishing/quilt/quilt_signatures.h"

namespace publishing {

struct TQuiltPalette {
    std::array<TQuiltRGB, 256> entries{};
    int count = 0;
};
using TQuiltPaletteTiles = std::array<std::int32_t, 256>;  // PaletteTile

// The levels per channel of the colour-cube items 3-8 (6, 4 or 3), 0 for the others.
int QuiltPaletteLevels(int colourSource);
// Level n of a cube with `levels` levels: n x 256 / (levels - 1) rounded, 256 written as 255.
int QuiltPaletteLevel(int levels, int n);
// The palette of the colour source: the tiles' average colours (items 0 and 1, at most 256),
// black and white (item 2) or a colour cube (items 3-8, grey for 3, 5 and 7); with
// blackAndWhite every entry becomes its weighted brightness.
TQuiltPalette BuildQuiltPalette(int colourSource, bool blackAndWhite,
                                const std::vector<TQuiltRGB>& tileAverages);

// The nearest tile by 3·dR² + 6·dG² + dB²; the lowest index wins a tie.
std::int32_t NearestQuiltTile(const TQuiltRGB& colour, const std::vector<TQuiltRGB>& tileAverages);
// PaletteTile: the identity, unless there are more than 256 photo or letter tiles; then the
// palette is replaced by the 236-colour palette of the grid picture's JPEG and each entry is tied
// to its nearest tile.
TQuiltPaletteTiles MapPaletteToTiles(TQuiltPalette& palette, int colourSource,
                                     const std::vector<TQuiltRGB>& tileAverages, const TBitmap& gridPicture);

struct TQuiltCellIndexMap {
    std::unique_ptr<TBitmap> gridPicture;  // one pixel a cell
    std::unique_ptr<TBitmap> indexMap;     // 8-bit, one palette index a cell
    TQuiltPaletteTiles paletteTiles{};
    int columns = 0, rows = 0;
    std::int32_t DefaultTile(int column, int row) const;
};
// The grid picture (the source at output size resampled to one pixel a cell), the palette tied
// to the tiles, and the index map over the palette (with error diffusion when `dither`).
TQuiltCellIndexMap BuildCellIndexMap(TBitmap& sourceAtOutputSize, int patchWidth, int patchHeight,
                                     TQuiltPalette& palette, int colourSource,
                                     const std::vector<TQuiltRGB>& tileAverages, bool dither);

}  // namespace publishing
