// Dates: Gregorian arithmetic, the "YYYYMMDD" forms and whole-second cuts.
#include "src/lib/Date.h"

#include <gtest/gtest.h>

#include <ctime>

using mx::String;

namespace {

// Writes the fields straight into the time dictionary, with months counted from 1. Other keys,
// such as the weekday, keep their former values.
void set(Date& d, int64_t y, int64_t m, int64_t day, int64_t h = 0, int64_t mi = 0, int64_t s = 0) {
    d.time["year"] = y;
    d.time["month"] = m;
    d.time["day"] = day;
    d.time["hour"] = h;
    d.time["minute"] = mi;
    d.time["second"] = s;
}

TEST(Date, AddDaysFollowsTheCalendar) {
    struct Case {
        const char* from;
        int64_t days;
        const char* want;
    };
    // The century cases pin the leap rule: 2000 is divisible by 400 and has a 29 February, while
    // 1900 is not and goes on to 1 March. Adding 366 days to 1 January 2024 lands on 1 January
    // 2025, as 2024 is a leap year.
    const Case cases[] = {
        {"20240228", 1, "20240229"}, {"20230228", 1, "20230301"}, {"20231231", 1, "20240101"},
        {"20000228", 1, "20000229"}, {"19000228", 1, "19000301"}, {"20240301", -1, "20240229"},
        {"20240101", 366, "20250101"}, {"02160802", 1, "02160803"}, {"19700101", -1, "19691231"},
    };
    for (const auto& c : cases) {
        Date d;
        d.setDateYYYYMMDD(c.from);
        d.addDay(c.days);
        EXPECT_EQ(d.getDateYYYYMMDD(), c.want) << c.from << " + " << c.days;
    }
}

TEST(Date, FormatsAndParsing) {
    Date d;
    set(d, 2024, 1, 1, 13, 14, 15);
    d.setDateYYYYMMDD("20240507");
    EXPECT_EQ(d.getDateFormat("YYYY-MM-DD"), "2024-05-07");
    EXPECT_EQ(d.getDateFormat("YYYY\\MM\\DD"), "2024\\05\\07");
    // A pattern that is not supported falls back to the plain YYYYMMDD form.
    EXPECT_EQ(d.getDateFormat("DD/MM/YYYY"), "20240507");
    EXPECT_EQ(d.getDateYYYYMMDD(), "20240507");
    // This form does not pad month and day with zeros.
    EXPECT_EQ(d.toString(), "2024-5-7");
    EXPECT_EQ(d.time["hour"].to_int(), 13);  // the time of day is kept
    EXPECT_EQ(d.getYear(), 2024);
    EXPECT_EQ(d.getMonth(), 5);
    EXPECT_EQ(d.getDay(), 7);

    set(d, 987, 3, 4);
    EXPECT_EQ(d.getDateYYYYMMDD(), "09870304");
    set(d, 12345, 3, 4);
    EXPECT_EQ(d.getDateYYYYMMDD(), "23450304");  // the last four digits

    // Short or non-numeric texts give zeros, never a crash; the date still computes.
    d.setDateYYYYMMDD("abc");
    EXPECT_EQ(d.getYear(), 0);
    d.addDay(1);
    // Month 0 of year 0 counts as December of year -1, and day 0 as the day before its first. One
    // day more gives 1 December of year -1.
    EXPECT_EQ(d.toString(), "-1-12-1");
}

TEST(Date, MillisecondsAreUniversalTimeInWholeSeconds) {
    Date d;
    d.setDateTimeMsSec(1999);
    EXPECT_EQ(d.getDateYYYYMMDD(), "19700101");
    EXPECT_EQ(d.time["second"].to_int(), 1);
    EXPECT_EQ(d.getDateMs(), 1000);

    // The same as the C library's UTC calendar, before and after 1970.
    const int64_t years300Before1970 = -int64_t(86400) * 365 * 300;  // in 1670
    for (int64_t secs : {int64_t(0), int64_t(951782400), int64_t(1714999999), int64_t(-1), years300Before1970}) {
        std::time_t t = std::time_t(secs);
        std::tm tm{};
        gmtime_r(&t, &tm);
        if (secs == years300Before1970) {
            // Makes sure that the C library itself reaches back this far before it serves as the
            // reference.
            ASSERT_EQ(tm.tm_year + 1900, 1670);
        }
        // The extra 250 ms must be cut downward. For -1 s the input is -750 ms, which has to give
        // second -1; cutting toward zero would give 0.
        d.setDateTimeMsSec(secs * 1000 + 250);
        EXPECT_EQ(d.getYear(), tm.tm_year + 1900) << secs;
        EXPECT_EQ(d.getMonth(), tm.tm_mon + 1) << secs;
        EXPECT_EQ(d.getDay(), tm.tm_mday) << secs;
        EXPECT_EQ(d.time["hour"].to_int(), tm.tm_hour) << secs;
        EXPECT_EQ(d.time["second"].to_int(), tm.tm_sec) << secs;
        EXPECT_EQ(d.time["weekday"].to_int(), tm.tm_wday) << secs;
        EXPECT_EQ(d.getDateMs(), secs * 1000) << secs;
    }

    // Adding less than a second changes nothing, also before 1970.
    for (int64_t year : {2024, 216}) {
        set(d, year, 8, 2, 10, 30, 5);
        // For year 216 the millisecond count is negative, so a cut toward zero would show second 6
        // instead of 5.
        d.addMs(999);
        EXPECT_EQ(d.getDateYYYYMMDD(), year == 2024 ? "20240802" : "02160802");
        EXPECT_EQ(d.time["second"].to_int(), 5) << year;
    }
    set(d, 2024, 8, 2, 23, 59, 59);
    d.addMs(1000);
    EXPECT_EQ(d.getDateYYYYMMDD(), "20240803");
    EXPECT_EQ(d.time["hour"].to_int(), 0);
}

TEST(Date, NewDateHoldsTheClockDate) {
    Date d;
    // The expected date uses local time, unlike setDateTimeMsSec, which is checked against UTC.
    std::time_t t = std::time_t(Date::get_system_time_msecs() / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    EXPECT_EQ(d.getYear(), tm.tm_year + 1900);
    EXPECT_EQ(d.getDay(), tm.tm_mday);
    EXPECT_TRUE(d.time.has("weekday"));
    EXPECT_TRUE(d.time.has("dst"));
}

TEST(Date, SelfTestPrints) {
    Date d;
    testing::internal::CaptureStdout();
    d.test();
    String out = testing::internal::GetCapturedStdout();
    // Just the labels are searched for, as the printed times depend on the clock.
    EXPECT_NE(out.find("Default date time "), String::npos);
    EXPECT_NE(out.find("get_system_time_msecs="), String::npos);
    EXPECT_NE(out.find(" getDateMs()="), String::npos);
    EXPECT_NE(out.find("addDay date time "), String::npos);
}

}  // namespace
