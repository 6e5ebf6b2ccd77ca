// printf-shaped output for the bulletins. A format is compiled when the program is built into
// pieces: a literal run, then a line end or a field. Each use writes the pieces straight into
// room reserved in the bulletin file's buffer, through one small set of field writers.
//
// Fields: %s (a text), %c (a character), %d (an integer), %f (fixed-point); flags "-" (left
// align), "0" (zeros after the sign), "+" and " " (the sign of a number that is not negative),
// "'" (a comma between groups of three digits of the whole part, as printf groups them where the
// locale's separator is a comma); a width; a precision for %s (the most bytes) and %f (the
// decimals, at most 9). "%%" is a "%", and a "%" that ends the format is literal. Every "\n" is
// written "\r\n", as a bulletin file takes it. %f writes what glibc's printf writes: the exact
// binary value rounded half to even. An argument of a kind its field does not take, or a field
// left without an argument, is written as the directive stands, so that the fault shows.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/output_file.h"
#include "platform/shown_text.h"

namespace quiven {

// A text that cannot hold a line end (a figure, a rule, a run of fill characters): copied as it stands.
struct LineFreeText {
    std::string_view text;
};

// A text from the league's files (a node's name, place or address, an empire's name), which any
// member board may have filled with line ends and escape sequences: every control byte is
// written as "?", so that it can neither forge a marker line nor drive a caller's terminal.
struct LeagueText {
    std::string_view text;
};

// One directive, decoded.
struct Field {
    char conversion = '\0';  // 's', 'c', 'd' or 'f'
    bool left_align = false;
    bool zero_pad = false;
    bool group_thousands = false;
    char positive_sign = '\0';  // '+' or ' ' before a number that is not negative, or none
    int width = 0;
    int precision = -1;  // -1: none
    std::string_view as_written;
};

// A literal run of the format as it stands (without its "\n"), then a line end, or a field, or
// neither (at the end of the format, and after the first "%" of "%%").
struct FormatPiece {
    std::string_view literal;
    bool line_end = false;
    bool has_field = false;
    Field field;
};

// The most pieces a format holds (C++17 cannot size the array from the format): the longest of
// the program's formats has 5. A longer format stops the build, with this name in the message.
constexpr int kMostFormatPieces = 12;
constexpr int kMostDecimals = 9;

struct CompiledFormat {
    FormatPiece pieces[kMostFormatPieces];
    int piece_count = 0;
    // The most bytes a use writes besides its texts' bytes: literals, line ends, padding, the
    // longest number each numeric field can write, and each directive as written.
    std::size_t longest_without_texts = 0;
};

// The most bytes a number field writes besides its padding: a sign, the 309 digits of the
// largest double grouped by 103 commas, a point and the decimals.
constexpr std::size_t kLongestNumber = 1 + 309 + 103 + 1 + kMostDecimals;

constexpr CompiledFormat compile_format(const char* format) {
    CompiledFormat compiled{};
    const char* run = format;  // where the current literal run starts
    const auto add_piece = [&](const char* literal_end, bool line_end, const Field* field) {
        if (compiled.piece_count == kMostFormatPieces) throw "format has more pieces than kMostFormatPieces";
        FormatPiece& piece = compiled.pieces[compiled.piece_count++];
        piece.literal = {run, static_cast<std::size_t>(literal_end - run)};
        piece.line_end = line_end;
        compiled.longest_without_texts += piece.literal.size() + (line_end ? 2 : 0);
        if (field) {
            piece.has_field = true;
            piece.field = *field;
            compiled.longest_without_texts +=
                static_cast<std::size_t>(field->width) + field->as_written.size() +
                (field->conversion == 'd' || field->conversion == 'f' ? kLongestNumber : 1);
        }
    };
    const char* cursor = format;
    while (*cursor != '\0') {
        if (*cursor == '\n') {
            add_piece(cursor, true, nullptr);
            run = ++cursor;
            continue;
        }
        if (*cursor != '%') {
            ++cursor;
            continue;
        }
        const char* directive = cursor++;
        if (*cursor == '%') {
            add_piece(cursor, false, nullptr);  // the literal keeps the first "%"
            run = ++cursor;
            continue;
        }
        Field field;
        for (;; ++cursor) {
            const char flag = *cursor;
            if (flag == '-') field.left_align = true;
            if (flag == '0') field.zero_pad = true;
            if (flag == '\'') field.group_thousands = true;
            if (flag == '+' || (flag == ' ' && field.positive_sign != '+')) field.positive_sign = flag;
            if (std::string_view("-0'+ ").find(flag) == std::string_view::npos) break;
        }
        for (; *cursor >= '0' && *cursor <= '9'; ++cursor) field.width = field.width * 10 + (*cursor - '0');
        if (*cursor == '.') {
            field.precision = 0;
            for (++cursor; *cursor >= '0' && *cursor <= '9'; ++cursor)
                field.precision = field.precision * 10 + (*cursor - '0');
        }
        if (*cursor == '\0') break;  // a "%" that ends the format is literal, with what follows it
        field.conversion = *cursor++;
        field.as_written = {directive, static_cast<std::size_t>(cursor - directive)};
        if (std::string_view("scdf").find(field.conversion) == std::string_view::npos)
            throw "a format's conversion is one of s c d f";
        if (field.precision >= 0 && (field.conversion == 'c' || field.conversion == 'd'))
            throw "%c and %d take no precision";
        if (field.conversion == 'f' && field.precision > kMostDecimals) throw "%f takes at most kMostDecimals";
        add_piece(directive, false, &field);
        run = cursor;
    }
    if (cursor != run) add_piece(cursor, false, nullptr);
    return compiled;
}

namespace format_writing {

// How the bytes of a text argument are written.
enum class TextBytes : unsigned char {
    may_hold_line_end,  // every "\n" becomes "\r\n"
    line_free,          // copied as they stand
    from_league,        // every control byte becomes "?"
};

// One argument, with its kind. Arguments are packed into these by value and never escape the
// inlined writer, so that the compiler keeps knowing each one's kind and folds the checks.
struct Argument {
    enum class Kind : unsigned char { none, integer, real, character, text } kind = Kind::none;
    TextBytes bytes = TextBytes::line_free;
    std::string_view text;
    long long integer = 0;
    double real = 0;
    char character = '\0';
};

inline Argument format_argument(std::string_view value) {
    return {Argument::Kind::text, TextBytes::may_hold_line_end, value};
}
inline Argument format_argument(const char* value) {
    return format_argument(std::string_view(value ? value : "(null)"));
}
inline Argument format_argument(LineFreeText value) { return {Argument::Kind::text, TextBytes::line_free, value.text}; }
inline Argument format_argument(LeagueText value) { return {Argument::Kind::text, TextBytes::from_league, value.text}; }
inline Argument format_argument(double value) { return {Argument::Kind::real, {}, {}, 0, value}; }
inline Argument format_argument(char value) { return {Argument::Kind::character, {}, {}, 0, 0, value}; }
template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, char> &&
                                                        !std::is_same_v<Integer, bool>>>
Argument format_argument(Integer value) {
    return {Argument::Kind::integer, {}, {}, static_cast<long long>(value)};
}
Argument format_argument(bool) = delete;

// count bytes of c, count being at most the field's width. It stores the whole width, a
// constant where the format is known, so that the compiler writes a few moves instead of
// calling memset; what lies past the padding is room reserved for the field, and what the
// field writes next goes over it.
[[gnu::always_inline]] inline char* pad(char* out, char c, std::size_t count, const Field& field) {
    std::memset(out, c, static_cast<std::size_t>(field.width));
    return out + count;
}

[[gnu::always_inline]] inline std::size_t padding_for(const Field& field, std::size_t length) {
    const auto width = static_cast<std::size_t>(field.width);
    return width > length ? width - length : 0;
}

// A text, cut to the precision and padded with spaces to the width.
[[gnu::always_inline]] inline char* write_text(char* out, const Field& field, const char* data, std::size_t length,
                                               TextBytes bytes) {
    if (field.precision >= 0 && length > static_cast<std::size_t>(field.precision))
        length = static_cast<std::size_t>(field.precision);
    const std::size_t padding = padding_for(field, length);
    if (!field.left_align) out = pad(out, ' ', padding, field);
    if (bytes == TextBytes::line_free) {
        std::memcpy(out, data, length);
        out += length;
    } else if (bytes == TextBytes::from_league) {
        for (std::size_t i = 0; i < length; ++i) out[i] = shown_text_byte(data[i]);
        out += length;
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            if (data[i] == '\n') *out++ = '\r';
            *out++ = data[i];
        }
    }
    if (field.left_align) out = pad(out, ' ', padding, field);
    return out;
}

// The padding before a number and its sign: spaces, or zeros after the sign when the field
// asks for them and the number has digits ("inf" and "nan" take none). length counts what
// follows the sign; returns where it goes, and how much padding goes after it.
[[gnu::always_inline]] inline char* start_number(char* out, const Field& field, bool negative, std::size_t length,
                                                 bool has_digits, std::size_t& padding_after) {
    const char sign = negative ? '-' : field.positive_sign;
    const std::size_t padding = padding_for(field, (sign != '\0') + length);
    const bool zeros = field.zero_pad && !field.left_align && has_digits;
    padding_after = field.left_align ? padding : 0;
    if (!field.left_align && !zeros) out = pad(out, ' ', padding, field);
    if (sign != '\0') *out++ = sign;
    if (zeros) out = pad(out, '0', padding, field);
    return out;
}

inline constexpr unsigned long long kPowersOfTen[kMostDecimals + 1] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull};

