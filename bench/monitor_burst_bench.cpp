// monitor_burst_bench.cpp — the rename monitor under a burst of renames. A real
// `zarnell /MONITORMANUALLOAD` (offscreen, with a private home beside this program: the temporary
// folders are never watched) watches two folders of photos while this program renames 1,000 and then
// 10,000 of them with rename(2), as mv does within a file system. Measured from the last rename:
//  - journalled: until the rename journal holds every rename of the burst, in order (this program
//    holds the viewer's mutex, as a running viewer does, so the monitor leaves the journal as written);
//  - applied: until the monitor, alone, has applied them (the last rename is in the shortcut journal,
//    the rename journal no longer holds it and no unit is being applied);
//  - the reference: `inotifywait -m` over the same folder reporting the last one (the kernel's and a
//    plain reader's floor), started before and running beside the monitor in the same burst.
// Throughout, a ping to the monitor's socket every 10 ms: its longest answer is the longest time the
// monitor's event loop was kept from its messages (the stall). The monitor's resident size idle before
// the bursts and idle after them. Last, SIGTERM in the middle of a 10,000 burst, once with a viewer
// (the journal must hold a first part of the burst, in order) and once without one (the monitor
// applies what it holds before it ends): how long the monitor takes to end.
// Goals: 1,000 journalled within 10 s and applied within 20 s; 10,000 applied within 60 s; the idle
// size after within 20 % of the size before; no stall while the watchers drain above 50 ms; the end
// within 2 s of SIGTERM.
//
// Usage: monitor_burst_bench [--small] (--small: 200 and 2,000 renames, a quick look).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/reference_program.h"
#include "core/desktop/shared_requests.h"
#include "monitor/journal/journal_file.h"
#include "monitor/journal/rename_road.h"
#include "monitor/monitor_protocol.h"
#include "platform/os/file_queries.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"

#ifndef ZARNELL_PROGRAM
#define ZARNELL_PROGRAM "zarnell"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The whole of a journal file; empty when it is missing.
std::string ReadFile(const std::string& path) {
    std::string text;
    os::ReadWholeFile(path, text, static_cast<std::uint64_t>(journal::kJournalReadLimit));
    return text;
}

// A file's size and change time: a file rewritten with as many bytes is told apart.
std::pair<std::int64_t, long long> FileStamp(const std::string& path) {
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    return {os::FileSizeOf(path), ec ? 0 : static_cast<long long>(time.time_since_epoch().count())};
}

