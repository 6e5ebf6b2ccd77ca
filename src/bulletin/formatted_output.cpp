#include "bulletin/formatted_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quiven {
namespace {

// Formatting goes straight into the bulletin file's buffer: a report is some forty short
// pieces per node, and a call per piece would cost more than the formatting.
struct FileSink {
    OutputFile& file;

    char* room_for(std::size_t length) {
        if (file.buffered + length > kOutputBufferSize) output_flush(file);
        return file.buffer + file.buffered;
    }
    // Bytes known to hold no line end: digits, padding, signs.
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
    // Literal runs and texts, in which "\n" becomes "\r\n".
    void text(const char* data, std::size_t length) {
        if (length > kOutputBufferSize / 4) return output_write(file, data, length);
        if (!std::memchr(data, '\n', length)) return plain(data, length);
        char* out = room_for(2 * length);
        char* const start = out;
        for (std::size_t i = 0; i < length; ++i) {
            const char c = data[i];
            if (c == '\n') *out++ = '\r';
            *out++ = c;
        }
        file.buffered += static_cast<std::size_t>(out - start);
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
    void text(const char* bytes, std::size_t count) { plain(bytes, count); }
};

struct Directive {
    bool left_align = false;
    bool zero_pad = false;
    bool plus_sign = false;
    bool space_sign = false;
    int width = 0;
    int precision = -1;  // none given
    char conversion = '\0';
};

// Writes body padded to the directive's width; digit bodies may be zero-padded after their
// sign. Texts may hold line ends; numbers never do.
template <typename Sink>
void emit_field(Sink& sink, const Directive& directive, const char* sign, const char* body, std::size_t body_length,
                bool zero_padding_allowed, bool body_is_text) {
    const std::size_t sign_length = std::strlen(sign);
    const std::size_t length = sign_length + body_length;
    const std::size_t width = directive.width > 0 ? static_cast<std::size_t>(directive.width) : 0;
    const std::size_t padding = width > length ? width - length : 0;
    const auto emit_body = [&] {
        if (body_is_text) sink.text(body, body_length);
        else sink.plain(body, body_length);
    };
    if (directive.left_align) {
        sink.plain(sign, sign_length);
        emit_body();
        sink.repeat(' ', padding);
    } else if (directive.zero_pad && zero_padding_allowed) {
        sink.plain(sign, sign_length);
        sink.repeat('0', padding);
        emit_body();
    } else {
        sink.repeat(' ', padding);
        sink.plain(sign, sign_length);
        emit_body();
    }
}

const char* sign_for(bool negative, const Directive& directive) {
    if (negative) return "-";
    if (directive.plus_sign) return "+";
    if (directive.space_sign) return " ";
    return "";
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
void emit_integer(Sink& sink, const Directive& directive, long long value) {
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

// The exact binary value, rounded half to even to precision decimals, as glibc prints it.
// Values too large for the exact integer arithmetic here, and NaN and infinities, go to the
// C library.
template <typename Sink>
void emit_real(Sink& sink, const Directive& directive, double value) {
    const int precision = directive.precision < 0 ? 6 : directive.precision;
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double magnitude = std::fabs(value);
    if (precision > 9 || !std::isfinite(value) || magnitude * kPowersOfTen[precision] >= 0x1p52) {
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
    const double scale = kPowersOfTen[precision];
    const double scaled = magnitude * scale;                           // rounded product
    const double product_error = std::fma(magnitude, scale, -scaled);  // exactly what the rounding lost
    const double whole = std::floor(scaled);
    // Sign of (exact fraction - 1/2): both terms are exact, and a rounded sum keeps the sign.
    const double above_half = ((scaled - whole) - 0.5) + product_error;
    auto units = static_cast<unsigned long long>(whole);
    if (above_half > 0 || (above_half == 0 && (units & 1u) != 0)) ++units;

    const auto unit_scale = static_cast<unsigned long long>(scale);
    char digits[64];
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
void emit_text(Sink& sink, const Directive& directive, const char* data, std::size_t length) {
    if (length == kUnmeasured) {
        length = directive.precision >= 0 ? strnlen(data, static_cast<std::size_t>(directive.precision)) : std::strlen(data);
    } else if (directive.precision >= 0 && length > static_cast<std::size_t>(directive.precision)) {
        length = static_cast<std::size_t>(directive.precision);
    }
    emit_field(sink, directive, "", data, length, false, true);
}

// Parses the directive after a "%"; returns the character after it, or nullptr when the
// format ends before a conversion.
const char* parse_directive(const char* cursor, Directive& directive) {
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

// Converts one argument; false when the directive does not fit it.
template <typename Sink>
bool emit_conversion(Sink& sink, const Directive& directive, const FormatArgument& argument) {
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
            emit_field(sink, directive, "", &c, 1, false, true);
        }
        return true;
    case 's':
        if (argument.kind != Kind::text) return false;
        emit_text(sink, directive, argument.text.data, argument.text.length);
        return true;
    case 'f':
        if (argument.kind != Kind::real) return false;
        emit_real(sink, directive, argument.real);
        return true;
    default:
        return false;
    }
}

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
        Directive directive;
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

// The bulletins use a few dozen constant formats thousands of times each, so each is parsed
// once into literal runs and directives, remembered by its address.
struct FormatSegment {
    const char* literal;
    std::uint16_t literal_length;
    bool literal_has_line_end;
    bool has_directive;
    const char* directive_text;  // from the "%", for a directive that does not fit its argument
    std::uint16_t directive_length;
    Directive directive;
};

constexpr int kMaxSegments = 12;

struct ParsedFormat {
    const char* format;  // nullptr: slot unused
    bool parsed;         // false: too many pieces, interpreted each time
    int segment_count;
    FormatSegment segments[kMaxSegments];
};

constexpr std::size_t kParsedFormatSlots = 256;
ParsedFormat g_parsed_formats[kParsedFormatSlots];

bool parse_format(const char* format, ParsedFormat& parsed) {
    parsed.segment_count = 0;
    const char* cursor = format;
    for (;;) {
        if (parsed.segment_count == kMaxSegments) return false;
        FormatSegment& segment = parsed.segments[parsed.segment_count];
        segment = FormatSegment{};
        const char* percent = cursor;
        while (*percent != '\0' && *percent != '%') ++percent;
        const char* directive_start = percent;
        const char* after = nullptr;
        if (*percent == '%' && percent[1] == '%') {
            ++percent;  // the literal run takes the first "%" of "%%"
            after = percent + 1;
        } else if (*percent == '%') {
            after = parse_directive(percent + 1, segment.directive);
            if (!after) percent += std::strlen(percent);  // a trailing "%" is literal
        }
        const auto length = static_cast<std::size_t>(percent - cursor);
        if (length > 0xFFFF) return false;
        segment.literal = cursor;
        segment.literal_length = static_cast<std::uint16_t>(length);
        segment.literal_has_line_end = std::memchr(cursor, '\n', length) != nullptr;
        ++parsed.segment_count;
        if (*percent == '\0') return true;
        if (directive_start[1] == '%') {
            cursor = after;
            continue;
        }
        segment.has_directive = true;
        segment.directive_text = directive_start;
        segment.directive_length = static_cast<std::uint16_t>(after - directive_start);
        cursor = after;
    }
}

const ParsedFormat& parsed_format(const char* format) {
    const auto address = reinterpret_cast<std::uintptr_t>(format);
    ParsedFormat& slot = g_parsed_formats[(address ^ (address >> 9)) % kParsedFormatSlots];
    if (slot.format != format) {
        slot.format = format;
        slot.parsed = parse_format(format, slot);
    }
    return slot;
}

void format_parsed(FileSink& sink, const ParsedFormat& parsed, const FormatArgument* arguments, std::size_t count) {
    std::size_t next_argument = 0;
    for (int i = 0; i < parsed.segment_count; ++i) {
        const FormatSegment& segment = parsed.segments[i];
        if (segment.literal_has_line_end) sink.text(segment.literal, segment.literal_length);
        else if (segment.literal_length > 0) sink.plain(segment.literal, segment.literal_length);
        if (!segment.has_directive) continue;
        if (next_argument >= count || !emit_conversion(sink, segment.directive, arguments[next_argument])) {
            sink.text(segment.directive_text, segment.directive_length);
        }
        ++next_argument;
    }
}

}  // namespace

void format_arguments_to(OutputFile& file, const char* format, const FormatArgument* arguments, std::size_t count) {
    if (!file.open || file.failed) return;
    FileSink sink{file};
    const ParsedFormat& parsed = parsed_format(format);
    if (parsed.parsed) format_parsed(sink, parsed, arguments, count);
    else format_with(sink, format, arguments, count);
}

std::size_t format_arguments_to_buffer(char* buffer, std::size_t capacity, const char* format,
                                       const FormatArgument* arguments, std::size_t count) {
    BufferSink sink{buffer, capacity, 0};
    format_with(sink, format, arguments, count);
    if (capacity > 0) buffer[sink.length < capacity ? sink.length : capacity - 1] = '\0';
    return sink.length;
}

}  // namespace quiven
