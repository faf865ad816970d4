// bitmaps.h — test helpers for pictures: a plain RGB image, the reference decode of a
// file through ImageMagick, and comparisons of bitmaps with a readable first difference.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"

class QImage;

namespace testing_support {

// Width x height pixels, 3 bytes each (red, green, blue), rows top first, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    TColor At(int x, int y) const;  // RGB TColor
};

// The colours of a bitmap, whatever its format.
RgbImage BitmapToRgb(const TBitmap& bitmap);
// A binary PPM (P6, maxval 255) read from bytes; nullopt when it is not one.
std::optional<RgbImage> ParsePpm(const std::string& bytes);
// The file decoded by ImageMagick (`convert-im6.q16 file [options] -depth 8 ppm:-`);
// nullopt when the tool is missing or fails.
std::optional<RgbImage> ReferenceDecode(const std::string& file,
                                        const std::vector<std::string>& options = {});
// Runs ImageMagick with the arguments (no shell); true on success.
bool MakeWithImageMagick(const std::vector<std::string>& args);

// Equal when every channel differs by at most `tolerance`; the failure names the first
// differing pixel and the number of differing pixels.
::testing::AssertionResult SameImage(const RgbImage& expected, const RgbImage& actual, int tolerance = 0);
::testing::AssertionResult SameImage(const RgbImage& expected, const TBitmap& actual, int tolerance = 0);

// A w x h picture of the format with a pattern that has runs and single pixels (paletted
// formats get a palette of distinct colours), for codec round trips.
std::unique_ptr<TBitmap> PatternBitmap(TPixelFormat format, int w, int h);

// The pixels of the image that are drawn: alpha of 128 or more.
int OpaquePixels(const QImage& image);

// A hexadecimal TColor ("$00BBGGRR") for messages.
std::string ColorText(TColor c);

}  // namespace testing_support
