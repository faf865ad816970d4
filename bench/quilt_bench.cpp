// quilt_bench.cpp — the quilt's tile library and matching over a generated library of photos
// (1600 x 1200 JPEG, 5,000 by default or QUILT_BENCH_PHOTOS): the first build, which makes every
// thumbnail, against `vipsthumbnail --size 360x270` on the same files (goal: at most 1.5 times its
// time); a second build in the same run from the cache (goal: no picture decoded); and matching
// every cell of the default quilt (1,400 cells, mirrors on, no panning: goal 1.5 s; maximum panning
// and variety level 4: goal 15 s); and "Make Quilted Photo" with that library: the default
// 1500 x 1200 quilt (1,400 patches, goal 3 s) and a 6000 x 4800 quilt of 200 rows (35,200
// patches, goal 60 s). The photos are generated once into a folder under /tmp and kept
// for later runs; everything else lives in a folder of its own, removed at the end.
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "formats/jpeg/jpeg_image.h"
#include "publishing/quilt/quilt_assembly.h"
#include "publishing/quilt/quilt_library.h"
#include "publishing/quilt/quilt_matching.h"
#include "publishing/quilt/quilt_palette.h"
#include "publishing/quilt/quilt_tile_info.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace publishing;

constexpr int kPhotoWidth = 1600, kPhotoHeight = 1200;
constexpr double kBuildGoalRatio = 1.5;
constexpr double kPlainMatchGoalS = 1.5, kFullMatchGoalS = 15.0;
constexpr double kDefaultQuiltGoalS = 3.0, kLargeQuiltGoalS = 60.0;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Photo i: a gradient turned and tinted by its number, with fine noise, so that no two match.
std::vector<std::uint8_t> MakePhoto(int i) {
    TBitmap b(kPhotoWidth, kPhotoHeight, pf24bit);
    std::uint32_t seed = 977u * std::uint32_t(i) + 1;
    const int tintR = (i * 37) % 256, tintG = (i * 91) % 256, tintB = (i * 53) % 256;
    for (int y = 0; y < kPhotoHeight; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < kPhotoWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            const int g = (i % 2 ? x : y) * 255 / (i % 2 ? kPhotoWidth : kPhotoHeight);
            row[3 * x] = std::uint8_t(std::clamp((tintB + g) / 2 + noise, 0, 255));
            row[3 * x + 1] = std::uint8_t(std::clamp((tintG + 255 - g) / 2 + noise, 0, 255));
            row[3 * x + 2] = std::uint8_t(std::clamp((tintR + ((x ^ y) & 127)) / 2 + noise, 0, 255));
        }
    }
    return formats::EncodeJpegBytes(b, 85);
}

// The library folder, made once: the file "complete" says every photo is there.
std::vector<std::string> PhotoLibrary(int count) {
    const std::string folder = "/tmp/quilt_bench_photos_" + std::to_string(count) + "/";
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%05d.jpg", i);
        files.push_back(folder + name);
    }
    if (fs::exists(folder + "complete")) return files;
    fs::create_directories(folder);
    std::printf("generating %d photos of %d x %d into %s ...\n", count, kPhotoWidth, kPhotoHeight,
                folder.c_str());
    for (int i = 0; i < count; ++i) {
        const auto bytes = MakePhoto(i);
        FILE* f = std::fopen(files[std::size_t(i)].c_str(), "wb");
        if (!f) return {};
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::fclose(std::fopen((folder + "complete").c_str(), "wb"));
    return files;
}

// The quilt source at output size: 40 x 35 cells of 20 x 15 pixels.
std::unique_ptr<TBitmap> QuiltSource(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = std::uint8_t(x * 255 / w);
            row[3 * x + 1] = std::uint8_t(y * 255 / h);
            row[3 * x + 2] = std::uint8_t(((x / 7) ^ (y / 5)) * 16);
        }
    }
    return b;
}