[[gnu::always_inline]] inline std::size_t digit_count(unsigned long long value) {
    std::size_t count = 1;
    for (; value >= 10000; value /= 10000) count += 4;
    return count + (value >= 10) + (value >= 100) + (value >= 1000);
}

// ",000" to ",999": a group of three digits and the comma before it are one move.
struct CommaGroups {
    char groups[1000][4];
};

constexpr CommaGroups make_comma_groups() {
    CommaGroups table{};
    for (int value = 0; value < 1000; ++value) {
        table.groups[value][0] = ',';
        table.groups[value][1] = static_cast<char>('0' + value / 100);
        table.groups[value][2] = static_cast<char>('0' + value / 10 % 10);
        table.groups[value][3] = static_cast<char>('0' + value % 10);
    }
    return table;
}

inline constexpr CommaGroups kCommaGroups = make_comma_groups();

// The whole part's digits ending at end, grouped when asked.
[[gnu::always_inline]] inline void write_whole_digits(char* end, unsigned long long value, bool grouped) {
    if (grouped) {
        for (; value >= 1000; value /= 1000) std::memcpy(end -= 4, kCommaGroups.groups[value % 1000], 4);
    }
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
}

// A number of whole units and decimals (fraction holds them), written in place.
[[gnu::always_inline]] inline char* write_number(char* out, const Field& field, bool negative, unsigned long long whole,
                                                 unsigned long long fraction, int decimals) {
    const std::size_t digits = digit_count(whole);
    const std::size_t whole_length = field.group_thousands ? digits + (digits - 1) / 3 : digits;
    std::size_t padding_after = 0;
    out = start_number(out, field, negative, whole_length + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0),
                       true, padding_after);
    out += whole_length;
    write_whole_digits(out, whole, field.group_thousands);
    if (decimals > 0) {
        *out++ = '.';
        for (int i = decimals; i > 0; --i) {
            out[i - 1] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        out += decimals;
    }
    return pad(out, ' ', padding_after, field);
}

