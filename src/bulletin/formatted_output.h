// printf-shaped output for the bulletins. A format is compiled when the program is built into pieces: a
// literal run, then a line end or a field. Each use writes the pieces straight into room reserved in the
// bulletin file's buffer, through one small set of field writers.
//
// Fields: %s (a text), %c (a character), %d (an integer), %f (fixed-point); flags "-" (left align), "0" (zeros
// after the sign), "+" and " " (the sign of a number that is not negative), "'" (a comma between groups of
// three digits of the whole part, as printf groups them where the locale's separator is a comma); a width; a
// precision for %s (the most bytes) and %f (the decimals, at most 9). "%%" is a "%", and a "%" that ends the
// format is literal. Every "\n" is written "\r\n", as a bulletin file takes it. %f writes what glibc's printf
// writes: the exact binary value rounded half to even. An argument of a kind its field does not take, or a
// field left without an argument, is written as the directive stands, so that the fault shows.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/output_file.h"
#include "platform/shown_text.h"
#include "platform/text_sink.h"

// The field writers are forced inline only where the optimiser runs on plain code: there it lets a
// field whose format is known fold to a few stores; in an unoptimised or instrumented (sanitizer,
// fuzzer) build it only makes each bulletin writer take minutes and gigabytes to compile. The
// tests' own uses are not forced either (QUIVEN_TEST_UNIT): the shipped writers they call keep it,
// and the formatter's test would otherwise take four minutes to compile.
#if defined(__OPTIMIZE__) && !defined(QUIVEN_INSTRUMENTED_BUILD) && !defined(QUIVEN_TEST_UNIT)
#define QUIVEN_FORCE_INLINE [[gnu::always_inline]]
#else
#define QUIVEN_FORCE_INLINE
#endif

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
    // The most bytes a use writes besides its texts': literals, line ends, padding, numbers, directives.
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
        if (*cursor == '\n' || (cursor[0] == '%' && cursor[1] == '%')) {
            const bool line_end = *cursor == '\n';
            add_piece(cursor + !line_end, line_end, nullptr);  // the literal keeps the first "%" of "%%"
            run = cursor += line_end ? 1 : 2;
            continue;
        }
        const char* directive = cursor++;
        if (*directive != '%') continue;
        Field field;
        for (; std::string_view("-0'+ ").find(*cursor) != std::string_view::npos; ++cursor) {
            field.left_align |= *cursor == '-';
            field.zero_pad |= *cursor == '0';
            field.group_thousands |= *cursor == '\'';
            if (*cursor == '+' || (*cursor == ' ' && field.positive_sign != '+')) field.positive_sign = *cursor;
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
        if (std::string_view("scdf").find(field.conversion) == std::string_view::npos) throw "conversion not s c d f";
        if (field.precision >= 0 && (field.conversion == 'c' || field.conversion == 'd')) throw "precision on %c or %d";
        if (field.conversion == 'f' && field.precision > kMostDecimals) throw "%f takes at most kMostDecimals";
        add_piece(directive, false, &field);
        run = cursor;
    }
    if (cursor != run) add_piece(cursor, false, nullptr);
    return compiled;
}

