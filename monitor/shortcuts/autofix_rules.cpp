// autofix_rules.cpp — the manual auto-fix run and its decision modes.
#include "monitor/shortcuts/autofix_rules.h"

#include "core/base/change_entries.h"
#include "core/base/shell_links.h"
#include "monitor/shortcuts/shortcut_repair.h"
#include "platform/os/path_tools.h"

namespace monitor {

namespace {

// Carries out a manual repair run: journal lines are parsed into entries, each entry is tried
// against every shortcut, and a match is updated or left according to the current decision mode.
// The mode and the shortcut list live through the whole run, so an answer given for one match can
// settle later ones. Folder decisions compare the path text up to and including the last slash.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::vector<std::string> AutoFixJournalLines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const auto& line : lines) {
        std::int32_t stamp = -1;
        std::string oldPath, newPath;
        core::ParseStampedChangeEntry(line, stamp, oldPath, newPath);
        if (os::EndsWithNoCase(oldPath, ".lnk")) continue;
        kept.push_back(line);
    }
    return kept;
}

AutoFixOutcome RunAutoFix(std::vector<AutoFixShortcut>& shortcuts,
                          const std::vector<std::string>& journalLines, const AutoFixServices& s) {
    AutoFixOutcome outcome;
    const auto entries = ParseShortcutJournal(journalLines);
    const std::int64_t total = static_cast<std::int64_t>(entries.size() * shortcuts.size());
    std::int64_t done = 0;
    int mode = 1;
    for (const auto& entry : entries) {
        for (std::size_t i = 0; i < shortcuts.size(); ++i, ++done) {
            // With 3 entries and 4 shortcuts the total is 12, and this reports at 0 and 10.
            if (done % 10 == 0 && s.progress) s.progress(done, total, shortcuts[i].path);
            AutoFixShortcut& sc = shortcuts[i];
            // Compares with the target as it stands now: once an entry has turned A into B, the
            // next entry is tested against B, so the order of the entries matters.
            const auto newTarget = MatchJournalEntry(entry, sc.target, sc.date);
            if (!newTarget) continue;
            // Mode 5 fails this test and is not reset below, so one answer of 5 ends the questions
            // for the rest of the run.
            if (!sc.preApproved && (mode == 1 || mode == 2)) {
                mode = s.choose ? s.choose(sc.path) : 1;
                ++outcome.questions;
                if (mode < 1 || mode > 6) mode = 1;
            }
            if (sc.preApproved || mode == 1 || mode == 3 || mode == 5) {
                const std::string oldTarget = sc.target;
                sc.target = *newTarget;
                if (s.retarget)
                    s.retarget(sc.path, oldTarget, *newTarget);
                else
                    core::RetargetShortcut(sc.path, oldTarget, *newTarget, true);
                outcome.updated.push_back(sc.path);
            }
            const std::string folder = FolderOf(sc.path);
            if (mode == 3) {
                // Subfolders are not included: /a/b/x.lnk gives /a/b/, but /a/b/c/y.lnk gives
                // /a/b/c/.
                for (auto& other : shortcuts)
                    if (FolderOf(other.path) == folder) other.preApproved = true;
                mode = 1;
            } else if (mode == 4) {
                for (auto& other : shortcuts)
                    if (FolderOf(other.path) == folder) other.target = "?" + other.target;
                mode = 1;
            } else if (mode == 6) {
                for (auto& other : shortcuts)
                    if (!other.preApproved) other.target = "?" + other.target;
                mode = 1;
            }
            if (s.progress) s.progress(done, total, sc.path);
        }
    }
    return outcome;
}

}  // namespace monitor
