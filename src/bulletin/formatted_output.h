// printf-shaped output for the bulletins, without printf's variadic hazards: every argument
// carries its kind, and the directives are the ones the bulletins use (flags "-" "0" "+" " ",
// and "'" for a comma between groups of three digits of the whole part, as printf groups them
// where the locale's separator is a comma; width, precision; conversions c d s f; "%%"; a "%"
// that ends the format is a literal "%").
// "%f" prints what glibc's printf prints: the exact binary value rounded half to even.
// A directive whose argument is missing or of another kind is written as it stands, so the
// fault shows in the output instead of reading a wrong argument.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "bulletin/group_thousands.h"
#include "platform/output_file.h"
#include "platform/shown_text.h"

namespace quiven {

// How the bytes of a text argument are written.
enum class TextBytes : unsigned char {
    may_hold_line_end,  // every "\n" becomes "\r\n" in a bulletin file
    line_free,          // copied as they stand, without looking for "\n"
    from_league,        // sent by another board: every control byte is written as "?"
};

struct FormatText {
    const char* data;
    std::size_t length;
    TextBytes bytes;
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

// A text that cannot hold a line end (a figure, a rule, a run of fill characters), so that it
// is copied as it stands.
struct LineFreeText {
    std::string_view text;
};

// A text from the league's files (a node's name, place or address, an empire's name), which
// any member board may have filled with line ends and escape sequences: written through
// shown_league_byte, so that it can neither forge a marker line nor drive a caller's terminal.
struct LeagueText {
    std::string_view text;
};

// A league text's byte as a bulletin shows it.
constexpr char shown_league_byte(char byte) { return shown_text_byte(byte); }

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
    if (!value) value = "(null)";
    argument.text = {value, std::strlen(value), TextBytes::may_hold_line_end};
    return argument;
}
inline FormatArgument format_argument(std::string_view value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::text;
    argument.text = {value.data(), value.size(), TextBytes::may_hold_line_end};
    return argument;
}
inline FormatArgument format_argument(LineFreeText value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::text;
    argument.text = {value.text.data(), value.text.size(), TextBytes::line_free};
    return argument;
}
inline FormatArgument format_argument(LeagueText value) {
    FormatArgument argument{};
    argument.kind = FormatArgument::Kind::text;
    argument.text = {value.text.data(), value.text.size(), TextBytes::from_league};
    return argument;
}
template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, char> &&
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
    bool group_thousands = false;
    int width = 0;
    int precision = -1;
    char conversion = '\0';
};

