// The process's console and how it reaches the user: painted on a terminal while the run
// goes on, or dumped as text at exit when standard output is not a terminal.
#pragma once

#include <cstddef>

#include "platform/console_model.h"

namespace quiven {

// The one console of the process; every screen operation of the run draws on it.
Console& process_console();

// Resets the console model and decides how it is shown: when standard output is a terminal
// (and TERM is not "dumb") of at least 80 x 25 cells the terminal is cleared and painted from
// now on, and repainted whole when it is resized; otherwise nothing is painted until the dump
// at exit (a smaller terminal is told so in one line on standard error). Installs the handlers that put the terminal
// right on every signal that ends the run (unless the signal was ignored when the run began) and tell the signal on
// standard error when nothing is painted; gives the terminal back on SIGTSTP and repaints it all on SIGCONT; ignores
// SIGPIPE and SIGXFSZ, so that they become write errors.
void screen_start();

// Paints the cells changed since the last paint, at most about 30 times a second.
void screen_refresh();
// Paints the changed cells now (before a pause and at exit).
void screen_refresh_now();

// At exit: the last frame with the model's cursor and shape and reset colours on a terminal
// (the cursor under the frame, at row 26, on a taller terminal), or the 25-line text dump on
// standard output otherwise, followed by dump_trailer as one more line when it is given.
// Later calls do nothing.
void screen_finish(const char* dump_trailer = nullptr);

// True while the console is painted on a terminal.
bool screen_is_painting();

// Tests drive the screen without a terminal: painted or dumped into a descriptor of their
// own, against a clock of their own.
struct ScreenSetup {
    bool paint;  // as on a terminal; otherwise the dump at finish
    int output_descriptor;
    long long (*monotonic_nanoseconds)();  // nullptr: the system's monotonic clock
};
void screen_start_with(const ScreenSetup& setup);

// Since the last start: the bytes the painter wrote (start, paints and finish) and the
// number of paints that wrote any cell.
std::size_t screen_painted_bytes();
long screen_paint_count();

// The error (a system error code, see system_error_text) of the first write to the screen's
// descriptor that failed since the last start, or 0.
int screen_output_error();

}  // namespace quiven
