// quick_search.h — the two quick methods of the duplicate finder ("Name/Date/Time/Size" and
// "Date/Time/Size"): every file gets a text key of its size, its name (name method) and its DOS
// date; the keys are sorted, and each run of equal keys is a set. No file is opened.
//
// The size is the file's full 64-bit size, written whole into the key, so two films of more than
// 4 GB whose sizes differ only above the low 32 bits never share a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "duplicates/finder/finder_ports.h"
#include "duplicates/search/fingerprint_search.h"

class TStrings;

namespace duplicates {

// "|" + size as "%10d" + ("|" + file name) with the name + "|" + DOS date.
std::string QuickSearchKey(const TSearchFile& file, bool withName);

struct TQuickSearchRequest {
    bool WithName = false;
    bool CompareTagged = false;  // keep only the sets with a tagged file
    bool UseInclusions = false;  // the report's preamble lists the inclusion list too
    const TStrings* Exclusions = nullptr;
    const TStrings* Inclusions = nullptr;
};

struct TQuickSearchResult {
    int ResultsStart = -1, ResultsEnd = -1;  // report line counts around the results
    std::vector<std::string> ResultFiles;
    std::vector<std::int32_t> ResultDates;
    std::vector<std::int64_t> ResultSizes;
    int Count() const { return static_cast<int>(ResultFiles.size()); }
};

// Writes the report lines (the preamble, the settings, the count, each set's header and file lines)
// through `addLine` and answers the sets' files in key order.
TQuickSearchResult QuickSearch(
    const std::vector<TSearchFile>& files, const TQuickSearchRequest& request,
    const std::function<void(std::string&& line)>& addLine, const std::function<int()>& lineCount,
    const std::function<void(const TStrings&, const TStrings&, bool)>& writePreamble,
    const TFinderProgress& progress);

}  // namespace duplicates
