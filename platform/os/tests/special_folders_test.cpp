// special_folders_test.cpp — the program's folders from the XDG variables and user-dirs.dirs.
#include "platform/os/special_folders.h"
#include "tests/harness/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Needs XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME set to absolute paths without a trailing
// slash, because the expected texts add "/Brontel/" directly to them.
TEST(SpecialFolders, FromTheXdgVariables) {
    const std::string config = getenv("XDG_CONFIG_HOME");
    EXPECT_EQ(os::SettingsFolder(), config + "/Brontel/K7Tolvaro/");
    EXPECT_EQ(os::StartupFolder(), config + "/autostart/");
    EXPECT_EQ(os::CommonDataFolder(), std::string(getenv("XDG_DATA_HOME")) + "/Brontel/");
    EXPECT_EQ(os::ThumbnailCacheFolder(),
              std::string(getenv("XDG_CACHE_HOME")) + "/Brontel/ThumbnailCacheV1/");
    const std::string program = os::ProgramFolder();
    // The folder must be absolute and end in a slash, so callers can append a file name directly.
    EXPECT_EQ(program.back(), '/');
    EXPECT_EQ(program[0], '/');

    // A relative value is not valid and falls back to the standard place.
    const std::string saved = config;
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(os::SettingsFolder(), os::HomeFolder() + ".config/Brontel/K7Tolvaro/");
    // The environment belongs to the whole process, so the saved value goes back for the tests
    // that run later. The EXPECT above does not stop the test when it fails, so this line is still
    // reached.
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(SpecialFolders, UserDirsText) {
    const std::string text =
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_PICTURES_DIR=\"/data/My \\\"Pictures\\\"\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/\"\n"
        "XDG_MUSIC_DIR=relative\n"
        "  XDG_VIDEOS_DIR=\"$HOME/Videos\"\r\n"
        "XDG_TEMPLATES_DIR=\"Templates\"\n";
    struct Case {
        const char* key;
        const char* expected;
    };
    // With "/h" as home, "$HOME/" loses its slash and gives "/h". Leading spaces, a carriage
    // return and escaped quotes are handled, while an unquoted value, a relative one and a missing
    // key all give an empty text.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR", "/h/Schreibtisch"},
        {"XDG_PICTURES_DIR", "/data/My \"Pictures\""},
        {"XDG_DOCUMENTS_DIR", "/h"},
        {"XDG_MUSIC_DIR", ""},
        {"XDG_VIDEOS_DIR", "/h/Videos"},
        {"XDG_TEMPLATES_DIR", ""},
        {"XDG_DOWNLOAD_DIR", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(os::UserDirFromText(text, c.key, "/h"), c.expected);
    }
}

TEST(SpecialFolders, UserFoldersFallBackToHome) {
    const std::string home = os::HomeFolder();
    const std::string dirs = os::ConfigHome() + "user-dirs.dirs";
    // Runs before the file is written, so it sees the default. The same call after the write must
    // give Bilder, which shows the file is read again and not remembered from the first call.
    EXPECT_EQ(os::PicturesFolder(), home + "Pictures/");
    testing_support::WriteBytes(dirs, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(os::PicturesFolder(), home + "Bilder/");
    EXPECT_EQ(os::DocumentsFolder(), home + "Documents/");
    // Left in place, the file would change the pictures folder for later tests.
    std::remove(dirs.c_str());
}

// The file dialogs for the user's files never open in the program's own places.
TEST(SpecialFolders, UserFileDialogFolderPassesOverTheProgramsPlaces) {
    const std::string home = os::HomeFolder();
    const std::string pictures = home + "Pictures/trip/";
    std::filesystem::create_directories(pictures);
    const std::string documents = os::DocumentsFolder();
    const std::string program = os::ProgramFolder();
    // Cuts off the last folder: for "/b/out/bin/" the search starts at index 9, before the final
    // slash, finds the slash at 6 and keeps "/b/out/".
    const std::string build = program.substr(0, program.rfind('/', program.size() - 2) + 1);
    const std::string temporary = std::string(std::getenv("TMPDIR")) + "/";
    std::filesystem::create_directories(temporary + "~ZN_run");
    struct Case {
        std::vector<std::string> wanted;
        std::string expected;
    } cases[] = {
        {{pictures}, pictures},
        {{"", home + "gone/", pictures}, pictures},
        {{program, pictures}, pictures},
        {{build, pictures}, pictures},
        {{temporary + "~ZN_run/", pictures}, pictures},
        {{temporary}, home},  // no documents folder yet: the home folder
    };
    // Must run before the documents folder is made below, since the last case expects the home
    // folder while documents is missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.front());
        EXPECT_EQ(os::UserFileDialogFolder(c.wanted), c.expected);
    }
    std::filesystem::create_directories(documents);
    EXPECT_EQ(os::UserFileDialogFolder({program, temporary}), documents);
    EXPECT_EQ(os::UserFileDialogFolder({}), documents);
}

// A build keeps the program's data beside it; an installed program in ../share/k7tolvaro/.
TEST(SpecialFolders, ProgramDataFolderOfABuiltAndAnInstalledProgram) {
    testing_support::TempDir dir;
    const std::string bin = dir.MakeDir("bin");
    // Checked while share/k7tolvaro is still missing; making that folder is what switches the
    // answer from bin to share.
    EXPECT_EQ(os::ProgramDataFolderOf(bin), bin);
    const std::string share = dir.MakeDir("share/k7tolvaro");
    EXPECT_EQ(os::ProgramDataFolderOf(bin), share);
    EXPECT_EQ(os::ProgramDataFolder(), os::ProgramDataFolderOf(os::ProgramFolder()));
}

}  // namespace
