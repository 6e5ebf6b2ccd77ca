// The run's pauses, with the hook that makes them instant in tests, the same on every system;
// the sleep is the system's.
#include "platform/pauses.h"
#include "platform/pauses_adapter.h"

namespace quiven {
namespace {

bool g_instant_pauses = false;
long g_pause_count = 0;

}  // namespace

int pause_milliseconds(int milliseconds) {
    ++g_pause_count;
    if (g_instant_pauses || milliseconds <= 0) return 0;
    return sleep_milliseconds(milliseconds);
}

void set_instant_pauses_for_tests(bool instant) { g_instant_pauses = instant; }
long pause_count() { return g_pause_count; }

}  // namespace quiven