double MatchAll(const TQuiltLibrary& library, TBitmap& source, int patchW, int patchH,
                const TQuiltMatchSettings& settings) {
    const auto start = Clock::now();
    std::vector<TQuiltRGB> averages;
    for (const TQuiltTile& tile : library.Tiles()) averages.push_back(tile.average);
    TQuiltPalette palette = BuildQuiltPalette(kQuiltFolderOfImages, false, averages);
    const TQuiltCellIndexMap map =
        BuildCellIndexMap(source, patchW, patchH, palette, kQuiltFolderOfImages, averages, settings.dither);
    TQuiltMatcher matcher(library.Signatures(), settings, map.columns, map.rows);
    for (int row = 0; row < map.rows; ++row)
        for (int col = 0; col < map.columns; ++col)
            matcher.MatchQuiltCell(source, col, row,
                                   TRect(col * patchW, row * patchH, (col + 1) * patchW, (row + 1) * patchH),
                                   map.DefaultTile(col, row));
    return SecondsSince(start);
}

// "Make Quilted Photo" after the checks, as the window runs it: the sizes, the source at output
// size, the tile library (kept: it was built for this patch size earlier in the run), the cells,
// the assembly and the small preview.
struct TMadeQuilt {
    double seconds = 0;
    double sourceS = 0, libraryS = 0, cellsS = 0, assemblyS = 0;  // the steps
    TQuiltSizing sizing;
    TQuiltAssemblyResult result;
};
TMadeQuilt MakeQuiltedPhoto(TQuiltLibrary& library, TBitmap& photo, const TQuiltOptions& options,
                            const TQuiltBuildRequest& base, const std::vector<std::string>& files) {
    TMadeQuilt made;
    const auto start = Clock::now();
    made.sizing = QuiltSizingFor(options, TQuiltSizeChange::Height, photo.Width(), photo.Height());
    const auto source = QuiltSourceAtOutputSize(photo, made.sizing.actual);
    made.sourceS = SecondsSince(start);
    TQuiltBuildRequest request = base;
    request.patchWidth = made.sizing.patch.width;
    request.patchHeight = made.sizing.patch.height;
    request.shape = options.shape;
    auto step = Clock::now();
    library.BuildTileLibrary(request, files);
    made.libraryS = SecondsSince(step);
    step = Clock::now();
    const TQuiltCells cells = PrepareQuiltCells(*source, library, options, made.sizing.patch);
    made.cellsS = SecondsSince(step);
    step = Clock::now();
    TBitmap output(0, 0, pf24bit);
    TQuiltAssemblyRequest assembly;
    assembly.sourceAtOutputSize = source.get();
    assembly.cells = &cells;
    assembly.library = &library;
    assembly.options = options;
    assembly.patch = made.sizing.patch;
    assembly.output = &output;
    made.result = AssembleQuilt(assembly);
    made.assemblyS = SecondsSince(step);
    [[maybe_unused]] const TQuiltPreview preview = QuiltSmallPreview(output, 200, 160);
    made.seconds = SecondsSince(start);
    return made;
}

