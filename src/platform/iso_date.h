// Dates and times as every output writes them: "YYYY-MM-DD" and "HH:MM:SS", each figure in at
// least its digits with zeros before it; a figure longer than its digits (a date as another
// board's record holds it, unchecked) keeps all of them, as printf's "%04u" and "%02u" do.
#pragma once

#include <cstddef>

namespace quiven {

// Three figures of up to ten digits and their separators.
constexpr std::size_t kIsoTextLongest = 3 * 10 + 2;

// The date into text, which has kIsoTextLongest bytes; its length (no NUL is written).
std::size_t write_iso_date(char* text, unsigned year, unsigned month, unsigned day);

// The time of day into text, which has kIsoTextLongest bytes; its length. A figure below zero
// takes its sign within its two places, as "%02d" writes it.
std::size_t write_iso_time(char* text, int hour, int minute, int second);

}  // namespace quiven
