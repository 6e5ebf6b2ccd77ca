// The run's date and time of day, with the hooks that let tests fix them, the same on
// every system; the local time is the system's.
#include "platform/local_date.h"
#include "platform/local_date_adapter.h"

namespace quiven {
namespace {

bool g_date_fixed = false;
CalendarDate g_fixed_date{};
bool g_time_fixed = false;
int g_fixed_time[3] = {};  // hour, minute, second

LocalClockTime system_clock_time() {
    const std::tm local = local_time_of(std::time(nullptr));
    return LocalClockTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

LocalClockTime local_clock_time() {
    if (!g_time_fixed) return system_clock_time();
    const CalendarDate today = local_date();
    return LocalClockTime{today.year, today.month, today.day, g_fixed_time[0], g_fixed_time[1], g_fixed_time[2]};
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
    if (date) g_fixed_date = *date;
}

}  // namespace quiven
