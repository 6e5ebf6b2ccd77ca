// The process's console on Windows: painted cell by cell into the console buffer through the
// console API, the nearest thing to a PC's video memory, or dumped as UTF-8 text at exit
// when standard output is no console.
#include <io.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/console_dump.h"
#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/screen_size.h"
#include "platform/terminal_painter.h"
#include "platform/windows/interrupted_run.h"

namespace quiven {
namespace {

// About 30 paints a second, as on a terminal.
constexpr long long kPaintIntervalNanoseconds = 1000000000LL / 30;

enum class ScreenMode { kNotStarted, kPainting, kDumping, kFinished };

Console g_console;
ScreenMode g_mode = ScreenMode::kNotStarted;
int g_output_descriptor = 1;
HANDLE g_console_output = INVALID_HANDLE_VALUE;
long long (*g_clock)() = nullptr;
long long g_last_paint_time = 0;

// Where the frame sits in the console buffer, and what the console looked like before.
COORD g_origin{0, 0};
SMALL_RECT g_window{0, 0, kScreenColumns - 1, kScreenRows - 1};
WORD g_original_attributes = 7;
CONSOLE_CURSOR_INFO g_original_cursor{25, TRUE};

ScreenCells g_painted;
bool g_have_painted = false;
std::size_t g_painted_byte_count = 0;
long g_paint_count = 0;
int g_output_error = 0;
// With quiet only the log line comes at exit, without the dump.
bool g_dump_at_finish = true;

// The reason of the first failed write to the screen, as Windows words it later.
void note_output_error() {
    if (g_output_error == 0) g_output_error = static_cast<int>(GetLastError());
}

// The control handler runs on a thread of its own: paints and the restore take turns, and
// after the restore nothing more is painted.
CRITICAL_SECTION g_paint_lock;
bool g_lock_ready = false;
bool g_interrupted = false;

long long system_monotonic_nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
void write_run(int row, int first, int last) {
    CHAR_INFO run[kScreenColumns];
    for (int column = first; column <= last; ++column)
        run[column - first] = char_info_for(g_console.cells[row][column]);
    const COORD size{static_cast<SHORT>(last - first + 1), 1};
    SMALL_RECT region{static_cast<SHORT>(g_origin.X + first), static_cast<SHORT>(g_origin.Y + row),
                      static_cast<SHORT>(g_origin.X + last), static_cast<SHORT>(g_origin.Y + row)};
    if (!WriteConsoleOutputW(g_console_output, run, size, COORD{0, 0}, &region)) note_output_error();
    g_painted_byte_count += static_cast<std::size_t>(last - first + 1) * sizeof(CHAR_INFO);
}

void paint_now() {
    g_last_paint_time = g_clock();
    EnterCriticalSection(&g_paint_lock);
    bool wrote = false;
    if (!g_interrupted) {
        for (int row = 0; row < kScreenRows; ++row) {
            int column = 0;
            while (column < kScreenColumns) {
                if (g_have_painted && same_cell(g_console.cells[row][column], g_painted[row][column])) {
                    ++column;
                    continue;
                }
                int last = column;
                while (last + 1 < kScreenColumns &&
                       !(g_have_painted && same_cell(g_console.cells[row][last + 1], g_painted[row][last + 1]))) {
                    ++last;
                }
                write_run(row, column, last);
                wrote = true;
                column = last + 1;
            }
        }
    }
    LeaveCriticalSection(&g_paint_lock);
    if (!wrote) return;
    std::memcpy(g_painted, g_console.cells, sizeof g_painted);
    g_have_painted = true;
    ++g_paint_count;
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
bool write_to_console(HANDLE handle, const char* bytes, std::size_t length) {
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) return false;
    static wchar_t wide[kConsoleDumpCapacity];
    const int count = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(length), wide,
                                          static_cast<int>(sizeof wide / sizeof wide[0]));
    DWORD written = 0;
    if (count > 0 && !WriteConsoleW(handle, wide, static_cast<DWORD>(count), &written, nullptr)) note_output_error();
    return true;
}

void write_all(int descriptor, const char* bytes, std::size_t length) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (write_to_console(handle, bytes, length)) return;
    while (length > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(length), &written, nullptr) || written == 0) {
            note_output_error();
            return;
        }
        bytes += written;
        length -= written;
    }
}

}  // namespace

