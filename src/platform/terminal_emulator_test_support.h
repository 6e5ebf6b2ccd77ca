// Test support: a small ANSI terminal that reads the painter's bytes the way a real one
// would, so tests can check what the user ends up seeing, and that nothing else was sent.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/console_model.h"
#include "platform/cp437.h"
#include "platform/terminal_painter.h"

namespace quiven::testing {

// A cell as last written. It keeps the colours in force at that moment, so a later colour change
// leaves it alone.
struct EmulatedCell {
    char32_t glyph = U' ';
    int foreground = 39;  // SGR codes; 39 / 49 are the terminal's defaults
    int background = 49;
};

// The screen and the state that carries over from one feed to the next, so a test can send several
// paints and then compare. Row and column count from 1, as control sequences do, and cells is
// indexed with one less. Faults only pile up here; an empty string means nothing unexpected was
// seen.
struct EmulatedTerminal {
    EmulatedCell cells[kScreenRows][kScreenColumns];
    int row = 1;
    int column = 1;
    int foreground = 39;
    int background = 49;
    bool cursor_visible = true;
    bool autowrap = true;
    std::string faults;  // everything a terminal would take as other than intended
};

inline void put_glyph(EmulatedTerminal& terminal, char32_t glyph) {
    // Carriage return, line feed and tab are faults too, so apart from the step after a glyph only
    // the H and G sequences move the cursor.
    if (glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F)) {
        terminal.faults += "control code point " + std::to_string(glyph) + "; ";
        return;
    }
    if (terminal.row < 1 || terminal.row > kScreenRows || terminal.column < 1 || terminal.column > kScreenColumns) {
        terminal.faults += "glyph outside the 80x25 frame; ";
        return;
    }
    terminal.cells[terminal.row - 1][terminal.column - 1] =
        EmulatedCell{glyph, terminal.foreground, terminal.background};
    // In column 80 the cursor stays put, so a further glyph would overwrite that cell. With
    // autowrap on, a real terminal would go on to the next line, so the glyph is stored but
    // reported.
    if (terminal.column < kScreenColumns) {
        ++terminal.column;
    } else if (terminal.autowrap) {
        terminal.faults += "glyph in the last column with autowrap on; ";
    }
}

inline void apply_control_sequence(EmulatedTerminal& terminal, bool private_mode, const int* parameters, int count,
                                   char final_byte) {
    // A missing parameter reads as 0, which each sequence below takes as its default.
    const int first = count > 0 ? parameters[0] : 0;
    if (private_mode && (final_byte == 'h' || final_byte == 'l')) {
        // Mode 25 shows or hides the cursor and mode 7 switches autowrap; only the first parameter
        // is looked at.
        if (first == 25)
            terminal.cursor_visible = final_byte == 'h';
        else if (first == 7)
            terminal.autowrap = final_byte == 'h';
        else
            terminal.faults += "unknown private mode; ";
    } else if (private_mode) {
        terminal.faults += "unknown private sequence; ";
    } else if (final_byte == 'H') {
        // Omitted or zero coordinates mean 1, so a bare H goes to the top left corner. A position
        // outside the frame is accepted here and reported once a glyph is put there.
        terminal.row = count > 0 && first > 0 ? first : 1;
        terminal.column = count > 1 && parameters[1] > 0 ? parameters[1] : 1;
    } else if (final_byte == 'G') {
        terminal.column = first > 0 ? first : 1;
    } else if (final_byte == 'J' && first == 2) {
        // Clearing fills with the current colours, not the defaults, so a colour left set before
        // the clear shows up in shows_console. The cursor does not move.
        for (auto& line : terminal.cells)
            for (auto& cell : line) cell = EmulatedCell{U' ', terminal.foreground, terminal.background};
    } else if (final_byte == 'm') {
        // Codes apply from left to right, and a bare m counts as a single 0. "0;97;44" resets both
        // colours, then sets foreground 97 and background 44.
        for (int i = 0; i < (count > 0 ? count : 1); ++i) {
            const int code = count > 0 ? parameters[i] : 0;
            if (code == 0) {
                terminal.foreground = 39;
                terminal.background = 49;
            } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
                terminal.foreground = code;
            } else if (code >= 40 && code <= 47) {
                terminal.background = code;
            } else {
                // Codes a terminal may well know, such as 1 for bold or 39 for the default
                // foreground, are faults here as well.
                terminal.faults += "unexpected SGR " + std::to_string(code) + "; ";
            }
        }
    } else {
        terminal.faults += std::string("unexpected control sequence ") + final_byte + "; ";
    }
}

