// Figures in decimal with a comma between groups of three digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quiven {

// Room for the longest grouped figure, "4,294,967,295", and its terminator.
constexpr std::size_t kGroupedFigureCapacity = 15;

// Writes the grouped figure into result and returns its length.
std::size_t group_thousands_into(std::uint32_t value, char (&result)[kGroupedFigureCapacity]);

// The grouped figure in one shared buffer: each call overwrites the previous result, so a
// caller writes each figure before it asks for the next.
const char* group_thousands(std::uint32_t value);

// The same shared result with its length, so that a writer need not measure it again.
std::string_view grouped(std::uint32_t value);

}  // namespace quiven
