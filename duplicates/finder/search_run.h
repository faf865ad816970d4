// search_run.h — one run of "&Start Search" (SBSearchClick) as plain logic: the report head, the
// file collection, the chosen method (the quick search, or the appearance or exact-copies search),
// the report tail, the count messages, the too-large and not-loaded messages, the movie-thumbnail
// offer and, after an exact search, the clean-up wizard. The finder window locks and unlocks its
// controls around it and fills the ports; tests fill them with recording fakes. Also the close
// warning after a long search.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "duplicates/finder/file_collection.h"
#include "duplicates/finder/quick_search.h"
#include "duplicates/report/search_report.h"
#include "platform/vcl/base/datetime.h"

namespace duplicates {

struct TSearchRunPorts {
    TFinderProgress Progress;
    TFinderSystem System;
    TFinderPrompts Prompts;
    // The report the run writes; the window shows it. Must be set.
    TSearchReport* Report = nullptr;
    // The report changed as a whole (the run rebuilds the thumbnail strip from it at the end).
    std::function<void()> ReportChanged;
    // The exclusion lists: the stored ones with the defaults ("Use Exclusions" on), else the defaults.
    // Unset: LoadSearchExclusions and AddDefaultSearchExclusions.
    std::function<void(bool useExclusions, TStrings& exclusions, TStrings& inclusions)> LoadExclusions;
    // "today time" for the report's head and tail, and now as a date-time for the run's times.
    // Unset: the clock.
    std::function<std::string()> NowText;
    std::function<TDateTime()> Now;
    // What the fingerprint searches need beyond what the run fills in (pictures, database, folders,
    // the maintenance window).
    TDuplicateSearchPorts Fingerprint;
    // Offers thumbnails of the movies of the thumbnail strip. Unset: nothing.
    std::function<void()> OfferMovieThumbnails;
    // The exact-duplicate clean-up over the result files, their groups (the report line of each) and
    // sizes, modal; true when it cleaned up. A file it replaced by a shortcut gets the shortcut's
    // path. Unset: nothing opens.
    std::function<bool(std::vector<std::string>& files, const std::vector<int>& groups,
                       const std::vector<std::int64_t>& sizes)>
        ExactCleanup;
};

struct TSearchRunRequest {
    std::string CurrentFolder;
    // The caption of the chosen scope as the window shows it ("Current Drive (/)").
    std::string ScopeCaption;
    std::vector<TSearchFile> Tagged;
};

struct TSearchRunResult {
    bool Cancelled = false;
    bool CollectionFailed = false;
    bool CustomFolderMissing = false;
    int Count = 0;  // files in sets (quick), groups (fingerprint)
    std::int64_t RecoverableBytes = 0;
    std::vector<std::string> ResultFiles;
    std::vector<int> ResultLineNumbers;  // exact and fingerprint searches: the group of each file
    std::vector<std::int32_t> ResultDates;
    std::vector<std::int64_t> ResultSizes;
    TDateTime Start = 0, End = 0;
    bool CleanedUp = false;  // the clean-up removed files: the window closes
};

// What a search left out, as its result says it: "N files were not compared: …" with the number
// per reason (no EXIF block, smaller than 640x480, below an excluded folder); empty when none.
std::string NotComparedText(int excluded, int noExif, int small);

// The run over `options` (the appearance check may choose "Close Match" in them).
TSearchRunResult RunDuplicateSearch(const TSearchRunRequest& request, TSearchOptions& options,
                                    TSearchRunPorts& ports);

// The close warning: the minutes of the last search (end minus start, rounded) when they are more
// than 10 and it was no exact-copies search; 0 when no warning is due.
int CloseWarningMinutes(TDateTime start, TDateTime end, TSearchHow how);
struct TCloseWarningTexts {
    std::string caption, shortText, longText;
};
TCloseWarningTexts CloseWarningTexts(int minutes);

}  // namespace duplicates
