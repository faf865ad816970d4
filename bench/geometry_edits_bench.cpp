// geometry_edits_bench.cpp — the resize roads and the full-quality perspective and fish-eye on a
// 6000 x 4000 photo-like picture, each beside a single-threaded outside reference on the same
// picture (whole program runs: start, read, work, write): `vips resize` with VIPS_CONCURRENCY=1
// and ImageMagick's `convert-im6.q16 -limit thread 1 ... -distort`. Goals: the shrink to 1920 x 1280
// with full smoothing at most 1.0 times `vips resize ... 0.32`; the "Reed" enlargement of 3000 x 2000
// to 6000 x 4000 at most 1.5 times `vips resize ... 2 --kernel lanczos3`; the full-quality
// perspective and fish-eye at most 1.0 times `-distort Perspective` and `-distort Barrel`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "bench/synthetic_photo.h"
#include "editing/geometry/resize_picture.h"
#include "editing/geometry/transform_render.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

using bench_support::SyntheticPhoto;

// Made on the first call and kept until the program exits. The reference is const because several
// benchmarks and the reference files share this one picture.
const TBitmap& Large() {
    static const std::unique_ptr<TBitmap> p = SyntheticPhoto(6000, 4000);
    return *p;
}
const TBitmap& Half() {
    static const std::unique_ptr<TBitmap> p = SyntheticPhoto(3000, 2000);
    return *p;
}

using bench_support::WritePpm;

// The pictures as the references read them, made once.
struct ReferenceFiles {
    // Members are initialised in the order they are declared, so folder has to stay ahead of the
    // paths built from it.
    std::string folder = bench_support::MakeBenchFolder("geometry_edits_bench");
    std::string largePpm = folder + "large.ppm", halfPpm = folder + "half.ppm";
    // out carries no extension: the benchmarks add .v or .ppm, and the reference programs choose
    // the output format from that.
    std::string largeV = folder + "large.v", halfV = folder + "half.v", out = folder + "out";
    bool vips = false;
    ReferenceFiles() {
        WritePpm(Large(), largePpm);
        WritePpm(Half(), halfPpm);
        setenv("VIPS_CONCURRENCY", "1", 1);
        // True only when both copies succeed; if the first fails, the second is not tried. The PPM
        // files are written either way, so the ImageMagick benchmarks do not depend on vips.
        vips = bench_support::RunReferenceProgram({"vips", "copy", largePpm, largeV}) == 0 &&
               bench_support::RunReferenceProgram({"vips", "copy", halfPpm, halfV}) == 0;
    }
    ~ReferenceFiles() { bench_support::RunReferenceProgram({"rm", "-rf", folder}); }
};
ReferenceFiles& Files() {
    static ReferenceFiles files;
    return files;
}

void BM_ShrinkFullSmoothing(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TPicture picture;
        // The resize works on the picture it is given, so each pass needs a fresh full-size one.
        // The clock is stopped meanwhile, so the Assign is not counted.
        picture.Assign(&Large());
        state.ResumeTiming();
        // 1920 x 1280 is 0.32 of 6000 x 4000 on both sides, the factor given to vips below.
        editing::ResizeByPlan(picture, {editing::TResizeRoad::Smooth, 1920, 1280, 0, 2}, {});
        benchmark::DoNotOptimize(picture.Width());
    }
}
BENCHMARK(BM_ShrinkFullSmoothing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsShrink(benchmark::State& state) {
    // This first use of Files() writes the pictures and converts them, before any timing starts.
    if (!Files().vips) return state.SkipWithError("vips is not available (libvips-tools)");
    bench_support::TimeReferenceProgram(state,
                                        {"vips", "resize", Files().largeV, Files().out + ".v", "0.32"});
}
BENCHMARK(BM_VipsShrink)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnlargeReed(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TPicture picture;
        picture.Assign(&Half());
        state.ResumeTiming();
        // Twice 3000 x 2000 on both sides, matching the factor 2 in the vips run.
        editing::ResizeByPlan(picture, {editing::TResizeRoad::Resample, 6000, 4000, 7}, {});
        benchmark::DoNotOptimize(picture.Width());
    }
}
BENCHMARK(BM_EnlargeReed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsEnlargeLanczos3(benchmark::State& state) {
    if (!Files().vips) return state.SkipWithError("vips is not available (libvips-tools)");
    // The kernel is named because the comparison is with lanczos3, whatever vips would use by
    // default.
    bench_support::TimeReferenceProgram(
        state, {"vips", "resize", Files().halfV, Files().out + ".v", "2", "--kernel", "lanczos3"});
}
BENCHMARK(BM_VipsEnlargeLanczos3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Box and full size are both the source's own size, so the render is at full scale and not a
// reduced preview. BM_PerspectiveFull and BM_FishEyeFull share it.
editing::TRenderContext FullQuality(const TBitmap& source) {
    editing::TRenderContext c;
    c.fullQuality = true;
    c.allowEnlarge = false;
    c.boxWidth = source.Width(), c.boxHeight = source.Height();
    c.fullWidth = source.Width(), c.fullHeight = source.Height();
    return c;
}

void BM_PerspectiveFull(benchmark::State& state) {
    TBitmap source;
    source.Assign(&Large());
    editing::TPerspectiveInput in;
    in.depthTopLeft = in.depthTopRight = 167;  // ratio 1.5 on the top edge
    TBitmap dest;
    for (auto _ : state) {
        editing::RenderPerspective(FullQuality(source), in, source, dest);
        benchmark::DoNotOptimize(dest.ScanLine(0));
    }
}
BENCHMARK(BM_PerspectiveFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertPerspective(benchmark::State& state) {
    // Each pair is a source point and where it goes. The top corners move in by 1000 while the
    // bottom ones stay, so the top edge shrinks from 5999 to 3999, the ratio of 1.5 used above.
    bench_support::TimeReferenceProgram(
        state, {"convert-im6.q16", "-limit", "thread", "1", Files().largePpm, "-distort", "Perspective",
                "0,0 1000,0  5999,0 4999,0  0,3999 0,3999  5999,3999 5999,3999", Files().out + ".ppm"});
}
BENCHMARK(BM_ConvertPerspective)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FishEyeFull(benchmark::State& state) {
    TBitmap source;
    source.Assign(&Large());
    TBitmap dest;
    for (auto _ : state) {
        // The empty braces stand for default fish-eye settings. dest is kept between passes.
        editing::RenderFishEye(FullQuality(source), {}, source, dest);
        benchmark::DoNotOptimize(dest.ScanLine(0));
    }
}
BENCHMARK(BM_FishEyeFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertBarrel(benchmark::State& state) {
    // With three coefficients ImageMagick sets the fourth so that they add up to 1, here 1.3. A
    // point at radius 0.5 is then read from 0.5 * (1.3 - 0.15) = 0.575, and radius 1 stays in
    // place.
    bench_support::TimeReferenceProgram(state, {"convert-im6.q16", "-limit", "thread", "1", Files().largePpm,
                                                "-distort", "Barrel", "0.0 0.0 -0.3", Files().out + ".ppm"});
}
BENCHMARK(BM_ConvertBarrel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
