// The run's date and time of day, with the hooks that let tests fix them, the same on
// every system; the local time is the system's.
#include "platform/local_date.h"
#include "platform/local_date_adapter.h"

namespace quiven {
namespace {

// Date and time are fixed independently; the values count only while their flag is set.
bool g_date_fixed = false;
CalendarDate g_fixed_date{};
bool g_time_fixed = false;
int g_fixed_time[3] = {};  // hour, minute, second

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
long days_from_civil(long year, long month, long day) {
    // January and February count as the end of the previous year, which puts the leap day last.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so a negative year is shifted first: -1 belongs to era -1,
    // not 0.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long year_of_era = year - era * 400;
    // Days since 1 March: 0 for 1 March, 31 for 1 April, 306 for 1 January.
    const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 1970-01-01 is year 1969 here: era 4 gives 584388, day_of_era is 135080, and the result is 0.
    return era * 146097 + day_of_era - 719468;
}

// Whole dates are counted so that an offset survives midnight: 19:00 local against 00:00 UTC the
// next day is 1140 - 1440 = -300.
long minutes_of(const std::tm& time) {
    return days_from_civil(time.tm_year + 1900L, time.tm_mon + 1L, time.tm_mday) * 1440 + time.tm_hour * 60L +
           time.tm_min;
}

LocalClockTime system_clock_time() {
    // Both breakdowns use this one instant; two clock readings could straddle a minute and skew
    // the offset.
    const std::time_t now = std::time(nullptr);
    const std::tm local = local_time_of(now);
    const std::tm utc = utc_time_of(now);
    return LocalClockTime{local.tm_year + 1900,
                          local.tm_mon + 1,
                          local.tm_mday,
                          local.tm_hour,
                          local.tm_min,
                          local.tm_sec,
                          static_cast<int>(minutes_of(local) - minutes_of(utc))};
}

}  // namespace

// The UTC offset stays the system's for the real moment, even when the date or time is fixed.
LocalClockTime local_clock_time() {
    LocalClockTime now = system_clock_time();
    if (g_date_fixed) {
        now.year = g_fixed_date.year;
        now.month = g_fixed_date.month;
        now.day = g_fixed_date.day;
    }
    if (g_time_fixed) {
        now.hour = g_fixed_time[0];
        now.minute = g_fixed_time[1];
        now.second = g_fixed_time[2];
    }
    return now;
}

CalendarDate local_date() {
    if (g_date_fixed) return g_fixed_date;
    const LocalClockTime now = system_clock_time();
    return CalendarDate{static_cast<std::uint16_t>(now.year), static_cast<std::uint8_t>(now.month),
                        static_cast<std::uint8_t>(now.day)};
}

void set_local_time_of_day_for_tests(int hour, int minute, int second) {
    g_time_fixed = hour >= 0;
    g_fixed_time[0] = hour;
    g_fixed_time[1] = minute;
    g_fixed_time[2] = second;
}

void set_local_date_for_tests(const CalendarDate* date) {
    g_date_fixed = date != nullptr;
    // The date is copied, so the caller's object need not outlive the call.
    if (date) g_fixed_date = *date;
}

}  // namespace quiven
