#include "bulletin/formatted_output.h"

#include <charconv>

namespace quiven::format_writing {

char* write_fixed_by_to_chars(char* out, const Field& field, double value) {
    const int decimals = field.precision < 0 ? 6 : field.precision;
    char text[1 + 309 + 1 + kMostDecimals];
    const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    const bool negative = text[0] == '-';
    const std::string_view number(text + negative, static_cast<std::size_t>(end - text - negative));
    const std::size_t point = number.find('.');
    return write_number(out, field, negative, number.substr(0, point),
                        point == std::string_view::npos ? std::string_view() : number.substr(point));
}

}  // namespace quiven::format_writing
