// quick_duplicates_bench.cpp — the quick name/date/size duplicate search (the scan of the tree,
// the exclusions, the mirrored-folder test, the keys, the sort and the report) over a tree of
// 100,000 files, against `find TREE -type f -printf '%s %T@ %f\n' | sort` on the same tree. Both
// run in turn in each iteration; the counters are the medians of these pairs. The tree is made at
// run time in a fresh folder under the current folder (outside the temporary folders, which the
// search always leaves out) and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/reference_program.h"
#include "core/base/program_globals.h"
#include "duplicates/finder/search_run.h"

extern char** environ;

namespace {

using bench_support::Median;

namespace fs = std::filesystem;

constexpr int kFolders = 100, kSubFolders = 10, kFilesEach = 100;  // 100,000 files
constexpr std::time_t kFirstTime = 1700000000;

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
                    // Fixed times, three hours apart, so that the sets do not depend on when the
                    // tree was made.
                    const timespec when{kFirstTime + std::time_t((f + i) % 3) * 3600, 0};
                    const timespec times[2] = {when, when};
                    utimensat(AT_FDCWD, name.c_str(), times, 0);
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

// This process's environment with LC_ALL=C in place of any LC_ALL: sort then orders the lines byte
// by byte, as the search orders its keys, whatever the user's locale (in a UTF-8 locale sort
// collates through the locale's rules, which is other and slower work).
std::vector<char*> ByteOrderEnvironment() {
    static char byteOrder[] = "LC_ALL=C";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("LC_ALL=", 0) != 0) env.push_back(*e);
    env.push_back(byteOrder);
    env.push_back(nullptr);
    return env;
}

// find | sort with the pipe between them made here (no shell); sort's output thrown away.
bool FindAndSort(const std::string& root) {
    std::vector<char*> env = ByteOrderEnvironment();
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
        posix_spawnp(&findPid, "find", &findActions, nullptr, const_cast<char**>(findArgs), env.data());
    const int b =
        posix_spawnp(&sortPid, "sort", &sortActions, nullptr, const_cast<char**>(sortArgs), env.data());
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

// A digest of the report's set and file lines, the tree's folder left out: equal digests mean equal
// results whichever build made them.
double ReportDigest(const duplicates::TSearchReport& report, const std::string& root) {
    std::uint32_t hash = 2166136261u;
    for (const std::string& line : report.Lines()) {
        if (line.rfind("**** Found", 0) != 0 && line.rfind("     File:", 0) != 0) continue;
        std::string text = line;
        for (std::size_t at; (at = text.find(root)) != std::string::npos;) text.erase(at, root.size());
        for (const char c : text + "\n") hash = (hash ^ std::uint8_t(c)) * 16777619u;
    }
    return double(hash);
}

double lastDigest = 0;

int QuickSearch(const std::string& root) {
    duplicates::TSearchReport report;
    duplicates::TSearchRunPorts ports;
    ports.Report = &report;
    duplicates::TSearchOptions options;
    options.How = duplicates::TSearchHow::NameDateSize;
    duplicates::TSearchRunRequest request;
    request.CurrentFolder = root;
    const int count = duplicates::RunDuplicateSearch(request, options, ports).Count;
    lastDigest = ReportDigest(report, root);
    return count;
}

// The wall seconds of each run of `run`, one entry per call.
template <typename Run>
auto Recorded(std::vector<double>& seconds, Run&& run) {
    return [&seconds, run] {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    };
}

void BM_QuickNameDateSizeSearch(benchmark::State& state) {
    core::SupportedImageExtensions = "*.BMP;*.GIF;*.JPEG;*.JPG;*.PNG;*.MOV;";
    const std::string root = Tree().root;
    int found = 0;
    bool referenceOk = true;
    std::vector<double> ours, theirs;
    const auto times =
        bench_support::TimeInTurn(state, Recorded(ours, [&] { found = QuickSearch(root); }),
                                  Recorded(theirs, [&] { referenceOk = FindAndSort(root) && referenceOk; }));
    if (!referenceOk) {
        state.SkipWithError("find or sort failed");
        return;
    }
    // Each iteration is one pair run back to back (which goes first alternates): the median of the
    // pairs' ratios is what a load that changes during the run disturbs least.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    state.counters["ours_ms"] = Median(ours) * 1000;
    state.counters["find_sort_ms"] = Median(theirs) * 1000;
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_of_sums"] = times.ours / times.theirs;
    state.counters["goal"] = 1.5;
    state.counters["files_in_sets"] = found;
    state.counters["report_digest"] = lastDigest;
}
BENCHMARK(BM_QuickNameDateSizeSearch)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
