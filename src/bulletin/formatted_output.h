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

#include <algorithm>
#include <charconv>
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

// count spaces or zeros, at most the field's width: storing the whole width, a constant where the
// format is known, takes a few moves instead of a call; what lies past count is room reserved for
// the field, which the field's next bytes overwrite.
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
        out = std::copy_n(data, length, out);
    } else if (bytes == TextBytes::from_league) {
        for (std::size_t i = 0; i < length; ++i) *out++ = shown_text_byte(data[i]);
    } else {
        for (std::size_t i = 0; i < length; ++i) {
            if (data[i] == '\n') *out++ = '\r';
            *out++ = data[i];
        }
    }
    return field.left_align ? pad(out, ' ', padding, field) : out;
}

// A number's text (its digits, commas and point; or "inf" or "nan") after its sign, padded to the
// width with spaces, or with zeros after the sign when the field asks for them and it has digits.
[[gnu::always_inline]] inline char* write_number(char* out, const Field& field, bool negative, const char* text,
                                                 std::size_t length) {
    const char sign = negative ? '-' : field.positive_sign;
    const std::size_t padding = padding_for(field, (sign != '\0') + length);
    const bool zeros = field.zero_pad && !field.left_align && text[0] >= '0' && text[0] <= '9';
    if (!field.left_align && !zeros) out = pad(out, ' ', padding, field);
    if (sign != '\0') *out++ = sign;
    if (zeros) out = pad(out, '0', padding, field);
    std::memcpy(out, text, length);
    out += length;
    return field.left_align ? pad(out, ' ', padding, field) : out;
}

// The digits of units ending at end, the last decimals of them after a point, with a comma
// between groups of three of the whole part when grouped; returns where they start.
[[gnu::always_inline]] inline char* number_text(unsigned long long units, int decimals, bool grouped, char* end) {
    for (int n = 0; n <= decimals || units != 0; ++n, units /= 10) {
        if (n == decimals && n > 0) *--end = '.';
        if (grouped && n > decimals && (n - decimals) % 3 == 0) *--end = ',';
        *--end = static_cast<char>('0' + units % 10);
    }
    return end;
}

// The longest text number_text writes: 20 digits, 6 commas and a point.
constexpr std::size_t kLongestUnitsText = 27;

[[gnu::always_inline]] inline char* write_integer(char* out, const Field& field, long long value) {
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char text[kLongestUnitsText];
    const char* const first = number_text(magnitude, 0, field.group_thousands, text + sizeof text);
    return write_number(out, field, value < 0, first, static_cast<std::size_t>(text + sizeof text - first));
}

// magnitude x 10^decimals rounded half to even, when magnitude is below 2^52 and the units below
// 2^64: magnitude is m x 2^-shift with integers m below 2^53 and shift above 0, so m x 10^decimals
// is exact in 128 bits and the bits shifted out decide the rounding (past a shift of 84 they are
// all of it, below one half).
[[gnu::always_inline]] inline bool scaled_units(double magnitude, int decimals, unsigned long long& units) {
    __extension__ using Wide = unsigned __int128;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biased_exponent = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{biased_exponent != 0} << 52;
    const int shift = std::min(1075 - std::max(biased_exponent, 1), 127);
    if (shift <= 0) return false;
    Wide scaled = mantissa;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    const Wide whole = scaled >> shift;
    const Wide rest = scaled - (whole << shift);
    const Wide half = Wide{1} << (shift - 1);
    if (whole >= UINT64_MAX) return false;
    units = static_cast<unsigned long long>(whole) + (rest > half || (rest == half && (whole & 1) != 0));
    return true;
}

// What 128 bits cannot scale, and infinities and NaN, by std::to_chars, as exact.
char* write_fixed_by_to_chars(char* out, const Field& field, double value);

[[gnu::always_inline]] inline char* write_fixed(char* out, const Field& field, double value) {
    const int decimals = field.precision < 0 ? 6 : field.precision;
    unsigned long long units = 0;
    if (!scaled_units(std::fabs(value), decimals, units)) return write_fixed_by_to_chars(out, field, value);
    char text[kLongestUnitsText];
    const char* const first = number_text(units, decimals, field.group_thousands, text + sizeof text);
    return write_number(out, field, std::signbit(value), first, static_cast<std::size_t>(text + sizeof text - first));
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
