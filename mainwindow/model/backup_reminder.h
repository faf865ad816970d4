// backup_reminder.h — the reminder to back up the notes database when the viewer closes: when
// it is due, its texts, and the date "Remind me in a week" stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/vcl/base/datetime.h"

namespace mainwindow {

inline constexpr int kBackupReminderDays = 30;
inline constexpr int kBackupRemindAgainDays = 7;

// The whole number of days since the last backup when the reminder is due: a backup date is
// stored (not 0), more than 30 days lie between it and now, and this is not a second copy.
std::optional<int> BackupReminderDue(TDateTime lastBackup, TDateTime now, bool secondCopy);
// The date "Remind me in a week" stores: the reminder falls due again seven days from now.
inline TDateTime RemindInAWeekDate(TDateTime now) {
    return now - kBackupReminderDays + kBackupRemindAgainDays;
}

// What the reminder tells of backup set 1.
struct BackupSetFacts {
    bool present = false;
    std::string date;
    std::int64_t records = 0;
    std::int64_t sizeBytes = 0;
};
// "Last Backup saved on …" with the set's records and size in KB, or "Database has not yet
// been backed up.".
std::string BackupSetLine(const BackupSetFacts& set1);
std::string BackupReminderShortText(int days, std::int64_t recordCount, const BackupSetFacts& set1);
std::string BackupReminderLongText();

// The reminder's answers.
enum class BackupReminderAnswer { BackupNow = 1, DoNotBackup = 2, RemindInAWeek = 3, Cancel = 4 };

}  // namespace mainwindow
