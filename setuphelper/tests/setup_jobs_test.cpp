// setup_jobs_test.cpp — the setup helper run as a real process on each of its jobs, and the
// shortcut scoring it uses to tell the program's shortcuts from others.
#include "setuphelper/setup_jobs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/pending_deletions.h"
#include "platform/os/processes.h"
#include "platform/os/shortcuts.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/registry.h"
#include "tests/harness/fixtures.h"

using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Holds the parent key plus the name the uninstall tests put on line two of their parameter files,
// so the helper process and the direct registry calls below reach the same key.
const std::string kEntryKey = std::string(setuphelper::kUninstallKey) + "\\K7-Tolvaro";

// Runs the built helper with the given arguments (our environment, with its temporary HOME,
// goes with it) and answers its exit code.
int RunFendrow(const std::vector<std::string>& args, const std::string& workingFolder = {}) {
    // A helper that hangs is killed after 30 seconds and fails the finished check. Both checks let
    // the test go on. The exit code is 0 even for a refused job, so the callers must also look at
    // the shortcut, the registry or the deletion list.
    os::ProcessOptions options;
    options.workingFolder = workingFolder;
    options.timeout = std::chrono::seconds(30);
    options.killOnTimeout = true;
    const os::ProcessResult r = os::RunProgramAndWait(FENDROW_PROGRAM, args, options);
    EXPECT_TRUE(r.started) << r.errorText;
    EXPECT_TRUE(r.finished);
    return r.exitCode;
}

// Ends each line with CR LF, so an empty string becomes a blank line and keeps the later lines in
// their places. The file name is fixed: run one job before writing the next file into the same
// folder.
std::string ParameterFile(const TempDir& dir, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return dir.Write("Fendrow.txt", text);
}

// A stand-in program: an executable file in a folder of the given name.
std::string MakeProgram(const TempDir& dir, const std::string& relative) {
    const std::string path = dir.Write(relative, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// Passing true to OpenKey makes the key when it is absent, whereas the helper passes false. A
// failed ASSERT leaves only this function, not the test that called it.
void WriteEntry(const std::string& command) {
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    ASSERT_TRUE(reg.OpenKey(kEntryKey, true));
    reg.WriteString("UnInstallString", command);
}

// The marker text tells an absent key apart from a key that merely lacks the value.
std::string ReadEntry(const std::string& value) {
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKeyReadOnly(kEntryKey)) return "<no key>";
    return reg.ReadString(value);
}

void DropEntry() {
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.DeleteKey(kEntryKey);
}

const char* kMonitorLink = "Tolvaro Monitor for Renamed & Moved files.lnk";

}  // namespace

TEST(FendrowMonitorShortcut, IsMadeInAutostartAndRemovedLeavingOtherEntriesAlone) {
    TempDir dir;
    const std::string program = MakeProgram(dir, "opt/k7tolvaro/zarnell");
    const std::string link = os::StartupFolder() + kMonitorLink;
    // The shortcut is stored under this path rather than under the link name, so reading it and
    // checking that it exists must both use it.
    const std::string entry = os::AutostartEntryFor(link);
    ASSERT_FALSE(entry.empty());

    // The switch is taken in any case.
    const std::string made =
        ParameterFile(dir, {program, "This program monitors files that are renamed", link, "/Monitor"});
    EXPECT_EQ(RunFendrow({"/monitor_yes", made}), 0);
    const auto data = os::ReadShortcut(entry);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->target, program);
    // One element, because the argument line is handed on whole and not split at blanks.
    EXPECT_EQ(data->arguments, std::vector<std::string>{"/Monitor"});

    // Another program whose folder merely carries the product's name scores one point only.
    const std::string other = MakeProgram(dir, "Tolvaro Extras/viewer");
    const std::string otherLink = os::StartupFolder() + "Other viewer.lnk";
    ASSERT_TRUE(os::CreateShortcut(other, {}, otherLink, "Another program"));
    const std::string otherEntry = os::AutostartEntryFor(otherLink);

    // Line three serves removal only through its folder, where each shortcut is scored. The
    // monitor's own gets four points: description, viewer name, program name and a folder
    // containing TOLVARO.
    const std::string removal = ParameterFile(dir, {program, "", link, ""});
    EXPECT_EQ(RunFendrow({"/MONITOR_NO", removal}), 0);
    EXPECT_FALSE(os::FileExists(entry));
    EXPECT_TRUE(os::FileExists(otherEntry));
    ::unlink(otherEntry.c_str());
}

