/*
 * Writes figures as decimal text straight into the caller's buffer and returns the length. Each
 * writer chains its calls through the end pointer the last one returned, and the length is that
 * pointer less the start. The writers take no buffer size, so the caller must supply the room
 * iso_date.h names.
 */
#include "platform/iso_date.h"

#include <algorithm>
#include <cstring>

namespace quiven {
namespace {

// value in at least digits digits; the end of what it wrote.
char* put_figure(char* out, unsigned value, int digits) {
    char reversed[10];
    int count = 0;
    // The loop runs at least once, so 0 still yields one digit.
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // 7 in four digits has count 1 and gets three zeros, "0007"; 65535 in two gets none.
    for (int zeros = digits - count; zeros > 0; --zeros) *out++ = '0';
    while (count > 0) *out++ = reversed[--count];
    return out;
}

// A signed value in at least digits places, its sign among them.
char* put_signed_figure(char* out, int value, int digits) {
    if (value >= 0) return put_figure(out, static_cast<unsigned>(value), digits);
    *out++ = '-';
    // Negating as unsigned keeps INT_MIN defined, giving 2147483648. -5 in two places leaves one
    // for the digit: "-5".
    return put_figure(out, 0u - static_cast<unsigned>(value), digits - 1);
}

}  // namespace

std::size_t write_iso_date(char* text, unsigned year, unsigned month, unsigned day) {
    char* out = put_figure(text, year, 4);
    *out++ = '-';
    out = put_figure(out, month, 2);
    *out++ = '-';
    out = put_figure(out, day, 2);
    return static_cast<std::size_t>(out - text);
}

std::size_t write_iso_time(char* text, int hour, int minute, int second) {
    char* out = put_signed_figure(text, hour, 2);
    *out++ = ':';
    out = put_signed_figure(out, minute, 2);
    *out++ = ':';
    out = put_signed_figure(out, second, 2);
    return static_cast<std::size_t>(out - text);
}

std::size_t write_month_day_year(char* text, unsigned year, unsigned month, unsigned day, YearDigits year_digits,
                                 std::string_view separator) {
    // A longer separator is cut, so the text still fits kMonthDayYearLongest.
    const std::size_t separator_length = std::min(separator.size(), kDateSeparatorLongest);
    char* out = put_figure(text, month, 2);
    std::memcpy(out, separator.data(), separator_length);
    out = put_figure(out + separator_length, day, 2);
    std::memcpy(out, separator.data(), separator_length);
    out += separator_length;
    out = year_digits == YearDigits::last_two ? put_figure(out, year % 100, 2) : put_figure(out, year, 1);
    return static_cast<std::size_t>(out - text);
}

}  // namespace quiven
