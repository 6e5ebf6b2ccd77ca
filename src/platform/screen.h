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
// now on, repainted whole when it is resized, and no longer painted once it is smaller;
// otherwise nothing is painted until the dump at exit (a terminal too small, at the start or
// later, is told so in one line on standard error). With quiet nothing is painted and the
// dump is left out: only its trailer, the log line, comes at exit. Installs the handlers that
// put the terminal right on every signal that ends the run (unless the signal was ignored when
// the run began) and tell the signal on standard error when nothing is painted; gives the
// terminal back on SIGTSTP and repaints it all on SIGCONT; ignores SIGPIPE and SIGXFSZ, so
// that they become write errors. A paused terminal (Ctrl-S) holds back neither a signal's end
// of the run nor its restore of the terminal for more than a moment.
void screen_start(bool quiet = false);

// Paints the cells changed since the last paint, at most about 30 times a second.
void screen_refresh();
// Paints the changed cells now (before a pause and at exit).
void screen_refresh_now();

// At exit: the last frame with the model's cursor shape and reset colours on a terminal, the
// cursor at column 1 below the footer (row 25 in a 25-row terminal, row 26 in a taller one),
// or the 25-line text dump on standard output otherwise, followed by dump_trailer as one more
// line when it is given (the trailer alone when quiet). Later calls do nothing.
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