namespace format_writing {

// One argument, with its kind. Arguments are packed into these by value and never escape the inlined
// writer, so that the compiler keeps knowing each one's kind and folds the checks. A text's kind says how
// its bytes are written: every "\n" as "\r\n" (text), as they stand (line_free_text), or every control
// byte as "?" (league_text).
struct Argument {
    enum class Kind : unsigned char { none, integer, real, character, text, line_free_text, league_text };
    Kind kind = Kind::none;
    std::string_view text;
    long long integer = 0;
    double real = 0;
    char character = '\0';
};

inline Argument format_argument(std::string_view value) { return {Argument::Kind::text, value}; }
inline Argument format_argument(const char* value) { return {Argument::Kind::text, value ? value : "(null)"}; }
inline Argument format_argument(LineFreeText value) { return {Argument::Kind::line_free_text, value.text}; }
inline Argument format_argument(LeagueText value) { return {Argument::Kind::league_text, value.text}; }
inline Argument format_argument(double value) { return {Argument::Kind::real, {}, 0, value}; }
inline Argument format_argument(char value) { return {Argument::Kind::character, {}, 0, 0, value}; }
// Every other integer (char and bool match the functions that are not templates first).
template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
Argument format_argument(Integer value) {
    return {Argument::Kind::integer, {}, static_cast<long long>(value)};
}
Argument format_argument(bool) = delete;

// count spaces or zeros (fill), at most the field's width: storing the whole width, a constant where the
// format is known, takes a few moves instead of a call; what lies past count is room reserved for
// the field, which the field's next bytes overwrite.
QUIVEN_FORCE_INLINE inline char* pad(char* out, char fill, std::size_t count, const Field& field) {
    std::memset(out, fill, static_cast<std::size_t>(field.width));
    return out + count;
}

QUIVEN_FORCE_INLINE inline std::size_t padding_for(const Field& field, std::size_t length) {
    const auto width = static_cast<std::size_t>(field.width);
    return width > length ? width - length : 0;
}

// length bytes from data: most are a few bytes (a figure, a name), and two overlapping copies of
// a fixed size beat a call to memcpy.
QUIVEN_FORCE_INLINE inline char* copy_bytes(char* out, const char* data, std::size_t length) {
    if (length >= 8 && length <= 16) {
        std::memcpy(out, data, 8);
        std::memcpy(out + length - 8, data + length - 8, 8);
    } else if (length >= 4 && length < 8) {
        std::memcpy(out, data, 4);
        std::memcpy(out + length - 4, data + length - 4, 4);
    } else if (length < 4) {
        for (std::size_t i = 0; i < length; ++i) out[i] = data[i];
    } else {
        std::memcpy(out, data, length);
    }
    return out + length;
}

// shown_text_byte on each byte of one word at once, without a branch per byte: a league's names
// are most of a report's bytes.
template <typename Word>
QUIVEN_FORCE_INLINE inline void write_shown_word(char* out, const char* data) {
    constexpr Word kEach = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
    constexpr Word kTop = 0x80 * kEach;
    Word word;
    std::memcpy(&word, data, sizeof word);
    const Word low = word & (0x7F * kEach);
    const Word at_least_32 = (low + 0x60 * kEach) & kTop;  // no byte carries into the next
    const Word del = (low + kEach) & kTop;
    const Word kept = (word & kTop) | (at_least_32 & ~del);
    const Word replaced = static_cast<Word>(((~kept & kTop) >> 7) * 0xFF);
    word = static_cast<Word>((word & ~replaced) | ('?' * kEach & replaced));
    std::memcpy(out, &word, sizeof word);
}

// length bytes of a league's text, each as shown_text_byte gives it, a word at a time; the last
// word overlaps the one before it, which gives the same bytes again.
QUIVEN_FORCE_INLINE inline void write_shown_bytes(char* out, const char* data, std::size_t length) {
    if (length >= 8) {
        for (std::size_t at = 0; at + 8 < length; at += 8) write_shown_word<std::uint64_t>(out + at, data + at);
        write_shown_word<std::uint64_t>(out + length - 8, data + length - 8);
    } else if (length >= 4) {
        write_shown_word<std::uint32_t>(out, data);
        write_shown_word<std::uint32_t>(out + length - 4, data + length - 4);
    } else {
        for (std::size_t i = 0; i < length; ++i) out[i] = shown_text_byte(data[i]);
    }
}

// length bytes of a text with each "\n" as "\r\n"; returns the end of what it wrote. A short text
// (every %c) is looked at byte by byte, as a call to find its line ends would cost more.
QUIVEN_FORCE_INLINE inline char* write_text_bytes(char* out, const char* data, std::size_t length) {
    if (length < 8) {
        for (std::size_t i = 0; i < length; ++i) {
            if (data[i] == '\n') *out++ = '\r';
            *out++ = data[i];
        }
        return out;
    }
    const char* const end = data + length;
    for (;;) {
        const auto rest = static_cast<std::size_t>(end - data);
        const auto* line_end = static_cast<const char*>(std::memchr(data, '\n', rest));
        if (!line_end) return copy_bytes(out, data, rest);
        const auto run = static_cast<std::size_t>(line_end - data);
        out = copy_bytes(out, data, run);
        *out++ = '\r';
        *out++ = '\n';
        data += run + 1;
    }
}

// A text, cut to the precision and padded with spaces to the width.
QUIVEN_FORCE_INLINE inline char* write_text(char* out, const Field& field, const char* data, std::size_t length,
                                            Argument::Kind kind) {
    if (field.precision >= 0) length = std::min(length, static_cast<std::size_t>(field.precision));
    const std::size_t padding = padding_for(field, length);
    if (!field.left_align) out = pad(out, ' ', padding, field);
    if (kind == Argument::Kind::text) {
        out = write_text_bytes(out, data, length);
    } else if (kind == Argument::Kind::league_text) {
        write_shown_bytes(out, data, length);
        out += length;
    } else {
        out = copy_bytes(out, data, length);
    }
    return field.left_align ? pad(out, ' ', padding, field) : out;
}

// A number's text is copied in blocks of this many bytes, which take a few moves where a copy of
// its own length would be a call; the buffers it is made in keep a block past its start readable.
constexpr std::size_t kNumberBlock = 32;

// A number's text (its digits, commas and point; or "inf" or "nan") after its sign, padded to the
// width with spaces, or with zeros after the sign when the field asks for them and it has digits.
QUIVEN_FORCE_INLINE inline char* write_number(char* out, const Field& field, bool negative, const char* text,
                                              std::size_t length) {
    const char sign = negative ? '-' : field.positive_sign;
    const std::size_t padding = padding_for(field, (sign != '\0') + length);
    const bool zeros = field.zero_pad && !field.left_align && text[0] >= '0' && text[0] <= '9';
    if (!field.left_align && !zeros) out = pad(out, ' ', padding, field);
    if (sign != '\0') *out++ = sign;
    if (zeros) out = pad(out, '0', padding, field);
    // Blocks of a fixed size, the last overlapping the one before it: a copy of a size not known
    // when the program is compiled would be a call.
    if (length <= kNumberBlock) {
        std::memcpy(out, text, kNumberBlock);
    } else {
        for (std::size_t at = 0; at + kNumberBlock < length; at += kNumberBlock)
            std::memcpy(out + at, text + at, kNumberBlock);
        std::memcpy(out + length - kNumberBlock, text + length - kNumberBlock, kNumberBlock);
    }
    out += length;
    return field.left_align ? pad(out, ' ', padding, field) : out;
}

// "00" to "99": the whole part's digits are made two at a time, which halves the divisions.
struct DigitPairs {
    char text[200];
};
constexpr DigitPairs make_digit_pairs() {
    DigitPairs pairs{};
    for (int value = 0; value < 100; ++value) {
        pairs.text[2 * value] = static_cast<char>('0' + value / 10);
        pairs.text[2 * value + 1] = static_cast<char>('0' + value % 10);
    }
    return pairs;
}
inline constexpr DigitPairs kDigitPairs = make_digit_pairs();

// The digits of value (below 1000 where more digits follow: then all three), ending at end;
// returns where they start. Unsigned is the narrowest type that holds the units, as a division
// of 32 bits is cheaper than one of 64.
template <typename Unsigned>
QUIVEN_FORCE_INLINE inline char* write_digits(char* end, Unsigned value, bool all_three) {
    if (all_three || value >= 100) {
        end -= 2;
        std::memcpy(end, kDigitPairs.text + 2 * (value % 100), 2);
        value /= 100;
        if (all_three || value != 0) *--end = static_cast<char>('0' + value);
        return end;
    }
    if (value >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs.text + 2 * value, 2);
        return end;
    }
    *--end = static_cast<char>('0' + value);
    return end;
}

