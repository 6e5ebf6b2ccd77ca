/*
 * Provides the background row and the box shadow, both made of the same shade character; the
 * shadow is placed through the cursor, which it leaves moved.
 */
#include "console/console_services.h"

#include "console/console_colours.h"

namespace quiven {

const char kBackgroundRow[] =
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
    "\r\n";

void draw_shadow(Console& console, int left, int right, int top, int bottom) {
    console_set_foreground(console, kCyan);
    console_set_background(console, kBlack);
    // Runs one past right to meet the two-cell strip: with left 6 and right 75, it fills columns
    // 6-76.
    for (int x = left; x <= right + 1; ++x) {
        console_move_cursor(console, x, bottom);
        console_write(console, "\xB0", 1);
    }
    for (int y = top; y <= bottom; ++y) {
        console_move_cursor(console, right, y);
        console_write(console, "\xB0\xB0", 2);
    }
}

}  // namespace quiven
