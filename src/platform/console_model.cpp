/*
 * Holds an 80 by 25 text screen in memory and applies output to it. console_write puts each byte
 * into the cell under the cursor in the current colours, then moves the cursor, wrapping and
 * scrolling inside the window. The cursor is relative to the window, while cells are addressed by
 * absolute positions from 1. console_reset has to run first, since window, cursor and colours have
 * no initial values. After that, windows and cursor moves out of range are dropped, and this is
 * why console_write can index cells without a check.
 */
#include "platform/console_model.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quiven {
namespace {

constexpr unsigned char kLightGrey = 7;
constexpr unsigned char kBlack = 0;

// Both edges belong to the window: columns 4 to 41 are 38 wide.
int window_width(const Console& console) { return console.window.right - console.window.left + 1; }
int window_height(const Console& console) { return console.window.bottom - console.window.top + 1; }

ConsoleCell& cell_at(Console& console, int column, int row) { return console.cells[row - 1][column - 1]; }

void blank_window_row(Console& console, int row) {
    const ConsoleCell blank{' ', console.foreground, console.background};
    for (int column = console.window.left; column <= console.window.right; ++column) {
        cell_at(console, column, row) = blank;
    }
}

void scroll_window_up(Console& console) {
    const ConsoleWindow& w = console.window;
    const std::size_t width_bytes = sizeof(ConsoleCell) * static_cast<std::size_t>(window_width(console));
    // Going from the top down, each row is read before it is overwritten. The bottom row has no
    // row below it in the window, so it is blanked instead.
    for (int row = w.top; row < w.bottom; ++row) {
        std::memmove(&cell_at(console, w.left, row), &cell_at(console, w.left, row + 1), width_bytes);
    }
    blank_window_row(console, w.bottom);
}

// At the bottom the cursor stays and the text moves up. The column is left alone, so "\n" without
// "\r" continues in the same column.
void next_row(Console& console) {
    if (console.cursor_row < window_height(console)) {
        ++console.cursor_row;
    } else {
        scroll_window_up(console);
    }
}

}  // namespace

void console_reset(Console& console) {
    console.foreground = kLightGrey;
    console.background = kBlack;
    console.window = ConsoleWindow{1, 1, kScreenColumns, kScreenRows};
    // Blanking uses the window and the colours, so these must be set before it.
    for (int row = 1; row <= kScreenRows; ++row) blank_window_row(console, row);
    console.cursor_column = 1;
    console.cursor_row = 1;
    console.cursor_visible = true;
}

void console_set_window(Console& console, int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right || top > bottom) {
        return;
    }
    console.window = ConsoleWindow{left, top, right, bottom};
    // The old position may lie outside a smaller window.
    console.cursor_column = 1;
    console.cursor_row = 1;
}

void console_set_full_window(Console& console) { console_set_window(console, 1, 1, kScreenColumns, kScreenRows); }

void console_move_cursor(Console& console, int column, int row) {
    if (column < 1 || row < 1 || column > window_width(console) || row > window_height(console)) {
        return;
    }
    console.cursor_column = column;
    console.cursor_row = row;
}

int console_cursor_column(const Console& console) { return console.cursor_column; }
int console_cursor_row(const Console& console) { return console.cursor_row; }

void console_set_foreground(Console& console, int colour) {
    console.foreground = static_cast<unsigned char>(colour & 0x0F);
}

void console_set_background(Console& console, int colour) {
    // Three bits only: 9 becomes 1.
    console.background = static_cast<unsigned char>(colour & 0x07);
}

void console_set_cursor_visible(Console& console, bool visible) { console.cursor_visible = visible; }

void console_write(Console& console, const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r') {
            console.cursor_column = 1;
        } else if (byte == '\n') {
            next_row(console);
        } else {
            // With the window's left edge at 4, cursor column 2 is screen column 4 + 2 - 1 = 5.
            cell_at(console, console.window.left + console.cursor_column - 1,
                    console.window.top + console.cursor_row - 1) =
                ConsoleCell{byte, console.foreground, console.background};
            if (console.cursor_column < window_width(console)) {
                ++console.cursor_column;
            } else {
                // The wrap follows the write at once, so filling the bottom right cell scrolls
                // without waiting for another byte.
                console.cursor_column = 1;
                next_row(console);
            }
        }
    }
}

void console_write(Console& console, const char* text) { console_write(console, text, std::strlen(text)); }

void console_printf(Console& console, const char* format, ...) {
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length <= 0) return;
    // vsnprintf returns the length of the uncut text: for 600 only the 255 characters before the
    // NUL are in the buffer.
    const std::size_t kept =
        static_cast<std::size_t>(length) < sizeof buffer ? static_cast<std::size_t>(length) : sizeof buffer - 1;
    console_write(console, buffer, kept);
}

void console_clear(Console& console) {
    for (int row = console.window.top; row <= console.window.bottom; ++row) blank_window_row(console, row);
    console.cursor_column = 1;
    console.cursor_row = 1;
}

// The position is on the screen, not in the window, so cells outside the current window can be
// flagged too.
void console_flag_unlit_mark(Console& console, int column, int row) {
    if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
    cell_at(console, column, row).unlit_mark = true;
}

const ConsoleCell& console_cell(const Console& console, int column, int row) {
    return console.cells[row - 1][column - 1];
}

}  // namespace quiven
