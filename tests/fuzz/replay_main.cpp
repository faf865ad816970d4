// replay_main.cpp — the main of a fuzz target built without the fuzzing engine (any compiler):
// each file named on the command line, or each file in a folder named there, goes through the
// target once. A crash or a sanitizer report ends the process, so a run that returns 0 has taken
// every input.
//
// With --peak-mb=N first, each input runs in a child process of its own, and the run fails when
// a child's peak resident memory (getrusage's high-water mark) passes that of a child given an
// empty input by more than N megabytes, or when a child fails.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::optional<std::vector<char>> ReadInput(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool RunFile(const std::filesystem::path& path) {
    const auto bytes = ReadInput(path);
    if (!bytes) return false;
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes->size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    return true;
}

// The input in a child process whose temporary files go to `tmp`; its peak resident memory in
// kilobytes, or nullopt when the child could not run it or ended otherwise than by returning.
std::optional<long> PeakOfChild(const std::vector<char>& bytes, const std::string& tmp) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return usage.ru_maxrss;
}

std::vector<std::filesystem::path> Inputs(int argc, char** argv, int first) {
    std::vector<std::filesystem::path> inputs;
    for (int i = first; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::recursive_directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(arg);
        }
    }
    return inputs;
}

int RunWithPeaks(const std::vector<std::filesystem::path>& inputs, long allowedKb) {
    const char* parent = std::getenv("TMPDIR");
    std::string tmp = std::string(parent && *parent ? parent : "/tmp") + "/tolvaro-peaks-XXXXXX";
    if (!::mkdtemp(tmp.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    struct Removal {
        std::string folder;
        ~Removal() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removal{tmp};
    const auto base = PeakOfChild({}, tmp);
    if (!base) {
        std::fprintf(stderr, "the empty input failed\n");
        return 1;
    }
    std::printf("empty input: peak %ld KB\n", *base);
    bool ok = true;
    for (const auto& path : inputs) {
        const auto bytes = ReadInput(path);
        if (!bytes) {
            ok = false;
            continue;
        }
        const auto peak = PeakOfChild(*bytes, tmp);
        if (!peak) {
            std::printf("%s (%zu bytes): FAILED (the child did not end normally)\n", path.c_str(),
                        bytes->size());
            ok = false;
            continue;
        }
        const long over = *peak - *base;
        const bool within = over <= allowedKb;
        std::printf("%s (%zu bytes): peak %ld KB, %+ld KB over the empty input%s\n", path.c_str(),
                    bytes->size(), *peak, over, within ? "" : " FAILED: above the limit");
        ok = ok && within;
    }
    std::printf("%zu inputs\n", inputs.size());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kPeak = "--peak-mb=";
    if (argc > 1 && std::string_view(argv[1]).starts_with(kPeak)) {
        const long mb = std::strtol(argv[1] + kPeak.size(), nullptr, 10);
        return RunWithPeaks(Inputs(argc, argv, 2), mb * 1024);
    }
    bool ok = true;
    const auto inputs = Inputs(argc, argv, 1);
    for (const auto& f : inputs) ok = RunFile(f) && ok;
    std::printf("%zu inputs\n", inputs.size());
    return ok ? 0 : 1;
}
