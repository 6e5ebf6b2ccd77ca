// The run's pauses, which tests make instant.
#pragma once

namespace quiven {

// Sleeps for the given milliseconds, or less when a handled signal arrives meanwhile: returns
// the milliseconds still to sleep then, 0 once the whole pause is over. Tests can make pauses
// instant, and every pause is counted either way.
int pause_milliseconds(int milliseconds);
void set_instant_pauses_for_tests(bool instant);
long pause_count();

}  // namespace quiven
