// datetime.h — the class library's date and time values and the DOS date/time conversions.
//
// A TDateTime counts days since 1899-12-30 00:00; the fraction is the time of day.
// For values before that day the fraction still counts forward from midnight
// (-1.25 is 1899-12-29 06:00), as the class library has it.
//
// DOS date/time values (the 32-bit form stored in files and returned by FileAge)
// are in LOCAL time: bits 31..25 year-1980, 24..21 month, 20..16 day, 15..11 hour,
// 10..5 minute, 4..0 seconds/2.
#pragma once

#include <cstdint>

using TDateTime = double;

// 1970-01-01 00:00 as a TDateTime.
inline constexpr double UnixDateDelta = 25569.0;
inline constexpr std::int64_t SecsPerDay = 86400;
inline constexpr std::int64_t MSecsPerDay = 86400000;

// The DOS value of 1980-01-01 00:00:00 and of 2107-12-31 23:59:58, the ends of the range.
inline constexpr std::int32_t kFirstFileDate = 0x00210000;
inline constexpr std::int32_t kLastFileDate = static_cast<std::int32_t>(0xFF9FBF7Du);

// Local DOS value of a Unix time; seconds are halved (rounding down). A time before
// 1980 gives kFirstFileDate, a time after 2107 kLastFileDate.
std::int32_t UnixTimeToFileDate(std::int64_t unixSeconds);
// Unix time of a local DOS value. Raises EConvertError when a field is out of range
// (month 0 or 13, day 0 or past the month's end, hour 24 and up, minute 60 and up, seconds 60 and up).
std::int64_t FileDateToUnixTime(std::int32_t dosDateTime);
// DOS value of a (local) TDateTime, clamped to the DOS range like UnixTimeToFileDate.
std::int32_t DateTimeToFileDate(TDateTime value);
// TDateTime of a DOS value; raises EConvertError on out-of-range fields.
TDateTime FileDateToDateTime(std::int32_t dosDateTime);
// True when every field of the DOS value is in range.
bool IsValidFileDate(std::int32_t dosDateTime);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Raise EConvertError("Invalid argument to date encode") / ("... time encode") on bad fields.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);

void DecodeDate(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);
void DecodeTime(TDateTime value, std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                std::uint16_t& msec);
// Both at once, so the carry of a time that rounds up to midnight reaches the date.
void DecodeDateTime(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
                    std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second, std::uint16_t& msec);

// 1 = Sunday … 7 = Saturday.
int DayOfWeek(TDateTime value);

// The local date and time now; Date() is its whole days, Time() its fraction.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Unix seconds to TDateTime and back, as plain arithmetic (no time-zone shift).
TDateTime UnixToDateTime(std::int64_t unixSeconds);
std::int64_t DateTimeToUnix(TDateTime value);

// Local wall-clock TDateTime of a Unix time, and back (the zone rules of the system).
TDateTime UnixToLocalDateTime(std::int64_t unixSeconds);
std::int64_t LocalDateTimeToUnix(TDateTime value);
