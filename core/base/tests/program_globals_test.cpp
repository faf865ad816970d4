// program_globals_test.cpp — the program-wide folders and values from start-up to shutdown.
#include "core/base/program_globals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/base/system_helpers.h"
#include "platform/os/file_queries.h"
#include "platform/os/run_temp_folder.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/message_numbers.h"
#include "tests/harness/fixtures.h"

// What the browser's cache is to the globals: an object the factory makes.
namespace browser {
// Defined here because std::make_shared in the factory needs the complete type. It just keeps the
// two constructor arguments, so the test can see what start-up asked for.
class TCacheFile {
public:
    TCacheFile(int maxEntries, std::string subFolder)
        : maxEntries(maxEntries), subFolder(std::move(subFolder)) {}
    int maxEntries;
    std::string subFolder;
};
}  // namespace browser

namespace core {
namespace {

// False for a plain file and also when stat fails, so a removed folder and one that never existed
// look the same.
bool IsFolder(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(ProgramGlobals, FromStartUpToShutdown) {
    testing_support::TempDir dir;
    const std::string leftOver = dir.MakeDir("left-over");
    // The settings folder has to exist before the list of pending deletions can be written into
    // it.
    ASSERT_TRUE(os::ForceDirectories(os::SettingsFolder()));
    testing_support::WriteBytes(PendingDeletionsFile(), leftOver + "\n");

    int made = 0;
    // The factory has to be in place before the scope below opens, because start-up calls it to
    // fill ImageCache.
    SetImageCacheFactory([&](int maxEntries, const std::string& subFolder) {
        ++made;
        return std::make_shared<browser::TCacheFile>(maxEntries, subFolder);
    });
    // Kept outside the block, because shutdown empties TempFolder and the path is needed
    // afterwards to check that the folder is gone.
    std::string runFolder;
    {
        // The constructor starts the globals and the destructor shuts them down, so the end of
        // this block is the shutdown that the later checks look at.
        ProgramGlobalsScope scope;
        ASSERT_TRUE(ProgramGlobalsReady());
        InitProgramGlobals();  // a second start-up changes nothing
        EXPECT_EQ(made, 1);
        // An assertion that stops the test, since the next lines go through the pointer.
        ASSERT_TRUE(ImageCache);
        EXPECT_EQ(ImageCache->maxEntries, 300);
        EXPECT_EQ(ImageCache->subFolder, "Tolvaro_Cache");

        runFolder = TempFolder;
        EXPECT_EQ(runFolder.back(), '/');
        EXPECT_TRUE(IsFolder(runFolder));
        EXPECT_EQ(runFolder, GetTempFolder());
        EXPECT_EQ(runFolder.rfind(os::SystemTempBase(), 0), 0u);
        EXPECT_EQ(ExeFolder, os::ProgramFolder());
        EXPECT_EQ(WindowsFolder, os::SettingsFolder());
        EXPECT_EQ(SecondCopyRunning, 0);
        EXPECT_EQ(MediaPlayer, nullptr);
        EXPECT_EQ(MouseWheelMessage, RegisterWindowMessage("MSH_MOUSEWHEEL_MSG"));
        ASSERT_TRUE(DeleteBatchList);
        EXPECT_EQ(DeleteBatchList->Count(), 0);
        EXPECT_FALSE(IsFolder(leftOver));  // the earlier run's pending deletion was carried out

        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // getcwd returns a path without a final slash except for the root, while StartFolder ends
        // in one.
        EXPECT_EQ(StartFolder, std::string(cwd) + (std::string(cwd) == "/" ? "" : "/"));
        // Given a value here so that the check after the block proves that shutdown clears it.
        SupportedImageExtensions = "*.JPG;";
    }
    EXPECT_FALSE(ProgramGlobalsReady());
    EXPECT_FALSE(ImageCache);
    EXPECT_FALSE(DeleteBatchList);
    EXPECT_EQ(TempFolder, "");
    EXPECT_EQ(SupportedImageExtensions, "");
    EXPECT_FALSE(IsFolder(runFolder));  // the run's temporary folder goes at shutdown
    // The factory holds a reference to the local variable made, so it must not outlive this test.
    SetImageCacheFactory(nullptr);
}

TEST(ProgramGlobals, CurrentFolder) {
    testing_support::TempDir dir;
    char cwd[4096];
    // The current folder belongs to the whole process, so it is remembered here and restored at
    // the end for the tests that follow.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(GetCurrentFolder("/default/"), dir.Path());
    // A current folder that is gone cannot be read: the default comes back.
    const std::string gone = dir.MakeDir("gone");
    ASSERT_EQ(chdir(gone.c_str()), 0);
    // Linux lets a process remove its own current folder, after which getcwd fails.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_EQ(GetCurrentFolder("/default/"), "/default/");
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
}  // namespace core
