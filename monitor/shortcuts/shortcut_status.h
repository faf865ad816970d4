// shortcut_status.h — the shortcut page's rules without the window: the status of the shortcut
// scan, the lamps, the settings keys of the roots whose shortcuts are not repaired, the
// removable-drive hint, the fixed-shortcut history and the rename history of waiting entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace monitor {

// ShortCutsStatus: 3 auto-fix off, 2 a scan runs, 0 the last scan finished, 1 it was stopped or
// never finished.
inline constexpr int kScReady = 0;
inline constexpr int kScCancelled = 1;
inline constexpr int kScScanning = 2;
inline constexpr int kScOff = 3;
struct ShortCutsStatusArgs {
    bool autoFix = false;
    bool scanRunning = false;
    bool scanFinished = false;
};
int ShortCutsStatus(const ShortCutsStatusArgs& args);
inline int ShortCutsStatus(bool autoFix, bool scanRunning, bool scanFinished) {
    return ShortCutsStatus({.autoFix = autoFix, .scanRunning = scanRunning, .scanFinished = scanFinished});
}

enum class Lamp { Green, Yellow, Red };
struct LampState {
    Lamp lamp;
    const char* text;
};
// SetFinished's lamp and LXPStatus text for states 0 to 3.
LampState LampFor(int state);

// [Monitor] "XP_SkipDrives_" + the root: true = the root's shortcuts are not repaired. A root is
// a path, so "%", "=", "[", "]", ";" and control characters are written as "%XX".
inline constexpr const char* kSkipDrivesKey = "XP_SkipDrives_";
std::string SkipDriveKey(const std::string& root);
// The skip text handed to the scan: every skipped root followed by a line feed.
std::string SkipText(const std::vector<std::string>& skippedRoots);
bool SkipTextHas(const std::string& skipText, const std::string& root);

// The root of `roots` (each ending in "/") that holds `path`: the longest that begins it; empty
// when none does.
std::string RootHolding(const std::vector<std::string>& roots, const std::string& path);

// The novice hint that warns not to eject removable drives during a repair.
inline constexpr int kRemovableDriveHint = 100;

// MemoSC after a cycle: above 3000 lines its 1000 oldest go; then one "Fixed on : " line per
// changed shortcut.
void AddFixedLines(std::vector<std::string>& memo, const std::vector<std::string>& changed,
                   const std::string& when);
// LoadMemo's lines: "RENAMED: " + old + " TO: " + new per stamped entry of the journal.
std::vector<std::string> RenamedLines(const std::vector<std::string>& journalLines);

// The scan's status texts.
std::string ScanCountText(int count, const std::string& itemPath);
int ScanProgress(int count);

}  // namespace monitor
