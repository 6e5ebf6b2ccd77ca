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

namespace {
char g_shared_result[kGroupedFigureCapacity];
}  // namespace

const char* group_thousands(std::uint32_t value) {
    group_thousands_into(value, g_shared_result);
    return g_shared_result;
}

std::string_view grouped(std::uint32_t value) { return {g_shared_result, group_thousands_into(value, g_shared_result)}; }

}  // namespace quiven
