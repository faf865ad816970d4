// raster_bench.cpp — speed of the resampler's eight filters and of the two smooth scalers on
// a 24-megapixel picture reduced to about 1 megapixel and to 1920 x 1080, with `vips reduce`
// (Lanczos3, one thread, from a .v file so that no decoding is counted) on the same picture as
// the reference. The picture is made at run time under $TMPDIR.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "formats/raster/picture_drawing.h"
#include "formats/raster/resampling.h"
#include "formats/raster/smooth_scalers.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

constexpr int kSourceWidth = 6000;
constexpr int kSourceHeight = 4000;
// 0.2 of each side: 1200 x 800, about 1 megapixel (the scale the vips run uses).
constexpr int kTargetWidth = 1200;
constexpr int kTargetHeight = 800;

// A photo-like test picture: smooth gradients with some fine detail.
const TBitmap& SourcePicture() {
    static std::unique_ptr<TBitmap> picture = [] {
        auto b = std::make_unique<TBitmap>(kSourceWidth, kSourceHeight, pf24bit);
        for (int y = 0; y < kSourceHeight; ++y) {
            std::uint8_t* row = b->ScanLine(y);
            for (int x = 0; x < kSourceWidth; ++x) {
                row[3 * x] = static_cast<std::uint8_t>((x * 255) / kSourceWidth);
                row[3 * x + 1] = static_cast<std::uint8_t>((y * 255) / kSourceHeight);
                row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) & 0x3F) * 4);
            }
        }
        return b;
    }();
    return *picture;
}

