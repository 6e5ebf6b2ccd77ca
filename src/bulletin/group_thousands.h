// Figures in decimal with a comma between groups of three digits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bulletin/formatted_output.h"

namespace quiven {

// Room for the longest grouped figure, "4,294,967,295", and its terminator, rounded up to
// two words.
constexpr std::size_t kGroupedFigureCapacity = 16;

// Writes the grouped figure into result and returns its length.
std::size_t group_thousands_into(std::uint32_t value, char (&result)[kGroupedFigureCapacity]);

// A grouped figure that holds its own characters, so that one output call can take several.
struct GroupedFigure {
    char text[kGroupedFigureCapacity];
    std::uint8_t length;
};

GroupedFigure grouped(std::uint32_t value);

// Digits and commas only: copied as they stand. The length is below the capacity; the mask
// lets the compiler see so, and drop the copy that would read past the figure.
inline FormatArgument format_argument(const GroupedFigure& figure) {
    static_assert((kGroupedFigureCapacity & (kGroupedFigureCapacity - 1)) == 0, "a power of two, for the mask");
    return format_argument(LineFreeText{{figure.text, figure.length & (kGroupedFigureCapacity - 1)}});
}

}  // namespace quiven
