// datetime.cpp — TDateTime arithmetic on the proleptic Gregorian calendar, and DOS dates in local time.
#include "platform/vcl/base/datetime.h"

#include <sys/time.h>
#include <cmath>
#include <ctime>

#include "platform/vcl/base/exceptions.h"

namespace {

// Days from 1970-01-01 to the given civil date (any year, proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of the year and January and
    // February belong to the previous one.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. The adjustment for negative years makes the division
    // round down, which keeps yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0, 31, 61, 92
    // and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era 4 and doe
    // 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil. For z = -25569 the shifted count is 693899, so era is 4, doe 109511,
// yoe 299 and doy 304, which yields 1899-12-30.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // year does not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

constexpr std::int64_t kDelphiEpochDays = -25569;  // 1899-12-30 counted from 1970-01-01

// Splits a TDateTime into whole days since 1899-12-30 and milliseconds of that day,
// rounding the time to the nearest millisecond and carrying a full day into the date.
void SplitDateTime(TDateTime value, std::int64_t& days, std::int64_t& msOfDay) {
    double whole = std::trunc(value);
    // The fraction counts forward from midnight even for negative values: -1.25 is day -1
    // (1899-12-29) at 06:00, not 18:00.
    double frac = std::fabs(value - whole);
    days = static_cast<std::int64_t>(whole);
    msOfDay = static_cast<std::int64_t>(std::nearbyint(frac * static_cast<double>(MSecsPerDay)));
    if (msOfDay >= MSecsPerDay) {
        msOfDay -= MSecsPerDay;
        days += value < 0 ? -1 : 1;
    }
}

TDateTime JoinDateTime(std::int64_t days, std::int64_t msOfDay) {
    const double time = static_cast<double>(msOfDay) / static_cast<double>(MSecsPerDay);
    // Mirrors SplitDateTime: before day 0 the time is subtracted, so day -1 at 06:00 becomes
    // -1.25.
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

struct DosFields {
    int year, month, day, hour, minute, second;
};

DosFields SplitFileDate(std::int32_t dos) {
    // Years from 2044 on set the top bit; shifting as unsigned keeps the sign from spreading into
    // the year.
    const auto u = static_cast<std::uint32_t>(dos);
    return {static_cast<int>(u >> 25) + 1980,   static_cast<int>((u >> 21) & 0x0F),
            static_cast<int>((u >> 16) & 0x1F), static_cast<int>((u >> 11) & 0x1F),
            static_cast<int>((u >> 5) & 0x3F),  static_cast<int>(u & 0x1F) * 2};
}

// The bit fields can hold more than a clock allows (hour 31, minute 63, second 62) as well as
// month or day 0, so each is checked. Lower bounds for the time are not needed, since the fields
// come from unsigned bits.
bool FieldsValid(const DosFields& f) {
    return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= DaysInMonth(f.year, f.month) &&
           f.hour < 24 && f.minute < 60 && f.second < 60;
}

std::int32_t JoinFileDate(std::int64_t year, int month, int day, int hour, int minute, int second) {
    // Seven bits hold the years 1980 to 2107; anything outside is clamped to the nearest end
    // instead of wrapping.
    if (year < 1980) return kFirstFileDate;
    if (year > 2107) return kLastFileDate;
    // Seconds are stored halved, so an odd one is lost: 2024-03-05 12:34:57 packs to 0x5865645C
    // and reads back as 12:34:56.
    const std::uint32_t u =
        (static_cast<std::uint32_t>(year - 1980) << 25) | (static_cast<std::uint32_t>(month) << 21) |
        (static_cast<std::uint32_t>(day) << 16) | (static_cast<std::uint32_t>(hour) << 11) |
        (static_cast<std::uint32_t>(minute) << 5) | static_cast<std::uint32_t>(second / 2);
    return static_cast<std::int32_t>(u);
}

[[noreturn]] void ThrowBadFileDate() {
    throw EConvertError("Invalid argument to date encode");
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for a bad month makes any day check against the result fail, and guards the table
    // index.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // Subtracting the negative epoch adds 25569, so 1970-01-01 becomes 25569. On failure value is
    // left untouched.
    value = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDelphiEpochDays);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    // Noon is 43200000 ms, which divides to 0.5. A leap second (60) has already been refused
    // above.
    const std::int64_t ms = ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + msec;
    value = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime v = 0;
    if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
    return v;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime v = 0;
    if (!TryEncodeTime(hour, minute, second, msec, v)) throw EConvertError("Invalid argument to time encode");
    return v;
}

void DecodeDateTime(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
                    std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second, std::uint16_t& msec) {
    std::int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms);
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days + kDelphiEpochDays, y, m, d);
    // The calendar routine has no year limits but the result is 16 bits wide, so the year is
    // clamped to 0..65535.
    year = static_cast<std::uint16_t>(y < 0 ? 0 : (y > 65535 ? 65535 : y));
    month = static_cast<std::uint16_t>(m);
    day = static_cast<std::uint16_t>(d);
    hour = static_cast<std::uint16_t>(ms / 3600000);
    minute = static_cast<std::uint16_t>(ms / 60000 % 60);
    second = static_cast<std::uint16_t>(ms / 1000 % 60);
    msec = static_cast<std::uint16_t>(ms % 1000);
}

