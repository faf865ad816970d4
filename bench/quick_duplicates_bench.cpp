// quick_duplicates_bench.cpp — the quick name/date/size duplicate search (the scan of the tree,
// the exclusions, the mirrored-folder test, the keys, the sort and the report) over a tree of
// 100,000 files, against `find TREE -type f -printf '%s %T@ %f\n' | sort` on the same tree. Both
// run in turn in each iteration. The tree is made at run time in a fresh folder under the current
// folder (outside the temporary folders, which the search always leaves out) and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "core/base/program_globals.h"
#include "duplicates/finder/search_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100, kSubFolders = 10, kFilesEach = 100;  // 100,000 files

struct BenchTree {
    std::string root;
    BenchTree() {
        char pattern[] = "k7_quick_dups_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        root = fs::absolute(made ? made : "k7_quick_dups_bench").string() + "/";
        for (int f = 0; f < kFolders; ++f)
            for (int s = 0; s < kSubFolders; ++s) {
                const std::string folder = root + "f" + std::to_string(f) + "/s" + std::to_string(s) + "/";
                fs::create_directories(folder);
                for (int i = 0; i < kFilesEach; ++i) {
                    // Names repeat across folders; sizes of 0 to 6 bytes make some of them copies.
                    const std::string name =
                        folder + "IMG_" + std::to_string((f * 7 + s * 13 + i) % 3000) + ".jpg";
                    std::FILE* out = std::fopen(name.c_str(), "wb");
                    if (!out) continue;
                    std::fwrite("abcdefg", 1, std::size_t((f + s + i) % 7), out);
                    std::fclose(out);
                }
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

// find | sort with the pipe between them made here (no shell); sort's output thrown away.
bool FindAndSort(const std::string& root) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const char* findArgs[] = {"find", root.c_str(), "-type", "f", "-printf", "%s %T@ %f\n", nullptr};
    const char* sortArgs[] = {"sort", nullptr};
    posix_spawn_file_actions_t findActions, sortActions;
    posix_spawn_file_actions_init(&findActions);
    posix_spawn_file_actions_adddup2(&findActions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&findActions, pipeFds[0]);
    posix_spawn_file_actions_init(&sortActions);
    posix_spawn_file_actions_adddup2(&sortActions, pipeFds[0], 0);
    posix_spawn_file_actions_addclose(&sortActions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&sortActions, 1, "/dev/null", O_WRONLY, 0);
    pid_t findPid = 0, sortPid = 0;
    const int a =
        posix_spawnp(&findPid, "find", &findActions, nullptr, const_cast<char**>(findArgs), environ);
    const int b =
        posix_spawnp(&sortPid, "sort", &sortActions, nullptr, const_cast<char**>(sortArgs), environ);
    posix_spawn_file_actions_destroy(&findActions);
    posix_spawn_file_actions_destroy(&sortActions);
    close(pipeFds[0]);
    close(pipeFds[1]);
    int status = 0;
    bool ok = a == 0 && b == 0;
    if (a == 0) ok = waitpid(findPid, &status, 0) > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    if (b == 0) ok = waitpid(sortPid, &status, 0) > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    return ok;
}

int QuickSearch(const std::string& root) {
    duplicates::TSearchReport report;
    duplicates::TSearchRunPorts ports;
    ports.Report = &report;
    duplicates::TSearchOptions options;
    options.How = duplicates::TSearchHow::NameDateSize;
    duplicates::TSearchRunRequest request;
    request.CurrentFolder = root;
    return duplicates::RunDuplicateSearch(request, options, ports).Count;
}

void BM_QuickNameDateSizeSearch(benchmark::State& state) {
    core::SupportedImageExtensions = "*.BMP;*.GIF;*.JPEG;*.JPG;*.PNG;*.MOV;";
    const std::string root = Tree().root;
    int found = 0;
    bool referenceOk = true;
    const auto times = bench_support::TimeInTurn(
        state, [&] { found = QuickSearch(root); }, [&] { referenceOk = FindAndSort(root) && referenceOk; });
    if (!referenceOk) {
        state.SkipWithError("find or sort failed");
        return;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = times.ours / n * 1000;
    state.counters["find_sort_ms"] = times.theirs / n * 1000;
    state.counters["ratio"] = times.ours / times.theirs;
    state.counters["goal"] = 1.5;
    state.counters["files_in_sets"] = found;
}
BENCHMARK(BM_QuickNameDateSizeSearch)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
