// exif_orientation.h — turning a decoded picture upright by its EXIF Orientation, and
// the in-place bitmap turns beneath it (quarter turn, mirror, flip) for 8-, 15/16-, 24-
// and 32-bit bitmaps.
#pragma once

#include <cstdint>
#include <functional>

#include "formats/exif/exif_block.h"

class TBitmap;

namespace formats {

// Turns the picture upright when `flag` is set and `orientation` is 2-8: `getBitmap`
// makes the picture decode its bitmap and returns it. Afterwards orientation is 0 and
// the flag off (also when a turn failed, so the call is not repeated); when every turn
// succeeded the Orientation value in `block` (when present) is zeroed too, so a saved
// copy is not turned a second time. False when a turn failed.
bool ApplyOrientationToBitmap(TExifBlock* block, std::int32_t& orientation, bool& flag,
                              const std::function<TBitmap*()>& getBitmap);

// The transform of one orientation on a bitmap (none for 0, 1 and other values).
bool TurnBitmapByOrientation(TBitmap& bitmap, std::int32_t orientation);

// Writes 0 into the 4-byte value field of tag 274; false when the block has none.
bool ZeroExifOrientation(TExifBlock& block);

// A quarter turn clockwise (to the right) or anticlockwise; width and height trade places.
void RotateBitmapQuarter(bool clockwise, bool& ok, TBitmap& bitmap);
// Left-right mirror.
void MirrorBitmap(bool& ok, TBitmap& bitmap);
// Top-bottom flip.
void FlipBitmap(bool& ok, TBitmap& bitmap);

}  // namespace formats
