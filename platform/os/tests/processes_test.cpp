// processes_test.cpp — programs started with argument lists, exit codes, time-outs, and
// documents handed to the desktop's opener (recorded here, never really opened).
#include "platform/os/processes.h"
#include "tests/harness/fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

using testing_support::TempDir;

// Starts real programs such as sh, true and sleep and reads the result record: whether the program
// started, whether it finished, its exit code and the error of a failed start. Several sh scripts
// do the checking inside the child and report it as an exit code, 0 for yes. The last test swaps
// the document opener for a lambda and puts the previous one back.
TEST(Processes, ExitCodesAndArgumentsArriveWhole) {
    EXPECT_EQ(os::RunProgramAndWait("true", {}).exitCode, 0);
    const auto seven = os::RunProgramAndWait("sh", {"-c", "exit 7"});
    EXPECT_TRUE(seven.started);
    EXPECT_TRUE(seven.finished);
    EXPECT_EQ(seven.exitCode, 7);
    // Each argument reaches the program as one word, shell characters and all.
    const std::string awkward = "a b;c $(touch x) 'q' \"d\"";
    // sh -c takes the word after the script as $0, so the extra "sh" fills that place and the
    // awkward text arrives as $1 and $2.
    const auto same = os::RunProgramAndWait("sh", {"-c", "test \"$1\" = \"$2\"", "sh", awkward, awkward});
    EXPECT_EQ(same.exitCode, 0);
    // $# leaves out $0, so one whole argument counts as 1; splitting it at its spaces would give
    // more.
    const auto differ = os::RunProgramAndWait("sh", {"-c", "test \"$#\" = 1", "sh", awkward});
    EXPECT_EQ(differ.exitCode, 0);
}

TEST(Processes, StartFailureAndWorkingFolder) {
    const auto missing = os::RunProgramAndWait("/nonexistent/program", {"x"});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.exitCode, -1);
    EXPECT_EQ(missing.errorCode, ENOENT);
    EXPECT_FALSE(missing.errorText.empty());

    TempDir dir;
    os::ProcessOptions options;
    options.workingFolder = dir.Path();
    EXPECT_EQ(os::RunProgramAndWait("sh", {"-c", "touch here.txt"}, options).exitCode, 0);
    EXPECT_EQ(access((dir / "here.txt").c_str(), F_OK), 0);
}

TEST(Processes, NoDescriptorOfOursReachesTheChild) {
    TempDir dir;
    const int fd = open((dir / "open.txt").c_str(), O_WRONLY | O_CREAT, 0600);  // no close-on-exec
    ASSERT_GE(fd, 0);
    // A descriptor from a plain open is inherited through exec, so exit code 0 means that number
    // was closed before the shell ran.
    const auto r = os::RunProgramAndWait("sh", {"-c", "[ ! -e /proc/self/fd/" + std::to_string(fd) + " ]"});
    EXPECT_EQ(r.exitCode, 0);
    close(fd);
}

TEST(Processes, WaitRunsOutAndCanEndTheProgram) {
    os::ProcessOptions options;
    options.timeout = std::chrono::milliseconds(100);
    options.killOnTimeout = true;
    int pumped = 0;
    options.whileWaiting = [&] { ++pumped; };
    const auto r = os::RunProgramAndWait("sleep", {"30"}, options);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.finished);
    EXPECT_GT(pumped, 0);
    EXPECT_TRUE(os::StartProgram("true", {}).started);
    EXPECT_FALSE(os::StartProgram("/nonexistent/program", {}).started);
}

TEST(Processes, DocumentsGoToTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> calls;
    auto previous =
        os::SetDocumentOpener([&](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            calls.push_back(call);
            return true;
        });
    TempDir dir;
    EXPECT_TRUE(os::OpenDocument(dir / "My Photo; rm -rf.jpg"));
    EXPECT_TRUE(os::OpenDocument("-rf"));  // relative: made absolute, never an option
    EXPECT_TRUE(os::OpenUrl("https://example.org/a b"));
    EXPECT_FALSE(os::OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(os::OpenDocument(""));
    // The lambda holds calls by reference, so it has to be replaced before calls goes out of
    // scope.
    os::SetDocumentOpener(previous);
    // The javascript address and the empty path are refused before the opener is reached, leaving
    // three calls from five requests.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", dir / "My Photo; rm -rf.jpg"}));
    EXPECT_EQ(calls[1][1][0], '/');
    EXPECT_EQ(calls[2][1], "https://example.org/a b");
}

}  // namespace
