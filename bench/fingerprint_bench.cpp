// fingerprint_bench.cpp — image fingerprints: making them from 500 JPEG photos of 12 megapixels
// against `djpeg -scale 1/8` over the same files, and comparing 10,000 stored fingerprints all
// against all under Close Match with brightness differences allowed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "bench/synthetic_photo.h"
#include "duplicates/fingerprint/file_fingerprint.h"
#include "duplicates/fingerprint/image_fingerprint.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace duplicates;

namespace {

constexpr int kPhotos = 500;
// Only ten pictures have to be drawn and encoded, and 500 / 10 gives every one of them 50 names.
constexpr int kDistinctPhotos = 10;  // the 500 names are hard links to these
constexpr int kWidth = 4000, kHeight = 3000;

// A photo-like picture: smooth colour fields with fine noise, so it compresses as photos do.
void WritePhoto(const std::string& path, unsigned seed) {
    // A given seed yields the same pixels on every run, so times from different runs are of the
    // same work.
    std::mt19937 random(seed);
    TBitmap b(kWidth, kHeight, pf24bit);
    const int cx = static_cast<int>(random() % kWidth), cy = static_cast<int>(random() % kHeight);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const int noise = static_cast<int>(random() & 15);
            // Distance from the random centre counted along x plus y, at most (3999 + 2999) / 24 =
            // 291. It can pass 255, so the bytes below are masked and wrap: 255 - 291 = -36
            // becomes 220.
            const int d = (std::abs(x - cx) + std::abs(y - cy)) / 24;
            row[3 * x] = static_cast<std::uint8_t>((x / 16 + d + noise) & 255);
            row[3 * x + 1] = static_cast<std::uint8_t>((y / 12 + noise) & 255);
            row[3 * x + 2] = static_cast<std::uint8_t>((255 - d + noise) & 255);
        }
    }
    bench_support::WriteJpegFile(b, path, 90);
}

struct PhotoFolder {
    PhotoFolder() {
        folder = bench_support::MakeBenchFolder("fingerprint_bench");
        std::vector<std::string> distinct;
        for (int i = 0; i < kDistinctPhotos; ++i) {
            distinct.push_back(folder + "source_" + std::to_string(i) + ".jpg");
            WritePhoto(distinct.back(), 1234u + static_cast<unsigned>(i));
        }
        // IMG_1000.JPG and IMG_1010.JPG both lead to source_0.jpg. Each name is opened and decoded
        // as a file of its own, while the disk and the page cache hold ten files' data. Hard links
        // need one file system, which sharing the folder ensures.
        for (int i = 0; i < kPhotos; ++i) {
            files.push_back(folder + "IMG_" + std::to_string(1000 + i) + ".JPG");
            std::filesystem::create_hard_link(distinct[static_cast<std::size_t>(i % kDistinctPhotos)],
                                              files.back());
        }
    }
    ~PhotoFolder() { std::filesystem::remove_all(folder); }
    std::string folder;
    std::vector<std::string> files;
};

PhotoFolder& Photos() {
    static PhotoFolder p;
    return p;
}

// The fingerprint of each file as the appearance search makes it (with the entry's quick signature).
void BM_FingerprintPhotos(benchmark::State& state) {
    auto& p = Photos();
    const TFingerprintSources sources = DirectFingerprintSources();
    for (auto _ : state) {
        // One run object serves the 500 files of a pass, and the next pass starts with a new one.
        TFingerprintRun run;
        for (const auto& file : p.files) {
            const TFileFingerprint made = MakeFingerprintFromFile(file, run, sources);
            database::TNotesRecord record;
            FillFingerprintEntry(record, file, made);
            benchmark::DoNotOptimize(record);
            // One failure marks the whole benchmark as an error, so no time is reported for a pass
            // with missing fingerprints.
            if (!made.Made) state.SkipWithError("a photo was not fingerprinted");
        }
    }
    state.counters["photos"] = kPhotos;
}
BENCHMARK(BM_FingerprintPhotos)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The reference: djpeg decoding every file at one eighth (one process a file).
void BM_DjpegEighth(benchmark::State& state) {
    auto& p = Photos();
    for (auto _ : state) {
        for (const auto& file : p.files) {
            // At 1/8 a 4000 x 3000 photo comes out as 500 x 375. Sending the output to /dev/null
            // leaves disk writes out of the time.
            if (bench_support::RunReferenceProgram(
                    {"djpeg", "-scale", "1/8", "-outfile", "/dev/null", file}) != 0) {
                state.SkipWithError("djpeg is not installed or failed");
                return;
            }
        }
    }
    state.counters["photos"] = kPhotos;
}
// The decoding happens in child processes, whose CPU time is not counted here, so the wall-clock
// column is the one to compare.
BENCHMARK(BM_DjpegEighth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// 10,000 fingerprints of smooth pictures (a few random colour gradients each), every pair tested
// once under Close Match with brightness differences allowed.
void BM_CompareAllAgainstAll(benchmark::State& state) {
    constexpr int kCount = 10000;
    std::mt19937 random(77);
    std::vector<TFingerPrint> colour(kCount), normalised(kCount);
    for (int i = 0; i < kCount; ++i) {
        const int base[3] = {int(random() % 256), int(random() % 256), int(random() % 256)};
        // The cast comes before the subtraction because random() is unsigned: a remainder of 0
        // must give -15, not a huge number.
        const int dx = int(random() % 31) - 15, dy = int(random() % 31) - 15;
        // Fills 8 x 8 cells of three bytes, up to index 24 * 7 + 3 * 7 + 2 = 191. The vertical
        // slope grows with the channel: dy = 10 at row 2 adds 10, 20 and 30, so the hue shifts
        // down the picture as well as the brightness.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                for (int ch = 0; ch < 3; ++ch)
                    colour[std::size_t(i)].Data[std::size_t(24 * r + 3 * c + ch)] = static_cast<std::uint8_t>(
                        std::clamp(base[ch] + dx * c + dy * r * (ch + 1) / 2, 0, 255));
        NormalizeFingerprintBrightness(colour[std::size_t(i)], normalised[std::size_t(i)]);
    }
    // The closeness is set through a free function, not passed with each pair, so it has to be in
    // place before the comparing starts.
    SetMatchCloseness(kCloseMatch);
    TFingerprintFlags flags;
    flags.Brightness = true;
    std::int64_t matches = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter reports the matches of one pass and not a running
        // total.
        matches = 0;
        for (int i = 0; i < kCount; ++i) {
            const TReferenceFingerprints reference = MakeReferenceFingerprints(flags, colour[std::size_t(i)]);
            // Starting at i + 1 leaves out a picture against itself and the same pair in reverse,
            // which makes 10,000 * 9,999 / 2 = 49,995,000 pairs. The reference is built once for i
            // and reused for all its partners.
            for (int j = i + 1; j < kCount; ++j) {
                std::uint16_t sum = 0;
                if (FingerprintPairMatches(flags, 4000, 3000, 4000, 3000, reference, colour[std::size_t(j)],
                                           normalised[std::size_t(j)], sum) != fmNoMatch)
                    ++matches;
            }
        }
        benchmark::DoNotOptimize(matches);
    }
    state.counters["pairs"] = double(kCount) * (kCount - 1) / 2;
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_CompareAllAgainstAll)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
