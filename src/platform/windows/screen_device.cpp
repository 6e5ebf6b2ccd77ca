// The screen on Windows: painted cell by cell into the console buffer through the console
// API, the nearest thing to a PC's video memory; the dump as UTF-8 text, shown as the
// characters it stands for in a console.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/console_dump.h"
#include "platform/cp437.h"
#include "platform/screen_device.h"
#include "platform/screen_size.h"
#include "platform/signal_log_line.h"
#include "platform/standard_error.h"
#include "platform/standard_output.h"
#include "platform/windows/interrupted_run.h"

namespace quiven {
namespace {

HANDLE g_console_output = INVALID_HANDLE_VALUE;

// Where the frame sits in the console buffer, and what the console looked like before.
COORD g_origin{0, 0};
SMALL_RECT g_window{0, 0, kScreenColumns - 1, kScreenRows - 1};
WORD g_original_attributes = 7;
CONSOLE_CURSOR_INFO g_original_cursor{25, TRUE};

// The control handler runs on a thread of its own: paints and the restore take turns, and
// after the restore nothing more is painted. What it reads is set under the lock.
CRITICAL_SECTION g_paint_lock;
bool g_lock_ready = false;
bool g_painting = false;
bool g_interrupted = false;
// Whether an ending is told on standard error (when there is no painted console to show it).
bool g_report_ending = false;

// The reason of the first failed write to the screen, as Windows words it later.
void note_output_error(ScreenOutput& output) { note_screen_error(output, static_cast<int>(GetLastError())); }

CHAR_INFO char_info_for(const ConsoleCell& cell) {
    CHAR_INFO info;
    info.Char.UnicodeChar = static_cast<WCHAR>(cp437_code_point(cell.glyph));
    // The PC's colour numbers are the console's attribute bits.
    info.Attributes = static_cast<WORD>((cell.foreground & 0x0F) | ((cell.background & 0x07) << 4));
    return info;
}

bool same_cell(const ConsoleCell& a, const ConsoleCell& b) {
    return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background;
}

// Writes columns [first, last] of a row.
void write_run(const ScreenCells& cells, int row, int first, int last, ScreenOutput& output) {
    CHAR_INFO run[kScreenColumns];
    for (int column = first; column <= last; ++column) run[column - first] = char_info_for(cells[row][column]);
    const COORD size{static_cast<SHORT>(last - first + 1), 1};
    SMALL_RECT region{static_cast<SHORT>(g_origin.X + first), static_cast<SHORT>(g_origin.Y + row),
                      static_cast<SHORT>(g_origin.X + last), static_cast<SHORT>(g_origin.Y + row)};
    if (!WriteConsoleOutputW(g_console_output, run, size, COORD{0, 0}, &region)) note_output_error(output);
    output.painted_bytes += static_cast<std::size_t>(last - first + 1) * sizeof(CHAR_INFO);
}

// Column 1 of the row under the frame, where the prompt then appears: row 26 in a taller
// window, the frame's empty last row in a window of 25 rows.
COORD cursor_below_frame() {
    const int window_rows = g_window.Bottom - g_window.Top + 1;
    const int row = window_rows > kScreenRows ? kScreenRows : kScreenRows - 1;
    return COORD{g_origin.X, static_cast<SHORT>(g_origin.Y + row)};
}

// The console as the user had it, with the cursor below the frame.
void restore_console_below_frame() {
    SetConsoleTextAttribute(g_console_output, g_original_attributes);
    SetConsoleCursorInfo(g_console_output, &g_original_cursor);
    SetConsoleCursorPosition(g_console_output, cursor_below_frame());
}

void clear_frame_area() {
    DWORD written = 0;
    for (int row = 0; row < kScreenRows; ++row) {
        const COORD start{g_origin.X, static_cast<SHORT>(g_origin.Y + row)};
        FillConsoleOutputCharacterW(g_console_output, L' ', kScreenColumns, start, &written);
        FillConsoleOutputAttribute(g_console_output, g_original_attributes, kScreenColumns, start, &written);
    }
}

void start_painting() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(g_console_output, &info)) {
        g_origin = COORD{info.srWindow.Left, info.srWindow.Top};
        g_window = info.srWindow;
        g_original_attributes = info.wAttributes;
    }
    GetConsoleCursorInfo(g_console_output, &g_original_cursor);
    CONSOLE_CURSOR_INFO hidden = g_original_cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(g_console_output, &hidden);
    clear_frame_area();
}

// A frame cut by a small console window would mislead, so the run shows its screen as the
// dump. The window counts, not the buffer: rows scrolled out of sight are not seen.
bool console_window_holds_the_frame(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return true;
    return screen_holds_the_frame("console", info.srWindow.Right - info.srWindow.Left + 1,
                                  info.srWindow.Bottom - info.srWindow.Top + 1);
}

