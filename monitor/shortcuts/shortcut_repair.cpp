// shortcut_repair.cpp — the matching rule and the repair of shortcuts from the journal.
#include "monitor/shortcuts/shortcut_repair.h"

#include <algorithm>
#include <set>

#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/services/file_kinds.h"

namespace monitor {

namespace {

// Repairs shortcuts whose targets were moved or renamed, using the stamped lines of the journal.
// FixShortcutsFromJournal parses the lines, then tries the entries in journal order on every
// shortcut through MatchJournalEntry. A match replaces the target in the lists and, with save,
// also in the link file once the drive check has passed. Later entries see the targets set by
// earlier ones, so a chain of renames is followed in one run.
bool EndsInSlash(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

}  // namespace

const char* const kInsertDiskCaption = "Please insert disk back into drive...";
const char* const kInsertDiskLongText =
    "The disk contains some ShortCuts that need to be updated because these shortcuts refer to files on your "
    "system that you have recently moved or renamed.\r\rIf you don't update the shortcuts, then they will "
    "become invalid(broken).";

std::string InsertDiskShortText(const std::string& root) {
    return "Please put disk/drive " + root + " back into your computer system.";
}

std::vector<ShortcutJournalEntry> ParseShortcutJournal(const std::vector<std::string>& lines) {
    std::vector<ShortcutJournalEntry> entries;
    for (const auto& line : lines) {
        ShortcutJournalEntry e;
        // A stamp of -1 is dropped as well, as it gives no date to compare with the shortcut's.
        if (!core::ParseStampedChangeEntry(line, e.stamp, e.oldPath, e.newPath) || e.stamp == -1) continue;
        entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<std::string> MatchJournalEntry(const ShortcutJournalEntry& entry, const std::string& target,
                                             std::int32_t date) {
    if (entry.oldPath.empty() || target.empty() || target[0] != entry.oldPath[0]) return std::nullopt;
    if (!NotOlder(entry.stamp, date)) return std::nullopt;
    if (EndsInSlash(entry.oldPath)) {
        // The target must be longer than the folder, so the folder itself does not match. With
        // /a/Photos/ renamed to /a/Pics/, /a/Photos/Trip/a.jpg becomes /a/Pics/Trip/a.jpg.
        if (target.size() > entry.oldPath.size() &&
            target.compare(0, entry.oldPath.size(), entry.oldPath) == 0)
            return entry.newPath + target.substr(entry.oldPath.size());
        return std::nullopt;
    }
    if (target == entry.oldPath) return entry.newPath;
    return std::nullopt;
}

RepairResult FixShortcutsFromJournal(ShortcutLists& lists, bool save, bool picturesOnly,
                                     const std::vector<std::string>& journalLines, std::int32_t now,
                                     const RepairServices& s) {
    RepairResult result;
    result.outDates = lists.dates;
    if (lists.dirty.size() < lists.Count()) lists.dirty.resize(lists.Count(), 0);
    const auto entries = ParseShortcutJournal(journalLines);
    std::set<std::string> skippedDrives;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const ShortcutJournalEntry& entry = entries[e];
        for (std::size_t i = 0; i < lists.Count(); ++i) {
            // Counts anew for each entry: indexes 999, 1999 and so on.
            if (i % 1000 == 999 && s.status) s.status(std::string(), -1);
            const auto newTarget = MatchJournalEntry(entry, lists.targets[i], lists.dates[i]);
            if (!newTarget) continue;
            if (picturesOnly) {
                const bool picture = s.isPicture ? s.isPicture(lists.targets[i])
                                                 : core::HasSupportedImageExtension(lists.targets[i]);
                if (!picture) continue;
            }
            const std::string& link = lists.links[i];
            if (save) {
                const std::string drive = s.driveOf ? s.driveOf(link) : std::string();
                bool skip = skippedDrives.count(drive) > 0;
                // Asks again until the drive is ready or the user declines; a missing
                // askInsertDisk counts as declining. skippedDrives then spares further questions
                // about that drive in this run.
                while (!skip && s.driveReady && !s.driveReady(drive)) {
                    if (s.askInsertDisk && s.askInsertDisk(drive)) {
                        if (s.wait) s.wait(1000);
                    } else {
                        skippedDrives.insert(drive);
                        skip = true;
                    }
                }
                // A shortcut left alone keeps its old target in the lists, so the store stays
                // true to the file.
                if (skip) continue;
                // A link that cannot be saved now (its file is missing) stays dirty and is saved
                // at the end once it is back.
                const bool saved = core::RetargetShortcut(link, std::string(), *newTarget, false);
                if (saved) core::SetFileDateByName(link, now);
                lists.dirty[i] = saved ? 0 : 1;
                // The new date goes to outDates only. lists.dates keeps the old one, so a later
                // entry of this run can still match the shortcut, even one stamped before now.
                result.outDates[i] = now;
            }
            // A shortcut changed by several entries is listed once.
            if (std::find(result.changed.begin(), result.changed.end(), link) == result.changed.end())
                result.changed.push_back(link);
            lists.targets[i] = *newTarget;
            // The percentage follows the entries, not the shortcuts: a match in the second of four
            // gives 50.
            if (s.status)
                s.status(link, static_cast<int>((e + 1) * 100 / std::max<std::size_t>(entries.size(), 1)));
        }
    }
    return result;
}

}  // namespace monitor
