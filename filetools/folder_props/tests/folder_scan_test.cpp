// folder_scan_test.cpp — the folder popup's scan of temporary folders: counts and sizes, hidden
// names, a shortcut to a picture elsewhere, the partial result of a large folder, a drive that is
// not ready and a server path; and the worker's hand-over and messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "core/base/program_globals.h"
#include "filetools/folder_props/folder_scan.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

struct FolderScan : ::testing::Test {
    testing_support::TempDir dir;
    std::atomic<bool> stop{false};
    void SetUp() override { core::SupportedImageExtensions = "*.JPG;*.PNG;*.GIF;*.MOV;*.AVI;"; }
    void TearDown() override { core::SupportedImageExtensions.clear(); }
    TFolderScanResult Scan(const std::string& path, const TFolderScanHooks& hooks = {}) {
        TFolderScanResult r;
        ScanFolder(path, stop, hooks, r);
        return r;
    }
};

TEST_F(FolderScan, CountsFoldersFilesPicturesAndMoviesWithSizes) {
    dir.Write("f/b.JPG", std::string(100, 'x'));
    dir.Write("f/a.png", std::string(50, 'x'));
    dir.Write("f/clip.mov", std::string(1000, 'x'));
    dir.Write("f/notes.txt", std::string(7, 'x'));
    dir.Write("f/.hidden.jpg", std::string(9, 'x'));
    dir.Write("f/sub/inner.jpg", "x");
    dir.Write("f/.hiddensub/inner.jpg", "x");
    const auto r = Scan(dir / "f/");
    EXPECT_EQ(r.counts, (TFolderCounts{.folders = 1,
                                       .files = 4,
                                       .pictures = 2,
                                       .movies = 1,
                                       .totalSize = 1157,
                                       .pictureSize = 150,
                                       .movieSize = 1000}));
    EXPECT_EQ(r.files, (std::vector<std::string>{dir / "f/a.png", dir / "f/b.JPG", dir / "f/clip.mov"}));
}

TEST_F(FolderScan, ShortcutCountsWithItsOwnSizeAndListsItsTarget) {
    const std::string target = dir.Write("elsewhere/photo.jpg", std::string(5000, 'x'));
    dir.MakeDir("f");
    ASSERT_EQ(symlink(target.c_str(), (dir / "f/Photo.LNK").c_str()), 0);
    const auto r = Scan(dir / "f/");
    EXPECT_EQ(r.counts.files, 1);
    EXPECT_EQ(r.counts.pictures, 1);
    EXPECT_EQ(r.counts.pictureSize, target.size());  // the link's own size: its target text
    EXPECT_EQ(r.files, std::vector<std::string>{target});
}

TEST_F(FolderScan, LargeFolderHandsOverOnePartialList) {
    dir.MakeDir("big");
    for (int i = 0; i < 2500; ++i) dir.Write("big/p" + std::to_string(i) + ".jpg", "");
    int partials = 0;
    std::size_t partialSize = 0;
    TFolderScanHooks hooks;
    hooks.onPartial = [&](const TFolderScanResult& p) {
        ++partials;
        partialSize = p.files.size();
        EXPECT_EQ(p.counts.pictures, static_cast<int>(p.files.size()));
    };
    const auto r = Scan(dir / "big/", hooks);
    EXPECT_EQ(partials, 1);
    // "." and ".." count as entries: the partial list comes after the 2,000th entry.
    EXPECT_GE(partialSize, 1998u);
    EXPECT_LE(partialSize, 2000u);
    EXPECT_EQ(r.counts.pictures, 2500);
    EXPECT_EQ(r.files.size(), 2500u);
    EXPECT_TRUE(std::is_sorted(r.files.begin(), r.files.end()));
}

TEST_F(FolderScan, NotReadyDriveGivesZeroCounts) {
    dir.Write("f/a.jpg", "x");
    TFolderScanHooks hooks;
    hooks.isDriveNotReady = [](const std::string&) { return true; };
    const auto r = Scan(dir / "f/", hooks);
    EXPECT_EQ(r.counts, TFolderCounts{});
    EXPECT_TRUE(r.files.empty());
}

TEST_F(FolderScan, ServerPathCountsItsSharesAndNoFiles) {
    std::string asked;
    TFolderScanHooks hooks;
    hooks.countServerShares = [&](const std::string& server, const std::function<bool()>&) {
        asked = server;
        return 3;
    };
    const auto r = Scan("//nas-for-test/", hooks);
    EXPECT_EQ(asked, "//nas-for-test");
    EXPECT_EQ(r.counts.folders, 3);
    EXPECT_EQ(r.counts.files, 0);
    EXPECT_TRUE(IsNetworkPath("\\\\nas"));
    EXPECT_FALSE(IsNetworkPath("//"));
    EXPECT_FALSE(IsNetworkPath("/home/"));
}

TEST_F(FolderScan, MissingFolderEndsQuietly) {
    const auto r = Scan(dir / "missing/");
    EXPECT_EQ(r.counts, TFolderCounts{});
}

// The worker posts the partial and the final message, and the popup's side reads the hand-over
// while the worker goes on (run under ThreadSanitizer to check the hand-over).
TEST_F(FolderScan, WorkerHandsOverCopiesAndPostsItsMessages) {
    dir.MakeDir("big");
    for (int i = 0; i < 2300; ++i) dir.Write("big/m" + std::to_string(i) + (i % 2 ? ".avi" : ".gif"), "ab");
    std::mutex m;
    std::vector<unsigned> messages;
    std::vector<TFolderScanResult> taken;
    std::unique_ptr<TThreadFolder> worker;
    {
        std::lock_guard lock(m);
        worker = std::make_unique<TThreadFolder>(dir / "big/", [&](unsigned msg) {
            std::lock_guard lock2(m);
            messages.push_back(msg);
        });
    }
    for (int i = 0; i < 500 && !worker->Finished(); ++i) {
        taken.push_back(worker->TakeResult());  // reads while the worker may hand over
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker->WaitFor();
    EXPECT_TRUE(worker->Terminated());
    const auto final = worker->TakeResult();
    std::lock_guard lock(m);
    EXPECT_EQ(messages, (std::vector<unsigned>{kFolderScanPartial, kFolderScanDone}));
    EXPECT_EQ(final.counts.pictures, 1150);
    EXPECT_EQ(final.counts.movies, 1150);
    EXPECT_EQ(final.counts.totalSize, 4600u);
    for (const auto& t : taken)
        EXPECT_EQ(t.counts.pictures + t.counts.movies, static_cast<int>(t.files.size()));
}

TEST_F(FolderScan, TerminatedWorkerPostsNoDoneMessage) {
    dir.Write("f/p.jpg", "");
    std::atomic<bool> release{false};
    std::atomic<int> posted{0};
    TFolderScanHooks hooks;
    // The drive test holds the worker until it was told to stop.
    hooks.isDriveNotReady = [&](const std::string&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    {
        TThreadFolder worker(
            dir / "f/", [&](unsigned) { ++posted; }, hooks);
        worker.Terminate();
        release = true;
    }  // the destructor waits
    EXPECT_EQ(posted, 0);
}

}  // namespace
