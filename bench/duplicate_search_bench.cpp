// duplicate_search_bench.cpp — the exact-copies search over a tree of 10,000 pictures holding 1,000
// sets of exact copies: the first search (every fingerprint made and stored) and a repeat search
// (fingerprints taken from the notes database), against `jdupes -r -q` on the same tree with a warm
// cache. The pictures are small JPEGs without EXIF, so the search runs with "JPG Images containing
// EXIF Information" and "Only search images larger than 640x480" off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "database/engine/shared_notes_database.h"
#include "duplicates/search/fingerprint_search.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace duplicates;

namespace {

constexpr int kPictures = 10000;
constexpr int kSets = 1000;  // each an original and one copy
constexpr int kFolders = 100;
constexpr int kWidth = 160, kHeight = 120;

// A small picture of its own: a gradient with noise, so every file differs and sizes spread.
void WritePicture(const std::string& path, unsigned seed) {
    std::mt19937 random(seed);
    TBitmap b(kWidth, kHeight, pf24bit);
    const int r0 = int(random() % 200), g0 = int(random() % 200), b0 = int(random() % 200);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            const int noise = int(random() & 7);
            row[3 * x] = static_cast<std::uint8_t>((b0 + x / 3 + noise) & 255);
            row[3 * x + 1] = static_cast<std::uint8_t>((g0 + y / 2 + noise) & 255);
            row[3 * x + 2] = static_cast<std::uint8_t>((r0 + (x + y) / 5 + noise) & 255);
        }
    }
    formats::TJPEGImage jpeg;
    jpeg.Assign(&b);
    jpeg.SetCompressionQuality(85);
    TFileStream out(path, fmCreate);
    jpeg.SaveToStream(out);
}

struct PictureTree {
    PictureTree() {
        const char* tmp = std::getenv("TMPDIR");
        base = std::string(tmp && *tmp ? tmp : "/tmp") + "/duplicate_search_bench_" + std::to_string(getpid());
        root = base + "/tree";
        for (int f = 0; f < kFolders; ++f) std::filesystem::create_directories(root + "/f" + std::to_string(f));
        std::filesystem::create_directories(base + "/temp");
        const int distinct = kPictures - kSets;
        for (int i = 0; i < distinct; ++i) {
            const std::string path = root + "/f" + std::to_string(i % kFolders) + "/IMG_" + std::to_string(i) + ".jpg";
            WritePicture(path, 1000u + unsigned(i));
            if (i < kSets) {
                const std::string copy =
                    root + "/f" + std::to_string((i * 7 + 3) % kFolders) + "/copy of IMG_" + std::to_string(i) + ".jpg";
                std::filesystem::copy_file(path, copy);
            }
        }
        TStringList all;
        core::AddFolderFilesToList(root, all, true, false);
        for (int i = 0; i < all.Count(); ++i) files.push_back({.Path = all[i]});
    }
    ~PictureTree() { std::filesystem::remove_all(base); }
    std::string base, root;
    std::vector<TSearchFile> files;
};

PictureTree& Tree() {
    static PictureTree t;
    return t;
}

struct SearchSetup {
    TStringList exclusions, inclusions;
    TDuplicateSearchOptions options;
    TDuplicateSearchPorts ports;
    std::vector<std::string> lines;
    explicit SearchSetup(const std::string& temp) {
        options.Method = TSearchMethod::ExactCopies;
        options.ExifOnly = false;
        options.LargeOnly = false;
        ports.AddReportLine = [this](const std::string& l) { lines.push_back(l); };
        ports.ReportLineCount = [this] { return int(lines.size()); };
        ports.TempFolder = temp;
        ports.SettingsFolder = temp;
    }
    TDuplicateSearchResult Run(const std::vector<TSearchFile>& files) {
        lines.clear();
        return FindDuplicatesByFingerprint(files, exclusions, inclusions, options, ports);
    }
};

// A fresh notes database at `name` below the bench folder.
void OpenDatabase(const std::string& name, database::TNotesDatabaseUse& use) {
    database::CloseSharedNotesDatabase();
    std::filesystem::remove_all(Tree().base + "/" + name);
    std::filesystem::create_directories(Tree().base + "/" + name);
    database::DatabasePath = Tree().base + "/" + name + "/QX_Database";
    database::OpenNotesDatabase(use);
}

void Check(benchmark::State& state, const TDuplicateSearchResult& r) {
    if (r.GroupCount != kSets) state.SkipWithError("the search did not find the 1,000 sets");
    state.counters["groups"] = r.GroupCount;
}

// The first search: every picture decoded, fingerprinted and stored.
void BM_ExactSearchFirst(benchmark::State& state) {
    auto& t = Tree();
    core::SupportedImageExtensions = "*.BMP;*.GIF;*.JPEG;*.JPG;*.PNG;";
    SearchSetup setup(t.base + "/temp");
    for (auto _ : state) {
        state.PauseTiming();
        database::TNotesDatabaseUse use;
        OpenDatabase("db_first", use);
        state.ResumeTiming();
        const auto r = setup.Run(t.files);
        state.PauseTiming();
        database::ReleaseNotesDatabase(use);
        database::CloseSharedNotesDatabase();
        Check(state, r);
        state.ResumeTiming();
    }
    state.counters["files"] = double(t.files.size());
}
BENCHMARK(BM_ExactSearchFirst)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

// A repeat search: the fingerprints are in the database.
void BM_ExactSearchRepeat(benchmark::State& state) {
    auto& t = Tree();
    core::SupportedImageExtensions = "*.BMP;*.GIF;*.JPEG;*.JPG;*.PNG;";
    SearchSetup setup(t.base + "/temp");
    database::TNotesDatabaseUse use;
    OpenDatabase("db_repeat", use);
    Check(state, setup.Run(t.files));  // stores the fingerprints
    for (auto _ : state) Check(state, setup.Run(t.files));
    database::ReleaseNotesDatabase(use);
    database::CloseSharedNotesDatabase();
    state.counters["files"] = double(t.files.size());
}
BENCHMARK(BM_ExactSearchRepeat)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// The reference: jdupes over the same tree (warm cache: the tree was just written and read).
void BM_JdupesReference(benchmark::State& state) {
    auto& t = Tree();
    bench_support::RunReferenceProgram({"jdupes", "-r", "-q", t.root}, true);  // warms the cache
    for (auto _ : state) {
        if (bench_support::RunReferenceProgram({"jdupes", "-r", "-q", t.root}, true) != 0) {
            state.SkipWithError("jdupes is not installed or failed");
            break;
        }
    }
}
BENCHMARK(BM_JdupesReference)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
