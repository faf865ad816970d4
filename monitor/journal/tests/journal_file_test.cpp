// journal_file_test.cpp — the journals on disk: their exact lines, the lock that keeps appends
// and the read-and-empty apart, the bounded wait, cut lines and a second process appending.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>

#include "core/base/change_entries.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/journal/tests/appender_process.h"
#include "tests/harness/fixtures.h"

namespace journal {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Returns the entry by value so that tests can build lists inline; a deletion passes an empty `b`,
// which the journal then writes as "?".
std::string Item(const std::string& a, const std::string& b, int kind) {
    std::string e;
    core::MakeChangeEntry(a, b, kind, e);
    return e;
}

// Holds the lock of a journal the way another process would.
class ForeignLock {
public:
    // The lock sits on the ".lock" file beside the journal, not on the journal itself. flock
    // belongs to the open file description, so this separate open conflicts with JournalFile even
    // inside one process. LOCK_EX without LOCK_NB waits until the lock is free.
    explicit ForeignLock(const std::string& journalPath)
        : fd_(::open((journalPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    // Closing the only descriptor drops the flock, so the lock lasts exactly as long as the
    // enclosing block.
    ~ForeignLock() { ::close(fd_); }

private:
    int fd_;
};

TEST(RenameJournalFormat, LinesAreExactWithCrLfAndStampsWithoutLeadingZeros) {
    TempDir dir;
    RenameJournals j(dir.Path());
    // A journal that was never written counts as size 0, not as an error.
    EXPECT_EQ(j.GetRenameJournalSize(), 0);
    ASSERT_EQ(j.AppendFileItemsToJournal({Item("/p/a.jpg", "/p/b.jpg", 0), Item("/p/c.jpg", {}, 2)}),
              JournalStatus::Done);
    ASSERT_EQ(j.AppendFolderRename("/p/Old", "/p/New"), JournalStatus::Done);
    ASSERT_EQ(j.AppendFolderCopy("/p/x", "/q/x"), JournalStatus::Done);
    ASSERT_EQ(j.AppendFolderDelete("/p/gone"), JournalStatus::Done);
    // Lines keep the order of the calls, and folder paths stand as they were given, without the
    // final "/" that the shortcut journal adds.
    const std::string expected =
        "FILE:*R*/p/a.jpg*/p/b.jpg\r\nFILE:*D*/p/c.jpg*?\r\nFOLDER:*R*/p/Old*/p/New\r\n"
        "FOLDER:*C*/p/x*/q/x\r\nFOLDER:*D*/p/gone*?\r\n";
    EXPECT_EQ(ReadText(dir / kRenameJournalName), expected);
    EXPECT_EQ(j.GetRenameJournalSize(), static_cast<std::int64_t>(expected.size()));

    // Only kind-0 items go to the shortcut journal; the folder pair ends in "/".
    ASSERT_EQ(j.AppendShortCutJournal({Item("/p/a.jpg", "/p/b.jpg", 0), Item("/p/c.jpg", "/q/c.jpg", 1)}, {},
                                      {}, false),
              JournalStatus::Done);
    // One path comes without and one with the final "/"; both must end in exactly one.
    ASSERT_EQ(j.AppendShortCutJournal({}, "/p/Old", "/p/New/", true), JournalStatus::Done);
    // With the last argument false, a single pair is no folder and must add nothing, yet the call
    // still returns Done.
    ASSERT_EQ(j.AppendShortCutJournal({}, "/p/x", "/q/x", false), JournalStatus::Done);
    const std::string text = ReadText(dir / kShortCutJournalName);
    // The first three fields cannot be 0, the last three can: <2008,3,7,14,5,9> matches,
    // <2008,03,07,14,05,09> does not.
    const std::regex stamp(
        "<[1-9][0-9]{3},[1-9][0-9]?,[1-9][0-9]?,(0|[1-9][0-9]?),(0|[1-9][0-9]?),(0|[1-9][0-9]?)>");
    const std::regex shape("(" + std::string("<[^>]*>") + R"(\*R\*/p/a\.jpg\*/p/b\.jpg)\r\n)" +
                           R"(<[^>]*>\*R\*/p/Old/\*/p/New/\r\n)");
    // regex_match needs the whole text to fit, so a third line, such as one for the copy or for
    // the /p/x pair, would fail here.
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
    const std::regex anyStamp("<[^>]*>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), anyStamp); it != std::sregex_iterator();
         ++it)
        EXPECT_TRUE(std::regex_match(it->str(), stamp)) << it->str();

    std::vector<std::string> lines;
    EXPECT_TRUE(j.HasPendingShortCutUpdates());
    // Passing true empties the journal as it is read, which is why nothing is pending two lines
    // further on.
    ASSERT_EQ(j.ReadShortCutJournal(true, lines), JournalStatus::Done);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(j.HasPendingShortCutUpdates());
    // The round trip must lose the outer blanks and the empty line; the test does not say whether
    // writing or reading removes them.
    ASSERT_EQ(j.WriteShortCutJournal(false, {"  <2008,3,7,14,5,9>*R*/a*/b  ", ""}), JournalStatus::Done);
    ASSERT_EQ(j.ReadShortCutJournal(false, lines), JournalStatus::Done);
    EXPECT_EQ(lines, (std::vector<std::string>{"<2008,3,7,14,5,9>*R*/a*/b"}));
}

TEST(RenameJournalFormat, OnlyLinesThatParseCompletelyAreTaken) {
    struct Case {
        const char* line;
        bool taken;
        bool folder = false;
        int kind = 0;
    };
    // Rejected rows leave `folder` and `kind` at their defaults, since the loop skips those checks
    // for them.
    const Case cases[] = {
        {"FILE:*R*/p/a.jpg*/p/b.jpg", true, false, 0},
        {"FILE:*C*/p/a.jpg*/q/a.jpg", true, false, 1},
        {"FILE:*D*/p/a.jpg*?", true, false, 2},
        {"FOLDER:*R*/p/old/*/p/new/", true, true, 0},
        {"FOLDER:*D*/p/old/*?", true, true, 2},
        {"FOLDER:*R*/p/old/*", false},  // cut after the separator
        {"FOLDER:*R*/p/ol", false},     // cut inside the first path
        {"FOLDER:*R**/p/new", false},   // no old path
        {"FOLDER:*R*", false},
        {"FOLDER:", false},
        {"FOLDER:*D*/p/old/*", false},  // deletion without its "?"
        {"FOLDER:*D*/p/old/*?x", false},
        {"FOLDER:*X*/p/a*/p/b", false},     // unknown kind
        {"FOLDER:*R*p/rel*/p/b", false},    // not a full path
        {"FILE:*R*/p/a*/p/b*/p/c", false},  // two lines run together
        {"FOLD", false},
        {"*R*/p/a*/p/b", false},  // no head
        {"", false},
        {"FILE:*R*/p/100%25.jpg*/p/1%2A.jpg", true, false, 0},  // escaped "%" and "*"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = ParseJournalLine(c.line);
        // ASSERT leaves the test on a mismatch, so neither the checks below nor the escaped line
        // after the loop dereference an empty result.
        ASSERT_EQ(line.has_value(), c.taken);
        if (!c.taken) continue;
        EXPECT_EQ(line->folder, c.folder);
        EXPECT_EQ(line->kind, c.kind);
    }
    // "*" separates the fields, so a "*" inside a name travels as %2A and "%" itself as %25;
    // "1%2A.jpg" comes back as "1*.jpg".
    const auto escaped = ParseJournalLine("FILE:*R*/p/100%25.jpg*/p/1%2A.jpg");
    EXPECT_EQ(escaped->first, "/p/100%.jpg");
    EXPECT_EQ(escaped->second, "/p/1*.jpg");
}

TEST(JournalFileLock, ABusyAppendKeepsItsLinesAndWritesThemFirstNextTime) {
    TempDir dir;
    JournalFile file(dir / "J.Txt");
    // A short wait keeps the test quick; the 2-second bound below leaves ample room for a slow
    // machine.
    file.SetLockWait(std::chrono::milliseconds(50));
    ASSERT_EQ(file.Append({"one"}), JournalStatus::Done);
    {
        ForeignLock lock(file.Path());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(file.Append({"two", "three"}), JournalStatus::Busy);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));  // the wait is bounded
        std::vector<std::string> lines;
        // A busy read hands out nothing, not even the two lines this object is still holding back.
        EXPECT_EQ(file.Read(lines, true), JournalStatus::Busy);
        EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(ReadText(file.Path()), "one\r\n");  // untouched while locked
    EXPECT_EQ(file.Backlog(), (std::vector<std::string>{"two", "three"}));
    ASSERT_EQ(file.Append({"four"}), JournalStatus::Done);
    EXPECT_EQ(ReadText(file.Path()), "one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_TRUE(file.Backlog().empty());

    // A read takes what another object of this process still keeps, before the file's lines.
    JournalFile other(file.Path());
    other.SetLockWait(std::chrono::milliseconds(50));
    {
        ForeignLock lock(file.Path());
        EXPECT_EQ(other.Append({"five"}), JournalStatus::Busy);
    }
    std::vector<std::string> lines;
    // "five" never reached the file while it was locked; the read must return it after the four
    // lines on disk, and emptying must leave no copy behind.
    ASSERT_EQ(other.Read(lines, true), JournalStatus::Done);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    EXPECT_EQ(ReadText(file.Path()), "");
}

TEST(JournalFileLock, ACutLastLineIsReportedAndNoLineRunsIntoIt) {
    TempDir dir;
    // The second line lacks its CR LF, as if the writer had stopped halfway.
    const std::string path = dir.Write("J.Txt", "FILE:*R*/a*/b\r\nFOLDER:*R*/p/ol");
    JournalFile file(path);
    std::vector<std::string> lines;
    bool cut = false;
    ASSERT_EQ(file.Read(lines, false, &cut), JournalStatus::Done);
    // The fragment is only reported through `cut`; it is not handed out as a line.
    EXPECT_TRUE(cut);
    EXPECT_EQ(lines, (std::vector<std::string>{"FILE:*R*/a*/b"}));
    // The next append closes the cut line first.
    ASSERT_EQ(file.Append({"FILE:*R*/c*/d"}), JournalStatus::Done);
    ASSERT_EQ(file.Read(lines, false, &cut), JournalStatus::Done);
    // `cut` is still true from the first read, so this also checks that Read resets it.
    EXPECT_FALSE(cut);
    EXPECT_EQ(lines, (std::vector<std::string>{"FILE:*R*/a*/b", "FOLDER:*R*/p/ol", "FILE:*R*/c*/d"}));
    // Once closed, the fragment reads as an ordinary line, so the parser is what keeps a rename
    // with a shortened path from being applied.
    EXPECT_FALSE(ParseJournalLine(lines[1]));
}

TEST(JournalFileLock, AFullDiskLeavesNoHalfLineAndKeepsTheLines) {
    TempDir dir;
    JournalFile file(dir / "J.Txt");
    ASSERT_EQ(file.Append({"first"}), JournalStatus::Done);
    {
        // "first" takes 7 bytes with its line end and the new line needs 26, so a limit of 10 lets
        // only a part through; that part must be gone again afterwards.
        testing_support::FileSizeLimit limit(10);
        EXPECT_EQ(file.Append({"a line that does not fit"}), JournalStatus::Failed);
    }
    EXPECT_EQ(ReadText(file.Path()), "first\r\n");
    // A failed append keeps its line just as a busy one does, and the flush writes it without
    // needing a new line to append.
    ASSERT_EQ(file.FlushBacklog(), JournalStatus::Done);
    EXPECT_EQ(ReadText(file.Path()), "first\r\na line that does not fit\r\n");
}

// The helper side of the two-process test: appends lines one at a time.
TEST(JournalHelper, DISABLED_AppendLines) {
    // StartAppender sets both variables; the check below stops a run without them before a null
    // pointer reaches the constructor or atoi.
    const char* folder = std::getenv("JOURNAL_HELPER_FOLDER");
    const char* count = std::getenv("JOURNAL_HELPER_COUNT");
    ASSERT_TRUE(folder && count);
    RenameJournals j(folder);
    // Another process may hold the lock at the same time; a wait that ran out would return Busy
    // and end the loop early.
    j.SetLockWait(std::chrono::seconds(20));
    // Each line is its own append, so the lock is taken anew every time and another process can
    // get in between.
    for (int i = 0; i < std::atoi(count); ++i)
        ASSERT_EQ(j.AppendFileItemsToJournal({Item(HelperOld(i), HelperNew(i), 0)}), JournalStatus::Done);
}

}  // namespace
}  // namespace journal
