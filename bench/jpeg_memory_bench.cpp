// jpeg_memory_bench.cpp — peak memory of decoding a 24-megapixel camera-like JPEG in full, each
// way in a fresh process of the same start-up (Qt, the picture classes, the loader), beside
// libjpeg alone reading the file through stdio into one buffer that holds the picture:
//
//   viewer    the decoded-picture cache's full-size load, as the viewer shows a photo: the
//             picture ends as the decoded 24-bit bitmap, the file's bytes read as it decodes
//   picture   TPicture::LoadFromFile and the decoded bitmap: the JPEG picture keeps the file's
//             compressed bytes for saving them unchanged (what an editing window holds)
//
// The runs take turns (libjpeg, viewer, picture, again) and each figure is the median of the
// rounds; the ratio is to libjpeg's. Memory is the process's peak resident size (ru_maxrss).
//
//   jpeg_memory_bench [--rounds N] [FILE.jpg]     (a made 6000 x 4000 photo when no file is given)
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/libjpeg_reference.h"
#include "bench/reference_program.h"
#include "browser/cache/decoded_picture_cache.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "formats/raw/raw_library.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

using bench_support::Median;

// A camera-like photo: smooth light with sensor noise in every channel (about 11 MB at quality 92).
void MakePhoto(const std::string& path) {
    const int w = 6000, h = 4000;
    TBitmap b(w, h, pf24bit);
    std::mt19937 rng(11);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int base = (x * 160 / w) + (y * 60 / h);
            for (int c = 0; c < 3; ++c) {
                const int noise = static_cast<int>(rng() % 19) - 9;
                row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(base + c * 20 + noise, 0, 255));
            }
        }
    }
    formats::TJPEGImage jpeg;
    jpeg.SetCompressionQuality(92);
    jpeg.Assign(&b);
    jpeg.SaveToFile(path);
}

// One decode in this process, the picture held until the process ends. 0 when it worked.
int Child(int argc, char** argv, const std::string& mode, const std::string& file) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (!formats::LoadRawLibrary()) formats::LoadRawLibraryFrom(TOLVARO_RAW_LIBRARY_FILE);
    const auto classes = formats::AllPictureClasses();
    formats::RegisterPictureFormats(classes);
    formats::InstallPictureLoader();
    int rc = 1;
    std::vector<unsigned char> pixels;
    TPicture picture;
    if (mode == "libjpeg") {
        int w = 0, h = 0;
        rc = bench_support::ReadWithLibjpeg(file, pixels, w, h) ? 0 : 1;
    } else if (mode == "viewer") {
        browser::TCacheFile cache;
        std::array<std::int32_t, 2> size{};
        browser::TCacheLoadOptions options;
        bool aborted = false;
        formats::TExifBlock exif;
        const bool ok = cache.GetPicture(0, 0, size, false, options, file, picture, aborted, false, exif,
                                         true, true, true);
        rc = ok && dynamic_cast<const TBitmap*>(picture.Graphic()) && picture.Width() > 0 ? 0 : 1;
    } else if (mode == "picture") {
        picture.LoadFromFile(file);
        auto* jpeg = dynamic_cast<formats::TJPEGImage*>(picture.Graphic());
        rc = jpeg && jpeg->GetBitmap()->Width() > 0 ? 0 : 1;
    }
    formats::UnregisterPictureFormats(classes);
    formats::ShutdownPictureLoader();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") return Child(argc, argv, argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--make") {
        MakePhoto(argv[2]);
        return 0;
    }
    int rounds = 5;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            file = a;
    }
    std::string folder;
    if (file.empty()) {
        folder = bench_support::MakeBenchFolder("jpeg_memory_bench");
        file = folder + "photo_24mp.jpg";
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (!folder.empty() && bench_support::RunReferenceProgramMeasured({self, "--make", file}).code != 0) {
        std::fprintf(stderr, "cannot make %s\n", file.c_str());
        return 1;
    }
    const char* modes[] = {"libjpeg", "viewer", "picture"};
    std::vector<double> peaks[3];
    for (int r = 0; r < rounds; ++r)
        for (int m = 0; m < 3; ++m) {
            const auto run = bench_support::RunReferenceProgramMeasured({self, "--child", modes[m], file});
            if (run.code != 0) {
                std::fprintf(stderr, "the %s decode of %s failed\n", modes[m], file.c_str());
                return 1;
            }
            peaks[m].push_back(run.peakMB);
        }
    const double reference = Median(peaks[0]);
    std::printf("file: %s, %.1f MB\n", file.c_str(),
                static_cast<double>(std::filesystem::file_size(file)) / 1e6);
    for (int m = 0; m < 3; ++m) {
        const auto [lo, hi] = std::minmax_element(peaks[m].begin(), peaks[m].end());
        std::printf("%-8s peak %7.1f MB (%.1f-%.1f), %.3f x libjpeg\n", modes[m], Median(peaks[m]), *lo, *hi,
                    Median(peaks[m]) / reference);
    }
    if (!folder.empty()) std::filesystem::remove_all(folder);
    return 0;
}
