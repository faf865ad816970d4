// monitor_road_process_test.cpp — the rename road from end to end with real processes: notes
// records written with the database engine, a real `zarnell /MONITOR` under a home folder of its
// own (outside the temporary folders), photos and folders renamed and moved with rename(2) and,
// where the machine lets a test mount a second file system in a namespace of its own, moved to
// it as mv does; then the monitor is stopped and the database read back.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "core/base/shared_requests.h"
#include "core/desktop/shared_requests.h"
#include "core/files/edit_kinds.h"
#include "core/settings/settings_store.h"
#include "database/engine/notes_database.h"
#include "database/engine/notes_record.h"
#include "database/engine/shared_notes_database.h"
#include "mainwindow/app/tests/shared_notes_records.h"
#include "monitor/monitor_protocol.h"
#include "monitor/monitor_settings.h"
#include "platform/os/file_queries.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/modal_runner.h"

#ifndef ZARNELL_PROGRAM
#define ZARNELL_PROGRAM "zarnell"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInNamespace = "K7_ROAD_TEST_IN_NAMESPACE";

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// As mv does across file systems: a copy with its time kept, then the original deleted.
void MoveAcross(const std::string& from, const std::string& to) {
    fs::copy_file(from, to);
    fs::last_write_time(to, fs::last_write_time(from));
    fs::remove(from);
}

core::InstanceWindow MonitorWindow() {
    return core::InstanceWindow{core::SharedSocketPath(core::kMonitorWindowClass)};
}

std::string JournalFolder() {
    return os::WithSlash(os::DataHome()) + "Brontel/RenamedList/";
}

