// The program's one failure path: an error box over whatever the screen shows, exit status 1.
#pragma once

#include "platform/console_model.h"

namespace quiven {

// Paints the error box with its heading and the message (shown literally, "%" included);
// with clear_body, rows 5-23 first become the background pattern.
void paint_error_box(Console& console, const char* message, bool clear_body);

// Paints the box on the process console and ends the process with exit status 1.
[[noreturn]] void fatal_error(const char* message, bool clear_body);

// "Can't open %s" or "Can't write %s" with a file name, then fatal_error.
[[noreturn]] void fatal_file_error(const char* prefix, const char* file_name, bool clear_body);

}  // namespace quiven
