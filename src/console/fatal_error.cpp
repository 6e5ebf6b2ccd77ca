/*
 * Paints the error box in layers: background if asked, frame, shadow, heading, then message. The
 * order matters, since later text overwrites cells of the frame's blank interior. The window is
 * reset before anything is drawn, and the cursor ends visible below the box.
 */
#include "console/fatal_error.h"

#include <cstring>

#include "console/console_colours.h"
#include "console/console_services.h"

namespace quiven {
namespace {

// The right edge follows from the row strings: 71 cells from column 4 end at column 74, so the
// strings and these positions must change together.
constexpr int kBoxLeft = 4;
constexpr int kBoxTop = 8;
constexpr int kBoxBottom = 14;

const char kBoxTopRow[] =
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\n";
const char kBoxMiddleRow[] = "\xB3                                                                     \xB3\r\n";
const char kBoxBottomRow[] =
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n";

// Sets the foreground only; the background is whatever the caller last chose.
void write_in(Console& console, int colour, const char* text) {
    console_set_foreground(console, colour);
    console_write(console, text);
}

}  // namespace

void paint_error_box(Console& console, const char* message, bool clear_body) {
    // The positions below are screen positions, so a smaller window left current would misplace
    // the box.
    console_set_full_window(console);
    console_set_foreground(console, kLightCyan);
    console_set_background(console, kBlack);
    if (clear_body) {
        for (int row = 5; row <= 23; ++row) {
            console_move_cursor(console, 1, row);
            console_write(console, kBackgroundRow);
        }
    }
    console_move_cursor(console, kBoxLeft, kBoxTop);
    console_write(console, kBoxTopRow);
    for (int row = kBoxTop + 1; row < kBoxBottom; ++row) {
        console_move_cursor(console, kBoxLeft, row);
        console_write(console, kBoxMiddleRow);
    }
    console_move_cursor(console, kBoxLeft, kBoxBottom);
    console_write(console, kBoxBottomRow);
    // Derived from the frame at columns 4-74 and rows 8-14; it has to follow if the box moves.
    draw_shadow(console, 6, 75, 9, 15);

    console_set_background(console, kBlack);
    console_move_cursor(console, 6, 10);
    write_in(console, kYellow, "         <");
    write_in(console, kLightGreen, "*");
    write_in(console, kYellow, "> Quiven has encountered the following error <");
    write_in(console, kLightGreen, "*");
    write_in(console, kYellow, ">");

    const int length = static_cast<int>(std::strlen(message));
    // Column 39 is the middle of the box: 18 characters start at 39 - 9 = 30. The text is not
    // clipped, so more than 69 characters run over the frame.
    console_move_cursor(console, 39 - length / 2, 12);
    write_in(console, kLightRed, message);

    console_move_cursor(console, 1, 24);
    console_set_cursor_visible(console, true);
}

}  // namespace quiven