// units as a number, the last decimals of its digits after a point, with a comma between groups
// of three digits of the whole part when the field asks for them.
template <typename Unsigned>
QUIVEN_FORCE_INLINE inline char* write_units_as(char* out, const Field& field, bool negative, Unsigned units,
                                                int decimals) {
    // 20 digits, 6 commas and a point, then room for write_number's block to be read whole.
    char text[27 + kNumberBlock];
    char* const last = text + 27;
    char* first = last;
    for (int n = 0; n < decimals; ++n, units /= 10) *--first = static_cast<char>('0' + units % 10);
    if (decimals > 0) *--first = '.';
    for (; units >= 1000; units /= 1000) {
        first = write_digits(first, static_cast<Unsigned>(units % 1000), true);
        if (field.group_thousands) *--first = ',';
    }
    first = write_digits(first, units, false);
    return write_number(out, field, negative, first, static_cast<std::size_t>(last - first));
}

QUIVEN_FORCE_INLINE inline char* write_units(char* out, const Field& field, bool negative, unsigned long long units,
                                             int decimals) {
    if (units <= UINT32_MAX) return write_units_as<std::uint32_t>(out, field, negative, units, decimals);
    return write_units_as<unsigned long long>(out, field, negative, units, decimals);
}

QUIVEN_FORCE_INLINE inline char* write_integer(char* out, const Field& field, long long value) {
    const auto magnitude = static_cast<unsigned long long>(value);
    return write_units(out, field, value < 0, value < 0 ? 0 - magnitude : magnitude, 0);
}

