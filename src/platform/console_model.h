// The PC text console as a model: 80 x 25 cells of a code page 437 byte and a colour
// attribute, with the current window, cursor and colours. Every console operation of the
// program acts on this model only; the screen painter shows it on the real terminal.
#pragma once

#include <cstddef>

namespace quiven {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct ConsoleCell {
    unsigned char glyph;       // code page 437 byte
    unsigned char foreground;  // 0-15
    unsigned char background;  // 0-7
    // The text dump shows this cell as an unlit mark; any write to the cell clears it, so
    // the painter, which shows colours, never needs it.
    bool unlit_mark = false;
};

// Absolute screen coordinates, counted from 1.
struct ConsoleWindow {
    int left;
    int top;
    int right;
    int bottom;
};

struct Console {
    ConsoleCell cells[kScreenRows][kScreenColumns];
    ConsoleWindow window;
    int cursor_column;  // relative to the window, from 1
    int cursor_row;     // relative to the window, from 1
    unsigned char foreground;
    unsigned char background;
    bool cursor_visible;
};

// Every cell blank in light grey on black, the whole screen the window, cursor at (1, 1).
void console_reset(Console& console);

// A rectangle outside the screen or inverted is ignored; otherwise the cursor goes to the
// window's top-left cell.
void console_set_window(Console& console, int left, int top, int right, int bottom);
void console_set_full_window(Console& console);

// Relative to the window; a position outside it leaves the cursor where it is.
void console_move_cursor(Console& console, int column, int row);
int console_cursor_column(const Console& console);
int console_cursor_row(const Console& console);

void console_set_foreground(Console& console, int colour);
void console_set_background(Console& console, int colour);
void console_set_cursor_visible(Console& console, bool visible);

// "\r" returns to the window's left column, "\n" moves one row down, every other byte is one
// cell. A write in the window's last column wraps; passing the bottom scrolls the window up.
void console_write(Console& console, const char* text, std::size_t length);
void console_write(Console& console, const char* text);
// Formats into a fixed buffer first (longer results are cut), then writes its bytes.
void console_printf(Console& console, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The window's cells become blank in the current colours; the cursor goes to its top-left.
void console_clear(Console& console);

// Flags the cell at an absolute screen position (from 1) as an unlit mark until it is written
// again; a position outside the screen is ignored.
void console_flag_unlit_mark(Console& console, int column, int row);

// Absolute screen position, from 1; the caller keeps within the screen.
const ConsoleCell& console_cell(const Console& console, int column, int row);

}  // namespace quiven
