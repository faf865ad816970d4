// test_main.cpp — the one main() of every test binary.
//
// Runs under Qt's offscreen platform (test discovery starts the binary outside
// ctest, so it is set here), and points HOME, the XDG folders and TMPDIR at a
// fresh temporary root, so that no test reads or writes the user's own settings,
// trash, autostart entries or caches. The root is removed at the end. The working folder is
// a folder of that root too, so that a file written by a relative name (the notes database
// before its path is set, say) never lands in the checkout or the build folder.
//
// TOLVARO_TEST_APPLICATION picks the application object: 0 QCoreApplication (the plain
// libraries), 1 QGuiApplication, 2 the program's QApplication (widgets); the build passes it.
#include <gtest/gtest.h>

#if TOLVARO_TEST_APPLICATION == 2
// The program's own application object: an exception that leaves an event handler reaches
// the program's error handling as it does in the program.
#include "platform/vcl/forms/program_application.h"
using TestApplication = TProgramApplication;
#elif TOLVARO_TEST_APPLICATION == 1
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string MakeRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string pattern = base + "/tolvaro-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::fprintf(stderr, "test main: cannot make a temporary root: %s\n", std::strerror(errno));
        std::exit(2);
    }
    return buf.data();
}

void SetFolder(const char* variable, const std::string& path, mode_t mode = 0755) {
    std::filesystem::create_directories(path);
    chmod(path.c_str(), mode);
    setenv(variable, path.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string root = MakeRoot();
    SetFolder("HOME", root + "/home");
    SetFolder("XDG_CONFIG_HOME", root + "/home/.config");
    SetFolder("XDG_DATA_HOME", root + "/home/.local/share");
    SetFolder("XDG_CACHE_HOME", root + "/home/.cache");
    SetFolder("XDG_RUNTIME_DIR", root + "/runtime", 0700);
    SetFolder("TMPDIR", root + "/tmp");
    SetFolder("PWD", root + "/work");
    if (chdir((root + "/work").c_str()) != 0) {
        std::fprintf(stderr, "test main: cannot enter the working folder: %s\n", std::strerror(errno));
        return 2;
    }
    unsetenv("K7_WINDOWS_CLASS");

    int rc;
    {
        TestApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }

    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return rc;
}