// A private home beside this program and the XDG folders inside it; the runtime folder (sockets,
// mutexes) of its own. This program and the monitor share them.
struct BenchHome {
    std::string home, runtime;
    BenchHome() {
        const std::string base = os::ProgramFolder() + "burst-home-XXXXXX";
        std::vector<char> pattern(base.begin(), base.end());
        pattern.push_back('\0');
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        home = os::WithSlash(pattern.data());
        runtime = home + ".run";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + ".local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + ".cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~BenchHome() {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    std::string JournalFolder() const { return os::WithSlash(os::DataHome()) + "Brontel/RenamedList/"; }
};

// The monitor process.
class Monitor {
public:
    bool Start() {
        std::vector<std::string> args{ZARNELL_PROGRAM, "/MONITORMANUALLOAD"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // What it says goes to a log beside this program (the last run's).
        const std::string log = fs::read_symlink("/proc/self/exe").string() + ".monitor.log";
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }
    // Waits until it answers a drive query naming `path` as watched.
    bool WaitWatched(const std::string& path) const {
        const auto start = Clock::now();
        while (SecondsSince(start) < 60) {
            if (monitor::AskMonitorWatchesDrives(path, {})) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Resident size in MB (VmRSS), or the peak (VmHWM).
    double SizeMB(const char* field = "VmRSS:") const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
        return -1;
    }
    // The mean of five samples over two seconds.
    double IdleSizeMB() const {
        double sum = 0;
        for (int i = 0; i < 5; ++i) {
            sum += SizeMB();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        return sum / 5;
    }
    // SIGTERM, then the seconds until it ended (negative: not within 30 s, then killed).
    double Terminate() {
        const auto start = Clock::now();
        ::kill(pid_, SIGTERM);
        return WaitEnd(start);
    }
    double WaitEnd(Clock::time_point since) {
        while (SecondsSince(since) < 30) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return SecondsSince(since);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
        return -1;
    }
    pid_t Pid() const { return pid_; }
    ~Monitor() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = 0;
};

// Pings the monitor every 10 ms from a thread of its own and keeps the longest answer of each phase.
class StallProbe {
public:
    explicit StallProbe(UINT message) : message_(message) {}
    ~StallProbe() { Stop(); }
    void Start() {
        thread_ = std::thread([this] { Run(); });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Starts a new phase; answers the longest answer of the one before (ms).
    double NextPhase() {
        std::lock_guard lock(mutex_);
        const double longest = longest_;
        longest_ = 0;
        return longest;
    }

private:
    void Run() {
        core::SharedBlockView view;
        core::CreateSharedMemory(core::kMonitorBlockName, 1, view);
        const core::InstanceWindow window{core::SharedSocketPath(core::kMonitorWindowClass)};
        core::SharedRequestTiming timing;
        timing.pingSliceMs = 0;
        timing.delayWithMessages = [](int) { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
        while (!stop_) {
            const auto start = Clock::now();
            const bool answered = core::PostAndWaitFlag(window, message_, view, 5, timing);
            const double ms = answered ? SecondsSince(start) * 1000 : 5000;
            {
                std::lock_guard lock(mutex_);
                longest_ = std::max(longest_, ms);
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10));
        }
        core::FreeSharedMemory(view);
    }

    UINT message_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    double longest_ = 0;
    std::thread thread_;
};

// `inotifywait -m` over one folder: the time it reported its `count`th name with `marker`.
class Reference {
public:
    bool Start(const std::string& folder) {
        const bench_support::StartedProgram program = bench_support::StartProgramUntilItSays(
            {"inotifywait", "-m", "-e", "moved_to", "--format", "%f", folder}, "Watches established.", true);
        pid_ = program.pid;
        if (pid_ == 0) return false;
        fd_ = program.output;
        reader_ = std::thread([this] { Read(); });
        return program.ready;
    }
    void Expect(const std::string& marker, int count) {
        std::lock_guard lock(mutex_);
        marker_ = marker;
        count_ = count;
        seen_ = 0;
        done_.reset();
    }
    // Seconds from `last` until it reported the last one; negative when it did not (yet).
    double SecondsAfter(Clock::time_point last) {
        std::lock_guard lock(mutex_);
        return done_ ? std::chrono::duration<double>(*done_ - last).count() : -1;
    }
    ~Reference() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
    }

private:
    void Read() {
        std::string pending;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t at = 0, end;
            std::lock_guard lock(mutex_);
            while ((end = pending.find('\n', at)) != std::string::npos) {
                if (!marker_.empty() && pending.compare(at, marker_.size(), marker_) == 0 &&
                    ++seen_ == count_)
                    done_ = Clock::now();
                at = end + 1;
            }
            pending.erase(0, at);
        }
    }
    pid_t pid_ = 0;
    int fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string marker_;
    int count_ = 0, seen_ = 0;
    std::optional<Clock::time_point> done_;
};

// The photos of one folder: <folder><prefix><n>.jpg for n < count.
struct Burst {
    std::string folder;
    int count = 0;
    std::string Photo(int generation, int n) const {
        return folder + "p" + std::to_string(generation) + "_" + std::to_string(n) + ".jpg";
    }
    void Make() const {
        fs::create_directories(folder);
        for (int n = 0; n < count; ++n) std::ofstream(Photo(0, n), std::ios::binary) << "photo " << n;
    }
    // Renames generation g - 1 to g; calls `halfway` after the middle one. The time of the last.
    Clock::time_point Rename(int g, const std::function<void()>& halfway = {}) const {
        for (int n = 0; n < count; ++n) {
            if (std::rename(Photo(g - 1, n).c_str(), Photo(g, n).c_str()) != 0) std::perror("rename");
            if (n == count / 2 && halfway) halfway();
        }
        return Clock::now();
    }
    // The numbers of generation g's new paths in the order the text lists them.
    std::vector<int> Listed(const std::string& text, int g) const {
        std::vector<int> numbers;
        const std::string head = "*" + folder + "p" + std::to_string(g) + "_";
        for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
            numbers.push_back(std::atoi(text.c_str() + at + head.size()));
        return numbers;
    }
};

struct JournalWatch {
    const BenchHome& home;
    std::string Journal() const { return home.JournalFolder() + "RenamedList.Txt"; }
    std::string Applying() const { return home.JournalFolder() + journal::kApplyProgressName; }
    std::string Shortcuts() const { return home.JournalFolder() + "ShortCuts.Txt"; }

    // Seconds after `last` until the journal lists all of generation g (negative: not within the
    // limit); `inOrder` tells whether it lists them in the order they were renamed.
    double WaitJournalled(const Burst& b, int g, Clock::time_point last, double limit, bool& inOrder,
                          int& listedCount) const {
        std::pair<std::int64_t, long long> seen{-2, 0};
        while (SecondsSince(last) < limit) {
            const auto stamp = FileStamp(Journal());
            if (stamp != seen) {
                seen = stamp;
                const std::vector<int> listed = b.Listed(ReadFile(Journal()), g);
                listedCount = static_cast<int>(listed.size());
                if (static_cast<int>(listed.size()) >= b.count) {
                    const double seconds = SecondsSince(last);
                    inOrder = std::is_sorted(listed.begin(), listed.end()) &&
                              static_cast<int>(listed.size()) == b.count;
                    return seconds;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    // Seconds after `since` until the last rename of generation g is applied: it is in the shortcut
    // journal, no longer in the rename journal, and no unit is being applied.
    double WaitApplied(const Burst& b, int g, Clock::time_point since, double limit) const {
        const std::string last = "*" + b.Photo(g, b.count - 1);
        std::pair<std::int64_t, long long> seen{-2, 0};
        bool inShortcuts = false;
        while (SecondsSince(since) < limit) {
            const auto stamp = FileStamp(Shortcuts());
            if (!inShortcuts && stamp != seen) {
                seen = stamp;
                inShortcuts = ReadFile(Shortcuts()).find(last) != std::string::npos;
            }
            if (inShortcuts && !fs::exists(Applying()) && ReadFile(Journal()).find(last) == std::string::npos)
                return SecondsSince(since);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
};

const char* Verdict(bool ok) {
    return ok ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    std::error_code ec;
    fs::remove(fs::read_symlink("/proc/self/exe").string() + ".monitor.log", ec);
    BenchHome home;
    QCoreApplication app(argc, argv);
    const UINT message = monitor::MonitorMessage();
    const Burst few{home.home + "Few/", small ? 200 : 1000};
    const Burst many{home.home + "Many/", small ? 2000 : 10000};
    few.Make();
    many.Make();
    const JournalWatch journal{home};
    os::NamedMutex viewer(core::kViewerMutexName);

    Monitor mon;
    if (!mon.Start() || !mon.WaitWatched(many.Photo(0, 0))) {
        std::fprintf(stderr, "the monitor did not start watching %s\n", many.folder.c_str());
        return 1;
    }
    Reference refFew, refMany;
    const bool haveReference = refFew.Start(few.folder) && refMany.Start(many.folder);
    StallProbe probe(message);
    probe.Start();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double sizeBefore = mon.IdleSizeMB();
    const double idleStall = probe.NextPhase();

    struct Row {
        std::string what;
        double journalled = -1, applied = -1, reference = -1, stallDrain = -1, stallApply = -1;
        bool inOrder = false;
        int listed = 0;
    };
    std::vector<Row> rows;
    auto burst = [&](const Burst& b, Reference& ref, int g) {
        Row row;
        row.what = std::to_string(b.count) + " renames";
        // With a viewer: the journal as the monitor writes it. The monitor's last apply (of the
        // burst before) has ended: it runs in one go, and its stall is the apply's, not the drain's.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        if (!viewer.TryLock()) std::fprintf(stderr, "the viewer's mutex is held by another\n");
        ref.Expect("p" + std::to_string(g) + "_", b.count);
        probe.NextPhase();
        const auto last = b.Rename(g);
        row.journalled = journal.WaitJournalled(b, g, last, 60, row.inOrder, row.listed);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        row.reference = ref.SecondsAfter(last);
        row.stallDrain = probe.NextPhase();
        // The viewer ends: the monitor applies what waits; then a burst with no viewer at all.
        viewer.Unlock();
        journal.WaitApplied(b, g, Clock::now(), 180);
        probe.NextPhase();
        ref.Expect("p" + std::to_string(g + 1) + "_", b.count);
        const auto last2 = b.Rename(g + 1);
        row.applied = journal.WaitApplied(b, g + 1, last2, 180);
        row.stallApply = probe.NextPhase();
        rows.push_back(row);
    };
    burst(few, refFew, 1);
    burst(many, refMany, 1);

    // Idle again: the clean-up timer (10 s) has run at least once.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    probe.NextPhase();
    const double sizeAfter = mon.IdleSizeMB();
    const double peak = mon.SizeMB("VmHWM:");
    const double idleStallAfter = probe.NextPhase();
    probe.Stop();
    const double endIdle = mon.Terminate();

    // SIGTERM in the middle of a burst, with a viewer (the journal keeps what the monitor wrote).
    double endWithViewer = -1, endAlone = -1;
    int journalledAtEnd = -1;
    bool endPrefix = false;
    {
        Monitor m2;
        if (m2.Start() && m2.WaitWatched(many.Photo(2, 0))) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            viewer.TryLock();
            Clock::time_point sent;
            many.Rename(3, [&] {
                sent = Clock::now();
                ::kill(m2.Pid(), SIGTERM);
            });
            endWithViewer = m2.WaitEnd(sent);
            const std::vector<int> listed = many.Listed(ReadFile(journal.Journal()), 3);
            journalledAtEnd = static_cast<int>(listed.size());
            endPrefix = !listed.empty();
            for (std::size_t i = 0; i < listed.size(); ++i)
                endPrefix = endPrefix && listed[i] == static_cast<int>(i);
            viewer.Unlock();
        }
    }
    // And with no viewer: the monitor applies what it holds before it ends.
    {
        Monitor m3;
        if (m3.Start() && m3.WaitWatched(many.Photo(3, 0))) {
            // What the last one journalled is applied first.
            const auto start = Clock::now();
            while (SecondsSince(start) < 120 &&
                   (os::FileSizeOf(journal.Journal()) > 0 || fs::exists(journal.Applying())))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::seconds(2));
            Clock::time_point sent;
            many.Rename(4, [&] {
                sent = Clock::now();
                ::kill(m3.Pid(), SIGTERM);
            });
            endAlone = m3.WaitEnd(sent);
        }
    }

    std::printf(
        "monitor_burst_bench: a real `zarnell /MONITORMANUALLOAD` (offscreen); seconds after the last "
        "rename\n\n");
    std::printf("%-16s %11s %8s %9s %13s %13s %13s\n", "burst", "journalled", "order", "applied",
                "inotifywait", "stall drain", "stall apply");
    for (const Row& r : rows)
        if (r.journalled < 0)
            std::printf("%s: the journal listed only %d of them after 60 s\n", r.what.c_str(), r.listed);
    for (const Row& r : rows)
        std::printf("%-16s %10.2fs %8s %8.2fs %12.3fs %11.1fms %11.1fms\n", r.what.c_str(), r.journalled,
                    r.inOrder ? "kept" : "BROKEN", r.applied,
                    haveReference && r.reference >= -0.01 ? std::max(0.0, r.reference) : -1.0, r.stallDrain,
                    r.stallApply);
    std::printf("\nlongest stall while idle: %.1f ms before the bursts, %.1f ms after\n", idleStall,
                idleStallAfter);
    std::printf("resident size idle: %.1f MB before, %.1f MB after (%+.1f %%), peak %.1f MB\n", sizeBefore,
                sizeAfter, 100.0 * (sizeAfter - sizeBefore) / sizeBefore, peak);
    std::printf(
        "end after SIGTERM: idle %.2f s; in a burst with a viewer %.2f s (journal holds the first %d "
        "renames%s); in a burst alone %.2f s\n\n",
        endIdle, endWithViewer, journalledAtEnd, endPrefix ? ", in order" : ", NOT a first part in order",
        endAlone);
    if (!small) {
        std::printf("goal 1,000 journalled within 10 s: %s\n",
                    Verdict(rows[0].journalled >= 0 && rows[0].journalled <= 10 && rows[0].inOrder));
        std::printf("goal 1,000 applied within 20 s: %s\n",
                    Verdict(rows[0].applied >= 0 && rows[0].applied <= 20));
        std::printf("goal 10,000 journalled and applied within 60 s: %s\n",
                    Verdict(rows[1].journalled >= 0 && rows[1].journalled <= 60 && rows[1].inOrder &&
                            rows[1].applied >= 0 && rows[1].applied <= 60));
        std::printf("goal idle size after within 20 %% of before: %s\n",
                    Verdict(sizeAfter <= 1.2 * sizeBefore));
        std::printf("goal no stall above 50 ms while the watchers drain: %s\n",
                    Verdict(rows[0].stallDrain <= 50 && rows[1].stallDrain <= 50));
        std::printf("goal the end within 2 s of SIGTERM: %s\n",
                    Verdict(endIdle >= 0 && endIdle <= 2 && endWithViewer >= 0 && endWithViewer <= 2 &&
                            endAlone >= 0 && endAlone <= 2 && endPrefix));
    }
    return 0;
}
