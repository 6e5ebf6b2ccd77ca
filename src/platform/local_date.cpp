// The run's date, with the hook that lets tests fix it, the same on every system; the clock
// is the system's.
#include "platform/local_date.h"

namespace quiven {
namespace {

bool g_date_fixed = false;
CalendarDate g_fixed_date{};

}  // namespace

CalendarDate local_date() {
    if (g_date_fixed) return g_fixed_date;
    const LocalClockTime now = local_clock_time();
    return CalendarDate{static_cast<std::uint16_t>(now.year), static_cast<std::uint8_t>(now.month),
                        static_cast<std::uint8_t>(now.day)};
}

void set_local_date_for_tests(const CalendarDate* date) {
    g_date_fixed = date != nullptr;
    if (date) g_fixed_date = *date;
}

}  // namespace quiven
