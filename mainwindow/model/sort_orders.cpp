// sort_orders.cpp — the files list's orders and the partial file-name rules (see sort_orders.h).
#include "mainwindow/model/sort_orders.h"

#include <algorithm>
#include <array>

#include "mainwindow/model/program_options.h"

namespace mainwindow {

namespace {

using browser::TSortMode;

// The position in this table is the order number: order 3 gives smFileNameAsc and orders 7 and 8
// give the two partial modes, as IsPartialOrder expects. Moving an entry changes what an order
// number means. Leaving one out still compiles, because the array fills the gap at its end with a
// zero value.
constexpr std::array<TSortMode, kSortOrderCount> kModes = {
    browser::smFileRandom,        browser::smFileCheckedAsc,     browser::smFileCheckedDesc,
    browser::smFileNameAsc,       browser::smFileNameDesc,       browser::smFileExtensionAsc,
    browser::smFileExtensionDesc, browser::smFileNamePartialAsc, browser::smFileNamePartialDesc,
    browser::smFileDateAsc,       browser::smFileDateDesc,       browser::smFileSizeAsc,
    browser::smFileSizeDesc,      browser::smImageDimensionsAsc, browser::smImageDimensionsDesc,
    browser::smExifDateAsc,       browser::smExifDateDesc,       browser::smExifMakeModelAsc,
    browser::smExifMakeModelDesc,
};

constexpr std::size_t kPadding = 261;

bool InRange(int order) {
    return order >= 0 && order < kSortOrderCount;
}

// The name without folder and extension.
std::string BareName(const std::string& path) {
    // Only '/' separates folders here. "pics/trip.old.jpg" gives "trip.old", since just the last
    // extension is dropped.
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // A dot at position 0 does not start an extension, so ".cover" keeps its whole name instead of
    // becoming empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Removes blanks only; tabs and other white space stay. A string of nothing but blanks returns
// early as "", because there is no first character to cut from.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace

std::string SortOrderName(int order) {
    return InRange(order) ? SortOrderNames()[static_cast<std::size_t>(order)] : std::string();
}

TSortMode SortModeForOrder(int order) {
    // The range check has to come before the unchecked index. The fallback is the same mode that
    // kDefaultSortOrder selects.
    return InRange(order) ? kModes[static_cast<std::size_t>(order)] : browser::smFileNameAsc;
}

bool IsPartialOrder(int order) {
    // These numbers are the positions of the partial modes in kModes, so both places must change
    // together.
    return order == 7 || order == 8;
}

// Takes a mode, not an order number, so an order goes through SortModeForOrder first. The Exif
// date modes need the Exif scan just like the make and model modes; modes not listed sort without
// a scan.
SortScan ScanForMode(TSortMode mode) {
    switch (mode) {
        case browser::smImageDimensionsAsc:
        case browser::smImageDimensionsDesc:
            return SortScan::Dimensions;
        case browser::smExifDateAsc:
        case browser::smExifDateDesc:
        case browser::smExifMakeModelAsc:
        case browser::smExifMakeModelDesc:
            return SortScan::Exif;
        default:
            return SortScan::None;
    }
}

bool ScanWindowDue(long long elapsedMs, bool windowOpen) {
    // The limit itself is not enough: 2000 ms gives false, 2001 ms gives true. Once the window is
    // open the answer stays false, so it is not opened twice.
    return !windowOpen && elapsedMs > kScanWindowDelayMs;
}

bool ScanUpdateDue(int position, bool windowOpen) {
    return windowOpen && position % kScanUpdateEvery == 0;
}

ScanTexts ScanWindowTexts(SortScan scan) {
    // Any value other than Exif, None included, gets the dimensions texts.
    const bool exif = scan == SortScan::Exif;
    ScanTexts t;
    t.caption = exif ? "Scanning Image's Exif Camera Info..." : "Scanning Image Dimensions...";
    t.cancelCaption = exif ? "Stop Scanning Exif Camera Info" : "Stop Scanning Dimensions";
    t.hint = std::string("You have selected to SORT BY ") + (exif ? "EXIF CAMERA INFO" : "IMAGE DIMENSIONS") +
             ". This requires scanning all images in the folder to obtain their " +
             (exif ? "Exif camera info" : "dimensions") +
             " for the sort.\r\rThis could take some time for large amounts of files in the files "
             "list.\r\rIf you CANCEL the operation, then the default sort of \"FileNames Ascending\" will be "
             "used.";
    return t;
}

std::string ScanStatusText(int count, int position, const std::string& fileName) {
    // The number in brackets counts down what is left: with count 120 and position 25 it shows 95,
    // and at position 0 the full count.
    return "Scanning:[" + std::to_string(count - position) + "]  " + fileName;
}

std::string SortButtonHint(int order) {
    return "SORT files list. Currently sorted by:\r" + SortOrderName(order);
}

std::string FolderSortButtonHint(int folderOrder) {
    return std::string("SORT folders list. Currently sorted by:\r") +
           (folderOrder == 1 ? "   Folder's modified DATE" : "   Folder's NAME");
}

std::vector<std::string> PartialSamples(const std::vector<std::string>& fullNames) {
    // The lower limit of 1 keeps the loop below moving for lists under 50 names. 99 names still
    // give step 1 and 99 samples; 120 names give step 2 and 60 samples.
    const std::size_t step = std::max<std::size_t>(1, fullNames.size() / 50);
    std::vector<std::string> samples;
    for (std::size_t i = 0; i < fullNames.size(); i += step) samples.push_back(BareName(fullNames[i]));
    std::size_t longest = 0;
    // The longest length must be known over all samples before any is padded, hence the separate
    // pass.
    for (const auto& s : samples) longest = std::max(longest, s.size());
    for (auto& s : samples) s = (s + std::string(kPadding, ' ')).substr(0, longest);
    return samples;
}

std::string PartialSlice(const std::string& sample, int start, int length) {
    if (length < 1) return {};
    // Trimming takes off the blanks PartialSamples added, and any leading blanks of the name too,
    // so position 1 is the first non-blank character.
    const std::string padded = Trim(sample) + std::string(kPadding, ' ');
    // A start below 1 counts as 1, then becomes a 0-based index.
    const std::size_t from = static_cast<std::size_t>(std::max(1, start) - 1);
    // substr throws when the start lies beyond the end, so such a slice is answered with blanks
    // here.
    if (from >= padded.size()) return std::string(static_cast<std::size_t>(length), ' ');
    std::string slice = padded.substr(from, static_cast<std::size_t>(length));
    // Fills up a slice that ran past the padding, so the result has exactly the requested length.
    slice.resize(static_cast<std::size_t>(length), ' ');
    return slice;
}

SliceSpan HighlightSpan(int lineLength, int start, int length) {
    // Cuts the span at the end of the line: length 10, start 8 and a wanted length of 5 leave 3,
    // giving {7, 3}. Start 11 leaves 0 and so {0, 0}.
    const int count = std::min(length, lineLength - start + 1);
    if (count <= 0 || start < 1) return {0, 0};
    return {start - 1, count};
}

PartialSlicePick SliceFromSelection(int startColumn, int endColumn) {
    PartialSlicePick pick;
    // Both drag directions give the same pick: columns 2 to 5 and 5 to 2 each yield start 3,
    // length 3. A click at column 4 picks the single character at start 5.
    if (endColumn > startColumn) {
        pick.start = startColumn + 1;
        pick.length = endColumn - startColumn;
    } else if (endColumn < startColumn) {
        pick.start = endColumn + 1;
        pick.length = startColumn - endColumn;
    } else {
        pick.start = startColumn + 1;
        pick.length = 1;
    }
    // Negative columns are raised to start 1, the lowest start HighlightSpan accepts.
    pick.start = std::max(1, pick.start);
    pick.length = std::max(1, pick.length);
    return pick;
}

}  // namespace mainwindow
