// thumbnail_cache_bench.cpp — speed of the thumbnail cache: a look-up with the JPEG decoded at
// thumbnail size, a store (ready bytes, and rendered from a photo-sized picture), and opening
// and saving, each in caches of 1,000, 10,000 and 100,000 entries; plus storing and fetching
// 10,000 thumbnails in a row. Everything lives in a folder under $TMPDIR, removed at the end.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include "bench/reference_program.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/cache/thumbnail_cache.h"
#include "core/base/drive_guard.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace {

namespace fs = std::filesystem;
using browser::TclvImageInfo;
// Side of the square box thumbnails are stored for. A 4000 x 3000 picture fitted into it is 225 x
// 169 (168.75 rounded up).
constexpr int kBox = 225;

// Created on first use and the same for the whole run. Callers append names directly, so the path
// has to end in a slash.
std::string& Root() {
    static std::string root = bench_support::MakeBenchFolder("thumbcache_bench");
    return root;
}

std::unique_ptr<TBitmap> PhotoLike(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 255 / w);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / h);
            // The wave stays between 68 and 188, so the cast to a byte never wraps.
            row[3 * x + 2] = static_cast<std::uint8_t>(128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.07));
        }
    }
    return b;
}

// A thumbnail as the cache stores them: 225 x 169 at quality 80.
const std::vector<std::uint8_t>& ThumbnailJpeg() {
    // The lambda runs on the first call only, so later callers get ready bytes and no encoding
    // slips into their timed loops.
    static std::vector<std::uint8_t> bytes = [] {
        auto bitmap = PhotoLike(225, 169);
        formats::TJPEGImage jpeg;
        jpeg.Assign(bitmap.get());
        jpeg.SetCompressionQuality(80);
        TMemoryStream stream;
        jpeg.SaveToStream(stream);
        std::printf("thumbnail JPEG: %zu bytes\n", stream.Bytes().size());
        return stream.Bytes();
    }();
    return bytes;
}

// Spreads the files over folders of 1000: number 12345 becomes d12/photo_12345.jpg. CacheOf
// creates the folders by the same division, so the two must change together.
std::string FileName(const std::string& base, int i) {
    return base + "d" + std::to_string(i / 1000) + "/photo_" + std::to_string(i) + ".jpg";
}

// One main cache of `count` entries, each with a small file on disk for the date and size check.
struct Filled {
    std::string pictures;
    // names[i] and infos[i] describe the same entry; a look-up needs both.
    std::vector<std::string> names;
    std::vector<TclvImageInfo> infos;
    std::unique_ptr<browser::TCache_Thumbs> cache;
};

