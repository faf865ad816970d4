// folder_records.h — the search window's start-up check that every file of the current folder has
// a record: a blank record (the category of the day, the photo's date) is added for each file that
// has none. A folder of more than 3,000 files is announced and shows the progress window at once;
// a smaller one shows it only when the check runs longer than 3 seconds. The window supplies the
// clock, the progress window and the pump, so the check runs the same under a test's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/engine/notes_database.h"

namespace database {

inline constexpr std::size_t kLargeFolderFileCount = 3000;
inline constexpr std::uint32_t kFolderCheckProgressDelayMs = 3000;

struct TFolderCheckHooks {
    // Milliseconds of a steady clock.
    std::function<std::uint32_t()> Clock;
    // Opens the progress window (called at most once).
    std::function<void()> OpenProgress;
    // The large-folder notice, after the progress window opened (more than 3,000 files).
    std::function<void(std::size_t count)> LargeFolderNotice;
    // The progress window's cancel flag.
    std::function<bool()> Cancelled;
    // Every 10th file while the progress window is open: the status text and files done of count.
    std::function<void(const std::string& text, std::size_t done, std::size_t count)> Progress;
    // Every 30th file: lets the window's messages run.
    std::function<void()> Pump;
    // The photo's date for a new record (default DateTakenOfFile).
    std::function<std::string(const std::string& file)> DateTaken;
};

struct TFolderCheckResult {
    std::vector<std::string> AddedFiles;
    bool ProgressShown = false;
    bool Cancelled = false;
};

// A zeroed record of `file` with the category and the date taken.
TNotesRecord MakeBlankNotesRecord(const std::string& file, const std::string& category,
                                  const std::string& dateTaken);
// Writes such a record (flag value 4 besides the live bit; size and date from the file).
std::uint16_t AddBlankNotesRecord(TNotesDatabase& db, const std::string& file, const std::string& category,
                                  const std::string& dateTaken, std::string& errorText);

// Checks `files` in order, then `currentFile` when it exists. Stops when the progress window was
// cancelled; an exception ends the loop quietly, keeping what was added.
TFolderCheckResult CheckFolderRecords(TNotesDatabase& db, const std::vector<std::string>& files,
                                      const std::string& currentFile, const std::string& newCategory,
                                      const TFolderCheckHooks& hooks);

}  // namespace database
