// disc_burn_bench.cpp — burning a 700 MB tree of photos to the file-backed drive ("stdio:" + an
// image file) against `xorriso -outdev stdio:… -joliet on -map` on the same tree. The tree and the
// images are made in a fresh folder under $TMPDIR at run time and removed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "publishing/burn/xp_burn.h"

namespace {

namespace fs = std::filesystem;

// Burns one generated photo tree to an image file twice over, once through TXPBurn and once
// through an external xorriso process. Both benchmarks share the tree from Tree, which is written
// on the first call, before either timed loop starts. Each pass deletes the previous image with
// the clock paused, so both sides start from a missing file. The tree and its folder go away when
// the static object is destroyed at exit.
constexpr int kFiles = 140;
constexpr int kFileBytes = 5 * 1000 * 1000;  // 140 × 5 MB = 700 MB

struct PhotoTree {
    std::string root;
    std::string photos;
    std::vector<std::string> files;

    PhotoTree() {
        root = bench_support::MakeBenchFolder("k7_disc_burn_bench");
        photos = root + "photos/";
        std::mt19937 random(7);
        std::vector<char> bytes(kFileBytes);
        for (int i = 0; i < kFiles; ++i) {
            // Twenty files share a folder: i = 0 to 19 go to "Day 1", and i = 139 goes to "Day 7".
            const std::string folder = photos + "Day " + std::to_string(i / 20 + 1) + "/";
            fs::create_directories(folder);
            for (auto& b : bytes) b = static_cast<char>(random());
            const std::string file = folder + "IMG_" + std::to_string(1000 + i) + ".jpg";
            // The stream is a temporary, so the file is flushed and closed by the end of this
            // statement.
            std::ofstream(file, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            files.push_back(file);
        }
    }
    ~PhotoTree() {
        // The error-code overload reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

PhotoTree& Tree() {
    static PhotoTree tree;
    return tree;
}

// QCoreApplication keeps references to argc and argv, so they are static like the object itself.
// BENCHMARK_MAIN creates no Qt application, so the burn benchmark calls this first.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "disc_burn_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_BurnToFileDrive(benchmark::State& state) {
    App();
    PhotoTree& tree = Tree();
    const std::string image = tree.root + "burn.iso";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(image);
        ::setenv(publishing::kStdioDriveVariable, image.c_str(), 1);
        publishing::TXPBurn burner(nullptr);
        // Starts as a failure, so a burn whose completion callback has not run when the wait ends
        // is reported as an error.
        publishing::HRESULT status = -1;
        burner.OnBurnComplete = [&status](publishing::HRESULT s) { status = s; };
        // The path on the disc is the one below photos, for example "/Day 1/IMG_1000.jpg",
        // matching what xorriso gets by mapping photos to "/".
        for (const std::string& f : tree.files)
            burner.AddFile(f, "/" + fs::relative(f, tree.photos).string());
        state.ResumeTiming();
        burner.Burn(false, false);
        // Waiting inside the timed part makes the measurement cover the burn up to its end, not
        // just the call that starts it.
        burner.WaitForBurnEnd(600000);
        if (status != 0) state.SkipWithError(burner.LastErrorText().c_str());
    }
    fs::remove(image);
}
BENCHMARK(BM_BurnToFileDrive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_XorrisoToFileDrive(benchmark::State& state) {
    PhotoTree& tree = Tree();
    const std::string image = tree.root + "xorriso.iso";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(image);
        state.ResumeTiming();
        const int r =
            bench_support::RunReferenceProgram({"xorriso", "-abort_on", "FAILURE", "-outdev",
                                                "stdio:" + image, "-joliet", "on", "-map", tree.photos, "/"},
                                               true);
        if (r != 0) state.SkipWithError("xorriso failed");
    }
    fs::remove(image);
}
// Real time counts the child process's work, which this thread's CPU time would miss.
BENCHMARK(BM_XorrisoToFileDrive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