// Reads the bytes as glyphs and control sequences. Nothing of an unfinished sequence or character
// is kept for the next call, so each call must be given whole ones; a cut one is a fault.
inline void feed(EmulatedTerminal& terminal, const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                terminal.faults += "ESC not starting a control sequence; ";
                ++i;
                continue;
            }
            i += 2;
            const bool private_mode = i < bytes.size() && bytes[i] == '?';
            if (private_mode) ++i;
            int parameters[8] = {};
            int count = 0;
            bool in_number = false;
            while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
                if (bytes[i] == ';') {
                    // In "ESC[;5H" the semicolon counts an empty first parameter, left at 0, and
                    // the 5 becomes the second: row 1, column 5. A semicolon after a number only
                    // closes it.
                    if (!in_number && count < 8) ++count;  // an empty parameter
                    in_number = false;
                } else {
                    if (!in_number && count < 8) ++count;
                    in_number = true;
                    parameters[count - 1] = parameters[count - 1] * 10 + (bytes[i] - '0');
                }
                ++i;
            }
            // The byte that spoils a sequence is not consumed, so the loop reads it again as
            // ordinary input.
            if (i >= bytes.size() || bytes[i] < 0x40 || bytes[i] > 0x7E) {
                terminal.faults += "unterminated control sequence; ";
                continue;
            }
            apply_control_sequence(terminal, private_mode, parameters, count, bytes[i]);
            ++i;
        } else if (byte < 0x80) {
            put_glyph(terminal, byte);
            ++i;
        } else {
            // The lead byte tells how many bytes follow; -1 marks a continuation byte with no lead
            // before it.
            const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
            if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) {
                terminal.faults += "malformed UTF-8; ";
                ++i;
                continue;
            }
            // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three further
            // bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            char32_t code = byte & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) {
                const unsigned char next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
                // A wrong continuation byte is reported, yet the character is still put and its
                // full length skipped.
                if ((next & 0xC0) != 0x80) terminal.faults += "malformed UTF-8; ";
                code = (code << 6) | (next & 0x3F);
            }
            put_glyph(terminal, code);
            i += static_cast<std::size_t>(extra) + 1;
        }
    }
}

// Every cell shows the model's glyph and background, and non-blank cells its foreground.
inline ::testing::AssertionResult shows_console(const EmulatedTerminal& terminal,
                                                const ConsoleCell (&cells)[kScreenRows][kScreenColumns]) {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const ConsoleCell& want = cells[row][column];
            const EmulatedCell& seen = terminal.cells[row][column];
            // A blank has no strokes to colour, so a painter may leave any foreground there; its
            // background must still match.
            const bool blank = want.glyph == ' ' || want.glyph == '\0';
            if (seen.glyph != cp437_code_point(want.glyph) ||
                seen.background != ansi_background_code(want.background) ||
                (!blank && seen.foreground != ansi_foreground_code(want.foreground))) {
                // Stops at the first cell that differs and names it by column and row, counted
                // from 1.
                return ::testing::AssertionFailure()
                       << "cell (" << column + 1 << ", " << row + 1 << ") shows U+" << std::hex
                       << static_cast<unsigned>(seen.glyph) << std::dec << " " << seen.foreground << "/"
                       << seen.background << ", model byte " << static_cast<int>(want.glyph);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace quiven::testing
