// decode.cpp — decodes every picture file named on the command line through
// TPicture::LoadFromFile and prints its pixel size and decode time; with --ppm DIR it
// also writes each decoded picture as a binary 24-bit PPM (its own colour values, alpha
// left out) named after the input file plus ".ppm".
//
//   decode [--ppm DIR] [--scale 0-3] [--repeat N] [--libjpeg] FILE...
//
// --scale sets the JPEG class's default scale (1/2^N); --repeat decodes each file N
// times and reports the fastest run. --libjpeg reads each JPEG file with libjpeg alone into one
// buffer that holds the whole picture: the reference for the decode's time and, run in a
// fresh process of its own after the same start-up, for its peak memory. The first line gives the start-up
// (Qt and the picture classes' registration) before the first file, which no decode time includes.
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/libjpeg_reference.h"
#include "formats/all/picture_classes.h"
#include "formats/gif/gif_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "formats/raw/raw_library.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

// The picture classes to register, with the outside RAW library loaded when it is there: beside
// this program as beside zarnell, else the one the build made.
std::vector<TGraphicClass> PictureClasses() {
    if (!formats::LoadRawLibrary()) formats::LoadRawLibraryFrom(TOLVARO_RAW_LIBRARY_FILE);
    return formats::AllPictureClasses();
}

// The decoded pixels of a graphic without compositing it over anything: the classes that
// hold a bitmap hand it out; any other graphic is drawn on a bitmap of its size.
const TBitmap* DecodedBitmap(TGraphic* graphic, std::unique_ptr<TBitmap>& drawn) {
    if (auto* b = dynamic_cast<TBitmap*>(graphic)) return b;
    if (auto* j = dynamic_cast<formats::TJPEGImage*>(graphic)) return j->GetBitmap();
    if (auto* g = dynamic_cast<formats::TGIFGraphic*>(graphic)) return g->Bitmap();
    drawn = std::make_unique<TBitmap>();
    drawn->Assign(graphic);
    return drawn.get();
}

bool WritePpm(const std::string& path, const TBitmap& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", b.Width(), b.Height());
    std::vector<unsigned char> row(static_cast<std::size_t>(b.Width()) * 3);
    for (int y = 0; y < b.Height(); ++y) {
        const std::uint8_t* line = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
            unsigned char* out = &row[static_cast<std::size_t>(x) * 3];
            if (b.PixelFormat() == pf24bit || b.PixelFormat() == pf32bit) {
                const std::uint8_t* p = line + x * (b.PixelFormat() == pf24bit ? 3 : 4);
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
            } else {
                const TColor c = b.PixelColor(x, y);
                out[0] = static_cast<unsigned char>(GetRValue(c));
                out[1] = static_cast<unsigned char>(GetGValue(c));
                out[2] = static_cast<unsigned char>(GetBValue(c));
            }
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const auto programStart = std::chrono::steady_clock::now();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    std::string ppmDir;
    int repeat = 1;
    bool libjpeg = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ppm" && i + 1 < argc) {
            ppmDir = argv[++i];
        } else if (a == "--scale" && i + 1 < argc) {
            formats::JPEGDefaults().Scale = static_cast<std::uint8_t>(std::clamp(std::atoi(argv[++i]), 0, 3));
        } else if (a == "--libjpeg") {
            libjpeg = true;
        } else if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: decode [--ppm DIR] [--scale 0-3] [--repeat N] [--libjpeg] FILE...\n");
        return 2;
    }
    const auto classes = PictureClasses();
    formats::RegisterPictureFormats(classes);
    formats::InstallPictureLoader();
    // Qt and the picture classes' registration before the first file, apart from the decode times.
    std::printf(
        "start-up: %.2f ms\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count());

    int failures = 0;
    if (libjpeg) {
        for (const std::string& file : files) {
            std::vector<unsigned char> pixels;
            int w = 0, h = 0;
            const auto start = std::chrono::steady_clock::now();
            if (!bench_support::ReadWithLibjpeg(file, pixels, w, h)) {
                std::printf("%s: error: libjpeg cannot read it\n", file.c_str());
                ++failures;
                continue;
            }
            std::printf(
                "%s: %dx%d, %.2f ms (libjpeg)\n", file.c_str(), w, h,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return failures == 0 ? 0 : 1;
    }
    for (const std::string& file : files) {
        double best = -1;
        std::unique_ptr<TPicture> kept;
        std::unique_ptr<TBitmap> drawn;
        const TBitmap* bitmap = nullptr;
        try {
            for (int r = 0; r < repeat; ++r) {
                auto picture = std::make_unique<TPicture>();
                std::unique_ptr<TBitmap> d;
                const auto start = std::chrono::steady_clock::now();
                picture->LoadFromFile(file);
                const TBitmap* b = DecodedBitmap(picture->Graphic(), d);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                if (best < 0 || ms < best) best = ms;
                kept = std::move(picture);
                drawn = std::move(d);
                bitmap = b;
            }
        } catch (const std::exception& e) {
            std::printf("%s: error: %s\n", file.c_str(), e.what());
            ++failures;
            continue;
        }
        std::printf("%s: %dx%d, %.2f ms\n", file.c_str(), bitmap->Width(), bitmap->Height(), best);
        if (!ppmDir.empty()) {
            const std::string out = ppmDir + "/" + BaseName(file) + ".ppm";
            if (!WritePpm(out, *bitmap)) {
                std::printf("%s: error: cannot write %s\n", file.c_str(), out.c_str());
                ++failures;
            }
        }
    }
    formats::UnregisterPictureFormats(classes);
    formats::ShutdownPictureLoader();
    return failures == 0 ? 0 : 1;
}
