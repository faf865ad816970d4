// datetime_tests.cpp — TDateTime arithmetic and the DOS date/time conversions in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/exceptions.h"

namespace {

// Runs the tests of this file in a zone with daylight saving time, so "local" is really tested.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The text is copied at once, since the setenv below may invalidate the pointer from
        // getenv.
        saved_ = tz ? tz : "";
        // A TZ that was unset is not the same as one set to an empty text, so this is remembered
        // apart and TearDown can restore either state.
        hadTz_ = tz != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library take up the changed variable; TearDown does the same after restoring
        // it.
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadTz_ = false;
};

// Expected times come from the C library's mktime and not from the conversions under test, so the
// two check each other.
std::int64_t LocalUnix(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A negative value lets mktime find out whether summer time applies on that date. With 0 the
    // summer cases would come out one hour off.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Packs the fields as year since 1980, month, day, hour, minute and half seconds, from the top bit
// down. Noon on 1 July 2021 gives 41<<25 | 7<<21 | 1<<16 | 12<<11 = 1390501888. The year is
// shifted unsigned because from 2044 on it reaches the sign bit, which makes the result negative.
// Nothing is checked here, so tests can also build impossible dates.
std::int32_t Dos(int y, int mo, int d, int h, int mi, int s) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y - 1980) << 25) | (mo << 21) | (d << 16) |
                                     (h << 11) | (mi << 5) | (s / 2));
}

TEST_F(LocalZone, UnixTimeToFileDateAtTheEdges) {
    struct Case {
        const char* what;
        std::int64_t unix;
        std::int32_t dos;
    };
    // Times outside the DOS range are clamped to its nearest end and do not raise. The far values
    // do not fit in 32 bits, so they also catch a conversion that narrows too early.
    const Case cases[] = {
        {"first DOS second", LocalUnix(1980, 1, 1, 0, 0, 0), kFirstFileDate},
        {"before 1980", LocalUnix(1979, 12, 31, 23, 59, 59), kFirstFileDate},
        {"far before 1980", -5000000000LL, kFirstFileDate},
        {"last DOS second", LocalUnix(2107, 12, 31, 23, 59, 58), kLastFileDate},
        {"odd last second rounds down", LocalUnix(2107, 12, 31, 23, 59, 59), kLastFileDate},
        {"after 2107", LocalUnix(2108, 1, 1, 0, 0, 0), kLastFileDate},
        {"far after 2107", 90000000000LL, kLastFileDate},
        {"odd second rounds down", LocalUnix(2005, 7, 4, 13, 45, 31), Dos(2005, 7, 4, 13, 45, 30)},
        {"summer time", LocalUnix(2021, 7, 1, 12, 0, 0), Dos(2021, 7, 1, 12, 0, 0)},
        {"winter time", LocalUnix(2021, 1, 15, 8, 30, 10), Dos(2021, 1, 15, 8, 30, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnixTimeToFileDate(c.unix), c.dos);
    }
    // The two limits are compared with independently packed values, since the table above uses
    // them as expectations.
    EXPECT_EQ(kLastFileDate, Dos(2107, 12, 31, 23, 59, 58));
    EXPECT_EQ(kFirstFileDate, Dos(1980, 1, 1, 0, 0, 0));
}

TEST_F(LocalZone, FileDateRoundTrips) {
    // All of these have even seconds; an odd one would lose a second in the DOS form and could not
    // come back equal.
    const std::int64_t times[] = {LocalUnix(1980, 1, 1, 0, 0, 0), LocalUnix(2107, 12, 31, 23, 59, 58),
                                  LocalUnix(2000, 2, 29, 23, 59, 58), LocalUnix(2021, 7, 1, 12, 0, 0)};
    for (auto t : times) {
        SCOPED_TRACE(t);
        EXPECT_EQ(FileDateToUnixTime(UnixTimeToFileDate(t)), t);
        const std::int32_t dos = UnixTimeToFileDate(t);
        // The same value also has to survive the way through TDateTime, which does not pass
        // through Unix time.
        EXPECT_EQ(DateTimeToFileDate(FileDateToDateTime(dos)), dos);
    }
    // The wall clock, not UTC: 12:00 local is 10:00 UTC in Berlin's summer.
    EXPECT_EQ(FileDateToUnixTime(Dos(2021, 7, 1, 12, 0, 0)) % 86400, 10 * 3600);
}

TEST_F(LocalZone, BadFileDateFieldsRaise) {
    // Zero has month 0 and day 0. Month 13, hour 24 and minute 60 still fit their bit fields, so
    // they reach the check unchanged and do not spill into a neighbour.
    const std::int32_t bad[] = {0, Dos(2000, 13, 1, 0, 0, 0), Dos(2001, 2, 29, 0, 0, 0),
                                Dos(2000, 1, 1, 24, 0, 0), Dos(2000, 1, 1, 0, 60, 0)};
    for (auto b : bad) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(IsValidFileDate(b));
        EXPECT_THROW(FileDateToDateTime(b), EConvertError);
        EXPECT_THROW(FileDateToUnixTime(b), EConvertError);
    }
}

TEST(DateTime, EncodeAndDecode) {
    // Whole days count from 30 December 1899 and the fraction is the time of day, so 6:00 is 6/24
    // = 0.25.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(1970, 1, 1), UnixDateDelta);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);

    std::uint16_t y, mo, d, h, mi, s, ms;
    // The sum is not exact in a double, so the last millisecond survives only if decoding rounds;
    // cutting off could give 998.
    DecodeDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999), y, mo, d, h, mi, s, ms);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
    // Before day 0 the fraction still counts forward from midnight.
    DecodeDateTime(-1.25, y, mo, d, h, mi, s, ms);
    // -1 is 29 December and .25 is 6:00. Rounding -1.25 down to -2 would give 18:00 on the 28th
    // instead.
    EXPECT_EQ((std::vector<int>{y, mo, d, h}), (std::vector<int>{1899, 12, 29, 6}));
    // A time that rounds up to midnight carries into the date.
    DecodeDateTime(EncodeDate(2020, 12, 31) + 0.99999999999, y, mo, d, h, mi, s, ms);
    // The fraction is about 0.9 microseconds short of a full day, less than the millisecond
    // resolution, so it becomes 0:00 of the next day and here also of the next year.
    EXPECT_EQ((std::vector<int>{y, mo, d, h}), (std::vector<int>{2021, 1, 1, 0}));

    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2005, 7, 4)), 2);    // Monday
    // This is day -6, where a plain remainder by 7 would be negative.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);  // Sunday, before day 0
}

TEST(DateTime, UnixConversions) {
    EXPECT_EQ(UnixToDateTime(0), UnixDateDelta);
    EXPECT_EQ(DateTimeToUnix(UnixDateDelta + 0.5), 43200);
    // One second more than a day before 1970: a negative time with a fraction has to come back to
    // the exact second.
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(-86401)), -86401);
    // 23:59:58 on 31 December 2107 in UTC, which is beyond an unsigned 32-bit count.
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(4354819198LL)), 4354819198LL);
    const TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
    EXPECT_LE(Date(), now);
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}

}  // namespace
