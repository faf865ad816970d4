// reference_program.h — runs the outside program a benchmark is measured against, with an argument
// list (never through a shell), and waits for it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

// A fresh folder for one benchmark's files under $TMPDIR (or /tmp), ending with "/".
inline std::string MakeBenchFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return std::string(made ? made : "/tmp/" + name) + "/";
}

// One run of a reference program: its exit code (-1 when it could not be started or did not end
// normally), the processor time (user and system) it used and its peak resident size. A child's
// peak starts from the size of the process that started it, so a program measured this way is
// started from a small one.
struct ReferenceRun {
    int code = -1;
    double cpuSeconds = 0;
    double peakMB = 0;
};

// Runs the program and waits for it. With `quiet` its standard output goes to /dev/null.
inline ReferenceRun RunReferenceProgramMeasured(const std::vector<std::string>& args, bool quiet = false) {
    if (args.empty()) return {};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds(usage.ru_utime) + seconds(usage.ru_stime),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// A reference program started and running: its process (0 when it could not be started), the read
// end of its standard output when that was asked for (-1 otherwise), and whether it said it was
// ready.
struct StartedProgram {
    pid_t pid = 0;
    int output = -1;
    bool ready = false;
};

// Starts the program and reads its standard error until it says `ready` (inotifywait's "Watches
// established.") or closes it. With `keepOutput` its standard output comes back through a pipe,
// else it goes to /dev/null. The caller ends the process and closes `output`.
inline StartedProgram StartProgramUntilItSays(const std::vector<std::string>& args, const std::string& ready,
                                              bool keepOutput) {
    StartedProgram started;
    int out[2] = {-1, -1}, err[2];
    if (args.empty() || ::pipe2(err, O_CLOEXEC) != 0) return started;
    if (keepOutput && ::pipe2(out, O_CLOEXEC) != 0) {
        ::close(err[0]);
        ::close(err[1]);
        return started;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&started.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (keepOutput) ::close(out[1]);
    if (rc != 0) {
        ::close(err[0]);
        if (keepOutput) ::close(out[0]);
        started.pid = 0;
        return started;
    }
    std::string said;
    char buffer[256];
    while (said.find(ready) == std::string::npos) {
        const ssize_t n = ::read(err[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    started.output = out[0];
    started.ready = said.find(ready) != std::string::npos;
    return started;
}

// The program's exit code; -1 when it could not be started or did not end normally. With `quiet`
// its standard output goes to /dev/null.
inline int RunReferenceProgram(const std::vector<std::string>& args, bool quiet = false) {
    return RunReferenceProgramMeasured(args, quiet).code;
}

// One timed run of the reference program per iteration; the benchmark is skipped when the program
// is missing or fails.
inline void TimeReferenceProgram(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        const int code = RunReferenceProgram(args);
        if (code != 0) {
            state.SkipWithError(code < 0 ? "the reference program is not installed"
                                         : "the reference program failed");
            break;
        }
    }
}

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The processor time this thread has used, in seconds: on a machine shared with other work a
// comparison of two codecs run in turn by processor time does not count the time spent waiting.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The wall and processor seconds of our code and of the reference, summed over the iterations.
struct TurnTimes {
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
};

// Runs ours() and theirs() in turn in each iteration, which of them goes first alternating, so
// that a machine whose load changes during the run still gives a fair ratio.
template <typename Ours, typename Theirs>
TurnTimes TimeInTurn(benchmark::State& state, Ours&& ours, Theirs&& theirs) {
    TurnTimes t;
    auto timed = [](auto& run, double& wall, double& cpu) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        run();
        cpu += ThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) timed(ours, t.ours, t.oursCpu);
        timed(theirs, t.theirs, t.theirsCpu);
        if (!oursFirst) timed(ours, t.ours, t.oursCpu);
        oursFirst = !oursFirst;
    }
    return t;
}

}  // namespace bench_support
