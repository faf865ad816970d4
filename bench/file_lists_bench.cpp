// file_lists_bench.cpp — listing a folder of 20,000 files into the file lists against `find`
// on the same folder, and reading the headers of 1,000 mixed pictures. The files are made in a
// fresh folder under /tmp at run time and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "bench/reference_program.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/program_globals.h"
#include "core/files/folder_lists.h"
#include "core/files/header_info.h"
#include "platform/vcl/base/classes.h"

// Times a folder scan, an outside find run and a pass of picture header reads over one shared set
// of temporary files. Folders() builds that set on its first call, and each benchmark makes the
// call before its loop, so the building is not timed. The set is removed when the program exits.
// Only the header benchmark depends on ImageMagick: without it the picture list stays empty and
// that benchmark is skipped.
extern char** environ;

namespace {

namespace fs = std::filesystem;

int Run(const std::vector<std::string>& args, bool quiet) {
    return bench_support::RunReferenceProgram(args, quiet);
}

struct BenchFolders {
    std::string root;
    std::string big;       // 20,000 files
    std::string pictures;  // 1,000 pictures
    std::vector<std::string> pictureFiles;

    BenchFolders() {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/k7_file_lists_bench_XXXXXX";
        root = mkdtemp(pattern);
        big = root + "/big/";
        pictures = root + "/pictures/";
        fs::create_directories(big);
        fs::create_directories(pictures);
        static const char* kExts[] = {".jpg", ".JPG", ".png", ".gif", ".cr2",
                                      ".txt", ".wav", ".mov", ".doc", ".bmp"};
        const std::string payload(512, 'x');
        for (int i = 0; i < 20000; ++i) {
            // Names run from IMG_10000.jpg to IMG_29999.bmp, 2,000 files to an extension. The
            // stream is a temporary that closes at the end of the statement, so only one of these
            // files is open at a time.
            std::ofstream(big + "IMG_" + std::to_string(10000 + i) + kExts[i % 10]) << payload;
        }
        // One picture of each format, copied round to 1,000 files.
        static const char* kFormats[] = {"jpg", "png", "gif", "bmp", "pcx", "tga"};
        std::vector<std::string> sources;
        for (const char* f : kFormats) {
            const std::string src = root + "/source." + f;
            if (Run({"convert-im6.q16", "-size", "640x480", "plasma:", src}, true) == 0)
                sources.push_back(src);
        }
        // With six formats made, p0 to p5 are one of each and p6 starts again at jpg; the first
        // four formats get 167 files and the last two 166. The empty test also keeps i %
        // sources.size() from dividing by zero.
        for (int i = 0; i < 1000 && !sources.empty(); ++i) {
            const std::string& src = sources[i % sources.size()];
            const std::string dst = pictures + "p" + std::to_string(i) + src.substr(src.rfind('.'));
            fs::copy_file(src, dst);
            pictureFiles.push_back(dst);
        }
    }
    ~BenchFolders() {
        // The error_code overload reports a failed removal instead of throwing, and a throw from a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

BenchFolders& Folders() {
    static BenchFolders folders;
    return folders;
}

void BM_ListFolderIntoFileLists(benchmark::State& state) {
    core::SupportedImageExtensions = "*.BMP;*.CR2;*.GIF;*.JPEG;*.JPG;*.PCX;*.PNG;*.TGA;*.MOV;";
    const auto& f = Folders();
    for (auto _ : state) {
        TStringList names, rejected, links;
        TList dates, sizes;
        bool abort = false, isRoot = false;
        int count = 0;
        core::ScanFolderIntoLists(true, f.big, abort, 0, isRoot, core::kListPictures | core::kListCompanions,
                                  core::kFoldersWithParent, rejected, sizes, dates, links, names, {},
                                  core::kThisFolderOnly, count);
        benchmark::DoNotOptimize(names.Count());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ListFolderIntoFileLists)->Unit(benchmark::kMillisecond);

// The reference: `find DIR -maxdepth 1 -printf '%s %T@ %f\n'`, its output thrown away.
void BM_FindReference(benchmark::State& state) {
    const auto& f = Folders();
    // The time includes starting the process. With no -mindepth, find prints the folder itself as
    // well as its 20,000 files.
    for (auto _ : state) Run({"find", f.big, "-maxdepth", "1", "-printf", "%s %T@ %f\n"}, true);
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_FindReference)->Unit(benchmark::kMillisecond);

void BM_ReadImageHeaders(benchmark::State& state) {
    const auto& f = Folders();
    if (f.pictureFiles.empty()) {
        state.SkipWithError("ImageMagick (convert-im6.q16) is needed to make the pictures");
        return;
    }
    for (auto _ : state) {
        for (const auto& file : f.pictureFiles) {
            core::TImageHeaderInfo info;
            core::ReadImageHeaderInfo(file, info, true);
            benchmark::DoNotOptimize(info.Width);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.pictureFiles.size()));
}
BENCHMARK(BM_ReadImageHeaders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
