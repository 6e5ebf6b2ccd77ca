#include "bulletin/formatted_output.h"

#include <algorithm>
#include <charconv>

namespace quiven::format_writing {

char* write_fixed_by_to_chars(char* out, const Field& field, double value) {
    const int decimals = field.precision < 0 ? 6 : field.precision;
    char text[1 + 309 + 1 + kMostDecimals];
    const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    const bool negative = text[0] == '-';
    const char* const digits = text + negative;
    const char* const point = std::find(digits, end, '.');
    const bool has_digits = *digits >= '0' && *digits <= '9';
    const auto whole = static_cast<std::size_t>(point - digits);
    const std::size_t commas = field.group_thousands && has_digits ? (whole - 1) / 3 : 0;
    std::size_t padding_after = 0;
    out =
        start_number(out, field, negative, static_cast<std::size_t>(end - digits) + commas, has_digits, padding_after);
    for (const char* digit = digits; digit != point; ++digit) {
        *out++ = *digit;
        const auto left = static_cast<std::size_t>(point - digit - 1);
        if (commas > 0 && left > 0 && left % 3 == 0) *out++ = ',';
    }
    out = std::copy(point, end, out);
    return pad(out, ' ', padding_after, field);
}

}  // namespace quiven::format_writing
