// The local date and time of day: the date a bulletin is made for, and the time a log line
// keeps of the run.
#pragma once

#include "platform/calendar_date.h"

namespace quiven {

// The local calendar date, unless a test has fixed it.
CalendarDate local_date();
void set_local_date_for_tests(const CalendarDate* date);  // nullptr: the real date again

// The local date and time of day, to the second, for the line a log keeps of the run.
struct LocalClockTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int utc_offset_minutes = 0;  // local time less UTC: -300 in New York in winter
};
// The local date and time of day, each as a test has fixed it, if it has.
LocalClockTime local_clock_time();
void set_local_time_of_day_for_tests(int hour, int minute, int second);  // hour below 0: the real time again

}  // namespace quiven
