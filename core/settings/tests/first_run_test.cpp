// first_run_test.cpp — the uninstall hook on both roads (in place, and through the setup helper
// with its parameter file), the uninstall run with its questions, and how the product's
// uninstaller is found and started.
#include "core/settings/first_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/settings/tests/uninstall_fixture.h"
#include "platform/os/file_queries.h"

using testing_support::ReadText;

namespace {

// The shared fixture with a stand-in helper that records its arguments and parameter file.
class FirstRun : public uninstall_test::UninstallFixture {
protected:
    void SetUp() override {
        UninstallFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this test
        // the helper script would be written into a half-built fixture.
        if (HasFatalFailure()) return;
        // The helper copies the parameter file while it runs, because the caller removes that file
        // as soon as the helper has ended. Both records land beside the script, where HelperArgs
        // and HelperParams look for them.
        Script("program/fendrow",
               "printf '%s\\n' \"$1\" \"$2\" > \"$(dirname \"$0\")/helper-args.txt\"\n"
               "cat \"$2\" > \"$(dirname \"$0\")/helper-params.txt\"\n");
    }

    // Writes a shell script below the test folder and makes it executable, so that the code under
    // test can start it like a program. A second call with the same relative path replaces the
    // script.
    std::string Script(const std::string& relative, const std::string& body) {
        const std::string path = dir_.Write(relative, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string HelperArgs() const { return ReadText(core::ExeFolder + "helper-args.txt"); }
    std::string HelperParams() const { return ReadText(core::ExeFolder + "helper-params.txt"); }
};

}  // namespace

TEST_F(FirstRun, HookInPlaceWritesTheSwitchOnceAndNeverMakesTheEntry) {
    // Class "5" takes the road where the program writes the entry itself; the tests with class "7"
    // go through the helper.
    VersionClass("5");
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));  // no entry: none is made
    EXPECT_EQ(ReadEntry(core::kUninstallCommandValue), "<no key>");

    WriteEntry("/opt/setup/unins000.exe -F/opt/setup/uninstall.dat");
    EXPECT_TRUE(core::RegisterUninstallHook(core::kUninstallEntryName));
    EXPECT_EQ(ReadEntry(core::kUninstallCommandValue), core::ExeFolder + "zarnell /UnInStAlL");
    EXPECT_EQ(ReadEntry(core::kUninstallOldCommandValue),
              "/opt/setup/unins000.exe -F/opt/setup/uninstall.dat");
    // The second call must change nothing. If it saved the current command again, the old-command
    // value would hold the program's own switch and the real uninstaller's command would be lost.
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));
    EXPECT_EQ(ReadEntry(core::kUninstallOldCommandValue),
              "/opt/setup/unins000.exe -F/opt/setup/uninstall.dat");
    EXPECT_TRUE(responder_.Asked().empty());
}

TEST_F(FirstRun, HookThroughTheHelperTellsTheUserAndPassesAPrivateParameterFile) {
    VersionClass("7");
    WriteEntry("/opt/setup/unins000.exe -F/opt/setup/uninstall.dat");
    responder_.Answer("TMultiAskMenu", 1);
    // The answer is false on this road even though the helper was started; true is seen only where
    // the entry was written in place.
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));
    // No pending answer means that the message was really shown and took the queued one.
    EXPECT_EQ(responder_.Pending(), 0u);

    const std::string args = HelperArgs();
    // This must be an ASSERT, since the substr below relies on the switch and its line end being
    // there.
    ASSERT_EQ(args.rfind("/UNINSTALL_SET\n", 0), 0u) << args;
    // The switch with its line end is 15 characters long; the length leaves out those 15 and the
    // line end after the path, hence 16.
    const std::string file = args.substr(15, args.size() - 16);
    EXPECT_EQ(file.rfind(core::TempFolder, 0), 0u) << file;  // in this run's private folder
    EXPECT_FALSE(os::FileExists(file));                      // and gone once the helper ended
    // The helper reads its parameters by position, one per line ended by CR LF: the program, the
    // entry, the switch, then the names of the new and the old command value.
    EXPECT_EQ(HelperParams(), core::ExeFolder +
                                  "zarnell\r\nK7-Tolvaro\r\n/UnInStAlL\r\nUnInstallString\r\n"
                                  "UnInstallStringOld\r\n");

    // An entry that carries the switch is left alone, without a message.
    WriteEntry("/opt/zarnell /UnInStAlL");
    ::unlink((core::ExeFolder + "helper-args.txt").c_str());
    EXPECT_FALSE(core::RegisterUninstallHook(core::kUninstallEntryName));
    // The record of the first run was deleted just above, so its absence proves that the helper
    // was not started again.
    EXPECT_FALSE(os::FileExists(core::ExeFolder + "helper-args.txt"));
    // The one dialog counted here is the message of the first registration.
    EXPECT_EQ(responder_.Asked().size(), 1u);
}

