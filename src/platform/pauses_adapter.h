// What each system (posix/pauses.cpp, windows/pauses.cpp) gives the portable pauses of
// pauses.cpp.
#pragma once

namespace quiven {

// Sleeps for the given milliseconds, or less when a handled signal arrives meanwhile: returns
// the milliseconds still to sleep then, 0 once the whole pause is over.
int sleep_milliseconds(int milliseconds);

}  // namespace quiven
