// redeye_fix.h — the red-eye fix as pure functions over a crop of the photo: the crop chosen
// around a click, the outline's mask and its feather map, the feather weight of a pixel, and
// the recolouring of the pixels inside the outline towards the eye colour, with the brightest
// parts (the reflection) turned grey.
#pragma once

#include <cstdint>
#include <vector>

#include "editing/regions/edge_boundaries.h"
#include "editing/regions/scan_region.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace editing {

// Ranges of the adjustment sliders.
inline constexpr int kRedEyeShadeMin = -10, kRedEyeShadeMax = 20;
inline constexpr int kRedEyeColorWeightMax = 100;
inline constexpr int kRedEyeHiLightMax = 200;
inline constexpr int kRedEyeFeatherMin = 1, kRedEyeFeatherMax = 100;
// The crop around a click reaches this far on each side.
inline constexpr int kRedEyeCropReach = 500;

// The choices of the adjustment controls.
struct TRedEyeAdjust {
    TColor EyeColor = RGB(128, 128, 128);
    int Shade = 0;        // -10..20, ten levels a step
    int ColorWeight = 1;  // 0..100
    int HiLight = 0;      // 0..200
    int Feather = 2;      // 1..100
    bool operator==(const TRedEyeAdjust&) const = default;
};
// The values the controls take when a new outline has been drawn (the eye colour is kept).
TRedEyeAdjust AdjustForNewOutline(const TRedEyeAdjust& current);

// The picture point under a click on a control that shows the picture stretched to its size.
TPoint RedEyeClickToPicture(int cx, int cy, int controlWidth, int controlHeight, int pictureWidth,
                            int pictureHeight);
// The crop worked on: up to 1000 x 1000 round the point, inside the picture.
TRect RedEyeCropRect(TPoint p, int pictureWidth, int pictureHeight);

// An outline finished on the crop: its region (crop coordinates), its mask (inside black,
// outside white) placed at MaskOrigin, and the feather map, one value a mask pixel, row by row.
struct TRedEyeOutline {
    TScanRegion Region;
    TBitmap Mask;
    TPoint MaskOrigin;
    TFCache FeatherMap;
    bool Empty() const { return Region.Empty(); }
    void Clear();
};

// Builds the outline through `points` (crop coordinates, the closing point included): the mask
// of the drawn line and its alternate-filled inside, the region read back from the mask, and
// the feather map. False (the outline cleared) for fewer than 4 points.
bool BuildRedEyeOutline(const std::vector<TPoint>& points, TRedEyeOutline& outline);

// The feather map of a mask M whose region R is given in mask coordinates: 0 outside R, and
// inside it a value that rises by 100 a pixel of (chessboard) distance from R's 1 x 1 frame,
// from 100 on the frame to at most (featherMax + 1) x 100 (25500 beyond), smoothed once by the
// 3 x 3 mean. The mask is left as it came (R black).
TFCache CalculateFeatherMap(TBitmap& mask, const TScanRegion& region, int featherMax = kRedEyeFeatherMax);

// The weight 0..1 of the fix at crop pixel (x, y) for the feather slider's position.
double FeatherWeight(const TRedEyeOutline& outline, int x, int y, int feather);
// The eye colour raised by ten levels a shade step, each channel clamped to 0..255.
TColor ShadedEyeColor(TColor eyeColor, int shade);
// Lum(r, g, b) of the fix.
inline int RedEyeLum(int r, int g, int b) {
    return (77 * r + 151 * g + 28 * b) >> 8;
}

// `target` becomes a copy of `source` (24-bit, the unfixed crop) with the pixels inside the
// outline's bounding box that have a map value above 0 fixed by `adjust`. True when any pixel
// was considered.
bool FixRedEye(const TBitmap& source, TBitmap& target, const TRedEyeOutline& outline,
               const TRedEyeAdjust& adjust);

// One fixed pixel (channels r, g, b of the source) for its feather weight, the brightest Lum of
// the pixels considered, and the shaded eye colour. Out: the new channels.
struct TRedEyePixelRequest {
    int r = 0;
    int g = 0;
    int b = 0;
    double weight = 1;  // the feather weight
    int maxLum = 255;
    TColor eye = 0;  // the shaded eye colour
};
struct TRedEyePixelResult {
    int r = 0;
    int g = 0;
    int b = 0;
};
TRedEyePixelResult FixRedEyePixel(const TRedEyePixelRequest& pixel, const TRedEyeAdjust& adjust);
inline void FixRedEyePixel(int r, int g, int b, double weight, int maxLum, TColor eye,
                           const TRedEyeAdjust& adjust, int& outR, int& outG, int& outB) {
    const TRedEyePixelResult fixed =
        FixRedEyePixel({.r = r, .g = g, .b = b, .weight = weight, .maxLum = maxLum, .eye = eye}, adjust);
    outR = fixed.r, outG = fixed.g, outB = fixed.b;
}

}  // namespace editing
