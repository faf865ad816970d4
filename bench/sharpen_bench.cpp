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
#include "editing/sharpen/sharpen_filter.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

std::unique_ptr<TBitmap> Photo(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>((x * 255) / w);
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255) / h);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) & 0x3F) * 4);
        }
    }
    return b;
}

const TBitmap& Large() {
    static const std::unique_ptr<TBitmap> p = Photo(6000, 4000);
    return *p;
}

struct ReferenceFiles {
    std::string folder = bench_support::MakeBenchFolder("sharpen_bench");
    std::string in = folder + "in.ppm", out = folder + "out.ppm";
    ReferenceFiles() {
        const TBitmap& b = Large();
        std::ofstream f(in, std::ios::binary);
        f << "P6\n" << b.Width() << " " << b.Height() << "\n255\n";
        std::vector<char> row(static_cast<std::size_t>(b.Width()) * 3);
        for (int y = 0; y < b.Height(); ++y) {
            const std::uint8_t* s = b.ScanLine(y);
            for (int x = 0; x < b.Width(); ++x) {
                row[3 * x] = static_cast<char>(s[3 * x + 2]);
                row[3 * x + 1] = static_cast<char>(s[3 * x + 1]);
                row[3 * x + 2] = static_cast<char>(s[3 * x]);
            }
            f.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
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
