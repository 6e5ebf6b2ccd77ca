/*
 * Breaks times into local or UTC fields by the reentrant calls, which share no result buffer.
 */
#include "platform/local_date_adapter.h"

namespace quiven {

std::tm local_time_of(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

std::tm utc_time_of(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    return utc;
}

}  // namespace quiven
