// shortcut_repair.h — which shortcut a stamped entry of the shortcut journal repairs, and the
// repair itself (FixShortcutsFromJournal), shared by the monitor's repair cycle and the manual
// auto-fix window.
//
// An entry (Stamp, Old, New) applies to a shortcut when Stamp is not older than the shortcut's
// date and either Old ends in "/" and the target begins with Old (new target: New + the rest) or
// Old equals the target (new target: New). Targets keep their spelling and compare exactly; a
// match always lies on the root of Old, so no root test is needed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/shortcuts/shortcut_store.h"

namespace monitor {

// One stamped kind-0 line of the shortcut journal.
struct ShortcutJournalEntry {
    std::int32_t stamp = 0;
    std::string oldPath;
    std::string newPath;
};
// The stamped lines with two parts, in order; the others are left out.
std::vector<ShortcutJournalEntry> ParseShortcutJournal(const std::vector<std::string>& lines);
// The new target when the entry applies to a shortcut with this target and date.
std::optional<std::string> MatchJournalEntry(const ShortcutJournalEntry& entry, const std::string& target,
                                             std::int32_t date);

struct RepairServices {
    // The root (ending in "/") that holds a link, and whether that drive is there and ready.
    std::function<std::string(const std::string& link)> driveOf;
    std::function<bool(const std::string& root)> driveReady;
    // "Please insert disk back into drive...": true for "Fix ShortCuts On" (test again after
    // waitMs), false for "Don't Fix ShortCuts On" (the drive is skipped for this run).
    std::function<bool(const std::string& root)> askInsertDisk;
    std::function<void(int ms)> wait;
    // Called with no path every 1000 shortcuts, and with the path and the percentage after each
    // matching shortcut.
    std::function<void(const std::string& path, int percent)> status;
    // Whether a target is a picture (the pictures-only rule). Empty: the supported extensions.
    std::function<bool(const std::string& target)> isPicture;
};

// The insert-disk question's texts.
std::string InsertDiskShortText(const std::string& root);
extern const char* const kInsertDiskCaption;
extern const char* const kInsertDiskLongText;

struct RepairResult {
    std::vector<std::string> changed;  // the shortcut paths that got a new target
    std::vector<std::int32_t> outDates;
};

// Applies the journal lines to the lists (targets replaced in place). With save, each changed
// link is re-pointed on disk and its own date set to `now` (so older entries never apply to it
// again); its dirty mark is set when its file is missing. Exceptions of the services pass on.
RepairResult FixShortcutsFromJournal(ShortcutLists& lists, bool save, bool picturesOnly,
                                     const std::vector<std::string>& journalLines, std::int32_t now,
                                     const RepairServices& services);

}  // namespace monitor
