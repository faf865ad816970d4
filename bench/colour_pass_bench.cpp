// colour_pass_bench.cpp — the colour adjustment pass on a 6000 x 4000 photo-like picture (gamma
// slider 11, contrast 48, brightness 10, saturation 65; memo table on and off) against
// ImageMagick's single-threaded gamma, brightness-contrast and modulate on the same picture as
// a PPM file; the small preview (256 x 171) with every step active; and the edge map of "Entire
// image plus border" on 24 megapixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench/reference_program.h"
#include "editing/colour_pass/colour_pass.h"
#include "editing/regions/region_geometry.h"

namespace {

// 24 megapixels, the figure behind the MP/s counter.
constexpr int kWidth = 6000, kHeight = 4000;

// Smooth gradients with fine detail and noise, so most pixels differ as in a photo.
std::unique_ptr<TBitmap> PhotoLike(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    // The fixed seed makes the picture identical in every run, so timings can be compared. The
    // unsigned arithmetic wraps at 32 bits, which the generator relies on.
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the noise runs from -8 to 7.
            const int noise = int(seed >> 28) - 8;
            // Bytes lie in the order blue, green, red. At full width blue climbs from 20 to 199 +
            // 20 = 219 before the noise is added.
            row[3 * x] = static_cast<std::uint8_t>(std::clamp((x * 200) / w + 20 + noise, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp((y * 230) / h + 10 + noise, 0, 255));
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(((x ^ y) & 0x7F) + 60 + noise, 0, 255));
        }
    }
    return b;
}

// Built on the first call and kept until the program ends, so the colour pass and the reference
// program work on the same pixels.
const TBitmap& Photo() {
    static std::unique_ptr<TBitmap> photo = PhotoLike(kWidth, kHeight);
    return *photo;
}

const std::string& PhotoFile() {
    // The lambda runs once, on the first call; later calls just return the path.
    static const std::string path = [] {
        const std::string p = "/tmp/colour_pass_bench_in.ppm";
        std::ofstream out(p, std::ios::binary);
        // A binary PPM is this text header followed by raw rows without padding, 3 bytes a pixel.
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        std::string row(3 * std::size_t(kWidth), '\0');
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* s = Photo().ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                // PPM wants red first, so the outer two bytes of each pixel change places.
                row[3 * x] = char(s[3 * x + 2]);
                row[3 * x + 1] = char(s[3 * x + 1]);
                row[3 * x + 2] = char(s[3 * x]);
            }
            out.write(row.data(), std::streamsize(row.size()));
        }
        return p;
    }();
    return path;
}

void BM_ColourPass(benchmark::State& state) {
    const bool memo = state.range(0) != 0;
    state.SetLabel(memo ? "memo on" : "memo off");
    TBitmap source;
    source.Assign(&Photo());
    TBitmap target;
    // ColorPass is shared by the benchmarks in this program. It is reset first and the memo switch
    // set afterwards; the other way round the reset would wipe the switch.
    editing::ColorPass = {};
    editing::ColorPass.MemoAllowed = memo;
    editing::TColorPassInput in;
    in.Mode = editing::pmUninterrupted;
    in.FullSize = true;
    in.FullSource = &source;
    in.FullTarget = &target;
    in.Gamma = 11;
    in.Contrast = 48;
    in.Brightness = 10;
    in.Saturation = 65;
    editing::TColorPassOutput out;
    for (auto _ : state) {
        editing::ApplyColorAdjustments(in, out);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
    // Stops a figure from appearing under the wrong label when the pass chose differently from
    // what was asked.
    if (out.UsedMemo != memo) state.SkipWithError("the memo table was not used as asked");
    // The rate flag multiplies the value by the iterations and divides by the elapsed time: three
    // passes of 24 megapixels in 1.2 s would show 60 MP/s.
    state.counters["MP/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ColourPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImageMagickReference(benchmark::State& state) {
    // Fetched before the timing starts, so writing the 72 MB input is not counted. The program's
    // own reading of it and writing of the result are part of its run.
    const std::string& in = PhotoFile();
    bench_support::TimeReferenceProgram(
        state, {"convert-im6.q16", "-limit", "thread", "1", in, "-gamma", "1.2", "-brightness-contrast",
                "10x20", "-modulate", "100,130", "/tmp/colour_pass_bench_out.ppm"});
    std::remove("/tmp/colour_pass_bench_out.ppm");
}
BENCHMARK(BM_ImageMagickReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SmallPreviewEveryStep(benchmark::State& state) {
    auto source = PhotoLike(256, 171);
    TBitmap target;
    // The full-size benchmark leaves MemoAllowed as its last argument set it, so the shared state
    // goes back to its defaults here.
    editing::ColorPass = {};
    editing::TColorPassInput in;
    in.Mode = editing::pmInteractive;
    // A borrowed pointer: source keeps ownership and has to live until the loop is done.
    in.PreviewSource = source.get();
    in.PreviewTarget = &target;
    in.Hue = 20;
    in.BalanceStrength = 30;
    in.BalanceColor = RGB(250, 230, 200);
    in.BalanceMeans = {120, 110, 100};
    in.Saturation = 70;
    in.Gamma = 11;
    in.Contrast = 48;
    in.Brightness = 10;
    in.ShadowStrength = 5;
    in.HighlightStrength = 4;
    editing::TToneCurve tone;
    // Order matters: the curve is initialised, given its strengths, built, and only then handed to
    // the input. The strengths repeat the 5 and 4 set on the input above.
    editing::InitToneCurve(tone);
    tone.ShadowStrength = 5;
    tone.HighlightStrength = 4;
    editing::BuildToneCurve(tone);
    in.SetTone(tone);
    in.Extra.MoreLessRed = 10;
    in.Extra.RGBShuffle = 2;
    in.Negative = true;
    in.Extra.GrayScale = 1;
    in.Sepia = true;
    in.MarkMode = 2;
    editing::TColorPassOutput out;
    for (auto _ : state) {
        editing::ApplyColorAdjustments(in, out);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
}
BENCHMARK(BM_SmallPreviewEveryStep)->Unit(benchmark::kMillisecond);

// The region state is kept between iterations, so the second one starts from what the first left
// in it. The label reads the mask's size after the loop.
void BM_EdgeMapEntireImagePlusBorder(benchmark::State& state) {
    editing::TRegionState s;
    for (auto _ : state) {
        editing::SelectEntireImage(s, kWidth, kHeight, 300, {});
        benchmark::DoNotOptimize(s.EdgeMap.data());
    }
    state.SetLabel(std::to_string(s.FullMask.Width()) + " x " + std::to_string(s.FullMask.Height()) +
                   " mask");
}
BENCHMARK(BM_EdgeMapEntireImagePlusBorder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_EdgeMapOnly(benchmark::State& state) {
    editing::TRegionState s;
    editing::SelectEntireImage(s, kWidth, kHeight, 300, {});
    // Mask and region are prepared outside the loop, so the figure covers the edge calculation
    // alone. Set against the benchmark above, it shows how much of the whole selection goes into
    // the edges.
    const editing::TScanRegion all = editing::MaskToRegion(s.FullMask);
    for (auto _ : state) {
        editing::CalculateEdgeBoundaries(all, s.FullMask, editing::bdAllEdges, s.EdgeMap);
        benchmark::DoNotOptimize(s.EdgeMap.data());
    }
}
BENCHMARK(BM_EdgeMapOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

// Supplies main, which runs the benchmarks registered by the BENCHMARK lines.
BENCHMARK_MAIN();
