// fingerprint_search.h — FindDuplicatesByFingerprint, the appearance search and the exact-copies
// search of the duplicate finder: every file's fingerprint taken from the notes database or made,
// every file compared with every other (or with the tagged files), the matching pairs written to a
// pair file in the run's temporary folder, grouped into rings, long groups split into closer
// sub-groups, the groups ranked by match quality and written as report lines with the result lists.
//
// The search is plain logic. What it shows goes through TDuplicateSearchPorts: the report pane's
// lines and fixed blocks, the progress window, the question dialog and message boxes, the database
// maintenance window; the finder window fills them, tests fill them with recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "duplicates/fingerprint/file_fingerprint.h"
#include "duplicates/fingerprint/image_fingerprint.h"

class TStrings;

namespace duplicates {

// One collected file: its full path, whether it is tagged, its DOS date and size as the collection
// read them.
struct TSearchFile {
    std::string Path;
    bool Tagged = false;
    std::int32_t Date = -1;
    std::int64_t Size = 0;
};

enum class TSearchMethod {
    Appearance,  // "Images Appearing Duplicate (Slower)"
    ExactCopies  // "EXACT copies of each other (Slower)"
};

// The window's options that the search reads.
struct TDuplicateSearchOptions {
    TSearchMethod Method = TSearchMethod::Appearance;
    int Closeness = kCloseMatch;  // "How Close To Match": also sets the comparison presets
    TFingerprintFlags Flags{.Brightness = true};
    bool UseExclusions = false;  // "Use Exclusions"
    bool CompareTagged = false;  // "Compare Tagged": only tagged files are candidates
    // Exact search only.
    bool NamesMayDiffer = true;  // "Filenames can be different"
    bool DatesMayDiffer = true;  // "Time stamps can be different"
    bool SearchMovies = true;    // "Search movies as well"
    bool ExifOnly = true;        // "JPG Images containing EXIF Information"
    bool LargeOnly = true;       // "Only search images larger than 640x480"
};

// Message-box types as the question dialog numbers them.
inline constexpr int kSearchBoxWarning = 0, kSearchBoxError = 1, kSearchBoxInformation = 2;

struct TDuplicateSearchPorts {
    // The report pane: appends a line; the number of lines it holds. Both must be filled.
    std::function<void(const std::string& line)> AddReportLine;
    std::function<int()> ReportLineCount;
    // The report's fixed blocks (the preamble with the two lists; the cancel block, which clears the
    // report first). Unset: not written.
    std::function<void(const TStrings& exclusions, const TStrings& inclusions)> WriteReportPreamble;
    std::function<void()> WriteCancelReport;

    // The progress window: its button caption, its status text, its bar, and a turn of its own
    // messages (where a click on its button gets through). Unset: nothing shown.
    std::function<void(const std::string& caption)> SetButtonCaption;
    std::function<void(const std::string& text)> SetStatus;
    std::function<void(std::int64_t done, std::int64_t total)> SetProgress;
    std::function<void()> ProcessMessages;
    // The window's cancel flag, read after every file and every candidate. nullptr: never set.
    const bool* CancelFlag = nullptr;
    // Milliseconds of the tick counter. Unset: GetTickCount.
    std::function<std::uint32_t()> Ticks;

    // ShowMultiAsk (caption, short text, long text, type, buttons) → 1-based button number.
    // Unset: the last button (the cancel button of both prompts).
    std::function<int(const std::string& caption, const std::string& shortText, const std::string& longText,
                      int dlgType, const std::vector<std::string>& buttons)>
        ShowMultiAsk;
    // A message box with an OK button. Unset: not shown.
    std::function<void(const std::string& text, int dlgType)> ShowMessage;
    // The database verify and compact window, with compaction preselected; it records
    // "LastCompressed" itself in `folder` (the settings folder below) when it completes. Unset:
    // nothing happens.
    std::function<void(bool compactPreselected, const std::string& folder)> RunDatabaseMaintenance;

    // The folder of "Tolvaro.ini" ([DataBase] "LastCompressed" and "LastUpdated"). Empty: the
    // program's settings folder.
    std::string SettingsFolder;
    // The folder of the pair file. Empty: the run's private temporary folder.
    std::string TempFolder;
    // Where pictures come from. Unset members: DirectFingerprintSources.
    TFingerprintSources Sources;
    // The notes database that holds the fingerprints. nullptr: the program's shared database,
    // borrowed for the search (unless another copy of the program runs: then none).
    database::TNotesDatabase* Database = nullptr;
};

struct TDuplicateSearchResult {
    int GroupCount = 0;
    std::int64_t RecoverableBytes = 0;  // exact search: every group member after the first
    int FailedCount = 0;                // could not be loaded
    std::int64_t PixelLimit = kInitialPixelLimit;
    int TooLargeCount = 0;
    // Files that took no part, by reason: below an excluded folder, no EXIF block (exact search with
    // "JPG Images containing EXIF Information"), smaller than 640x480 (exact search with "Only
    // search images larger than 640x480").
    int ExcludedCount = 0, NoExifCount = 0, SmallCount = 0;
    bool Cancelled = false;
    bool Aborted = false;  // the pair file failed
    // Line counts of the report where the results start and end (-1: no results written).
    int ResultsStart = -1, ResultsEnd = -1;
    // One entry per group member, in report order.
    std::vector<std::string> ResultFiles;
    std::vector<int> ResultLineNumbers;  // the object of each ResultFiles entry
    std::vector<std::int32_t> ResultDates;
    std::vector<std::int64_t> ResultSizes;
};

TDuplicateSearchResult FindDuplicatesByFingerprint(const std::vector<TSearchFile>& files,
                                                   const TStrings& exclusions, const TStrings& inclusions,
                                                   const TDuplicateSearchOptions& options,
                                                   TDuplicateSearchPorts& ports);

// The fixed texts of the search.
inline constexpr const char* kTempFileErrorText =
    "ERROR: Can't use temp file in temp folder. Possible disk full...\r\rSearch is aborted!";
inline constexpr const char* kGroupingErrorText =
    "ERROR: Searching is confused and the results might not be correct :(";
inline constexpr const char* kPairFilePrefix = "~QX";
inline constexpr const char* kPairFileExtension = ".TMP";

}  // namespace duplicates
