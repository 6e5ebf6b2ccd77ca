/*
 * Turns cells of the console model back into plain strings, the error-box reader being a fixed
 * slice of a row with its outer spaces cut.
 */
#include "testing/screen_text.h"

namespace quiven::testing {

std::string row_text(const Console& console, int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) text += static_cast<char>(console_cell(console, column, row).glyph);
    return text;
}

std::string error_message_on_screen(const Console& console) {
    const std::string row = row_text(console, 12, 5, 73);
    // A row of spaces only gives npos and so an empty message.
    const std::size_t first = row.find_first_not_of(' ');
    const std::size_t last = row.find_last_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first, last - first + 1);
}

}  // namespace quiven::testing
