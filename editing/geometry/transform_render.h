// transform_render.h — the four transformations of the 3D / shear window as plain routines over
// 24-bit bitmaps: the 3D perspective tilt, the shear, the fish-eye and pin-cushion warp, and the
// nine special effects, each in a fast preview quality and a full quality, plus the samplers and
// limits they share. A render reads a context (quality, target box, enlarging, background) and
// its page's inputs, and gives the destination a new size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editing/geometry/resize_picture.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"

namespace editing {

inline constexpr int kViewerDistance = 500;
inline constexpr std::int64_t kEnlargedPixelLimit = 6000000;
inline constexpr int kPreviewBoxWidth = 350;
inline constexpr int kPreviewBoxHeight = 250;

// V limited to 0..255.
std::uint8_t ClampByte(int v);
// Both sides shrunk by the same factor when width x height is above 6,000,000.
void LimitPixelCount(int& width, int& height);

// The area-averaging sampler: the box X..X+BoxW by Y..Y+BoxH (sides below 1 count as 1), edge
// pixels weighted by the part the box covers (positions truncated toward zero, so a negative
// start weighs its first pixel more than 1). With `wrap`, indexes beyond the size come round
// once, then stick to the last row or column; without it they are left out. B, G and R keep
// their values when the box starts beyond the picture.
struct TAreaSampleRequest {
    bool wrap = false;
    int width = 0;  // of the picture in `rows`
    int height = 0;
    float x = 0;
    float y = 0;
    float boxW = 1;
    float boxH = 1;
};
// Into bgr[0..2].
void AreaSample(const TAreaSampleRequest& request, const TRowTable& rows, std::uint8_t* bgr);
inline void AreaSample(bool wrap, int width, int height, float x, float y, float boxW, float boxH,
                       const TRowTable& rows, std::uint8_t& b, std::uint8_t& g, std::uint8_t& r) {
    std::uint8_t bgr[3] = {b, g, r};
    AreaSample({.wrap = wrap, .width = width, .height = height, .x = x, .y = y, .boxW = boxW, .boxH = boxH},
               rows, bgr);
    b = bgr[0], g = bgr[1], r = bgr[2];
}

// What one render knows besides its page's inputs.
struct TRenderContext {
    bool fullQuality = false;         // an apply, on the full-size picture
    std::uint8_t renderMode = 1;      // 1: the fish-eye finds its zoom; 0: it takes the slider's
    int boxWidth = kPreviewBoxWidth;  // the target box
    int boxHeight = kPreviewBoxHeight;
    bool allowEnlarge = true;
    int fullWidth = 0, fullHeight = 0;  // the caller's full-size picture (0: the source's size)
    TColor background = clBlack;
    std::function<void(int percent)> progress;  // during an apply
};

// ---- Perspective ----
struct TPerspectiveInput {
    int depthTopLeft = 0, depthTopRight = 0, depthBottomRight = 0, depthBottomLeft = 0;
    int adjustHorz = 0, adjustVert = 0;  // the two adjusters, -W..W and -H..H
};
void RenderPerspective(const TRenderContext& context, const TPerspectiveInput& input, TBitmap& source,
                       TBitmap& dest);

// ---- Shear ----
struct TShearInput {
    int horz = 0, vert = 0;  // pixels of the source
    bool smooth = true;      // "Smooth diagonals"
};
void RenderShear(const TRenderContext& context, const TShearInput& input, TBitmap& source, TBitmap& dest);

// ---- Fish-eye ----
struct TFishEyeInput {
    int amount = 300;      // 1..1000
    bool reverse = false;  // pin cushion
    int rollX = 0, rollY = 0;
    int zoomPosition = 410;  // the zoom slider, zoom = position / 100
    bool autoCrop = false;
};
struct TFishEyeResult {
    std::optional<int> zoomPosition;  // the zoom found (render mode 1), for the slider
    std::string sizeLabel;            // "Final Image Dimension: ..."
};
// The warp's mapping of an output point (source units): its source point, or none.
struct TFishEyePoint {
    double x = 0, y = 0;
};
std::optional<TFishEyePoint> FishEyeMap(double x, double y, double cx, double cy, double k, double s);
// The strength S and the enlarge factor b of an amount.
double FishEyeStrength(int amount, bool reverse, int width, int height);
double FishEyeEnlargeFactor(int amount, bool reverse);
TFishEyeResult RenderFishEye(const TRenderContext& context, const TFishEyeInput& input, TBitmap& source,
                             TBitmap& dest);

// ---- Special effects ----
enum TEffectIndex {
    kEffectTwist,
    kEffectRippleRandom,
    kEffectRippleTooth,
    kEffectRippleTriangle,
    kEffectEmboss,
    kEffectShadowDownLeft,
    kEffectShadowDownRight,
    kEffectShadowUpLeft,
    kEffectShadowUpRight,
};
inline constexpr const char* kEffectNames[] = {
    "Twist",           "Ripple Random",    "Ripple Tooth",      "Ripple Triangle",
    "Emboss",          "Shadow Down Left", "Shadow Down Right", "Shadow Up Left",
    "Shadow Up Right",
};
inline constexpr int kEffectAmountMin = 50;
inline constexpr int kEffectAmountMax = 1200;
struct TEffectInput {
    int index = kEffectTwist;
    int amount = 500;
    int adjust1 = 0, adjust2 = 0;
    bool embossGray = true;
    // A random integer 0..n-1 for "Ripple Random"; the program seeds one from the clock.
    std::function<int(int n)> random;
};
void RenderEffects(const TRenderContext& context, const TEffectInput& input, TBitmap& source, TBitmap& dest);

// A destination of width x height, 24-bit, filled with the colour.
void MakeFilledDestination(TBitmap& dest, int width, int height, TColor colour);

}  // namespace editing
