// inotify_tree_test.cpp — the tree watch over the real kernel in temporary trees (the kernel queues
// an event inside the call that makes it, so each test reads what its own changes queued), and over
// injected calls for the faults: a full queue, a refused watch, a folder on another mount.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "monitor/watch/dir_watch.h"
#include "monitor/watch/inotify_tree.h"
#include "tests/harness/fixtures.h"

namespace monitor {
namespace {

using testing_support::TempDir;
using Changes = std::vector<DirChange>;

constexpr std::uint32_t kNamesOnly = kFilterFileName | kFilterDirName;

void Mkdir(const std::string& path) {
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path << ": " << std::strerror(errno);
}
void Touch(const std::string& path) {
    testing_support::WriteBytes(path, "x");
}
void Move(const std::string& from, const std::string& to) {
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0)
        << from << " -> " << to << ": " << std::strerror(errno);
}

class TreeTest : public ::testing::Test {
protected:
    // The watched root is a folder of its own, so a sibling can stand for "outside the tree".
    void SetUp() override {
        root = dir.MakeDir("root");
        outside = dir.MakeDir("outside");
    }

    std::unique_ptr<InotifyTree> Watch(std::uint32_t filter = kNamesOnly,
                                       std::vector<std::string> unwatched = {},
                                       InotifyCalls calls = InotifyCalls::System()) {
        auto tree = std::make_unique<InotifyTree>(TreeWatchSettings{root, true, filter, std::move(unwatched)},
                                                  std::move(calls));
        EXPECT_FALSE(tree->OpenRoot());
        EXPECT_FALSE(tree->WatchTree());
        return tree;
    }

    static Changes Read(InotifyTree& tree) {
        Changes out;
        EXPECT_FALSE(tree.ReadChanges(out, 0));
        return out;
    }