class MonitorRoad : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The temporary folders are never watched: this home lies beside the test program.
        const std::string base = os::ProgramFolder() + "road-home-XXXXXX";
        std::vector<char> pattern(base.begin(), base.end());
        pattern.push_back('\0');
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = os::WithSlash(pattern.data());
        // The database engine alone, at the path the program works out: the program's wiring is
        // left to the tests that share one start of the main window.
        core::InitDatabasePath();
        database::ApplyNotesDatabasePath();
    }
    void TearDown() override {
        database::CloseSharedNotesDatabase();
        if (!second.empty()) ::umount2(second.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    void Record(const std::string& path, const std::string& notes) {
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        std::string errorText;
        EXPECT_EQ(WriteSharedNotes(path, notes, errorText), 0) << errorText;
        database::ReleaseNotesDatabase(use);
    }
    std::string Notes(const std::string& path) {
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        std::uint16_t result = 0;
        const database::TNotesRecord record = ReadSharedRecord(path, result);
        database::ReleaseNotesDatabase(use);
        return result == 0 ? record.Notes() : "(none)";
    }
    // A photo with its notes record.
    std::string Photo(const std::string& path, const std::string& notes) {
        Write(path, "photo " + notes);
        Record(path, notes);
        return path;
    }
    // A second file system inside this test's own mount namespace (see RunInNamespace).
    bool MountSecond() {
        if (!std::getenv(kInNamespace)) return false;
        const std::string layers = home + ".layers/";
        for (const char* d : {"lower", "upper", "work"}) fs::create_directories(layers + d);
        second = home + "Card";
        fs::create_directories(second);
        const std::string options =
            "lowerdir=" + layers + "lower,upperdir=" + layers + "upper,workdir=" + layers + "work";
        if (::mount("overlay", second.c_str(), "overlay", 0, options.c_str()) != 0) {
            second.clear();
            return false;
        }
        second = os::WithSlash(second);
        return true;
    }
    bool WaitWatched(const std::string& a, const std::string& b) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (monitor::AskMonitorWatchesDrives(a, b)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The monitor journals what it saw and, as no viewer runs, applies it itself; a drive query
    // makes it write what waits.
    bool WaitApplied(const std::vector<std::string>& shortcutLines) {
        QElapsedTimer clock;
        clock.start();
        std::string shortcuts;
        while (clock.elapsed() < 30000) {
            monitor::AskMonitorWatchesDrives(std::vector<std::string>{});
            os::ReadWholeFile(JournalFolder() + "ShortCuts.Txt", shortcuts);
            bool all = os::FileSizeOf(JournalFolder() + "RenamedList.Txt") <= 0;
            for (const auto& line : shortcutLines) all = all && shortcuts.find(line) != std::string::npos;
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    static std::string Journals() {
        std::string renames, shortcuts;
        os::ReadWholeFile(JournalFolder() + "RenamedList.Txt", renames);
        os::ReadWholeFile(JournalFolder() + "ShortCuts.Txt", shortcuts);
        return "rename journal:\n" + renames + "shortcut journal:\n" + shortcuts;
    }
    QProcessEnvironment MonitorEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(home));
        return env;
    }

    TModalResponder responder;
    std::string home, second;
};

TEST_F(MonitorRoad, EveryRecordFollowsItsPhotoAndNoneLandsOnAnotherPhoto) {
    const bool twoSystems = MountSecond();
    const std::string a = Photo(home + "Photos/a.jpg", "notes of a");
    const std::string b = Photo(home + "Photos/b.jpg", "notes of b");
    const std::string c = Photo(home + "Trip/c.jpg", "notes of c");
    const std::string d = Photo(home + "Trip/Day 2/d.jpg", "notes of d");
    const std::string e = Photo(home + "Photos/e.jpg", "notes of e");
    const std::string camera = Photo(home + "Photos/IMG_0001.JPG", "a deleted photo");
    // A shortcut (a symbolic link named *.lnk) to a photo of the folder that is renamed.
    fs::create_directories(home + "Links");
    fs::create_symlink(c, home + "Links/c.lnk");
    database::CloseSharedNotesDatabase();
    // The user turned shortcut fixing on (it is off until then).
    os::ForceDirectories(os::SettingsFolder());
    ASSERT_TRUE(
        core::IniWriteInteger(os::SettingsFolder(), monitor::kMonitorSection, monitor::kMonitorSCKey, 1));

    QProcess monitor;
    monitor.setProcessEnvironment(MonitorEnvironment());
    monitor.start(QString::fromUtf8(ZARNELL_PROGRAM), {"/MONITORMANUALLOAD"});
    ASSERT_TRUE(WaitWatched(a, home + "Photos/a2.jpg")) << monitor.readAllStandardError().toStdString();
    if (twoSystems) {
        ASSERT_TRUE(WaitWatched(e, second + "e.jpg")) << monitor.readAllStandardError().toStdString();
    }

    ASSERT_EQ(std::rename(a.c_str(), (home + "Photos/a2.jpg").c_str()), 0);
    ASSERT_EQ(std::rename(b.c_str(), (home + "Trip/b.jpg").c_str()), 0);
    ASSERT_EQ(std::rename((home + "Trip").c_str(), (home + "Trip 2008").c_str()), 0);
    if (twoSystems) {
        MoveAcross(e, second + "e.jpg");
        // The camera's next photo of the same name, on the other file system: not the deleted one.
        fs::remove(camera);
        Write(second + "DCIM/IMG_0001.JPG", "a new photo from the card");
    } else {
        std::printf("[  SKIPPED ] the moves to a second file system: no mount namespace of its own here\n");
    }
    std::vector<std::string> applied = {"*R*" + home + "Trip/*" + home + "Trip 2008/"};
    if (twoSystems) applied.push_back("*R*" + e + "*" + second + "e.jpg");
    ASSERT_TRUE(WaitApplied(applied)) << Journals() << monitor.readAllStandardError().toStdString();

    // The shortcut repair runs every ten seconds.
    QElapsedTimer clock;
    clock.start();
    std::error_code ec;
    while (clock.elapsed() < 30000 && fs::read_symlink(home + "Links/c.lnk", ec) != home + "Trip 2008/c.jpg")
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(fs::read_symlink(home + "Links/c.lnk", ec).string(), home + "Trip 2008/c.jpg");

    ASSERT_TRUE(core::PostToInstance(MonitorWindow(), monitor::MonitorMessage(), monitor::kCommandQuit, 0));
    ASSERT_TRUE(monitor.waitForFinished(20000));
    EXPECT_EQ(monitor.exitCode(), 0) << monitor.readAllStandardError().toStdString();

    EXPECT_EQ(Notes(home + "Photos/a2.jpg"), "notes of a");
    EXPECT_EQ(Notes(home + "Trip 2008/b.jpg"), "notes of b");
    EXPECT_EQ(Notes(home + "Trip 2008/c.jpg"), "notes of c");
    EXPECT_EQ(Notes(home + "Trip 2008/Day 2/d.jpg"), "notes of d");
    for (const std::string& gone : {a, b, c, d, home + "Trip/b.jpg"})
        EXPECT_EQ(Notes(gone), "(none)") << gone;
    if (twoSystems) {
        EXPECT_EQ(Notes(second + "e.jpg"), "notes of e");
        EXPECT_EQ(Notes(e), "(none)");
        EXPECT_EQ(Notes(second + "DCIM/IMG_0001.JPG"), "(none)");
    }
    EXPECT_EQ(os::FileSizeOf(JournalFolder() + "RenamedList.Txt"), 0);
    EXPECT_FALSE(os::FileExists(JournalFolder() + "RenamedList.Apply"));
}

// A burst of renames: every one is taken in order, and an end asked for during a burst comes soon.
class MonitorBurst : public MonitorRoad {
protected:
    static constexpr int kCount = 1000;
    // Starts the monitor and waits until it watches the burst folder, whose first photo is
    // <prefix>0.jpg.
    void StartMonitor(QProcess& monitor, const std::string& prefix) {
        monitor.setProcessEnvironment(MonitorEnvironment());
        monitor.start(QString::fromUtf8(ZARNELL_PROGRAM), {"/MONITORMANUALLOAD"});
        ASSERT_TRUE(WaitWatched(home + "Burst/" + prefix + "0.jpg", home + "Burst/x.jpg"))
            << monitor.readAllStandardError().toStdString();
    }
    // Renames Burst/<from><n>.jpg to Burst/<to><n>.jpg for every n, in order; with a monitor given,
    // sends it SIGTERM halfway.
    void RenameBurst(const std::string& from, const std::string& to, QProcess* endHalfway = nullptr) {
        for (int i = 0; i < kCount; ++i) {
            const std::string n = std::to_string(i) + ".jpg";
            ASSERT_EQ(std::rename((home + "Burst/" + from + n).c_str(), (home + "Burst/" + to + n).c_str()),
                      0);
            if (endHalfway && i == kCount / 2) ::kill(static_cast<pid_t>(endHalfway->processId()), SIGTERM);
        }
    }
};

TEST_F(MonitorBurst, AThousandRenamesAreAllTakenAndAnEndDuringABurstComesSoon) {
    fs::create_directories(home + "Burst");
    for (int i = 0; i < kCount; ++i) {
        const std::string path = home + "Burst/" + std::to_string(i) + ".jpg";
        if (i % 100 == 0)
            Photo(path, "notes of " + std::to_string(i));
        else
            Write(path, "photo " + std::to_string(i));
    }
    database::CloseSharedNotesDatabase();

    QProcess monitor;
    ASSERT_NO_FATAL_FAILURE(StartMonitor(monitor, ""));
    ASSERT_NO_FATAL_FAILURE(RenameBurst("", "r"));
    // Past the longest wait of a steady stream, a drive query makes the monitor write what waits.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    ASSERT_TRUE(WaitApplied({})) << Journals() << monitor.readAllStandardError().toStdString();
    ASSERT_TRUE(core::PostToInstance(MonitorWindow(), monitor::MonitorMessage(), monitor::kCommandQuit, 0));
    ASSERT_TRUE(monitor.waitForFinished(20000));
    for (int i = 0; i < kCount; i += 100) {
        EXPECT_EQ(Notes(home + "Burst/r" + std::to_string(i) + ".jpg"), "notes of " + std::to_string(i)) << i;
        EXPECT_EQ(Notes(home + "Burst/" + std::to_string(i) + ".jpg"), "(none)") << i;
    }
    database::CloseSharedNotesDatabase();

    // Another burst, ended by SIGTERM halfway: the monitor ends soon and no record is doubled.
    ASSERT_NO_FATAL_FAILURE(StartMonitor(monitor, "r"));
    ASSERT_NO_FATAL_FAILURE(RenameBurst("r", "s", &monitor));
    ASSERT_TRUE(monitor.waitForFinished(10000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0) << monitor.readAllStandardError().toStdString();
    for (int i = 0; i < kCount; i += 100) {
        const bool atOld = Notes(home + "Burst/r" + std::to_string(i) + ".jpg") != "(none)";
        const bool atNew = Notes(home + "Burst/s" + std::to_string(i) + ".jpg") != "(none)";
        EXPECT_NE(atOld, atNew) << i;
    }
}

// The numbers of the photos named <prefix><n>.jpg, in the order the rename journal lists them.
std::vector<int> JournalledNumbers(const std::string& prefix) {
    std::string text;
    os::ReadWholeFile(JournalFolder() + "RenamedList.Txt", text);
    std::vector<int> numbers;
    const std::regex name(prefix + "([0-9]+)\\.jpg");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stoi((*it)[1].str()));
    return numbers;
}

// While a viewer runs, the journal keeps what the monitor writes: read back, it holds every rename.
TEST_F(MonitorBurst, TheJournalHoldsEveryRenameInOrderAlsoWhenSIGTERMComesInABurst) {
    fs::create_directories(home + "Burst");
    for (int i = 0; i < kCount; ++i) Write(home + "Burst/" + std::to_string(i) + ".jpg", std::to_string(i));
    database::CloseSharedNotesDatabase();
    os::NamedMutex viewer(core::kViewerMutexName);
    ASSERT_TRUE(viewer.TryLock());

    QProcess monitor;
    ASSERT_NO_FATAL_FAILURE(StartMonitor(monitor, ""));
    ASSERT_NO_FATAL_FAILURE(RenameBurst("", "r"));
    std::vector<int> all(kCount);
    for (int i = 0; i < kCount; ++i) all[i] = i;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && JournalledNumbers(home + "Burst/r") != all) {
        monitor::AskMonitorWatchesDrives(std::vector<std::string>{});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    {
        const std::vector<int> got = JournalledNumbers(home + "Burst/r");
        std::vector<int> missing;
        std::set_difference(all.begin(), all.end(), got.begin(), got.end(), std::back_inserter(missing));
        ASSERT_EQ(got, all) << got.size() << " journalled after " << clock.elapsed() << " ms; missing "
                            << ::testing::PrintToString(missing);
    }

    ASSERT_NO_FATAL_FAILURE(RenameBurst("r", "s", &monitor));
    ASSERT_TRUE(monitor.waitForFinished(10000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0) << monitor.readAllStandardError().toStdString();
    // What it had taken is written whole and in order: the first renames of the burst, none skipped.
    const std::vector<int> taken = JournalledNumbers(home + "Burst/s");
    EXPECT_FALSE(taken.empty());
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], static_cast<int>(i));
    std::string text;
    os::ReadWholeFile(JournalFolder() + "RenamedList.Txt", text);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(JournalledNumbers(home + "Burst/r").size(), static_cast<std::size_t>(kCount) + taken.size());
}

// The same road with a second file system: the test runs itself again inside a user and mount
// namespace of its own (unshare), where it may mount one.
TEST(MonitorRoadAcross, TheRoadRunsAgainWithASecondFileSystem) {
    if (std::getenv(kInNamespace)) GTEST_SKIP() << "runs only outside the namespace";
    QProcess probe;
    probe.start("unshare", {"-rm", "true"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no user and mount namespace can be made here (unshare -rm): the moves to a second "
                        "file system are not tried";
    QProcess inner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kInNamespace, "1");
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start("unshare", {"-rm", QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                            "--gtest_filter=MonitorRoad.*"});
    ASSERT_TRUE(inner.waitForFinished(180000));
    const std::string out = inner.readAll().toStdString();
    EXPECT_EQ(inner.exitCode(), 0) << out;
    EXPECT_EQ(out.find("the moves to a second file system"), std::string::npos) << out;
}

}  // namespace
}  // namespace app
