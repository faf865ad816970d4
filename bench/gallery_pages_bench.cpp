// gallery_pages_bench.cpp — a web gallery of 100 JPEG photos of 12 megapixels: thumbnails of
// 100 x 100, 15 a page, each picture a page of its own. The goal is at most 8 s a gallery.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "publishing/gallery/gallery_generator.h"

namespace {

constexpr int kPhotos = 100;
constexpr int kDistinctPhotos = 5;  // the 100 names are hard links to these
constexpr int kWidth = 4000, kHeight = 3000;

// A photo-like picture: smooth colour fields with fine noise, so it compresses as photos do.
void WritePhoto(const std::string& path, unsigned seed) {
    std::mt19937 random(seed);
    TBitmap b(kWidth, kHeight, pf24bit);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const int noise = static_cast<int>(random() & 15);
            row[3 * x] = static_cast<std::uint8_t>((x / 16 + noise) & 255);
            row[3 * x + 1] = static_cast<std::uint8_t>((y / 12 + noise) & 255);
            row[3 * x + 2] = static_cast<std::uint8_t>((255 - x / 20 + noise) & 255);
        }
    }
    formats::TJPEGImage jpeg;
    jpeg.Assign(&b);
    jpeg.SetCompressionQuality(90);
    TFileStream out(path, fmCreate);
    jpeg.SaveToStream(out);
}

struct PhotoFolder {
    PhotoFolder() {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/gallery_bench_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder + "sources");
        for (int i = 0; i < kDistinctPhotos; ++i)
            WritePhoto(folder + "sources/" + std::to_string(i) + ".jpg", 77u + static_cast<unsigned>(i));
        for (int i = 0; i < kPhotos; ++i)
            std::filesystem::create_hard_link(
                folder + "sources/" + std::to_string(i % kDistinctPhotos) + ".jpg",
                folder + "IMG_" + std::to_string(1000 + i) + ".JPG");
    }
    ~PhotoFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

void BM_GalleryOfHundredPhotos(benchmark::State& state) {
    static PhotoFolder photos;
    publishing::TGallerySettings settings;
    settings.thumbWidth = settings.thumbHeight = 100;
    settings.thumbsPerPage = 15;
    settings.htmlImages = true;
    for (auto _ : state) {
        publishing::TGalleryPageGenerator generator;
        if (!generator.MakeGalleryPages(photos.folder, settings, false, true, nullptr) ||
            generator.PagesMade() != 7)
            state.SkipWithError("the gallery was not made");
    }
    state.counters["pictures"] = kPhotos;
}
BENCHMARK(BM_GalleryOfHundredPhotos)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
