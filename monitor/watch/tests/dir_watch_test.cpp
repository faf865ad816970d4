// dir_watch_test.cpp — TFDirWatchXP: its properties, the dispatcher over synthetic records, and real
// changes of temporary trees raised on the owner's thread through the hidden window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "monitor/watch/dir_watch.h"
#include "tests/harness/fixtures.h"

namespace monitor {
namespace {

using testing_support::TempDir;

// The events of a watcher, one line each: "add <path>", "mod", "del", "ren <old> > <new>", "note <n> <path>".
struct Recorder {
    std::vector<std::string> log;
    int changes = 0;
    std::vector<std::pair<int, std::string>> errors;
    std::vector<Qt::HANDLE> threads;

    void Attach(TFDirWatchXP& w) {
        w.OnChange = [this](TObject*) { ++changes; };
        w.OnAdded = [this](TObject*, const std::string& f, bool modified) {
            log.push_back((modified ? "mod " : "add ") + f);
            threads.push_back(QThread::currentThreadId());
        };
        w.OnRemoved = [this](TObject*, const std::string& f) { log.push_back("del " + f); };
        w.OnRename = [this](TObject*, const std::string& a, const std::string& b) {
            log.push_back("ren " + a + " > " + b);
        };
        w.OnNotify = [this](TObject*, int action, const std::string& f) {
            log.push_back("note " + std::to_string(action) + " " + f);
        };
        w.OnWatchError = [this, &w](TObject*, int drive) {
            errors.emplace_back(drive, w.LastErrorMessage());
        };
    }
};

// Runs the owner's event loop until `done` holds or five seconds pass.
template <typename F>
bool PumpUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(DirWatchProperties, DirectoryKeepsItsFinalSlashAndComparesExactly) {
    TFDirWatchXP w(nullptr);
    Recorder r;
    r.Attach(w);
    EXPECT_EQ(w.Directory(), "./");
    EXPECT_EQ(w.Options(), kAllDirWatchOptions);
    EXPECT_TRUE(w.WatchSubTree());
    EXPECT_FALSE(w.Enabled());
    struct Case {
        const char* set;
        const char* stored;
        int changes;  // OnChange calls so far
    };
    const Case cases[] = {
        {"  /media/card ", "/media/card/", 1},
        {"/media/card/", "/media/card/", 1},  // the same folder: nothing happens
        {"/media/Card", "/media/Card/", 2},   // another folder on this file system
        {"/", "/", 3},
        {"", "./", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        w.SetDirectory(c.set);
        EXPECT_EQ(w.Directory(), c.stored);
        EXPECT_EQ(r.changes, c.changes);
    }
}

TEST(DirWatchProperties, FilterBitsOfTheOptions) {
    using O = TDirWatchOption;
    EXPECT_EQ(DirWatchFilter(kAllDirWatchOptions), 0x17Fu);
    EXPECT_EQ(DirWatchFilter(DirWatchOption(O::dw_file_name) | DirWatchOption(O::dw_file_creation_date)),
              65u);
    EXPECT_EQ(DirWatchFilter(DirWatchOption(O::dw_dir_name)), 2u);
    EXPECT_EQ(DirWatchFilter(DirWatchOption(O::dw_file_security)), 256u);
    EXPECT_EQ(DirWatchActionName(4), "FILE_ACTION_RENAMED_OLD_NAME");
    EXPECT_EQ(DirWatchActionName(0), "FILE_ACTION_UNKNOWN");
}

// ---- The dispatcher over synthetic records ----

struct Record {
    int action;
    const char* name;
};
struct DispatchCase {
    const char* what;
    std::vector<Record> records;
    std::vector<std::string> expected;
};

TEST(DirWatchDispatcher, RaisesEventsAndPairsOnlyOneRenamesNames) {
    // Names ending in ".txt" are rejected by OnValidFileExt.
    const DispatchCase cases[] = {
        {"added, modified, removed",
         {{1, "a.jpg"}, {3, "a.jpg"}, {2, "a.jpg"}},
         {"add /r/a.jpg", "mod /r/a.jpg", "del /r/a.jpg"}},
        {"a rename", {{4, "a.jpg"}, {5, "b.jpg"}}, {"ren /r/a.jpg > /r/b.jpg"}},
        {"old name rejected drops the new one", {{4, "a.txt"}, {5, "b.jpg"}}, {}},
        {"new name rejected clears the old one", {{4, "a.jpg"}, {5, "b.txt"}, {5, "c.jpg"}}, {}},
        {"a new name without an old one", {{5, "b.jpg"}}, {}},
        {"another change between the halves", {{4, "a.jpg"}, {1, "x.jpg"}, {5, "b.jpg"}}, {"add /r/x.jpg"}},
        {"two old names: the later pairs",
         {{4, "a.jpg"}, {4, "b.jpg"}, {5, "c.jpg"}},
         {"ren /r/b.jpg > /r/c.jpg"}},
        {"rejected change raises nothing", {{1, "n.txt"}, {2, "n.txt"}}, {}},
        {"lost changes are noted whatever the filter",
         {{0, ""}, {9, "z.txt"}},
         {"note 0 /r/", "note 9 /r/z.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFDirWatchXP w(nullptr);
        w.SetDirectory("/r");
        Recorder r;
        r.Attach(w);
        w.OnValidFileExt = [](const std::string& f, bool& ok) {
            ok = f.size() < 4 || f.substr(f.size() - 4) != ".txt";
        };
        for (const auto& rec : c.records) w.Notify(rec.action, rec.name);
        EXPECT_EQ(r.log, c.expected);
    }
}

TEST(DirWatchDispatcher, RenameWithoutHandlerLeavesNothingHeld) {
    TFDirWatchXP w(nullptr);
    w.SetDirectory("/r");
    w.Notify(4, "a.jpg");
    w.Notify(5, "b.jpg");  // no OnRename: the pair is dropped
    Recorder r;
    r.Attach(w);
    w.Notify(5, "c.jpg");
    EXPECT_TRUE(r.log.empty());
}

// ---- Real changes ----

class DirWatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.MakeDir("tree");
        r.Attach(w);
        w.SetDirectory(root);
    }
    void Start() {
        w.SetEnabled(true);
        ASSERT_TRUE(w.Enabled());
        ASSERT_TRUE(w.WaitUntilWatching(5000));
    }
    bool WaitForLog(std::size_t lines) {
        return PumpUntil([&] { return r.log.size() >= lines; });
    }

    TempDir dir;
    std::string root;
    TFDirWatchXP w{nullptr};
    Recorder r;
};

TEST_F(DirWatchRun, ChangesArriveOnTheOwnersThreadInOrder) {
    std::filesystem::create_directories(root + "a");
    w.SetOptions(DirWatchOption(TDirWatchOption::dw_file_name) |
                 DirWatchOption(TDirWatchOption::dw_dir_name));
    Start();
    // Each step waits for its events, as a user's changes come one after the other.
    struct Step {
        std::function<void()> change;
        std::vector<std::string> events;
    };
    auto move = [](const std::string& a, const std::string& b) {
        ASSERT_EQ(std::rename(a.c_str(), b.c_str()), 0);
    };
    const Step steps[] = {
        {[&] { testing_support::WriteBytes(root + "a/p.jpg", "1"); }, {"add " + root + "a/p.jpg"}},
        {[&] { move(root + "a/p.jpg", root + "a/q.jpg"); },
         {"ren " + root + "a/p.jpg > " + root + "a/q.jpg"}},
        {[&] { std::filesystem::create_directories(root + "b/c"); },
         {"add " + root + "b", "add " + root + "b/c"}},
        {[&] { move(root + "a/q.jpg", root + "b/c/q.jpg"); },
         {"ren " + root + "a/q.jpg > " + root + "b/c/q.jpg"}},
        {[&] { move(root + "b", root + "d"); }, {"ren " + root + "b > " + root + "d"}},
        {[&] { testing_support::WriteBytes(root + "d/c/new.jpg", "2"); }, {"add " + root + "d/c/new.jpg"}},
        {[&] { ASSERT_EQ(::unlink((root + "d/c/new.jpg").c_str()), 0); }, {"del " + root + "d/c/new.jpg"}},
    };
    std::vector<std::string> expected;
    for (const auto& step : steps) {
        step.change();
        expected.insert(expected.end(), step.events.begin(), step.events.end());
        ASSERT_TRUE(WaitForLog(expected.size())) << ::testing::PrintToString(r.log);
    }
    EXPECT_EQ(r.log, expected);
    for (auto t : r.threads) EXPECT_EQ(t, QThread::currentThreadId());
}

TEST_F(DirWatchRun, FolderRenamedBeforeItsCreationWasReadStillReportsWhatItHolds) {
    std::filesystem::create_directories(root + "a");
    w.SetOptions(DirWatchOption(TDirWatchOption::dw_file_name) |
                 DirWatchOption(TDirWatchOption::dw_dir_name));
    Start();
    // All at once, faster than the worker reads: whatever it manages to watch in time, the end
    // state is told: the picture left "a" and what "d" holds was made after the watch began.
    testing_support::WriteBytes(root + "a/q.jpg", "1");
    std::filesystem::create_directories(root + "b/c");
    ASSERT_EQ(std::rename((root + "a/q.jpg").c_str(), (root + "b/c/q.jpg").c_str()), 0);
    ASSERT_EQ(std::rename((root + "b").c_str(), (root + "d").c_str()), 0);
    const std::string last = root + "d/c/q.jpg";
    const std::string folderRename = "ren " + root + "b > " + root + "d";
    ASSERT_TRUE(PumpUntil([&] { return std::find(r.log.begin(), r.log.end(), folderRename) != r.log.end(); }))
        << ::testing::PrintToString(r.log);
    w.DispatchQueuedChanges();  // what the worker found with the rename was queued with it
    const bool toldAsMove = std::find(r.log.begin(), r.log.end(),
                                      "ren " + root + "a/q.jpg > " + root + "b/c/q.jpg") != r.log.end();
    // The addition is told at the new place, or at the old one before the folder's rename that
    // carries it there.
    const auto at = [&](const std::string& line) { return std::find(r.log.begin(), r.log.end(), line); };
    const bool toldAsRemovalAndAddition =
        at("del " + root + "a/q.jpg") != r.log.end() &&
        (at("add " + last) != r.log.end() || at("add " + root + "b/c/q.jpg") < at(folderRename));
    EXPECT_TRUE(toldAsMove || toldAsRemovalAndAddition) << ::testing::PrintToString(r.log);
}

// A burst is raised in slices: the owner's loop gets its turn between them (a message posted after
// the whole burst was queued is handled before the burst's last rename), and nothing is lost or
// reordered.
TEST_F(DirWatchRun, ABurstIsRaisedInSlicesWithTheLoopsTurnBetweenThem) {
    constexpr int kCount = 400;
    for (int i = 0; i < kCount; ++i) testing_support::WriteBytes(root + std::to_string(i) + ".jpg", "1");
    Start();
    std::vector<std::string> expected;
    for (int i = 0; i < kCount; ++i) {
        const std::string a = root + std::to_string(i) + ".jpg", b = root + "r" + std::to_string(i) + ".jpg";
        ASSERT_EQ(std::rename(a.c_str(), b.c_str()), 0);
        expected.push_back("ren " + a + " > " + b);
    }
    // A slow handler: the burst takes far longer than one slice.
    w.OnRename = [this](TObject*, const std::string& a, const std::string& b) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        r.log.push_back("ren " + a + " > " + b);
    };
    // The worker queues the whole burst while the loop does not run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (w.QueuedChanges() < 2 * static_cast<std::size_t>(kCount) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(w.QueuedChanges(), 2 * static_cast<std::size_t>(kCount));
    std::size_t handledBefore = 0;
    bool posted = false;
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
            posted = true;
            handledBefore = r.log.size();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(WaitForLog(kCount)) << r.log.size();
    ASSERT_TRUE(posted);
    EXPECT_LT(handledBefore, static_cast<std::size_t>(kCount));
    EXPECT_EQ(r.log, expected);
    EXPECT_EQ(w.QueuedChanges(), 0u);
}

TEST_F(DirWatchRun, OptionsAndSubTreeRestartWhileEnabled) {
    Start();
    EXPECT_EQ(r.changes, 2);  // SetDirectory, SetEnabled
    w.SetWatchSubTree(false);
    EXPECT_TRUE(w.Enabled());
    EXPECT_EQ(r.changes, 3);
    std::filesystem::create_directories(root + "sub");
    ASSERT_TRUE(w.WaitUntilWatching(5000));
    testing_support::WriteBytes(root + "sub/deep.jpg", "1");  // below the root: not watched now
    testing_support::WriteBytes(root + "top.jpg", "1");
    ASSERT_TRUE(WaitForLog(2)) << ::testing::PrintToString(r.log);
    EXPECT_EQ(r.log[0], "add " + root + "sub");
    EXPECT_EQ(r.log[1], "add " + root + "top.jpg");
    w.SetEnabled(false);
    EXPECT_FALSE(w.Enabled());
    EXPECT_EQ(r.changes, 4);
}

TEST_F(DirWatchRun, QueuedChangeKeepsItsFolderAcrossARestart) {
    Start();
    testing_support::WriteBytes(root + "x.jpg", "1");
    // Time for the worker to queue it; nothing is dispatched meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string other = dir.MakeDir("other");
    w.SetDirectory(other);
    w.DispatchQueuedChanges();
    ASSERT_TRUE(WaitForLog(1));
    EXPECT_EQ(r.log[0], "add " + root + "x.jpg");
}

TEST_F(DirWatchRun, MissingFolderRaisesAndStaysDisabled) {
    const std::string missing = root + "missing/";
    w.SetDirectory(missing);
    try {
        w.SetEnabled(true);
        FAIL() << "no error raised";
    } catch (const EDirWatchError& e) {
        EXPECT_EQ(e.Message,
                  "Could not open directory \"" + missing + "\"\r\nError code: " + std::to_string(ENOENT));
    }
    EXPECT_FALSE(w.Enabled());
}

TEST_F(DirWatchRun, RefusedWatchIsAWatchErrorWithTheOwnersNumber) {
    std::filesystem::create_directories(root + "a/b");
    InotifyCalls calls = InotifyCalls::System();
    auto realAdd = calls.addWatch;
    calls.addWatch = [realAdd, refused = root + "a/b/"](int fd, const std::string& path, std::uint32_t mask) {
        if (path == refused) {
            errno = ENOSPC;
            return -1;
        }
        return realAdd(fd, path, mask);
    };
    w.SetInotifyCalls(calls);
    w.SetDriveNum(7);
    w.SetEnabled(true);
    EXPECT_FALSE(w.WaitUntilWatching(5000));
    ASSERT_TRUE(PumpUntil([&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].first, 7);
    EXPECT_NE(r.errors[0].second.find("fs.inotify.max_user_watches"), std::string::npos)
        << r.errors[0].second;
    // The failed worker reads no more; disabling frees it.
    testing_support::WriteBytes(root + "late.jpg", "1");
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.log.empty());
    w.SetEnabled(false);
    EXPECT_FALSE(w.Enabled());
}

}  // namespace
}  // namespace monitor
