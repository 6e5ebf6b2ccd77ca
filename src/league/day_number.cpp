/*
 * Computes serial day numbers by integer formulas alone, adding the whole years before the date,
 * the months before it and the day.
 */
#include "league/day_number.h"

namespace quiven {

int is_leap_year(std::uint16_t year) {
    if (year % 400u == 0) return 1;
    if (year % 4u != 0) return 0;
    if (year % 100u == 0) return 0;
    return 1;
}

std::uint16_t days_before_month(std::int16_t month) {
    // The 16-bit wrap-around is part of the formula for months out of range.
    const auto scaled = static_cast<std::uint16_t>(3057 * month - 3007);
    return static_cast<std::uint16_t>(scaled / 100u);
}

std::int32_t days_before_year(std::uint16_t year) {
    const std::uint32_t y = year;
    return static_cast<std::int32_t>(365u * y + y / 4u - y / 100u + y / 400u);
}

std::int32_t day_number(std::uint16_t year, std::int16_t month, std::int16_t day) {
    std::int32_t n = day + days_before_month(month);
    // Takes back the days February lacks of 30: 1 March 1996 is 1 + 61 - 1 + 728658 = 728719.
    if (static_cast<std::uint16_t>(month) > 2u) n -= is_leap_year(year) ? 1 : 2;
    return n + days_before_year(static_cast<std::uint16_t>(year - 1u));
}

}  // namespace quiven
