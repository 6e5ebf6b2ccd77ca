#include "bulletin/group_thousands.h"

#include <cstring>

namespace quiven {

namespace {

// "000" to "999", each in four bytes so that a group is copied in one move.
struct ThreeDigitGroups {
    char digits[1000][4];
};

constexpr ThreeDigitGroups make_three_digit_groups() {
    ThreeDigitGroups groups{};
    for (int value = 0; value < 1000; ++value) {
        groups.digits[value][0] = static_cast<char>('0' + value / 100);
        groups.digits[value][1] = static_cast<char>('0' + value / 10 % 10);
        groups.digits[value][2] = static_cast<char>('0' + value % 10);
    }
    return groups;
}

constexpr ThreeDigitGroups kThreeDigitGroups = make_three_digit_groups();

}  // namespace

std::size_t group_thousands_into(std::uint32_t value, char (&result)[kGroupedFigureCapacity]) {
    // The groups of three digits, lowest first: a division per group rather than per digit.
    std::uint32_t groups[4];
    int group_count = 0;
    do {
        groups[group_count++] = value % 1000;
        value /= 1000;
    } while (value != 0);

    // The leading group without its leading zeros, then a comma before every further group.
    const std::uint32_t leading = groups[group_count - 1];
    const std::size_t leading_digits = leading >= 100 ? 3 : leading >= 10 ? 2 : 1;
    char* out = result;
    for (std::size_t i = 3 - leading_digits; i < 3; ++i) *out++ = kThreeDigitGroups.digits[leading][i];
    for (int i = group_count - 2; i >= 0; --i) {
        *out++ = ',';
        std::memcpy(out, kThreeDigitGroups.digits[groups[i]], 4);  // the fourth byte is overwritten or cut off
        out += 3;
    }
    *out = '\0';
    return static_cast<std::size_t>(out - result);
}

GroupedFigure grouped(std::uint32_t value) {
    GroupedFigure figure;
    figure.length = static_cast<std::uint8_t>(group_thousands_into(value, figure.text));
    return figure;
}

}  // namespace quiven
