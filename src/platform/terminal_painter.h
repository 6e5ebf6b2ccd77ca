// Turns the console model into the bytes that show it on an ANSI terminal: cursor
// positioning, SGR colours and UTF-8 glyphs, for only the cells that changed.
#pragma once

#include <cstddef>

#include "platform/console_model.h"
#include "platform/text_sink.h"

namespace quiven {

using ScreenCells = ConsoleCell[kScreenRows][kScreenColumns];

// The most bytes one paint can need: every cell with a cursor move, both colours and the
// widest glyph.
constexpr std::size_t kMaxPaintBytes =
    static_cast<std::size_t>(kScreenRows) * kScreenColumns * (sizeof "\x1b[25;80H" - 1 + sizeof "\x1b[97;47m" - 1 + 3);

// Sent once before the first paint: reset colours, hide the terminal's cursor, no autowrap
// (so that the bottom-right cell never scrolls), clear.
inline constexpr char kTerminalStartSequence[] = "\x1b[0m\x1b[?25l\x1b[?7l\x1b[H\x1b[2J";
// Written by the handler of an interrupted run: colours reset, autowrap back on, cursor
// shown, and the cursor to a new line below the frame so that the shell's prompt does not
// land inside it.
inline constexpr char kTerminalInterruptSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\n";

// Written when a terminal made smaller than the frame stops being painted: colours reset,
// autowrap back on, cursor shown, and the cut frame cleared away for the text that follows.
inline constexpr char kTerminalReleaseSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[H\x1b[2J";

// SGR parameters for the PC's colour numbers: foregrounds 0-15 as 30-37 / 90-97,
// backgrounds 0-7 as 40-47.
int ansi_foreground_code(int dos_colour);
int ansi_background_code(int dos_colour);

// Appends the bytes that turn a terminal showing painted into one showing current. With
// painted null, nothing is known to be on the terminal and every cell is painted. Colours
// are set at the first painted cell and then only when they change; the cursor is moved
// only where the next painted cell is not the next cell of the row. False, with the text left
// as it was and overflowed set, when the bytes would not fit (a sink of kMaxPaintBytes always
// suffices).
bool append_paint(const ScreenCells& current, const ScreenCells* painted, TextSink& out);

// Appends the bytes that end a painted run: the cursor to column 1 of the row below the footer
// on a terminal of terminal_rows rows (row 25 in a 25-row terminal, row 26 in a taller one, so
// that the shell's prompt takes a free row), or to the model's position (absolute) when the
// height is not known (0); shown or hidden as the model says, colours and autowrap restored.
bool append_finish(const Console& console, TextSink& out, int terminal_rows = 0);

// The length of one full paint of the console's cells.
std::size_t full_paint_length(const Console& console);

}  // namespace quiven
