// shortcut_status.cpp — the shortcut page's rules.
#include "monitor/shortcuts/shortcut_status.h"

#include <cstdio>

#include "core/base/change_entries.h"

namespace monitor {

// Turns the state of the shortcut repair into what the page shows and stores: a status number, a
// lamp, settings keys, the skip text and history lines. The functions share no state and work on
// their arguments alone. SkipText and SkipTextHas depend on the same line format, and auto-fix
// being off outranks a running scan in the status.
int ShortCutsStatus(const ShortCutsStatusArgs& a) {
    if (!a.autoFix) return kScOff;
    if (a.scanRunning) return kScScanning;
    return a.scanFinished ? kScReady : kScCancelled;
}

LampState LampFor(int state) {
    switch (state) {
        case kScReady:
            return {Lamp::Green, "Scanning Complete (Ready to Auto-Fix ShortCuts)"};
        case kScCancelled:
            return {Lamp::Red, "Scanning Canceled (NO Auto-Fixing of ShortCuts)"};
        case kScScanning:
            return {Lamp::Yellow, "Scanning ShortCuts (Auto-Fix ShortCuts when scan complete)"};
        default:
            return {Lamp::Red, "NO Auto-Fixing of ShortCuts"};
    }
}

std::string SkipDriveKey(const std::string& root) {
    std::string key = kSkipDrivesKey;
    for (const unsigned char c : root) {
        // The percent sign is coded too, so different roots cannot share a key. For example /a=b/
        // gives XP_SkipDrives_/a%3Db/.
        if (c < 0x20 || c == 0x7f || c == '%' || c == '=' || c == '[' || c == ']' || c == ';') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            key += code;
        } else {
            key += static_cast<char>(c);
        }
    }
    return key;
}

std::string SkipText(const std::vector<std::string>& skippedRoots) {
    std::string text;
    for (const auto& root : skippedRoots) text += root + "\n";
    return text;
}

bool SkipTextHas(const std::string& skipText, const std::string& root) {
    // The line feeds around both force a whole-line match: /b/ is not found in a text holding only
    // /a/b/.
    return !root.empty() && ("\n" + skipText).find("\n" + root + "\n") != std::string::npos;
}

std::string RootHolding(const std::vector<std::string>& roots, const std::string& path) {
    std::string best;
    for (const auto& root : roots)
        if (root.size() > best.size() && path.compare(0, root.size(), root) == 0) best = root;
    return best;
}

void AddFixedLines(std::vector<std::string>& memo, const std::vector<std::string>& changed,
                   const std::string& when) {
    // Checked before adding: 3001 lines shrink to 2001, while 3000 stay.
    if (memo.size() > 3000) memo.erase(memo.begin(), memo.begin() + 1000);
    for (const auto& link : changed) memo.push_back("Fixed on : " + when + " - " + link);
}

std::vector<std::string> RenamedLines(const std::vector<std::string>& journalLines) {
    std::vector<std::string> lines;
    for (const auto& line : journalLines) {
        std::int32_t stamp = -1;
        std::string oldPath, newPath;
        if (!core::ParseStampedChangeEntry(line, stamp, oldPath, newPath) || stamp == -1) continue;
        lines.push_back("RENAMED: " + oldPath + " TO: " + newPath);
    }
    return lines;
}

std::string ScanCountText(int count, const std::string& itemPath) {
    // Trailing slashes go first so that a folder shows its name: 50 and /a/Trip/ give "50 (Trip)".
    std::string path = itemPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const auto slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return std::to_string(count) + " (" + last + ")";
}

int ScanProgress(int count) {
    // One step per 500 items, wrapping at 100: 49999 gives 99 and 50000 gives 0.
    return (count / 500) % 100;
}

}  // namespace monitor