// Builds the cache for a count on first request and keeps it until the program ends. Benchmarks
// with the same count share it, so each has to leave it with the entries it found.
Filled& CacheOf(int count) {
    static std::map<int, std::unique_ptr<Filled>> made;
    auto& slot = made[count];
    if (slot) return *slot;
    slot = std::make_unique<Filled>();
    Filled& f = *slot;
    const std::string base = Root() + "n" + std::to_string(count) + "/";
    f.pictures = base + "pics/";
    // The variable is process-wide and differs for each count, so it is set just before the cache
    // that is to use it is made.
    setenv("XDG_CACHE_HOME", (base + "cache").c_str(), 1);
    f.cache = std::make_unique<browser::TCache_Thumbs>("");
    // Reports a fixed 2^40 of free space, so the real state of the disk has no influence on the
    // results.
    f.cache->Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
    f.cache->Open();
    const auto& jpeg = ThumbnailJpeg();
    for (int i = 0; i < count; ++i) {
        const std::string name = FileName(f.pictures, i);
        // True for the first file of each thousand, which is when FileName moves on to a new
        // folder.
        if (i % 1000 == 0) fs::create_directories(fs::path(name).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its date and size are read below.
        std::ofstream(name) << "picture " << i;
        TclvImageInfo info;
        info.Width = 4000;
        info.Height = 3000;
        info.FileDate = core::FileAge(name);
        info.FileSize = static_cast<std::int32_t>(core::GetFileSizeByName(name));
        // No picture is passed, only the finished JPEG bytes, which keeps filling 100,000 entries
        // affordable.
        f.cache->Store(name, nullptr, kBox, kBox, info, {}, 1, true, &jpeg, false);
        f.names.push_back(name);
        f.infos.push_back(info);
    }
    // Saved and opened again, so the benchmarks start from a cache that has been through its
    // files, not one just filled.
    f.cache->Save(true, false);
    f.cache->Open();
    return f;
}

// Looks up random entries, asking for a picture of the wanted size. The setup before the loop is
// not timed, and the fixed seed repeats the same sequence of picks in each call.
void FetchDecoded(benchmark::State& state, int want) {
    Filled& f = CacheOf(static_cast<int>(state.range(0)));
    std::mt19937 random(7);
    // Both bounds are inclusive, hence the minus one; the cache must hold at least one entry.
    std::uniform_int_distribution<std::size_t> pick(0, f.names.size() - 1);
    TPicture picture;
    formats::TExifSummary exif;
    bool skip = false, small = false;
    for (auto _ : state) {
        const std::size_t i = pick(random);
        // A copy, so the shared record stays as it was stored whatever the look-up does with its
        // argument.
        TclvImageInfo info = f.infos[i];
        const bool ok = f.cache->Get(f.names[i], &picture, want, want, kBox, kBox, info, exif, false, false,
                                     nullptr, skip, small);
        if (!ok) state.SkipWithError("look-up failed");
        benchmark::DoNotOptimize(picture.Width());
    }
}

void BM_FetchDecoded(benchmark::State& state) {
    FetchDecoded(state, kBox);
}
// Same stored thumbnails as above, but wanted at 100 instead of 225.
void BM_FetchDecodedSmallCell(benchmark::State& state) {
    FetchDecoded(state, 100);
}

void BM_StoreReadyJpeg(benchmark::State& state) {
    Filled& f = CacheOf(static_cast<int>(state.range(0)));
    const auto& jpeg = ThumbnailJpeg();
    TclvImageInfo info = f.infos[0];
    // Static because the library calls this function several times, for calibration, repetitions
    // and sizes. No name comes up twice, so each store adds a new entry and does not replace one.
    static int serial = 0;
    std::vector<std::string> added;
    for (auto _ : state) {
        added.push_back(f.pictures + "new/" + std::to_string(serial++) + ".jpg");
        if (!f.cache->Store(added.back(), nullptr, kBox, kBox, info, {}, 1, true, &jpeg, false))
            state.SkipWithError("store failed");
    }
    // Runs after the timed loop and brings the shared cache back to its original count, which
    // BM_SaveAndOpen checks.
    for (const auto& name : added) f.cache->RemoveFile(name);
}

void BM_StoreRendered(benchmark::State& state) {
    Filled& f = CacheOf(static_cast<int>(state.range(0)));
    TPicture photo;
    // The photo is made once, outside the timing. Each store below gets this picture and no ready
    // bytes, so scaling and encoding are part of the measured time.
    photo.TakeGraphic(PhotoLike(1600, 1200));
    TclvImageInfo info = f.infos[0];
    info.Width = 1600;
    info.Height = 1200;
    static int serial = 0;
    std::vector<std::string> added;
    for (auto _ : state) {
        added.push_back(f.pictures + "rendered/" + std::to_string(serial++) + ".jpg");
        if (!f.cache->Store(added.back(), &photo, kBox, kBox, info, {}, 1, false, nullptr, false))
            state.SkipWithError("store failed");
    }
    for (const auto& name : added) f.cache->RemoveFile(name);
}

void BM_SaveAndOpen(benchmark::State& state) {
    Filled& f = CacheOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.cache->Save(true, true);
        f.cache->Open();
    }
    // Holds only if nothing was lost on the way through the files and the store benchmarks removed
    // all they added.
    if (f.cache->GetCount() != state.range(0)) state.SkipWithError("entries lost");
}

// 10,000 thumbnails stored (ready bytes) and then each fetched and decoded, in a fresh cache.
void BM_StoreThenFetch10000(benchmark::State& state) {
    const auto& jpeg = ThumbnailJpeg();
    // Only the names, records and files on disk are borrowed; the stores and look-ups go to the
    // fresh cache below.
    Filled& files = CacheOf(10000);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each round, so every round starts with an empty cache.
        const std::string folder = Root() + "fresh" + std::to_string(round++) + "/";
        fs::create_directories(folder);
        browser::TCache_Thumbs cache(folder);
        cache.Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
        cache.Open();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i)
            cache.Store(files.names[i], nullptr, kBox, kBox, files.infos[i], {}, 1, true, &jpeg, false);
        TPicture picture;
        formats::TExifSummary exif;
        bool skip = false, small = false;
        int found = 0;
        for (int i = 0; i < 10000; ++i) {
            TclvImageInfo info = files.infos[i];
            // Get's result counts as 0 or 1, so one comparison after the loop covers all 10,000
            // look-ups.
            found += cache.Get(files.names[i], &picture, kBox, kBox, kBox, kBox, info, exif, false, false,
                               nullptr, skip, small);
        }
        if (found != 10000) state.SkipWithError("look-ups failed");
        // Saving and deleting the folder stay out of the time, which covers just the 10,000 stores
        // and 10,000 look-ups.
        state.PauseTiming();
        cache.Save(true, true);
        fs::remove_all(folder);
        state.ResumeTiming();
    }
}

}  // namespace

// Each Arg arrives as state.range(0) and selects the cache size. With five repetitions only the
// aggregates, such as mean and median, are printed.
BENCHMARK(BM_FetchDecoded)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FetchDecodedSmallCell)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StoreReadyJpeg)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StoreRendered)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// A fixed three iterations, so the library does not search for a count with such slow steps.
BENCHMARK(BM_SaveAndOpen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreThenFetch10000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // Takes its own flags out of argv, so whatever is left for the next check is a mistyped
    // option.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // With an error code given, a failed removal does not throw and the results still count.
    fs::remove_all(Root(), ignored);
    return 0;
}
