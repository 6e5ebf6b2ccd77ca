#include "platform/iso_date.h"

namespace quiven {
namespace {

// value in at least digits digits; the end of what it wrote.
char* put_figure(char* out, unsigned value, int digits) {
    char reversed[10];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int zeros = digits - count; zeros > 0; --zeros) *out++ = '0';
    while (count > 0) *out++ = reversed[--count];
    return out;
}

std::size_t put_three(char* text, unsigned first, int first_digits, char separator, unsigned second, unsigned third) {
    char* out = put_figure(text, first, first_digits);
    *out++ = separator;
    out = put_figure(out, second, 2);
    *out++ = separator;
    out = put_figure(out, third, 2);
    return static_cast<std::size_t>(out - text);
}

}  // namespace

std::size_t write_iso_date(char* text, unsigned year, unsigned month, unsigned day) {
    return put_three(text, year, 4, '-', month, day);
}

std::size_t write_iso_time(char* text, unsigned hour, unsigned minute, unsigned second) {
    return put_three(text, hour, 2, ':', minute, second);
}

}  // namespace quiven
