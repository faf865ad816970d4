// quick_search.cpp — keys, sets and the report of the quick methods.
#include "duplicates/finder/quick_search.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <numeric>

#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "platform/vcl/base/classes.h"

namespace duplicates {

std::string QuickSearchKey(const TSearchFile& file, bool withName) {
    char size[32];
    std::snprintf(size, sizeof size, "%10" PRId64, file.Size);
    std::string key = "|";
    key += size;
    if (withName) {
        key += '|';
        key += core::SafeExtractFileName(file.Path);
    }
    key += '|';
    key += std::to_string(file.Date);
    return key;
}

TQuickSearchResult QuickSearch(
    const std::vector<TSearchFile>& files, const TQuickSearchRequest& request,
    const std::function<void(const std::string& line)>& addLine, const std::function<int()>& lineCount,
    const std::function<void(const TStrings&, const TStrings&, bool)>& writePreamble,
    const TFinderProgress& progress) {
    TQuickSearchResult result;
    TStatusThrottle throttle(progress);
    std::vector<std::string> keys(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (throttle.Due()) {
            progress.Status("Searching files:" +
                            core::IntToText(static_cast<std::int64_t>(files.size() - i)));
            progress.Pump();
        }
        keys[i] = QuickSearchKey(files[i], request.WithName);
    }
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Equal keys keep the scan order among them.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    std::vector<std::size_t> members;  // the files of kept sets, in key order
    for (std::size_t run = 0; run < order.size();) {
        std::size_t end = run + 1;
        while (end < order.size() && keys[order[end]] == keys[order[run]]) ++end;
        if (end - run >= 2) {
            bool keep = !request.CompareTagged;
            for (std::size_t k = run; k < end && !keep; ++k) keep = files[order[k]].Tagged;
            if (keep) members.insert(members.end(), order.begin() + long(run), order.begin() + long(end));
        }
        run = end;
    }

    if (writePreamble && request.Exclusions && request.Inclusions)
        writePreamble(*request.Exclusions, *request.Inclusions, request.UseInclusions);
    if (request.CompareTagged) {
        addLine("; Settings: Compare only TAGGED images against the rest of the images");
        addLine(";");
    }
    addLine("*** There are " + core::IntToText(static_cast<std::int64_t>(members.size())) +
            " Duplicates in the list.");
    result.ResultsStart = lineCount ? lineCount() : -1;
    const std::string methodWords = std::string("DATE") + " and SIZE" + (request.WithName ? " and NAME" : "");
    const std::string* previousKey = nullptr;
    for (std::size_t n = 0; n < members.size(); ++n) {
        const TSearchFile& f = files[members[n]];
        const std::string& key = keys[members[n]];
        if (!previousKey || *previousKey != key) {
            std::string description =
                core::DosDateToText(f.Date) + ", " + core::IntToText(f.Size) + " Bytes.";
            if (request.WithName) description += ", " + core::SafeExtractFileName(f.Path);
            addLine("**** Found \"" + description + "\" match on these files in: " + methodWords + " ****");
        }
        previousKey = &key;
        char number[16];
        std::snprintf(number, sizeof number, "%5d", static_cast<int>(n + 1));
        addLine(std::string("     File:") + number + "  " + f.Path);
        result.ResultFiles.push_back(f.Path);
        result.ResultDates.push_back(f.Date);
        result.ResultSizes.push_back(f.Size);
    }
    result.ResultsEnd = lineCount ? lineCount() : -1;
    return result;
}

}  // namespace duplicates