// The dump shown in a console: its UTF-8 as the characters they stand for, whatever code
// page the console has.
bool write_to_console(HANDLE handle, const char* bytes, std::size_t length, ScreenOutput& output) {
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) return false;
    static wchar_t wide[kConsoleDumpCapacity];
    const int count = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(length), wide,
                                          static_cast<int>(sizeof wide / sizeof wide[0]));
    DWORD written = 0;
    if (count > 0 && !WriteConsoleW(handle, wide, static_cast<DWORD>(count), &written, nullptr)) {
        note_output_error(output);
    }
    return true;
}

// The dated start of the log line of a run a control event ends, "" until the run has one.
// The handler runs on a thread of its own, so it composes the line itself.
char g_signal_log_line_start[32] = "";

// On the control handler's thread, in turn with the paints: the console as the user had it
// with the cursor below the frame when it is painted, or the event named on standard error
// and as the log line on standard output when nothing is painted; nothing is painted after it.
void give_console_back_interrupted(const char* event_name) {
    static const char kKept[] = "; bulletins not yet replaced keep their previous contents";
    EnterCriticalSection(&g_paint_lock);
    if (g_painting && !g_interrupted) restore_console_below_frame();
    // Without a painted console, the log says why the run ended without its screen.
    if (g_report_ending) {
        // A dated standard error is one log with standard output: the log line says it once.
        std::size_t prefix_length = 0;
        standard_error_line_prefix(prefix_length);
        if (prefix_length == 0 || !g_signal_log_line_start[0]) {
            write_standard_error_line("quiven: stopped by ", event_name, kKept);
        }
        if (g_signal_log_line_start[0]) {
            char line[160];
            const int length = std::snprintf(line, sizeof line, "%squiven: stopped by %s%s\n", g_signal_log_line_start,
                                             event_name, kKept);
            if (length > 0) write_standard_output(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
        }
    }
    g_interrupted = true;
    LeaveCriticalSection(&g_paint_lock);
}

}  // namespace

void set_signal_log_line_start(const char* dated_start) {
    if (g_lock_ready) EnterCriticalSection(&g_paint_lock);
    std::snprintf(g_signal_log_line_start, sizeof g_signal_log_line_start, "%s", dated_start);
    if (g_lock_ready) LeaveCriticalSection(&g_paint_lock);
}

ScreenDeviceChoice screen_device_choose(bool quiet) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    const bool console = !quiet && GetConsoleMode(output, &mode) != 0;
    return ScreenDeviceChoice{console && console_window_holds_the_frame(output), 1};
}

void screen_device_start(bool paint, int paint_descriptor, ScreenOutput&) {
    if (!g_lock_ready) {
        InitializeCriticalSection(&g_paint_lock);
        g_lock_ready = true;
        install_interrupted_run_handler(give_console_back_interrupted);
    }
    EnterCriticalSection(&g_paint_lock);
    g_console_output = reinterpret_cast<HANDLE>(_get_osfhandle(paint_descriptor));
    g_painting = paint;
    g_interrupted = false;
    g_report_ending = !paint;
    if (paint) start_painting();
    LeaveCriticalSection(&g_paint_lock);
}

// The console is not resized under the frame by a signal; its window is measured at the start.
ScreenPaintStart screen_device_begin_paint(ScreenOutput&) { return ScreenPaintStart::kChanges; }

bool screen_device_wants_repaint() { return false; }

bool screen_device_paint(const ScreenCells& cells, const ScreenCells* painted, ScreenOutput& output) {
    EnterCriticalSection(&g_paint_lock);
    bool wrote = false;
    if (!g_interrupted) {
        for (int row = 0; row < kScreenRows; ++row) {
            int column = 0;
            while (column < kScreenColumns) {
                if (painted && same_cell(cells[row][column], (*painted)[row][column])) {
                    ++column;
                    continue;
                }
                int last = column;
                while (last + 1 < kScreenColumns &&
                       !(painted && same_cell(cells[row][last + 1], (*painted)[row][last + 1]))) {
                    ++last;
                }
                write_run(cells, row, column, last, output);
                wrote = true;
                column = last + 1;
            }
        }
    }
    LeaveCriticalSection(&g_paint_lock);
    return wrote;
}

void screen_device_finish(const Console& console, bool painting, ScreenOutput&) {
    EnterCriticalSection(&g_paint_lock);
    if (painting && !g_interrupted) {
        SetConsoleTextAttribute(g_console_output, g_original_attributes);
        SetConsoleCursorPosition(g_console_output, cursor_below_frame());
        CONSOLE_CURSOR_INFO shape = g_original_cursor;
        shape.bVisible = console.cursor_visible ? TRUE : FALSE;
        SetConsoleCursorInfo(g_console_output, &shape);
    }
    if (painting) g_interrupted = true;
    g_painting = false;
    g_report_ending = false;
    LeaveCriticalSection(&g_paint_lock);
}

void screen_device_write_output(int descriptor, const char* bytes, std::size_t length, ScreenOutput& output) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (write_to_console(handle, bytes, length, output)) return;
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(length), &written, nullptr) || written == 0) {
            note_output_error(output);
            return;
        }
        bytes += written;
        length -= written;
    }
}

}  // namespace quiven
