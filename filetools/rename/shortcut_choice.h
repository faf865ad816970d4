// shortcut_choice.h — how a copy, a move or a drop treats real files and ".lnk" shortcut files:
// the option bits, which choices the files at hand make meaningful, and the option set the two
// groups of choices give. The window that asks is in the rename_ui library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace filetools {

// The option bits (one byte). Exactly one of RealFilesAsIs and RealFilesAsShortcuts and exactly
// one of ShortcutsAsIs and ShortcutsAsTargets is set.
enum TShortCutOption : std::uint8_t {
    RealFilesAsIs = 1,
    ShortcutsAsIs = 2,
    RealFilesAsShortcuts = 4,
    ShortcutsAsTargets = 8,
};
using TShortCutOptions = std::uint8_t;
inline constexpr TShortCutOptions DefaultShortCutOptions = RealFilesAsIs | ShortcutsAsIs;

enum ShortCutOperation : int { soCopy = 0, soMove = 1, soDrop = 2 };

// "Copy", "Move" or "Drop".
std::string ShortCutOperationName(int operation);

// What the files of one operation make meaningful.
struct TShortCutPlan {
    bool hasRealFiles = false;
    bool hasShortcuts = false;
    // The window need not be shown (a move or a drop without shortcut files).
    bool skipWindow = false;
};
// With singleFile only `fileName` is looked at, else every entry of `files` (the scan stops once
// both kinds were seen). A name ending in ".lnk" (any case) is a shortcut.
TShortCutPlan PlanShortCutChoice(int operation, const std::vector<std::string>& files,
                                 const std::string& fileName, bool singleFile);

// The option set of the two groups' chosen items (0 first, 1 second); a disabled group keeps
// its first item.
TShortCutOptions ShortCutOptionsOf(int realItem, int shortcutItem);

// The items of the two groups of an operation (a move and a drop offer one real-file item).
struct TShortCutGroups {
    std::string realCaption;
    std::vector<std::string> realItems;
    std::string shortcutCaption;
    std::vector<std::string> shortcutItems;
};
const TShortCutGroups& ShortCutGroupsOf(int operation);

// The explanation of a chosen item and whether it asks for care (yellow) rather than the
// normal look (blue); the novice hint number that goes with it, 0 for none.
struct TShortCutExplanation {
    std::string text;
    bool needsCare = false;
    int noviceHint = 0;
    std::string noviceHintText;
};
TShortCutExplanation ExplainRealFileChoice(int operation, int item);
TShortCutExplanation ExplainShortcutChoice(int operation, int item);

}  // namespace filetools
