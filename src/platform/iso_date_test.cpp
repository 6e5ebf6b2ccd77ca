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

// As the bulletins print a date: the month and the day whole in at least two digits, the
// year's last two or all of it, the separator between the figures.
TEST(MonthDayYear, FiguresAsTheBulletinsPrintThem) {
    const struct {
        unsigned year, month, day;
        YearDigits year_digits;
        const char* separator;
        const char* written;
    } cases[] = {
        {2026, 12, 21, YearDigits::last_two, "/", "12/21/26"},
        {2007, 1, 2, YearDigits::last_two, "/", "01/02/07"},
        {2000, 0, 0, YearDigits::last_two, "/", "00/00/00"},
        {2001, 12, 10158, YearDigits::last_two, "/", "12/10158/01"},
        {65535, 65535, 65535, YearDigits::last_two, "/", "65535/65535/35"},
        {2026, 12, 21, YearDigits::whole, "/", "12/21/2026"},
        {7, 3, 4, YearDigits::whole, "/", "03/04/7"},
        {2026, 9, 5, YearDigits::last_two, "\x1b[0;36m/\x1b[1m", "09\x1b[0;36m/\x1b[1m05\x1b[0;36m/\x1b[1m26"},
    };
    for (const auto& c : cases) {
        char text[kMonthDayYearLongest];
        EXPECT_EQ(std::string(text, write_month_day_year(text, c.year, c.month, c.day, c.year_digits, c.separator)),
                  c.written);
    }
    char longest[kMonthDayYearLongest];
    const std::string separator(kDateSeparatorLongest, '/');
    EXPECT_EQ(write_month_day_year(longest, UINT_MAX, UINT_MAX, UINT_MAX, YearDigits::whole, separator),
              kMonthDayYearLongest);
}

}  // namespace
}  // namespace quiven
