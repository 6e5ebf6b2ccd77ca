// Serial day numbers of the proleptic Gregorian calendar (1 January of year 1 is day 1), so
// that the date of a node's data can be compared with today's by integer arithmetic. No
// range checks: a month or day outside its range goes through the same formulas.
#pragma once

#include <cstdint>

namespace quiven {

int is_leap_year(std::uint16_t year);  // 1 for a leap year, 0 otherwise

// Days before the first of the month in a year whose February had 30 days.
std::uint16_t days_before_month(std::int16_t month);

// Days in the years 1 to year.
std::int32_t days_before_year(std::uint16_t year);

std::int32_t day_number(std::uint16_t year, std::int16_t month, std::int16_t day);

}  // namespace quiven