TEST(FendrowMonitorShortcut, ScoresTheSignsOfTheProgram) {
    TempDir dir;
    struct Case {
        const char* what;
        const char* target;  // relative to the temp folder
        const char* description;
        bool withLibrary;
        int score;
    };
    // A target called zarnell earns two points by its name alone, as the viewer and as the given
    // program. The first row adds the description and the folder for 4; the second adds the
    // library for 3.
    const Case cases[] = {
        {"viewer in the product folder, monitor text", "tolvaro/zarnell", "This program monitors files",
         false, 4},
        {"viewer with its library, elsewhere", "bin1/zarnell", "", true, 3},
        {"same name as the program only", "bin2/zarnell", "", false, 2},
        {"other program in a product-named folder", "Tolvaro Extras/viewer", "", false, 1},
        {"other program with the product library", "bin3/viewer", "", true, 1},
        {"unrelated program", "bin4/viewer", "Something else", false, 0},
    };
    // Only the last part of this path is compared, so no file has to exist there.
    const std::string programPath = dir / "install/zarnell";
    for (const Case& c : cases) {
        const std::string target = MakeProgram(dir, c.target);
        // An empty file is enough, since scoring asks only whether the library exists beside the
        // target.
        if (c.withLibrary) dir.Write(os::ParentOf(c.target) + "/libTolvaro.so", "");
        // Named after the target's folder, which differs in each row: bin1/zarnell gives
        // links/bin1.lnk.
        const std::string link = dir / (std::string("links/") + os::NameOf(os::ParentOf(c.target)) + ".lnk");
        os::ForceDirectories(dir / "links");
        // A symbolic link keeps no description: the monitor text is tried in the autostart form.
        const std::string where = c.description[0] ? os::StartupFolder() + os::NameOf(link) : link;
        ASSERT_TRUE(os::CreateShortcut(target, {}, where, c.description)) << c.what;
        const std::string stored = c.description[0] ? os::AutostartEntryFor(where) : where;
        EXPECT_EQ(setuphelper::ProgramShortcutScore(stored, programPath), c.score) << c.what;
        EXPECT_EQ(setuphelper::IsProgramShortcut(stored, programPath), c.score >= 2) << c.what;
        // These entries lie in the startup folder, outside the temporary one, and would otherwise
        // stay there for later scans of it.
        if (c.description[0]) ::unlink(stored.c_str());
    }
}

TEST(FendrowUninstallEntry, SetTwiceKeepsTheFirstOldCommand) {
    TempDir dir;
    DropEntry();
    const std::string program = MakeProgram(dir, "opt/zarnell");
    const std::string file =
        ParameterFile(dir, {program, "K7-Tolvaro", "/UnInStAlL", "UnInstallString", "UnInstallStringOld"});

    // No entry: none is made.
    EXPECT_EQ(RunFendrow({"/UNINSTALL_SET", file}), 0);
    // The helper opens the key without creating it, so a missing entry ends the job quietly.
    EXPECT_EQ(ReadEntry("UnInstallString"), "<no key>");

    // This command already contains "/uninstall" in small letters. The helper searches for the
    // switch with letter case, so it still counts as not yet set; ignoring case would leave the
    // command unchanged.
    WriteEntry("/opt/setup/unins000.exe -F/opt/setup/uninstall.dat");
    EXPECT_EQ(RunFendrow({"/UNINSTALL_SET", file}), 0);
    EXPECT_EQ(ReadEntry("UnInstallString"), program + " /UnInStAlL");
    EXPECT_EQ(ReadEntry("UnInstallStringOld"), "/opt/setup/unins000.exe -F/opt/setup/uninstall.dat");
    // The second run finds the switch in the command and writes neither value. Without that check
    // the helper's own command would replace the saved one, and the former command would be lost.
    EXPECT_EQ(RunFendrow({"/UNINSTALL_SET", file}), 0);
    EXPECT_EQ(ReadEntry("UnInstallString"), program + " /UnInStAlL");
    EXPECT_EQ(ReadEntry("UnInstallStringOld"), "/opt/setup/unins000.exe -F/opt/setup/uninstall.dat");
    DropEntry();
}

TEST(FendrowUninstallEntry, RefusesUnfitLines) {
    TempDir dir;
    DropEntry();
    WriteEntry("old");
    // The short file leaves line five empty. The third name holds a backslash and could lead to
    // another key, and an empty name would address the parent key itself.
    const std::vector<std::vector<std::string>> files = {
        {"zarnell", "K7-Tolvaro", "/UnInStAlL", "UnInstallString", "UnInstallStringOld"},  // relative program
        {"/opt/zarnell", "K7-Tolvaro", "/UnInStAlL", "UnInstallString"},                   // four lines only
        {"/opt/zarnell", "..\\K7-Tolvaro", "/UnInStAlL", "UnInstallString", "UnInstallStringOld"},
        {"/opt/zarnell", "", "/UnInStAlL", "UnInstallString", "UnInstallStringOld"},
    };
    for (const auto& lines : files) {
        // Called directly, because the process ends with 0 for a refused job too and could not
        // show the difference.
        EXPECT_EQ(setuphelper::RunJob("/UNINSTALL_SET", ParameterFile(dir, lines)),
                  setuphelper::JobResult::Refused);
        EXPECT_EQ(ReadEntry("UnInstallString"), "old");
    }
    DropEntry();
}

