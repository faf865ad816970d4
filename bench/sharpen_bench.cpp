// sharpen_bench.cpp — the sharpen filter on a 6000 x 4000 photo-like picture beside ImageMagick's
// single-threaded unsharp mask on the same picture (a whole program run: start, read, work,
// write). Goals: the defaults (edge contrast 1) at most 0.5 times `convert-im6.q16 -limit thread 1
// in.ppm -unsharp 0x1 out.ppm`, and edge contrast 8 at most 1.0 times `-unsharp 0x4`.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "bench/synthetic_photo.h"
#include "editing/sharpen/sharpen_filter.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

using bench_support::SyntheticPhoto;

const TBitmap& Large() {
    static const std::unique_ptr<TBitmap> p = SyntheticPhoto(6000, 4000);
    return *p;
}

struct ReferenceFiles {
    std::string folder = bench_support::MakeBenchFolder("sharpen_bench");
    std::string in = folder + "in.ppm", out = folder + "out.ppm";
    ReferenceFiles() { bench_support::WritePpm(Large(), in); }
    ~ReferenceFiles() { bench_support::RunReferenceProgram({"rm", "-rf", folder}); }
};
ReferenceFiles& Files() {
    static ReferenceFiles files;
    return files;
}

void Sharpen(benchmark::State& state, int edgeContrast) {
    editing::TSharpenSettings s;
    editing::InitSharpenSettings(s);
    s.AdjustmentsOn = 1;
    s.EdgeContrast = edgeContrast;
    for (auto _ : state) {
        state.PauseTiming();
        TBitmap picture;
        picture.Assign(&Large());
        state.ResumeTiming();
        benchmark::DoNotOptimize(editing::SharpenPicture(picture, s));
    }
}

void BM_SharpenDefaults(benchmark::State& state) {
    Sharpen(state, 1);
}
BENCHMARK(BM_SharpenDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertUnsharp0x1(benchmark::State& state) {
    bench_support::TimeReferenceProgram(
        state, {"convert-im6.q16", "-limit", "thread", "1", Files().in, "-unsharp", "0x1", Files().out});
}
BENCHMARK(BM_ConvertUnsharp0x1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SharpenEdgeContrast8(benchmark::State& state) {
    Sharpen(state, 8);
}
BENCHMARK(BM_SharpenEdgeContrast8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertUnsharp0x4(benchmark::State& state) {
    bench_support::TimeReferenceProgram(
        state, {"convert-im6.q16", "-limit", "thread", "1", Files().in, "-unsharp", "0x4", Files().out});
}
BENCHMARK(BM_ConvertUnsharp0x4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
