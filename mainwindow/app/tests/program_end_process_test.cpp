// program_end_process_test.cpp — the real zarnell, offscreen in this test's private home, ended the
// ways a user's session ends it: a termination signal writes the thumbnail cache and the settings
// as File > Exit does, a start on a cached folder builds nothing again, a kill after the automatic
// save keeps what was saved, and damaged cache files are kept aside while the cache is rebuilt.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "browser/items/thumbnail_store.h"
#include "core/settings/settings_store.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/os/file_queries.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

#ifndef ZARNELL_PROGRAM
#define ZARNELL_PROGRAM "zarnell"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// A folder of `count` photos big enough to be cached (at least 300 pixels a side).
std::string MakePhotoFolder(const std::string& folder, int count) {
    fs::create_directories(folder);
    std::vector<std::vector<std::uint8_t>> variants;
    for (int v = 0; v < 4; ++v) {
        TBitmap b(400, 300, pf24bit);
        for (int y = 0; y < 300; ++y) {
            std::uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < 400; ++x) {
                row[3 * x] = std::uint8_t(x * (v + 1));
                row[3 * x + 1] = std::uint8_t(y + 40 * v);
                row[3 * x + 2] = std::uint8_t((x ^ y) + v * 50);
            }
        }
        variants.push_back(formats::EncodeJpegBytes(b, 90));
    }
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
        WriteBytes(folder + name, variants[std::size_t(i) % variants.size()]);
    }
    return folder;
}

std::int64_t CpuTicks(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    std::int64_t utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

std::string CacheFile(const char* extension) {
    std::string folder = os::ThumbnailCacheFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "ThumbsCache" + extension;
}

// The names in the cache's name list (below `folder` when given).
int CachedNames(const std::string& folder = {}) {
    if (!fs::exists(CacheFile(".dir"))) return 0;
    std::ifstream in(CacheFile(".dir"));
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(folder, 0) == 0) ++lines;
    return lines;
}

// Every photo of MakePhotoFolder has its line in the name list (damaged lines may stay beside
// them as orphans: no file has their names).
bool EveryPhotoListed(const std::string& folder, int count) {
    std::ifstream in(CacheFile(".dir"));
    std::set<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.insert(line);
    }
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
        if (!lines.count(folder + name)) return false;
    }
    return true;
}

std::int64_t SizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : std::int64_t(size);
}

class Viewer {
public:
    explicit Viewer(const std::string& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
        process_.start(QString::fromUtf8(ZARNELL_PROGRAM), {QString::fromStdString(folder)});
        started_ = process_.waitForStarted(10000);
    }
    ~Viewer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool Started() const { return started_; }
    // Waits until the program has used no processor for a second (its background build is done).
    bool WaitIdle(int timeoutMs = 120000) {
        QElapsedTimer clock;
        clock.start();
        std::int64_t last = -1;
        int quiet = 0;
        while (clock.elapsed() < timeoutMs && process_.state() == QProcess::Running) {
            process_.waitForFinished(500);
            const std::int64_t now = CpuTicks(process_.processId());
            quiet = now >= 0 && now - last <= 1 ? quiet + 1 : 0;
            last = now;
            if (quiet >= 3) return true;
        }
        return false;
    }
    // Waits until `ready` holds, while the program runs.
    bool WaitFor(const std::function<bool()>& ready, int timeoutMs = 120000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && process_.state() == QProcess::Running) {
            if (ready()) return true;
            process_.waitForFinished(50);
        }
        return ready();
    }
    // Sends the signal and waits for the end; the exit code, -1 for an end by a signal.
    int EndWith(int signal) {
        ::kill(pid_t(process_.processId()), signal);
        if (!process_.waitForFinished(30000)) return -2;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    std::string Errors() { return process_.readAllStandardError().toStdString(); }

private:
    QProcess process_;
    bool started_ = false;
};

class ProgramEndProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // Auto-loading off: the viewer starts no monitor, which would outlive the test.
        os::ForceDirectories(os::SettingsFolder());
        ASSERT_TRUE(core::IniWriteInteger(os::SettingsFolder(), "Monitor", "MonitorAutoLoadState", 2));
        fs::remove_all(os::ThumbnailCacheFolder());
    }
    void TearDown() override { fs::remove_all(os::ThumbnailCacheFolder()); }
    // A run on `folder` until the background build is done, ended by SIGTERM.
    void RunUntilIdleAndTerminate(const std::string& folder) {
        Viewer viewer(folder);
        ASSERT_TRUE(viewer.Started());
        ASSERT_TRUE(viewer.WaitIdle()) << viewer.Errors();
        EXPECT_EQ(viewer.EndWith(SIGTERM), 0) << viewer.Errors();
    }
    testing_support::TempDir dir;
    const std::string photos = MakePhotoFolder(std::string(getenv("HOME")) + "/photos/", 12);
};

TEST_F(ProgramEndProcess, ATerminationSignalWritesTheCacheAndTheSettingsAndTheNextStartBuildsNothing) {
    const std::string ini = os::SettingsFolder() + "/Tolvaro.ini";
    fs::remove(ini);
    RunUntilIdleAndTerminate(photos);
    EXPECT_EQ(CachedNames(), 12);
    EXPECT_EQ(SizeOf(CacheFile(".dat")), 12 * 206);
    const std::int64_t blob = SizeOf(CacheFile(".thm"));
    EXPECT_GT(blob, 12 * 1000);
    // The [General] record that File > Exit writes ("No Repeat Hints" and the pop-up settings
    // among it): its lines are taken out, and the next end by the signal writes them again.
    ASSERT_TRUE(fs::exists(ini));
    std::string kept;
    {
        std::istringstream lines(testing_support::ReadText(ini));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("WindowStyle=", 0) != 0 && line.rfind("ShowNoviceHints=", 0) != 0)
                kept += line + "\n";
    }
    WriteBytes(ini, kept);

    // Again on the same folder: every thumbnail comes from the cache, none is made and stored again.
    RunUntilIdleAndTerminate(photos);
    EXPECT_EQ(CachedNames(), 12);
    EXPECT_EQ(SizeOf(CacheFile(".thm")), blob);
    const std::string written = testing_support::ReadText(ini);
    EXPECT_NE(written.find("WindowStyle="), std::string::npos) << written;
    EXPECT_NE(written.find("ShowNoviceHints="), std::string::npos) << written;
}

// The stores of rendered cells the lists keep beside the main cache between runs.
std::vector<std::string> KeptStores() {
    return browser::KeptStoreFiles(os::ThumbnailCacheFolder() + "Stores/");
}

TEST_F(ProgramEndProcess, TheNextStartShowsTheKeptCellsWithoutRenderingThemAgain) {
    RunUntilIdleAndTerminate(photos);
    // One store a cell size the list had (the size of the first showing, then the screen's).
    const auto kept = KeptStores();
    ASSERT_FALSE(kept.empty());
    const std::string shown = *std::max_element(
        kept.begin(), kept.end(), [](const auto& a, const auto& b) { return SizeOf(a) < SizeOf(b); });
    const std::int64_t cells = SizeOf(shown);
    EXPECT_GT(cells, 12 * 1000);
    // No cell rendered again (the store would grow by it); the record section written again.
    RunUntilIdleAndTerminate(photos);
    EXPECT_EQ(KeptStores(), kept);
    EXPECT_EQ(SizeOf(shown), cells);
    // A changed photo is rendered again, and only it.
    const std::string changed = photos + "IMG_0003.JPG";
    auto bytes = ReadBytes(changed);
    bytes.push_back(0);
    WriteBytes(changed, bytes);
    RunUntilIdleAndTerminate(photos);
    EXPECT_GT(SizeOf(shown), cells);
    EXPECT_LT(SizeOf(shown), cells + cells / 6);
}

