// raw_callbacks.h — the program's work in the RAW library's image sink: progress reports,
// the 16-bit to 8-bit tone curve, histograms and white levels, the balance of the two
// greens of RGBG sensors, and keeping large pixel buffers in memory or a temporary file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "rawlib/tolvaro_raw.h"

namespace formats {

class TRAWImage;

// The program-wide curve parameters: gamma, contrast and brightness adder. A decode sets
// them from its picture and puts the previous ones back (RawCurveScope).
struct TRawCurveParameters {
    double Gamma = 0.45;
    double Contrast = 1.0;
    double BrightAdded = 0.0;
};
TRawCurveParameters& RawCurveParameters();

class RawCurveScope {
public:
    explicit RawCurveScope(const TRawCurveParameters& parameters);
    ~RawCurveScope();
    RawCurveScope(const RawCurveScope&) = delete;
    RawCurveScope& operator=(const RawCurveScope&) = delete;

private:
    TRawCurveParameters saved_;
};

// ---- the sink's slots ----

void RawSinkProgress(std::int32_t stage, std::int32_t total, std::int32_t done, void* host,
                     const char* message);
void RawSinkKeepTable(const std::uint16_t* table);
// The histogram, white level and curve slots take the library's fixed argument lists; each is a
// one-line adapter over the request form of what the program does with them.
struct TRawHistogramRequest {
    TRAWImage* host = nullptr;  // told the progress, when there is one
    const TRawPixel* image = nullptr;
    std::int32_t flip = 0;
    std::int32_t dim1 = 0;
    std::int32_t dim2 = 0;
    std::int32_t colors = 3;
    std::int32_t mode = 0;  // 1 and 2: the brightest channel of the central window; else every channel
};
void RawSinkHistogram(const TRawHistogramRequest& request, std::int32_t* histogram);
void RawSinkHistogram(TRawImageSink* sink, std::int32_t* histogram, void* hook, std::int32_t flip,
                      std::int32_t dim1, std::int32_t dim2, std::int32_t colors, std::int32_t mode,
                      TRawPixel** image, void* hook2);
struct TRawWhiteLevelRequest {
    std::int32_t colors = 3;
    std::int32_t mode = 0;  // 1 by the median, 2 by the half, 3 by the channels' tops; else 0
    float factor = 0.02f;
};
std::uint16_t RawSinkWhiteLevel(const TRawWhiteLevelRequest& request, const std::int32_t* histogram);
std::uint16_t RawSinkWhiteLevel(TRawImageSink* sink, const std::int32_t* histogram, std::int32_t flip,
                                std::int32_t dim1, std::int32_t dim2, std::int32_t colors, std::int32_t mode,
                                float factor, void* hook, void* hook2);
struct TRawCurveRequest {
    float white = 0;
    float divisor = 1;
};
// With the program-wide curve parameters.
void RawSinkCurve(const TRawCurveRequest& request, std::uint8_t* table);
void RawSinkCurve(TRawImageSink* sink, std::uint8_t* table, float white, float divisor, void* hook,
                  std::int32_t flip, std::int32_t dim1, std::int32_t dim2, void* hook2, void* hook3,
                  void* hook4);
std::int32_t RawSinkCheckSettings(TRawImageSink* sink, TRawDecodeSettings* settings, std::int32_t value);
void RawSinkColorFilter(TRawImageSink* sink, TRawPixel** image, std::int32_t value, std::int32_t columns,
                        std::int32_t rows);
void RawSinkStash(TRawPixel** buffer, std::int32_t width, std::int32_t height, TRawStash* stash);
void RawSinkRestore(TRawPixel** buffer, std::int32_t width, std::int32_t height, TRawStash* stash);
void RawSinkRelease(TRawStash* stash);
void RawSinkStashInit(TRawStash* stash);
// The development slot: hands the host picture's development hook the camera's multipliers.
std::int32_t RawSinkDevelop(TRawImageSink* sink, const float* cameraMultipliers,
                            TRawDecodeSettings* settings);

// ---- the work behind them ----

// Percent of a report: trunc(done / max(total, done) * 100), 0 when either is 0.
std::uint8_t RawProgressPercent(std::int32_t total, std::int32_t done);
// Hands one library report to the host picture at the tick count `tick` (see TRAWImage).
void ReportRawProgress(TRAWImage& host, std::int32_t stage, std::int32_t total, std::int32_t done,
                       const std::string& message, std::uint32_t tick);

// Fills the 65,536-entry table that maps a 16-bit value to 8 bits.
void BuildToneCurve(std::uint8_t* table, float white, float divisor, const TRawCurveParameters& parameters);

std::uint16_t WhiteLevelByMedian(const std::int32_t* bins, float factor);
std::uint16_t WhiteLevelByHalf(const std::int32_t* bins, float factor);

// Evens out the two greens (channels 1 and 3) of `count` pixels.
void BalanceGreenChannels(TRawPixel* image, std::int64_t count);

// The last table the library handed to the keep-table slot.
const std::array<std::uint16_t, 65536>& KeptRawTable();

// Where the stash looks for memory, a temporary folder and free space; tests replace it.
struct TRawStashEnvironment {
    // Whether `size` bytes can be held in memory (the default allocates and fills the block
    // and a 50 MB one, within 2 seconds).
    std::function<bool(std::uint64_t size)> ProbeMemory;
    // Free bytes on the file system of `folder`; -1 when unknown.
    std::function<std::int64_t(const std::string& folder)> FreeSpace;
    // The folder for "MSdcraw" files, with a final "/".
    std::function<std::string()> TempFolder;
};
TRawStashEnvironment& RawStashEnvironment();
TRawStashEnvironment DefaultRawStashEnvironment();

}  // namespace formats
