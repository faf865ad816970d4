// tiff_predictor.h — TIFF's horizontal differencing (predictor 2) undone on rows of 8- and
// 16-bit samples: each sample is stored as its difference from the same sample of the pixel
// to its left.
#pragma once

#include <cstdint>

namespace formats {

// Undoes the differencing in place on one row of `pixels` pixels of `samples` interleaved
// samples of `bits` bits (8 or 16; other depths are left as they are). 16-bit samples are in
// big-endian byte order when `bigEndian` is set, else little-endian.
void UndoHorizontalPredictor(std::uint8_t* row, std::uint32_t pixels, int samples, int bits, bool bigEndian);

}  // namespace formats