BOOL WINAPI end_interrupted_run(DWORD event) {
    const char* name = event == CTRL_C_EVENT       ? "Ctrl-C"
                       : event == CTRL_BREAK_EVENT ? "Ctrl-Break"
                       : event == CTRL_CLOSE_EVENT ? "closing the window"
                                                   : nullptr;
    if (!name) return FALSE;
    EnterCriticalSection(&g_paint_lock);
    if (g_mode == ScreenMode::kPainting && !g_interrupted) restore_console_below_frame();
    // Without a painted console, the log says why the run ended without its screen.
    if (g_mode == ScreenMode::kDumping) {
        write_standard_error_line("quiven: stopped by ", name,
                                  "; bulletins not yet replaced keep their previous contents");
    }
    g_interrupted = true;
    LeaveCriticalSection(&g_paint_lock);
    end_process_interrupted();
    return TRUE;
}

Console& process_console() { return g_console; }

void screen_start_with(const ScreenSetup& setup) {
    if (!g_lock_ready) {
        InitializeCriticalSection(&g_paint_lock);
        g_lock_ready = true;
        SetConsoleCtrlHandler(end_interrupted_run, TRUE);
    }
    console_reset(g_console);
    g_output_descriptor = setup.output_descriptor;
    g_console_output = reinterpret_cast<HANDLE>(_get_osfhandle(setup.output_descriptor));
    g_clock = setup.monotonic_nanoseconds ? setup.monotonic_nanoseconds : system_monotonic_nanoseconds;
    g_have_painted = false;
    g_interrupted = false;
    g_painted_byte_count = 0;
    g_paint_count = 0;
    g_output_error = 0;
    g_dump_at_finish = true;
    g_last_paint_time = g_clock();
    g_mode = setup.paint ? ScreenMode::kPainting : ScreenMode::kDumping;
    if (setup.paint) start_painting();
}

void screen_start(bool quiet) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    const bool console = !quiet && GetConsoleMode(output, &mode) != 0;
    screen_start_with(ScreenSetup{console && console_window_holds_the_frame(output), 1, nullptr});
    g_dump_at_finish = !quiet;
}

void screen_refresh() {
    if (g_mode != ScreenMode::kPainting) return;
    if (g_clock() - g_last_paint_time < kPaintIntervalNanoseconds) return;
    paint_now();
}

void screen_refresh_now() {
    if (g_mode == ScreenMode::kPainting) paint_now();
}

void screen_finish(const char* dump_trailer) {
    if (g_mode == ScreenMode::kPainting) {
        paint_now();
        EnterCriticalSection(&g_paint_lock);
        if (!g_interrupted) {
            SetConsoleTextAttribute(g_console_output, g_original_attributes);
            SetConsoleCursorPosition(g_console_output, cursor_below_frame());
            CONSOLE_CURSOR_INFO shape = g_original_cursor;
            shape.bVisible = g_console.cursor_visible ? TRUE : FALSE;
            SetConsoleCursorInfo(g_console_output, &shape);
        }
        g_interrupted = true;
        LeaveCriticalSection(&g_paint_lock);
    } else if (g_mode == ScreenMode::kDumping) {
        static char dump[kConsoleDumpCapacity];
        if (g_dump_at_finish) write_all(g_output_descriptor, dump, render_console_dump(g_console, dump));
        if (dump_trailer) {
            write_all(g_output_descriptor, dump_trailer, std::strlen(dump_trailer));
            write_all(g_output_descriptor, "\n", 1);
        }
    }
    if (g_mode != ScreenMode::kNotStarted) g_mode = ScreenMode::kFinished;
}

bool screen_is_painting() { return g_mode == ScreenMode::kPainting; }

std::size_t screen_painted_bytes() { return g_painted_byte_count; }
long screen_paint_count() { return g_paint_count; }
int screen_output_error() { return g_output_error; }

}  // namespace quiven
