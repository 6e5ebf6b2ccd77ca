// Figures in decimal with a comma between groups of three digits.
#pragma once

#include <cstddef>
#include <cstring>

namespace quiven {

// "000" to "999", each after its comma, so that a group and the comma before it are one move.
struct CommaGroups {
    char groups[1000][4];
};

constexpr CommaGroups make_comma_groups() {
    CommaGroups table{};
    for (int value = 0; value < 1000; ++value) {
        table.groups[value][0] = ',';
        table.groups[value][1] = static_cast<char>('0' + value / 100);
        table.groups[value][2] = static_cast<char>('0' + value / 10 % 10);
        table.groups[value][3] = static_cast<char>('0' + value % 10);
    }
    return table;
}

inline constexpr CommaGroups kCommaGroups = make_comma_groups();

// How many characters the grouped figure of a number of digits takes.
constexpr std::size_t grouped_length(std::size_t digits) { return digits + (digits - 1) / 3; }

// The grouped figure of value, right-aligned at end; returns where it starts. A division per
// group rather than per digit, and nothing written outside the figure.
[[gnu::always_inline]] inline char* write_grouped_digits(char* end, unsigned long long value) {
    while (value >= 1000) {
        end -= 4;
        std::memcpy(end, kCommaGroups.groups[value % 1000], 4);
        value /= 1000;
    }
    // The leading group, without its comma and leading zeros.
    const char* leading = kCommaGroups.groups[value];
    *--end = leading[3];
    if (value >= 10) *--end = leading[2];
    if (value >= 100) *--end = leading[1];
    return end;
}

}  // namespace quiven