// What the units cannot hold, and infinities and NaN, by std::to_chars, as exact.
[[gnu::cold]] inline char* write_fixed_by_to_chars(char* out, const Field& field, double value, int decimals) {
    char text[1 + 309 + 1 + kMostDecimals];
    const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    const bool negative = text[0] == '-';
    const char* const point = std::find<const char*>(text + negative, end, '.');
    char grouped[kLongestNumber + kNumberBlock];
    char* next = grouped;
    for (const char* digit = text + negative; digit != end; ++digit) {
        *next++ = *digit;
        const auto left = point - digit - 1;
        if (field.group_thousands && left > 0 && left % 3 == 0) *next++ = ',';  // "inf" and "nan" take none
    }
    return write_number(out, field, negative, grouped, static_cast<std::size_t>(next - grouped));
}

// scaled x 2^-shift (shift above 0) rounded half to even by the bits shifted out.
template <typename Unsigned>
QUIVEN_FORCE_INLINE inline unsigned long long rounded_units(Unsigned scaled, int shift) {
    const Unsigned units = scaled >> shift;
    const Unsigned rest = scaled - (units << shift);
    const Unsigned half = Unsigned{1} << (shift - 1);
    return static_cast<unsigned long long>(units) + (rest > half || (rest == half && (units & 1) != 0));
}

// A value below 2^52 is m x 2^-shift with integers m below 2^53 and shift above 0, so
// m x 10^decimals is exact in 128 bits, and the bits shifted out round it half to even (past a
// shift of 84 they are all of it, below one half). With at most 3 decimals (10^3 < 2^11) it is
// exact in 64 bits, which is cheaper to shift, and every figure of a bulletin takes that way.
QUIVEN_FORCE_INLINE inline char* write_fixed(char* out, const Field& field, double value) {
    __extension__ using Wide = unsigned __int128;
    constexpr std::uint64_t kScales[] = {1, 10, 100, 1000};
    const int decimals = field.precision < 0 ? 6 : field.precision;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63 != 0;
    const auto biased_exponent = static_cast<int>(bits >> 52 & 2047);
    const int shift = std::min(1075 - std::max(biased_exponent, 1), 127);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{biased_exponent != 0} << 52;
    if (decimals <= 3 && shift > 0 && shift < 64)
        return write_units(out, field, negative, rounded_units(mantissa * kScales[decimals], shift), decimals);
    Wide scaled = mantissa;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    if (shift <= 0 || scaled >> shift >= UINT64_MAX) return write_fixed_by_to_chars(out, field, value, decimals);
    return write_units(out, field, negative, rounded_units(scaled, shift), decimals);
}

