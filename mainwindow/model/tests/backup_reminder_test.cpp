// backup_reminder_test.cpp — when the database backup reminder is due, "Remind me in a week",
// and the set line of its text.
#include <gtest/gtest.h>

#include "mainwindow/model/backup_reminder.h"

using namespace mainwindow;

TEST(BackupReminder, DueOnlyAfterThirtyDaysInTheFirstCopy) {
    // Dates count in days with the time of day as the fraction, so subtracting 29 or 31.5 moves
    // back by that many days. The half is exact in binary, which lets the 30-day row hit the limit
    // precisely.
    const TDateTime now = 45000.5;
    struct Case {
        const char* name;
        TDateTime last;
        bool secondCopy;
        std::optional<int> due;
    };
    // A last date of 0 means no backup, not one 45000 days ago. The result is cut to whole days,
    // so 31.5 gives 31.
    const Case cases[] = {
        {"no backup date", 0, false, std::nullopt},         {"29 days", now - 29, false, std::nullopt},
        {"exactly 30 days", now - 30, false, std::nullopt}, {"31 days", now - 31, false, 31},
        {"31 days and a half", now - 31.5, false, 31},      {"second copy", now - 31, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupReminderDue(c.last, now, c.secondCopy), c.due);
    }
}

TEST(BackupReminder, RemindInAWeekComesBackAfterSevenDays) {
    const TDateTime answeredAt = 45000.25;
    const TDateTime stored = RemindInAWeekDate(answeredAt);
    // 23 days back leaves 7 of the 30: after 6.9 days the age is 29.9 and not due, after 7.1 it is
    // 30.1 and due, although that is still 30 whole days.
    EXPECT_DOUBLE_EQ(stored, answeredAt - 23);
    EXPECT_FALSE(BackupReminderDue(stored, answeredAt, false));
    EXPECT_FALSE(BackupReminderDue(stored, answeredAt + 6.9, false));
    EXPECT_TRUE(BackupReminderDue(stored, answeredAt + 7.1, false));
}

TEST(BackupReminder, TextsTellTheDaysRecordsAndSetOne) {
    BackupSetFacts set1;
    EXPECT_EQ(BackupSetLine(set1), "Database has not yet been backed up.");
    // The 100 bytes over 2048 KB do not show in the text.
    set1 = {true, "2005-07-04 - 10:15:00am", 1234, 2048 * 1024 + 100};
    EXPECT_EQ(
        BackupSetLine(set1),
        "Last Backup saved on 2005-07-04 - 10:15:00am\r\nHas 1234 Records.\r\nTakes up 2,048 KB of disk "
        "space.");
    const std::string text = BackupReminderShortText(45, 900, set1);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this passage.
    EXPECT_EQ(text.rfind("It's been over 45 days since your last BACKUP of the K7 - Tolvaro database.\r\n\r\n"
                         "The database currently has 900 records stored in it.\r\n\r\nLast Backup",
                         0),
              0u);
    EXPECT_TRUE(text.ends_with("KB of disk space.\r\n"));
}
