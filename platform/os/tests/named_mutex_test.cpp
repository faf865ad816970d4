// named_mutex_test.cpp — named mutexes held by another process and freed when it dies,
// the runtime folder, and the per-run temporary folder with its sweep of dead runs.
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/os/run_temp_folder.h"
#include "tests/harness/fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

namespace {

using testing_support::TempDir;

// A child process that takes an flock on `path` (only system calls after the fork) and
// then waits to be killed; returns its pid once it holds the lock.
pid_t ChildHoldingLock(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        const char ok = 'k';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        while (true) pause();
    }
    close(ready[1]);
    char c = 0;
    const bool held = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (!held) {
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(NamedMutex, HeldByAnotherProcessAndFreedWhenItDies) {
    const std::string lockPath = os::NamedMutex("VexorZarnellMutex").Path();
    ASSERT_FALSE(lockPath.empty());
    const pid_t child = ChildHoldingLock(lockPath);
    ASSERT_GT(child, 0);

    os::NamedMutex mutex("VexorZarnellMutex");
    ASSERT_TRUE(mutex.Valid());
    EXPECT_TRUE(mutex.AlreadyExists());
    EXPECT_TRUE(mutex.IsHeldByOther());
    EXPECT_FALSE(mutex.Owned());

    KillAndReap(child);  // the abandoned mutex is free again
    EXPECT_FALSE(mutex.IsHeldByOther());
    EXPECT_TRUE(mutex.Owned());
    EXPECT_TRUE(mutex.TryLock());

    // Now this process holds it; a second opening sees it taken.
    os::NamedMutex other("VexorZarnellMutex");
    EXPECT_TRUE(other.AlreadyExists());
    EXPECT_TRUE(other.IsHeldByOther());
    mutex.Unlock();
    EXPECT_FALSE(other.IsHeldByOther());
}

TEST(NamedMutex, NamesStayInsideTheFolder) {
    const std::string folder = os::RuntimeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, std::string(getenv("XDG_RUNTIME_DIR")) + "/k7tolvaro/");
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* name : {"../escape", "a/b", "..", ".", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        os::NamedMutex m(name);
        ASSERT_TRUE(m.Valid());
        EXPECT_EQ(os::ParentOf(m.Path()) + "/", folder);
        EXPECT_TRUE(m.TryLock());
    }
    // Two different names are two different mutexes.
    os::NamedMutex a("TolvaroMonitor"), b("VexorZarnellMutex");
    EXPECT_TRUE(a.TryLock());
    EXPECT_TRUE(b.TryLock());
}

TEST(NamedMutex, RuntimeFolderIsNarrowedAndLinksRefused) {
    TempDir dir;
    const std::string saved = getenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", os::WithoutSlash(dir.Path()).c_str(), 1);
    dir.MakeDir("k7tolvaro");
    chmod((dir / "k7tolvaro").c_str(), 0755);
    EXPECT_EQ(os::RuntimeFolder(), dir / "k7tolvaro/");
    struct stat st {};
    stat((dir / "k7tolvaro").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TempDir other;
    setenv("XDG_RUNTIME_DIR", os::WithoutSlash(other.Path()).c_str(), 1);
    symlink(dir.Path().c_str(), (other / "k7tolvaro").c_str());
    EXPECT_EQ(os::RuntimeFolder(), "");
    EXPECT_FALSE(os::NamedMutex("x").Valid());
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

class RunFolders : public ::testing::Test {
protected:
    std::string FakeRun(const std::string& suffix, bool withLock, std::time_t age = 3600) {
        const std::string path = dir / ("k7tolvaro-" + std::to_string(getuid()) + "-" + suffix);
        mkdir(path.c_str(), 0700);
        testing_support::WriteBytes(path + "/~zm0001.tmp", "data");
        if (withLock) testing_support::WriteBytes(path + "/" + os::RunTempFolder::kLockName, "");
        testing_support::SetModificationTime(path, std::time(nullptr) - age);
        return path;
    }
    TempDir dir;
};

TEST_F(RunFolders, SweepRemovesDeadRunsOnly) {
    const std::string dead = FakeRun("dead01", true);
    const std::string noLock = FakeRun("nolck1", false);
    const std::string live = FakeRun("live01", true);
    const std::string starting = FakeRun("start1", true, 0);  // may be a run just starting
    const std::string other = dir.MakeDir("k7tolvaro-99999-abcdef");
    const std::string unrelated = dir.MakeDir("something-else");
    // A link with a run's name is never followed.
    TempDir victim;
    victim.Write("precious.jpg", "keep");
    const std::string linkName = dir / ("k7tolvaro-" + std::to_string(getuid()) + "-link01");
    ASSERT_EQ(symlink(os::WithoutSlash(victim.Path()).c_str(), linkName.c_str()), 0);

    // The live run holds its lock through its own open file.
    const int liveLock = open((live + "/" + os::RunTempFolder::kLockName).c_str(), O_RDONLY);
    ASSERT_GE(liveLock, 0);
    ASSERT_EQ(flock(liveLock, LOCK_EX), 0);

    EXPECT_EQ(os::RunTempFolder::SweepDeadRuns(dir.Path()), 2);
    struct stat st {};
    EXPECT_NE(lstat(dead.c_str(), &st), 0);
    EXPECT_NE(lstat(noLock.c_str(), &st), 0);
    EXPECT_EQ(lstat((live + "/~zm0001.tmp").c_str(), &st), 0);
    EXPECT_EQ(lstat(starting.c_str(), &st), 0);
    EXPECT_EQ(lstat(other.c_str(), &st), 0);
    EXPECT_EQ(lstat(unrelated.c_str(), &st), 0);
    EXPECT_EQ(testing_support::ReadText(victim / "precious.jpg"), "keep");
    close(liveLock);
}

TEST_F(RunFolders, FolderOfThisRun) {
    std::string path;
    {
        auto run = os::RunTempFolder::Create(dir.Path());
        ASSERT_NE(run, nullptr);
        path = run->Path();
        EXPECT_EQ(path.back(), '/');
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        const std::string a = run->MakeUniqueFile("~zm", ".tmp");
        const std::string b = run->MakeUniqueFile("~zm", ".tmp");
        EXPECT_FALSE(a.empty());
        EXPECT_NE(a, b);
        EXPECT_EQ(os::ParentOf(a) + "/", path);
        // Another run's sweep leaves a live run alone, even an old one.
        testing_support::SetModificationTime(os::WithoutSlash(path), std::time(nullptr) - 3600);
        EXPECT_EQ(os::RunTempFolder::SweepDeadRuns(dir.Path()), 0);
        EXPECT_EQ(stat(a.c_str(), &st), 0);
    }
    struct stat st {};
    EXPECT_NE(stat(path.c_str(), &st), 0);  // removed at the end of the run
}

}  // namespace
