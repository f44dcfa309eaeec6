// A calendar date and time of day, written as "YYYYMMDD" and similar texts; serves the
// user's last access date, the game dates and the date labels.
#pragma once

#include "engine/core/Object.h"

class Date : public mx::Object {
    MX_CLASS(Date, mx::Object)
public:
    static constexpr int64_t DAY_ms = 86400000;

    // Holds the device's local date and time (of the engine clock) at creation.
    Date();

    // "year", "month" (1-12), "day", "hour", "minute", "second", "weekday", "dst".
    mx::Dictionary time;

    int64_t getYear() const;
    int64_t getMonth() const;
    int64_t getDay() const;
    // "YYYYMMDD", "YYYY-MM-DD" or "YYYY\MM\DD"; any other format as "YYYYMMDD".
    mx::String getDateFormat(const mx::String& formatStr) const;
    mx::String getDateYYYYMMDD() const;
    // Year from characters 0-3, month from 4-5, day from 6-7; the time of day is kept.
    void setDateYYYYMMDD(const mx::String& DateStr);
    // The held fields read as universal time, in ms since 1970 (seconds precision).
    int64_t getDateMs() const;
    void setDateTimeMsSec(int64_t ms);
    void addDay(int64_t days);
    // Adds and cuts the result to whole seconds.
    void addMs(int64_t num);
    // "2024-5-7": plain numbers without leading zeros.
    mx::String toString() const;
    static int64_t get_system_time_msecs();
    void test();

    mx::String to_string() const override { return toString(); }

private:
    int64_t field(const char* name) const;
    int64_t get_system_time_msecs_v() const { return get_system_time_msecs(); }
    mx::Dictionary get_time() const { return time; }
    void set_time(const mx::Dictionary& t) { time = t; }
};
