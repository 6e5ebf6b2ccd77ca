#include "bulletin/formatted_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quiven {
namespace {

struct Directive {
    bool left_align = false;
    bool zero_pad = false;
    bool plus_sign = false;
    bool space_sign = false;
    int width = 0;
    int precision = -1;  // none given
    char conversion = '\0';
};

const char kSpaces[] = "                                                                ";
const char kZeros[] = "0000000000000000000000000000000000000000000000000000000000000000";

void emit_repeated(const FormatSink& sink, const char* run, std::size_t run_length, std::size_t count) {
    while (count > 0) {
        const std::size_t piece = count < run_length ? count : run_length;
        sink.emit(sink.context, run, piece);
        count -= piece;
    }
}

void emit_spaces(const FormatSink& sink, std::size_t count) { emit_repeated(sink, kSpaces, sizeof kSpaces - 1, count); }

// Writes body padded to the directive's width; digits-only bodies may be zero-padded after
// their sign.
void emit_field(const FormatSink& sink, const Directive& directive, const char* sign, const char* body,
                std::size_t body_length, bool zero_padding_allowed) {
    const std::size_t sign_length = std::strlen(sign);
    const std::size_t length = sign_length + body_length;
    const std::size_t width = directive.width > 0 ? static_cast<std::size_t>(directive.width) : 0;
    const std::size_t padding = width > length ? width - length : 0;
    if (directive.left_align) {
        sink.emit(sink.context, sign, sign_length);
        sink.emit(sink.context, body, body_length);
        emit_spaces(sink, padding);
    } else if (directive.zero_pad && zero_padding_allowed) {
        sink.emit(sink.context, sign, sign_length);
        emit_repeated(sink, kZeros, sizeof kZeros - 1, padding);
        sink.emit(sink.context, body, body_length);
    } else {
        emit_spaces(sink, padding);
        sink.emit(sink.context, sign, sign_length);
        sink.emit(sink.context, body, body_length);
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

void emit_integer(const FormatSink& sink, const Directive& directive, long long value) {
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
               directive.precision < 0);
}

// The exact binary value, rounded half to even to precision decimals, as glibc prints it.
// Values too large for the exact integer arithmetic here, and NaN and infinities, go to the
// C library.
void emit_real(const FormatSink& sink, const Directive& directive, double value) {
    const int precision = directive.precision < 0 ? 6 : directive.precision;
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double magnitude = std::fabs(value);
    const bool fast = precision <= 9 && std::isfinite(value) && magnitude * kPowersOfTen[precision <= 9 ? precision : 0] < 0x1p52;
    if (!fast) {
        char format[32];
        std::snprintf(format, sizeof format, "%%%s%s%s%s%d.%df", directive.left_align ? "-" : "",
                      directive.zero_pad ? "0" : "", directive.plus_sign ? "+" : "", directive.space_sign ? " " : "",
                      directive.width, precision);
        char text[512];
        const int length = std::snprintf(text, sizeof text, format, value);
        if (length > 0) sink.emit(sink.context, text, static_cast<std::size_t>(length) < sizeof text ? static_cast<std::size_t>(length) : sizeof text - 1);
        return;
    }
    const double scale = kPowersOfTen[precision];
    const double scaled = magnitude * scale;                    // rounded product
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
               true);
}

void emit_text(const FormatSink& sink, const Directive& directive, const char* data, std::size_t length) {
    if (length == kUnmeasured) {
        length = directive.precision >= 0 ? strnlen(data, static_cast<std::size_t>(directive.precision)) : std::strlen(data);
    } else if (directive.precision >= 0 && length > static_cast<std::size_t>(directive.precision)) {
        length = static_cast<std::size_t>(directive.precision);
    }
    emit_field(sink, directive, "", data, length, false);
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
bool emit_conversion(const FormatSink& sink, const Directive& directive, const FormatArgument& argument) {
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
            emit_field(sink, directive, "", &c, 1, false);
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

}  // namespace

void format_with(const FormatSink& sink, const char* format, const FormatArgument* arguments, std::size_t count) {
    std::size_t next_argument = 0;
    const char* cursor = format;
    for (;;) {
        const char* percent = std::strchr(cursor, '%');
        if (!percent) {
            const std::size_t rest = std::strlen(cursor);
            if (rest > 0) sink.emit(sink.context, cursor, rest);
            return;
        }
        if (percent > cursor) sink.emit(sink.context, cursor, static_cast<std::size_t>(percent - cursor));
        if (percent[1] == '%') {
            sink.emit(sink.context, "%", 1);
            cursor = percent + 2;
            continue;
        }
        Directive directive;
        const char* after = parse_directive(percent + 1, directive);
        if (!after) {
            // A "%" that ends the format is a literal percent sign.
            sink.emit(sink.context, percent, std::strlen(percent));
            return;
        }
        if (next_argument >= count || !emit_conversion(sink, directive, arguments[next_argument])) {
            sink.emit(sink.context, percent, static_cast<std::size_t>(after - percent));
        }
        ++next_argument;
        cursor = after;
    }
}

void format_arguments_to(OutputFile& file, const char* format, const FormatArgument* arguments, std::size_t count) {
    const FormatSink sink{[](void* context, const char* data, std::size_t length) {
                              output_write(*static_cast<OutputFile*>(context), data, length);
                          },
                          &file};
    format_with(sink, format, arguments, count);
}

std::size_t format_arguments_to_buffer(char* buffer, std::size_t capacity, const char* format,
                                       const FormatArgument* arguments, std::size_t count) {
    struct Buffer {
        char* data;
        std::size_t capacity;
        std::size_t length;
    } target{buffer, capacity, 0};
    const FormatSink sink{[](void* context, const char* data, std::size_t length) {
                              auto& out = *static_cast<Buffer*>(context);
                              if (out.capacity > 0 && out.length < out.capacity - 1) {
                                  const std::size_t room = out.capacity - 1 - out.length;
                                  std::memcpy(out.data + out.length, data, length < room ? length : room);
                              }
                              out.length += length;
                          },
                          &target};
    format_with(sink, format, arguments, count);
    if (capacity > 0) buffer[target.length < capacity ? target.length : capacity - 1] = '\0';
    return target.length;
}

}  // namespace quiven
