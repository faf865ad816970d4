// quilt_palette.cpp — the quilt palette, its tiles and the cell index map.
#include "publishing/quilt/quilt_palette.h"

#include <cmath>

#include "formats/jpeg/jpeg_image.h"
#include "formats/raster/colour_reduction.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/streams.h"
#include "publishing/quilt/quilt_pictures.h"

namespace publishing {

// Reduces a quilt's colours to a palette of at most 256 entries and gives every grid cell a
// default tile through it. BuildQuiltPalette makes the palette first; BuildCellIndexMap then
// shrinks the source to one pixel a cell, has MapPaletteToTiles tie entries to tiles, and dithers
// the small picture into 8-bit indexes. DefaultTile follows a cell's index through that table. The
// palette is passed by reference and may be replaced on the way, so a caller must use it as it
// stands after BuildCellIndexMap.
int QuiltPaletteLevels(int colourSource) {
    switch (colourSource) {
        case 3:
        case 4:
            return 6;
        case 5:
        case 6:
            return 4;
        case 7:
        case 8:
            return 3;
        default:
            return 0;
    }
}

// Needs at least two levels, because the step is 256 / (levels - 1). Six levels give 0, 51, 102,
// 154, 205 and 256, the last cut to 255 so that it fits a byte.
int QuiltPaletteLevel(int levels, int n) {
    const int level = int(std::nearbyint(n * 256.0 / (levels - 1)));
    return level > 255 ? 255 : level;
}

namespace {

TQuiltRGB GreyOf(const TQuiltRGB& c) {
    const auto grey = std::uint8_t(QuiltBrightness(c.r, c.g, c.b));
    return {grey, grey, grey};
}

}  // namespace

TQuiltPalette BuildQuiltPalette(int colourSource, bool blackAndWhite,
                                const std::vector<TQuiltRGB>& tileAverages) {
    TQuiltPalette palette;
    if (colourSource <= 1) {
        // Entry i is the average of tile i, which is what lets MapPaletteToTiles use the identity.
        // Tiles past the 256th get no entry here.
        palette.count = int(std::min<std::size_t>(tileAverages.size(), 256));
        for (int i = 0; i < palette.count; ++i) palette.entries[i] = tileAverages[std::size_t(i)];
    } else if (colourSource == 2) {
        palette.count = 2;
        palette.entries[0] = {0, 0, 0};
        palette.entries[1] = {255, 255, 255};
    } else {
        // Red runs fastest, so a colour sits at r + a·g + a·a·b. The largest cube, 6 x 6 x 6,
        // takes 216 entries and stays within the array; a source above 8 gives zero levels and an
        // empty palette.
        const int a = QuiltPaletteLevels(colourSource);
        for (int b = 0; b < a; ++b)
            for (int g = 0; g < a; ++g)
                for (int r = 0; r < a; ++r)
                    palette.entries[palette.count++] = {std::uint8_t(QuiltPaletteLevel(a, r)),
                                                        std::uint8_t(QuiltPaletteLevel(a, g)),
                                                        std::uint8_t(QuiltPaletteLevel(a, b))};
    }
    // Greying happens in place and keeps the count, so several entries may end up the same grey
    // while their positions still hold.
    const bool greyItem = colourSource == 3 || colourSource == 5 || colourSource == 7;
    if (blackAndWhite || greyItem)
        for (int i = 0; i < palette.count; ++i) palette.entries[i] = GreyOf(palette.entries[i]);
    return palette;
}

// Returns 0 when there are no tiles. The strict comparison keeps the lowest index on a tie, and an
// exact match ends the search because nothing can beat zero.
std::int32_t NearestQuiltTile(const TQuiltRGB& colour, const std::vector<TQuiltRGB>& tileAverages) {
    std::int32_t best = 0;
    std::int64_t bestDistance = INT64_MAX;
    for (std::size_t t = 0; t < tileAverages.size(); ++t) {
        const int dr = colour.r - tileAverages[t].r, dg = colour.g - tileAverages[t].g,
                  db = colour.b - tileAverages[t].b;
        const std::int64_t d = 3 * dr * dr + 6 * dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = std::int32_t(t);
            if (d == 0) break;
        }
    }
    return best;
}

