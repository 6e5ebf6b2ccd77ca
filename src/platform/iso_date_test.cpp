#include "platform/iso_date.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace quiven {
namespace {

std::string date(unsigned year, unsigned month, unsigned day) {
    char text[kIsoTextLongest];
    return std::string(text, write_iso_date(text, year, month, day));
}

std::string time_of_day(int hour, int minute, int second) {
    char text[kIsoTextLongest];
    return std::string(text, write_iso_time(text, hour, minute, second));
}

// Zeros before short figures, and every digit of a long one, as the history has always stored
// a record's unchecked date.
TEST(IsoDate, FiguresTakeAtLeastTheirDigits) {
    EXPECT_EQ(date(2026, 12, 21), "2026-12-21");
    EXPECT_EQ(date(7, 1, 2), "0007-01-02");
    EXPECT_EQ(date(0, 0, 0), "0000-00-00");
    EXPECT_EQ(date(65535, 300, 99999), "65535-300-99999");
    EXPECT_EQ(date(UINT_MAX, UINT_MAX, UINT_MAX), "4294967295-4294967295-4294967295");
    EXPECT_EQ(time_of_day(4, 30, 0), "04:30:00");
    EXPECT_EQ(time_of_day(23, 59, 59), "23:59:59");
    EXPECT_EQ(time_of_day(100, 7, 5), "100:07:05");
    EXPECT_EQ(time_of_day(-5, -12, INT_MIN), "-5:-12:-2147483648");
}

}  // namespace
}  // namespace quiven
