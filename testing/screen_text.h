// What the console model shows, as text, for tests that check the screen.
#pragma once

#include <string>

#include "platform/console_model.h"

namespace quiven::testing {

// The glyph bytes of row, columns from to to (absolute, from 1).
std::string row_text(const Console& console, int row, int from = 1, int to = kScreenColumns);

// The message inside the error box's frame on row 12, without the blanks around it.
std::string error_message_on_screen(const Console& console);

}  // namespace quiven::testing
