// tool_commands_test.cpp — what the monitor's four items store and send on either side of the
// 2000 class, and when the default-viewer check runs at start.
#include "mainwindow/model/tool_commands.h"

#include <gtest/gtest.h>

using namespace mainwindow;

// An "on" item stores 1 and an "off" item 2, in the state it concerns; the other state is 0 in the
// plan. The check follows the item, true for on and false for off.
TEST(MonitorItems, StoreTheirStateAndSendTheirCommands) {
    struct Case {
        MonitorItem item;
        bool win2000;
        int sc, al;
        bool check;
        // The vectors are compared element by element, so the order of the posts matters as much
        // as their contents.
        std::vector<MonitorPost> posts;
    };
    const Case cases[] = {
        {MonitorItem::ShortcutsOn, true, 1, 0, true, {{3, 1}}},
        {MonitorItem::ShortcutsOn, false, 1, 0, true, {{3, 1}}},
        {MonitorItem::ShortcutsOff, true, 2, 0, false, {{3, 2}}},
        {MonitorItem::ShortcutsOff, false, 2, 0, false, {{1, 0}, {3, 2}}},
        {MonitorItem::AutoLoadOn, true, 0, 1, true, {{4, 1}}},
        {MonitorItem::AutoLoadOff, true, 0, 2, false, {{1, 0}, {4, 2}}},
        {MonitorItem::AutoLoadOff, false, 0, 2, false, {{1, 0}, {4, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.item) << " " << c.win2000);
        // The class makes a difference only for ShortcutsOff, which sends {1, 0} ahead of {3, 2}
        // outside the 2000 class and only {3, 2} within it. AutoLoadOff sends {1, 0} first in
        // both.
        const MonitorItemPlan plan = PlanMonitorItem(c.item, c.win2000);
        EXPECT_EQ(plan.shortcutState, c.sc);
        EXPECT_EQ(plan.autoLoadState, c.al);
        EXPECT_EQ(plan.startCheck, c.check);
        EXPECT_EQ(plan.posts, c.posts);
    }
}

TEST(DefaultViewerCheck, RunsOnlyForAnInstalledCopyThatIsNotTheViewerYet) {
    struct Case {
        const char* what;
        DefaultViewerFacts facts;
        bool runs;
    };
    const Case cases[] = {
        {"installed, wanted", {true, true, false, false}, true},
        {"not installed", {false, true, false, false}, false},
        {"DefaultCheck 0", {true, false, false, false}, false},
        {"already the viewer", {true, true, true, false}, false},
        {"from a CD", {true, true, false, true}, false},
    };
    // The first row is the one that runs. Each other row differs from it in a single fact, so
    // every fact is shown to stop the check by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DefaultViewerCheckRuns(c.facts), c.runs);
    }
    // Either argument is enough to keep the check on; it goes off only when both are false.
    EXPECT_TRUE(DefaultCheckAfterPrompt(false, true));
    EXPECT_TRUE(DefaultCheckAfterPrompt(true, false));
    EXPECT_FALSE(DefaultCheckAfterPrompt(false, false));
}
