// quilt_pictures.h — the picture steps the quilt shares: resampling with the high-quality scaler
// (also down to 16 x 16, 4 x 4 and 1 x 1 pixels) and reading the result as colour samples.
#pragma once

#include <memory>

#include "platform/vcl/graphics/bitmap.h"
#include "publishing/quilt/quilt_signatures.h"

namespace publishing {

// `source` resampled to width x height (24-bit); nullptr when the scaler failed.
std::unique_ptr<TBitmap> QuiltResample(TBitmap& source, int width, int height);
// The picture's 16 x 16 sample grid (all zero when the scaler failed).
TQuiltSampleGrid QuiltSampleGridOf(TBitmap& source);
// The single pixel of the picture drawn into 1 x 1 (black when the scaler failed).
TQuiltRGB QuiltAverageColourOf(TBitmap& source);

}  // namespace publishing
