#include "platform/local_date.h"

#include <ctime>

namespace quiven {

LocalClockTime local_clock_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return LocalClockTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace quiven