// Decodes the directive that starts after a "%"; returns the character after it, or nullptr
// when the format ends before a conversion.
constexpr const char* parse_directive(const char* cursor, FormatDirective& directive) {
    for (;; ++cursor) {
        if (*cursor == '-')
            directive.left_align = true;
        else if (*cursor == '0')
            directive.zero_pad = true;
        else if (*cursor == '+')
            directive.plus_sign = true;
        else if (*cursor == ' ')
            directive.space_sign = true;
        else if (*cursor == '\'')
            directive.group_thousands = true;
        else
            break;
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

// Parses format; usable at run time on any format, complete or not. Every "\n" of the format
// becomes "\r\n", as a bulletin file takes it.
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

// How one use of a compiled format is written: inline, so that where the format is known
// when the program is compiled, the compiler folds its pieces into the code.
namespace format_writing {

// Room reserved beyond the longest a call can write, for the block copies below.
inline constexpr std::size_t kReservedSlack = 64;
inline constexpr std::size_t kPaddingBlock = 32;

// Writes through a pointer into room reserved beforehand for the whole call: a bulletin is
// some forty short pieces per node, and a check per piece would cost more than the copying.
// Literal runs and padding are written in whole blocks, whose excess the next piece
// overwrites or the buffer's end ignores.
struct ReservedSink {
    char* out;

    void literal(const char* padded, std::size_t length) {
        for (std::size_t at = 0; at < length; at += kLiteralBlock) std::memcpy(out + at, padded + at, kLiteralBlock);
        out += length;
    }
    // Most pieces are a few bytes: two overlapping fixed-size copies beat a call.
    void plain(const char* data, std::size_t length) {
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
        out += length;
    }
    void repeat(char c, std::size_t count) {
        if (count <= kPaddingBlock)
            std::memset(out, c, kPaddingBlock);
        else
            std::memset(out, c, count);
        out += count;
    }
    // A word at a time, the last one overlapping its neighbour as plain() does: the mapping
    // gives the same byte when applied twice, and a byte loop would slow every node's report.
    void league(const char* data, std::size_t length) {
        if (length >= 8) {
            for (std::size_t at = 0; at + 8 < length; at += 8) league_word<std::uint64_t>(data, at);
            league_word<std::uint64_t>(data, length - 8);
        } else if (length >= 4) {
            league_word<std::uint32_t>(data, 0);
            league_word<std::uint32_t>(data, length - 4);
        } else {
            for (std::size_t i = 0; i < length; ++i) out[i] = shown_league_byte(data[i]);
        }
        out += length;
    }
    // shown_league_byte on every byte of one word, without a branch.
    template <typename Word>
    void league_word(const char* data, std::size_t at) {
        constexpr Word kEach = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
        constexpr Word kTop = 0x80 * kEach;
        Word word;
        std::memcpy(&word, data + at, sizeof word);
        const Word low = word & (0x7F * kEach);
        const Word at_least_32 = (low + 0x60 * kEach) & kTop;  // no byte carries into the next
        const Word del = (low + kEach) & kTop;
        const Word kept = (word & kTop) | (at_least_32 & ~del);
        const Word replaced = static_cast<Word>(((~kept & kTop) >> 7) * 0xFF);
        word = static_cast<Word>((word & ~replaced) | ('?' * kEach & replaced));
        std::memcpy(out + at, &word, sizeof word);
    }
    // Texts, in which "\n" becomes "\r\n".
    void text(const char* data, std::size_t length) {
        const char* end = data + length;
        for (;;) {
            const void* line_end = std::memchr(data, '\n', static_cast<std::size_t>(end - data));
            if (!line_end) return plain(data, static_cast<std::size_t>(end - data));
            const auto run = static_cast<std::size_t>(static_cast<const char*>(line_end) - data);
            plain(data, run);
            *out++ = '\r';
            *out++ = '\n';
            data += run + 1;
        }
    }
};

// The sign a number is written with: none, or one of "-", "+", " ".
struct Sign {
    char character;
    std::size_t length;
};

inline constexpr unsigned long long kPowersOfTen[] = {1ull,      10ull,      100ull,      1000ull,      10000ull,
                                                      100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull};
constexpr int kLargestExactPrecision = 9;

// Decimal digits of value, right-aligned at the end of buffer; returns where they start.
[[gnu::always_inline]] inline char* write_digits(char* end, unsigned long long value) {
    char* cursor = end;
    do {
        *--cursor = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return cursor;
}

// The whole part of a number, grouped when the directive asks for it; returns where it starts.
[[gnu::always_inline]] inline char* write_whole_digits(char* end, unsigned long long value,
                                                       const FormatDirective& directive) {
    return directive.group_thousands ? write_grouped_digits(end, value) : write_digits(end, value);
}

// Exactly count decimal digits of value (leading zeros included), ending at end.
[[gnu::always_inline]] inline void write_digits_exactly(char* end, unsigned long long value, int count) {
    // count is never above kLargestExactPrecision; saying so lets the compiler see it too.
    for (int i = 0; i < count && i < kLargestExactPrecision; ++i) {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The magnitude times 10^precision rounded half to even, when it fits 64 bits: the value is
// m x 2^e with an integer m below 2^53, so m x 10^precision is exact and the bits shifted out
// decide the rounding. False for what the integers here cannot hold.
[[gnu::always_inline]] inline bool scaled_units(double magnitude, int precision, unsigned long long& units) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;  // of the subnormals
    if (biased_exponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased_exponent - 1075;
    }
    if (mantissa == 0) {
        units = 0;
        return true;
    }
    const unsigned long long scale = kPowersOfTen[precision];
    if (mantissa > UINT64_MAX / scale) {
        // Trailing zero bits change nothing but make room.
        while ((mantissa & 1) == 0 && exponent < 0) {
            mantissa >>= 1;
            ++exponent;
        }
        if (mantissa > UINT64_MAX / scale) return false;
    }
    const std::uint64_t scaled = mantissa * scale;
    if (exponent >= 0) {
        if (exponent >= 64 || scaled > (UINT64_MAX >> exponent)) return false;
        units = scaled << exponent;
        return true;
    }
    const int shift = -exponent;
    if (shift >= 64) {
        // Below one unit: only more than half of one rounds up, and half of one rounds to 0.
        units = shift == 64 && scaled > (std::uint64_t{1} << 63) ? 1 : 0;
        return true;
    }
    units = scaled >> shift;
    const std::uint64_t discarded = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (discarded > half || (discarded == half && (units & 1) != 0)) ++units;
    return true;
}

// The shapes the bulletins use, written straight through a pointer into reserved room.

inline constexpr char kSpaces[kPaddingBlock + 1] = "                                ";

[[gnu::always_inline]] inline char* pad_with_spaces(char* out, std::size_t count) {
    if (count <= kPaddingBlock)
        std::memcpy(out, kSpaces, kPaddingBlock);
    else
        std::memset(out, ' ', count);
    return out + count;
}

[[gnu::always_inline]] inline char* copy_bytes(char* out, const char* data, std::size_t length) {
    ReservedSink sink{out};
    sink.plain(data, length);
    return sink.out;
}

[[gnu::always_inline]] inline char* write_text(char* out, const FormatDirective& directive, const FormatText& text) {
    std::size_t length = text.length;
    if (directive.precision >= 0 && length > static_cast<std::size_t>(directive.precision)) {
        length = static_cast<std::size_t>(directive.precision);
    }
    const auto width = static_cast<std::size_t>(directive.width);
    const std::size_t padding = width > length ? width - length : 0;
    if (padding != 0 && !directive.left_align) out = pad_with_spaces(out, padding);
    if (text.bytes == TextBytes::from_league) {
        ReservedSink sink{out};
        sink.league(text.data, length);
        out = sink.out;
    } else if (text.bytes == TextBytes::may_hold_line_end) {
        ReservedSink sink{out};
        sink.text(text.data, length);
        out = sink.out;
    } else {
        out = copy_bytes(out, text.data, length);
    }
    if (padding != 0 && directive.left_align) out = pad_with_spaces(out, padding);
    return out;
}

[[gnu::always_inline]] inline std::size_t digit_count(unsigned long long value) {
    std::size_t count = 1;
    while (value >= 10000) {
        value /= 10000;
        count += 4;
    }
    if (value >= 1000) return count + 3;
    if (value >= 100) return count + 2;
    if (value >= 10) return count + 1;
    return count;
}

// sign (length 0 or 1) and a number of digits, of which fraction_digits follow a point,
// padded as the directive says; zero padding goes between sign and digits.
[[gnu::always_inline]] inline char* write_number(char* out, const FormatDirective& directive, Sign sign,
                                                 unsigned long long units, int fraction_digits) {
    const unsigned long long scale = kPowersOfTen[fraction_digits];
    const unsigned long long whole = units / scale;
    const std::size_t whole_digits =
        directive.group_thousands ? grouped_length(digit_count(whole)) : digit_count(whole);
    const std::size_t length =
        sign.length + whole_digits + (fraction_digits > 0 ? 1 + static_cast<std::size_t>(fraction_digits) : 0);
    const auto width = static_cast<std::size_t>(directive.width);
    const std::size_t padding = width > length ? width - length : 0;
    if (padding != 0 && !directive.left_align && !directive.zero_pad) out = pad_with_spaces(out, padding);
    if (sign.length != 0) *out++ = sign.character;
    if (padding != 0 && !directive.left_align && directive.zero_pad) {
        std::memset(out, '0', padding);
        out += padding;
    }
    write_whole_digits(out + whole_digits, whole, directive);
    out += whole_digits;
    if (fraction_digits > 0) {
        *out++ = '.';
        write_digits_exactly(out + fraction_digits, units % scale, fraction_digits);
        out += fraction_digits;
    }
    if (padding != 0 && directive.left_align) out = pad_with_spaces(out, padding);
    return out;
}

// Every other shape, by the general emitters: nullptr when the directive does not fit the argument.
// The argument is taken by value so that the caller's arguments never escape, and the compiler
// keeps knowing their kinds after this call.
char* write_other_field(char* out, const FormatDirective& directive, FormatArgument argument);

// The field for one directive and its argument; nullptr when the directive does not fit it.
[[gnu::always_inline]] inline char* write_field(char* out, const FormatDirective& directive,
                                                const FormatArgument& argument) {
    using Kind = FormatArgument::Kind;
    const bool plain_sign = !directive.plus_sign && !directive.space_sign;
    switch (directive.conversion) {
        case 's':
            if (argument.kind != Kind::text) return nullptr;
            return write_text(out, directive, argument.text);
        case 'd':
        case 'i':
            if (argument.kind == Kind::integer && plain_sign && directive.precision < 0) {
                const long long value = argument.integer;
                const bool negative = value < 0;
                const unsigned long long magnitude =
                    negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
                return write_number(out, directive, negative ? Sign{'-', 1} : Sign{'\0', 0}, magnitude, 0);
            }
            break;
        case 'f':
            if (argument.kind == Kind::real && plain_sign && directive.precision >= 0 &&
                directive.precision <= kLargestExactPrecision && std::isfinite(argument.real)) {
                unsigned long long units = 0;
                if (scaled_units(std::fabs(argument.real), directive.precision, units)) {
                    const Sign sign = std::signbit(argument.real) ? Sign{'-', 1} : Sign{'\0', 0};
                    return write_number(out, directive, sign, units, directive.precision);
                }
            }
            break;
        case 'c':
            if (argument.kind == Kind::character && directive.width <= 1 && argument.character != '\n') {
                *out++ = argument.character;
                return out;
            }
            break;
        default:
            break;
    }
    return write_other_field(out, directive, argument);
}

// One use of a compiled format at out, which has room for it; returns the end.
[[gnu::always_inline]] inline char* write_reserved(char* out, const CompiledFormat& format,
                                                   const FormatArgument* arguments, std::size_t count) {
    std::size_t next_argument = 0;
    ReservedSink literal{out};
    // Unrolled, so that a format known when the program is compiled is folded piece by piece.
#pragma GCC unroll 8
    for (int i = 0; i < format.piece_count; ++i) {
        const FormatPiece& piece = format.pieces[i];
        literal.out = out;
        literal.literal(format.bytes + piece.literal_offset, piece.literal_length);
        out = literal.out;
        if (!piece.has_directive) continue;
        char* const written =
            next_argument < count ? write_field(out, piece.directive, arguments[next_argument]) : nullptr;
        ++next_argument;
        if (written) {
            out = written;
        } else {
            literal.out = out;
            literal.literal(format.bytes + piece.directive_offset, piece.directive_length);
            out = literal.out;
        }
    }
    return out;
}

// The most bytes one use can write: texts count twice, as each "\n" takes two bytes.
inline std::size_t longest_use(const CompiledFormat& format, const FormatArgument* arguments, std::size_t count) {
    std::size_t longest = format.longest_without_texts + kReservedSlack;
    for (std::size_t i = 0; i < count; ++i) {
        if (arguments[i].kind == FormatArgument::Kind::text) longest += 2 * arguments[i].text.length;
    }
    return longest;
}

}  // namespace format_writing

// A use longer than the file's buffer, written piece by piece through the same emitters.
void format_streaming_to(OutputFile& file, const CompiledFormat& format, const FormatArgument* arguments,
                         std::size_t count);

// Formats straight into the bulletin file's buffer, in room reserved for the whole use.
template <std::size_t count>
[[gnu::always_inline]] inline void format_compiled_to(OutputFile& file, const CompiledFormat& format,
                                                      const FormatArgument (&arguments)[count]) {
    const std::size_t longest = format_writing::longest_use(format, arguments, count);
    if (longest > kOutputBufferSize) {
        // Handed on as a copy: arguments whose address escapes could be changed, for all the
        // compiler knows, by any later call, and it would test their kinds at run time.
        FormatArgument copy[count];
        for (std::size_t i = 0; i < count; ++i) copy[i] = arguments[i];
        return format_streaming_to(file, format, copy, count);
    }
    char* const room = output_reserve(file, longest);
    if (!room) return;
    output_commit(file, format_writing::write_reserved(room, format, arguments, count));
}

template <typename... Arguments>
[[gnu::always_inline]] inline void format_to(OutputFile& file, const CompiledFormat& format,
                                             const Arguments&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        char* const room = output_reserve(file, format_writing::longest_use(format, nullptr, 0));
        if (room) output_commit(file, format_writing::write_reserved(room, format, nullptr, 0));
    } else {
        const FormatArgument packed[] = {format_argument(arguments)...};
        format_compiled_to(file, format, packed);
    }
}

}  // namespace quiven
