// colour_pick.h — reading a colour from the picture where the user clicked: the 3 x 3 mean round
// the point with the centre counted twice, and the click point at the view's zoom factor.
#pragma once

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace editing {

// Per channel (centre + the sum of the 3 x 3 block's pixels inside the bitmap) div (1 + their
// number), the block including the centre. -1 when the point lies outside the bitmap.
TColor MeanColorAround(const TBitmap& picture, int x, int y);

// The colour under view point `p` with the view enlarged `multiplier` times (1..16): the point
// is divided by it first. 0 or less means the view is reduced below 100 %: no colour (-1) and
// `refused` set.
TColor ColorAtViewPoint(const TBitmap& picture, TPoint p, int multiplier, bool& refused);

}  // namespace editing
