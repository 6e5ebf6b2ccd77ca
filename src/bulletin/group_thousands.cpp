#include "bulletin/group_thousands.h"

namespace quiven {

std::size_t group_thousands_into(std::uint32_t value, char (&result)[kGroupedFigureCapacity]) {
    char digits[11];
    std::size_t digit_count = 0;
    do {
        digits[digit_count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);

    std::size_t length = 0;
    for (std::size_t i = 0; i < digit_count; ++i) {
        if (i > 0 && (digit_count - i) % 3 == 0) result[length++] = ',';
        result[length++] = digits[digit_count - 1 - i];
    }
    result[length] = '\0';
    return length;
}

const char* group_thousands(std::uint32_t value) {
    static char shared_result[kGroupedFigureCapacity];
    group_thousands_into(value, shared_result);
    return shared_result;
}

}  // namespace quiven