TEST_F(ProgramEndProcess, AKillAfterTheAutomaticSaveKeepsTheSavedThumbnails) {
    const std::string many = MakePhotoFolder(std::string(getenv("HOME")) + "/many/", 520);
    {
        Viewer viewer(many);
        ASSERT_TRUE(viewer.Started());
        // The automatic save after 500 new thumbnails.
        ASSERT_TRUE(viewer.WaitFor([] { return CachedNames() >= 500; })) << viewer.Errors();
        EXPECT_EQ(viewer.EndWith(SIGKILL), -1);
    }
    const int saved = CachedNames();
    EXPECT_GE(saved, 500);
    const std::int64_t blob = SizeOf(CacheFile(".thm"));
    RunUntilIdleAndTerminate(many);
    EXPECT_EQ(CachedNames(), 520);
    // Only the thumbnails made after the save are made again: the blob file grew by fewer than
    // the saved ones would take.
    const std::int64_t perThumbnail = blob / std::max(saved, 1);
    EXPECT_LT(SizeOf(CacheFile(".thm")) - blob, std::int64_t(520 - saved + 25) * perThumbnail);
    fs::remove_all(many);
}

TEST_F(ProgramEndProcess, DamagedCacheFilesAreKeptAsideAndTheCacheIsRebuiltSilently) {
    RunUntilIdleAndTerminate(photos);
    ASSERT_EQ(CachedNames(), 12);
    const struct {
        const char* what;
        const char* file;
        bool cut;
    } cases[] = {
        {"cut entry file", ".dat", true},     {"garbage entry file", ".dat", false},
        {"garbage name list", ".dir", false}, {"cut blob file", ".thm", true},
        {"garbage blob file", ".thm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = CacheFile(c.file);
        auto bytes = ReadBytes(file);
        ASSERT_GT(bytes.size(), 300u);
        if (c.cut)
            bytes.resize(bytes.size() / 2 + 7);
        else
            for (std::size_t i = 20; i < bytes.size(); i += 97) bytes[i] ^= 0xA5;
        WriteBytes(file, bytes);
        RunUntilIdleAndTerminate(photos);
        EXPECT_TRUE(EveryPhotoListed(photos, 12));
        // Every photo is looked up again by a start that builds nothing.
        const std::int64_t blob = SizeOf(CacheFile(".thm"));
        RunUntilIdleAndTerminate(photos);
        EXPECT_EQ(SizeOf(CacheFile(".thm")), blob);
    }
    // The damaged index files were kept beside the cache, never written over.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(os::ThumbnailCacheFolder()))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) ++kept;
    EXPECT_GE(kept, 3);
}

// A looping two-frame animation, 8 x 8 (red, then blue).
const std::vector<std::uint8_t> kAnimation = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x08, 0x00, 0x08, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0x00, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
    0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x02, 0x07, 0x84, 0x8f, 0xa9, 0xcb, 0xed, 0x5d,
    0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x08,
    0x00, 0x08, 0x00, 0x00, 0x02, 0x07, 0x8c, 0x8f, 0xa9, 0xcb, 0xed, 0x5d, 0x00, 0x00, 0x3b,
};

TEST_F(ProgramEndProcess, ATerminationSignalEndsTheProgramWhileTheAnimationPlayerIsOpen) {
    // The animation is the folder's first file: it is shown, and its player window opens beside
    // the main window. The end must not wait for that window.
    const std::string folder = std::string(getenv("HOME")) + "/animation/";
    fs::create_directories(folder);
    WriteBytes(folder + "Animated.gif", kAnimation);
    Viewer viewer(folder);
    ASSERT_TRUE(viewer.Started());
    ASSERT_TRUE(viewer.WaitIdle()) << viewer.Errors();
    EXPECT_EQ(viewer.EndWith(SIGTERM), 0) << viewer.Errors();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace app
