/*
 * Splits a time into local or UTC calendar fields; Microsoft's localtime_s takes the result first,
 * unlike C11's.
 */
#include "platform/local_date_adapter.h"

namespace quiven {

std::tm local_time_of(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

std::tm utc_time_of(std::time_t time) {
    std::tm utc{};
    gmtime_s(&utc, &time);
    return utc;
}

}  // namespace quiven
