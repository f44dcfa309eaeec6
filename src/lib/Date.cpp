// A calendar date and time of day over the engine clock, with Gregorian arithmetic.
#include "src/lib/Date.h"

#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "src/Singletons.h"
#include "src/lib/Lib_java.h"

using mx::Dictionary;
using mx::String;

namespace {

using mx::print_line;

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date; months outside 1-12 carry into
// the year and days outside the month run on into the next ones.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    y += floor_div(m - 1, 12);
    m = m - 12 * floor_div(m - 1, 12);
    y -= m <= 2;
    int64_t era = floor_div(y, 400);
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + (d - 1);
}

void civil_from_days(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    int64_t era = floor_div(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

String last_digits(int64_t v, size_t n) {
    String s = "00000" + std::to_string(v);
    return s.substr(s.size() - n);
}

}  // namespace

MX_REGISTER_CLASS(Date)

void Date::_bind(mx::ClassBinder<Date>& b) {
    b.property("time", &Date::get_time, &Date::set_time);
    b.method("getYear", &Date::getYear);
    b.method("getMonth", &Date::getMonth);
    b.method("getDay", &Date::getDay);
    b.method("getDateFormat", &Date::getDateFormat);
    b.method("getDateYYYYMMDD", &Date::getDateYYYYMMDD);
    b.method("setDateYYYYMMDD", &Date::setDateYYYYMMDD);
    b.method("getDateMs", &Date::getDateMs);
    b.method("setDateTimeMsSec", &Date::setDateTimeMsSec);
    b.method("addDay", &Date::addDay);
    b.method("addMs", &Date::addMs);
    b.method("toString", &Date::toString);
    b.method("get_system_time_msecs", &Date::get_system_time_msecs_v);
    b.method("test", &Date::test);
}

Date::Date() {
    std::time_t secs = std::time_t(floor_div(get_system_time_msecs(), 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    time["year"] = int64_t(tm.tm_year) + 1900;
    time["month"] = int64_t(tm.tm_mon) + 1;
    time["day"] = int64_t(tm.tm_mday);
    time["weekday"] = int64_t(tm.tm_wday);
    time["dst"] = tm.tm_isdst > 0;
    time["hour"] = int64_t(tm.tm_hour);
    time["minute"] = int64_t(tm.tm_min);
    time["second"] = int64_t(tm.tm_sec);
}

int64_t Date::field(const char* name) const { return time.get(name, 0).to_int(); }

int64_t Date::getYear() const { return field("year"); }
int64_t Date::getMonth() const { return field("month"); }
int64_t Date::getDay() const { return field("day"); }

String Date::getDateFormat(const String& formatStr) const {
    String y = last_digits(getYear(), 4), m = last_digits(getMonth(), 2), d = last_digits(getDay(), 2);
    if (formatStr == "YYYY-MM-DD") return y + "-" + m + "-" + d;
    if (formatStr == "YYYY\\MM\\DD") return y + "\\" + m + "\\" + d;
    return y + m + d;
}

String Date::getDateYYYYMMDD() const { return getDateFormat("YYYYMMDD"); }

void Date::setDateYYYYMMDD(const String& DateStr) {
    const Lib_java* j = java();
    time["year"] = Lib_java::text_to_int(j->substring(DateStr, 0, 4));
    time["month"] = Lib_java::text_to_int(j->substring(DateStr, 4, 6));
    time["day"] = Lib_java::text_to_int(j->substring(DateStr, 6, 8));
}

int64_t Date::getDateMs() const {
    int64_t days = days_from_civil(getYear(), getMonth(), getDay());
    int64_t secs = days * 86400 + field("hour") * 3600 + field("minute") * 60 + field("second");
    return secs * 1000;
}

void Date::setDateTimeMsSec(int64_t ms) {
    // Floor, not truncation: dates before 1970 (ancient battles) keep their second.
    int64_t secs = floor_div(ms, 1000);
    int64_t days = floor_div(secs, 86400);
    int64_t rest = secs - days * 86400;
    int64_t y, m, d;
    civil_from_days(days, y, m, d);
    time["year"] = y;
    time["month"] = m;
    time["day"] = d;
    time["weekday"] = ((days % 7) + 11) % 7;  // 1970-01-01 was a Thursday (4)
    time["dst"] = false;
    time["hour"] = rest / 3600;
    time["minute"] = (rest / 60) % 60;
    time["second"] = rest % 60;
}

void Date::addDay(int64_t days) { addMs(days * DAY_ms); }

void Date::addMs(int64_t num) { setDateTimeMsSec(getDateMs() + num); }

String Date::toString() const {
    return std::to_string(getYear()) + "-" + std::to_string(getMonth()) + "-" + std::to_string(getDay());
}

int64_t Date::get_system_time_msecs() { return mx::Clock::system_time_msecs(); }

void Date::test() {
    print_line("Default date time " + getDateYYYYMMDD());
    int64_t now = get_system_time_msecs();
    print_line("get_system_time_msecs=" + std::to_string(now));
    setDateTimeMsSec(now);
    print_line("Default date2 time " + getDateYYYYMMDD() + " getDateMs()=" + std::to_string(getDateMs()) +
               " ms (" + std::to_string(now) + ")");
    addDay(1);
    print_line("addDay date time " + getDateYYYYMMDD());
}
