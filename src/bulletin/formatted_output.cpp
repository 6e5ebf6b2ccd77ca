/*
 * Writes a double in fixed-point: std::to_chars makes the digits, a second buffer takes them with
 * any commas, and write_number adds sign and padding.
 */
#include "bulletin/formatted_output.h"

#include <charconv>

namespace quiven::format_writing {

char* write_fixed_by_to_chars(char* out, const Field& field, double value) {
    char text[1 + 309 + 1 + kMostDecimals];
    const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                          field.precision < 0 ? 6 : field.precision)
                                .ptr;
    const bool negative = text[0] == '-';
    // With no decimals there is no point, so this is end and the digits still group from the
    // right: 1234 gets its comma after the 1, where left is 3.
    const char* const point = std::find<const char*>(text + negative, end, '.');
    char grouped[kLongestNumber];
    char* next = grouped;
    for (const char* digit = text + negative; digit != end; ++digit) {
        *next++ = *digit;
        const auto left = point - digit - 1;
        if (field.group_thousands && left > 0 && left % 3 == 0) *next++ = ',';  // "inf" and "nan" take none
    }
    return write_number(out, field, negative, grouped, static_cast<std::size_t>(next - grouped));
}

}  // namespace quiven::format_writing
