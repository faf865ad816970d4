// viewer_copy_lock_test.cpp — the last viewer copy alone removes what every copy uses; while a
// second copy holds the lock, nothing is removed.
#include <gtest/gtest.h>

#include "mainwindow/model/close_rules.h"
#include "mainwindow/model/viewer_copy_lock.h"

using namespace mainwindow;

TEST(ViewerCopyLock, RemovesOnlyWhenNoOtherCopyRuns) {
    const std::string name = "ViewerCopiesTest";
    ViewerCopyLock closing(name);
    ASSERT_TRUE(closing.Held());
    int removed = 0;
    {
        ViewerCopyLock other(name);  // a second copy still running (a lock file open of its own)
        ASSERT_TRUE(other.Held());
        EXPECT_FALSE(RemoveWhenLastCopy(closing, [&] { ++removed; }));
        EXPECT_EQ(removed, 0);
        // The refused copy keeps its shared lock, so the other one cannot take it alone either.
        EXPECT_TRUE(closing.Held());
        EXPECT_FALSE(other.TakeAlone());
        EXPECT_TRUE(other.Held());
    }
    EXPECT_TRUE(RemoveWhenLastCopy(closing, [&] { ++removed; }));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(closing.Held());
    // A copy starting after the clean-up gets its shared lock at once.
    ViewerCopyLock next(name);
    EXPECT_TRUE(next.Held());
}

TEST(CloseRules, RefusalAndWindowRecord) {
    EXPECT_TRUE(CloseRefusedNow(true, 0));
    EXPECT_TRUE(CloseRefusedNow(false, 1));
    EXPECT_FALSE(CloseRefusedNow(false, 0));
    EXPECT_EQ(WindowRecordForClose(true, 1280, 984), (ClosingWindowRecord{1, 1280, 984}));
    EXPECT_EQ(WindowRecordForClose(false, 800, 600), (ClosingWindowRecord{2, 800, 600}));
}
