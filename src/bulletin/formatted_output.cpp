#include "bulletin/formatted_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quiven {
namespace {

// Room reserved beyond the longest a call can write, for the block copies below.
constexpr std::size_t kReservedSlack = 64;
constexpr std::size_t kPaddingBlock = 32;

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
    void plain(const char* data, std::size_t length) {
        std::memcpy(out, data, length);
        out += length;
    }
    void repeat(char c, std::size_t count) {
        if (count <= kPaddingBlock) std::memset(out, c, kPaddingBlock);
        else std::memset(out, c, count);
        out += count;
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

// For a call too big to reserve room for at once: every piece finds its own room.
struct FileSink {
    OutputFile& file;

    char* room_for(std::size_t length) {
        if (file.buffered + length > kOutputBufferSize) output_flush(file);
        return file.buffer + file.buffered;
    }
    void literal(const char* data, std::size_t length) { plain(data, length); }
    void plain(const char* data, std::size_t length) {
        if (length > kOutputBufferSize / 2) return output_write(file, data, length);
        std::memcpy(room_for(length), data, length);
        file.buffered += length;
    }
    void repeat(char c, std::size_t count) {
        while (count > 0) {
            const std::size_t piece = count < kOutputBufferSize / 2 ? count : kOutputBufferSize / 2;
            std::memset(room_for(piece), c, piece);
            file.buffered += piece;
            count -= piece;
        }
    }
    void text(const char* data, std::size_t length) {
        if (length > kOutputBufferSize / 4) return output_write(file, data, length);
        ReservedSink reserved{room_for(2 * length)};
        reserved.text(data, length);
        file.buffered = static_cast<std::size_t>(reserved.out - file.buffer);
    }
};

// snprintf's contract: everything counted, as much as fits stored.
struct BufferSink {
    char* data;
    std::size_t capacity;
    std::size_t length;

    void plain(const char* bytes, std::size_t count) {
        if (capacity > 0 && length < capacity - 1) {
            const std::size_t room = capacity - 1 - length;
            std::memcpy(data + length, bytes, count < room ? count : room);
        }
        length += count;
    }
    void repeat(char c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) plain(&c, 1);
    }
    void literal(const char* bytes, std::size_t count) { plain(bytes, count); }
    void text(const char* bytes, std::size_t count) { plain(bytes, count); }
};

// The sign a number is written with: none, or one of "-", "+", " ".
struct Sign {
    char character;
    std::size_t length;
};

Sign sign_for(bool negative, const FormatDirective& directive) {
    if (negative) return {'-', 1};
    if (directive.plus_sign) return {'+', 1};
    if (directive.space_sign) return {' ', 1};
    return {'\0', 0};
}

// Writes body padded to the directive's width; digit bodies may be zero-padded after their
// sign. Texts may hold line ends; numbers never do.
template <typename Sink>
void emit_field(Sink& sink, const FormatDirective& directive, Sign sign, const char* body, std::size_t body_length,
                bool zero_padding_allowed, bool body_may_hold_line_end) {
    const std::size_t length = sign.length + body_length;
    const auto width = static_cast<std::size_t>(directive.width);
    const std::size_t padding = width > length ? width - length : 0;
    const auto emit_body = [&] {
        if (body_may_hold_line_end) sink.text(body, body_length);
        else sink.plain(body, body_length);
    };
    const auto emit_sign = [&] {
        if (sign.length != 0) sink.plain(&sign.character, 1);
    };
    if (directive.left_align) {
        emit_sign();
        emit_body();
        if (padding != 0) sink.repeat(' ', padding);
    } else if (directive.zero_pad && zero_padding_allowed) {
        emit_sign();
        if (padding != 0) sink.repeat('0', padding);
        emit_body();
    } else {
        if (padding != 0) sink.repeat(' ', padding);
        emit_sign();
        emit_body();
    }
}

// Decimal digits of value, right-aligned at the end of buffer; returns where they start.
char* write_digits(char* end, unsigned long long value) {
    char* cursor = end;
    do {
        *--cursor = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return cursor;
}

template <typename Sink>
void emit_integer(Sink& sink, const FormatDirective& directive, long long value) {
    const bool negative = value < 0;
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[96];
    char* end = digits + sizeof digits;
    char* start = write_digits(end, magnitude);
    if (directive.precision >= 0) {
        // An explicit precision is the minimum number of digits; zero with precision 0 is empty.
        if (directive.precision == 0 && magnitude == 0) start = end;
        const int wanted = directive.precision < 64 ? directive.precision : 64;
        while (end - start < wanted) *--start = '0';
    }
    emit_field(sink, directive, sign_for(negative, directive), start, static_cast<std::size_t>(end - start),
               directive.precision < 0, false);
}

constexpr unsigned long long kPowersOfTen[] = {1ull,      10ull,      100ull,      1000ull,      10000ull,
                                               100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull};
constexpr int kLargestExactPrecision = 9;

// The magnitude times 10^precision rounded half to even, when it fits 64 bits: the value is
// m x 2^e with an integer m below 2^53, so m x 10^precision is exact and the bits shifted out
// decide the rounding. False for what the integers here cannot hold.
bool scaled_units(double magnitude, int precision, unsigned long long& units) {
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

// The exact binary value, rounded half to even to precision decimals, as glibc prints it.
// What the integer arithmetic cannot hold, and NaN and infinities, go to the C library.
template <typename Sink>
void emit_real(Sink& sink, const FormatDirective& directive, double value) {
    const int precision = directive.precision < 0 ? 6 : directive.precision;
    unsigned long long units = 0;
    if (precision > kLargestExactPrecision || !std::isfinite(value) ||
        !scaled_units(std::fabs(value), precision, units)) {
        char format[32];
        std::snprintf(format, sizeof format, "%%%s%s%s%s%d.%df", directive.left_align ? "-" : "",
                      directive.zero_pad ? "0" : "", directive.plus_sign ? "+" : "", directive.space_sign ? " " : "",
                      directive.width, precision);
        char text[512];
        const int length = std::snprintf(text, sizeof text, format, value);
        if (length > 0) {
            const auto written = static_cast<std::size_t>(length);
            sink.plain(text, written < sizeof text ? written : sizeof text - 1);
        }
        return;
    }
    const unsigned long long unit_scale = kPowersOfTen[precision];
    char digits[48];
    char* end = digits + sizeof digits;
    char* start = end;
    if (precision > 0) {
        unsigned long long fraction = units % unit_scale;
        for (int i = 0; i < precision; ++i) {
            *--start = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        *--start = '.';
    }
    start = write_digits(start, units / unit_scale);
    emit_field(sink, directive, sign_for(std::signbit(value), directive), start, static_cast<std::size_t>(end - start),
               true, false);
}

template <typename Sink>
void emit_text(Sink& sink, const FormatDirective& directive, const FormatText& text) {
    std::size_t length = text.length;
    if (length == kUnmeasured) {
        length = directive.precision >= 0 ? strnlen(text.data, static_cast<std::size_t>(directive.precision))
                                          : std::strlen(text.data);
    } else if (directive.precision >= 0 && length > static_cast<std::size_t>(directive.precision)) {
        length = static_cast<std::size_t>(directive.precision);
    }
    emit_field(sink, directive, Sign{'\0', 0}, text.data, length, false, text.may_hold_line_end);
}

// Converts one argument; false when the directive does not fit it.
template <typename Sink>
bool emit_conversion(Sink& sink, const FormatDirective& directive, const FormatArgument& argument) {
    using Kind = FormatArgument::Kind;
    switch (directive.conversion) {
    case 'd':
    case 'i':
        if (argument.kind == Kind::integer) emit_integer(sink, directive, argument.integer);
        else if (argument.kind == Kind::character) emit_integer(sink, directive, static_cast<unsigned char>(argument.character));
        else return false;
        return true;
    case 'c':
        if (argument.kind != Kind::character && argument.kind != Kind::integer) return false;
        {
            const char c = argument.kind == Kind::character ? argument.character : static_cast<char>(argument.integer);
            emit_field(sink, directive, Sign{'\0', 0}, &c, 1, false, true);
        }
        return true;
    case 's':
        if (argument.kind != Kind::text) return false;
        emit_text(sink, directive, argument.text);
        return true;
    case 'f':
        if (argument.kind != Kind::real) return false;
        emit_real(sink, directive, argument.real);
        return true;
    default:
        return false;
    }
}

// Reads the format as it goes: for the formats that do not fit a CompiledFormat.
template <typename Sink>
void format_with(Sink& sink, const char* format, const FormatArgument* arguments, std::size_t count) {
    std::size_t next_argument = 0;
    const char* cursor = format;
    for (;;) {
        const char* percent = cursor;
        while (*percent != '\0' && *percent != '%') ++percent;
        if (percent > cursor) sink.text(cursor, static_cast<std::size_t>(percent - cursor));
        if (*percent == '\0') return;
        if (percent[1] == '%') {
            sink.plain("%", 1);
            cursor = percent + 2;
            continue;
        }
        FormatDirective directive;
        const char* after = parse_directive(percent + 1, directive);
        if (!after) {
            // A "%" that ends the format is a literal percent sign.
            sink.text(percent, std::strlen(percent));
            return;
        }
        if (next_argument >= count || !emit_conversion(sink, directive, arguments[next_argument])) {
            sink.text(percent, static_cast<std::size_t>(after - percent));
        }
        ++next_argument;
        cursor = after;
    }
}

template <typename Sink>
void format_compiled(Sink& sink, const CompiledFormat& format, const FormatArgument* arguments, std::size_t count) {
    std::size_t next_argument = 0;
    for (int i = 0; i < format.piece_count; ++i) {
        const FormatPiece& piece = format.pieces[i];
        sink.literal(format.bytes + piece.literal_offset, piece.literal_length);
        if (!piece.has_directive) continue;
        if (next_argument >= count || !emit_conversion(sink, piece.directive, arguments[next_argument])) {
            sink.literal(format.bytes + piece.directive_offset, piece.directive_length);
        }
        ++next_argument;
    }
}

}  // namespace

void format_arguments_to(OutputFile& file, const CompiledFormat& format, const FormatArgument* arguments,
                         std::size_t count) {
    if (!file.open || file.failed) return;
    std::size_t longest = format.longest_without_texts + kReservedSlack;
    for (std::size_t i = 0; i < count; ++i) {
        if (arguments[i].kind != FormatArgument::Kind::text) continue;
        // Each "\n" of a text takes two bytes; a text not yet measured could be any length.
        const std::size_t length = arguments[i].text.length;
        longest += length == kUnmeasured ? kOutputBufferSize : 2 * length;
    }
    if (longest > kOutputBufferSize) {
        FileSink sink{file};
        return format_compiled(sink, format, arguments, count);
    }
    if (file.buffered + longest > kOutputBufferSize) output_flush(file);
    ReservedSink sink{file.buffer + file.buffered};
    format_compiled(sink, format, arguments, count);
    file.buffered = static_cast<std::size_t>(sink.out - file.buffer);
}

void format_arguments_to(OutputFile& file, const char* format, const FormatArgument* arguments, std::size_t count) {
    if (!file.open || file.failed) return;
    const CompiledFormat compiled = parse_format(format);
    if (compiled.complete) return format_arguments_to(file, compiled, arguments, count);
    FileSink sink{file};
    format_with(sink, format, arguments, count);
}

std::size_t format_arguments_to_buffer(char* buffer, std::size_t capacity, const char* format,
                                       const FormatArgument* arguments, std::size_t count) {
    BufferSink sink{buffer, capacity, 0};
    format_with(sink, format, arguments, count);
    if (capacity > 0) buffer[sink.length < capacity ? sink.length : capacity - 1] = '\0';
    return sink.length;
}

}  // namespace quiven