void ReportQuilt(const char* what, const TMadeQuilt& made, double goal) {
    std::printf(
        "Make Quilted Photo, %s: %d x %d, %d x %d patches of %d x %d, %d tiles decoded: %.2f s "
        "(goal %.0f s) %s\n  (source at output size %.2f s, library kept %.2f s, cells %.2f s, assembly %.2f "
        "s)\n",
        what, made.sizing.actual.width, made.sizing.actual.height, made.result.columns, made.result.rows,
        made.sizing.patch.width, made.sizing.patch.height, made.result.decodes, made.seconds, goal,
        made.seconds <= goal ? "OK" : "SLOW", made.sourceS, made.libraryS, made.cellsS, made.assemblyS);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const char* wanted = std::getenv("QUILT_BENCH_PHOTOS");
    const int count = std::clamp(wanted ? std::atoi(wanted) : 5000, 1, kMaxQuiltTiles);
    const std::vector<std::string> files = PhotoLibrary(count);
    if (files.empty()) return 2;
    const std::string work = bench_support::MakeBenchFolder("quilt_bench");

    // The reference: vipsthumbnail over the same files, into a folder of its own.
    fs::create_directories(work + "vips");
    std::vector<std::string> args = {"vipsthumbnail"};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"--size", "360x270", "-o", work + "vips/%s.jpg"});
    auto start = Clock::now();
    // QUILT_BENCH_NO_REFERENCE=1 leaves vipsthumbnail out (when only the quilts are wanted).
    const int vipsCode =
        std::getenv("QUILT_BENCH_NO_REFERENCE") ? -1 : bench_support::RunReferenceProgram(args);
    const double vipsS = SecondsSince(start);

    // Ours: thumbnails of the cache size 180 x 135 fit inside 360 x 270.
    TQuiltTempArea area;
    if (!area.PrepareQuiltRunFolder(work, nullptr)) return 2;
    TQuiltLibrary library(area);
    TQuiltBuildRequest request;
    request.quiltFolder = fs::path(files[0]).parent_path().string() + "/";
    request.patchWidth = 20;
    request.patchHeight = 15;
    request.shape = kQuiltShapeLandscape;
    request.thumbnailCacheWidth = 180;
    request.thumbnailCacheHeight = 135;
    start = Clock::now();
    const TQuiltBuildResult first = library.BuildTileLibrary(request, files);
    const double firstS = SecondsSince(start);
    library.ClearLastBuildFolder();  // as the window does when the folder is listed again
    start = Clock::now();
    const TQuiltBuildResult second = library.BuildTileLibrary(request, files);
    const double secondS = SecondsSince(start);
    library.AdjustTileSignatures(0);

    std::printf("photos: %d of %d x %d JPEG\n", count, kPhotoWidth, kPhotoHeight);
    std::printf("first build: %.2f s (%d thumbnails made, %d decodes, cache written: %s)\n", firstS,
                first.thumbnailsMade, first.decodes, first.cacheWritten ? "yes" : "no");
    if (vipsCode == 0) {
        const double ratio = firstS / vipsS;
        std::printf("vipsthumbnail --size 360x270 on the same files: %.2f s\n", vipsS);
        std::printf("ratio: %.2f x (goal at most %.1f x) %s\n", ratio, kBuildGoalRatio,
                    ratio <= kBuildGoalRatio ? "OK" : "SLOW");
    } else {
        std::printf("vipsthumbnail did not run (libvips-tools)\n");
    }
    std::printf("second build from the cache: %.3f s, %d decodes, %d cache hits (goal: 0 decodes) %s\n",
                secondS, second.decodes, second.cacheHits, second.decodes == 0 ? "OK" : "FAILED");

    const auto source = QuiltSource(40 * request.patchWidth, 35 * request.patchHeight);
    TQuiltMatchSettings plain;
    plain.mirrorPasses = 2;
    const double plainS = MatchAll(library, *source, request.patchWidth, request.patchHeight, plain);
    std::printf("matching 1,400 cells, %d tiles, mirrors on, no panning: %.2f s (goal %.1f s) %s\n",
                library.TileCount(), plainS, kPlainMatchGoalS, plainS <= kPlainMatchGoalS ? "OK" : "SLOW");
    TQuiltMatchSettings full = plain;
    full.variants = QuiltSearchedVariants(true, 2);
    full.variety = true;
    full.varietyLevel = 4;
    const double fullS = MatchAll(library, *source, request.patchWidth, request.patchHeight, full);
    std::printf("matching 1,400 cells, maximum panning, variety level 4: %.2f s (goal %.1f s) %s\n", fullS,
                kFullMatchGoalS, fullS <= kFullMatchGoalS ? "OK" : "SLOW");

    // The quilts: the library is first built for each patch size (from the cache, as a second
    // Make finds it), then Make is timed.
    const auto photo = QuiltSource(1500, 1200);  // 5 : 4, the shape of both quilts
    TQuiltOptions defaults = QuiltDefaultOptions();
    MakeQuiltedPhoto(library, *photo, defaults, request, files);
    ReportQuilt("the defaults", MakeQuiltedPhoto(library, *photo, defaults, request, files),
                kDefaultQuiltGoalS);
    TQuiltOptions large = QuiltDefaultOptions();
    large.rows = 200;
    large.width = 6000;
    large.height = 4800;
    start = Clock::now();
    MakeQuiltedPhoto(library, *photo, large, request, files);
    std::printf("(the same quilt with the library rebuilt from the cache for its patch size: %.2f s)\n",
                SecondsSince(start));
    ReportQuilt("200 rows", MakeQuiltedPhoto(library, *photo, large, request, files), kLargeQuiltGoalS);

    area.DeleteRunFolder(work);
    fs::remove_all(work);
    return 0;
}
