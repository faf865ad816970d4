// processes.cpp — posix_spawn with an argument list, waits with a time-out, xdg-open.
#include "platform/os/processes.h"

#include "platform/os/path_tools.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace os {

namespace {

using Clock = std::chrono::steady_clock;

// A child we no longer wait for is reaped by a small thread of its own, so it never stays
// a zombie; no global child handler is installed.
void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

ProcessResult Spawn(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingFolder, pid_t& pid) {
    ProcessResult result;
    if (program.empty()) {
        result.errorCode = ENOENT;
        result.errorText = std::strerror(ENOENT);
        return result;
    }
    // A relative path with a "/" is taken from the caller's folder, not the child's.
    const std::string file = program.find('/') == std::string::npos ? program : AbsolutePath(program);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Only stdin, stdout and stderr reach the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int rc = file.find('/') == std::string::npos
                       ? ::posix_spawnp(&pid, file.c_str(), &actions, &attr, argv.data(), environ)
                       : ::posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        result.errorCode = rc;
        result.errorText = std::strerror(rc);
        return result;
    }
    result.started = true;
    return result;
}

std::mutex& OpenerMutex() {
    static std::mutex m;
    return m;
}

// How long an opener is given to say that it failed. xdg-open ends as soon as the desktop's
// program took the document (or at once with an error when none can); one that is still
// running then is the program itself, started in its place, and counts as opened.
constexpr std::chrono::milliseconds kOpenerVerdict{2000};

DocumentOpener& Opener() {
    static DocumentOpener opener = [](const std::string& program, const std::vector<std::string>& arguments) {
        ProcessOptions options;
        options.timeout = kOpenerVerdict;
        const ProcessResult r = RunProgramAndWait(program, arguments, options);
        return r.started && (!r.finished || r.exitCode == 0);
    };
    return opener;
}

bool Open(const std::string& what) {
    DocumentOpener opener;
    {
        std::lock_guard lock(OpenerMutex());
        opener = Opener();
    }
    return opener && opener("xdg-open", {what});
}

}  // namespace

ProcessResult RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                const ProcessOptions& options) {
    pid_t pid = -1;
    ProcessResult result = Spawn(program, arguments, options.workingFolder, pid);
    if (!result.started) return result;
    const auto start = Clock::now();
    auto pause = std::chrono::milliseconds(1);
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.finished = true;
            result.exitCode = ExitCodeOf(status);
            return result;
        }
        if (done < 0 && errno != EINTR) {
            result.errorCode = errno;
            result.errorText = std::strerror(errno);
            return result;
        }
        if (options.timeout && Clock::now() - start >= *options.timeout) break;
        if (options.whileWaiting) options.whileWaiting();
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
    if (options.killOnTimeout) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return result;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
    }
    ReapInBackground(pid);
    return result;
}

ProcessResult StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder) {
    pid_t pid = -1;
    ProcessResult result = Spawn(program, arguments, workingFolder, pid);
    if (result.started) ReapInBackground(pid);
    return result;
}

bool OpenDocument(const std::string& path) {
    if (path.empty()) return false;
    return Open(AbsolutePath(path));
}

bool OpenUrl(const std::string& url) {
    const std::string lower = AsciiLower(url.substr(0, 8));
    for (const char* scheme : {"http://", "https://", "mailto:", "file://"})
        if (lower.rfind(scheme, 0) == 0) return Open(url);
    return false;
}

DocumentOpener SetDocumentOpener(DocumentOpener opener) {
    std::lock_guard lock(OpenerMutex());
    DocumentOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

}  // namespace os