TEST_F(FirstRun, ParameterFileIsNotWrittenInAFolderOthersCanWrite) {
    const std::string shared = dir_.MakeDir("shared");
    ::chmod(shared.c_str(), 0777);
    core::TempFolder = shared;
    // An empty name is the refusal: in a folder that others can write, the file could be swapped
    // before the helper reads it.
    EXPECT_EQ(core::WriteHelperParameterFile({"a"}), "");
    core::TempFolder = runTemp_->Path();
    // Each call makes a file with a name of its own, so a second parameter file does not overwrite
    // one that is still in use.
    const std::string one = core::WriteHelperParameterFile({"a", "b"});
    const std::string two = core::WriteHelperParameterFile({"c"});
    ASSERT_FALSE(one.empty());
    EXPECT_NE(one, two);
    EXPECT_EQ(ReadText(one), "a\r\nb\r\n");
}

TEST(UninstallerCommand, IsSplitAtTheExeOfTheFSwitch) {
    struct Case {
        const char* command;
        bool found;
        const char* program;
        std::vector<std::string> arguments;
    };
    // The program ends at the ".exe" before the F switch, both matched without regard to case, so
    // a path with blanks stays whole. The rest is split into words, with quotes keeping blanks
    // together; in the third case ";" and "~" come out as plain text, as no shell reads them.
    // Without ".exe" or without any text there is no result.
    const Case cases[] = {
        {"/opt/setup/unins000.exe -F/opt/setup/a.dat",
         true,
         "/opt/setup/unins000.exe",
         {"-F/opt/setup/a.dat"}},
        {"/opt/Setup/UNINS.EXE -f \"/opt/my setup/a.dat\" -u",
         true,
         "/opt/Setup/UNINS.EXE",
         {"-f", "/opt/my setup/a.dat", "-u"}},
        {"\"/opt/my setup/unins.exe -F; rm -rf ~\"",
         true,
         "/opt/my setup/unins.exe",
         {"-F;", "rm", "-rf", "~"}},
        {"/opt/setup/uninstall -F x", false, "", {}},
        {"", false, "", {}},
    };
    for (const Case& c : cases) {
        const auto r = core::SplitUninstallerCommand(c.command);
        ASSERT_EQ(r.has_value(), c.found) << c.command;
        // The cases that expect no result have nothing further to compare.
        if (!r) continue;
        EXPECT_EQ(r->program, c.program) << c.command;
        EXPECT_EQ(r->arguments, c.arguments) << c.command;
    }
}

