// printf-shaped output for the bulletins, without printf's variadic hazards: every argument
// carries its kind, and the directives are the ones the bulletins use (flags "-" "0" "+" " ",
// width, precision; conversions c d s f; "%%"; a "%" that ends the format is a literal "%").
// "%f" prints what glibc's printf prints: the exact binary value rounded half to even.
// A directive whose argument is missing or of another kind is written as it stands, so the
// fault shows in the output instead of reading a wrong argument.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/output_file.h"

namespace quiven {

struct FormatText {
    const char* data;
    std::size_t length;  // kUnmeasured: NUL-terminated, measured only as far as needed
};

struct FormatArgument {
    enum class Kind : unsigned char { integer, character, text, real };
    Kind kind;
    union {
        long long integer;
        char character;
        double real;
        FormatText text;
    };
};

constexpr std::size_t kUnmeasured = static_cast<std::size_t>(-1);

inline FormatArgument format_argument(char value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::character;
    argument.character = value;
    return argument;
}
inline FormatArgument format_argument(double value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::real;
    argument.real = value;
    return argument;
}
inline FormatArgument format_argument(float value) { return format_argument(static_cast<double>(value)); }
inline FormatArgument format_argument(const char* value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::text;
    argument.text = {value ? value : "(null)", kUnmeasured};
    return argument;
}
inline FormatArgument format_argument(std::string_view value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::text;
    argument.text = {value.data(), value.size()};
    return argument;
}
template <typename Integer,
          typename = std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, char> &&
                                      !std::is_same_v<Integer, bool>>>
FormatArgument format_argument(Integer value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::integer;
    argument.integer = static_cast<long long>(value);
    return argument;
}
FormatArgument format_argument(bool) = delete;

// Formats straight into the bulletin file's buffer, turning "\n" into "\r\n" on the way.
void format_arguments_to(OutputFile& file, const char* format, const FormatArgument* arguments, std::size_t count);

template <typename... Arguments>
void format_to(OutputFile& file, const char* format, const Arguments&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        format_arguments_to(file, format, nullptr, 0);
    } else {
        const FormatArgument packed[] = {format_argument(arguments)...};
        format_arguments_to(file, format, packed, sizeof...(Arguments));
    }
}

// snprintf-shaped: writes at most capacity - 1 bytes and a terminator, returns the full length.
std::size_t format_arguments_to_buffer(char* buffer, std::size_t capacity, const char* format,
                                       const FormatArgument* arguments, std::size_t count);

template <typename... Arguments>
std::size_t format_to_buffer(char* buffer, std::size_t capacity, const char* format, const Arguments&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        return format_arguments_to_buffer(buffer, capacity, format, nullptr, 0);
    } else {
        const FormatArgument packed[] = {format_argument(arguments)...};
        return format_arguments_to_buffer(buffer, capacity, format, packed, sizeof...(Arguments));
    }
}

}  // namespace quiven