    TempDir dir;
    std::string root, outside;
};

TEST_F(TreeTest, FileCreateDeleteAndRenames) {
    Mkdir(root + "a");
    Mkdir(root + "b");
    auto tree = Watch();
    Touch(root + "a/one.jpg");
    Move(root + "a/one.jpg", root + "a/two.jpg");
    Move(root + "a/two.jpg", root + "b/two.jpg");  // to another folder of the tree: still one rename
    ASSERT_EQ(::unlink((root + "b/two.jpg").c_str()), 0);
    EXPECT_EQ(Read(*tree), (Changes{{1, "a/one.jpg"},
                                    {4, "a/one.jpg"},
                                    {5, "a/two.jpg"},
                                    {4, "a/two.jpg"},
                                    {5, "b/two.jpg"},
                                    {2, "b/two.jpg"}}));
}

TEST_F(TreeTest, LoneHalvesOfMovesAreRemovalsAndAdditions) {
    auto tree = Watch();
    Touch(outside + "in.jpg");
    Touch(root + "out.jpg");
    Move(outside + "in.jpg", root + "in.jpg");
    Move(root + "out.jpg", outside + "out.jpg");
    const Changes changes = Read(*tree);
    EXPECT_EQ(changes, (Changes{{1, "out.jpg"}, {1, "in.jpg"}, {2, "out.jpg"}}));
    EXPECT_FALSE(tree->HoldsMove());
}

TEST_F(TreeTest, FolderWithContentsMovedInAndOut) {
    auto tree = Watch();
    // Moved in: one addition of the folder; its contents came with it and get watches.
    Mkdir(outside + "album");
    Mkdir(outside + "album/day1");
    Touch(outside + "album/day1/p.jpg");
    Move(outside + "album", root + "album");
    EXPECT_EQ(Read(*tree), (Changes{{1, "album"}}));
    EXPECT_TRUE(tree->IsWatched("album/"));
    EXPECT_TRUE(tree->IsWatched("album/day1/"));
    Touch(root + "album/day1/q.jpg");
    EXPECT_EQ(Read(*tree), (Changes{{1, "album/day1/q.jpg"}}));

    // Moved out: one removal; its watches go with it, so its later changes are not ours.
    Move(root + "album", outside + "gone");
    EXPECT_EQ(Read(*tree), (Changes{{2, "album"}}));
    EXPECT_FALSE(tree->IsWatched("album/"));
    EXPECT_FALSE(tree->IsWatched("album/day1/"));
    Touch(outside + "gone/day1/r.jpg");
    EXPECT_EQ(Read(*tree), Changes{});
    EXPECT_EQ(tree->WatchCount(), 1u);
}

TEST_F(TreeTest, MkdirWithAFileDeepInsideIsReportedOnceEach) {
    auto tree = Watch();
    // Made all at once, before the watcher reads a single event: the listing of each new folder
    // finds what the events of the not yet watched folders cannot tell.
    std::filesystem::create_directories(root + "a/b/c");
    Touch(root + "a/b/c/deep.jpg");
    Touch(root + "a/top.jpg");
    Changes changes = Read(*tree);
    std::sort(changes.begin(), changes.end(),
              [](const DirChange& x, const DirChange& y) { return x.name < y.name; });
    EXPECT_EQ(changes,
              (Changes{{1, "a"}, {1, "a/b"}, {1, "a/b/c"}, {1, "a/b/c/deep.jpg"}, {1, "a/top.jpg"}}));
    EXPECT_TRUE(tree->IsWatched("a/b/c/"));
    Touch(root + "a/b/c/later.jpg");
    EXPECT_EQ(Read(*tree), (Changes{{1, "a/b/c/later.jpg"}}));
}

TEST_F(TreeTest, RenamedFolderReportsNewPathsBelowIt) {
    std::filesystem::create_directories(root + "old/inner");
    auto tree = Watch();
    Move(root + "old", root + "new");
    EXPECT_EQ(Read(*tree), (Changes{{4, "old"}, {5, "new"}}));
    Touch(root + "new/inner/file.jpg");
    Mkdir(root + "new/inner/more");
    EXPECT_EQ(Read(*tree), (Changes{{1, "new/inner/file.jpg"}, {1, "new/inner/more"}}));
    EXPECT_EQ(tree->WatchedFolders(),
              (std::vector<std::string>{"", "new/", "new/inner/", "new/inner/more/"}));
}

TEST_F(TreeTest, FiltersChooseFilesFoldersAndModifications) {
    Mkdir(root + "sub");
    struct Case {
        const char* what;
        std::uint32_t filter;
        Changes expected;
    };
    const Case cases[] = {
        {"file names", kFilterFileName, {{1, "f.jpg"}}},
        {"folder names", kFilterDirName, {{1, "made"}}},
        {"write date", kFilterFileName | kFilterLastWrite, {{1, "f.jpg"}, {3, "f.jpg"}}},
        {"attributes", kFilterCreation, {{3, "f.jpg"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root + "made");
        std::filesystem::remove(root + "f.jpg");
        auto tree = Watch(c.filter);
        Touch(root + "f.jpg");  // create, write, close
        Mkdir(root + "made");
        if (c.filter & kFilterCreation) {
            Read(*tree);
            ASSERT_EQ(::chmod((root + "f.jpg").c_str(), 0600), 0);
            EXPECT_EQ(Read(*tree), c.expected);
        } else {
            EXPECT_EQ(Read(*tree), c.expected);
        }
    }
}

TEST_F(TreeTest, UnwatchedFoldersGetNoWatches) {
    std::filesystem::create_directories(root + ".local/share/Trash/files");
    std::filesystem::create_directories(root + "photos");
    auto tree = Watch(kNamesOnly, {root + ".local/share/Trash"});
    EXPECT_TRUE(tree->IsWatched("photos/"));
    EXPECT_TRUE(tree->IsWatched(".local/share/"));
    EXPECT_FALSE(tree->IsWatched(".local/share/Trash/"));
    EXPECT_FALSE(tree->IsWatched(".local/share/Trash/files/"));
    // A photo thrown away leaves the watched part of the tree: a removal.
    Touch(root + "photos/p.jpg");
    Read(*tree);
    Move(root + "photos/p.jpg", root + ".local/share/Trash/files/p.jpg");
    EXPECT_EQ(Read(*tree), (Changes{{2, "photos/p.jpg"}}));
}

TEST_F(TreeTest, TreeDoesNotCrossIntoAnotherMount) {
    std::filesystem::create_directories(root + "stick/DCIM");
    std::filesystem::create_directories(root + "home/pics");
    InotifyCalls calls = InotifyCalls::System();
    const std::string stick = root + "stick";
    calls.mountTable = [stick] {
        os::MountEntry m;
        m.mountPoint = stick;
        m.fsType = "vfat";
        return std::vector<os::MountEntry>{m};
    };
    auto tree = Watch(kNamesOnly, {}, calls);
    EXPECT_TRUE(tree->IsWatched("home/pics/"));
    EXPECT_FALSE(tree->IsWatched("stick/"));
    EXPECT_FALSE(tree->IsWatched("stick/DCIM/"));
}

// ---- Faults through injected calls ----

std::vector<std::uint8_t> EventBytes(int wd, std::uint32_t mask, std::uint32_t cookie,
                                     const std::string& name) {
    const std::size_t len = name.empty() ? 0 : (name.size() + 1 + 15) / 16 * 16;
    std::vector<std::uint8_t> bytes(sizeof(inotify_event) + len, 0);
    inotify_event ev{};
    ev.wd = wd;
    ev.mask = mask;
    ev.cookie = cookie;
    ev.len = static_cast<std::uint32_t>(len);
    std::memcpy(bytes.data(), &ev, sizeof ev);
    std::memcpy(bytes.data() + sizeof ev, name.data(), name.size());
    return bytes;
}

TEST_F(TreeTest, FullQueueIsReportedAndTheWatchesAreCheckedAgain) {
    Mkdir(root + "kept");
    Mkdir(root + "goes");
    auto tree = Watch();
    // While the queue is full the kernel drops events: a folder made and one renamed meanwhile.
    Mkdir(root + "made");
    Move(root + "goes", root + "went");
    char lost[65536];
    while (::read(tree->Fd(), lost, sizeof lost) > 0) {
    }
    const auto overflow = EventBytes(-1, IN_Q_OVERFLOW, 0, "");
    Changes out;
    EXPECT_FALSE(tree->TakeEvents(overflow.data(), overflow.size(), out));
    EXPECT_EQ(out, (Changes{{kActionChangesLost, ""}}));
    EXPECT_EQ(tree->WatchedFolders(), (std::vector<std::string>{"", "kept/", "made/", "went/"}));
}

TEST_F(TreeTest, ZeroByteReadCountsAsLostChanges) {
    InotifyCalls calls = InotifyCalls::System();
    bool first = true;
    auto realRead = calls.read;
    calls.read = [&](int fd, void* buffer, std::size_t size) -> long {
        if (first) {
            first = false;
            return 0;
        }
        return realRead(fd, buffer, size);
    };
    auto tree = Watch(kNamesOnly, {}, calls);
    Changes out;
    EXPECT_FALSE(tree->ReadChanges(out, 0));
    EXPECT_EQ(out, (Changes{{kActionChangesLost, ""}}));
}

// A read can come between the two halves the kernel queues for a rename, again and again in a
// burst: every such rename waits for its second half, not only the first of the read.
TEST_F(TreeTest, EveryRenameCutByAReadWaitsForItsSecondHalf) {
    InotifyCalls calls = InotifyCalls::System();
    std::vector<std::vector<std::uint8_t>> reads;
    for (std::uint32_t cookie : {7u, 8u, 9u}) {
        const std::string n = std::to_string(cookie);
        reads.push_back(EventBytes(1, IN_MOVED_FROM, cookie, n + ".jpg"));
        reads.push_back(EventBytes(1, IN_MOVED_TO, cookie, "r" + n + ".jpg"));
    }
    std::size_t next = 0;
    bool queued = false;  // a half is waiting to be read
    calls.read = [&](int, void* buffer, std::size_t) -> long {
        if (!queued || next == reads.size()) {
            errno = EAGAIN;
            return -1;
        }
        std::memcpy(buffer, reads[next].data(), reads[next].size());
        const long size = static_cast<long>(reads[next++].size());
        queued = next % 2 == 0;  // the next rename's first half is there at once, a second half later
        return size;
    };
    calls.waitReadable = [&](int, int) { return (queued = next < reads.size()) ? 1 : 0; };
    auto tree = Watch(kNamesOnly, {}, calls);
    queued = true;
    Changes out;
    EXPECT_FALSE(tree->ReadChanges(out, 10));
    EXPECT_EQ(
        out,
        (Changes{{4, "7.jpg"}, {5, "r7.jpg"}, {4, "8.jpg"}, {5, "r8.jpg"}, {4, "9.jpg"}, {5, "r9.jpg"}}));
}

TEST_F(TreeTest, RecordPastTheEndOfTheBufferEndsTheWalk) {
    auto tree = Watch();
    auto bytes = EventBytes(1, IN_CREATE, 0, "a.jpg");
    auto second = EventBytes(1, IN_CREATE, 0, "b.jpg");
    bytes.insert(bytes.end(), second.begin(), second.end() - 4);  // the second record is cut short
    Changes out;
    EXPECT_FALSE(tree->TakeEvents(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out, (Changes{{1, "a.jpg"}}));
}

TEST_F(TreeTest, WatchRefusedBySystemLimitIsAFault) {
    std::filesystem::create_directories(root + "a/b");
    InotifyCalls calls = InotifyCalls::System();
    auto realAdd = calls.addWatch;
    const std::string refused = root + "a/b/";
    calls.addWatch = [&](int fd, const std::string& path, std::uint32_t mask) {
        if (path == refused) {
            errno = ENOSPC;
            return -1;
        }
        return realAdd(fd, path, mask);
    };
    InotifyTree tree(TreeWatchSettings{root, true, kNamesOnly, {}}, calls);
    ASSERT_FALSE(tree.OpenRoot());
    const WatchFault fault = tree.WatchTree();
    EXPECT_EQ(fault.kind, WatchFault::FolderWatch);
    EXPECT_EQ(fault.error, ENOSPC);
    EXPECT_EQ(fault.path, refused);
    const std::string text = DirWatchFaultText(fault);
    EXPECT_EQ(text.rfind("Could not open directory \"" + refused + "\"\r\nError code: 28", 0), 0u) << text;
    EXPECT_NE(text.find("fs.inotify.max_user_watches"), std::string::npos) << text;
}

TEST_F(TreeTest, RootGoingAwayEndsTheWatch) {
    auto tree = Watch();
    std::filesystem::remove_all(root);
    Changes out;
    const WatchFault fault = tree->ReadChanges(out, 0);
    EXPECT_EQ(fault.kind, WatchFault::RootGone);
    EXPECT_EQ(DirWatchFaultText(fault).rfind("ReadDirectoryChanges call failed. on " + root + "  ", 0), 0u);
}

}  // namespace
}  // namespace monitor
