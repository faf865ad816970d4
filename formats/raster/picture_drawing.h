// picture_drawing.h — the one drawing engine every scaled picture goes through (thumbnails,
// the zoomable view, previews, print layouts, the slide show): plain stretching, staged for
// extreme ratios, or one of the smooth scalers, into a destination bitmap or onto a canvas;
// plus the small palette and format helpers it shares, drawing any picture into a 24-bit
// bitmap, and the image editor's soften filter.
#pragma once

#include <cstdint>

#include "formats/raster/raster_rows.h"
#include "formats/raster/smooth_scalers.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"

namespace formats {

// Method: 0 the plain stretch; 1 the area-average scaler when the picture is reduced in both
// directions (not larger in either, smaller in at least one); 2 the percent-weighted scaler
// whenever the size changes. Other cases draw with the plain stretch.
inline constexpr int kDrawStretch = 0;
inline constexpr int kDrawSmoothReduce = 1;
inline constexpr int kDrawSmoothAlways = 2;

// The arguments the three entry points share. Destination is a picture (for a picture source)
// or a bitmap (for a bitmap source); without one the picture is drawn on `dc`.
//   SmoothDraw({.make24Bit = true, .rect = TRect(0, 0, w, h), .method = kDrawSmoothAlways}, &made, source)
struct TSmoothDrawRequest {
    KeyMode mode = KeyMode::Plain;
    TColor keyColour = clBlack;
    int pass1 = 0;
    int pass2 = 0;
    TColourTest colourTest;
    const TBitmap* secondBitmap = nullptr;
    bool make24Bit = false;
    bool drawGraphicItself = false;
    TRect rect;
    int method = kDrawStretch;
    TCanvas* dc = nullptr;
};

// Results: 0 success, 1 nothing to scale (a zero size), 2 failure (a scaled target is then
// 1 x 1), 3 a bitmap's rows could not be used, 4 the colour test raised. Never raises.
std::uint8_t SmoothDraw(const TSmoothDrawRequest& request, TPicture* destination, TPicture& source);
std::uint8_t SmoothDraw(const TSmoothDrawRequest& request, TBitmap* destination, TBitmap& source);
// The entry points below as requests: each sets the request's mode to its own.
std::uint8_t SmoothDrawToBitmap(TSmoothDrawRequest request, TPicture* destination, TPicture& source);
std::uint8_t SmoothDrawToBitmap(TSmoothDrawRequest request, TBitmap* destination, TBitmap& source);
std::uint8_t SmoothDrawWithProgress(TSmoothDrawRequest request, TPicture* destination, TPicture& source);
std::uint8_t SmoothDrawWithProgress(TSmoothDrawRequest request, TBitmap* destination, TBitmap& source);

// Mode 0, no key colour.
std::uint8_t SmoothDrawPicture(bool make24Bit, bool drawGraphicItself, TPicture* destination,
                               TPicture& source, TCanvas* dc, const TRect& rect, int method);
std::uint8_t SmoothDrawPicture(bool make24Bit, bool drawGraphicItself, TBitmap* destination, TBitmap& source,
                               TCanvas* dc, const TRect& rect, int method);
// Mode 1: the key colour is replaced by the second bitmap's pixels (method 2 only).
std::uint8_t SmoothDrawToBitmap(TColor keyColour, const TBitmap* secondBitmap, bool make24Bit,
                                bool drawGraphicItself, TPicture* destination, TPicture& source, TCanvas* dc,
                                const TRect& rect, int method);
std::uint8_t SmoothDrawToBitmap(TColor keyColour, const TBitmap* secondBitmap, bool make24Bit,
                                bool drawGraphicItself, TBitmap* destination, TBitmap& source, TCanvas* dc,
                                const TRect& rect, int method);
// Mode 2: the caller's colour test decides which colours count as the key (method 2 only).
std::uint8_t SmoothDrawWithProgress(TColor keyColour, int pass1, int pass2, const TColourTest& colourTest,
                                    bool make24Bit, bool drawGraphicItself, TPicture* destination,
                                    TPicture& source, TCanvas* dc, const TRect& rect, int method);
std::uint8_t SmoothDrawWithProgress(TColor keyColour, int pass1, int pass2, const TColourTest& colourTest,
                                    bool make24Bit, bool drawGraphicItself, TBitmap* destination,
                                    TBitmap& source, TCanvas* dc, const TRect& rect, int method);

// A 32-bit bitmap graphic is first turned into a 24-bit one; then a graphic with a palette
// gives `bitmap` a copy of it (a bitmap without palette entries keeps none).
void CopyPaletteToBitmap(TGraphic* graphic, TBitmap& bitmap);
// The first `count` of the palette's 256 entries (missing ones black) as red, green, blue.
void PaletteToRGBTriples(const TPalette& palette, PaletteTable& triples, int count);
// Sets the pixel format through a 0 x 0 bitmap and restores the size.
void SetPixelFormatKeepSize(TBitmap& bitmap, TPixelFormat format);
// Draws any picture into a 24-bit bitmap of its DrawnSize(maxWidth, maxHeight), with its palette
// copied: its own (absolute) size, but a metafile's frame is only a claim of the file, not pixels
// it holds, and a larger one is fitted into that box (its shape kept). A metafile is drawn on the
// light background red 208, green 192, blue 192.
void DrawPictureTo24Bit(TGraphic& source, TBitmap& target, int maxWidth = kMetafileBitmapBound,
                        int maxHeight = kMetafileBitmapBound);

// Stretches `source` into `rect` of `canvas` in stages of at most 19 times when the ratio
// reaches 19 in a direction; false (and nothing drawn) when no staging is needed.
bool StagedStretch(TCanvas& canvas, const TRect& rect, TGraphic& source);

// The soften filter: each pixel against its eight neighbours, the pixel itself weighted
// 2^strength (strength 0..24); a pixel whose three channels would all move by 40 or more
// moves half way. The bitmap becomes 24-bit.
void SoftenBitmap(TBitmap& bitmap, int strength);

}  // namespace formats