namespace {

// The grid picture through a JPEG at quality 95 (40 when that fails), decoded as 8-bit with 236
// colours: its palette, missing entries black.
bool JpegPaletteOf(const TBitmap& gridPicture, TQuiltPalette& palette) {
    try {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = formats::EncodeJpegBytes(gridPicture, 95);
        } catch (...) {
            // The first compression failed: the lower quality is the fallback.
            bytes = formats::EncodeJpegBytes(gridPicture, 40);
        }
        TMemoryStream stream;
        stream.Write(bytes.data(), std::int32_t(bytes.size()));
        // Writing leaves the position at the end, so the stream is rewound before the JPEG is read
        // from it.
        stream.SetPosition(0);
        formats::TJPEGImage jpeg;
        jpeg.LoadFromStream(stream);
        jpeg.SetPixelFormat(formats::jf8Bit);
        jpeg.SetColorCount(236);
        jpeg.SetGrayscale(false);
        TBitmap* decoded = jpeg.GetBitmap();
        if (!decoded) return false;
        formats::PaletteTable triples{};
        formats::PaletteToRGBTriples(decoded->Palette(), triples, 256);
        // The palette is written only after encoding and decoding have succeeded, so a failure
        // leaves the caller's entries and count untouched.
        for (int i = 0; i < 256; ++i)
            palette.entries[i] = {triples[i].Red, triples[i].Green, triples[i].Blue};
        palette.count = 256;
        return true;
    } catch (...) {
        // Encoding or decoding failed: the tiles' own palette stays.
        return false;
    }
}

}  // namespace

TQuiltPaletteTiles MapPaletteToTiles(TQuiltPalette& palette, int colourSource,
                                     const std::vector<TQuiltRGB>& tileAverages, const TBitmap& gridPicture) {
    TQuiltPaletteTiles tiles{};
    for (int i = 0; i < 256; ++i) tiles[i] = i;
    if (tileAverages.size() <= 256 || colourSource >= 2) return tiles;
    // The result can be ignored: after a failure the palette still holds the entries it came with,
    // and those are matched to tiles instead.
    JpegPaletteOf(gridPicture, palette);
    for (int i = 0; i < palette.count; ++i) tiles[i] = NearestQuiltTile(palette.entries[i], tileAverages);
    return tiles;
}

// A missing map or a cell outside it yields tile 0.
std::int32_t TQuiltCellIndexMap::DefaultTile(int column, int row) const {
    if (!indexMap || column < 0 || row < 0 || column >= indexMap->Width() || row >= indexMap->Height())
        return 0;
    return paletteTiles[indexMap->ScanLine(row)[column]];
}

TQuiltCellIndexMap BuildCellIndexMap(TBitmap& sourceAtOutputSize, int patchWidth, int patchHeight,
                                     TQuiltPalette& palette, int colourSource,
                                     const std::vector<TQuiltRGB>& tileAverages, bool dither) {
    TQuiltCellIndexMap map;
    // Whole patches only: a width of 1000 with patches of 48 gives 20 columns. Both limits of 1
    // prevent division by zero and an empty grid.
    map.columns = std::max(1, sourceAtOutputSize.Width() / std::max(1, patchWidth));
    map.rows = std::max(1, sourceAtOutputSize.Height() / std::max(1, patchHeight));
    map.gridPicture = QuiltResample(sourceAtOutputSize, map.columns, map.rows);
    // Without a resampled picture a new bitmap of the same size stands in, since the steps below
    // dereference it.
    if (!map.gridPicture) map.gridPicture = std::make_unique<TBitmap>(map.columns, map.rows, pf24bit);
    // Must come before the triples are copied, because it may replace the palette that the indexes
    // are to refer to.
    map.paletteTiles = MapPaletteToTiles(palette, colourSource, tileAverages, *map.gridPicture);
    formats::PaletteTable triples{};
    for (int i = 0; i < 256; ++i)
        triples[i] = {palette.entries[i].r, palette.entries[i].g, palette.entries[i].b};
    map.indexMap = std::make_unique<TBitmap>(map.columns, map.rows, pf8bit);
    formats::DitherToPalette(*map.indexMap, *map.gridPicture, triples, false, false, false, 128, dither,
                             std::uint16_t(std::max(1, palette.count)), nullptr);
    return map;
}

}  // namespace publishing
