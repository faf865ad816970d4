// system_helpers_test.cpp — trash and deletion, deletions at the next start, unique names under a
// race, file comparison and the shell-call brackets.
#include "core/base/system_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <set>
#include <thread>

#include "core/base/drive_guard.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Runs the file helpers on real files: removal to the trash or for good, removal put off until the
// next start, unique names, file comparison, and the shell-call counter. The file tests work in a
// TempDir of their own, call a helper and then look at the disk through Exists. It uses lstat, so
// a symbolic link counts as an entry itself, whether or not its target is there. The two tests for
// put-off deletion also go through the list that PendingDeletionsFile() names, and both empty it
// again by carrying the deletions out.
bool Exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

TEST(ShellDelete, ToTheTrashOrForGood) {
    TempDir dir;
    const std::string a = dir.Write("a.jpg", "1"), b = dir.Write("sub/b.jpg", "2");
    // The path after the empty string names nothing on disk, and a missing path alone makes the
    // call return false further down. Success here therefore means that the empty entry ends the
    // list.
    ASSERT_TRUE(ShellDeleteFiles({a, dir / "sub", "", dir / "never-reached"}, true));
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(dir / "sub"));
    // The desktop trash keeps the item under files and a record of the same name plus .trashinfo
    // under info, so both halves are checked.
    EXPECT_TRUE(Exists(os::DataHome() + "Trash/files/a.jpg"));
    EXPECT_TRUE(Exists(os::DataHome() + "Trash/info/a.jpg.trashinfo"));

    const std::string c = dir.Write("gone/c.jpg", "3");
    const std::string target = dir.Write("keep.jpg", "k");
    // The link's target lies outside the deleted folder, so a deletion that followed the link
    // would show up as the loss of keep.jpg.
    ASSERT_EQ(::symlink(target.c_str(), (dir / "link.lnk").c_str()), 0);
    EXPECT_TRUE(ShellDeleteFiles({dir / "gone", dir / "link.lnk"}, false));
    EXPECT_FALSE(Exists(c));
    EXPECT_FALSE(Exists(dir / "link.lnk"));
    EXPECT_EQ(ReadText(target), "k");  // a link goes as the link

    EXPECT_FALSE(ShellDeleteFiles({dir / "missing.jpg"}, true));
    // An empty list counts as a failure, not as a job with nothing left to do.
    EXPECT_FALSE(ShellDeleteFiles({}, false));
}

TEST(DeleteAtNextStart, WhatCanGoNowGoesNowTheRestWaits) {
    TempDir dir;
    const std::string file = dir.Write("old.exe", "x");
    const std::string full = dir.Write("full/keep.txt", "y");
    TStringList list;
    // The three entries take three ways: a plain file that can go at once, a folder that still
    // holds a file, and a path that does not exist.
    list.Add(file);
    list.Add(dir / "full/");
    list.Add(dir / "no-such-file");
    ScheduleDeleteOnReboot("", &list);
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(full));
    // Just the folder is left waiting. It is written without its trailing slash and ended by a
    // newline, and the missing path leaves no entry.
    EXPECT_EQ(ReadText(PendingDeletionsFile()), (dir / "full") + "\n");

    // Nothing changes while the folder is not empty; once it is, the next start removes it.
    EXPECT_EQ(CarryOutPendingDeletions(), 0);
    EXPECT_TRUE(Exists(dir / "full"));
    ASSERT_EQ(::unlink(full.c_str()), 0);
    EXPECT_EQ(CarryOutPendingDeletions(), 1);
    EXPECT_FALSE(Exists(dir / "full"));
    // Once the last entry is carried out the list file itself goes, so its presence means that
    // work is waiting.
    EXPECT_FALSE(Exists(PendingDeletionsFile()));

    ScheduleDeleteOnReboot(dir.Write("single.tmp", "z"), nullptr);
    EXPECT_FALSE(Exists(dir / "single.tmp"));
}

TEST(DeleteAtNextStart, ThePendingListKeepsAwkwardNamesWhole) {
    TempDir dir;
    // The list ends its entries with a newline, so this name would fall apart into two paths if it
    // were written raw.
    const std::string odd = dir.MakeDir("line\nbreak*%");
    dir.Write("line\nbreak*%/inside", "x");
    // The file inside keeps the folder from going now, which forces the name through the list.
    ScheduleDeleteOnReboot(odd, nullptr);
    ScheduleDeleteOnReboot(odd, nullptr);  // listed once
    ::unlink((odd + "/inside").c_str());
    // A count of 1 after two requests shows the name was stored once and came back whole.
    EXPECT_EQ(CarryOutPendingDeletions(), 1);
    EXPECT_FALSE(Exists(odd));
}

