// The run's date and pauses, with the hooks that let tests fix the date and make pauses
// instant, the same on every system; the clock and the sleep are the adapter's.
#include "platform/process.h"
#include "platform/process_adapter.h"

namespace quiven {
namespace {

bool g_date_fixed = false;
CalendarDate g_fixed_date{};
bool g_instant_pauses = false;
long g_pause_count = 0;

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

int pause_milliseconds(int milliseconds) {
    ++g_pause_count;
    if (g_instant_pauses || milliseconds <= 0) return 0;
    return sleep_milliseconds(milliseconds);
}

void set_instant_pauses_for_tests(bool instant) { g_instant_pauses = instant; }
long pause_count() { return g_pause_count; }

}  // namespace quiven
