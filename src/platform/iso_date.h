// Dates and times as every output writes them: "YYYY-MM-DD" and "HH:MM:SS", and "MM/DD/YY" as
// the bulletins print a date; each figure in at least its digits with zeros before it, and a
// figure longer than its digits (a date as another board's record holds it, unchecked) keeps
// all of them, as printf's "%04u" and "%02u" do.
#pragma once

#include <cstddef>
#include <string_view>

namespace quiven {

// Three figures of up to ten digits and their separators.
constexpr std::size_t kIsoTextLongest = 3 * 10 + 2;

// The date into text, which has kIsoTextLongest bytes; its length (no NUL is written).
std::size_t write_iso_date(char* text, unsigned year, unsigned month, unsigned day);

// The time of day into text, which has kIsoTextLongest bytes; its length. A figure below zero
// takes its sign within its two places, as "%02d" writes it.
std::size_t write_iso_time(char* text, int hour, int minute, int second);

// "MM/DD/YY" as the bulletins print a date: the month and the day in at least two digits (a
// board's record may hold any figures, and they show whole: 12/10158/01), then the year's last
// two digits, or the whole year where a heading gives it in full. separator stands between the
// figures ("/", or a slash within a terminal's colour changes).
enum class YearDigits { last_two, whole };
constexpr std::size_t kDateSeparatorLongest = 16;
// Three figures of up to ten digits and two separators.
constexpr std::size_t kMonthDayYearLongest = 3 * 10 + 2 * kDateSeparatorLongest;

// The date into text, which has kMonthDayYearLongest bytes; its length (no NUL is written).
// separator holds at most kDateSeparatorLongest bytes.
std::size_t write_month_day_year(char* text, unsigned year, unsigned month, unsigned day, YearDigits year_digits,
                                 std::string_view separator = "/");

}  // namespace quiven
