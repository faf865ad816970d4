// raster_bench.cpp — speed of the resampler's eight filters and of the two smooth scalers on
// a 24-megapixel picture reduced to about 1 megapixel, with `vips resize` (lanczos3) on the
// same picture as the reference. Pictures are made at run time in /tmp and removed after.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// Runs a program with an argument list (no shell); its exit code, -1 when it could not start.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same picture through `vips resize in.v out.v 0.2 --kernel lanczos3` (the whole program
// run: start, read, resize, write), timed by the wall clock.
void BM_VipsLanczos3(benchmark::State& state) {
    const std::string folder = "/tmp/raster_bench_" + std::to_string(::getpid());
    const std::string ppm = folder + "/in.ppm", in = folder + "/in.v", out = folder + "/out.v";
    Run({"mkdir", "-p", folder});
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
    if (Run({"vips", "copy", ppm, in}) != 0) {
        state.SkipWithError("vips is not available (libvips-tools)");
        Run({"rm", "-rf", folder});
        return;
    }
    for (auto _ : state) {
        if (Run({"vips", "resize", in, out, "0.2", "--kernel", "lanczos3"}) != 0) {
            state.SkipWithError("vips resize failed");
            break;
        }
    }
    ReportMegapixels(state);
    Run({"rm", "-rf", folder});
}
BENCHMARK(BM_VipsLanczos3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
