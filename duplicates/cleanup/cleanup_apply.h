// cleanup_apply.h — Apply of the exact-duplicate clean-up: for every to-be-cleaned set the kept file
// stays, every other file that is not in a protected folder goes to the trash (after the questions
// about its comment files) and, when asked, a shortcut to the kept file takes its place.
//
// A "duplicate" that is the kept file itself, reached under another path (a linked or bind-mounted
// folder), or a hard link of it, has the kept file's device and inode. It is compared before
// anything is removed and left alone: removing it would remove the kept file, or recover nothing.
//
// What Apply shows and asks goes through TCleanupApplyPorts; the window fills them with the
// program's trash, questions and sounds, tests with recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "duplicates/cleanup/cleanup_sets.h"

namespace duplicates {

struct TCleanupCounters {
    int FilesRemoved = 0;
    int FilesProtected = 0;
    int CommentsRemoved = 0;
    int SetsCleaned = 0;
    std::int64_t BytesRecovered = 0;
};

// AskYesNo's answers.
inline constexpr int kCleanupYes = 6, kCleanupNo = 7, kCleanupNoToAll = 9, kCleanupYesToAll = 10;

struct TCleanupApplyPorts {
    // Moves one file to the trash; true when it went. Must be filled.
    std::function<bool(const std::string& path)> DeleteToTrash;
    // The voice memo and text comment of a file, full paths, empty when there is none.
    // Unset: a file has none.
    std::function<void(const std::string& file, std::string& voice, std::string& comment)> FindCompanions;
    // The Yes / No question (with the to-all answers when withAll): 6, 7, 9 or 10. Unset: No.
    std::function<int(bool withAll, const std::string& caption, const std::string& shortText,
                      const std::string& longText)>
        AskYesNo;
    // The "Serious error..." box. Unset: not shown.
    std::function<void(const std::string& text)> ShowSeriousError;
    // Before every removal (the media player and all sounds). Unset: nothing.
    std::function<void()> StopAllSounds;
    // A turn of the window's messages (where a click on Cancel gets through). Unset: nothing.
    std::function<void()> ProcessMessages;
    // The set being applied now (its 1-based position in the to-be-cleaned list). Unset: nothing.
    std::function<void(int position)> ShowSet;
    // The counters changed. Unset: nothing.
    std::function<void(const TCleanupCounters& counters)> ShowCounters;
    // Set by the window's Cancel; read before every set and after every file. nullptr: never set.
    const bool* CancelFlag = nullptr;

    // Unset: the program's own (the drive-guarded file test, a symbolic link named *.LNK,
    // clearing the read-only attribute).
    std::function<bool(const std::string& path)> FileExists;
    std::function<bool(const std::string& target, const std::string& linkFile)> CreateShortcut;
    std::function<void(const std::string& path)> ClearAttributes;
};

struct TCleanupApplyResult {
    int SetsApplied = 0;     // sets whose applied mark was set
    bool Cancelled = false;  // by the user or by a serious error
    bool SeriousError = false;
    // Files left in place because they are the kept file (or a hard link of it).
    std::vector<std::string> SameFileLeft;
};

// True when both paths name one file on disk (same device and inode, links followed).
bool IsSameFileOnDisk(const std::string& a, const std::string& b);

// Applies every to-be-cleaned set of `clean` in order; `counters` grow as files go. The sets
// processed get their applied mark (RemoveAppliedSets takes them out afterwards); a set whose kept
// file is missing is left unmarked. The file list entry of a file replaced by a shortcut becomes the
// shortcut's path.
TCleanupApplyResult ApplyCleanSets(TSetsData& clean, bool makeShortcuts, TCleanupCounters& counters,
                                   const TCleanupApplyPorts& ports);

// The fixed texts of Apply.
std::string KeptFileMissingText(const std::string& path);
std::string KeptFileDeletedText(const std::string& path);
std::string SameFileLeftText(const std::vector<std::string>& paths);
inline constexpr const char* kShortcutDescription = "K7 - Tolvaro";
inline constexpr const char* kShortcutEnding = ".LNK";

}  // namespace duplicates
