// What each system (posix/local_date.cpp, windows/local_date.cpp) gives the portable date of
// local_date.cpp: the C library's thread-safe local time and UTC, which each spells its own
// way.
#pragma once

#include <ctime>

namespace quiven {

std::tm local_time_of(std::time_t time);
std::tm utc_time_of(std::time_t time);

}  // namespace quiven