[[gnu::always_inline]] inline char* write_integer(char* out, const Field& field, long long value) {
    const bool negative = value < 0;
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return write_number(out, field, negative, magnitude, 0, 0);
}

// magnitude x 10^decimals rounded half to even, when it is below 2^64: the value is m x 2^e with
// an integer m below 2^53, so m x 10^decimals is exact and the bits shifted out decide the
// rounding. False for what 64 bits cannot hold.
[[gnu::always_inline]] inline bool scaled_units(double magnitude, int decimals, unsigned long long& units) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biased_exponent = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;  // of the subnormals
    if (biased_exponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased_exponent - 1075;
    }
    const unsigned long long scale = kPowersOfTen[decimals];
    while (mantissa > UINT64_MAX / scale && (mantissa & 1) == 0) {  // trailing zero bits make room
        mantissa >>= 1;
        ++exponent;
    }
    if (mantissa > UINT64_MAX / scale) return false;
    const std::uint64_t scaled = mantissa * scale;
    if (exponent >= 0) {
        if (exponent >= 64 || scaled > (UINT64_MAX >> exponent)) return false;
        units = scaled << exponent;
        return true;
    }
    if (exponent <= -64) {
        // Below one unit: only more than half of one rounds up, and half of one rounds to 0.
        units = exponent == -64 && scaled > (std::uint64_t{1} << 63) ? 1 : 0;
        return true;
    }
    const int shift = -exponent;
    units = scaled >> shift;
    const std::uint64_t discarded = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (discarded > half || (discarded == half && (units & 1) != 0)) ++units;
    return true;
}

