// decoded_cache_bench.cpp — speed of the decoded-picture cache: serving a cached picture fitted
// to 1920 x 1080, and a first (uncached) fitted load of a 24-megapixel JPEG, beside
// vipsthumbnail --size 1920x1080 on the same file. Files live under $TMPDIR, removed at the end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include "bench/reference_program.h"

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/cache/decoded_picture_cache.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

// Two benchmarks load one generated JPEG through Fetch, and a third hands the same file to an
// external program. Root and BigJpeg build the folder and the photo on first use and keep them for
// the whole process. The hit benchmark fills its cache before its timed loop, while the first-load
// benchmark passes noStore as true on each pass. main has to register the picture classes and
// install the loader before the benchmarks run, and it deletes the folder after them.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Callers append file names directly to this string, so it has to end in a slash. The folder is
// made by the first call, not at program start.
std::string& Root() {
    static std::string root = bench_support::MakeBenchFolder("decoded_cache_bench");
    return root;
}

// A 6000 x 4000 photo-like JPEG (smooth gradients with some noise), made once.
const std::string& BigJpeg() {
    static std::string path = [] {
        const int w = 6000, h = 4000;
        TBitmap b(w, h, pf24bit);
        // The fixed seed gives the same noise, and so the same source pixels, on every run.
        std::mt19937 rng(7);
        for (int y = 0; y < h; ++y) {
            auto* row = b.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const int n = static_cast<int>(rng() & 15);
                // Bytes run blue, green, red. The mask wraps instead of clamping: at x = 5999 the
                // gradient gives 254, and noise of 15 makes 269, stored as 13. The red sum peaks
                // at 126 + 15 = 141 and never wraps.
                row[3 * x] = static_cast<std::uint8_t>((x * 255 / w + n) & 255);
                row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / h + n) & 255);
                row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) * 127 / (w + h) + n) & 255);
            }
        }
        formats::TJPEGImage jpeg;
        jpeg.SetCompressionQuality(90);
        jpeg.Assign(&b);
        std::string p = Root() + "photo_24mp.jpg";
        jpeg.SaveToFile(p);
        return p;
    }();
    return path;
}

bool Fetch(browser::TCacheFile& cache, const std::string& file, bool noStore, TPicture& picture) {
    std::array<std::int32_t, 2> size{};
    browser::TCacheLoadOptions options;
    bool aborted = false;
    formats::TExifBlock exif;
    return cache.GetPicture(1920, 1080, size, false, options, file, picture, aborted, false, exif, true,
                            false, noStore);
}

void BM_CachedFittedHit(benchmark::State& state) {
    browser::TCacheFile cache;
    cache.SetCacheFolder(Root() + "cache");
    TPicture first;
    Fetch(cache, BigJpeg(), false, first);
    // Exactly one entry proves that the untimed fetch above stored the picture; otherwise the loop
    // would be timing something other than hits.
    if (cache.GetCount() != 1) state.SkipWithError("the picture was not cached");
    for (auto _ : state) {
        TPicture picture;
        Fetch(cache, BigJpeg(), false, picture);
        benchmark::DoNotOptimize(picture.Width());
    }
}

void BM_FirstFittedLoad24MP(benchmark::State& state) {
    browser::TCacheFile cache;
    cache.SetCacheFolder(Root() + "cache");
    for (auto _ : state) {
        TPicture picture;
        Fetch(cache, BigJpeg(), true, picture);
        benchmark::DoNotOptimize(picture.Width());
    }
}

void BM_VipsthumbnailReference(benchmark::State& state) {
    const std::string out = Root() + "vips_out.jpg";
    bench_support::TimeReferenceProgram(state,
                                        {"vipsthumbnail", "--size", "1920x1080", "-o", out, BigJpeg()});
}

}  // namespace

BENCHMARK(BM_CachedFittedHit)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_FirstFittedLoad24MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
// Wall-clock time is needed here because the work happens in another process, whose CPU time is
// not counted as this thread's.
BENCHMARK(BM_VipsthumbnailReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is constructed, so this must come
    // first; it lets the program run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    formats::InstallPictureLoader();
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so anything left is a mistake. No bench
    // folder exists yet at this point, so returning early leaves no files behind.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    formats::UnregisterPictureFormats(formats::AllPictureClasses());
    formats::ShutdownPictureLoader();
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
    return 0;
}
