// gallery_pages_bench.cpp — a web gallery of 100 JPEG photos of 12 megapixels: thumbnails of
// 100 x 100, 15 a page, each picture a page of its own; and copying the 100 photos into a gallery
// at "Limit to 640x480", Good 85. The goal of each is at most 8 s. The copy run shows its progress
// window, so the benchmark runs under Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/reference_program.h"
#include "bench/synthetic_photo.h"
#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery_ui/gallery_copy_run.h"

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
    bench_support::WriteJpegFile(b, path, 90);
}

struct PhotoFolder {
    PhotoFolder() {
        folder = bench_support::MakeBenchFolder("gallery_bench");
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

// The photos, made once for both benchmarks.
PhotoFolder& Photos() {
    static PhotoFolder photos;
    return photos;
}

void BM_GalleryOfHundredPhotos(benchmark::State& state) {
    PhotoFolder& photos = Photos();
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

void BM_CopyHundredPhotosIntoAGallery(benchmark::State& state) {
    PhotoFolder& photos = Photos();
    std::vector<std::string> names;
    for (int i = 0; i < kPhotos; ++i) names.push_back("IMG_" + std::to_string(1000 + i) + ".JPG");
    const std::vector<bool> chosen(names.size(), true);
    publishing::TGalleryCopySettings settings;
    settings.sizeChoice = 2;     // 640x480
    settings.qualityChoice = 1;  // Good 85
    const std::string web = photos.folder + "gallery/";
    std::filesystem::create_directories(web);
    for (auto _ : state) {
        if (!publishing::CopyPicturesToWebFolder(settings, photos.folder, web, names, chosen))
            state.SkipWithError("the copies were not made");
    }
    state.counters["pictures"] = kPhotos;
}
BENCHMARK(BM_CopyHundredPhotosIntoAGallery)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    formats::InstallPictureLoader();
    core::SupportedImageExtensions = core::SortExtensionList(formats::SupportedFileMasks() + ";");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
