// change_entries.h — the one-line text form of a rename, copy or delete that the file
// operations, the rename monitor and the browser exchange.
//
//   kind 0 (renamed or moved)  "*R*" old path "*" new path
//   kind 1 (copied)            "*C*" source "*" copy
//   kind 2 (deleted)           "*D*" path "*?"
//
// Both paths are written with EscapeField (field_escape.h), so a "*", "%" or line break in a
// file name can neither split the line nor be mistaken for the separator; lines written before
// that (no "%" in them) read unchanged. A line may carry a time stamp in front:
// "<2008,3,7,14,5,9>" (year, month, day, hour 0..23, minute, second, plain decimals).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// One rename as the thumbnail cache, the decoded-picture cache and the notes database take it:
// the file (or, with `folder`, the folder and everything under it; names end with "/") that was
// `from` is now `to`.
struct TRenameEntry {
    std::string from;
    std::string to;
    bool folder = false;
    bool operator==(const TRenameEntry&) const = default;
};
using TRenameList = std::vector<TRenameEntry>;

// Entry := the line for kind 0, 1 or 2 (second is ignored for kind 2); any other kind leaves
// Entry as it was.
void MakeChangeEntry(const std::string& first, const std::string& second, int kind, std::string& entry);
// Splits an unstamped line: kind 0 for "*R*", 2 for "*D*", 1 for "*C*" and every other head;
// first and second are empty when nothing behind the head holds a "*".
void ParseChangeEntry(const std::string& entry, std::string& first, std::string& second, int& kind);
// Result := the stamp of the current local date and time, then text.
void AddTimeStampPrefix(const std::string& text, std::string& result);
// The stamp text of one local date and time, "<2008,3,7,14,5,9>".
std::string ChangeEntryStamp(int year, int month, int day, int hour, int minute, int second);
// Reads an optional stamp into a DOS date/time (-1 without a stamp; 0 for a stamp that is not a
// valid date and time between 1980 and 2099), then the entry behind it. True when both paths
// are non-empty.
bool ParseStampedChangeEntry(const std::string& line, std::int32_t& dosDate, std::string& first,
                             std::string& second);

}  // namespace core
