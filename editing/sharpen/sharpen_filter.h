// sharpen_filter.h — the sharpen and smooth filter: every channel of every pixel against a
// blurred copy of the picture. Sharpening pushes it away from the blurred value by a table built
// from the sliders (an unsharp mask); smoothing blends it toward the blurred value, most for
// small differences, so noise goes and edges stay.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "editing/sharpen/sharpen_settings.h"
#include "platform/vcl/graphics/bitmap.h"

namespace editing {

// The tables over the difference d = pixel - blurred, index d + 255 (W1 and T) or |d| (K).
struct TSharpenTables {
    std::array<int, 511> W1{};  // weight of a difference, 0..100
    std::array<int, 511> T{};   // what sharpening adds
    std::array<int, 256> K{};   // percent of the pixel smoothing keeps
};
TSharpenTables BuildSharpenTables(int sensitivity, int sensitivityMax, int strength, int strengthMax,
                                  bool equalSmoothing);

// The soften passes of an edge contrast (1..8) and the centre weight exponent they use.
struct TSoftenPlan {
    int passes;
    int strength;
};
TSoftenPlan SoftenPlanFor(int edgeContrast);

// Told the rows finished after each row of the filter's last step (for progress); what it throws
// stops the filter.
using TSharpenRows = std::function<void(int rowsDone)>;

// Filters `picture` (made 24-bit) with `s`: nothing when the adjustments are off. The work goes
// into a copy that replaces the picture only when it is complete; false (the picture untouched)
// when the filter could not run or was stopped.
bool SharpenPicture(TBitmap& picture, const TSharpenSettings& s, const TSharpenRows& rows = {});

// The filter's last step on prepared pixels: `picture` from itself and its blurred copy.
void ApplySharpenTables(TBitmap& picture, const TBitmap& blurred, const TSharpenTables& t, bool smoothing,
                        const TSharpenRows& rows = {});

}  // namespace editing
