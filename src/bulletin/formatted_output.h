// printf-shaped output for the bulletins, without printf's variadic hazards: every argument
// carries its kind, and the directives are the ones the bulletins use (flags "-" "0" "+" " ",
// width, precision; conversions c d s f; "%%"; a "%" that ends the format is a literal "%").
// "%f" prints what glibc's printf prints: the exact binary value rounded half to even.
// A directive whose argument is missing or of another kind is written as it stands, so the
// fault shows in the output instead of reading a wrong argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/output_file.h"

namespace quiven {

struct FormatText {
    const char* data;
    std::size_t length;      // kUnmeasured: NUL-terminated, measured only as far as needed
    bool may_hold_line_end;  // false: copied without looking for "\n"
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

// A text that cannot hold a line end (a figure, a rule, a run of fill characters), so that it
// is copied as it stands.
struct LineFreeText {
    std::string_view text;
};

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
    argument.text = {value ? value : "(null)", kUnmeasured, true};
    return argument;
}
inline FormatArgument format_argument(std::string_view value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::text;
    argument.text = {value.data(), value.size(), true};
    return argument;
}
inline FormatArgument format_argument(LineFreeText value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::text;
    argument.text = {value.text.data(), value.text.size(), false};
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

// One directive, decoded: flags, width (0: none), precision (-1: none) and conversion.
struct FormatDirective {
    bool left_align = false;
    bool zero_pad = false;
    bool plus_sign = false;
    bool space_sign = false;
    int width = 0;
    int precision = -1;
    char conversion = '\0';
};

// Decodes the directive that starts after a "%"; returns the character after it, or nullptr
// when the format ends before a conversion.
constexpr const char* parse_directive(const char* cursor, FormatDirective& directive) {
    for (;; ++cursor) {
        if (*cursor == '-') directive.left_align = true;
        else if (*cursor == '0') directive.zero_pad = true;
        else if (*cursor == '+') directive.plus_sign = true;
        else if (*cursor == ' ') directive.space_sign = true;
        else break;
    }
    while (*cursor >= '0' && *cursor <= '9') {
        if (directive.width < 100000) directive.width = directive.width * 10 + (*cursor - '0');
        ++cursor;
    }
    if (*cursor == '.') {
        ++cursor;
        directive.precision = 0;
        while (*cursor >= '0' && *cursor <= '9') {
            if (directive.precision < 100000) directive.precision = directive.precision * 10 + (*cursor - '0');
            ++cursor;
        }
    }
    if (*cursor == '\0') return nullptr;
    directive.conversion = *cursor;
    return cursor + 1;
}

constexpr std::size_t kCompiledFormatBytes = 320;
constexpr int kCompiledFormatPieces = 8;
// Literal runs are copied in blocks of this many bytes, so the bytes are padded by as much.
constexpr std::size_t kLiteralBlock = 16;
// The most bytes a directive writes for any argument but a text: the C library's longest
// "%f" is cut to 511 bytes, and numbers written here take at most 32 besides their padding.
constexpr std::size_t kLongestNumberField = 512;

// A literal run, in text-mode form, and the directive that follows it (if any).
struct FormatPiece {
    std::uint16_t literal_offset = 0;  // into CompiledFormat::bytes
    std::uint16_t literal_length = 0;
    std::uint16_t directive_offset = 0;  // the directive as written, for an argument that does not fit it
    std::uint16_t directive_length = 0;
    bool has_directive = false;
    FormatDirective directive;
};

// A format parsed once: "%%" and a trailing "%" are already literal, every "\n" is already
// "\r\n", and the directives are decoded. complete is false when the format needs more room
// than the fixed arrays give.
struct CompiledFormat {
    bool complete = false;
    int piece_count = 0;
    // The most bytes a use writes, texts aside: literal runs, and every directive at its
    // longest (padded to its width, or written as it stands). Each text adds its own.
    std::size_t longest_without_texts = 0;
    FormatPiece pieces[kCompiledFormatPieces];
    char bytes[kCompiledFormatBytes + kLiteralBlock] = {};
};

// Parses format; usable at run time on any format, complete or not.
constexpr CompiledFormat parse_format(const char* format) {
    CompiledFormat compiled{};
    std::size_t used = 0;
    // Appends bytes in text-mode form; false when they do not fit.
    const auto append = [&](const char* from, const char* to) {
        for (; from != to; ++from) {
            if (*from == '\n') {
                if (used == kCompiledFormatBytes) return false;
                compiled.bytes[used++] = '\r';
            }
            if (used == kCompiledFormatBytes) return false;
            compiled.bytes[used++] = *from;
        }
        return true;
    };
    const char* cursor = format;
    FormatPiece piece{};
    for (;;) {
        const char* percent = cursor;
        while (*percent != '\0' && *percent != '%') ++percent;
        if (!append(cursor, percent)) return compiled;
        if (*percent == '\0') break;
        if (percent[1] == '%') {
            if (!append(percent, percent + 1)) return compiled;
            cursor = percent + 2;
            continue;
        }
        FormatDirective directive;
        const char* after = parse_directive(percent + 1, directive);
        if (!after) {
            // A "%" that ends the format is a literal percent sign.
            const char* end = percent;
            while (*end != '\0') ++end;
            if (!append(percent, end)) return compiled;
            break;
        }
        piece.literal_length = static_cast<std::uint16_t>(used - piece.literal_offset);
        compiled.longest_without_texts += piece.literal_length;
        piece.directive_offset = static_cast<std::uint16_t>(used);
        if (!append(percent, after)) return compiled;
        piece.directive_length = static_cast<std::uint16_t>(used - piece.directive_offset);
        piece.has_directive = true;
        piece.directive = directive;
        compiled.longest_without_texts +=
            static_cast<std::size_t>(directive.width) + kLongestNumberField + piece.directive_length;
        if (compiled.piece_count == kCompiledFormatPieces) return compiled;
        compiled.pieces[compiled.piece_count++] = piece;
        piece = FormatPiece{};
        piece.literal_offset = static_cast<std::uint16_t>(used);
        cursor = after;
    }
    piece.literal_length = static_cast<std::uint16_t>(used - piece.literal_offset);
    compiled.longest_without_texts += piece.literal_length;
    if (piece.literal_length > 0) {
        if (compiled.piece_count == kCompiledFormatPieces) return compiled;
        compiled.pieces[compiled.piece_count++] = piece;
    }
    compiled.complete = true;
    return compiled;
}

// For the program's own formats, evaluated at compile time: a format that does not fit
// CompiledFormat stops the build there.
constexpr CompiledFormat compile_format(const char* format) {
    const CompiledFormat compiled = parse_format(format);
    if (!compiled.complete) throw "format too long for CompiledFormat";
    return compiled;
}

// Formats straight into the bulletin file's buffer, turning "\n" into "\r\n" on the way.
void format_arguments_to(OutputFile& file, const CompiledFormat& format, const FormatArgument* arguments,
                         std::size_t count);
void format_arguments_to(OutputFile& file, const char* format, const FormatArgument* arguments, std::size_t count);

template <typename Format, typename... Arguments>
void format_to(OutputFile& file, const Format& format, const Arguments&... arguments) {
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