TEST_F(FirstRun, UninstallRunsTheUninstallerAndAsksTwiceBeforeTheData) {
    VersionClass("5");
    const std::string uninstaller =
        Script("setup/unins000.exe", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n");
    // The entry is set up as if already hooked: the current command is the program's own, and the
    // uninstaller to run comes from the old command.
    WriteEntry(core::ExeFolder + "zarnell /UnInStAlL", uninstaller + " -F/opt/a.dat");
    const std::string db = dir_.Write("data/notes.db", "x");
    const std::string cache = dir_.Write("cache/thumbs.dat", "y");
    int associations = 0, shortcuts = 0;
    // The services are given by position: remove the associations, remove the shortcuts, list the
    // database files, list the cache files.
    core::SetUninstallServices({[&] { ++associations; }, [&] { ++shortcuts; },
                                [&] { return std::vector<std::string>{db}; },
                                [&] { return std::vector<std::string>{cache}; }});

    // Keep the data: nothing is listed.
    responder_.Answer("TMultiAskMenu", 2);
    // True is the answer even though the user keeps the data, and the associations and shortcuts
    // are still removed, once each.
    EXPECT_TRUE(core::RunUninstall(core::kUninstallEntryName));
    EXPECT_EQ(ReadText(dir_ / "setup/ran.txt"), "-F/opt/a.dat\n");
    EXPECT_EQ(associations, 1);
    EXPECT_EQ(shortcuts, 1);
    EXPECT_TRUE(os::ReadPendingDeletions().empty());

    // Yes to both questions: the database and caches are listed for the next start.
    responder_.Answer("TMultiAskMenu", 1);
    responder_.Answer("TMultiAskMenu", 1);
    responder_.Answer("TMultiAskMenu", 1);
    EXPECT_TRUE(core::RunUninstall(core::kUninstallEntryName));
    // All three answers queued for this run were used, where the refusal above needed only one.
    EXPECT_EQ(responder_.Pending(), 0u);
    // The database files are listed ahead of the caches, in the order in which the services return
    // them.
    EXPECT_EQ(os::ReadPendingDeletions(), (std::vector<std::string>{db, cache}));
    EXPECT_EQ(shortcuts, 2);  // the scheduling of the run itself leaves the shortcut alone
}

TEST_F(FirstRun, UninstallLeavesTheDataAloneWhenTheUninstallerFailedOrTheProductStays) {
    VersionClass("5");
    int associations = 0;
    // Only the associations are counted; the other three services are left empty, as neither run
    // below gets as far as the clean-up.
    core::SetUninstallServices({[&] { ++associations; }, {}, {}, {}});
    const std::string failing = Script("setup/unins000.exe", "exit 3\n");
    WriteEntry("x", failing + " -F/opt/a.dat");
    // True here means that the uninstaller was started, not that it succeeded: the script ends
    // with exit code 3.
    EXPECT_TRUE(core::RunUninstall(core::kUninstallEntryName));

    // The script is replaced at the same path, so the entry written above still points to it.
    Script("setup/unins000.exe", "exit 0\n");
    // This time the uninstaller succeeds, but a product file left in the program folder shows that
    // the product is still installed, which also holds back the clean-up.
    dir_.Write("program/Tolvaro.rtf", "help");
    EXPECT_TRUE(core::RunUninstall(core::kUninstallEntryName));
    EXPECT_EQ(associations, 0);
    EXPECT_TRUE(responder_.Asked().empty());
}

TEST_F(FirstRun, UninstallRunsOnlyAnExecutableAtAnAbsolutePath) {
    VersionClass("5");
    const std::string marker = dir_ / "ran.txt";
    Script("setup/plain.exe", "");
    ::chmod((dir_ / "setup/plain.exe").c_str(), 0644);
    const std::vector<std::string> commands = {
        "unins000.exe -F/opt/a.dat",              // relative: would be looked up on PATH
        dir_ / "setup/missing.exe -F/opt/a.dat",  // no such file
        dir_ / "setup/plain.exe -F/opt/a.dat",    // not executable
        dir_ / "setup -F/opt/a.exe -F",           // a folder
    };
    for (const auto& command : commands) {
        WriteEntry("x", command);
        // False tells the caller that the command was refused, in contrast to an uninstaller that
        // ran and failed, which gives true.
        EXPECT_FALSE(core::RunUninstall(core::kUninstallEntryName)) << command;
    }
    // Without the F switch, or without an old command, nothing runs.
    WriteEntry("x", "/bin/false -x");
    // A command without the F switch still gives true although nothing is started, so callers
    // cannot take true as proof of a run.
    EXPECT_TRUE(core::RunUninstall(core::kUninstallEntryName));
    DropEntry();
    EXPECT_FALSE(core::RunUninstall(core::kUninstallEntryName));
    EXPECT_TRUE(responder_.Asked().empty());
}

TEST_F(FirstRun, DatabaseDeletionGoesThroughTheHelperOnTheClassThatNeedsIt) {
    VersionClass("7");
    int shortcuts = 0;
    core::SetUninstallServices(
        {{},
         [&] { ++shortcuts; },
         [] {
             // The second path is a folder, marked by its trailing "/", which has to reach the
             // helper unchanged.
             return std::vector<std::string>{"/data/notes.db", "/data/Backup/"};
         },
         [] {
             return std::vector<std::string>{"/cache/a.dat", "/cache/b.dat", "/cache/c.dat"};
         }});
    // Called directly with true, the scheduling also has the shortcuts removed, which accounts for
    // the count of 1.
    core::ScheduleDatabaseDeletion(true);
    EXPECT_EQ(shortcuts, 1);
    EXPECT_EQ(HelperArgs().rfind("/DELETE_AFTER_REBOOT\n", 0), 0u);
    // Databases come first and caches after them, one path per line, each line ended by CR LF
    // including the last.
    EXPECT_EQ(HelperParams(),
              "/data/notes.db\r\n/data/Backup/\r\n/cache/a.dat\r\n/cache/b.dat\r\n/cache/c.dat\r\n");
}
