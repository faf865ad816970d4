// tone_curve.h — TToneCurve, the 256-entry curve of the shadows and highlights step: its six
// inputs (the two ranges and their strengths), the derived range shapes, and the curve itself,
// drawn as a rounded polyline through control points on a 456 x 456 surface and read back
// column by column.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editing/colour/line_raster.h"

namespace editing {

inline constexpr int kToneSurfaceSize = 456;
inline constexpr std::int32_t kToneUnset = -9999;

// One range's derived values (reals). The highlight range keeps its strength negated.
struct TToneRange {
    double first = 0, last = 0, strength = 0, divisor = 18, width = 0;
    double midpoint = 0, displacement = 0, midOutput = 0;
};

struct TToneCurve {
    bool Valid = false;  // a copy that holds a curve built from its inputs
    std::int32_t ShadowFirst = 0, ShadowLast = 100, HighlightFirst = 150, HighlightLast = 255;
    std::int32_t ShadowStrength = 0, HighlightStrength = 0;  // -15..15
    // Output grey level for every input level; may leave 0..255 a little (used unclamped).
    std::array<std::int32_t, 256> Curve{};
    TToneRange Shadow, Highlight;
    // The drawing surface (one byte a pixel here: only white or black is ever read back).
    TLineSurface Surface;
};

// Creates the surface and sets the curve to the identity.
void InitToneCurve(TToneCurve& t);
void FreeToneCurve(TToneCurve& t);
// The derived range values from the six inputs.
void PrepareToneRanges(TToneCurve& t);
// The piecewise-linear shape of the ranges at x (x itself outside both ranges).
int ToneMidValue(const TToneCurve& t, double x);
// The control points (input, output) of the curve in drawing order, the closing point last.
std::vector<TRealPoint> ToneControlPoints(const TToneCurve& t);
// PrepareToneRanges, then draws and reads back the curve and fills its gaps.
void BuildToneCurve(TToneCurve& t);
// The six inputs are equal and the copy is valid.
bool SameToneSettings(const TToneCurve& t, const TToneCurve& copy);
// copy := t (curve, inputs and derived values) with the valid flag set.
void RememberToneCurve(const TToneCurve& t, TToneCurve& copy);

// The identity curve.
std::array<std::int32_t, 256> IdentityToneCurve();

}  // namespace editing
