// The test main's environment and the fixture helpers that every other test relies on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/harness/fixtures.h"

using namespace testing_support;

// Checks the environment that the test main prepares, then the fixtures on real files and
// processes. The tests need that main to have run first, since they read the variables it sets.
TEST(TestMain, PointsUserFoldersAtPrivateRoot) {
    const std::string tmp = std::getenv("TMPDIR");
    ASSERT_NE(tmp.find("tolvaro-test-"), std::string::npos);
    for (const char* var :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(var);
        const char* value = std::getenv(var);
        ASSERT_NE(value, nullptr);
        // With TMPDIR at root/tmp, cutting at the last slash leaves root; position 0 means the
        // folder's path starts with it.
        EXPECT_EQ(std::string(value).find(tmp.substr(0, tmp.rfind('/'))), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(value));
    }
    struct stat st {};
    ASSERT_EQ(stat(std::getenv("XDG_RUNTIME_DIR"), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
}

TEST(Fixtures, TempDirWritesAndCleansUp) {
    std::string root;
    {
        TempDir dir;
        root = dir.Path();
        // The explicit length matters: the literal starts with a zero byte and would otherwise
        // give an empty string.
        auto file = dir.Write("a/b/c.bin", std::string("\0\1\2", 3));
        EXPECT_EQ(ReadBytes(file), (std::vector<std::uint8_t>{0, 1, 2}));
        SetModificationTime(file, 315532800);  // 1980-01-01 00:00:00 UTC
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 315532800);
        // A read-only folder must not stop the clean-up.
        auto ro = dir.MakeDir("ro");
        dir.Write("ro/x", "x");
        // Without write permission on the folder, an ordinary user cannot remove x until the
        // destructor restores it.
        chmod(ro.c_str(), 0500);
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(Fixtures, RunToolPassesArgumentsWithoutShell) {
    // printf reuses its format for each argument, giving "a b|" and then "$HOME;|". A shell would
    // have expanded $HOME.
    auto r = RunTool("printf", {"%s|", "a b", "$HOME;"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "a b|$HOME;|");
    EXPECT_EQ(RunTool("/nonexistent/program", {}).exitCode, -1);
    EXPECT_TRUE(ToolAvailable(kImageMagick));
    EXPECT_TRUE(FontInstalled("Liberation Sans"));
}
