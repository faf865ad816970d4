// autofix_rules_test.cpp — the manual auto-fix's decision modes over a scripted choice, and the
// journal lines it takes.
#include <gtest/gtest.h>

#include <deque>

#include "monitor/shortcuts/autofix_rules.h"
#include "monitor/shortcuts/shortcut_status.h"
#include "monitor/shortcuts/tests/shortcut_links_fixture.h"

namespace monitor {
namespace {

using testing::Dos;
using testing::JournalLine;

// Four shortcuts in two folders, all pointing into the moved folder /h/P/.
std::vector<AutoFixShortcut> Shortcuts() {
    // All four links carry the date of 1 January 2025, earlier than the journal line of 1 February
    // used with them, so the move applies to them. The order matters as well: the two links of f1
    // come before those of f2, and the scripted answers rely on it.
    const std::int32_t d = Dos(2025, 1, 1);
    return {{"/l/f1/a.lnk", "/h/P/a.jpg", d, false},
            {"/l/f1/b.lnk", "/h/P/b.jpg", d, false},
            {"/l/f2/c.lnk", "/h/P/c.jpg", d, false},
            {"/l/f2/d.lnk", "/h/P/d.jpg", d, false}};
}

TEST(AutoFixRules, DecisionModesAskAndUpdateAsChosen) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        std::vector<std::string> updated;
    };
    // The answers read as 1 update, 2 skip, 3 update the whole folder, 4 skip the whole folder, 5
    // update all that remain and 6 skip all that remain. For {3, 2, 1}, the 3 given at a.lnk also
    // updates b.lnk without a question, the 2 skips c.lnk and the 1 updates d.lnk, so a, b and d
    // are expected.
    const Case cases[] = {
        {"update single each time",
         {1, 1, 1, 1},
         {"/l/f1/a.lnk", "/l/f1/b.lnk", "/l/f2/c.lnk", "/l/f2/d.lnk"}},
        {"don't update single, then update", {2, 1, 2, 1}, {"/l/f1/b.lnk", "/l/f2/d.lnk"}},
        {"folder updates its others without asking",
         {3, 2, 1},
         {"/l/f1/a.lnk", "/l/f1/b.lnk", "/l/f2/d.lnk"}},
        {"folder left alone, next folder asked", {4, 1, 1}, {"/l/f2/c.lnk", "/l/f2/d.lnk"}},
        {"all remaining", {5}, {"/l/f1/a.lnk", "/l/f1/b.lnk", "/l/f2/c.lnk", "/l/f2/d.lnk"}},
        {"none remaining", {6}, {}},
        {"folder approved, then none remaining", {3, 6}, {"/l/f1/a.lnk", "/l/f1/b.lnk"}},
        {"an error counts as update", {0, 99, 2, 2}, {"/l/f1/a.lnk", "/l/f1/b.lnk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that nothing a run changes in the list can reach the next
        // case.
        auto shortcuts = Shortcuts();
        std::deque<int> answers(c.answers.begin(), c.answers.end());
        std::vector<std::pair<std::string, std::string>> retargeted;
        AutoFixServices s;
        s.choose = [&answers](const std::string&) {
            // Asking too often is reported as a failure, and the answer 2 lets the run go on;
            // front() on an empty deque would be undefined behaviour.
            if (answers.empty()) {
                ADD_FAILURE() << "asked once more than scripted";
                return 2;
            }
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        // Records the call instead of touching a file, since the paths of this table do not exist.
        // Old and new target are joined with ">" so that one string holds both.
        s.retarget = [&retargeted](const std::string& link, const std::string& oldTarget,
                                   const std::string& newTarget) {
            retargeted.emplace_back(link, oldTarget + ">" + newTarget);
            return true;
        };
        const AutoFixOutcome out = RunAutoFix(shortcuts, {JournalLine(2025, 2, 1, "/h/P/", "/h/Q/")}, s);
        EXPECT_EQ(out.updated, c.updated);
        // Together with the failure inside choose, this pins the exact number of questions: an
        // answer left over means that a link was decided without asking.
        EXPECT_TRUE(answers.empty()) << answers.size() << " answers left";
        ASSERT_EQ(retargeted.size(), c.updated.size());
        // The text before ">" is the old target, so its first five characters must be the moved
        // folder "/h/P/".
        for (const auto& r : retargeted) EXPECT_EQ(r.second.substr(0, 5), "/h/P/");
    }
}

TEST(AutoFixRules, ARealLinkIsUpdatedOnlyWhenItStillPointsAtTheOldTarget) {
    testing::LinkTree tree;
    const std::string photo = tree.File("P/a.jpg");
    // Both links get the same date and the same stored target; they differ only in what their
    // files really point at.
    const std::string link = tree.Link("l/a.lnk", photo, Dos(2025, 1, 1));
    const std::string other = tree.Link("l/b.lnk", tree.Root() + "elsewhere.jpg", Dos(2025, 1, 1));
    // b.lnk's stored target (from the scan) is stale: the file points elsewhere now.
    std::vector<AutoFixShortcut> shortcuts{{link, photo, Dos(2025, 1, 1), false},
                                           {other, photo, Dos(2025, 1, 1), false}};
    // No retarget function is given here, unlike in the table above, so the run works on the real
    // links in the tree.
    AutoFixServices s;
    // 5 approves all remaining links, so a link left unchanged is not the result of an answer.
    s.choose = [](const std::string&) { return 5; };
    const std::string line = JournalLine(2025, 2, 1, tree.Root() + "P/", tree.Root() + "Q/");
    RunAutoFix(shortcuts, {line}, s);
    // The folder Q is not created, which does not matter: the text of a symbolic link can be read
    // even when its target is missing.
    EXPECT_EQ(testing::ReadLink(link), tree.Root() + "Q/a.jpg");
    EXPECT_EQ(testing::ReadLink(other), tree.Root() + "elsewhere.jpg");
}

TEST(AutoFixRules, MovedShortcutFilesAreNoWorkForTheWindow) {
    // The first line spells the extension ".LNK", which checks that the test for shortcut files
    // ignores case. Only the folder move between the two shortcut moves is left.
    const std::vector<std::string> lines{JournalLine(2025, 1, 1, "/l/a.LNK", "/l/b.lnk"),
                                         JournalLine(2025, 1, 1, "/h/P/", "/h/Q/"),
                                         JournalLine(2025, 1, 1, "/l/c.lnk", "/l/d.lnk")};
    EXPECT_EQ(AutoFixJournalLines(lines), std::vector<std::string>{lines[1]});
    EXPECT_TRUE(AutoFixJournalLines({lines[0], lines[2]}).empty());
}

TEST(ShortcutStatus, StatusLampsAndKeys) {
    // The arguments are weighed from left to right: a false first one gives off whatever follows,
    // a true second one gives scanning, and only then does the third choose between ready and
    // cancelled.
    EXPECT_EQ(ShortCutsStatus(false, true, true), kScOff);
    EXPECT_EQ(ShortCutsStatus(true, true, true), kScScanning);
    EXPECT_EQ(ShortCutsStatus(true, false, true), kScReady);
    EXPECT_EQ(ShortCutsStatus(true, false, false), kScCancelled);
    EXPECT_EQ(LampFor(kScReady).lamp, Lamp::Green);
    EXPECT_STREQ(LampFor(kScCancelled).text, "Scanning Canceled (NO Auto-Fixing of ShortCuts)");
    EXPECT_EQ(LampFor(kScScanning).lamp, Lamp::Yellow);
    EXPECT_EQ(LampFor(kScOff).lamp, Lamp::Red);
    // The characters =, ;, [ and ] are written as percent codes, while slashes stay as they are.
    EXPECT_EQ(SkipDriveKey("/media/a=b;[c]/"), "XP_SkipDrives_/media/a%3Db%3B%5Bc%5D/");
    const std::string skip = SkipText({"/media/usb/", "/home/u/"});
    EXPECT_TRUE(SkipTextHas(skip, "/home/u/"));
    // "/media/" is only the beginning of a listed root and "/u/" only the end of one; neither may
    // count as listed.
    EXPECT_FALSE(SkipTextHas(skip, "/media/"));
    EXPECT_FALSE(SkipTextHas(skip, "/u/"));
    // Two roots hold this link, and the longer one wins, so a drive mounted inside another is
    // named by its own root.
    EXPECT_EQ(RootHolding({"/home/u/", "/home/u/usb/", "/media/"}, "/home/u/usb/x/a.lnk"), "/home/u/usb/");
    EXPECT_EQ(RootHolding({"/home/u/"}, "/srv/a.lnk"), "");
    EXPECT_EQ(ScanCountText(150, "/home/u/Photos/"), "150 (Photos)");
    EXPECT_EQ(ScanProgress(1250), 2);
    // The memo shrinks from 3001 lines to 2002 although a new one is added at its end, so old
    // lines give way.
    std::vector<std::string> memo(3001, "old");
    AddFixedLines(memo, {"/l/a.lnk"}, "6/1/2025 9:30:00");
    EXPECT_EQ(memo.size(), 2002u);
    EXPECT_EQ(memo.back(), "Fixed on : 6/1/2025 9:30:00 - /l/a.lnk");
    // The second line has no stamp and therefore yields no text.
    EXPECT_EQ(RenamedLines({JournalLine(2025, 1, 1, "/a/", "/b/"), "*R*/c/*/d/"}),
              std::vector<std::string>{"RENAMED: /a/ TO: /b/"});
}

}  // namespace
}  // namespace monitor
