// free_rotation_bench.cpp — turning a 6000 x 4000 photo by 7.5 degrees as the free-rotation
// window's "Apply" does (RotateBitmapWithGrid without the grid), against the whole run of
// `vips rotate in.v out.v 7.5` with VIPS_CONCURRENCY=1 on the same picture; the goal is at most
// 1.0 times the vips time. Also the red-eye window's fix and feather map for an outline about
// 200 pixels across in a 1000 x 1000 crop: goals under 30 ms and under 300 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/view/rotate_image.h"
#include "editing/redeye/redeye_fix.h"
#include "reference_program.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

const TBitmap& Photo() {
    // The lambda runs on the first call only. BM_RotateBitmapWithGrid makes that call inside its
    // timed loop, BM_VipsRotate while it writes the input file.
    static const std::unique_ptr<TBitmap> photo = [] {
        auto made = std::make_unique<TBitmap>(kWidth, kHeight);
        TBitmap& b = *made;
        std::uint32_t noise = 99;
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                // The multiplication wraps modulo 2^32, which unsigned arithmetic defines. The
                // blue byte takes the top four bits, 0 to 15, because the low bits of such a
                // generator repeat after short periods.
                noise = noise * 1664525u + 1013904223u;
                row[3 * x] = static_cast<std::uint8_t>((x / 7 + (noise >> 28)) & 0xFF);
                row[3 * x + 1] = static_cast<std::uint8_t>((y / 5) & 0xFF);
                row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) / 11) & 0xFF);
            }
        }
        return made;
    }();
    return *photo;
}

void BM_RotateBitmapWithGrid(benchmark::State& state) {
    for (auto _ : state) {
        TBitmap source;
        source.Assign(&Photo());
        // The angle has the opposite sign to the 7.5 given to vips below.
        auto turned = controls::RotateBitmapWithGrid(source, 0, false, 0, 0, 20, -7.5);
        benchmark::DoNotOptimize(turned->ScanLine(0));
    }
}
BENCHMARK(BM_RotateBitmapWithGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsRotate(benchmark::State& state) {
    const std::string folder = bench_support::MakeBenchFolder("free_rotation_bench");
    const std::string ppm = folder + "in.ppm", in = folder + "in.v", out = folder + "out.v";
    {
        // The inner block closes the stream at its end, so the whole picture is written out before
        // vips reads the file.
        std::ofstream f(ppm, std::ios::binary);
        f << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        std::vector<char> row(static_cast<std::size_t>(kWidth) * 3);
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* s = Photo().ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                // Bitmap rows hold blue, green, red, while PPM wants red, green, blue, so the
                // outer two bytes change places.
                row[3 * x] = static_cast<char>(s[3 * x + 2]);
                row[3 * x + 1] = static_cast<char>(s[3 * x + 1]);
                row[3 * x + 2] = static_cast<char>(s[3 * x]);
            }
            f.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
    ::setenv("VIPS_CONCURRENCY", "1", 1);
    // Converting to vips' own .v format beforehand keeps PPM reading out of the timed run. The
    // same call shows whether vips can be run at all.
    if (bench_support::RunReferenceProgram({"vips", "copy", ppm, in}, true) != 0) {
        state.SkipWithError("vips is not available (libvips-tools)");
    } else {
        bench_support::TimeReferenceProgram(state, {"vips", "rotate", in, out, "7.5"});
    }
    bench_support::RunReferenceProgram({"rm", "-rf", folder}, true);
}
// The rotation runs in a child process, so its length shows in wall-clock time and not in this
// process's CPU time.
BENCHMARK(BM_VipsRotate)->Unit(benchmark::kMillisecond)->UseRealTime();

// A round outline about 200 pixels across in the middle of a 1000 x 1000 crop.
std::vector<TPoint> CirclePoints() {
    std::vector<TPoint> points;
    // Steps of 3 degrees with both ends included give 121 points. The last falls on the first,
    // (600, 500), which closes the outline.
    for (int a = 0; a <= 360; a += 3) {
        const double t = a * 3.14159265358979 / 180;
        points.push_back({500 + static_cast<int>(std::lround(100 * std::cos(t))),
                          500 + static_cast<int>(std::lround(100 * std::sin(t)))});
    }
    return points;
}

void BM_RedEyeFeatherMap(benchmark::State& state) {
    const std::vector<TPoint> points = CirclePoints();
    for (auto _ : state) {
        // A new outline in each pass means the map is built from nothing every time, memory
        // included.
        editing::TRedEyeOutline outline;
        editing::BuildRedEyeOutline(points, outline);
        benchmark::DoNotOptimize(outline.FeatherMap.data());
    }
}
BENCHMARK(BM_RedEyeFeatherMap)->Unit(benchmark::kMillisecond);

void BM_RedEyeFix(benchmark::State& state) {
    TBitmap crop(1000, 1000);
    // Red stays at 200 while green and blue wrap at 256: pixel (100, 50) gets 300 & 255 = 44 and
    // 350 & 255 = 94. The fix therefore meets many different colours inside the outline.
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x) crop.SetPixelColor(x, y, RGB(200, (x * 3) & 0xFF, (y * 7) & 0xFF));
    editing::TRedEyeOutline outline;
    // FixRedEye needs a finished outline. Building it ahead of the loop keeps the feather map,
    // timed above, out of this figure.
    editing::BuildRedEyeOutline(CirclePoints(), outline);
    editing::TRedEyeAdjust adjust;
    adjust.ColorWeight = 100;
    adjust.HiLight = 40;
    adjust.Feather = 30;
    // Declared outside the loop, so later passes write into a bitmap that has already been used.
    TBitmap fixed;
    for (auto _ : state) {
        editing::FixRedEye(crop, fixed, outline, adjust);
        benchmark::DoNotOptimize(fixed.ScanLine(500));
    }
}
BENCHMARK(BM_RedEyeFix)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