// Goes through the millisecond rounding too, so a positive value a hair before midnight reports
// the next day, in step with DecodeTime.
void DecodeDate(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day) {
    std::uint16_t h, mi, s, ms;
    DecodeDateTime(value, year, month, day, h, mi, s, ms);
}

void DecodeTime(TDateTime value, std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                std::uint16_t& msec) {
    std::uint16_t y, mo, d;
    DecodeDateTime(value, y, mo, d, hour, minute, second, msec);
}

// Returns 1 for Sunday to 7 for Saturday. The extra + 7 keeps the remainder positive for days far
// before the epoch: day -8 gives -2, then 5, then 6 (Friday).
int DayOfWeek(TDateTime value) {
    std::int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms);
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime UnixToDateTime(std::int64_t unixSeconds) {
    // Rounds towards the earlier day so that secs is never negative: -1 gives day -1 and second
    // 86399, the last second of 1969-12-31.
    const std::int64_t days =
        unixSeconds >= 0 ? unixSeconds / SecsPerDay : -((-unixSeconds + SecsPerDay - 1) / SecsPerDay);
    const std::int64_t secs = unixSeconds - days * SecsPerDay;
    return JoinDateTime(days - kDelphiEpochDays, secs * 1000);
}

std::int64_t DateTimeToUnix(TDateTime value) {
    std::int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms);
    // Milliseconds are dropped, not rounded. The value is taken as UTC; LocalDateTimeToUnix is the
    // counterpart for wall-clock values.
    return (days + kDelphiEpochDays) * SecsPerDay + ms / 1000;
}

TDateTime UnixToLocalDateTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // If the zone conversion fails, the UTC time stands in for the local one.
    if (!localtime_r(&t, &tm)) return UnixToDateTime(unixSeconds);
    const std::int64_t days =
        DaysFromCivil(static_cast<std::int64_t>(tm.tm_year) + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                      static_cast<unsigned>(tm.tm_mday));
    return JoinDateTime(days - kDelphiEpochDays, ((tm.tm_hour * 60LL + tm.tm_min) * 60 + tm.tm_sec) * 1000);
}

std::int64_t LocalDateTimeToUnix(TDateTime value) {
    std::uint16_t y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // let the zone rules decide; a time in a DST gap moves forward
    return static_cast<std::int64_t>(std::mktime(&tm));
}

TDateTime Now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const TDateTime whole = UnixToLocalDateTime(tv.tv_sec);
    // Seconds and milliseconds come from the same clock reading, so they cannot disagree across a
    // second boundary.
    return whole + static_cast<double>(tv.tv_usec / 1000) / static_cast<double>(MSecsPerDay);
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    // Now is read once; two readings around midnight could mix two days.
    const TDateTime n = Now();
    return n - std::trunc(n);
}

std::int32_t UnixTimeToFileDate(std::int64_t unixSeconds) {
    // Far outside the DOS range the zone does not matter; keep localtime_r away from huge years.
    if (unixSeconds < 315532800LL - 2 * SecsPerDay) return kFirstFileDate;  // before 1979-12-30 UTC
    if (unixSeconds > 4354819199LL + 2 * SecsPerDay) return kLastFileDate;  // after 2108-01-02 UTC
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return unixSeconds < 0 ? kFirstFileDate : kLastFileDate;
    // A leap second is cut to 59, since 60 would be stored as 30 and read back as an invalid
    // second.
    return JoinFileDate(static_cast<std::int64_t>(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                        tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

bool IsValidFileDate(std::int32_t dosDateTime) {
    return FieldsValid(SplitFileDate(dosDateTime));
}

std::int64_t FileDateToUnixTime(std::int32_t dosDateTime) {
    const DosFields f = SplitFileDate(dosDateTime);
    // Must precede mktime, which would normalise bad fields into some other date. A zero stamp has
    // month 0 and raises here; IsValidFileDate asks the same question without raising.
    if (!FieldsValid(f)) ThrowBadFileDate();
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;  // a wall-clock time in a DST gap moves forward, an ambiguous one takes mktime's pick
    return static_cast<std::int64_t>(std::mktime(&tm));
}

std::int32_t DateTimeToFileDate(TDateTime value) {
    std::int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms);
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    // No zone conversion takes place: the value's own calendar fields are packed, and years
    // outside the DOS range are clamped.
    CivilFromDays(days + kDelphiEpochDays, y, m, d);
    const int secs = static_cast<int>(ms / 1000);
    return JoinFileDate(y, static_cast<int>(m), static_cast<int>(d), secs / 3600, secs / 60 % 60, secs % 60);
}

TDateTime FileDateToDateTime(std::int32_t dosDateTime) {
    const DosFields f = SplitFileDate(dosDateTime);
    if (!FieldsValid(f)) ThrowBadFileDate();
    // Plain addition is enough because DOS dates start in 1980, well after day 0. mktime is not
    // involved, so daylight-saving gaps do not shift the time.
    return EncodeDate(f.year, f.month, f.day) + EncodeTime(f.hour, f.minute, f.second, 0);
}
