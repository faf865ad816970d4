// resize_picture.h — carrying a resize out on a picture: the smooth road through the drawing
// engine (one pass, or two when one side grows and the other shrinks), the resampler road, the
// "only adjust dimensions" road, and the sub-pixel sampler the shear's smoothing uses.
#pragma once

#include <cstdint>
#include <functional>

#include "editing/geometry/resize_settings.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace editing {

// Resizes `picture` in place to width x height through `work` (scratch). `error` is 0 on
// success, 2 when the picture could not be made 24-bit or copied back, else the drawing
// engine's failure code. Shrinking on both sides draws at `smoothing`; growing on both sides
// (an equal size included) at level 2; a size that grows on one side and shrinks on the other
// takes two passes at `smoothing` (first the side that shrinks), except that level 2 draws it
// in one pass.
void SmoothResizePicture(std::uint8_t smoothing, TPicture& picture, TPicture& work, int width, int height,
                         int& error);

// The rows of a 24-bit bitmap, top row first.
using TRowTable = std::vector<std::uint8_t*>;
TRowTable RowsOf(TBitmap& bitmap);

// A 3 x 3 tent-weighted sample of a 24-bit picture at (x, y) in hundredths of a pixel; the
// channels come back in pixel byte order. Cells beyond an edge repeat the edge pixel. The
// point must lie inside the picture.
void SampleSubPixel(int x, int y, int width, int height, const TRowTable& rows, std::uint8_t& c0,
                    std::uint8_t& c1, std::uint8_t& c2);

// Progress of the resampler in percent.
using TResizeProgress = std::function<void(int percent)>;

enum class TResizeOutcome { Done, Failed, ResamplerFailed };
// Carries `plan` out on `picture` (24-bit). The picture is replaced only when the whole resize
// succeeded; after a failure it holds what it held before. "Only adjust dimensions" leaves the
// added area black.
TResizeOutcome ResizeByPlan(TPicture& picture, const TResizePlan& plan, const TResizeProgress& progress);

}  // namespace editing