// The field for one argument; the directive as written when the argument is not of its kind.
QUIVEN_FORCE_INLINE inline char* write_field(char* out, const Field& field, const Argument& argument) {
    using Kind = Argument::Kind;
    if (field.conversion == 's' && argument.kind >= Kind::text)
        return write_text(out, field, argument.text.data(), argument.text.size(), argument.kind);
    if (field.conversion == 'c' && argument.kind == Kind::character)
        return write_text(out, field, &argument.character, 1, Kind::text);
    if (field.conversion == 'd' && argument.kind == Kind::integer) return write_integer(out, field, argument.integer);
    if (field.conversion == 'f' && argument.kind == Kind::real) return write_fixed(out, field, argument.real);
    return std::copy_n(field.as_written.data(), field.as_written.size(), out);
}

QUIVEN_FORCE_INLINE inline char* write_piece(char* out, const FormatPiece& piece, const Argument* arguments,
                                             std::size_t count, std::size_t& next) {
    out = std::copy_n(piece.literal.data(), piece.literal.size(), out);
    if (piece.line_end) out = std::copy_n("\r\n", 2, out);
    if (piece.has_field) out = write_field(out, piece.field, arguments[std::min(next++, count)]);
    return out;
}

// One use of format at out, which has room for it; returns the end of what it wrote. arguments holds
// count arguments and one of kind none after them, for the fields left without one. The pieces are a fold
// over their indices, not a loop, so that a format known when the program is compiled folds into code of
// its own, with each piece's literal, field and argument's kind.
template <std::size_t... index>
QUIVEN_FORCE_INLINE inline char* write_pieces(char* out, const CompiledFormat& format, const Argument* arguments,
                                              std::size_t count, std::index_sequence<index...>) {
    std::size_t next = 0;
    ((out = static_cast<int>(index) < format.piece_count
                ? write_piece(out, format.pieces[index], arguments, count, next)
                : out),
     ...);
    return out;
}

QUIVEN_FORCE_INLINE inline char* write_format(char* out, const CompiledFormat& format, const Argument* arguments,
                                              std::size_t count) {
    return write_pieces(out, format, arguments, count, std::make_index_sequence<kMostFormatPieces>());
}

// The most bytes one use writes: a text's bytes count twice, as each "\n" takes two.
QUIVEN_FORCE_INLINE inline std::size_t longest_use(const CompiledFormat& format, const Argument* arguments,
                                                   std::size_t count) {
    std::size_t longest = format.longest_without_texts;
    for (std::size_t i = 0; i < count; ++i) longest += 2 * arguments[i].text.size();
    return longest;
}

}  // namespace format_writing

// Writes one use of format with its arguments into the file's buffer. A use longer than the
// whole buffer cannot be put down, and fails the file.
template <typename... Arguments>
QUIVEN_FORCE_INLINE inline void format_to(OutputFile& file, const CompiledFormat& format,
                                          const Arguments&... arguments) {
    using namespace format_writing;
    const Argument packed[sizeof...(Arguments) + 1] = {format_argument(arguments)..., Argument{}};
    const std::size_t longest = longest_use(format, packed, sizeof...(Arguments));
    if (longest > kOutputBufferSize) return output_note_failure(file, 0);
    char* const room = output_reserve(file, longest);
    if (room) output_commit(file, write_format(room, format, packed, sizeof...(Arguments)));
}

// Writes one use of format with its arguments at the end of the sink: false, with the sink's
// overflowed set and nothing written, when the room the use may take is not there.
template <typename... Arguments>
QUIVEN_FORCE_INLINE inline bool format_to(TextSink& sink, const CompiledFormat& format, const Arguments&... arguments) {
    using namespace format_writing;
    const Argument packed[sizeof...(Arguments) + 1] = {format_argument(arguments)..., Argument{}};
    char* const room = sink_reserve(sink, longest_use(format, packed, sizeof...(Arguments)));
    if (room) sink_commit(sink, write_format(room, format, packed, sizeof...(Arguments)));
    return room != nullptr;
}

}  // namespace quiven
