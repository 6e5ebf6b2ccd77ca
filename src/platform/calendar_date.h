// A local calendar date, as the PC's clock gives it.
#pragma once

#include <cstdint>

namespace quiven {

struct CalendarDate {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
};

}  // namespace quiven
