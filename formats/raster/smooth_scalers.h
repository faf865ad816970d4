// smooth_scalers.h — the drawing engine's own two scalers: the area-average reducer (whole
// blocks of source pixels, fixed point with 10,000 units a pixel) and the percent-weighted
// scaler (each source pixel weighted by the hundredths of it under the target pixel), which
// can also keep a key colour transparent. Both write 24-bit pixels into the top-left
// dw x dh pixels of the target, where dw x dh is the size of the rectangle given.
#pragma once

#include <cstdint>
#include <functional>

#include "formats/raster/raster_rows.h"
#include "platform/vcl/graphics/bitmap.h"

namespace formats {

// Result codes shared with the drawing engine.
inline constexpr std::uint8_t kScaleOk = 0;
inline constexpr std::uint8_t kScaleNothing = 1;
inline constexpr std::uint8_t kScaleFailed = 2;
inline constexpr std::uint8_t kScaleNoScanLines = 3;
inline constexpr std::uint8_t kScaleColourTestFailed = 4;

// Key-colour handling of the percent-weighted scaler.
enum class KeyMode { Plain = 0, SecondBitmap = 1, ColourTest = 2 };

// The caller's test of mode 2: a source pixel's red, green and blue, the key colour and the
// two values passed through; answers a distance, below 32 meaning "this is the key colour".
using TColourTest = std::function<int(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                      TColor keyColour, int pass1, int pass2)>;

// Reduces a 1-, 4-, 8-, 24- or 32-bit `source` into `target` (24-bit, at least dw x dh).
// 4- and 8-bit pixels take their colour from `palette` (8-bit scale); 1-bit pixels are
// black or white whatever the palette. Answers 0; 1 for a zero size; 3 when a bitmap's
// rows cannot be used (another format, or a target that is too small).
std::uint8_t AreaAverageScale(const TBitmap& source, TBitmap& target, const TRect& rect,
                              const PaletteTable& palette);

// Scales a 24-bit `source` up or down into `target` (24-bit, at least dw x dh). Mode 1: a
// source pixel of exactly the key colour contributes the pixel of `secondBitmap` (24-bit,
// the source's size) at its place, and a target pixel covered only by such pixels is the key
// colour. Mode 2: pixels near the key colour go to `colourTest`; a target pixel that covers
// one it calls key is the key colour. Answers 0; 1 for a zero size; 3 when a bitmap's rows
// cannot be used; 4 when the colour test raised.
struct TPercentScaleRequest {
    KeyMode mode = KeyMode::Plain;
    TColor keyColour = clBlack;
    TRect rect;  // the target's size (dw x dh)
    const TBitmap* secondBitmap = nullptr;
    TColourTest colourTest;
    int pass1 = 0;  // handed to the colour test
    int pass2 = 0;
};
std::uint8_t PercentWeightedScale(const TPercentScaleRequest& request, TBitmap& target,
                                  const TBitmap& source);
inline std::uint8_t PercentWeightedScale(KeyMode mode, TColor keyColour, int pass1, const TRect& rect,
                                         TBitmap& target, const TBitmap& source, const TBitmap* secondBitmap,
                                         const TColourTest& colourTest, int pass2) {
    return PercentWeightedScale({.mode = mode,
                                 .keyColour = keyColour,
                                 .rect = rect,
                                 .secondBitmap = secondBitmap,
                                 .colourTest = colourTest,
                                 .pass1 = pass1,
                                 .pass2 = pass2},
                                target, source);
}

}  // namespace formats
