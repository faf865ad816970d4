// resampling.h — the filtered two-pass resampler every resize goes through: the picture is
// scaled horizontally into a work image, then vertically into the target, each output pixel a
// weighted sum of source pixels under one of eight kernels (single precision throughout). Very
// large results go through temporary files ("~zm…") instead of bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace formats {

using TFilterProc = float (*)(float x);

struct TResampleFilter {
    const char* Name;
    TFilterProc Filter;
    float Support;  // half-width of the kernel in source pixels at scale 1
};

// The kernels, in table order: "Box", "Triangle", "Hermite", "Bell", "B-Spline", "Lanczos3",
// "Reed", "Mitchell".
extern const std::array<TResampleFilter, 8> ResampleFilters;

float BoxFilter(float x);
float TriangleFilter(float x);
float HermiteFilter(float x);
float BellFilter(float x);
float SplineFilter(float x);
float Lanczos3Filter(float x);
float ReedFilter(float x);
float MitchellFilter(float x);

// The callers' filter numbers: 1 Box, 2 Bell, 3 Hermite, 4 Lanczos3, 5 B-Spline, 6 Mitchell,
// 7 Reed, 8 Triangle. The table row of a number, or nullptr outside 1..8.
const TResampleFilter* ResampleFilterByNumber(int number);

// Called before target rows: inBitmap is false when the result goes to a file; current counts
// target rows from 1, total is the new height, percent = current * 100 div total. Setting
// cancel stops the second pass at once.
using TResampleProgress =
    std::function<void(bool inBitmap, int percent, int current, int total, bool& cancel)>;

// One pass's weights: for each output position the (source index, weight) pairs, source
// positions increasing, zero weights left out, edge pixels repeated (no renormalisation).
struct ContributorList {
    std::vector<std::uint32_t> start;  // output i uses entries start[i] .. start[i + 1] - 1
    std::vector<std::int32_t> index;
    std::vector<float> weight;
    int Count(int i) const { return static_cast<int>(start[i + 1] - start[i]); }
};
ContributorList MakeContributors(int sourceLength, int outputLength, TFilterProc filter, float support);

// Result of ResamplePicture.
inline constexpr int kResampleOk = 0;
inline constexpr int kResampleFailed = 1;
inline constexpr int kResampleNoTempName = 2;

// Resizes the picture's image to newWidth x newHeight with filter number `filter`. Without
// useTempFile the result is in `bitmap` (and, with copyBack, copied into the picture); with it
// the result is a headerless file of 24-bit rows (blue, green, red, top row first) named in
// tempName, which the caller owns and deletes. A cancelled resample is not copied back.
struct TResampleRequest {
    int newWidth = 0;
    int newHeight = 0;
    int filter = 1;  // the filter's number
    bool copyBack = false;
    bool useTempFile = false;
    TResampleProgress progress;
};
struct TResampleResult {
    int code = kResampleFailed;  // kResampleOk, kResampleFailed or kResampleNoTempName
    std::string tempName;        // the result's file with useTempFile
};
TResampleResult ResamplePicture(const TResampleRequest& request, TPicture& picture, TBitmap& bitmap);
inline int ResamplePicture(TPicture& picture, TBitmap& bitmap, bool copyBack,
                           const TResampleProgress& progress, std::string& tempName, bool useTempFile,
                           int newWidth, int newHeight, int filter) {
    TResampleResult r = ResamplePicture({.newWidth = newWidth,
                                         .newHeight = newHeight,
                                         .filter = filter,
                                         .copyBack = copyBack,
                                         .useTempFile = useTempFile,
                                         .progress = progress},
                                        picture, bitmap);
    tempName = std::move(r.tempName);
    return r.code;
}

// The two passes from `source` (made 24-bit) into `target` (sized newWidth x newHeight by the
// caller) or, with a tempName, into that file (target untouched). Raises "Source bitmap too
// small" for an empty source, and file errors. Answers false when the progress callback
// cancelled (the rows not computed yet stay as they were).
bool Resample(TBitmap& source, TBitmap& target, const std::string& tempName,
              const TResampleProgress& progress, int newWidth, int newHeight, TFilterProc filter,
              float support);

}  // namespace formats
