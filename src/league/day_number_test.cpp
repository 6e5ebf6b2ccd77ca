/*
 * Checks the leap year rule and the two day counts on their own, then the day numbers built from
 * them, against fixed values and by walking through whole years. The walk would catch a gap or a
 * repeat at a month's end that single dates could miss.
 */
#include "league/day_number.h"

#include <gtest/gtest.h>

namespace quiven {
namespace {

TEST(DayNumber, LeapYearsFollowTheGregorianRule) {
    // Century years are the cases that matter: 1900 and 2100 divide by 100 but not by 400, while
    // 2000 and 2400 divide by both.
    const struct {
        std::uint16_t year;
        int leap;
    } cases[] = {{1900, 0}, {2100, 0}, {1995, 0}, {1996, 1}, {2000, 1}, {2400, 1}, {2024, 1}, {1, 0}, {4, 1}};
    for (const auto& c : cases) EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
}

TEST(DayNumber, DaysBeforeMonthAssumeA30DayFebruary) {
    const std::uint16_t expected[12] = {0, 31, 61, 92, 122, 153, 183, 214, 245, 275, 306, 336};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(days_before_month(static_cast<std::int16_t>(month)), expected[month - 1]) << month;
    }
    // Month 0 wraps around in 16 bits: (0 - 3007) mod 65536 = 62529.
    EXPECT_EQ(days_before_month(0), 625);
}

TEST(DayNumber, DaysBeforeYear) {
    // Dates in year 1 ask for the days before year 0 + 1, so this 0 is what makes 1 January of
    // year 1 day 1.
    EXPECT_EQ(days_before_year(0), 0);
    // 365 * 1993 + 498 - 19 + 4 = 727928.
    EXPECT_EQ(days_before_year(1993), 727928);
    EXPECT_EQ(days_before_year(1999), 730119);
}

TEST(DayNumber, WorkedDates) {
    // 1 March 1900 shows the correction of 2 for a common year: 1 + 61 - 2 + 693595 = 693655.
    const struct {
        std::uint16_t year;
        std::int16_t month, day;
        std::int32_t number;
    } cases[] = {
        {1, 1, 1, 1},           {1, 12, 31, 365},       {2, 1, 1, 366},         {1900, 3, 1, 693655},
        {1970, 1, 1, 719163},   {1994, 10, 13, 728214}, {1994, 10, 14, 728215}, {1994, 10, 16, 728217},
        {1995, 3, 1, 728353},   {1996, 2, 29, 728718},  {1996, 3, 1, 728719},   {2000, 3, 1, 730180},
        {2024, 12, 31, 739251},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(day_number(c.year, c.month, c.day), c.number) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DayNumber, ConsecutiveDaysAcrossMonthAndYearEnds) {
    EXPECT_EQ(day_number(1995, 3, 1), day_number(1995, 2, 28) + 1);
    EXPECT_EQ(day_number(1900, 3, 1), day_number(1900, 2, 28) + 1);
    EXPECT_EQ(day_number(1996, 3, 1), day_number(1996, 2, 29) + 1);
    EXPECT_EQ(day_number(2000, 3, 1), day_number(2000, 2, 29) + 1);
    EXPECT_EQ(day_number(2025, 1, 1), day_number(2024, 12, 31) + 1);
    // Every day of a leap and a common year, one after the other.
    const int month_lengths[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // One common and one leap year, so that both February corrections are walked through.
    // EXPECT_EQ evaluates its arguments once, so expected moves on by exactly one a day and ends
    // at the next 1 January.
    for (std::uint16_t year : {std::uint16_t{1999}, std::uint16_t{2000}}) {
        std::int32_t expected = day_number(year, 1, 1);
        for (int month = 1; month <= 12; ++month) {
            int length = month_lengths[month - 1];
            if (month == 2 && !is_leap_year(year)) length = 28;
            for (int day = 1; day <= length; ++day) {
                EXPECT_EQ(day_number(year, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day)),
                          expected++)
                    << year << "-" << month << "-" << day;
            }
        }
        EXPECT_EQ(day_number(static_cast<std::uint16_t>(year + 1), 1, 1), expected);
    }
}

TEST(DayNumber, OutOfRangeMonthRunsThroughTheSameFormulas) {
    // Month 13 gives 36734 / 100 = 367 days, less 2 in a common year: 365, a whole year on. In
    // 1996 only 1 is taken off, giving 366.
    EXPECT_EQ(day_number(1994, 13, 1), day_number(1995, 1, 1));
    EXPECT_EQ(day_number(1996, 13, 1), day_number(1997, 1, 1));
}

}  // namespace
}  // namespace quiven
