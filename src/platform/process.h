// Process-level services of the platform: exit, pauses, the local date, and the temporary
// files that must not outlive an interrupted run.
#pragma once

#include <cstdint>
#ifndef _WIN32
#include <csignal>
#endif

namespace quiven {

struct CalendarDate {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
};

// The local calendar date, unless a test has fixed it.
CalendarDate local_date();
void set_local_date_for_tests(const CalendarDate* date);  // nullptr: the real date again

// Sleeps for the given milliseconds after painting the screen; tests can make pauses
// instant, and every pause is counted either way.
void pause_milliseconds(int milliseconds);
void set_instant_pauses_for_tests(bool instant);
long pause_count();

// A temporary file that an interrupted or failed run removes. One at a time is enough: the
// run writes one bulletin at a time.
void register_temporary_file(const char* path);
void forget_temporary_file();
// Async-signal-safe; for the handlers that end an interrupted run.
void remove_temporary_file_now();

// Adds the signals whose default action ends the process from outside (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGALRM, the user, timer and real-time signals...): on each the run puts the
// terminal right and removes its temporary file before it dies. SIGPIPE is not one of them:
// the run ignores it, so that a closed pipe is a write error the run reports.
#ifndef _WIN32  // Windows has no signal sets: a console control handler stands for them
void add_run_ending_signals(sigset_t& signals);
#endif

// Holds back the signals that end the run, so that a file and its registration come and go
// together; release_ending_signals lets any that arrived meanwhile through. Not nested.
void hold_ending_signals();
void release_ending_signals();

// Removes a registered temporary file, finishes the screen, flushes and closes every open
// stream and ends the process. An error message, when given, first goes to standard error as
// one line (control bytes as "?") when the screen is not painted on a terminal (or standard
// error is no terminal). When the screen could not be written, that is said on standard error
// too and the status is 1.
[[noreturn]] void exit_process(int status, const char* error_message = nullptr);

// Tests run whole runs in-process: with the trap set, exit_process finishes nothing and
// throws ProcessExitTrapped instead of ending the process.
struct ProcessExitTrapped {
    int status;
};
void set_exit_trap_for_tests(bool trap);

}  // namespace quiven
