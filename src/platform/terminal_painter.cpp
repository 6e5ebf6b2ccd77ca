/*
 * Builds escape sequences and UTF-8 glyphs in memory; the caller sends them. append_paint walks
 * the grid row by row, skips cells that look as they did, and hands the others to paint_cell. The
 * TerminalPen passed along records what the bytes so far leave on the terminal, so a move or
 * colour already in force is not sent again. append_finish ends a run. Both restore the sink's
 * length when a piece does not fit, so the caller's earlier text survives and no partial frame
 * remains.
 */
#include "platform/terminal_painter.h"

#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace quiven {
namespace {

// DOS counts blue, green, cyan, red...; ANSI counts red, green, yellow, blue...
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool shows_blank(unsigned char glyph) { return glyph == ' ' || glyph == '\0'; }

// A blank shows only its background, so its foreground never makes it differ.
bool looks_the_same(const ConsoleCell& a, const ConsoleCell& b) {
    if (a.background != b.background) return false;
    // Space and NUL count as one look: a space in colour 12 matches a NUL in colour 9 on the same
    // background.
    if (shows_blank(a.glyph) && shows_blank(b.glyph)) return true;
    return a.glyph == b.glyph && a.foreground == b.foreground;
}

// A control sequence "ESC [ first ; second final", the second parameter left out when < 0.
bool append_control_sequence(TextSink& out, int first, int second, char final_byte) {
    char sequence[24];
    // The returned length is used as it is, so the numbers must fit: beside ESC, "[", ";", the
    // final byte and the NUL, 19 characters remain for both.
    const int length = second < 0 ? std::snprintf(sequence, sizeof sequence, "\x1b[%d%c", first, final_byte)
                                  : std::snprintf(sequence, sizeof sequence, "\x1b[%d;%d%c", first, second, final_byte);
    return sink_append(out, sequence, static_cast<std::size_t>(length));
}

// What the terminal is known to have: -1 where it is not known.
struct TerminalPen {
    int column;
    int row;
    int foreground;
    int background;
};

bool paint_cell(const ConsoleCell& cell, int column, int row, TerminalPen& pen, TextSink& out) {
    if (row != pen.row) {
        if (!append_control_sequence(out, row, column, 'H')) return false;
    } else if (column != pen.column) {
        if (!append_control_sequence(out, column, -1, 'G')) return false;
    }
    const int foreground = ansi_foreground_code(cell.foreground);
    const int background = ansi_background_code(cell.background);
    // A blank leaves the terminal's foreground alone, so the pen must keep its old value too; the
    // next visible glyph then compares against the truth.
    const bool set_foreground = foreground != pen.foreground && !shows_blank(cell.glyph);
    const bool set_background = background != pen.background;
    if (set_foreground && set_background) {
        if (!append_control_sequence(out, foreground, background, 'm')) return false;
    } else if (set_foreground || set_background) {
        if (!append_control_sequence(out, set_foreground ? foreground : background, -1, 'm')) {
            return false;
        }
    }
    char glyph[kMaxGlyphBytes];
    if (!sink_append(out, glyph, cp437_to_utf8(cell.glyph, glyph))) return false;
    if (set_foreground) pen.foreground = foreground;
    pen.background = background;
    pen.row = row;
    // Autowrap is off, so after the last column the cursor stays there.
    pen.column = column < kScreenColumns ? column + 1 : -1;
    return true;
}

}  // namespace

int ansi_foreground_code(int dos_colour) {
    const int colour = dos_colour & 0x0F;
    // Colour 14 has low bits 6, which map to 3, and is bright: 90 + 3 = 93.
    return (colour < 8 ? 30 : 90) + kAnsiOrder[colour & 0x07];
}

int ansi_background_code(int dos_colour) { return 40 + kAnsiOrder[dos_colour & 0x07]; }

bool append_paint(const ScreenCells& current, const ScreenCells* painted, TextSink& out) {
    const std::size_t start_length = out.length;
    // No real position or code equals -1, so the first painted cell sends a full move and its
    // background, whatever an earlier paint left behind.
    TerminalPen pen{-1, -1, -1, -1};
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const ConsoleCell& cell = current[row - 1][column - 1];
            if (painted && looks_the_same(cell, (*painted)[row - 1][column - 1])) continue;
            if (!paint_cell(cell, column, row, pen, out)) {
                out.length = start_length;
                return false;
            }
        }
    }
    return true;
}

bool append_finish(const Console& console, TextSink& out, int terminal_rows) {
    const std::size_t start_length = out.length;
    const bool below_footer = terminal_rows >= kScreenRows;
    // Window positions count from 1, hence the - 1: left 4 with cursor column 2 is screen column
    // 5. Heights below kScreenRows, 0 included, come this way.
    const int column = below_footer ? 1 : console.window.left + console.cursor_column - 1;
    const int row = !below_footer                  ? console.window.top + console.cursor_row - 1
                    : terminal_rows == kScreenRows ? kScreenRows
                                                   : kScreenRows + 1;
    const char* cursor_shape = console.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
    if (append_control_sequence(out, row, column, 'H') &&
        sink_append(out, "\x1b[0m\x1b[?7h", sizeof "\x1b[0m\x1b[?7h" - 1) &&
        sink_append(out, cursor_shape, std::strlen(cursor_shape))) {
        return true;
    }
    out.length = start_length;
    return false;
}

std::size_t full_paint_length(const Console& console) {
    // Only the length is wanted. The buffer is shared between calls, so two must not run at once.
    static char bytes[kMaxPaintBytes];
    TextSink out = text_sink_over(bytes, sizeof bytes);
    append_paint(console.cells, nullptr, out);
    return out.length;
}

}  // namespace quiven