TEST(FendrowDeleteAfterReboot, ListsFilesAndFoldersAndSkipsMissingPaths) {
    TempDir dir;
    // The list is compared as a whole further down, so it must start empty.
    os::WritePendingDeletions({});
    const std::string file = dir.Write("data/notes.db", "x");
    const std::string folder = dir.MakeDir("data/backup");
    const std::string params = ParameterFile(dir, {file, os::WithSlash(folder), dir / "data/missing.db"});
    EXPECT_EQ(RunFendrow({"/DELETE_AFTER_REBOOT", params}), 0);
    // The order of the lines is kept, the missing path is dropped and the folder loses its closing
    // slash.
    EXPECT_EQ(os::ReadPendingDeletions(), (std::vector<std::string>{file, os::WithoutSlash(folder)}));
    // Nothing goes before the next start.
    EXPECT_TRUE(os::FileExists(file));
    EXPECT_EQ(os::CarryOutPendingDeletions(), 2);
    EXPECT_FALSE(os::FileExists(file));
    EXPECT_FALSE(os::DirectoryExists(folder));

    // A relative line refuses the whole list.
    const std::string again = dir.Write("data/again.db", "y");
    // The first path exists and is absolute, so handling the lines one by one would have listed it
    // before the relative one was met.
    EXPECT_EQ(setuphelper::RunJob(setuphelper::kDeleteAfterReboot, ParameterFile(dir, {again, "notes.db"})),
              setuphelper::JobResult::Refused);
    // Also shows that carrying out the deletions above emptied the list.
    EXPECT_TRUE(os::ReadPendingDeletions().empty());
}

TEST(FendrowParameterFile, MissingOrEmptyDoesNothing) {
    TempDir dir;
    os::WritePendingDeletions({});
    // A program shortcut in the folder the helper runs in: a job without lines must not
    // search that folder.
    const std::string here = dir.MakeDir("cwd");
    const std::string program = MakeProgram(dir, "tolvaro/zarnell");
    const std::string link = dir / "cwd/Monitor.lnk";
    ASSERT_TRUE(os::CreateShortcut(program, {}, link));
    // Without this the shortcut's survival would prove nothing. It scores three: viewer name,
    // program name and product folder.
    ASSERT_TRUE(setuphelper::IsProgramShortcut(link, program));
    const std::string empty = dir.Write("empty.txt", "");
    for (const char* job : {setuphelper::kMonitorYes, setuphelper::kMonitorNo, setuphelper::kUninstallSet,
                            setuphelper::kDeleteAfterReboot}) {
        EXPECT_EQ(RunFendrow({job, dir / "missing.txt"}, here), 0) << job;
        EXPECT_EQ(RunFendrow({job, empty}, here), 0) << job;
        EXPECT_EQ(setuphelper::RunJob(job, empty), setuphelper::JobResult::Refused) << job;
    }
    EXPECT_TRUE(os::ReadShortcut(link).has_value());
    EXPECT_TRUE(os::ReadPendingDeletions().empty());
    // A parameter file named by a relative path is not read.
    const std::string relative = dir.Write("cwd/params.txt", program + "\r\n\r\n" + link + "\r\n");
    EXPECT_EQ(RunFendrow({setuphelper::kMonitorNo, "params.txt"}, here), 0);
    EXPECT_TRUE(os::ReadShortcut(link).has_value());
    EXPECT_EQ(RunFendrow({setuphelper::kMonitorNo, relative}, here), 0);  // the same file, named whole
    EXPECT_FALSE(os::ReadShortcut(link).has_value());
    // Unknown switches and a bare call end with 0 as well.
    EXPECT_EQ(RunFendrow({"/SOMETHING", empty}), 0);
    EXPECT_EQ(RunFendrow({}), 0);
}

TEST(FendrowParameterFile, ReadsFiveLinesAtMost) {
    TempDir dir;
    std::array<std::string, 5> l;
    // Mixes both line endings and leaves the last line open: "d" still counts as line four, and
    // the fifth stays empty.
    EXPECT_TRUE(setuphelper::ReadParameterFile(dir.Write("p.txt", "a\r\nb\nc\r\nd"), l));
    EXPECT_EQ(l, (std::array<std::string, 5>{"a", "b", "c", "d", ""}));
    EXPECT_TRUE(setuphelper::ReadParameterFile(dir.Write("q.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"), l));
    EXPECT_EQ(l[4], "5");
    // The array still holds "1" to "5" here, so the next check shows that a failed read clears old
    // lines.
    EXPECT_FALSE(setuphelper::ReadParameterFile(dir / "none.txt", l));
    EXPECT_EQ(l, (std::array<std::string, 5>{}));
}