// What 64-bit units cannot hold, and infinities and NaN, by std::to_chars, as exact.
char* write_fixed_by_to_chars(char* out, const Field& field, double value);

[[gnu::always_inline]] inline char* write_fixed(char* out, const Field& field, double value) {
    const int decimals = field.precision < 0 ? 6 : field.precision;
    unsigned long long units = 0;
    if (!std::isfinite(value) || !scaled_units(std::fabs(value), decimals, units))
        return write_fixed_by_to_chars(out, field, value);
    return write_number(out, field, std::signbit(value), units / kPowersOfTen[decimals], units % kPowersOfTen[decimals],
                        decimals);
}

// The field for one argument; the directive as written when the argument is not of its kind.
[[gnu::always_inline]] inline char* write_field(char* out, const Field& field, const Argument& argument) {
    using Kind = Argument::Kind;
    if (field.conversion == 's' && argument.kind == Kind::text)
        return write_text(out, field, argument.text.data(), argument.text.size(), argument.bytes);
    if (field.conversion == 'c' && argument.kind == Kind::character)
        return write_text(out, field, &argument.character, 1, TextBytes::may_hold_line_end);
    if (field.conversion == 'd' && argument.kind == Kind::integer) return write_integer(out, field, argument.integer);
    if (field.conversion == 'f' && argument.kind == Kind::real) return write_fixed(out, field, argument.real);
    std::memcpy(out, field.as_written.data(), field.as_written.size());
    return out + field.as_written.size();
}

[[gnu::always_inline]] inline char* write_piece(char* out, const FormatPiece& piece, const Argument* arguments,
                                                std::size_t count, std::size_t& next) {
    std::memcpy(out, piece.literal.data(), piece.literal.size());
    out += piece.literal.size();
    if (piece.line_end) {
        *out++ = '\r';
        *out++ = '\n';
    } else if (piece.has_field) {
        out = write_field(out, piece.field, arguments[next < count ? next : count]);
        ++next;
    }
    return out;
}

// One use of format at out, which has room for it; returns the end of what it wrote. arguments
// holds count arguments and one of kind none after them, for the fields left without one.
// The pieces are written as a fold over their indices, not a loop: where the format is known
// when the program is compiled, each piece becomes its own code, with its literal, its field
// and its argument's kind folded in.
template <std::size_t... index>
[[gnu::always_inline]] inline char* write_pieces(char* out, const CompiledFormat& format, const Argument* arguments,
                                                 std::size_t count, std::index_sequence<index...>) {
    std::size_t next = 0;
    ((out = static_cast<int>(index) < format.piece_count
                ? write_piece(out, format.pieces[index], arguments, count, next)
                : out),
     ...);
    return out;
}

[[gnu::always_inline]] inline char* write_format(char* out, const CompiledFormat& format, const Argument* arguments,
                                                 std::size_t count) {
    return write_pieces(out, format, arguments, count, std::make_index_sequence<kMostFormatPieces>());
}

// The most bytes one use writes: a text's bytes count twice, as each "\n" takes two.
[[gnu::always_inline]] inline std::size_t longest_use(const CompiledFormat& format, const Argument* arguments,
                                                      std::size_t count) {
    std::size_t longest = format.longest_without_texts;
    for (std::size_t i = 0; i < count; ++i) {
        longest += 2 * arguments[i].text.size();
    }
    return longest;
}

}  // namespace format_writing

// Writes one use of format with its arguments into the file's buffer. A use longer than the
// whole buffer cannot be put down, and fails the file.
template <typename... Arguments>
[[gnu::always_inline]] inline void format_to(OutputFile& file, const CompiledFormat& format,
                                             const Arguments&... arguments) {
    using namespace format_writing;
    const Argument packed[sizeof...(Arguments) + 1] = {format_argument(arguments)..., Argument{}};
    const std::size_t count = sizeof...(Arguments);
    const std::size_t longest = longest_use(format, packed, count);
    if (longest > kOutputBufferSize) return output_note_failure(file, 0);
    char* const room = output_reserve(file, longest);
    if (room) output_commit(file, write_format(room, format, packed, count));
}

}  // namespace quiven
