// real_moves_test.cpp — real renames and moves in temporary trees, seen by the real inotify
// watchers, paired, flushed into a rename journal and broadcast to a listener on viewer.sock.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/base/change_entries.h"
#include "core/base/program_globals.h"
#include "core/base/start_values.h"
#include "core/desktop/shared_requests.h"
#include "duplicates/exclusions/search_exclusions.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/monitor_protocol.h"
#include "monitor/pairing/dir_watch_adapter.h"
#include "monitor/pairing/drive_watchers.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/forms/messages.h"
#include "tests/harness/fixtures.h"

namespace fs = std::filesystem;

namespace monitor {
namespace {

using testing_support::TempDir;

std::uint64_t DeviceOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
}

void Write(const std::string& path, const std::string& text = "picture") {
    fs::create_directories(fs::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

void Move(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {  // another file system: copy with the times kept, then delete, as mv does
        fs::copy(from, to, fs::copy_options::recursive);
        if (fs::is_regular_file(from)) {
            fs::last_write_time(to, fs::last_write_time(from));
        } else {
            for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
                 ++it)
                if (it->is_regular_file())
                    fs::last_write_time(fs::path(to) / fs::relative(it->path(), from), it->last_write_time());
        }
        fs::remove_all(from);
    }
}

class RealMoves : public ::testing::Test {
protected:
    void SetUp() override {
        core::SupportedImageExtensions = "*.JPG;*.PNG;";  // as the program's start-up lists them
        home = os::WithSlash(dir.MakeDir("home"));
        duplicates::PrepareFolderList(excluded);
        duplicates::AddFolderEntry(excluded, home + "Trash/", duplicates::kFolderWithSubFolders);
        duplicates::PrepareFolderList(included);
        journals = std::make_unique<journal::RenameJournals>(dir.MakeDir("journal"));
        PairingServices p;
        p.now = [] { return Now(); };
        p.isFolderExcluded = [this](const std::string& folder) {
            return duplicates::IsFolderIncluded(folder, excluded, included, firstCache, secondCache);
        };
        p.isWatchedFile = IsWatchedFileName;
        p.writeJournal = [this](const std::vector<std::string>& lines) {
            return journals->AppendLines(lines, false) == journal::JournalStatus::Done;
        };
        p.broadcast = [] {
            PostToAllInstances(RegisterWindowMessage(core::kBroadCastRenameMessageName), 0, 0);
        };
        pairing = std::make_unique<TRenamePairing>(p);
        DriveWatcherServices d;
        d.makeWatcher = MakeDirWatcher;
        d.deviceOf = DeviceOf;
        drives = std::make_unique<TDriveWatchers>(*pairing, d);
    }
    void TearDown() override {
        drives.reset();
        core::SupportedImageExtensions.clear();
        std::error_code ec;
        if (!other.empty()) fs::remove_all(other, ec);
    }
    void Watch(const std::vector<std::string>& roots) {
        drives->Init(roots);
        // What the trees hold, as the monitor's start reads it.
        for (const auto& root : roots) pairing->Remember(ScanFileFacts(root, IsWatchedFileName, {}));
        ASSERT_EQ(drives->WatchedRoots().size(), roots.size());
        ASSERT_TRUE(drives->WaitUntilWatching(5000));
    }
    // Lets the watchers' changes arrive until `done` holds (or five seconds pass).
    template <class F>
    bool Until(F done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            drives->DispatchQueued();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Waits a little for changes that should not come.
    void Settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            drives->DispatchQueued();
        }
    }
    std::string Memo() const {
        std::string text;
        for (const auto& line : pairing->Memo()) text += line + "\n";
        return text;
    }
    std::vector<std::string> Journal() {
        std::vector<std::string> lines;
        journals->Renames().Read(lines, false);
        return lines;
    }

    // A folder on another file system than home, in other; false where /dev/shm is none.
    bool MakeOther() {
        const std::string shm = "/dev/shm";
        if (!fs::is_directory(shm) || DeviceOf(shm) == DeviceOf(home)) return false;
        char pattern[] = "/dev/shm/tolvaro-moves-XXXXXX";
        if (!::mkdtemp(pattern)) {
            ADD_FAILURE() << "no folder could be made in /dev/shm";
            return false;
        }
        other = os::WithSlash(pattern);
        return true;
    }

    TempDir dir;
    std::string home, other;
    TStringList excluded, included;
    duplicates::TFolderListCache firstCache, secondCache;
    std::unique_ptr<journal::RenameJournals> journals;
    std::unique_ptr<TRenamePairing> pairing;
    std::unique_ptr<TDriveWatchers> drives;
};

TEST_F(RealMoves, RenamesAndMovesInOneTreeArePairedAndFlushedInOrder) {
    Write(home + "p/a.jpg");
    Write(home + "p/c.JPG");
    Write(home + "p/notes.txt", "text");
    Write(home + "Trip/x.jpg");
    Write(home + "Trip/y.jpg");
    Write(home + "Trash/files/t.jpg");
    fs::create_directories(home + "p/sub");
    Watch({home});

    Move(home + "p/a.jpg", home + "p/b.jpg");                      // a rename in a folder
    Move(home + "p/c.JPG", home + "p/sub/c.JPG");                  // into a sub-folder
    Move(home + "p/notes.txt", home + "p/notes-old.txt");          // a text file: ignored
    Move(home + "Trash/files/t.jpg", home + "Trash/files/u.jpg");  // both folders excluded: ignored
    ASSERT_TRUE(Until([&] { return pairing->Pairs().size() >= 2; })) << Memo();
    // The folder watcher has its own thread: its rename is made once the file renames are in.
    Move(home + "Trip", home + "Trip 2008");  // a folder of pictures: one folder pair, no file pairs
    ASSERT_TRUE(Until([&] { return pairing->Pairs().size() >= 3; })) << Memo();
    Settle();
    const std::vector<RenamePair> expected = {
        {home + "p/a.jpg", home + "p/b.jpg", WatchKind::File},
        {home + "p/c.JPG", home + "p/sub/c.JPG", WatchKind::File},
        {home + "Trip/", home + "Trip 2008/", WatchKind::Folder},
    };
    EXPECT_EQ(pairing->Pairs(), expected);

    // All within a second: one flush writes them, file lines and the folder line in event order.
    core::SharedRequestListener viewer(core::kViewerBlockName);
    ASSERT_TRUE(viewer.Listen());
    std::vector<UINT> heard;
    viewer.OnMessage = [&](UINT msg, WPARAM, LPARAM) { heard.push_back(msg); };
    ASSERT_TRUE(pairing->FlushData());
    std::string a, b, c;
    core::MakeChangeEntry(home + "p/a.jpg", home + "p/b.jpg", 0, a);
    core::MakeChangeEntry(home + "p/c.JPG", home + "p/sub/c.JPG", 0, b);
    core::MakeChangeEntry(home + "Trip/", home + "Trip 2008/", 0, c);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"FILE:" + a, "FILE:" + b, "FOLDER:" + c}));
    for (int i = 0; i < 50 && heard.empty(); ++i) viewer.Poll(20);
    EXPECT_EQ(heard, (std::vector<UINT>{RegisterWindowMessage(core::kBroadCastRenameMessageName)}));
}

