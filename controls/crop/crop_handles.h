// crop_handles.h — the four corner handle bitmaps of the crop control ("ICUL", "ICUR",
// "ICLR", "ICLL"): 27 x 27 bevelled L-shaped brackets on a yellow key, drawn here, and their tint.
#pragma once

#include <memory>

#include "platform/vcl/graphics/bitmap.h"

namespace controls {

// Corner 1 upper-left, 2 upper-right, 3 lower-right, 4 lower-left. The bottom-left pixel is
// the yellow key of each.
std::unique_ptr<TBitmap> CropHandleBitmap(int corner);
// Every pixel becomes its luma times the colour's channels / 255.
void TintHandleBitmap(TBitmap& bitmap, TColor color);

}  // namespace controls
