#include "bulletin/formatted_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quiven {

using namespace format_writing;

namespace {

// For a use too big to reserve room for at once: every piece finds its own room, at most
// half the buffer at a time.
struct FileSink {
    static constexpr std::size_t kLargestPiece = kOutputBufferSize / 2;

    OutputFile& file;

    void literal(const char* data, std::size_t length) { plain(data, length); }
    void plain(const char* data, std::size_t length) {
        while (length > 0) {
            const std::size_t piece = length < kLargestPiece ? length : kLargestPiece;
            char* const room = output_reserve(file, piece);
            if (!room) return;
            std::memcpy(room, data, piece);
            output_commit(file, room + piece);
            data += piece;
            length -= piece;
        }
    }
    void repeat(char c, std::size_t count) {
        while (count > 0) {
            const std::size_t piece = count < kLargestPiece ? count : kLargestPiece;
            char* const room = output_reserve(file, piece);
            if (!room) return;
            std::memset(room, c, piece);
            output_commit(file, room + piece);
            count -= piece;
        }
    }
    void league(const char* data, std::size_t length) {
        while (length > 0) {
            const std::size_t piece = length < kLargestPiece ? length : kLargestPiece;
            ReservedSink reserved{output_reserve(file, piece)};
            if (!reserved.out) return;
            reserved.league(data, piece);
            output_commit(file, reserved.out);
            data += piece;
            length -= piece;
        }
    }
    // Every byte may become two.
    void text(const char* data, std::size_t length) {
        while (length > 0) {
            const std::size_t piece = length < kLargestPiece / 2 ? length : kLargestPiece / 2;
            ReservedSink reserved{output_reserve(file, 2 * piece)};
            if (!reserved.out) return;
            reserved.text(data, piece);
            output_commit(file, reserved.out);
            data += piece;
            length -= piece;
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
[[gnu::always_inline]] inline void emit_field(Sink& sink, const FormatDirective& directive, Sign sign, const char* body,
                                              std::size_t body_length, bool zero_padding_allowed,
                                              TextBytes body_bytes) {
    const std::size_t length = sign.length + body_length;
    const auto width = static_cast<std::size_t>(directive.width);
    const std::size_t padding = width > length ? width - length : 0;
    const auto emit_body = [&] {
        if (body_bytes == TextBytes::from_league)
            sink.league(body, body_length);
        else if (body_bytes == TextBytes::may_hold_line_end)
            sink.text(body, body_length);
        else
            sink.plain(body, body_length);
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
    char* start = write_whole_digits(end, magnitude, directive);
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
[[gnu::noinline]] void emit_real_by_c_library(Sink& sink, const FormatDirective& directive, int precision,
                                              double value) {
    char format[32];
    std::snprintf(format, sizeof format, "%%%s%s%s%s%d.%df", directive.left_align ? "-" : "",
                  directive.zero_pad ? "0" : "", directive.plus_sign ? "+" : "", directive.space_sign ? " " : "",
                  directive.width, precision);
    char text[512];
    if (directive.group_thousands && std::isfinite(value)) {
        // The C library groups only in a locale that says so: its digits, grouped here.
        const int length = std::snprintf(text, sizeof text, "%.*f", precision, std::fabs(value));
        if (length <= 0) return;
        const std::size_t digits =
            static_cast<std::size_t>(length) < sizeof text ? static_cast<std::size_t>(length) : sizeof text - 1;
        const void* point = std::memchr(text, '.', digits);
        const std::size_t whole = point ? static_cast<std::size_t>(static_cast<const char*>(point) - text) : digits;
        char grouped[sizeof text + sizeof text / 3];
        std::size_t at = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            if (i > 0 && i < whole && (whole - i) % 3 == 0) grouped[at++] = ',';
            grouped[at++] = text[i];
        }
        return emit_field(sink, directive, sign_for(std::signbit(value), directive), grouped, at, true,
                          TextBytes::line_free);
    }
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
    start = write_whole_digits(start, units / unit_scale, directive);
    emit_field(sink, directive, sign_for(std::signbit(value), directive), start, static_cast<std::size_t>(end - start),
               true, TextBytes::line_free);
}

template <typename Sink>
[[gnu::always_inline]] inline void emit_text(Sink& sink, const FormatDirective& directive, const FormatText& text) {
    std::size_t length = text.length;
    if (directive.precision >= 0 && length > static_cast<std::size_t>(directive.precision)) {
        length = static_cast<std::size_t>(directive.precision);
    }
    emit_field(sink, directive, Sign{'\0', 0}, text.data, length, false, text.bytes);
}

// Converts one argument; false when the directive does not fit it.
template <typename Sink>
[[gnu::always_inline]] inline bool emit_conversion(Sink& sink, const FormatDirective& directive,
                                                   const FormatArgument& argument) {
    using Kind = FormatArgument::Kind;
    switch (directive.conversion) {
        case 'd':
        case 'i':
            if (argument.kind == Kind::integer)
                emit_integer(sink, directive, argument.integer);
            else if (argument.kind == Kind::character)
                emit_integer(sink, directive, static_cast<unsigned char>(argument.character));
            else
                return false;
            return true;
        case 'c':
            if (argument.kind != Kind::character && argument.kind != Kind::integer) return false;
            {
                const char c =
                    argument.kind == Kind::character ? argument.character : static_cast<char>(argument.integer);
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

}  // namespace

namespace format_writing {

char* write_other_field(char* out, const FormatDirective& directive, FormatArgument argument) {
    ReservedSink sink{out};
    if (!emit_conversion(sink, directive, argument)) return nullptr;
    return sink.out;
}

}  // namespace format_writing

void format_streaming_to(OutputFile& file, const CompiledFormat& format, const FormatArgument* arguments,
                         std::size_t count) {
    FileSink sink{file};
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

}  // namespace quiven
