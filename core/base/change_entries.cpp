// change_entries.cpp — making and reading change entries and their time stamps.
#include "core/base/change_entries.h"

#include <ctime>
#include <vector>

#include "core/base/field_escape.h"
#include "core/base/text_helpers.h"
#include "platform/vcl/base/datetime.h"

namespace core {

// Turns renames, copies and deletions into single text lines and back. MakeChangeEntry and
// ParseChangeEntry are counterparts: paths are escaped on writing, so the first star behind the
// three-character head is the place to split. AddTimeStampPrefix puts a stamp in front of a line;
// ParseStampedChangeEntry takes it off, packs it into a DOS date and hands the remainder to
// ParseChangeEntry.
void MakeChangeEntry(const std::string& first, const std::string& second, int kind, std::string& entry) {
    switch (kind) {
        case 0:
            entry = "*R*" + EscapeField(first) + "*" + EscapeField(second);
            break;
        case 1:
            entry = "*C*" + EscapeField(first) + "*" + EscapeField(second);
            break;
        case 2:
            // The "?" fills the second field, so a deletion passes the test for two non-empty
            // paths in ParseStampedChangeEntry.
            entry = "*D*" + EscapeField(first) + "*?";
            break;
        default:
            break;
    }
}

void ParseChangeEntry(const std::string& entry, std::string& first, std::string& second, int& kind) {
    const std::string head = entry.substr(0, 3);
    kind = head == "*R*" ? 0 : head == "*D*" ? 2 : 1;
    // substr(3) throws on a line shorter than three characters, so such a line gets an empty rest
    // and leaves both paths empty.
    const std::string rest = entry.size() > 3 ? entry.substr(3) : std::string();
    first.clear();
    second.clear();
    const auto star = rest.find('*');
    if (star == std::string::npos) return;
    first = UnescapeField(std::string_view(rest).substr(0, star));
    second = UnescapeField(std::string_view(rest).substr(star + 1));
}

std::string ChangeEntryStamp(int year, int month, int day, int hour, int minute, int second) {
    return "<" + IntToText(year) + "," + IntToText(month) + "," + IntToText(day) + "," + IntToText(hour) +
           "," + IntToText(minute) + "," + IntToText(second) + ">";
}

void AddTimeStampPrefix(const std::string& text, std::string& result) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    result =
        ChangeEntryStamp(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec) +
        text;
}

namespace {

// The DOS value of a local date and time, 0 when the fields are no valid date and time in the
// years 1980 to 2099.
std::int32_t StampToDosDate(const std::vector<std::int64_t>& f) {
    const std::int64_t year = f[0], month = f[1], day = f[2], hour = f[3], minute = f[4], second = f[5];
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return 0;
    // The stamp 2008,3,7,14,5,9 packs 28, 3, 7, 14, 5 and 4 into 946303140; seconds are stored
    // halved. From 2044 on the top bit is set, so a valid result can be negative: compare with -1
    // and 0, not with "less than zero".
    const std::uint32_t u =
        (static_cast<std::uint32_t>(year - 1980) << 25) | (static_cast<std::uint32_t>(month) << 21) |
        (static_cast<std::uint32_t>(day) << 16) | (static_cast<std::uint32_t>(hour) << 11) |
        (static_cast<std::uint32_t>(minute) << 5) | static_cast<std::uint32_t>(second / 2);
    return static_cast<std::int32_t>(u);
}

}  // namespace

bool ParseStampedChangeEntry(const std::string& line, std::int32_t& dosDate, std::string& first,
                             std::string& second) {
    dosDate = -1;
    std::string entry = line;
    if (!line.empty() && line[0] == '<') {
        const auto close = line.find('>');
        std::string stamp = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        std::vector<std::int64_t> fields;
        // StampToDosDate indexes f[0] to f[5] unchecked, so exactly six fields are gathered;
        // further ones are ignored.
        while (fields.size() < 6) {
            std::string head;
            SplitAtComma(stamp, head);
            fields.push_back(TextToInt(head));
        }
        dosDate = StampToDosDate(fields);
        // Without a ">" no entry is left, so both paths come out empty and the answer is false.
        entry = close == std::string::npos ? std::string() : line.substr(close + 1);
    }
    int kind = 0;
    ParseChangeEntry(entry, first, second, kind);
    return !first.empty() && !second.empty();
}

}  // namespace core
