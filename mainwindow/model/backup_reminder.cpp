// backup_reminder.cpp — when the backup reminder is due and what it says.
#include "mainwindow/model/backup_reminder.h"

#include "platform/vcl/base/sysutils.h"

namespace mainwindow {

namespace {
// Decides whether a backup reminder is due and builds its texts. BackupReminderDue yields the
// whole-day count that BackupReminderShortText puts into its first sentence, and that text also
// embeds the line BackupSetLine makes for backup set 1.
constexpr const char* kProduct = "K7 - Tolvaro";
}

std::optional<int> BackupReminderDue(TDateTime lastBackup, TDateTime now, bool secondCopy) {
    if (lastBackup == 0 || secondCopy) return std::nullopt;
    const double days = now - lastBackup;
    // The limit is exclusive and compared before truncation: 30.5 days passes and is reported as
    // 30, while exactly 30.0 gives no reminder. The truncated number must not replace days in this
    // test, or the reminder would start a day later.
    if (!(days > kBackupReminderDays)) return std::nullopt;
    return static_cast<int>(Trunc(days));
}

std::string BackupSetLine(const BackupSetFacts& set1) {
    // The date, records and size are read only when the set is present, so they may stay at their
    // defaults otherwise.
    if (!set1.present) return "Database has not yet been backed up.";
    return "Last Backup saved on " + set1.date + "\r\n" + "Has " + std::to_string(set1.records) +
           " Records." + "\r\n" + "Takes up " +
           Format("%3.0n", static_cast<double>(set1.sizeBytes) / 1024.0) + " KB of disk space.";
}

std::string BackupReminderShortText(int days, std::int64_t recordCount, const BackupSetFacts& set1) {
    return "It's been over " + std::to_string(days) + " days since your last BACKUP of the " + kProduct +
           " database.\r\n\r\nThe database currently has " + std::to_string(recordCount) +
           " records stored in it.\r\n\r\n" + BackupSetLine(set1) + "\r\n";
}

std::string BackupReminderLongText() {
    return std::string(
               "For your protection, you should make a backup at least once a month. When you do "
               "backups with ") +
           kProduct +
           ", 3 sets of backups are retained for your further protection.\r\n\r\nDo you wish to do a backup "
           "now? (Takes about 5-10 seconds)";
}

}  // namespace mainwindow
