// autofix_rules.h — the manual auto-fix of shortcuts (the window for the classes before 2000,
// which keep no shortcut store): which journal lines it takes, and the run over the shortcuts
// found with the per-shortcut decision of the choice window.
//
// Decision modes (the choice window's answer, 1 to 6): 1 update this one, 2 leave this one,
// 3 update every shortcut in this one's folder, 4 leave every shortcut in this one's folder,
// 5 update all remaining, 6 leave all remaining (pre-approved ones are still updated). Modes 1
// and 2 ask again for the next match; 3, 4 and 6 go back to 1 after their effect; 5 stays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace monitor {

// The journal lines without those whose old path ends in ".lnk" (any case): a moved shortcut
// file needs no repair.
std::vector<std::string> AutoFixJournalLines(const std::vector<std::string>& lines);

struct AutoFixShortcut {
    std::string path;    // the shortcut file
    std::string target;  // its stored target ("?" in front once it is to be left alone)
    std::int32_t date = 0;
    bool preApproved = false;
};

struct AutoFixServices {
    // The choice window for a shortcut's path: 1 to 6; anything else counts as 1.
    std::function<int(const std::string& path)> choose;
    // Re-points the link when it still points at oldTarget. Empty: core::RetargetShortcut.
    std::function<bool(const std::string& link, const std::string& oldTarget, const std::string& newTarget)>
        retarget;
    // Every 10th comparison (done of total) and after every match, with the shortcut's path.
    std::function<void(std::int64_t done, std::int64_t total, const std::string& path)> progress;
};

struct AutoFixOutcome {
    std::vector<std::string> updated;  // shortcut paths updated, in order
    int questions = 0;
};

// Runs every journal entry over every shortcut with the matching rule of the repair (without the
// pictures-only rule). The shortcuts' targets are changed in place.
AutoFixOutcome RunAutoFix(std::vector<AutoFixShortcut>& shortcuts,
                          const std::vector<std::string>& journalLines, const AutoFixServices& services);

}  // namespace monitor
