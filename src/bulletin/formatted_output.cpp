#include "bulletin/formatted_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quiven {

using namespace format_writing;

namespace {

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
    void league(const char* data, std::size_t length) {
        while (length > 0) {
            const std::size_t piece = length < kOutputBufferSize / 2 ? length : kOutputBufferSize / 2;
            ReservedSink reserved{room_for(piece)};
            reserved.league(data, piece);
            file.buffered += piece;
            data += piece;
            length -= piece;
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
    void league(const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const char shown = shown_league_byte(bytes[i]);
            plain(&shown, 1);
        }
    }
};

[[gnu::always_inline]] inline Sign sign_for(bool negative, const FormatDirective& directive) {
    if (negative) return {'-', 1};
    if (directive.plus_sign) return {'+', 1};
    if (directive.space_sign) return {' ', 1};
    return {'\0', 0};
}

// Writes body padded to the directive's width; digit bodies may be zero-padded after their
// sign. Texts may hold line ends; numbers never do.
template <typename Sink>
[[gnu::always_inline]] inline void emit_field(Sink& sink, const FormatDirective& directive, Sign sign, const char* body, std::size_t body_length,
                bool zero_padding_allowed, TextBytes body_bytes) {
    const std::size_t length = sign.length + body_length;
    const auto width = static_cast<std::size_t>(directive.width);
    const std::size_t padding = width > length ? width - length : 0;
    const auto emit_body = [&] {
        if (body_bytes == TextBytes::from_league) sink.league(body, body_length);
        else if (body_bytes == TextBytes::may_hold_line_end) sink.text(body, body_length);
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

template <typename Sink>
[[gnu::always_inline]] inline void emit_integer(Sink& sink, const FormatDirective& directive, long long value) {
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
               directive.precision < 0, TextBytes::line_free);
}

// What the integer arithmetic here cannot hold, and NaN and infinities.
template <typename Sink>
[[gnu::noinline]] void emit_real_by_c_library(Sink& sink, const FormatDirective& directive, int precision, double value) {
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
}

// The exact binary value, rounded half to even to precision decimals, as glibc prints it.
template <typename Sink>
[[gnu::always_inline]] inline void emit_real(Sink& sink, const FormatDirective& directive, double value) {
    const int precision = directive.precision < 0 ? 6 : directive.precision;
    unsigned long long units = 0;
    if (precision > kLargestExactPrecision || !std::isfinite(value) ||
        !scaled_units(std::fabs(value), precision, units)) {
        return emit_real_by_c_library(sink, directive, precision, value);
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
               true, TextBytes::line_free);
}

template <typename Sink>
[[gnu::always_inline]] inline void emit_text(Sink& sink, const FormatDirective& directive, const FormatText& text) {
    std::size_t length = text.length;
    if (length == kUnmeasured) {
        length = directive.precision >= 0 ? strnlen(text.data, static_cast<std::size_t>(directive.precision))
                                          : std::strlen(text.data);
    } else if (directive.precision >= 0 && length > static_cast<std::size_t>(directive.precision)) {
        length = static_cast<std::size_t>(directive.precision);
    }
    emit_field(sink, directive, Sign{'\0', 0}, text.data, length, false, text.bytes);
}

// Converts one argument; false when the directive does not fit it.
template <typename Sink>
[[gnu::always_inline]] inline bool emit_conversion(Sink& sink, const FormatDirective& directive, const FormatArgument& argument) {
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
            emit_field(sink, directive, Sign{'\0', 0}, &c, 1, false, TextBytes::may_hold_line_end);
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

// Inlined into its callers, so that the sink's cursor stays in a register: the bytes written
// through it could otherwise be taken to overwrite the cursor itself.
// The sink comes by value and goes back as the result: a cursor in a local of its own stays in
// a register, where one behind a reference would be reloaded after every byte written, as
// the bytes could be taken to overwrite it.
template <typename Sink>
Sink format_compiled(Sink sink, const CompiledFormat& format, const FormatArgument* arguments, std::size_t count) {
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
    return sink;
}

}  // namespace

namespace format_writing {

template <bool kTextMode>
char* write_other_field(char* out, const FormatDirective& directive, const FormatArgument& argument) {
    ReservedSink sink{out};
    if (kTextMode) {
        if (!emit_conversion(sink, directive, argument)) return nullptr;
        return sink.out;
    }
    // Outside a bulletin file texts keep their line ends as they are.
    struct KeptLineEnds : ReservedSink {
        void text(const char* data, std::size_t length) { plain(data, length); }
    } kept{{out}};
    if (!emit_conversion(kept, directive, argument)) return nullptr;
    return kept.out;
}
template char* write_other_field<true>(char*, const FormatDirective&, const FormatArgument&);
template char* write_other_field<false>(char*, const FormatDirective&, const FormatArgument&);

}  // namespace format_writing

void format_arguments_to(OutputFile& file, const CompiledFormat& format, const FormatArgument* arguments,
                         std::size_t count) {
    if (!file.open || file.failed) return;
    const std::size_t longest = longest_use(format, arguments, count, true);
    if (longest > kOutputBufferSize) {
        format_compiled(FileSink{file}, format, arguments, count);
        return;
    }
    if (file.buffered + longest > kOutputBufferSize) output_flush(file);
    char* const end = write_reserved<true>(file.buffer + file.buffered, format, arguments, count);
    file.buffered = static_cast<std::size_t>(end - file.buffer);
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
    // Formatted where there is surely room, then cut to the caller's capacity.
    char formatted[4096];
    const CompiledFormat compiled = parse_format(format, false);
    if (compiled.complete && longest_use(compiled, arguments, count, false) <= sizeof formatted) {
        const char* end = write_reserved<false>(formatted, compiled, arguments, count);
        sink.plain(formatted, static_cast<std::size_t>(end - formatted));
    } else {
        format_with(sink, format, arguments, count);
    }
    if (capacity > 0) buffer[sink.length < capacity ? sink.length : capacity - 1] = '\0';
    return sink.length;
}

}  // namespace quiven
