#include "bulletin/group_thousands.h"

#include <cstring>

namespace quiven {

std::size_t group_thousands_into(std::uint32_t value, char (&result)[kGroupedFigureCapacity]) {
    // Written from the right into scratch, three digits to a group, then copied whole: the
    // copy may take scratch bytes beyond the figure, which the terminator then cuts off.
    char scratch[2 * kGroupedFigureCapacity] = {};
    char* const end = scratch + kGroupedFigureCapacity;
    char* cursor = end;
    for (;;) {
        *--cursor = static_cast<char>('0' + value % 10);
        if ((value /= 10) == 0) break;
        *--cursor = static_cast<char>('0' + value % 10);
        if ((value /= 10) == 0) break;
        *--cursor = static_cast<char>('0' + value % 10);
        if ((value /= 10) == 0) break;
        *--cursor = ',';
    }
    const auto length = static_cast<std::size_t>(end - cursor);
    std::memcpy(result, cursor, kGroupedFigureCapacity);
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
