// dir_watch_bench.cpp — setting up the watch of a tree of 20,000 folders: TFDirWatchXP from
// SetEnabled(true) until every folder has its watch, against `inotifywait -r -m DIR` from its start
// until it reports "Watches established." on the same tree, warm cache. The goal: at most 1.5 times
// the reference. The tree is made in a fresh folder under /tmp at run time and removed at the end.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "monitor/watch/dir_watch.h"

namespace {

namespace fs = std::filesystem;

// 20 folders of 1,000 folders each (20,020 with the first level); every tenth holds two pictures.
struct BenchTree {
    std::string root;
    BenchTree() {
        char pattern[] = "/tmp/k7_dir_watch_bench_XXXXXX";
        root = std::string(mkdtemp(pattern)) + "/";
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < 1000; ++k) {
                const std::string d = root + "Year " + std::to_string(2000 + i) + "/Day " + std::to_string(k);
                fs::create_directories(d);
                if (k % 10 == 0)
                    for (int p = 0; p < 2; ++p)
                        std::ofstream(d + "/IMG_" + std::to_string(p) + ".jpg") << "x";
            }
    }
    ~BenchTree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

BenchTree& Tree() {
    static BenchTree tree;
    return tree;
}

// Seconds from starting inotifywait until it says the watches are established; negative on failure.
double TimeInotifywait(const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    const bench_support::StartedProgram program = bench_support::StartProgramUntilItSays(
        {"inotifywait", "-r", "-m", folder}, "Watches established.", false);
    if (program.pid == 0) return -1;
    const double seconds =
        program.ready ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
    kill(program.pid, SIGTERM);
    int status = 0;
    waitpid(program.pid, &status, 0);
    return seconds;
}

void BM_InotifywaitSetUp(benchmark::State& state) {
    const std::string root = Tree().root;
    for (auto _ : state) {
        const double seconds = TimeInotifywait(root);
        if (seconds < 0) {
            state.SkipWithError("inotifywait is not installed or failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_InotifywaitSetUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DirWatchSetUp(benchmark::State& state) {
    const std::string root = Tree().root;
    std::size_t watches = 0;
    for (auto _ : state) {
        monitor::TFDirWatchXP watch(nullptr);
        watch.SetDirectory(root);
        const auto start = std::chrono::steady_clock::now();
        watch.SetEnabled(true);
        if (!watch.WaitUntilWatching(60000)) {
            state.SkipWithError("the watch could not be set up");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        watch.SetEnabled(false);
    }
    monitor::InotifyTree tree({root, true, 3, {}});
    if (!tree.OpenRoot() && !tree.WatchTree()) watches = tree.WatchCount();
    state.counters["folders"] = static_cast<double>(watches);
}
BENCHMARK(BM_DirWatchSetUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
