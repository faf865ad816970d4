// fitted_picture_bench.cpp — the fitted copy of the picture view: a decoded 24 MP picture
// (6000 x 4000, 24-bit) drawn with the smooth scaler into a 1920 x 1080 view (the work of
// PrepareFittedPicture with smoothing; the goal is under 150 ms), with the plain stretch, and
// the copy a picture of another kind needs first.
#include <benchmark/benchmark.h>

#include <random>

#include "formats/raster/picture_drawing.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

TBitmap& Source() {
    static TBitmap b(6000, 4000, pf24bit);
    static bool made = [] {
        std::mt19937 rng(7);
        for (int y = 0; y < b.Height(); ++y) {
            std::uint8_t* row = b.ScanLine(y);
            for (int i = 0; i < b.Width() * 3; ++i)
                row[i] = static_cast<std::uint8_t>((i / 3 + y) ^ (rng() & 15));
        }
        return true;
    }();
    (void)made;
    return b;
}

void Fit(benchmark::State& state, int method) {
    TBitmap& source = Source();
    for (auto _ : state) {
        TBitmap fitted(1620, 1080, pf24bit);
        benchmark::DoNotOptimize(formats::SmoothDrawPicture(true, false, &fitted, source, nullptr,
                                                            TRect(0, 0, 1620, 1080), method));
    }
}

void BM_FitSmooth(benchmark::State& state) {
    Fit(state, formats::kDrawSmoothAlways);
}
void BM_FitPlain(benchmark::State& state) {
    Fit(state, formats::kDrawStretch);
}

void BM_CopyTo24Bit(benchmark::State& state) {
    for (auto _ : state) {
        TBitmap copy;
        formats::DrawPictureTo24Bit(Source(), copy);
        benchmark::DoNotOptimize(copy.Bits());
    }
}
}  // namespace

BENCHMARK(BM_CopyTo24Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
