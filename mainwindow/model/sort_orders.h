// sort_orders.h — the 19 orders of the main window's files list: their names, the thumbnail
// list's sort mode each one uses, which orders need a scan of the pictures first, the pacing of
// that scan's progress window, and the sample and slice rules of the partial file-name orders.
#pragma once

#include <string>
#include <vector>

#include "browser/list/list_sorting.h"

namespace mainwindow {

inline constexpr int kSortOrderCount = 19;
inline constexpr int kDefaultSortOrder = 3;  // "Filename Ascending"

// The order's name ("" outside 0..18).
std::string SortOrderName(int order);
// The thumbnail list's mode of an order (smFileNameAsc outside 0..18).
browser::TSortMode SortModeForOrder(int order);
bool IsPartialOrder(int order);

// What a mode must know of every picture before it can sort.
enum class SortScan { None, Dimensions, Exif };
SortScan ScanForMode(browser::TSortMode mode);

// The scan's progress window: it opens once the sort has run longer than 2,000 ms and is updated
// at the positions 0, 25, 50, … while open.
inline constexpr long long kScanWindowDelayMs = 2000;
inline constexpr int kScanUpdateEvery = 25;
bool ScanWindowDue(long long elapsedMs, bool windowOpen);
bool ScanUpdateDue(int position, bool windowOpen);
// The progress window's captions and the novice hint (number 50) shown with it.
struct ScanTexts {
    std::string caption, cancelCaption, hint;
};
ScanTexts ScanWindowTexts(SortScan scan);
// "Scanning:[" + (count - position) + "]  " + file name.
std::string ScanStatusText(int count, int position, const std::string& fileName);

// The hint of the files sort button.
std::string SortButtonHint(int order);
// The hint of the folder sort button for folder order 0 (name) or 1 (modified date).
std::string FolderSortButtonHint(int folderOrder);

// ---- Partial file-name sort options ----
// The sample lines of a list of full file names: every (count div 50, at least 1)th name without
// folder and extension, each padded with blanks (or cut) to the length of the longest sample.
std::vector<std::string> PartialSamples(const std::vector<std::string>& fullNames);
// The slice of a sample (trimmed, then padded with 261 blanks) from 1-based Start, Length long.
std::string PartialSlice(const std::string& sample, int start, int length);
// The highlighted characters of a line of lineLength: first 0-based column and count (count 0
// when Start lies beyond the line).
struct SliceSpan {
    int column = 0, count = 0;
};
SliceSpan HighlightSpan(int lineLength, int start, int length);
// Start and length from a selection given by its start column and the column just after its
// last character (either may be the larger); a click without selection has both equal.
struct PartialSlicePick {
    int start = 1, length = 1;
};
PartialSlicePick SliceFromSelection(int startColumn, int endColumn);

}  // namespace mainwindow
