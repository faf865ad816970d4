// colour_reduction.h — true-colour pictures to 8-bit palette bitmaps of 2 to 256 colours:
// choosing the palette (fixed 2- and 4-colour palettes, the standard 8 or 16 colours, the
// picture's own colours when it has few enough, else the JPEG library's colour quantiser) and
// mapping every pixel to it, nearest colour or with serpentine Floyd-Steinberg error diffusion.
//
// The working tables are rebuilt at the start of each mapping; reductions run on the user
// interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "formats/raster/raster_rows.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

class TImage;

namespace formats {

// Progress of the mapping: (percent, 0, stage) with stage 0 start, 1 running, 2 end.
using TDitherProgress = std::function<void(int percent, int zero, int stage)>;
// Called once before a reduction starts its work, with the show-progress flag.
using TReduceStartNotice = std::function<void(bool showProgress)>;

struct TReduceOptions {
    std::uint16_t colours = 256;  // 2, 4, 8, 16, 32, 64, 128, 236 or 256
    bool dither = true;
    // 8 and 16 colours use the standard palettes; also forces a reduction of a picture that
    // already has few enough colours.
    bool standardPalette = false;
    // 236 colours, with the 16 standard colours behind the picture's own.
    bool mode236 = false;
    bool showProgress = false;
    int scale = 128;  // level-table scale, 128 for none
    TDitherProgress progress;
    TReduceStartNotice startNotice;
};

// Reduces the picture into `destination` (8-bit, the picture's size). `done` is false (and
// the destination untouched) when the picture already has no more colours than wanted. The
// palette used comes back in the 6-bit scale. A JPEG compression failure at quality 95 is
// retried at quality 60; a failure then raises.
void ReduceColors(const TReduceOptions& options, TPicture& source, TBitmap& destination, bool& done,
                  PaletteTable& palette6);
// Defined in formats_desktop (formats/desktop), which links the image control.
void ReduceColors(const TReduceOptions& options, TImage& source, TBitmap& destination, bool& done,
                  PaletteTable& palette6);

// Maps a 24-bit `source` to `palette` (8-bit scale, `count` entries) into `destination`. With
// appendStandard and 200 < count < 237 the 16 standard colours are written behind the count
// entries of `palette` and the count becomes 256. `standardPalette` is not read here.
//   DitherToPalette({.source = &picture24, .count = 16}, destination, palette)
struct TDitherRequest {
    const TBitmap* source = nullptr;  // 24-bit
    bool appendStandard = false;
    bool showProgress = false;
    bool standardPalette = false;
    int scale = 128;  // the levels are scaled by scale / 128 first
    bool dither = true;
    std::uint16_t count = 256;
    TDitherProgress progress;
};
void DitherToPalette(const TDitherRequest& request, TBitmap& destination, PaletteTable& palette);
inline void DitherToPalette(TBitmap& destination, const TBitmap& source, PaletteTable& palette,
                            bool appendStandard, bool showProgress, bool standardPalette, int scale,
                            bool dither, std::uint16_t count, const TDitherProgress& progress) {
    DitherToPalette({.source = &source,
                     .appendStandard = appendStandard,
                     .showProgress = showProgress,
                     .standardPalette = standardPalette,
                     .scale = scale,
                     .dither = dither,
                     .count = count,
                     .progress = progress},
                    destination, palette);
}

// The bitmap reduced to 256 colours with dithering, in place; its palette (6-bit scale).
void DitherBitmapTo256(TBitmap& bitmap, PaletteTable& palette6);

// ---- The pieces, for the codecs and tests ----

// The entry nearest to (red, green, blue) by the weighted squared distance of the count:
// weights (3, 6, 1) for 2 or at least 32 colours, (3, 4, 2) otherwise. Ties keep the lower index.
int FindNearestColor(const PaletteTable& palette, int count, int red, int green, int blue);
// The damped error E(i) of the mapping for i in -800..800 and the colour count.
int DitherErrorLimit(int count, int i);
// The colours of a 24-bit bitmap at 6-bit precision, in red-green-blue order (red slowest), as
// the palette (8-bit scale) when there are no more than `count`; with reserveStandard the 16
// standard colours are left out. False (palette unchanged) when there are more.
bool TryExactPalette(const TBitmap& source24, PaletteTable& palette, int count, bool reserveStandard);
// The number of distinct byte values in an 8-bit picture's rows, and the highest plus one.
int CountUsedColors8(TPicture& source, int& top);
// The bitmap's palette entries that its pixels use, in index order, to the front of `palette`.
void GatherUsedColors8(TPicture& source, PaletteTable& palette);
// A palette of `count` (8..256) colours for the picture chosen by the JPEG library's two-pass
// quantiser, after a compression at `quality`; false when the library reported an error.
bool QuantisePalette(const TBitmap& source24, int count, int quality, PaletteTable& palette);

// The standard 16 colours in the 8-bit scale, and the 8-colour palette made from them
// (black and the last seven).
PaletteTable StandardPalette8Bit(int colours);

}  // namespace formats