TEST(UniqueFileNames, NumberedNamesAndTheTemporaryForm) {
    TempDir dir;
    std::string name;
    ASSERT_TRUE(MakeUniqueFileName(dir.Path(), "~S_", ".JPG", 3, false, name));
    // Searching backwards from position 0 can match at the start alone, so this is a starts-with
    // check.
    EXPECT_EQ(name.rfind(dir / "~S_", 0), 0u);
    EXPECT_EQ(name.size(), (dir / "~S_").size() + 3 + 4);
    // The call creates the file along with the name, which is what keeps the name from being
    // handed out again.
    EXPECT_TRUE(FileExists(name));

    ASSERT_TRUE(MakeUniqueFileName(dir.Path(), "u", "@.TMP", 4, false, name));
    EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
    // The length is the prefix, four characters and .TMP. The @ of the pattern has no place in it.
    EXPECT_EQ(name.size(), (dir / "u").size() + 4 + 4);

    EXPECT_TRUE(MakeUniqueFileName(dir.Path(), "zz", ".tmp", 3, false, name));
    // The .tmp form behaves differently: the number is not padded to three digits, the extension
    // comes out in capitals, and a file is made when the flag is true, as the next call shows.
    EXPECT_EQ(name, dir / "zz1.TMP");
    EXPECT_FALSE(FileExists(name));
    ASSERT_TRUE(MakeUniqueFileName(dir.Path(), "zz", ".tmp", 3, true, name));
    EXPECT_TRUE(FileExists(name));

    EXPECT_FALSE(MakeUniqueFileName(dir / "missing/", "~S_", ".JPG", 3, false, name));
    EXPECT_FALSE(FileExists(name));
}

TEST(UniqueFileNames, TwoProcessesAtOnceNeverShareOrReplaceAName) {
    TempDir dir;
    // This name fits the pattern the children ask for, so a helper that opened an existing file
    // for writing would wipe its text.
    dir.Write("~S_500.JPG", "precious");
    constexpr int kEach = 30;
    // Two children race for names in one folder; each writes the names it got into a file.
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        // Separate processes share no lock or counter in memory, so uniqueness has to come from
        // the file system.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string out;
            for (int i = 0; i < kEach; ++i) {
                std::string name;
                if (!MakeUniqueFileName(dir.Path(), "~S_", ".JPG", 3, false, name)) _exit(1);
                out += name + "\n";
            }
            testing_support::WriteBytes(dir / ("names" + std::to_string(child)), out);
            // _exit skips destructors, so a child does not run the TempDir cleanup on the folder
            // its parent still uses.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A name handed out twice collapses in the set, so 60 entries mean that 2 x 30 names were all
    // different.
    std::set<std::string> all;
    for (int child = 0; child < 2; ++child) {
        std::string text = ReadText(dir / ("names" + std::to_string(child)));
        for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            all.insert(text.substr(at, nl - at));
    }
    EXPECT_EQ(all.size(), 2u * kEach);
    EXPECT_EQ(ReadText(dir / "~S_500.JPG"), "precious");
}

TEST(CompareFiles, Codes) {
    TempDir dir;
    const std::string e1 = dir.Write("e1", ""), e2 = dir.Write("e2", "");
    std::string big(200000, 'x');
    const std::string b1 = dir.Write("b1", big);
    // The changed byte lies past the 100000 bytes of prefix, so b2 still equals prefix when sizes
    // are ignored, yet differs from b1.
    big[150000] = 'y';
    const std::string b2 = dir.Write("b2", big);
    const std::string prefix = dir.Write("prefix", std::string(100000, 'x'));
    struct Case {
        std::string a, b;
        bool ignoreSize;
        int code;
    };
    const Case cases[] = {
        {e1, e2, false, kFilesEqual},
        {b1, b1, false, kFilesEqual},
        {b1, b2, false, kFileContentsDiffer},
        {b1, prefix, false, kFileSizesDiffer},
        {prefix, b1, true, kFilesEqual},  // equal over the shorter file
        {b2, prefix, true, kFilesEqual},
        {"", b1, false, kFirstFileUnreadable},
        {dir / "none", b1, false, kFirstFileUnreadable},
        {b1, dir / "none", false, kSecondFileUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        int code = -1;
        CompareFiles(c.a, c.b, c.ignoreSize, code);
        EXPECT_EQ(code, c.code);
    }
}

TEST(ShellCalls, NestingNeverGoesBelowZero) {
    BeginShellCall();
    EndShellCall();
    EXPECT_EQ(ShellCallNesting(), 0);
    EndShellCallNested();
    EXPECT_EQ(ShellCallNesting(), 0);
    BeginShellCallNested();
    BeginShellCallNested();
    EXPECT_EQ(ShellCallNesting(), 2);
    EndShellCallNested();
    EndShellCallNested();
    // One End more than there were Begins. A count of -1 would let the next Begin reach just 0,
    // and an open call would look like none.
    EndShellCallNested();
    EXPECT_EQ(ShellCallNesting(), 0);
}

}  // namespace
}  // namespace core
