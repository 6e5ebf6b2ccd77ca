/*
 * Compares a screen's size with the frame's and, when either side falls short, reports both sizes
 * on standard error.
 */
#include "platform/screen_size.h"

#include <cstdio>

#include "platform/console_model.h"
#include "platform/standard_error.h"

namespace quiven {

bool screen_holds_the_frame(const char* what, int columns, int rows) {
    if (columns >= kScreenColumns && rows >= kScreenRows) return true;
    char line[128];
    // A long what is cut to fit line, which stays NUL-terminated.
    std::snprintf(line, sizeof line,
                  "quiven: the %s is %dx%d, smaller than %dx%d; the screen is shown as text at the end", what, columns,
                  rows, kScreenColumns, kScreenRows);
    write_standard_error_line(line);
    return false;
}

}  // namespace quiven