TEST_F(RealMoves, ADeletedAndRecreatedPictureIsNoMove) {
    Write(home + "p/a.jpg", "first");
    Watch({home});
    fs::remove(home + "p/a.jpg");
    ASSERT_TRUE(Until([&] { return !pairing->Removals().empty(); }));
    Write(home + "p/a.jpg", "second");
    ASSERT_TRUE(Until([&] { return !pairing->Additions().empty(); }));
    Settle();
    EXPECT_TRUE(pairing->Pairs().empty());
    EXPECT_TRUE(pairing->Removals().empty());
    ASSERT_EQ(pairing->Additions().size(), 1u);
    EXPECT_EQ(pairing->Additions()[0].path, home + "p/a.jpg");
    // Deleted here, another of the same name saved elsewhere on the same file system: no move.
    fs::remove(home + "p/a.jpg");
    ASSERT_TRUE(Until([&] { return !pairing->Removals().empty(); }));
    Write(home + "q/a.jpg", "unrelated");
    ASSERT_TRUE(Until([&] { return pairing->Additions().size() == 2; }));
    Settle();
    EXPECT_TRUE(pairing->Pairs().empty());
}

TEST_F(RealMoves, APictureMovedBetweenFileSystemsIsPairedWhicheverEventComesFirst) {
    if (!MakeOther())
        GTEST_SKIP()
            << "the temporary folder and /dev/shm are one file system here (or there is no /dev/shm)";
    Write(home + "p/a.jpg");
    Write(other + "card/b.jpg");
    Watch({home, other});

    Move(home + "p/a.jpg", other + "card/a.jpg");  // the removal may come after the addition
    ASSERT_TRUE(Until([&] { return pairing->Pairs().size() == 1; }));
    Move(other + "card/b.jpg", home + "p/b.jpg");
    ASSERT_TRUE(Until([&] { return pairing->Pairs().size() == 2; }));
    Settle();
    EXPECT_EQ(pairing->Pairs(),
              (std::vector<RenamePair>{{home + "p/a.jpg", other + "card/a.jpg", WatchKind::File},
                                       {other + "card/b.jpg", home + "p/b.jpg", WatchKind::File}}));
    // (A write that reaches the copy after the pairing is offered again as an addition.)
    EXPECT_TRUE(pairing->Removals().empty());
}

TEST_F(RealMoves, AnotherPhotoOfTheSameNameOnAnotherFileSystemIsNoMove) {
    if (!MakeOther())
        GTEST_SKIP()
            << "the temporary folder and /dev/shm are one file system here (or there is no /dev/shm)";
    Write(home + "p/IMG_0001.JPG", "a deleted photo");
    Watch({home, other});
    fs::remove(home + "p/IMG_0001.JPG");
    Write(other + "card/DCIM/IMG_0001.JPG", "a new photo from the card");
    ASSERT_TRUE(Until([&] { return !pairing->Removals().empty() && !pairing->Additions().empty(); }));
    Settle();
    EXPECT_TRUE(pairing->Pairs().empty());
}

}  // namespace
}  // namespace monitor