void ReportMegapixels(benchmark::State& state) {
    state.counters["source_MP/s"] = benchmark::Counter(double(kSourceWidth) * kSourceHeight / 1e6,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Resample(benchmark::State& state) {
    const formats::TResampleFilter* f = formats::ResampleFilterByNumber(static_cast<int>(state.range(0)));
    state.SetLabel(f->Name);
    TBitmap source;
    source.Assign(&SourcePicture());
    TBitmap target(kTargetWidth, kTargetHeight, pf24bit);
    for (auto _ : state) {
        formats::Resample(source, target, {}, {}, kTargetWidth, kTargetHeight, f->Filter, f->Support);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
    ReportMegapixels(state);
}
BENCHMARK(BM_Resample)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AreaAverage(benchmark::State& state) {
    const TBitmap& source = SourcePicture();
    TBitmap target(kTargetWidth, kTargetHeight, pf24bit);
    formats::PaletteTable palette{};
    for (auto _ : state) {
        formats::AreaAverageScale(source, target, Rect(0, 0, kTargetWidth, kTargetHeight), palette);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
    ReportMegapixels(state);
}
BENCHMARK(BM_AreaAverage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PercentWeighted(benchmark::State& state) {
    const TBitmap& source = SourcePicture();
    TBitmap target(kTargetWidth, kTargetHeight, pf24bit);
    for (auto _ : state) {
        formats::PercentWeightedScale(formats::KeyMode::Plain, clBlack, 0,
                                      Rect(0, 0, kTargetWidth, kTargetHeight), target, source, nullptr, {},
                                      0);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
    ReportMegapixels(state);
}
BENCHMARK(BM_PercentWeighted)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder of the vips files, removed with what is in it when the benchmark ends.
struct VipsFolder {
    std::string path = bench_support::MakeBenchFolder("raster_bench");
    ~VipsFolder() {
        for (const char* name : {"in.ppm", "in.v", "out.v"}) std::remove((path + name).c_str());
        std::remove(path.c_str());
    }
};

// The test picture as a vips file (its own format, read without decoding); empty when vips is
// missing.
std::string VipsSourceFile() {
    static const VipsFolder folder_;
    static const std::string file = [] {
        const std::string& folder = folder_.path;
        const std::string ppm = folder + "in.ppm", v = folder + "in.v";
        {
            const TBitmap& b = SourcePicture();
            std::ofstream f(ppm, std::ios::binary);
            f << "P6\n" << kSourceWidth << " " << kSourceHeight << "\n255\n";
            std::vector<char> row(static_cast<std::size_t>(kSourceWidth) * 3);
            for (int y = 0; y < kSourceHeight; ++y) {
                const std::uint8_t* s = b.ScanLine(y);
                for (int x = 0; x < kSourceWidth; ++x) {
                    row[3 * x] = static_cast<char>(s[3 * x + 2]);
                    row[3 * x + 1] = static_cast<char>(s[3 * x + 1]);
                    row[3 * x + 2] = static_cast<char>(s[3 * x]);
                }
                f.write(row.data(), static_cast<std::streamsize>(row.size()));
            }
        }
        const bool made = bench_support::RunReferenceProgram({"vips", "copy", ppm, v}, true) == 0;
        std::remove(ppm.c_str());
        return made ? v : std::string();
    }();
    return file;
}

// The reductions measured against vips: to about 1 megapixel and to 1920 x 1080.
struct Reduction {
    const char* name;
    int width, height;
};
const Reduction kReductions[] = {{"1200x800", kTargetWidth, kTargetHeight}, {"1920x1080", 1920, 1080}};

// `vips reduce` with its Lanczos3 kernel on one thread, the whole program run (start, reading the
// .v file, reducing, writing a .v file).
std::vector<std::string> VipsReduce(const std::string& in, const Reduction& r) {
    const std::string out = in.substr(0, in.size() - 4) + "out.v";  // beside in.v
    return {"vips",
            "--vips-concurrency=1",
            "reduce",
            in,
            out,
            std::to_string(double(kSourceWidth) / r.width),
            std::to_string(double(kSourceHeight) / r.height),
            "--kernel",
            "lanczos3"};
}

void BM_VipsReduceLanczos3(benchmark::State& state) {
    const std::string in = VipsSourceFile();
    if (in.empty()) {
        state.SkipWithError("vips is not available (libvips-tools)");
        return;
    }
    const Reduction& r = kReductions[state.range(0)];
    state.SetLabel(r.name);
    bench_support::TimeReferenceProgram(state, VipsReduce(in, r));
    ReportMegapixels(state);
}
BENCHMARK(BM_VipsReduceLanczos3)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each of our filters (argument 0: filter number) and vips' Lanczos3 (argument 1: the reduction)
// in turn in each iteration, so the ratio ours / vips holds on a machine whose load changes.
void BM_ResampleVsVips(benchmark::State& state) {
    const std::string in = VipsSourceFile();
    if (in.empty()) {
        state.SkipWithError("vips is not available (libvips-tools)");
        return;
    }
    const formats::TResampleFilter* f = formats::ResampleFilterByNumber(static_cast<int>(state.range(0)));
    const Reduction& r = kReductions[state.range(1)];
    state.SetLabel(std::string(f->Name) + " " + r.name);
    TBitmap source;
    source.Assign(&SourcePicture());
    TBitmap target(r.width, r.height, pf24bit);
    const std::vector<std::string> vips = VipsReduce(in, r);
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = bench_support::ThreadCpuSeconds();
        formats::Resample(source, target, {}, {}, r.width, r.height, f->Filter, f->Support);
        benchmark::DoNotOptimize(target.ScanLine(0));
        oursCpu += bench_support::ThreadCpuSeconds() - c0;
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        const bench_support::ReferenceRun run = bench_support::RunReferenceProgramMeasured(vips, true);
        if (run.code != 0) {
            state.SkipWithError("vips reduce failed");
            return;
        }
        theirsCpu += run.cpuSeconds;
        theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["vips_ms"] = theirs * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / theirs;
    // By processor time (vips': its whole process), which waiting on a busy machine does not move.
    state.counters["ours_cpu_ms"] = oursCpu * 1000 / double(state.iterations());
    state.counters["vips_cpu_ms"] = theirsCpu * 1000 / double(state.iterations());
    state.counters["cpu_ratio"] = oursCpu / theirsCpu;
}
BENCHMARK(BM_ResampleVsVips)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1);

}  // namespace

BENCHMARK_MAIN();
